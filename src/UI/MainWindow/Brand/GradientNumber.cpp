/*
 * Draws the label's text as a glyph outline filled with the brand's diagonal gradient, in place of
 * QLabel's own painting.
 */
#include "UI/MainWindow/Brand/GradientNumber.h"

#include "UI/MainWindow/Brand/Brand.h"

#include <QPainter>
#include <QPainterPath>

GradientNumber::GradientNumber(qreal size, QWidget* parent) : QLabel(parent)
{
    // The system font's digits share one width already, so a growing count does not jitter.
    setFont(Brand::font(size, QFont::Bold));
    setTextFormat(Qt::PlainText);
}

void GradientNumber::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const QRectF box = contentsRect();
    // Centres the font's line height in the contents: a 40-high box with line height 24 and ascent
    // 19 puts the baseline 27 below the top.
    const qreal baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    QPainterPath path;
    path.addText(QPointF(box.left(), baseline), font(), text());
    // The gradient spans the glyphs' own bounds, not the widget's.
    painter.fillPath(path, Brand::diagonalGradient(path.boundingRect()));
}
