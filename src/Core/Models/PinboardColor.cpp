/*
 * Maps each PinboardColor to its stored name and to its display colour. fromRawValue inverts
 * rawValue by trying each entry of allCases in turn.
 */
#include "Core/Models/PinboardColor.h"

namespace PinboardColors {

QString rawValue(PinboardColor color)
{
    switch (color) {
    case PinboardColor::blue: return QStringLiteral("blue");
    case PinboardColor::red: return QStringLiteral("red");
    case PinboardColor::orange: return QStringLiteral("orange");
    case PinboardColor::yellow: return QStringLiteral("yellow");
    case PinboardColor::green: return QStringLiteral("green");
    case PinboardColor::purple: return QStringLiteral("purple");
    case PinboardColor::pink: return QStringLiteral("pink");
    case PinboardColor::gray: return QStringLiteral("gray");
    }
    // Reached only by a value outside the eight enumerators, for which the result is an empty
    // string.
    return {};
}

std::optional<PinboardColor> fromRawValue(QStringView raw)
{
    // A linear scan with exact comparison, so "Blue" or " blue" yields nothing.
    for (PinboardColor c : allCases) {
        if (raw == rawValue(c)) return c;
    }
    return std::nullopt;
}

QColor color(PinboardColor color)
{
    // The usual system palette of the dark appearance the shelf uses.
    switch (color) {
    case PinboardColor::blue: return QColor(10, 132, 255);
    case PinboardColor::red: return QColor(255, 69, 58);
    case PinboardColor::orange: return QColor(255, 159, 10);
    case PinboardColor::yellow: return QColor(255, 214, 10);
    case PinboardColor::green: return QColor(48, 209, 88);
    case PinboardColor::purple: return QColor(191, 90, 242);
    case PinboardColor::pink: return QColor(255, 55, 95);
    case PinboardColor::gray: return QColor(152, 152, 157);
    }
    // Reached only by a value outside the enumerators; it returns a default-constructed, invalid
    // QColor.
    return {};
}

} // namespace PinboardColors
