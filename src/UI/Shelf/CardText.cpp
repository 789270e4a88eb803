/*
 * Lays text out in a width under a line limit and a visible height, then reports its height or
 * paints it. Both entry points run layOut on a layout built for the given paint device, so a
 * height measured for a device matches what draw lays out on it. When the limit cuts the text,
 * draw replaces the last line with the rest of its paragraph, elided with an ellipsis.
 */
#include "UI/Shelf/CardText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace CardText {

namespace {

struct Laid {
    double height = 0;
    // The text from the last line on, when it had to be cut.
    qsizetype truncatedFrom = -1;
};

QString withLineSeparators(QString text)
{
    // QTextLayout breaks lines only at U+2028.
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

Laid layOut(QTextLayout& layout, const Block& block)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(block.alignment);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    Laid laid;
    double y = 0;
    layout.beginLayout();
    // Lines stop at maxLines or once y reaches visibleHeight; a line begun before that height is
    // still laid whole, so the block may run past it.
    for (int n = 0; n < block.maxLines && y < block.visibleHeight; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(block.width);
        // Spacing goes between lines only: lines of height 14 with spacing 1.5 sit at 0, 15.5 and
        // 31, giving a height of 45.
        if (n > 0) y += block.lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    laid.height = y;
    if (layout.lineCount() > 0) {
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        const qsizetype end = last.textStart() + last.textLength();
        // Only a stop at maxLines with text left marks the block as cut; a stop at visibleHeight
        // does not.
        if (layout.lineCount() == block.maxLines && end < layout.text().size()) laid.truncatedFrom = last.textStart();
    }
    return laid;
}

} // namespace

double height(const Block& block, const QPaintDevice* device)
{
    QTextLayout layout(withLineSeparators(block.text), block.font, const_cast<QPaintDevice*>(device));
    return layOut(layout, block).height;
}

double draw(QPainter& painter, const QPointF& topLeft, const Block& block, const QColor& color)
{
    QTextLayout layout(withLineSeparators(block.text), block.font, painter.device());
    const Laid laid = layOut(layout, block);
    painter.save();
    painter.setPen(color);
    painter.setFont(block.font);
    // A cut block draws all but its last line normally.
    const int shown = laid.truncatedFrom >= 0 ? layout.lineCount() - 1 : layout.lineCount();
    for (int i = 0; i < shown; ++i)
        layout.lineAt(i).draw(&painter, topLeft);
    if (laid.truncatedFrom >= 0) {
        // The last line shows as much of the rest of its paragraph as fits.
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        QString rest = layout.text().mid(laid.truncatedFrom);
        if (const qsizetype end = rest.indexOf(QChar::LineSeparator); end >= 0) rest.truncate(end);
        const QFontMetricsF metrics(block.font, painter.device());
        // Appending the ellipsis before eliding makes the line end in one even when the rest of
        // the paragraph fits.
        const QString elided = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, block.width);
        const QRectF lineRect(topLeft.x(), topLeft.y() + last.y(), block.width, last.height());
        painter.drawText(lineRect, int(block.alignment) | Qt::AlignTop | Qt::TextSingleLine, elided);
    }
    painter.restore();
    return laid.height;
}

} // namespace CardText
