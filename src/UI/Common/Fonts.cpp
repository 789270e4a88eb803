/*
 * Turns design sizes into QFont point sizes for the target device and applies the weight. The
 * starting font is either the application font or the system fixed font.
 */
#include "UI/Common/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPaintDevice>

namespace Fonts {

namespace {

constexpr double referenceDpi = 96.0;

QFont sized(QFont font, double size, QFont::Weight weight, const QPaintDevice* device)
{
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : referenceDpi;
    // At 96 dpi a size of 13 becomes 13 × 72 / 96 = 9.75 points.
    font.setPointSizeF(size * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont system(double size, QFont::Weight weight, const QPaintDevice* device)
{
    return sized(QGuiApplication::font(), size, weight, device);
}

QFont monospaced(double size, QFont::Weight weight, const QPaintDevice* device)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), size, weight, device);
}

} // namespace Fonts
