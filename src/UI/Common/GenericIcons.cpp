/*
 * Looks up desktop icons through the MIME database. Each lookup tries the theme's specific icon,
 * then its generic icon, then a style icon from QFileIconProvider.
 */
#include "UI/Common/GenericIcons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace GenericIcons {

namespace {

QIcon themed(const QMimeType& type, QAbstractFileIconProvider::IconType styleFallback)
{
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) icon = QFileIconProvider().icon(styleFallback);
    return icon;
}

} // namespace

QIcon data()
{
    return themed(QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream")),
                  QAbstractFileIconProvider::File);
}

QIcon forFile(const QString& path)
{
    const QFileInfo info(path);
    // Directories skip the MIME lookup and use the theme's folder icon, falling back to the
    // style's folder icon.
    if (info.isDir()) {
        QIcon folder = QIcon::fromTheme(QStringLiteral("folder"));
        return folder.isNull() ? QFileIconProvider().icon(QAbstractFileIconProvider::Folder) : folder;
    }
    return themed(QMimeDatabase().mimeTypeForFile(info), QAbstractFileIconProvider::File);
}

QIcon application()
{
    // A missing application falls back to the style's computer icon rather than its file icon.
    return themed(QMimeDatabase().mimeTypeForName(QStringLiteral("application/x-executable")),
                  QAbstractFileIconProvider::Computer);
}

} // namespace GenericIcons
