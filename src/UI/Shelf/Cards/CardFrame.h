#pragma once
#include <QColor>
#include <QSize>

class QPainter;

// The card's rounded outline, drawn from bitmaps rasterised once: filling or
// stroking an antialiased rounded rectangle costs Qt's rasteriser far more
// than copying the result, and a card is drawn on every frame of a scroll.
// Both draw over the whole of a card's layer of `pixels` (the card, scaled
// or not, fills it) through a painter without a transform. Main thread only.
namespace CardFrame {

// The border stroked inside the edge, `width` wide (rounded to tenths).
void paintBorder(QPainter& layer, const QSize& pixels, double cornerRadius, double width, const QColor& color);

// Cuts the layer's corners to the rounded rectangle (keeps what lies inside).
void roundCorners(QPainter& layer, const QSize& pixels, double cornerRadius);

} // namespace CardFrame
