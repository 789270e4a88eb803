#pragma once
#include <QColor>
#include <QFont>
#include <QPalette>

// The Settings forms' colours and text styles, from a palette (delegates and
// painters have one where they have no widget); the same colours as Brand's,
// whose fonts they use.
namespace MainStyle {
QColor primary(const QPalette& palette);
QColor secondary(const QPalette& palette);
// The primary colour at an opacity.
QColor primary(const QPalette& palette, qreal opacity);
QColor accent(const QPalette& palette);
QColor separator(const QPalette& palette);
QColor destructive();
// The system font at a size (the design's points) and weight.
QFont font(qreal size, QFont::Weight weight = QFont::Normal);
// Caption (10), callout (12) and body (13) text styles.
QFont caption();
QFont callout();
QFont body();
} // namespace MainStyle
