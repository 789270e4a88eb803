#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QColor>

// The shelf's palette. The shelf is dark only; every colour of its views
// comes from here or is white or black at a fixed opacity.
//
// System colours of the design map to fixed sRGB values, the same the
// pinboard dots use (PinboardColors::color, the dark-appearance palette):
//
// | system colour | sRGB bytes      | used for                         |
// |---------------|-----------------|----------------------------------|
// | green         | 48, 209, 88     | the confirmation card's check    |
namespace Theme {

// Background tint of the shelf and of the confirmation card.
const QColor& panelBackground();
// Card face.
const QColor& cardBackground();
// Selection ring, the selected tab, the link glyph and accent marks.
const QColor& selection();
// Border of an unselected card.
const QColor& cardBorder();
const QColor& cardShadow();
// Main text on dark surfaces.
const QColor& primaryText();
// Secondary text and placeholder glyphs.
const QColor& secondaryText();
// Small capsules and badges.
const QColor& chipBackground();
const QColor& systemGreen();
// White or black at a fixed opacity, the shelf's other colours.
QColor white(double alpha);
QColor black(double alpha);

// From a (t = 0) to b (t = 1), alpha included: a look fading in.
QColor blend(const QColor& a, const QColor& b, double t);

// The header colour of an item's card: fixed by kind, or the item's own
// colour (alpha included) for a colour item whose hex text parses.
QColor headerColor(const ClipboardItem& item);

// 0.2126 R + 0.7152 G + 0.0722 B of the colour's sRGB components as they are
// (no linearisation); 0 for a colour that has no sRGB form.
double relativeLuminance(const QColor& color);
// Dark text goes on a colour above this luminance; exactly this is not light.
inline constexpr double lightLuminanceThreshold = 0.55;
bool isLight(const QColor& color);

} // namespace Theme
