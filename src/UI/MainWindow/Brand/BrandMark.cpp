/*
 * Paints the brand mark: a rounded square filled top to bottom from indigo to violet, a white pill
 * above the centre and a bold white K. Every measure is scaled from one side length by geometry().
 * An indigo drop shadow effect sits beneath it, and the widget ignores the mouse and screen
 * readers.
 */
#include "UI/MainWindow/Brand/BrandMark.h"

#include "UI/Common/DecorativeAccessible.h"
#include "UI/MainWindow/Brand/Brand.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

BrandMark::Geometry BrandMark::geometry(qreal s)
{
    // Each measure is a fixed share of the side, so the mark keeps its proportions at any size; at
    // s = 96 the size entry is 24.96 by 8.64.
    return {0.2237 * s, QSizeF(0.26 * s, 0.09 * s), 0.33 * s, 0.5 * s, 0.04 * s, 0.08 * s, 0.035 * s};
}

BrandMark::BrandMark(qreal size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setFixedSize(sizeHint());
    // Decoration: screen readers pass over it.
    DecorativeAccessible::hideClass(staticMetaObject);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const Geometry g = geometry(size);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(Brand::withOpacity(Brand::indigo(), 0.32));
    // A blur radius is about twice the design's shadow radius.
    shadow->setBlurRadius(2 * g.shadowRadius);
    shadow->setOffset(0, g.shadowDrop);
    setGraphicsEffect(shadow);
}

QSize BrandMark::sizeHint() const
{
    // The widget's size is rounded to whole pixels, while painting still uses the unrounded
    // m_size.
    const int edge = qRound(m_size);
    return {edge, edge};
}

void BrandMark::paintEvent(QPaintEvent*)
{
    const Geometry g = geometry(m_size);
    const QRectF frame(0, 0, m_size, m_size);
    const QPointF centre = frame.center();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The fill runs from top to bottom, unlike Brand::diagonalGradient, which runs corner to
    // corner.
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, Brand::indigo());
    fill.setColorAt(1, Brand::violet());
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, g.cornerRadius, g.cornerRadius);

    QRectF bar(QPointF(), g.highlightBar);
    // The bar stays centred horizontally and is raised above the frame's centre by the rise.
    bar.moveCenter(centre - QPointF(0, g.highlightRise));
    painter.setBrush(Brand::withOpacity(Qt::white, 0.9));
    // A corner radius of half the height turns the bar's ends into semicircles.
    painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);

    QRectF letter = frame;
    // The K is centred in the whole frame, then moved down by the drop.
    letter.translate(0, g.letterDrop);
    painter.setPen(Qt::white);
    painter.setFont(Brand::font(g.letterSize, QFont::Bold));
    painter.drawText(letter, Qt::AlignCenter, QStringLiteral("K"));
}
