/*
 * Shows a colour item as a rounded swatch inset in the widget, filled with the parsed colour. The
 * hex text is centred on it in dark or light text, chosen by the colour's luminance. The colour
 * and label are computed once in the constructor. An item whose hex text is missing or does not
 * parse is filled dark grey, while a label that is present still shows the raw text.
 */
#include "UI/Shelf/Preview/PreviewColorHero.h"

#include "Core/Models/ColorHex.h"
#include "UI/Common/ContinuousCorners.h"
#include "UI/Common/Fonts.h"
#include "UI/Shelf/Style/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double radius = 16;

// The platform's dark grey: one third white.
const QColor darkGray = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);

} // namespace

PreviewColorHero::PreviewColorHero(const ClipboardItem& item, QWidget* parent)
    : QWidget(parent), m_color(color(item)), m_label(label(item))
{
    setObjectName(QStringLiteral("previewColor"));
    setAccessibleName(m_label);
}

QColor PreviewColorHero::color(const ClipboardItem& item)
{
    if (item.colorHex) {
        if (const std::optional<QColor> parsed = ColorHex::colorFromKestrovaHex(*item.colorHex)) return *parsed;
    }
    return darkGray;
}

QString PreviewColorHero::label(const ClipboardItem& item)
{
    if (item.colorHex) return *item.colorHex;
    // Reached only without hex text: the fallback colour's own hex string, or "—" when that yields
    // nothing.
    return ColorHex::kestrovaHexString(color(item)).value_or(QStringLiteral("—"));
}

QColor PreviewColorHero::labelColor(const QColor& color)
{
    // Colours above the theme's luminance threshold get near-black text; all others get near-white
    // text.
    return Theme::relativeLuminance(color) > Theme::lightLuminanceThreshold ? Theme::black(0.82) : Theme::white(0.95);
}

QRectF PreviewColorHero::swatchRect() const
{
    // Inset by 40 on both sides, 20 at the top and 14 at the bottom.
    return QRectF(rect()).adjusted(40, 20, -40, -14);
}

void PreviewColorHero::paintEvent(QPaintEvent*)
{
    const QRectF swatch = swatchRect();
    // When the widget is too small to hold a swatch, nothing is drawn.
    if (swatch.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = ContinuousCorners::roundedRect(swatch, radius);
    painter.fillPath(outline, m_color);
    // Stroked inside the edge.
    QPen edge(Theme::white(0.12), 1);
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    // Insetting by half a point and reducing the radius by half a point puts the centre of the
    // 1-wide line half a point in, so the whole stroke stays on the fill.
    painter.drawPath(ContinuousCorners::roundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    const QFont font = Fonts::monospaced(22, QFont::DemiBold, this);
    painter.setFont(font);
    painter.setPen(labelColor(m_color));
    // A malformed value may be any length: it ends in "…" inside the swatch.
    const QString shown = QFontMetricsF(font, this).elidedText(m_label, Qt::ElideRight, swatch.width() - 2 * radius);
    painter.drawText(swatch, Qt::AlignCenter | Qt::TextSingleLine, shown);
}
