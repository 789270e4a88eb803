#pragma once
#include <QColor>
#include <QFont>
#include <QLinearGradient>

class QWidget;

// The brand's two colours and the colour and font vocabulary of the main
// window's pages. Everything but the brand colours and white comes from the
// widget's palette, so the pages follow a light or dark desktop.
namespace Brand {
const QColor& indigo(); // sRGB 0.231, 0.18, 0.549
const QColor& violet(); // sRGB 0.486, 0.361, 1.0

QColor withOpacity(QColor color, qreal opacity);
// The text colour of the palette, at an opacity.
QColor primary(const QWidget* widget, qreal opacity = 1.0);
// Secondary text: the primary colour at half strength.
QColor secondary(const QWidget* widget);
QColor windowBackground(const QWidget* widget);

// Indigo to violet from the top left corner to the bottom right of rect.
QLinearGradient diagonalGradient(const QRectF& rect, qreal indigoOpacity = 1.0, qreal violetOpacity = 1.0);

// The system font at a pixel size and weight.
QFont font(qreal size, QFont::Weight weight = QFont::Normal);
} // namespace Brand
