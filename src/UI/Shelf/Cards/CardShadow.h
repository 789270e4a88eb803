#pragma once
#include <QColor>
#include <QRectF>

class QPainter;

// The soft shadow under a card: the card's rounded rectangle in the shadow
// colour, blurred with a Gaussian of half the radius and moved down by the
// offset. Blurred bitmaps are kept per whole-pixel radius and pixel ratio,
// so the hover animation costs a copy per frame. Main thread only.
namespace CardShadow {

void paint(QPainter& painter, const QRectF& cardRect, double cornerRadius, double radius, double offsetY,
           const QColor& color);

} // namespace CardShadow
