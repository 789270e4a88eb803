/*
 * Paints each sidebar row itself: a rounded capsule behind a selected or hovered row, then the
 * symbol and the title at fixed offsets. The hover strength comes from the callback the sidebar
 * sets, or from the style's mouse-over state when no callback is set. rowHeight() and sizeHint()
 * give the height the sidebar uses to size its list.
 */
#include "UI/MainWindow/Window/MainSidebarDelegate.h"

#include "UI/Common/Symbols.h"
#include "UI/MainWindow/Brand/Brand.h"
#include "UI/MainWindow/Window/MainTabListModel.h"

#include <QPainter>

void MainSidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const qreal hover =
        m_hoverProgress ? m_hoverProgress(index.row()) : (option.state & QStyle::State_MouseOver ? 1 : 0);
    const QWidget* widget = option.widget;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Leaves the bottom rowSpacing pixels unpainted, the gap that the sidebar's rowAt also treats
    // as belonging to no row.
    const QRect area = option.rect.adjusted(0, 0, 0, -rowSpacing);
    const QRectF row = QRectF(area);
    if (selected || hover > 0) {
        painter->setPen(Qt::NoPen);
        // Selection wins over hover. The hover fill's opacity is 0.06 × progress, so a row halfway
        // through its fade gets 0.03.
        painter->setBrush(selected ? Brand::withOpacity(Brand::violet(), 0.16) : Brand::primary(widget, 0.06 * hover));
        // A corner radius of half the height makes the ends fully round.
        painter->drawRoundedRect(row, row.height() / 2, row.height() / 2);
    }
    // Padding 10 on both sides; the symbol sits in an 18-wide frame.
    const int symbolSize = 14;
    const QRect symbolFrame(area.left() + 10, area.top(), 18, area.height());
    const QColor symbolColour = selected ? Brand::violet() : Brand::secondary(widget);
    const QPixmap symbol = Symbols::pixmap(index.data(MainTabListModel::symbolRole).toString(), symbolSize,
                                           QFont::Medium, symbolColour, painter->device()->devicePixelRatioF());
    painter->drawPixmap(
        QPointF(symbolFrame.center().x() - symbolSize / 2.0 + 0.5, symbolFrame.center().y() - symbolSize / 2.0 + 0.5),
        symbol);
    painter->setFont(Brand::font(13, selected ? QFont::DemiBold : QFont::Normal));
    painter->setPen(Brand::primary(widget, selected ? 1.0 : 0.82));
    // The title starts 38 pixels in (10 padding, 18 for the symbol frame, 10 gap) and stops 10
    // pixels short of the right edge.
    const QRect text = area.adjusted(10 + 18 + 10, 0, -10, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

int MainSidebarDelegate::rowHeight()
{
    // Semibold and regular share one line height.
    return 7 + QFontMetrics(Brand::font(13)).height() + 7;
}

QSize MainSidebarDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // 176 is the sidebar's fixed 200 minus the column's 12-pixel margins on both sides.
    return {176, rowHeight() + rowSpacing};
}
