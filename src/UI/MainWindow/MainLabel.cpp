/*
 * A plain-text label whose font and, for the secondary tone, window-text colour are fixed at
 * construction; wrapping() switches on word wrap and returns the label for chaining.
 */
#include "UI/MainWindow/MainLabel.h"

#include "UI/MainWindow/Brand.h"

MainLabel::MainLabel(const QString& text, qreal size, QFont::Weight weight, Tone tone, QWidget* parent)
    : QLabel(text, parent)
{
    setFont(Brand::font(size, weight));
    setTextFormat(Qt::PlainText);
    if (tone == Tone::secondary) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, Brand::secondary(this));
        setPalette(palette);
    }
}

MainLabel* MainLabel::wrapping()
{
    setWordWrap(true);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    // Minimum lets the label grow taller but never shrink below its sizeHint height.
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    setSizePolicy(policy);
    return this;
}
