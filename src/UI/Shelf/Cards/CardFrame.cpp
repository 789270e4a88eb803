#include "UI/Shelf/Cards/CardFrame.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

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

// How far from each corner a card's outline differs from a straight edge:
// beyond it, each edge is the same profile all along.
int cornerSide(double cornerRadius, double width, double ratio)
{
    return int(std::ceil(std::max(cornerRadius, width) * ratio)) + 1;
}

// The smallest card that has every corner of one `pixels` large and one
// pixel of straight edge between them: the cached bitmaps are this large, so
// they cost kilobytes whatever the card's size (a full-size one per size,
// colour and width of the selection's animation came to megabytes).
QSize cornersOnly(const QSize& pixels, int side)
{
    return QSize(std::min(pixels.width(), 2 * side + 1), std::min(pixels.height(), 2 * side + 1));
}

// Copies source pixels to the same pixels of the layer, stretching without
// resampling where the sizes differ.
void copyPixels(QPainter& layer, const QRect& target, const QImage& image, const QRect& source, double ratio)
{
    if (target.isEmpty() || source.isEmpty()) return;
    layer.drawImage(QRectF(QPointF(target.topLeft()) / ratio, QSizeF(target.size()) / ratio), image, source);
}

} // namespace

void paintBorder(QPainter& layer, const QSize& pixels, double cornerRadius, double width, const QColor& color)
{
    const double ratio = pixelRatio(layer);
    const int side = cornerSide(cornerRadius, width, ratio);
    const QSize small = cornersOnly(pixels, side);
    const Key key{small.width(),       small.height(),     qRound(cornerRadius * 10),
                  qRound(ratio * 100), qRound(width * 10), color.rgba()};
    static QHash<Key, QImage> rings;
    const QImage& ring = cached(rings, key, small, ratio, [&](QPainter& p, const QRectF& card) {
        const double stroke = key.strokeTenths / 10.0;
        const double half = stroke / 2;
        p.setPen(QPen(color, stroke));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rounded(card.adjusted(half, half, -half, -half), cornerRadius - half));
    });
    layer.save();
    layer.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Nine pieces: the corners as they are, the edges stretched from their
    // one pixel; the middle, inside the ring, is empty.
    const int w = pixels.width(), h = pixels.height();
    const int sw = small.width(), sh = small.height();
    const int left = std::min(side, sw), top = std::min(side, sh);
    const int right = std::min(side, sw - left), bottom = std::min(side, sh - top); // the far corners
    const int middleW = w - left - right, middleH = h - top - bottom;
    const int smallMiddleW = sw - left - right, smallMiddleH = sh - top - bottom;
    const int xs[] = {0, left, w - right}, sxs[] = {0, left, sw - right};
    const int ws[] = {left, middleW, right}, sws[] = {left, smallMiddleW, right};
    const int ys[] = {0, top, h - bottom}, sys[] = {0, top, sh - bottom};
    const int hs[] = {top, middleH, bottom}, shs[] = {top, smallMiddleH, bottom};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1) continue;
            copyPixels(layer, QRect(xs[column], ys[row], ws[column], hs[row]), ring,
                       QRect(sxs[column], sys[row], sws[column], shs[row]), ratio);
        }
    }
    layer.restore();
}

void roundCorners(QPainter& layer, const QSize& pixels, double cornerRadius)
{
    const double ratio = pixelRatio(layer);
    // Only the four corner squares hold anything but full coverage.
    const int side = int(std::ceil(cornerRadius * ratio)) + 1;
    const QSize small = cornersOnly(pixels, side);
    const Key key{small.width(), small.height(), qRound(cornerRadius * 10), qRound(ratio * 100), 0, 0};
    static QHash<Key, QImage> masks;
    const QImage& mask = cached(masks, key, small, ratio, [&](QPainter& p, const QRectF& card) {
        p.fillPath(rounded(card, cornerRadius), Qt::black);
    });
    const int right = pixels.width() - side;
    const int bottom = pixels.height() - side;
    const int maskRight = mask.width() - side;
    const int maskBottom = mask.height() - side;
    layer.save();
    layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    const std::pair<QPoint, QPoint> corners[] = {{QPoint(0, 0), QPoint(0, 0)},
                                                 {QPoint(right, 0), QPoint(maskRight, 0)},
                                                 {QPoint(0, bottom), QPoint(0, maskBottom)},
                                                 {QPoint(right, bottom), QPoint(maskRight, maskBottom)}};
    for (const auto& [corner, source] : corners) {
        layer.drawImage(QRectF(QPointF(corner) / ratio, QSizeF(side, side) / ratio), mask,
                        QRect(source, QSize(side, side)));
    }
    layer.restore();
}

} // namespace CardFrame
