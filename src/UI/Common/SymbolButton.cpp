/*
 * A button with no chrome that paints a tinted symbol centred in a fixed square through
 * Symbols::paint. It accepts presses only inside the circle drawn within that square.
 */
#include "UI/Common/SymbolButton.h"

#include "UI/Common/Symbols.h"

#include <QPainter>

SymbolButton::SymbolButton(QString symbol, double size, QFont::Weight weight, QColor color, int box, QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)), m_size(size), m_weight(weight), m_color(color), m_box(box)
{
    // The fixed size equals sizeHint, so layouts never stretch the square and the hit circle
    // always fills it edge to edge.
    setFixedSize(box, box);
    // With NoFocus, clicking the button does not take keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QSize SymbolButton::sizeHint() const
{
    return {m_box, m_box};
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Symbols::paint(painter, m_symbol, QRectF(rect()).center(), m_size, m_weight, m_color);
}

bool SymbolButton::hitButton(const QPoint& position) const
{
    // Example: for a box of 24 the radius is 12. A press at (2, 2) lies about 14.1 from the centre
    // (12, 12), so it misses; the square's corners never count.
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    const double radius = m_box / 2.0;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}
