#pragma once
#include <QColor>
#include <QString>
#include <optional>

// The one text form of a colour: "#RRGGBB", or "#RRGGBBAA" when the colour is
// not fully opaque; upper-case sRGB bytes.
namespace ColorHex {
// Components in 0...1; values outside are clamped, NaN reads as 0.
QString fromComponents(double red, double green, double blue, double alpha);
// Nothing for an invalid colour.
std::optional<QString> kestrovaHexString(const QColor& color);
// Accepts surrounding white space, one optional "#", then exactly 6 or 8
// hexadecimal digits in either case. Nothing for any other text.
std::optional<QColor> colorFromKestrovaHex(const QString& text);
} // namespace ColorHex
