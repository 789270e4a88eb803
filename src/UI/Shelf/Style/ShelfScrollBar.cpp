/*
 * Draws a scroll bar as a translucent white rounded handle with no groove. The style supplies only
 * the slider's rectangle, and the handle is drawn inset inside it. The handle is brighter while
 * the pointer is over it (tracked by the enter and leave handlers) or while it is being dragged.
 * install replaces both bars of a scroll area with this kind.
 */
#include "UI/Shelf/Style/ShelfScrollBar.h"

#include "UI/Shelf/Style/Theme.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {

// Room between the handle and the bar's edges, across the bar.
constexpr qreal handleInset = 3;

} // namespace

ShelfScrollBar::ShelfScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    // With opaque painting and auto fill both off, whatever lies behind the bar shows around the
    // handle, which is how it gets "no groove".
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
}

void ShelfScrollBar::install(QAbstractScrollArea* area)
{
    // The area takes the new bars as its children, so they are created without a parent here.
    area->setVerticalScrollBar(new ShelfScrollBar(Qt::Vertical));
    area->setHorizontalScrollBar(new ShelfScrollBar(Qt::Horizontal));
}

QColor ShelfScrollBar::handleColor() const
{
    return Theme::white(isSliderDown() || m_hovered ? 0.5 : 0.3);
}

void ShelfScrollBar::paintEvent(QPaintEvent*)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    // When the style gives an empty slider rectangle, nothing at all is drawn, not even a track.
    if (slider.isEmpty()) return;
    QRectF handle(slider);
    if (orientation() == Qt::Vertical)
        handle.adjust(handleInset, 1, -handleInset, -1);
    else
        handle.adjust(1, handleInset, -1, -handleInset);
    // Half the shorter side makes both ends fully round. For example, a slider 12 wide loses 3 on
    // each side, leaving a handle 6 wide with radius 3.
    const qreal radius = std::min(handle.width(), handle.height()) / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(handleColor());
    painter.drawRoundedRect(handle, radius, radius);
}

void ShelfScrollBar::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QScrollBar::enterEvent(event);
}

void ShelfScrollBar::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QScrollBar::leaveEvent(event);
}
