#pragma once
// Test pictures shared by the benchmarks.
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace BenchImages {

// Smooth colour fields with a little per-pixel noise, like a camera photo:
// much harder to compress than a screenshot.
inline QImage photoLikeImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            const int r = int(120 + 80 * std::sin(fx * 9.0 + fy * 3.0)) + int(noise.bounded(6));
            const int g = int(110 + 70 * std::cos(fy * 7.0 - fx * 2.0)) + int(noise.bounded(6));
            const int b = int(100 + 60 * std::sin((fx + fy) * 5.0)) + int(noise.bounded(6));
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

// Flat panels, bars and thin lines on a light background, like a screen
// capture: compresses well.
inline QImage screenshotLikeImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(246, 246, 248));
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int band = y / 40;
        if (y % 40 == 0) {
            for (int x = 0; x < width; ++x)
                line[x] = qRgb(210, 210, 215);
            continue;
        }
        // A "line of text": short dark runs of varying length.
        if (band % 3 != 0 && y % 40 > 12 && y % 40 < 28) {
            QRandomGenerator words{quint32(band)};
            for (int x = 20; x < width - 20;) {
                const int word = 8 + int(words.bounded(60));
                for (int i = x; i < std::min(x + word, width); ++i)
                    line[i] = qRgb(40, 40, 48);
                x += word + 6 + int(words.bounded(10));
            }
        }
    }
    return image;
}

} // namespace BenchImages
