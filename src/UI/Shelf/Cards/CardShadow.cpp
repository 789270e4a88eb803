/*
 * Paints card shadows from cached bitmaps. render draws the rounded rectangle into an alpha mask
 * at the device pixel ratio, blurs it and tints it with the shadow colour. paint looks the bitmap
 * up in a static hash by size, whole radius, ratio, corner and colour, rendering it only on a
 * miss. It then draws the bitmap over the card grown by the margin and moved down by the offset.
 */
#include "UI/Shelf/Cards/CardShadow.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace CardShadow {

namespace {

// One pass of a box blur of width 2r+1 along rows (step 1) or columns.
void boxBlur(std::vector<float>& values, int width, int height, int r, bool horizontal)
{
    if (r < 1) return;
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int stride = horizontal ? 1 : width;
    // The line is copied first so the sliding sum reads unblurred values while results are written
    // back into values.
    std::vector<float> line(length);
    const float scale = 1.0f / float(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        float* start = values.data() + (horizontal ? l * width : l);
        for (int i = 0; i < length; ++i)
            line[i] = start[i * stride];
        // The window starts centred on index 0, with positions outside the line counted as zero,
        // so the shape fades towards transparency at the edges.
        float sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < length) ? line[i] : 0.0f;
        for (int i = 0; i < length; ++i) {
            start[i * stride] = sum * scale;
            // The window slides by one: the value at i-r leaves and the one at i+r+1 enters. For
            // example, with r=2 the sum at i=0 is line[0..2], and line[3] is added next.
            const int out = i - r, in = i + r + 1;
            if (out >= 0) sum -= line[out];
            if (in < length) sum += line[in];
        }
    }
}

// Three box blurs approximate a Gaussian of that standard deviation.
void gaussianBlur(std::vector<float>& values, int width, int height, double sigma)
{
    // This derives the box radius from sigma. With sigma 4, sqrt(65)-1 is about 7.06, and halved
    // and rounded it gives r=4, a box 9 wide. When sigma is below about 0.7, r is 0 and each pass
    // returns at once.
    const int r = qRound((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(values, width, height, r, true);
        boxBlur(values, width, height, r, false);
    }
}

struct Key {
    // size packs width*10000+height, so a 220x140 card is 2200140. ratioPercent is the pixel ratio
    // in hundredths (2.0 gives 200), and corner is the corner radius in tenths (12.5 gives 125).
    int size, radius, ratioPercent, corner;
    quint32 rgba;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.size, key.radius, key.ratioPercent, key.corner, key.rgba);
}

// The blurred shape with a margin of three standard deviations around it.
QImage render(const QSizeF& card, double corner, int radius, double ratio, const QColor& color, int margin)
{
    // The mask is in device pixels. A card 200 wide with margin 19 at ratio 2 gives
    // ceil(238*2)=476 pixels.
    const int width = int(std::ceil((card.width() + 2 * margin) * ratio));
    const int height = int(std::ceil((card.height() + 2 * margin) * ratio));
    QImage mask(width, height, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(margin, margin), card), corner, corner);
        p.fillPath(path, Qt::black);
    }
    std::vector<float> values(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < width; ++x)
            values[size_t(y) * width + x] = row[x] / 255.0f;
    }
    // Sigma is half the whole radius, scaled to device pixels: radius 12 at ratio 2 gives 12.
    gaussianBlur(values, width, height, radius / 2.0 * ratio);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const QRgb c = color.rgba();
    const float alpha = float(qAlpha(c));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The blurred coverage scales the colour's alpha. At coverage 0.5 and colour alpha 60
            // the pixel gets alpha 30.
            const int a = qBound(0, int(values[size_t(y) * width + x] * alpha + 0.5f), 255);
            row[x] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), a));
        }
    }
    // The pixel ratio lets drawImage treat the bitmap at its logical size, the card plus the
    // margin on each side.
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

void paint(QPainter& painter, const QRectF& cardRect, double cornerRadius, double radius, double offsetY,
           const QColor& color)
{
    const int wholeRadius = qMax(0, qRound(radius));
    // Radius 12 gives a margin of ceil(18)+1=19. That is three of the blur's standard deviations
    // (6 each) plus one pixel, so the blurred tail stays inside the bitmap.
    const int margin = int(std::ceil(1.5 * wholeRadius)) + 1;
    // A painter without a device falls back to ratio 1.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Key key{int(cardRect.width()) * 10000 + int(cardRect.height()), wholeRadius, qRound(ratio * 100),
                  qRound(cornerRadius * 10), color.rgba()};
    static QHash<Key, QImage> images;
    auto hit = images.constFind(key);
    if (hit == images.cend())
        hit = images.insert(key, render(cardRect.size(), cornerRadius, wholeRadius, ratio, color, margin));
    // The target is the card grown by the margin on every side and moved down by offsetY.
    const QRectF target = cardRect.adjusted(-margin, -margin, margin, margin).translated(0, offsetY);
    painter.drawImage(target, *hit);
}

} // namespace CardShadow
