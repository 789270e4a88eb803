#pragma once
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

class DesktopEntries;
struct DesktopEntry;

// What the ignored-applications list shows for an application id.
struct ResolvedApp {
    QString name;
    QIcon icon;
};

// Application ids to names and icons, from the XDG desktop entries (an id
// kept in an older form, such as a WM_CLASS, is named after the application
// it stands for). Every id is looked up once and kept for the process: an application installed,
// moved or removed later keeps its first name and icon until a restart.
// Main thread only.
class ExcludedAppResolver {
  public:
    explicit ExcludedAppResolver(DesktopEntries& entries) : m_entries(entries) {}

    // The process's resolver, over the standard application folders.
    static ExcludedAppResolver& shared();

    // Never fails: an id without a desktop entry is named by itself, with
    // the generic application icon.
    ResolvedApp resolve(const QString& applicationId);
    // Remembers what a chosen desktop file says, for an id the installed
    // entries do not hold (a file chosen outside the application folders).
    void remember(const QString& applicationId, const ResolvedApp& app);
    // The id a chosen desktop entry's program gets, as capture names it.
    QString applicationId(const DesktopEntry& entry);
    // The id a stored id or name stands for.
    QString applicationId(const QString& name);
    // The folders whose desktop files name applications, as capture reads them.
    const QStringList& applicationDirs() const;

  private:
    DesktopEntries& m_entries;
    QHash<QString, ResolvedApp> m_cache;
};
