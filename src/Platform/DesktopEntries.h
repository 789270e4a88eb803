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
    // The program Exec starts, by its file name ("thunar" for
    // "/usr/bin/thunar --bulk-rename"; "env" and its assignments skipped),
    // and whether Exec gives it options beyond the file or URL field codes.
    QString execProgram;
    bool execHasOptions = false;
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
    // The entry a name of an application stands for (a desktop-file id, a
    // GTK application id, a WM_CLASS value): the entry with that id, else
    // the first whose StartupWMClass is the name, else the first whose id
    // equals it ignoring case, else the first that starts the program of
    // that name without options (a window's WM_CLASS instance is usually
    // its program's name; "mousepad --preferences" does not name Mousepad).
    const DesktopEntry* findForName(const QString& name);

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
    QHash<QString, qsizetype> m_byStartupWMClass;
    QHash<QString, qsizetype> m_byFoldedId;
    QHash<QString, qsizetype> m_byExecProgram;
};
