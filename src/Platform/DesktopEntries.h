#pragma once
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// An installed application as its XDG desktop entry describes it.
struct DesktopEntry {
    QString id; // the desktop-file id, without ".desktop"
    QString filePath;
    QString name;     // Name, in the best-matching language
    QString iconName; // Icon: a theme icon name or an absolute path
    QString startupWMClass;
    QStringList categories; // Categories, in the file's order

    QIcon icon() const;
};

// The desktop entries of the installed applications, read from the
// "applications" folders (most important first; an id found in an earlier
// folder hides the same id in later ones). Read once, on first use.
class DesktopEntries {
  public:
    explicit DesktopEntries(QStringList applicationDirs = standardApplicationDirs(), QString locale = QString());

    // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications.
    static QStringList standardApplicationDirs();
    const QStringList& applicationDirs() const { return m_dirs; }

    const DesktopEntry* find(const QString& id);
    // The entry whose StartupWMClass is the given WM_CLASS value, else the
    // one whose id equals it ignoring case.
    const DesktopEntry* findByWindowClass(const QString& wmClass);

    // Reads one file; nothing unless it is a "[Desktop Entry]" of type
    // Application that is not Hidden.
    static std::optional<DesktopEntry> parse(const QString& filePath, const QString& id, const QString& locale);

  private:
    void load();

    QStringList m_dirs;
    QString m_locale;
    bool m_loaded = false;
    QList<DesktopEntry> m_entries;
    QHash<QString, qsizetype> m_byId;
};
