/*
 * Colour and font helpers that work from a palette alone. Each colour but the fixed destructive
 * red comes from the window-text or highlight role, tints apply an opacity through
 * Brand::withOpacity, and fonts come from Fonts::system.
 */
#include "UI/MainWindow/Brand/MainStyle.h"

#include "UI/Common/Fonts.h"
#include "UI/MainWindow/Brand/Brand.h"

namespace MainStyle {

QColor primary(const QPalette& palette)
{
    return palette.color(QPalette::WindowText);
}

QColor primary(const QPalette& palette, qreal opacity)
{
    return Brand::withOpacity(primary(palette), opacity);
}

QColor secondary(const QPalette& palette)
{
    // Secondary is the primary at 55% opacity, and separator below at 12%.
    return primary(palette, 0.55);
}

QColor accent(const QPalette& palette)
{
    return palette.color(QPalette::Highlight);
}

QColor separator(const QPalette& palette)
{
    return primary(palette, 0.12);
}

QColor destructive()
{
    return QColor(0xD7, 0x3A, 0x31);
}

QFont font(qreal size, QFont::Weight weight)
{
    return Fonts::system(size, weight);
}

QFont caption()
{
    return font(10);
}

QFont callout()
{
    return font(12);
}

QFont body()
{
    return font(13);
}

} // namespace MainStyle
