/*
 * A non-interactive widget that draws one tinted symbol through Symbols::paint. It is sized to the
 * symbol's box from Symbols::boxSize and hidden from screen readers and mouse input.
 */
#include "UI/Common/SymbolGlyph.h"

#include "UI/Common/DecorativeAccessible.h"
#include "UI/Common/Symbols.h"

#include <QPainter>
#include <cmath>

SymbolGlyph::SymbolGlyph(QString name, double size, QFont::Weight weight, QColor color, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_size(size), m_weight(weight), m_color(color)
{
    DecorativeAccessible::hideClass(staticMetaObject);
    // sizeHint reads m_name and m_size, which the initializer list has already set, so the fixed
    // size matches the symbol's box.
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize SymbolGlyph::sizeHint() const
{
    const QSizeF box = Symbols::boxSize(m_name, m_size);
    // Each side is rounded up so the fractional box fits: a box of 13.5 becomes 14 by 14.
    return {int(std::ceil(box.width())), int(std::ceil(box.height()))};
}

void SymbolGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Symbols::paint(painter, m_name, QRectF(rect()).center(), m_size, m_weight, m_color);
}
