// The card's outline is drawn from small cached bitmaps of its corners: the
// result must be what rasterising the whole outline at the card's size gives.
#include "UI/Shelf/Cards/CardFrame.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

const QColor background(40, 40, 46);

QImage layerOf(const QSize& pixels, double ratio)
{
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(background);
    return layer;
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The outline as one full-size bitmap, rasterised the way the card's
// bitmaps are.
QImage wholeOutline(const QSize& pixels, double ratio)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

struct Case {
    const char* name;
    QSize pixels;
    double ratio;
    double radius;
    double width;
};

const Case cards[] = {
    {"card at 1x, thin border", {220, 200}, 1.0, 10, 1},
    {"card at 2x, selected border", {440, 400}, 2.0, 10, 3},
    {"card at 1.25x, mid-animation width", {275, 250}, 1.25, 10.2, 1.7},
    {"grown card, odd size", {227, 207}, 1.0, 10.3, 2.9},
};
// Smaller than two corners: the bitmap is the whole outline.
const Case slivers[] = {
    {"narrower than two corners", {15, 200}, 1.0, 10, 1},
    {"shorter than two corners", {220, 12}, 2.0, 10, 3},
};

// The same arcs rasterised at another place of a bitmap differ by a few
// levels of coverage at most; a missing or misplaced piece differs by
// hundreds.
constexpr int kTolerance = 6;

TEST(CardFrameTest, TheBorderIsTheWholeOutlineRasterisedAtTheCardsSize)
{
    const QColor color(10, 132, 255);
    std::vector<Case> all(std::begin(cards), std::end(cards));
    all.insert(all.end(), std::begin(slivers), std::end(slivers));
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        QImage drawn = layerOf(c.pixels, c.ratio);
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            CardFrame::paintBorder(p, c.pixels, c.radius, c.width, color);
        }
        QImage expected = layerOf(c.pixels, c.ratio);
        {
            QImage ring = wholeOutline(c.pixels, c.ratio);
            QPainter r(&ring);
            r.setRenderHint(QPainter::Antialiasing);
            const double stroke = qRound(c.width * 10) / 10.0;
            const double half = stroke / 2;
            const QRectF card(QPointF(0, 0), QSizeF(c.pixels) / c.ratio);
            r.setPen(QPen(color, stroke));
            r.drawPath(rounded(card.adjusted(half, half, -half, -half), c.radius - half));
            r.end();
            QPainter p(&expected);
            p.drawImage(QPointF(0, 0), ring);
        }
        EXPECT_LE(largestDifference(drawn, expected), kTolerance);
    }
}

TEST(CardFrameTest, RoundedCornersAreTheWholeShapesCorners)
{
    const QColor card(230, 230, 235);
    for (const Case& c : cards) {
        SCOPED_TRACE(c.name);
        QImage drawn = layerOf(c.pixels, c.ratio);
        drawn.fill(card);
        {
            QPainter p(&drawn);
            CardFrame::roundCorners(p, c.pixels, c.radius);
        }
        QImage expected = layerOf(c.pixels, c.ratio);
        expected.fill(card);
        {
            QImage mask = wholeOutline(c.pixels, c.ratio);
            QPainter m(&mask);
            m.setRenderHint(QPainter::Antialiasing);
            m.fillPath(rounded(QRectF(QPointF(0, 0), QSizeF(c.pixels) / c.ratio), c.radius), Qt::black);
            m.end();
            QPainter p(&expected);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(QPointF(0, 0), mask);
        }
        EXPECT_LE(largestDifference(drawn, expected), kTolerance);
        EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0) << "outside the corner";
    }
}

} // namespace
