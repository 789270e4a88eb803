#include "UI/MainWindow/Brand/MainLabel.h"

#include "UI/MainWindow/Brand/Brand.h"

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
    // Height for width, and no taller minimum: a label that cannot shrink
    // below its sizeHint (worked out at a guessed narrow width) would make
    // a scrolling page longer than its content.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    policy.setVerticalPolicy(QSizePolicy::Preferred);
    setSizePolicy(policy);
    return this;
}
