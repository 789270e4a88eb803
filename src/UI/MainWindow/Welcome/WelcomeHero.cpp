/*
 * Paints the greeting panel's rounded, gradient-filled, outlined background; any content comes
 * from a layout placed on it.
 */
#include "UI/MainWindow/Welcome/WelcomeHero.h"

#include "UI/MainWindow/Brand/Brand.h"

#include <QPainter>

void WelcomeHero::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel pen inside the widget instead of clipped at its
    // edges.
    const QRectF inside = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Brand::primary(this, 0.08), 1));
    painter.setBrush(Brand::diagonalGradient(inside, 0.22, 0.12));
    painter.drawRoundedRect(inside, 16, 16);
}
