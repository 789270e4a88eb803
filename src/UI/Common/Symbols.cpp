#include "UI/Common/Symbols.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

namespace Symbols {

namespace {

struct Entry {
    const char* name;
    // The symbolic icon in the freedesktop naming and Adwaita's folder for
    // it; none where the theme has no icon that reads the same.
    const char* themeName;
    const char* adwaitaContext;
    // Icon box per point of font size: the theme's glyphs fill less of their
    // square than the design's symbols fill a line.
    double scale;
};

constexpr Entry table[] = {
    {"xmark", "window-close-symbolic", "ui", 1.6},
    {"photo", "image-x-generic-symbolic", "mimetypes", 1.15},
    // Adwaita's "insert-link-symbolic" is an insertion mark, not a chain link.
    {"link", nullptr, nullptr, 1.15},
    {"doc", "text-x-generic-symbolic", "mimetypes", 1.0},
    // The main window's sidebar, status cards and links.
    {"sparkles", "starred-symbolic", "status", 1.0},
    {"command", "preferences-desktop-keyboard-shortcuts-symbolic", "legacy", 1.0},
    {"gearshape", "preferences-system-symbolic", "categories", 1.0},
    {"info.circle", "dialog-information-symbolic", "status", 1.0},
    {"checkmark.circle.fill", "emblem-ok-symbolic", "emblems", 1.0},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic", "status", 1.0},
    // The preview's failed image and link.
    {"exclamationmark.triangle", "dialog-warning-symbolic", "status", 1.0},
    {"link.circle.fill", nullptr, nullptr, 1.2},
    {"arrow.triangle.2.circlepath", "emblem-synchronizing-symbolic", "emblems", 1.0},
    {"clock.arrow.circlepath", "document-open-recent-symbolic", "actions", 1.0},
    {"safari", "web-browser-symbolic", "legacy", 1.0},
    {"book", "accessories-dictionary-symbolic", "legacy", 1.0},
    {"envelope", "mail-unread-symbolic", "status", 1.0},
    {"lock.shield", "security-high-symbolic", "status", 1.0},
    // The shelf's search row and empty states.
    {"magnifyingglass", "edit-find-symbolic", "actions", 1.15},
    {"doc.on.clipboard", "edit-paste-symbolic", "actions", 1.15},
    {"pin", "view-pin-symbolic", "actions", 1.15},
    // The shelf's header.
    {"doc.on.clipboard.fill", "edit-paste-symbolic", "actions", 1.15},
    {"plus", "list-add-symbolic", "actions", 1.15},
    {"ellipsis", "view-more-horizontal-symbolic", "actions", 1.15},
    // Adwaita's recent-documents clock carries an arrow.
    {"clock", nullptr, nullptr, 1.15},
    // No theme draws a filled circle with a cross.
    {"xmark.circle.fill", nullptr, nullptr, 1.2},
};

const Entry* entry(const QString& name)
{
    for (const Entry& e : table)
        if (name == QLatin1String(e.name)) return &e;
    return nullptr;
}

QIcon bundled(const Entry& e)
{
    return QIcon(QStringLiteral(":/symbols/%1.svg").arg(QLatin1String(e.name)));
}

QIcon lookUp(const Entry& e)
{
    if (!e.themeName) return bundled(e);
    const QString themeName = QLatin1String(e.themeName);
    QIcon icon = QIcon::fromTheme(themeName);
    if (!icon.isNull()) return icon;
    // Qt searches only the desktop's theme (often none outside a desktop
    // session); Adwaita's file is found directly.
    const QString adwaita = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation,
        QStringLiteral("icons/Adwaita/scalable/%1/%2.svg").arg(QLatin1String(e.adwaitaContext), themeName));
    if (!adwaita.isEmpty()) return QIcon(adwaita);
    return bundled(e);
}

} // namespace

QIcon icon(const QString& name)
{
    static QHash<QString, QIcon> icons;
    if (const auto hit = icons.constFind(name); hit != icons.cend()) return *hit;
    const Entry* e = entry(name);
    const QIcon found = e ? lookUp(*e) : QIcon();
    icons.insert(name, found);
    return found;
}

QSizeF boxSize(const QString& name, double size)
{
    const Entry* e = entry(name);
    const double side = size * (e ? e->scale : 1.0);
    return {side, side};
}

void paint(QPainter& painter, const QString& name, const QPointF& center, double size, const QColor& color)
{
    const QSizeF box = boxSize(name, size);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int side = qMax(1, qRound(box.width() * ratio));
    const QString key = name + u'/' + QString::number(side) + u'/' + QString::number(color.rgba64(), 16);

    static QHash<QString, QPixmap> tinted;
    auto hit = tinted.constFind(key);
    if (hit == tinted.cend()) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        const QIcon source = icon(name);
        if (!source.isNull()) {
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            source.paint(&p, QRect(0, 0, side, side));
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(pixmap.rect(), color);
        }
        pixmap.setDevicePixelRatio(ratio);
        hit = tinted.insert(key, pixmap);
    }
    const QRectF target(center.x() - box.width() / 2, center.y() - box.height() / 2, box.width(), box.height());
    painter.drawPixmap(target, *hit, QRectF(hit->rect()));
}

QPixmap pixmap(const QString& name, double size, const QColor& color, double devicePixelRatio)
{
    const QSizeF box = boxSize(name, size);
    QPixmap result(qMax(1, qRound(box.width() * devicePixelRatio)), qMax(1, qRound(box.height() * devicePixelRatio)));
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, name, QRectF(QPointF(), box).center(), size, color);
    return result;
}

} // namespace Symbols
