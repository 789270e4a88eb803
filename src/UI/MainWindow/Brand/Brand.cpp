/*
 * Supplies the brand's two fixed colours and helpers that derive text, background and gradient
 * colours. The helpers read a widget's palette, or the application palette when the widget is
 * null.
 */
#include "UI/MainWindow/Brand/Brand.h"

#include "UI/Common/Fonts.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace Brand {

const QColor& indigo()
{
    // A function-local static is built once, on first use, and returned by reference for the rest
    // of the run.
    static const QColor color = QColor::fromRgbF(0.231f, 0.18f, 0.549f);
    return color;
}

const QColor& violet()
{
    static const QColor color = QColor::fromRgbF(0.486f, 0.361f, 1.0f);
    return color;
}

QColor withOpacity(QColor color, qreal opacity)
{
    // Scales the existing alpha rather than replacing it: a colour at alpha 0.5 with opacity 0.55
    // ends at 0.275.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor primary(const QWidget* widget, qreal opacity)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return withOpacity(palette.color(QPalette::WindowText), opacity);
}

QColor secondary(const QWidget* widget)
{
    // This is 0.55 of the palette text's alpha, so fully opaque text becomes 55 percent opaque.
    return primary(widget, 0.55);
}

QColor windowBackground(const QWidget* widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return palette.color(QPalette::Window);
}

QLinearGradient diagonalGradient(const QRectF& rect, qreal indigoOpacity, qreal violetOpacity)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, withOpacity(indigo(), indigoOpacity));
    gradient.setColorAt(1, withOpacity(violet(), violetOpacity));
    return gradient;
}

QFont font(qreal size, QFont::Weight weight)
{
    return Fonts::system(size, weight);
}

} // namespace Brand
