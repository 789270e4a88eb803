#pragma once
#include <QtGlobal>

// Pixel dimensions of a captured image.
struct PixelSize {
    qint64 width = 0;
    qint64 height = 0;
    bool operator==(const PixelSize&) const = default;
};
