/*
 * Turns a window's naming hints, or a desktop entry, into one application id, so a stored name can
 * be matched against a window. windowNames() gathers candidate names in priority order without
 * duplicates. forName(), forWindow() and forEntry() map those names through DesktopEntries to a
 * desktop entry's id, falling back to the name itself. forDesktopFile() derives an id from a
 * .desktop path by where it sits under an application folder.
 */
#include "Platform/ApplicationId.h"

#include "Platform/DesktopEntries.h"

#include <QDir>
#include <QFileInfo>

namespace ApplicationId {

namespace {
const QString desktopSuffix = QStringLiteral(".desktop");

QString withoutSuffix(QString name)
{
    if (name.endsWith(desktopSuffix)) name.chop(desktopSuffix.size());
    return name;
}

// _KDE_NET_WM_DESKTOP_FILE holds an id, with or without its suffix, or a path.
QString kdeDesktopFileId(const QString& value, const QStringList& applicationDirs)
{
    // Without a slash the value is taken as an id and loses any .desktop suffix; with one it is
    // read as a path.
    if (!value.contains(u'/')) return withoutSuffix(value);
    return forDesktopFile(value, applicationDirs).value_or(QString());
}
} // namespace

QStringList windowNames(const WindowApplicationHints& hints, const QStringList& applicationDirs)
{
    QStringList names;
    for (const QString& name :
         {hints.gtkApplicationId.trimmed(), kdeDesktopFileId(hints.kdeDesktopFile.trimmed(), applicationDirs),
          hints.wmClassClass, hints.wmClassInstance}) {
        // List order sets priority: the GTK id, then the KDE id, then the WM_CLASS class, then its
        // instance. Empty names are dropped, and a repeated name keeps only its first place.
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    return names;
}

QString forName(const QString& name, DesktopEntries& entries)
{
    const DesktopEntry* entry = entries.findForName(name);
    return entry ? entry->id : name;
}

std::optional<QString> forWindow(const WindowApplicationHints& hints, DesktopEntries& entries)
{
    const QStringList names = windowNames(hints, entries.applicationDirs());
    for (const QString& name : names) {
        if (const DesktopEntry* entry = entries.findForName(name)) return entry->id;
    }
    // Without any hints there is no id; otherwise, when no entry matches, the highest-priority
    // name stands as the id.
    if (names.isEmpty()) return std::nullopt;
    return names.constFirst();
}

QString forEntry(const DesktopEntry& entry, DesktopEntries& entries)
{
    // StartupWMClass comes first. The Exec program is tried only when Exec carries options, and
    // failing both, the entry's own id is used.
    if (!entry.startupWMClass.isEmpty()) return forName(entry.startupWMClass, entries);
    if (entry.execHasOptions) {
        if (const DesktopEntry* program = entries.findForName(entry.execProgram)) return program->id;
    }
    return forName(entry.id, entries);
}

bool isNamedBy(const QString& stored, const QString& id, const QStringList& windowNames, DesktopEntries& entries)
{
    if (stored.isEmpty()) return false;
    // An empty stored name never matches. Otherwise it matches as the id itself, as any of the
    // window's names, or by mapping to the same id.
    return stored == id || windowNames.contains(stored) || forName(stored, entries) == id;
}

std::optional<QString> forDesktopFile(const QString& path, const QStringList& applicationDirs)
{
    const QFileInfo info(path);
    // A file named just ".desktop" has no id and is rejected along with non-.desktop files.
    if (!info.fileName().endsWith(desktopSuffix) || info.fileName() == desktopSuffix) return std::nullopt;
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    for (const QString& dir : applicationDirs) {
        // The trailing slash keeps a sibling folder whose name merely begins with the same text
        // from matching.
        const QString prefix = QDir::cleanPath(QDir(dir).absolutePath()) + u'/';
        if (absolute.startsWith(prefix)) {
            // The path below the folder becomes the id with slashes turned to dashes:
            // sub/tool.desktop under a listed folder gives "sub-tool".
            return withoutSuffix(absolute.mid(prefix.size())).replace(u'/', u'-');
        }
    }
    // Outside every listed folder, only the file name counts.
    return withoutSuffix(info.fileName());
}

} // namespace ApplicationId
