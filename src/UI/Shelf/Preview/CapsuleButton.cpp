/*
 * Draws a fixed-size pill-shaped button: a white symbol, then a white title, on a fill colour that
 * darkens while the button is held down. The constructor fixes the size from sizeHint, so the
 * title and font must already be set when that call runs. sizeHint and paintEvent use the same
 * padding, gap and symbol box, so the title is drawn where its width was measured.
 */
#include "UI/Shelf/Preview/CapsuleButton.h"

#include "UI/Common/Fonts.h"
#include "UI/Common/Symbols.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr double fontSize = 12;
constexpr double spacing = 6;
constexpr double horizontalPadding = 14;
constexpr double verticalPadding = 7;

} // namespace

CapsuleButton::CapsuleButton(QString symbol, const QString& title, QColor fill, QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)), m_fill(fill)
{
    setText(title);
    setAccessibleName(title);
    setFont(Fonts::system(fontSize, QFont::Medium, this));
    setCursor(Qt::PointingHandCursor);
    // The shelf's keys stay the shelf's: Return pastes, Space closes the preview.
    setFocusPolicy(Qt::NoFocus);
    // The size is taken once, after setText and setFont; changing the title later does not resize
    // the button.
    setFixedSize(sizeHint());
}

QSize CapsuleButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QSizeF symbol = Symbols::boxSize(m_symbol, fontSize);
    // Padding on both sides, then symbol, gap and title: a 12-wide symbol and a 40-wide title give
    // 14 * 2 + 12 + 6 + 40 = 86.
    const double width = horizontalPadding * 2 + symbol.width() + spacing + metrics.horizontalAdvance(text());
    const double height = verticalPadding * 2 + std::max(symbol.height(), metrics.height());
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QColor fill = m_fill;
    if (isDown()) fill = fill.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // A corner radius of half the height makes both ends full semicircles.
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);

    const QSizeF symbol = Symbols::boxSize(m_symbol, fontSize);
    const double left = horizontalPadding;
    Symbols::paint(painter, m_symbol, QPointF(left + symbol.width() / 2, bounds.center().y()), fontSize, QFont::Medium,
                   Qt::white);
    painter.setPen(Qt::white);
    // The text box starts after the symbol and gap; left alignment keeps the title there, and
    // anything past the right edge falls outside the widget.
    painter.drawText(QRectF(left + symbol.width() + spacing, 0, bounds.width(), bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}
