#pragma once
#include "UI/Shelf/Cards/CardView.h"

// The middle of a card, drawn by the item's kind into `body` (the card's
// width, from below the header to the card's bottom; the footer is drawn
// over its lower part afterwards). Clipped to `body`.
namespace CardBodies {

void paint(QPainter& painter, const QRectF& body, const ClipboardItem& item, const CardView::State& state);

// The colour a colour card shows: its hex read, else dark grey.
QColor swatchColor(const ClipboardItem& item);
// The text on that swatch: the stored hex, else the hex form of the colour
// shown.
QString swatchText(const ClipboardItem& item);

} // namespace CardBodies
