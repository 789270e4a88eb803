/*
 * A fixed-size chip that paints its text centred on a continuous-corner rounded fill with a
 * hairline outline, sized from its font metrics.
 */
#include "UI/MainWindow/Brand/KeycapChip.h"

#include "UI/Common/ContinuousCorners.h"
#include "UI/MainWindow/Brand/Brand.h"

#include <QPainter>

namespace {
constexpr double cornerRadius = 6;
} // namespace

KeycapChip::KeycapChip(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setFont(Brand::font(12, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize KeycapChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Text width plus 8 on each side, never below 30 by 24: a 20-wide key name gives 36, and a
    // 10-wide one is raised to 30.
    return {qMax(30, metrics.horizontalAdvance(m_text) + 16), qMax(24, metrics.height())};
}

void KeycapChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // The fill uses the full rect, while the outline's radius shrinks by the same half pixel as
    // its inset so the two curves stay parallel.
    painter.fillPath(ContinuousCorners::roundedRect(bounds, cornerRadius), Brand::primary(this, 0.06));
    // Stroked inside the edge.
    painter.strokePath(ContinuousCorners::roundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5),
                       QPen(Brand::primary(this, 0.16), 1));
    // Text is the full-strength primary colour; the fill and outline use it at 6% and 16%.
    painter.setPen(Brand::primary(this));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
