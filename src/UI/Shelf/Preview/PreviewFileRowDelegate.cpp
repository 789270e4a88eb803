/*
 * Paints each row of the file list from the path in the model's display role: a rounded plate, the
 * cached icon, and a name line and a folder line beside it. sizeHint and paint use the same fonts,
 * padding and line spacing, so each row is as tall as the taller of the icon and the two lines.
 * Each row's height also includes rowSpacing below the plate, and paint leaves that strip
 * unfilled.
 */
#include "UI/Shelf/Preview/PreviewFileRowDelegate.h"

#include "UI/Common/Fonts.h"
#include "UI/Shelf/Cards/CardFileIconCache.h"
#include "UI/Shelf/Style/Theme.h"

#include <QDir>
#include <QPainter>
#include <QUrl>
#include <cmath>

namespace {

constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 8;
constexpr int spacing = 10;
constexpr int lineSpacing = 2;
constexpr double radius = 8;

QFont nameFont()
{
    return Fonts::system(13, QFont::Medium);
}

QFont folderFont()
{
    return Fonts::system(11);
}

} // namespace

PreviewFileRowDelegate::PreviewFileRowDelegate(CardFileIconCache& icons, QObject* parent)
    : QStyledItemDelegate(parent), m_icons(icons)
{
}

QString PreviewFileRowDelegate::fileName(const QString& path)
{
    // The name comes from the last component of the path, read through a local-file URL.
    return QUrl::fromLocalFile(path).fileName();
}

QString PreviewFileRowDelegate::folder(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // Drops the file name and any trailing slash, so "/home/a/notes.txt" gives "/home/a".
    return url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash).toLocalFile();
}

QSize PreviewFileRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const double text = QFontMetricsF(nameFont()).height() + lineSpacing + QFontMetricsF(folderFont()).height();
    // If the two lines measure 16 + 2 + 14 = 32, the content is 32 (the icon is also 32), and the
    // row is 32 + 16 + 10 = 58.
    const int content = std::max(iconSide, int(std::ceil(text)));
    // The width comes from the view, so each row spans the viewport.
    return {option.rect.width(), content + 2 * verticalPadding + rowSpacing};
}

void PreviewFileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QString path = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The gap to the next row is part of the row.
    const QRectF plate = QRectF(option.rect).adjusted(0, 0, 0, -rowSpacing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::white(0.06));
    painter->drawRoundedRect(plate, radius, radius);

    const QRectF content = plate.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QRectF iconRect(content.left(), content.center().y() - iconSide / 2.0, iconSide, iconSide);
    // The icon is asked from the cache for the path on every paint.
    m_icons.icon(path).paint(painter, iconRect.toRect());

    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF folderMetrics(folderFont());
    const double textLeft = iconRect.right() + spacing;
    const double textWidth = std::max(0.0, content.right() - textLeft);
    const double textHeight = nameMetrics.height() + lineSpacing + folderMetrics.height();
    // The two lines are centred on the content area as one block.
    const double top = content.center().y() - textHeight / 2;
    painter->setFont(nameFont());
    painter->setPen(Theme::primaryText());
    painter->drawText(QRectF(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(fileName(path), Qt::ElideMiddle, textWidth));
    painter->setFont(folderFont());
    painter->setPen(Theme::secondaryText());
    painter->drawText(QRectF(textLeft, top + nameMetrics.height() + lineSpacing, textWidth, folderMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      folderMetrics.elidedText(folder(path), Qt::ElideLeft, textWidth));
    // Restoring the painter keeps this row's fonts, pens and hints from reaching the next row.
    painter->restore();
}
