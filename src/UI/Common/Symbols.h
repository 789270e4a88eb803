#pragma once
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

// The design's symbols by their system names ("xmark", "photo", "link",
// "doc"), drawn from the freedesktop icon theme (Adwaita's symbolic icons)
// or, where no theme has them, from drawings bundled with the program.
// Symbols are single-colour shapes: every use tints them. Like a symbol
// font's glyphs they come in weights: lighter ones thin the strokes, heavier
// ones thicken them. Main thread only.
namespace Symbols {

// The icon for the name; null for a name the table does not know.
QIcon icon(const QString& name);

// The square a symbol occupies when drawn at the size of a `size`-point
// font (the theme's icons have margins of their own, each entry corrects for
// them).
QSizeF boxSize(const QString& name, double size);

// Draws the symbol at the weight, tinted with `color`, centred on `center`.
// Tinted bitmaps are kept per name, size, weight, colour and pixel ratio, so
// redraws cost a copy.
void paint(QPainter& painter, const QString& name, const QPointF& center, double size, QFont::Weight weight,
           const QColor& color);

// The tinted symbol as a picture of its box, for a label.
QPixmap pixmap(const QString& name, double size, QFont::Weight weight, const QColor& color,
               double devicePixelRatio = 1.0);

} // namespace Symbols
