/*
 * Paints a push button in one of two styles, a gradient primary or a tinted, outlined secondary,
 * with an optional symbol pixmap left of its title. The constructor fixes the font and size policy
 * and gives the primary style a drop shadow. sizeHint and paintEvent read the same padding and
 * symbol metrics, so the laid-out size matches what is drawn, and hitButton limits presses to the
 * rounded shape.
 */
#include "UI/MainWindow/Brand/MainButton.h"

#include "UI/Common/Symbols.h"
#include "UI/MainWindow/Brand/Brand.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal cornerRadius = 9;
constexpr int symbolSize = 11;
constexpr int symbolSpacing = 6;

} // namespace

// Delegates with an empty symbol, so no icon is drawn and no width is reserved for one.
MainButton::MainButton(Style style, const QString& title, QWidget* parent) : MainButton(style, title, {}, parent) {}

MainButton::MainButton(Style style, const QString& title, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_symbol(symbol)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Brand::font(13, style == Style::primary ? QFont::DemiBold : QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (style == Style::primary) {
        // Parented to the button and installed as its graphics effect, so it lives and dies with
        // it.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(Brand::withOpacity(Brand::violet(), 0.3));
        shadow->setBlurRadius(16);
        shadow->setOffset(0, 3);
        setGraphicsEffect(shadow);
    }
}

QMargins MainButton::padding() const
{
    // Primary gets 2 more pixels on each side than secondary.
    return m_style == Style::primary ? QMargins(18, 9, 18, 9) : QMargins(16, 9, 16, 9);
}

QSize MainButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    // Only a non-empty symbol reserves its 11 plus a 6 gap: a 60-wide title gives 77, then 113
    // with primary padding or 109 with secondary.
    if (!m_symbol.isEmpty()) width += symbolSize + symbolSpacing;
    const QMargins p = padding();
    return {width + p.left() + p.right(), metrics.height() + p.top() + p.bottom()};
}

bool MainButton::hitButton(const QPoint& pos) const
{
    QPainterPath shape;
    // Presses in the corners outside the radius-9 curve are ignored, matching the drawn shape.
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return shape.contains(pos);
}

void MainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    const QRectF frame(rect());
    QColor textColour;
    if (m_style == Style::primary) {
        // The opacity stays on the painter, so while pressed it also dims the focus ring, symbol
        // and text drawn later.
        painter.setOpacity(pressed ? 0.82 : 1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::diagonalGradient(frame));
        painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
        textColour = Qt::white;
    } else {
        painter.setPen(QPen(Brand::primary(this, 0.14), 1));
        painter.setBrush(Brand::primary(this, pressed ? 0.10 : 0.05));
        // Inset by half a pixel so the 1-pixel border lies inside the widget.
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
        textColour = Brand::primary(this);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Brand::withOpacity(Brand::violet(), 0.7), 2));
        painter.setBrush(Qt::NoBrush);
        // A 2-wide pen on a 1-pixel inset covers the outermost 2 pixels, staying within the
        // widget.
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    }

    const QMargins p = padding();
    QRectF content = frame.marginsRemoved(p);
    if (!m_symbol.isEmpty()) {
        // Rendered at the widget's device pixel ratio, in the text colour of the chosen style.
        const QPixmap icon = Symbols::pixmap(m_symbol, symbolSize, QFont::Medium, textColour, devicePixelRatioF());
        // The symbol is vertically centred on the content area, and the text then starts 17 pixels
        // further right.
        const qreal top = content.center().y() - symbolSize / 2.0;
        painter.drawPixmap(QPointF(content.left(), top), icon);
        content.setLeft(content.left() + symbolSize + symbolSpacing);
    }
    painter.setPen(textColour);
    painter.setFont(font());
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, text());
}
