/*
 * Draws a link-coloured title followed by a small stroked chevron, and acts as a push button whose
 * underline follows the pointer. sizeHint and paintEvent use the same layout: the title's advance,
 * then chevronSpacing, then chevronWidth, all at the font's height. Enter and leave events, or the
 * card itself through setHovered, switch the underline on and off.
 */
#include "UI/Shelf/Confirmation/DirectPasteLinkButton.h"

#include "UI/Shelf/Confirmation/CopyHUDView.h"

#include <QPainter>
#include <QPainterPath>

DirectPasteLinkButton::DirectPasteLinkButton(const QString& title, const QString& help, const QFont& font,
                                             QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("directPasteLink"));
    setText(title);
    setFont(font);
    setToolTip(help);
    setAccessibleName(title);
    setAccessibleDescription(help);
    // The card's window never takes the focus; the pointer and assistive
    // technologies press the link.
    setFocusPolicy(Qt::NoFocus);
    // Qt shows the tooltips of inactive windows only with this attribute, and the card's window is
    // never activated.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setCursor(Qt::PointingHandCursor);
    // Starts at its hint: a title 100 wide gives a button 107 wide, as tall as the font.
    resize(sizeHint());
}

QSize DirectPasteLinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + chevronSpacing + chevronWidth, metrics.height()};
}

void DirectPasteLinkButton::setHovered(bool hovered)
{
    // Repaints only on a real change, so repeated calls from the card's pointer tracking cost
    // nothing.
    if (hovered == m_hovered) return;
    m_hovered = hovered;
    update();
}

void DirectPasteLinkButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void DirectPasteLinkButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void DirectPasteLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int titleWidth = metrics.horizontalAdvance(text());
    QFont linkFont = font();
    linkFont.setUnderline(m_hovered);
    painter.setFont(linkFont);
    painter.setPen(CopyHUDView::linkColor());
    // The title box is exactly the title's advance wide, so the chevron placed after it lands
    // where sizeHint made room for it.
    painter.drawText(QRect(0, 0, titleWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    // "chevron.right" at a small bold size.
    const QRectF chevronBox(titleWidth + chevronSpacing, 1, chevronWidth, height() - 1);
    // The chevron spans 3 across and 6 down around the centre of its box.
    const QPointF centre = chevronBox.center();
    QPainterPath chevron;
    chevron.moveTo(centre.x() - 1.5, centre.y() - 3);
    chevron.lineTo(centre.x() + 1.5, centre.y());
    chevron.lineTo(centre.x() - 1.5, centre.y() + 3);
    painter.strokePath(chevron, QPen(CopyHUDView::linkColor(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}
