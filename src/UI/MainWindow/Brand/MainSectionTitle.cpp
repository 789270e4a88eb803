/*
 * A heading label that shows its text upper-cased in a small, letter-spaced semibold font in the
 * secondary colour.
 */
#include "UI/MainWindow/Brand/MainSectionTitle.h"

#include "UI/MainWindow/Brand/Brand.h"

MainSectionTitle::MainSectionTitle(const QString& text, QWidget* parent) : QLabel(text.toUpper(), parent)
{
    QFont font = Brand::font(11, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Brand::secondary(this));
    setPalette(palette);
    // Keeps the casing as given, not the upper-cased display text.
    setAccessibleName(text);
}
