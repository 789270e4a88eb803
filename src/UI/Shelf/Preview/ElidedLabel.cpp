/*
 * Paints one line of text and elides it to the widget's width at paint time. Its preferred width
 * is the full text, but it may shrink to zero width while keeping one line's height.
 */
#include "UI/Shelf/Preview/ElidedLabel.h"

#include <QPainter>

ElidedLabel::ElidedLabel(QString text, QFont font, QColor color, Qt::TextElideMode elide, Qt::Alignment alignment,
                         QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_color(color), m_elide(elide), m_alignment(alignment)
{
    setFont(font);
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    // Elision is redone against the current width on every paint, so a resize needs no other
    // bookkeeping.
    const QString shown = QFontMetrics(font()).elidedText(m_text, m_elide, width());
    painter.drawText(rect(), int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}
