/*
 * Paints the body of a card by item kind, inside the rect the card gives it. paint clips to that
 * rect and hands it to one painter per kind. Text, links, file names and colour labels go through
 * CardText, so long text wraps and ends in an ellipsis. swatchColor and swatchText give the colour
 * body its fill and its label.
 */
#include "UI/Shelf/Cards/CardBodies.h"

#include "Core/Models/ColorHex.h"
#include "Core/Search/SearchFields.h"
#include "UI/Common/Fonts.h"
#include "UI/Common/GenericIcons.h"
#include "UI/Common/Symbols.h"
#include "UI/Shelf/Cards/CardFileIconCache.h"
#include "UI/Shelf/Cards/CardFormat.h"
#include "UI/Shelf/Cards/CardText.h"
#include "UI/Shelf/Style/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace CardBodies {

namespace {

// Room kept free under the content for the footer.
constexpr double footerClearance = 28;

using Theme::black;
using Theme::white;

void paintText(QPainter& painter, const QRectF& body, const ClipboardItem& item)
{
    // The excerpt is cut to the card's line count first; text that is empty or only whitespace
    // shows as a dim "(empty)" instead.
    const QString excerpt = CardFormat::excerpt(item.plainText.value_or(QString()), CardFormat::cardExcerptLines);
    const bool empty = excerpt.trimmed().isEmpty();
    const QRectF content = body.adjusted(10, 10, -10, -footerClearance);
    CardText::Block block;
    block.text = empty ? QStringLiteral("(empty)") : excerpt;
    block.font = Fonts::system(11.5, QFont::Normal, painter.device());
    block.width = content.width();
    block.maxLines = CardFormat::cardExcerptLines;
    block.lineSpacing = 1.5;
    // The text keeps its full height and runs on under the footer, down to
    // the card's edge.
    block.visibleHeight = body.bottom() - content.top();
    CardText::draw(painter, content.topLeft(), block, empty ? Theme::secondaryText() : Theme::primaryText());
}

void paintImage(QPainter& painter, const QRectF& body, const CardView::State& state)
{
    // A dark backdrop shows behind transparent thumbnails and around the placeholder symbol.
    painter.fillRect(body, black(0.38));
    if (state.thumbnail.isNull()) {
        Symbols::paint(painter, QStringLiteral("photo"), body.center(), 26, QFont::Light, Theme::secondaryText());
        return;
    }
    // Fill the area, keeping the aspect ratio; the overflow is clipped.
    const QSizeF source = state.thumbnail.deviceIndependentSize();
    // The larger ratio makes the image cover both sides: a 400×200 thumbnail in a 200×180 body
    // scales by 0.9 to 360×180, and 80 points on each side fall outside the clip set by paint.
    const double scale = std::max(body.width() / source.width(), body.height() / source.height());
    const QSizeF shown = source * scale;
    const QRectF target(body.center().x() - shown.width() / 2, body.center().y() - shown.height() / 2, shown.width(),
                        shown.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, state.thumbnail);
    painter.restore();
}

void paintLink(QPainter& painter, const QRectF& body, const ClipboardItem& item)
{
    const QRectF content = body.adjusted(10, 10, -10, -footerClearance);
    const QPaintDevice* device = painter.device();

    const QFont hostFont = Fonts::system(12.5, QFont::DemiBold, device);
    const QFontMetricsF hostMetrics(hostFont, device);
    const QSizeF glyph = Symbols::boxSize(QStringLiteral("link"), 10);
    // The row is as tall as the taller of glyph and host text, and both are centred on it.
    const double rowHeight = std::max(glyph.height(), hostMetrics.height());
    const double rowCentre = content.top() + rowHeight / 2;
    Symbols::paint(painter, QStringLiteral("link"), QPointF(content.left() + glyph.width() / 2, rowCentre), 10,
                   QFont::DemiBold, Theme::selection());
    const double hostLeft = content.left() + glyph.width() + 5;
    const double hostWidth = content.right() - hostLeft;
    // The host is elided in the middle so both of its ends stay visible; with no host the row
    // reads "Link".
    const QString host = CardFormat::host(item).value_or(QStringLiteral("Link"));
    painter.setFont(hostFont);
    painter.setPen(Theme::primaryText());
    painter.drawText(QRectF(hostLeft, rowCentre - hostMetrics.height() / 2, hostWidth, hostMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     hostMetrics.elidedText(host, Qt::ElideMiddle, hostWidth));

    CardText::Block address;
    // The full address prefers the item's URL string and falls back to its plain text, up to seven
    // lines under the host row.
    address.text = item.urlString ? *item.urlString : item.plainText.value_or(QString());
    address.font = Fonts::system(11, QFont::Normal, device);
    address.width = content.width();
    address.maxLines = 7;
    address.visibleHeight = body.bottom() - content.top();
    CardText::draw(painter, QPointF(content.left(), content.top() + rowHeight + 6), address, Theme::secondaryText());
}

// Built once, on first use, and shared by every file card.
const QIcon& genericIcon()
{
    static const QIcon icon = GenericIcons::data();
    return icon;
}

void paintFile(QPainter& painter, const QRectF& body, const ClipboardItem& item, const CardView::State& state)
{
    const QRectF content = body.adjusted(10, 8, -10, -footerClearance);
    const QPaintDevice* device = painter.device();
    // Without a path the card shows a document symbol and "No file" instead of an icon and a name.
    const bool hasPath = !item.fileURLPaths.isEmpty();

    const QSizeF iconSize = hasPath ? QSizeF(52, 52) : Symbols::boxSize(QStringLiteral("doc"), 34);
    CardText::Block name;
    name.text = hasPath ? SearchEngine::lastPathComponent(item.fileURLPaths.first()) : QStringLiteral("No file");
    name.font = Fonts::system(11.5, QFont::Medium, device);
    name.width = content.width();
    name.maxLines = 2;
    name.alignment = Qt::AlignHCenter;
    // The name's height is measured first so the whole stack can be centred before anything is
    // drawn.
    const double nameHeight = CardText::height(name, device);

    // One path gives 0 and no capsule; three give "+2 more"; with no paths the count is -1 and no
    // capsule is drawn either.
    const qsizetype more = item.fileURLPaths.size() - 1;
    const QString capsuleText = more >= 1 ? u'+' + QString::number(more) + QStringLiteral(" more") : QString();
    const QFont capsuleFont = Fonts::system(10, QFont::DemiBold, device);
    const QFontMetricsF capsuleMetrics(capsuleFont, device);
    const QSizeF capsule =
        capsuleText.isEmpty() ? QSizeF()
                              : QSizeF(capsuleMetrics.horizontalAdvance(capsuleText) + 14, capsuleMetrics.height() + 4);

    // Icon, name and capsule stack with 8-point gaps and are centred as a group in the content.
    const double stackHeight = iconSize.height() + 8 + nameHeight + (capsule.isEmpty() ? 0 : 8 + capsule.height());
    double y = content.top() + (content.height() - stackHeight) / 2;
    const double centreX = content.center().x();

    const QRectF iconRect(centreX - iconSize.width() / 2, y, iconSize.width(), iconSize.height());
    if (hasPath) {
        const QIcon icon = state.fileIcons ? state.fileIcons->icon(item.fileURLPaths.first()) : genericIcon();
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        icon.paint(&painter, iconRect.toAlignedRect());
        painter.restore();
    } else {
        Symbols::paint(painter, QStringLiteral("doc"), iconRect.center(), 34, QFont::Light, Theme::secondaryText());
    }
    y += iconSize.height() + 8;
    CardText::draw(painter, QPointF(content.left(), y), name, Theme::primaryText());
    y += nameHeight;
    if (capsule.isEmpty()) return;
    y += 8;
    const QRectF capsuleRect(centreX - capsule.width() / 2, y, capsule.width(), capsule.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::chipBackground());
    // A corner radius of half the height rounds both ends fully.
    painter.drawRoundedRect(capsuleRect, capsule.height() / 2, capsule.height() / 2);
    painter.setFont(capsuleFont);
    painter.setPen(Theme::primaryText());
    painter.drawText(capsuleRect, Qt::AlignCenter | Qt::TextSingleLine, capsuleText);
}

void paintColor(QPainter& painter, const QRectF& body, const ClipboardItem& item)
{
    const QColor shown = swatchColor(item);
    painter.fillRect(body, shown);
    // A hex is one short line; anything longer (a malformed value) wraps
    // rather than being cut, its lines starting at the block's left edge,
    // as many as the centred block holds clear of the footer; the last of
    // them ends in "…" when the text goes on.
    CardText::Block hex;
    hex.text = swatchText(item);
    hex.font = Fonts::monospaced(13, QFont::DemiBold, painter.device());
    const QFontMetricsF metrics(hex.font, painter.device());
    // The block is as wide as the text, plus a point, but never wider than the body, so centring
    // the block centres the hex.
    hex.width = std::min(std::ceil(metrics.horizontalAdvance(hex.text)) + 1, body.width());
    // As many lines as fit between two footer clearances and the 14 points, at least one: a
    // 180-point body with 17-point lines gives (180 − 56 − 14) / 17 = 6.47, so 6.
    hex.maxLines = std::max(1, int((body.height() - 2 * footerClearance - 14) / metrics.height()));
    hex.visibleHeight = body.height();
    // The text and the 14 points under it are centred together.
    const double height = CardText::height(hex, painter.device());
    const QPointF topLeft(body.center().x() - hex.width / 2, body.center().y() - (height + 14) / 2);
    // The text colour contrasts with the swatch: dark on light colours, near-white on dark ones.
    CardText::draw(painter, topLeft, hex, Theme::isLight(shown) ? black(0.82) : white(0.95));
}

} // namespace

// A missing or unparsable hex gives a mid grey, one third in each channel.
QColor swatchColor(const ClipboardItem& item)
{
    if (item.colorHex) {
        if (const auto parsed = ColorHex::colorFromKestrovaHex(*item.colorHex)) return *parsed;
    }
    return QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
}

QString swatchText(const ClipboardItem& item)
{
    // The stored hex is shown as it is, even when it did not parse, so a malformed value stays
    // visible.
    if (item.colorHex) return *item.colorHex;
    // Without a stored hex the grey's hex is shown, or a dash when it cannot be formatted.
    return ColorHex::kestrovaHexString(swatchColor(item)).value_or(QStringLiteral("—"));
}

void paint(QPainter& painter, const QRectF& body, const ClipboardItem& item, const CardView::State& state)
{
    painter.save();
    // The clip keeps overflowing thumbnails and text runs inside the body; the restore below lifts
    // it and undoes the fonts, pens and brushes the painters set.
    painter.setClipRect(body, Qt::IntersectClip);
    switch (item.kind) {
    case ItemKind::text:
    case ItemKind::richText: paintText(painter, body, item); break;
    case ItemKind::image: paintImage(painter, body, state); break;
    case ItemKind::link: paintLink(painter, body, item); break;
    case ItemKind::file: paintFile(painter, body, item, state); break;
    case ItemKind::color: paintColor(painter, body, item); break;
    }
    painter.restore();
}

} // namespace CardBodies
