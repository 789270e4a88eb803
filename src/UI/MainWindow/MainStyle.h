#pragma once
#include <QColor>
#include <QFont>
#include <QPalette>

// The main window's semantic colours and fonts, from the widget's palette so
// they follow light and dark appearance. Sizes are device-independent pixels,
// the design's points.
namespace MainStyle {
QColor primary(const QPalette& palette);
QColor secondary(const QPalette& palette);
// The primary colour at an opacity.
QColor primary(const QPalette& palette, qreal opacity);
QColor accent(const QPalette& palette);
QColor separator(const QPalette& palette);
QColor destructive();
// The system font at a pixel size and weight.
QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// Caption (10), callout (12) and body (13) text styles.
QFont caption();
QFont callout();
QFont body();
} // namespace MainStyle
