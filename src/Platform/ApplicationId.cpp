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
} // namespace

std::optional<QString> forWindow(const WindowApplicationHints& hints, DesktopEntries& entries)
{
    const QString gtk = hints.gtkApplicationId.trimmed();
    if (!gtk.isEmpty()) return gtk;
    const QString kde = hints.kdeDesktopFile.trimmed();
    if (!kde.isEmpty()) {
        if (kde.contains(u'/')) {
            if (std::optional<QString> id = forDesktopFile(kde, entries.applicationDirs())) return id;
        } else if (!withoutSuffix(kde).isEmpty()) {
            return withoutSuffix(kde);
        }
    }
    for (const QString& wmClass : {hints.wmClassClass, hints.wmClassInstance}) {
        if (const DesktopEntry* entry = entries.findByWindowClass(wmClass)) return entry->id;
    }
    if (!hints.wmClassClass.isEmpty()) return hints.wmClassClass;
    if (!hints.wmClassInstance.isEmpty()) return hints.wmClassInstance;
    return std::nullopt;
}

std::optional<QString> forDesktopFile(const QString& path, const QStringList& applicationDirs)
{
    const QFileInfo info(path);
    if (!info.fileName().endsWith(desktopSuffix) || info.fileName() == desktopSuffix) return std::nullopt;
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    for (const QString& dir : applicationDirs) {
        const QString prefix = QDir::cleanPath(QDir(dir).absolutePath()) + u'/';
        if (absolute.startsWith(prefix)) {
            return withoutSuffix(absolute.mid(prefix.size())).replace(u'/', u'-');
        }
    }
    return withoutSuffix(info.fileName());
}

} // namespace ApplicationId
