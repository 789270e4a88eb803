#include "UI/Shelf/Cards/CardText.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <memory>

namespace CardText {

namespace {

// A block laid out once: the rail repaints the same cards on every frame of
// a scroll or an animation, and shaping is what text costs.
struct Laid {
    QTextLayout layout;
    double height = 0;
    // Where the last line starts when the text goes on past it (that line
    // is drawn cut, ending in "…"); -1 when everything fits.
    qsizetype truncatedFrom = -1;
};

// Enough for a screen of cards and the next, each with up to two blocks.
constexpr int cachedLayouts = 64;

// Only as much of the text as the visible lines could hold goes to the
// layout: an excerpt may be 1200 characters of which a card shows a few
// hundred. A line holds at most its width over the narrowest common glyph's
// advance, so the cut lies beyond what shows.
QString visibleStart(const Block& block, const QFontMetricsF& metrics, bool& cut)
{
    double narrowest = metrics.horizontalAdvance(u' ');
    for (const char16_t c : u"il.,'|!:;")
        narrowest = std::min(narrowest, metrics.horizontalAdvance(QChar(c)));
    narrowest = std::max(narrowest, 1.0);
    const double lineHeight = metrics.height() + block.lineSpacing;
    const int lines = std::min(block.maxLines, int(block.visibleHeight / lineHeight) + 2);
    const qsizetype limit = qsizetype(lines) * (qsizetype(block.width / narrowest) + 2);
    QString text = block.text;
    cut = text.size() > limit;
    if (cut) text.truncate(limit);
    // QTextLayout breaks lines only at U+2028.
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

std::unique_ptr<Laid> layOut(const QString& text, const Block& block, const QPaintDevice* device, bool cut)
{
    auto laid = std::make_unique<Laid>();
    QTextLayout& layout = laid->layout;
    layout.setText(text);
    layout.setFont(QFont(block.font, device));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(block.alignment);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    double y = 0;
    layout.beginLayout();
    for (int n = 0; n < block.maxLines && y < block.visibleHeight; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(block.width);
        if (n > 0) y += block.lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    laid->height = y;
    if (layout.lineCount() > 0) {
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        const qsizetype end = last.textStart() + last.textLength();
        if (layout.lineCount() == block.maxLines && (cut || end < text.size())) laid->truncatedFrom = last.textStart();
    }
    return laid;
}

const Laid& laidOut(const Block& block, const QPaintDevice* device)
{
    static QCache<QString, Laid> cache(cachedLayouts);
    const QFontMetricsF metrics(block.font, const_cast<QPaintDevice*>(device));
    bool cut = false;
    const QString text = visibleStart(block, metrics, cut);
    const int dpi = device ? device->logicalDpiY() : 0;
    const QString key = block.font.key() + u'|' + QString::number(block.width) + u'|' +
                        QString::number(block.maxLines) + u'|' + QString::number(block.lineSpacing) + u'|' +
                        QString::number(int(block.alignment)) + u'|' + QString::number(block.visibleHeight) + u'|' +
                        QString::number(dpi) + u'|' + QString::number(int(cut)) + u'|' + text;
    if (Laid* hit = cache.object(key)) return *hit;
    Laid* laid = layOut(text, block, device, cut).release();
    cache.insert(key, laid);
    return *laid;
}

} // namespace

double height(const Block& block, const QPaintDevice* device)
{
    return laidOut(block, device).height;
}

double draw(QPainter& painter, const QPointF& topLeft, const Block& block, const QColor& color)
{
    const Laid& laid = laidOut(block, painter.device());
    const QTextLayout& layout = laid.layout;
    painter.save();
    painter.setPen(color);
    painter.setFont(block.font);
    const int shown = laid.truncatedFrom >= 0 ? layout.lineCount() - 1 : layout.lineCount();
    for (int i = 0; i < shown; ++i)
        layout.lineAt(i).draw(&painter, topLeft);
    if (laid.truncatedFrom >= 0) {
        // The last line shows as much of the rest of its paragraph as fits.
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        QString rest = layout.text().mid(laid.truncatedFrom);
        if (const qsizetype end = rest.indexOf(QChar::LineSeparator); end >= 0) rest.truncate(end);
        const QFontMetricsF metrics(block.font, painter.device());
        const QString elided = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, block.width);
        const QRectF lineRect(topLeft.x(), topLeft.y() + last.y(), block.width, last.height());
        painter.drawText(lineRect, int(block.alignment) | Qt::AlignTop | Qt::TextSingleLine, elided);
    }
    painter.restore();
    return laid.height;
}

} // namespace CardText
