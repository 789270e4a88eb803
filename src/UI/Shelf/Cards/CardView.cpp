/*
 * Paints one clipboard item as a fixed-size card, centred in the delegate's rect. Header, body and
 * footer are drawn in points into one reused offscreen layer, scaled for the selection. The layer
 * then gets its border and cut corners and is placed on whole device pixels over a shadow drawn
 * with the same selection transform. The hit-test helpers rebuild the badge and delete geometry
 * from the unscaled card and map it through selectionTransform, so it matches what paint drew at
 * that progress. The layer and the time zone are function statics shared by every call.
 */
#include "UI/Shelf/Cards/CardView.h"

#include "Core/Clock.h"
#include "Core/Models/ColorHex.h"
#include "UI/Common/Fonts.h"
#include "UI/Common/GenericIcons.h"
#include "UI/Common/Symbols.h"
#include "UI/Shelf/Cards/CardAppIconCache.h"
#include "UI/Shelf/Cards/CardBodies.h"
#include "UI/Shelf/Cards/CardFormat.h"
#include "UI/Shelf/Cards/CardFrame.h"
#include "UI/Shelf/Cards/CardShadow.h"
#include "UI/Shelf/Style/Theme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace CardView {

namespace {

constexpr double cornerRadius = 12;
// Points of coloured header at the card's top; the body takes the rest, 240 − 54 = 186, the height
// of imageBodySize.
constexpr double headerHeight = 54;
constexpr double badgeSide = 26;
constexpr double deleteSide = 22;
// Scale at full selection; scaleFor interpolates from 1 up to this by the selection progress.
constexpr double selectedScale = 1.02;

using Theme::black;
using Theme::white;

// Interpolates each RGBA channel linearly in floating point: t = 0 gives `from`, t = 1 gives `to`.
// t is not clamped here; paint passes the rounded selection progress, which lies in 0..1.
QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto lerp = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

double clamp01(double value)
{
    // NaN fails `value > 0` and so becomes 0.
    return value > 0 ? (value < 1 ? value : 1) : 0;
}

QRectF centredCard(const QRectF& rect)
{
    // The card keeps cardSize whatever the rect's size; a rect smaller than 200×240 leaves the
    // card overflowing it equally on both sides.
    const QPointF centre = rect.center();
    return {centre.x() - cardSize.width() / 2.0, centre.y() - cardSize.height() / 2.0, double(cardSize.width()),
            double(cardSize.height())};
}

QPainterPath cardShape(const QRectF& card)
{
    QPainterPath path;
    path.addRoundedRect(card, cornerRadius, cornerRadius);
    return path;
}

// The selected card is drawn 2 % larger, in tenths of the way while the
// selection animates (each step's outline is rasterised once), and to whole
// device pixels, so that the layer is copied to the screen, never resampled.
struct Scale {
    double progress; // in tenths
    QSize pixels;    // of the card's layer
    double x, y;     // the card's scale along each axis
};

Scale scaleFor(double selectionProgress, double ratio)
{
    Scale scale;
    // Example: progress 0.37 becomes 0.4, so wanted = 1.008. At ratio 2 the layer is round(403.2)
    // = 403 by round(483.84) = 484 pixels, giving x = 403/400 = 1.0075 and y = 484/480 ≈ 1.0083.
    // The axes may differ slightly so that the pixel size stays whole.
    scale.progress = std::round(clamp01(selectionProgress) * 10) / 10;
    const double wanted = 1 + (selectedScale - 1) * scale.progress;
    scale.pixels = QSize(qRound(cardSize.width() * wanted * ratio), qRound(cardSize.height() * wanted * ratio));
    scale.x = scale.pixels.width() / (cardSize.width() * ratio);
    scale.y = scale.pixels.height() / (cardSize.height() * ratio);
    return scale;
}

QTransform selectionTransform(const QRectF& card, double selectionProgress)
{
    // Ratio 1 rounds the scale in points rather than device pixels, so at other ratios this
    // transform can differ slightly from the layer's scale.
    const Scale scale = scaleFor(selectionProgress, 1);
    const QPointF centre = card.center();
    return QTransform::fromTranslate(centre.x(), centre.y())
        .scale(scale.x, scale.y)
        .translate(-centre.x(), -centre.y());
}

// Image cards, and colour cards whose colour is light, carry dark header text.
bool hasLightHeader(const ClipboardItem& item)
{
    if (item.kind == ItemKind::image) return true;
    if (item.kind != ItemKind::color || !item.colorHex) return false;
    // A hex that does not parse counts as dark, so the header gets light text.
    const auto parsed = ColorHex::colorFromKestrovaHex(*item.colorHex);
    return parsed && Theme::isLight(*parsed);
}

// The header's two text lines stacked, 2 points apart.
struct HeaderFonts {
    QFont kind, age;
    double kindHeight, ageHeight;

    explicit HeaderFonts(const QPaintDevice* device)
        : kind(Fonts::system(13, QFont::DemiBold, device)), age(Fonts::system(11, QFont::Normal, device)),
          kindHeight(QFontMetricsF(kind, const_cast<QPaintDevice*>(device)).height()),
          ageHeight(QFontMetricsF(age, const_cast<QPaintDevice*>(device)).height())
    {
    }
    // The kind line, a 2-point gap, then the age line.
    double stackHeight() const { return kindHeight + 2 + ageHeight; }
};

// The header's row is top-aligned inside 8 points of padding, and the padded
// row is centred in the 54-point header.
double headerRowTop(const HeaderFonts& fonts)
{
    const double rowHeight = std::max(fonts.stackHeight(), badgeSide);
    // With a stack shorter than the 26-point badge, top = (54 − 42) / 2 + 8 = 14. With a 31-point
    // stack, top = (54 − 47) / 2 + 8 = 11.5.
    return (headerHeight - (rowHeight + 16)) / 2 + 8;
}

const QPaintDevice* referenceDevice()
{
    // Hit-testing has no painter, so a static 1×1 image stands in as the device for measuring the
    // header fonts.
    static const QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    return &image;
}

// The badge's square in an unscaled card.
QRectF badgeSquare(const QRectF& card)
{
    // Fonts are rebuilt on every call, so each hit test measures the header afresh.
    const HeaderFonts fonts(referenceDevice());
    return {card.right() - 10 - badgeSide, card.top() + headerRowTop(fonts), badgeSide, badgeSide};
}

QRectF deleteCircle(const QRectF& card)
{
    const QRectF badge = badgeSquare(card);
    // (26 − 22) / 2 = 2 points inset on each side, so the circle shares the badge's centre.
    const double inset = (badgeSide - deleteSide) / 2;
    return badge.adjusted(inset, inset, -inset, -inset);
}

// Looking the zone up costs more than the rest of the age text; it is the
// same for every card.
const QTimeZone& systemZone()
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

QIcon appIcon(const ClipboardItem& item, const State& state)
{
    // With a cache, the icon is looked up by the item's source bundle ID; without one, a single
    // generic icon, built once, is returned for every item.
    if (state.appIcons) return state.appIcons->icon(item.sourceAppBundleID);
    static const QIcon generic = GenericIcons::data();
    return generic;
}

void paintHeader(QPainter& painter, const QRectF& card, const ClipboardItem& item, const State& state)
{
    const QRectF header(card.left(), card.top(), card.width(), headerHeight);
    painter.fillRect(header, Theme::headerColor(item));

    const bool light = hasLightHeader(item);
    const HeaderFonts fonts(painter.device());
    const double top = card.top() + headerRowTop(fonts);
    // The layout is 10 points of padding on each side, so with a 200-point card the text column is
    // 200 − 20 − 26 − 6 = 148 points wide.
    const double left = card.left() + 10;
    // The text column ends where the 26-point badge (6 points away) begins.
    const double textWidth = card.width() - 20 - badgeSide - 6;
    const QString kind = CardFormat::kindLabel(item.kind);
    // Age is measured from state.now when it is given, otherwise from the shared clock at paint
    // time, in the system zone and default locale.
    const QString age = item.timeAgo(state.now.value_or(SystemClock::shared().now()), systemZone(), QLocale());

    painter.setFont(fonts.kind);
    painter.setPen(light ? black(0.82) : white(0.95));
    painter.drawText(QRectF(left, top, textWidth, fonts.kindHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QFontMetricsF(fonts.kind, painter.device()).elidedText(kind, Qt::ElideRight, textWidth));
    painter.setFont(fonts.age);
    painter.setPen(light ? black(0.55) : white(0.66));
    painter.drawText(QRectF(left, top + fonts.kindHeight + 2, textWidth, fonts.ageHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QFontMetricsF(fonts.age, painter.device()).elidedText(age, Qt::ElideRight, textWidth));

    // The same square as badgeSquare, but built from this painter's font metrics.
    const QRectF badge(card.right() - 10 - badgeSide, top, badgeSide, badgeSide);
    const double hover = clamp01(state.hoverProgress);
    // Cross-fade: the badge is drawn at opacity 1 − hover and the delete button at opacity hover.
    // At 0.3 both are drawn; at exactly 0 or 1, only one is.
    if (hover < 1) {
        painter.save();
        painter.setOpacity(painter.opacity() * (1 - hover));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(light ? 0.45 : 0.16));
        painter.drawRoundedRect(badge, 6, 6);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF iconRect = badge.adjusted(2, 2, -2, -2);
        appIcon(item, state).paint(&painter, iconRect.toAlignedRect());
        painter.restore();
    }
    if (hover > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * hover);
        painter.setRenderHint(QPainter::Antialiasing);
        const double inset = (badgeSide - deleteSide) / 2;
        const QRectF circle = badge.adjusted(inset, inset, -inset, -inset);
        painter.setPen(Qt::NoPen);
        painter.setBrush(black(0.62));
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(white(0.22), 1));
        // The 1-pixel ring is inset by half its pen so that it lies wholly inside the filled
        // circle.
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        Symbols::paint(painter, QStringLiteral("xmark"), circle.center(), 9, QFont::Bold, Qt::white);
        painter.restore();
    }
}

void paintFooter(QPainter& painter, const QRectF& card, const ClipboardItem& item, const State& state)
{
    const QPaintDevice* device = painter.device();
    const QFont metaFont = Fonts::system(10.5, QFont::Normal, device);
    const QFontMetricsF metaMetrics(metaFont, device);
    const QSizeF badge(18, 16);
    // Only positions 0–8 get a badge, labelled 1–9.
    const bool numbered = state.index >= 0 && state.index <= 8;
    const double rowHeight = std::max(metaMetrics.height(), numbered ? badge.height() : 0.0);
    // The layout is 16 points of gradient lead-in, then the row, then 7 points of bottom padding.
    // A numbered card with a 13-point text line gets 16 + 16 + 7 = 39.
    const double footerHeight = 16 + rowHeight + 7;
    const QRectF footer(card.left(), card.bottom() - footerHeight, card.width(), footerHeight);

    QLinearGradient gradient(footer.topLeft(), footer.bottomLeft());
    gradient.setColorAt(0, black(0));
    gradient.setColorAt(0.5, black(0.45));
    gradient.setColorAt(1, black(0.72));
    painter.fillRect(footer, gradient);

    // Row: metadata, a spacer of at least 4, the badge, 6 points apart; all
    // aligned to the row's bottom.
    const double rowBottom = footer.bottom() - 7;
    const double left = footer.left() + 9;
    const double right = footer.right() - 9;
    // At width 200 the row spans 182 points: 182 − (18 + 6) − 6 − 4 = 148 when numbered, 182 − 10
    // = 172 when not.
    const double textWidth = (right - left) - (numbered ? badge.width() + 6 : 0) - 6 - 4;
    painter.setFont(metaFont);
    painter.setPen(white(0.78));
    painter.drawText(QRectF(left, rowBottom - metaMetrics.height(), textWidth, metaMetrics.height()),
                     Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     metaMetrics.elidedText(CardFormat::metadata(item), Qt::ElideMiddle, textWidth));
    if (!numbered) return;
    const QRectF badgeRect(right - badge.width(), rowBottom - badge.height(), badge.width(), badge.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::chipBackground());
    painter.drawRoundedRect(badgeRect, 4, 4);
    painter.setFont(Fonts::system(10, QFont::DemiBold, device));
    painter.setPen(white(0.92));
    painter.drawText(badgeRect, Qt::AlignCenter | Qt::TextSingleLine, QString::number(state.index + 1));
    painter.restore();
}

// The card is drawn into a layer of its own, reused from card to card, so
// that its corners can be cut without clipping every drawing to a rounded
// path.
QImage& layerFor(const QSize& pixels, double ratio)
{
    static QImage layer;
    // The image is reallocated only when the pixel size changes. The ratio is set on every call
    // because the same size can come with another ratio. The old pixels are kept, so the caller
    // must repaint all of them.
    if (layer.size() != pixels) layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    return layer;
}

} // namespace

void paint(QPainter& painter, const QRectF& cardRect, const ClipboardItem& item, const State& state)
{
    const QRectF card = centredCard(cardRect);
    const double hover = clamp01(state.hoverProgress);
    // Without a device, ratio 1 is assumed.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Scale scale = scaleFor(state.selectionProgress, ratio);

    QImage& layer = layerFor(scale.pixels, ratio);
    // The fill covers the previous card's pixels left in the shared layer.
    layer.fill(Theme::cardBackground());
    {
        const QRectF local(QPointF(0, 0), QSizeF(cardSize));
        QPainter content(&layer);
        content.setRenderHint(QPainter::Antialiasing);
        content.setRenderHint(QPainter::TextAntialiasing);
        // Content is laid out in points. The layer's device pixel ratio maps points to pixels, and
        // this scale adds the selection growth.
        content.scale(scale.x, scale.y);
        paintHeader(content, local, item, state);
        // Body rect is 0, 54, 200, 186: the area below the header, matching imageBodySize.
        CardBodies::paint(content, QRectF(0, headerHeight, local.width(), local.height() - headerHeight), item, state);
        paintFooter(content, local, item, state);
        // Border and corners are drawn without the content scale; their radius and width are
        // multiplied by `grown` instead.
        content.resetTransform();
        // Selected: 3 points of the selection colour, else 1 of the border's.
        const double grown = (scale.x + scale.y) / 2;
        // Width runs from 1 × grown at rest to 3 × grown when fully selected, while the colour
        // moves from border to selection.
        CardFrame::paintBorder(content, scale.pixels, cornerRadius * grown, (1 + 2 * scale.progress) * grown,
                               mix(Theme::cardBorder(), Theme::selection(), scale.progress));
        // Corners are cut after the border so that the border's outer edge is rounded too.
        CardFrame::roundCorners(content, scale.pixels, cornerRadius * grown);
    }

    painter.save();
    // The shadow is blurred: stretching it by 2 % needs no resampling care.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setTransform(selectionTransform(card, scale.progress), true);
    // The two shadow parameters grow from 8 and 2 at rest to 14 and 5 at full hover.
    CardShadow::paint(painter, card, cornerRadius, 8 + 6 * hover, 2 + 3 * hover, Theme::cardShadow());
    painter.restore();
    // On whole device pixels, so the layer is copied, not resampled.
    const QPointF centre = painter.transform().map(card.center()) * ratio;
    const QPointF topLeft(std::round(centre.x() - scale.pixels.width() / 2.0),
                          std::round(centre.y() - scale.pixels.height() / 2.0));
    painter.save();
    // The transform is reset so the position is not mapped twice; only the centre goes through the
    // painter's transform, not any scale or rotation of the layer.
    painter.resetTransform();
    painter.drawImage(topLeft / ratio, layer);
    painter.restore();
}

QRectF deleteButtonRect(const QRectF& cardRect, double selectionProgress)
{
    const QRectF card = centredCard(cardRect);
    // The delete circle is built on the unscaled card, then grown about the card's centre by the
    // same selection transform the shadow used.
    return selectionTransform(card, selectionProgress).mapRect(deleteCircle(card));
}

QRectF appBadgeRect(const QRectF& cardRect, double selectionProgress)
{
    const QRectF card = centredCard(cardRect);
    return selectionTransform(card, selectionProgress).mapRect(badgeSquare(card));
}

bool contains(const QRectF& cardRect, const QPointF& point)
{
    // Tests against the unscaled card, whatever the selection progress.
    return cardShape(centredCard(cardRect)).contains(point);
}

QString appBadgeToolTip(const ClipboardItem& item)
{
    // When the source application's name is absent, the tip reads "Unknown app".
    return item.sourceAppName.value_or(QStringLiteral("Unknown app"));
}

QString deleteButtonToolTip()
{
    // Translated in the "CardView" context.
    return QCoreApplication::translate("CardView", "Delete");
}

QString accessibilityLabel(const ClipboardItem& item, double now)
{
    // Unlike paint, the age here goes through the timeAgo overload that takes only the time.
    return CardFormat::kindLabel(item.kind) + QStringLiteral(". ") + CardFormat::metadata(item) + QStringLiteral(". ") +
           item.timeAgo(now);
}

QString accessibilityLabel(const ClipboardItem& item)
{
    // Measures the age from the shared clock's current time.
    return accessibilityLabel(item, SystemClock::shared().now());
}

} // namespace CardView
