/*
 * A container whose vertical layout insets its children by one uniform padding with no spacing
 * between them, painted over a tinted rounded background.
 */
#include "UI/MainWindow/Brand/MainCard.h"

#include "UI/MainWindow/Brand/Brand.h"

#include <QPainter>
#include <QVBoxLayout>

MainCard::MainCard(int padding, QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(0);
}

void MainCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroked inside the edge: the border never grows the card.
    const QRectF inside = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Brand::primary(this, 0.09), 1));
    // Fill and border are both the primary colour at low opacity, 4.5% and 9%.
    painter.setBrush(Brand::primary(this, 0.045));
    painter.drawRoundedRect(inside, 12, 12);
}
