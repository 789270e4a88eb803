#pragma once
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

class DesktopEntries;

// What the ignored-applications list shows for an application id.
struct ResolvedApp {
    QString name;
    QIcon icon;
};

// Application ids to names and icons, from the XDG desktop entries. Every
// id is looked up once and kept for the process: an application installed,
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
    // entries may not hold (a file chosen outside the application folders).
    void remember(const QString& applicationId, const ResolvedApp& app);
    // The folders whose desktop files name applications, as capture reads them.
    const QStringList& applicationDirs() const;

  private:
    DesktopEntries& m_entries;
    QHash<QString, ResolvedApp> m_cache;
};
