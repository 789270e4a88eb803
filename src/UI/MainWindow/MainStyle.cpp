/*
 * Palette-derived colours and pixel-sized fonts: primary is the palette's window text and accent
 * its highlight, tints scale that colour's own alpha, and fonts start from the application font.
 */
#include "UI/MainWindow/MainStyle.h"

#include <QApplication>

namespace MainStyle {

QColor primary(const QPalette& palette)
{
    return palette.color(QPalette::WindowText);
}

QColor primary(const QPalette& palette, qreal opacity)
{
    QColor color = primary(palette);
    // Multiplies rather than replaces the alpha: a text colour already at 0.5 alpha ends at 0.275
    // for secondary.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor secondary(const QPalette& palette)
{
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

QFont font(qreal pixelSize, QFont::Weight weight)
{
    // Starting from the application font keeps its family and other attributes; only the size and
    // weight change.
    QFont font = QApplication::font();
    // Qt sizes fonts in whole pixels: 12.5 becomes 13.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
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
