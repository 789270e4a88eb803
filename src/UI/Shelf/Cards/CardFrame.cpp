#include "UI/Shelf/Cards/CardFrame.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace CardFrame {

namespace {

double pixelRatio(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

QImage blankLayer(const QSize& pixels, double ratio)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

struct Key {
    int width, height, radiusTenths, ratioPercent, strokeTenths;
    quint32 rgba;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.width, key.height, key.radiusTenths, key.ratioPercent, key.strokeTenths, key.rgba);
}

// The bitmap under the key, drawn by `render` on a blank layer the first time.
template <typename Render>
const QImage& cached(QHash<Key, QImage>& images, const Key& key, const QSize& pixels, double ratio, Render render)
{
    auto hit = images.constFind(key);
    if (hit == images.cend()) {
        QImage image = blankLayer(pixels, ratio);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        render(p, QRectF(QPointF(0, 0), QSizeF(pixels) / ratio));
        p.end();
        hit = images.insert(key, image);
    }
    return *hit;
}

} // namespace

void paintBorder(QPainter& layer, const QSize& pixels, double cornerRadius, double width, const QColor& color)
{
    const double ratio = pixelRatio(layer);
    const Key key{pixels.width(),      pixels.height(),    qRound(cornerRadius * 10),
                  qRound(ratio * 100), qRound(width * 10), color.rgba()};
    static QHash<Key, QImage> rings;
    const QImage& ring = cached(rings, key, pixels, ratio, [&](QPainter& p, const QRectF& card) {
        const double stroke = key.strokeTenths / 10.0;
        const double half = stroke / 2;
        p.setPen(QPen(color, stroke));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rounded(card.adjusted(half, half, -half, -half), cornerRadius - half));
    });
    layer.drawImage(QPointF(0, 0), ring);
}

void roundCorners(QPainter& layer, const QSize& pixels, double cornerRadius)
{
    const double ratio = pixelRatio(layer);
    const Key key{pixels.width(), pixels.height(), qRound(cornerRadius * 10), qRound(ratio * 100), 0, 0};
    static QHash<Key, QImage> masks;
    const QImage& mask = cached(masks, key, pixels, ratio, [&](QPainter& p, const QRectF& card) {
        p.fillPath(rounded(card, cornerRadius), Qt::black);
    });
    // Only the four corner squares hold anything but full coverage.
    const int side = int(std::ceil(cornerRadius * ratio)) + 1;
    const int right = mask.width() - side;
    const int bottom = mask.height() - side;
    layer.save();
    layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        const QRect source(corner, QSize(side, side));
        layer.drawImage(QRectF(QPointF(corner) / ratio, QSizeF(side, side) / ratio), mask, source);
    }
    layer.restore();
}

} // namespace CardFrame
