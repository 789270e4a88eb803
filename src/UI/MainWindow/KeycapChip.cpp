/*
 * A fixed-size chip showing its text centred on a rounded tinted box with a hairline outline,
 * sized from its font metrics with a 30 × 24 floor.
 */
#include "UI/MainWindow/KeycapChip.h"

#include "UI/MainWindow/Brand.h"

#include <QPainter>

KeycapChip::KeycapChip(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setFont(Brand::font(12, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize KeycapChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // 8 pixels beside the text on each side: a 40-wide key name gives 56, and a 10-wide one is
    // raised to 30.
    return {qMax(30, metrics.horizontalAdvance(m_text) + 16), qMax(24, metrics.height())};
}

void KeycapChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Brand::primary(this, 0.16), 1));
    painter.setBrush(Brand::primary(this, 0.06));
    // One call both fills and outlines; the half-pixel inset keeps the 1-pixel pen inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setPen(Brand::primary(this));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
