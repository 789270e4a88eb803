#pragma once
#include <QFont>

class QPaintDevice;

// Fonts at the design's sizes. The design gives sizes in points of a 72-dpi
// world, which are Qt's device-independent pixels; QFont's points follow the
// device's DPI instead, so the size is converted for the device the text is
// drawn on (96 dpi when none is given). Fractional sizes stay fractional.
namespace Fonts {

// The application font at `size` and `weight`.
QFont system(double size, QFont::Weight weight = QFont::Normal, const QPaintDevice* device = nullptr);
// The fixed-pitch system font at `size` and `weight`.
QFont monospaced(double size, QFont::Weight weight = QFont::Normal, const QPaintDevice* device = nullptr);

} // namespace Fonts
