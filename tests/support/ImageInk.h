#pragma once
#include <QImage>

// How much a picture covers: the sum of its alpha over every pixel. Compares
// glyphs drawn at different weights, whatever their colour.
inline qint64 imageInk(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}
