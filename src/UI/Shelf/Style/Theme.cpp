/*
 * Defines the shelf's fixed colours as floating-point sRGB values. Each named colour is built once
 * in a function-local static and returned by reference. Helpers give white or black at any
 * opacity. Cards get a header colour from their item's kind, and a colour item uses its own parsed
 * hex value. relativeLuminance and isLight decide whether a colour needs dark text on it, and
 * blend interpolates two colours for fades.
 */
#include "UI/Shelf/Style/Theme.h"

#include "Core/Models/ColorHex.h"
#include "Core/Models/PinboardColor.h"

namespace Theme {

namespace {

QColor srgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

const QColor& defaultHeader()
{
    // Shared by text and rich-text items, and by colour items whose hex text is missing or does
    // not parse.
    static const QColor color = srgb(0.18, 0.18, 0.2);
    return color;
}

} // namespace

QColor white(double alpha)
{
    return srgb(1, 1, 1, alpha);
}

QColor black(double alpha)
{
    return srgb(0, 0, 0, alpha);
}

const QColor& panelBackground()
{
    static const QColor color = srgb(0.04, 0.04, 0.05, 0.55);
    return color;
}

const QColor& cardBackground()
{
    static const QColor color = srgb(0.113, 0.113, 0.125, 0.98);
    return color;
}

const QColor& selection()
{
    static const QColor color = srgb(0, 0.478, 1);
    return color;
}

const QColor& cardBorder()
{
    static const QColor color = white(0.08);
    return color;
}

const QColor& cardShadow()
{
    static const QColor color = srgb(0, 0, 0, 0.45);
    return color;
}

const QColor& primaryText()
{
    static const QColor color = white(0.92);
    return color;
}

const QColor& secondaryText()
{
    static const QColor color = white(0.55);
    return color;
}

const QColor& chipBackground()
{
    static const QColor color = white(0.14);
    return color;
}

const QColor& systemGreen()
{
    // Taken from the pinboard colour table, so the confirmation card's check and the pinboard's
    // green dot are the same colour.
    static const QColor color = PinboardColors::color(PinboardColor::green);
    return color;
}

QColor headerColor(const ClipboardItem& item)
{
    switch (item.kind) {
    case ItemKind::image: return srgb(0.847, 0.847, 0.863);
    case ItemKind::link: return srgb(0.118, 0.435, 0.922);
    case ItemKind::file: return srgb(0.431, 0.337, 0.812);
    case ItemKind::color:
        if (item.colorHex) {
            // Only a parse that succeeds returns here. A colour item without hex text, or with
            // text the parser rejects, falls through to the default header.
            if (const auto parsed = ColorHex::colorFromKestrovaHex(*item.colorHex)) return *parsed;
        }
        return defaultHeader();
    case ItemKind::text:
    case ItemKind::richText: return defaultHeader();
    }
    // Reached only for a kind value outside the listed enumerators.
    return defaultHeader();
}

double relativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // A colour that cannot be converted to RGB is reported as 0, so it always counts as dark.
    if (!rgb.isValid()) return 0;
    // The weights sum to 1, so white gives 1 and black 0. Pure green gives 0.7152, above the 0.55
    // threshold, so it is light; pure red gives 0.2126, so it is not.
    return 0.2126 * rgb.redF() + 0.7152 * rgb.greenF() + 0.0722 * rgb.blueF();
}

bool isLight(const QColor& color)
{
    return relativeLuminance(color) > lightLuminanceThreshold;
}

QColor blend(const QColor& a, const QColor& b, double t)
{
    // Each component, alpha included, moves linearly from a to b. For example, t = 0.5 from opaque
    // black to transparent white gives mid grey at 0.5 alpha. This code does not clamp t.
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace Theme
