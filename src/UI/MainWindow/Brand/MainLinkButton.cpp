/*
 * A frameless text button: the hover state is kept from enter and leave events and read at paint
 * time, together with focus and the pressed state, to choose the underline and the colour.
 */
#include "UI/MainWindow/Brand/MainLinkButton.h"

#include "UI/MainWindow/Brand/Brand.h"

#include <QPainter>

MainLinkButton::MainLinkButton(const QString& title, qreal fontSize, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setFont(Brand::font(fontSize));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MainLinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Adds 2 pixels of slack to the text's advance and height.
    return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
}

void MainLinkButton::enterEvent(QEnterEvent* event)
{
    // The repaint request is what makes the underline appear; without update() it would wait for
    // an unrelated repaint.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MainLinkButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MainLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = this->font();
    // Focus also underlines, which is the only focus indication drawn.
    font.setUnderline(m_hovered || hasFocus());
    painter.setFont(font);
    QColor colour = palette().color(QPalette::Link);
    // Pressed darkens the link colour: darker(130) divides its value by 1.3, so a value of 200
    // drops to about 154.
    if (isDown()) colour = colour.darker(130);
    painter.setPen(colour);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
