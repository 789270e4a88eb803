/*
 * Scales a widget's rendering about its centre, interpolating from fromScale to full size as
 * progress goes from 0 to 1.
 */
#include "UI/Shelf/Preview/ScaleEffect.h"

#include <QPainter>

ScaleEffect::ScaleEffect(double fromScale, QObject* parent) : QGraphicsEffect(parent), m_fromScale(fromScale) {}

void ScaleEffect::setProgress(double progress)
{
    m_progress = progress;
    update();
}

void ScaleEffect::draw(QPainter* painter)
{
    // With fromScale 0.98, progress 0.5 gives 0.99.
    const double scale = m_fromScale + (1 - m_fromScale) * m_progress;
    // At full size the source is drawn directly and no pixmap is rendered.
    if (scale == 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF bounds(offset, pixmap.deviceIndependentSize());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(bounds.center());
    painter->scale(scale, scale);
    painter->translate(-bounds.center());
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
