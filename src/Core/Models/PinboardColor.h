#pragma once
#include <QColor>
#include <QString>
#include <array>
#include <optional>

enum class PinboardColor { blue, red, orange, yellow, green, purple, pink, gray };

namespace PinboardColors {
inline constexpr std::array<PinboardColor, 8> allCases{
    PinboardColor::blue,  PinboardColor::red,    PinboardColor::orange, PinboardColor::yellow,
    PinboardColor::green, PinboardColor::purple, PinboardColor::pink,   PinboardColor::gray};
QString rawValue(PinboardColor color);
// Exact, case-sensitive.
std::optional<PinboardColor> fromRawValue(QStringView raw);
// The system colour the pinboard's dot and accents use.
QColor color(PinboardColor color);
} // namespace PinboardColors
