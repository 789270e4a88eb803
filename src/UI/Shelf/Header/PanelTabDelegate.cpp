/*
 * Paints each tab of PanelTabStrip as a capsule and sizes its row, asking the strip for a row's
 * pill size, selection and drop progress and the model for its pinboard and text. The static
 * pillSize is the single measure shared by the strip's layout, scroll range and hit tests and by
 * this painting, which keeps them aligned. While the strip scrolls, paint renders each pill into
 * an offscreen image and masks it with a gradient laid across the viewport. That way pills fade
 * near the strip's ends without touching what lies behind the strip.
 */
#include "UI/Shelf/Header/PanelTabDelegate.h"

#include "Core/Models/PinboardColor.h"
#include "UI/Common/Fonts.h"
#include "UI/Common/Symbols.h"
#include "UI/Shelf/Header/PanelTabListModel.h"
#include "UI/Shelf/Header/PanelTabStrip.h"
#include "UI/Shelf/Style/Theme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

const QString clockSymbol = QStringLiteral("clock");
constexpr double clockSize = 11;

QFont tabFont()
{
    return Fonts::system(12, QFont::Medium);
}

double nameWidth(const QString& text)
{
    // Names longer than the cap are measured at the cap and elided when drawn.
    return std::min(QFontMetricsF(tabFont()).horizontalAdvance(text), PanelTabStrip::maxNameWidth);
}

} // namespace

PanelTabDelegate::PanelTabDelegate(PanelTabStrip& strip) : QStyledItemDelegate(&strip), m_strip(strip) {}

QSize PanelTabDelegate::pillSize(const QString& text, bool pinboard)
{
    // The lead is the colour dot for a pinboard, or the clock symbol's box for the Clipboard tab.
    const double lead = pinboard ? dotSize : Symbols::boxSize(clockSymbol, clockSize).width();
    const double width = 2 * horizontalPadding + lead + labelSpacing + nameWidth(text);
    const double height = 2 * verticalPadding + QFontMetricsF(tabFont()).height();
    // Example: a pinboard whose name advances 30 gives 20 + 8 + 5 + 30 = 63 wide, and with a font
    // height of 15, 25 tall. Fractions round up so the text is never clipped.
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize PanelTabDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const QSize pill = m_strip.pillSize(index.row());
    // Each row carries half the gap on either side.
    return {pill.width() + PanelTabStrip::tabSpacing, std::max(pill.height(), m_strip.viewport()->height())};
}

void PanelTabDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // When the strip is not scrolling, the pill goes straight onto the view's painter.
    if (!m_strip.isScrolling()) {
        paintPill(painter, option, index);
        return;
    }
    // Faded in a layer of its own: the chrome behind the strip stays as it is.
    // The layer has room for the drop highlight's larger pill.
    const QRect area = option.rect.adjusted(-8, 0, 8, 0);
    const QPaintDevice* device = painter->device();
    // The layer matches the target's pixel ratio so it stays sharp on high-density screens.
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    QImage layer((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    if (device) {
        // Converts logical dots per inch to dots per metre, so fonts made for the image
        // (Fonts::system takes the device below) come out at the same size as on screen.
        layer.setDotsPerMeterX(qRound(device->logicalDpiX() / 0.0254));
        layer.setDotsPerMeterY(qRound(device->logicalDpiY() / 0.0254));
    }
    // Starts fully transparent, so only the pill ends up in the layer.
    layer.fill(Qt::transparent);
    {
        QPainter pill(&layer);
        // Shifted so paintPill can use the same view coordinates as on the direct path.
        pill.translate(-area.topLeft());
        paintPill(&pill, option, index);
        // DestinationIn keeps what was drawn, scaled by the gradient's alpha, and adds none of the
        // gradient's colour.
        pill.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const double width = m_strip.viewport()->width();
        // The gradient runs across the whole viewport in view coordinates, not across the pill, so
        // how much a pill fades depends on where it sits. A viewport 280 wide with a fade width of
        // 14 gives stops at 0.05 and 0.95; below twice the fade width both stops meet at 0.5. The
        // max keeps the division away from zero.
        const double edge = std::min(0.5, PanelTabStrip::fadeWidth / std::max(1.0, width));
        QLinearGradient fade(0, 0, width, 0);
        fade.setColorAt(0, Qt::transparent);
        fade.setColorAt(edge, Qt::black);
        fade.setColorAt(1 - edge, Qt::black);
        fade.setColorAt(1, Qt::transparent);
        pill.fillRect(area, fade);
    }
    // The layer is drawn back at the same top-left it was shifted from.
    painter->drawImage(area.topLeft(), layer);
}

void PanelTabDelegate::paintPill(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& model = m_strip.tabModel();
    const int row = index.row();
    const Pinboard* pinboard = model.pinboardAt(row);
    const bool selected = m_strip.isSelected(row);
    const double drop = m_strip.dropProgress(row);
    const QSize size = m_strip.pillSize(row);
    // The pill starts half a gap into its row and is centred vertically in the row, which is as
    // tall as the strip.
    const QRectF pill(option.rect.x() + PanelTabStrip::tabSpacing / 2.0,
                      option.rect.y() + (option.rect.height() - size.height()) / 2.0, size.width(), size.height());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(pill.center());
    // Grows by up to 6 % about its centre at full drop progress; the layer's 8 extra pixels on
    // each side leave room for it.
    painter->scale(1 + 0.06 * drop, 1 + 0.06 * drop);
    painter->translate(-pill.center());

    const QColor rest = selected ? Theme::white(0.16) : QColor(Qt::transparent);
    QColor accent = Theme::selection();
    accent.setAlphaF(0.32f);
    const double radius = pill.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(pill, radius, radius);
    // The fill blends from its resting colour (white at 16 % when selected, otherwise clear)
    // toward the accent as drop progress rises.
    painter->fillPath(capsule, Theme::blend(rest, accent, drop));
    if (drop > 0) {
        // Stroked inside the capsule.
        const double width = 1.5 * drop;
        QPainterPath inner;
        // Inset by half the pen width so the ring stays within the fill.
        const QRectF ring = pill.adjusted(width / 2, width / 2, -width / 2, -width / 2);
        inner.addRoundedRect(ring, ring.height() / 2, ring.height() / 2);
        painter->strokePath(inner, QPen(Theme::selection(), width));
    }

    const QColor textColor = selected || drop > 0 ? Theme::primaryText() : Theme::secondaryText();
    double x = pill.x() + horizontalPadding;
    const double centerY = pill.center().y();
    if (pinboard) {
        // A colour name that does not parse falls back to blue.
        const PinboardColor color = PinboardColors::fromRawValue(pinboard->colorName).value_or(PinboardColor::blue);
        painter->setPen(Qt::NoPen);
        painter->setBrush(PinboardColors::color(color));
        painter->drawEllipse(QRectF(x, centerY - dotSize / 2, dotSize, dotSize));
        // Advances past the dot and the spacing, the same sum pillSize uses.
        x += dotSize + labelSpacing;
    } else {
        const double box = Symbols::boxSize(clockSymbol, clockSize).width();
        Symbols::paint(*painter, clockSymbol, QPointF(x + box / 2, centerY), clockSize, QFont::DemiBold, textColor);
        // Advances past the clock's box and the spacing, the same sum pillSize uses.
        x += box + labelSpacing;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFont font = Fonts::system(12, QFont::Medium, painter->device());
    painter->setFont(font);
    painter->setPen(textColor);
    const double width = nameWidth(text);
    // Elides at the measured width plus half a point, so a name measured exactly at its width is
    // not cut by rounding; the text rect is one wider for the same reason.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width + 0.5);
    painter->drawText(QRectF(x, pill.y(), width + 1, pill.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Undoes the scale, pen and font before the next row is painted.
    painter->restore();
}
