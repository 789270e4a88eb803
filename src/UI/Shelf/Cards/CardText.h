#pragma once
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;
class QPaintDevice;

// Wrapped text as the cards draw it: at most a number of lines, words broken
// anywhere when a word is longer than the line, and a last line that cannot
// hold the rest of the text ending in "…".
namespace CardText {

struct Block {
    QString text;
    QFont font;
    double width = 0;
    int maxLines = 1;
    double lineSpacing = 0; // added between lines
    Qt::Alignment alignment = Qt::AlignLeft;
    // Lines starting below this height are not laid out (they would be
    // clipped away): a long text costs what is visible.
    double visibleHeight = 1e9;
};

// The height the block takes (its laid-out lines).
double height(const Block& block, const QPaintDevice* device);
// Draws the block from `topLeft` in `color`; returns its height.
double draw(QPainter& painter, const QPointF& topLeft, const Block& block, const QColor& color);

} // namespace CardText
