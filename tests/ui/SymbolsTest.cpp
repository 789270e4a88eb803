/*
 * Checks the symbol helpers through their output. Each glyph name the views use must give a
 * non-null icon and a pixmap with some ink, and an unknown name gives a null icon. Box sizes scale
 * per point of font size. Ink at four weights must rise with the weight, and a tinted pixmap must
 * be exactly the tint wherever it is fully opaque.
 */
#include "UI/Common/Symbols.h"

#include "support/ImageInk.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Renders the named glyph in white at the given point size and weight and returns the imageInk
// measure of the image; the tests only compare these values against each other and against zero.
qint64 ink(const QString& name, double size, QFont::Weight weight)
{
    return imageInk(Symbols::pixmap(name, size, weight, Qt::white).toImage());
}

} // namespace

TEST(SymbolsTest, EveryNameTheViewsUseDrawsSomething)
{
    // Every name the shelf and the main window draw.
    const QStringList names =
        QStringLiteral("xmark photo link doc sparkles command gearshape info.circle checkmark.circle.fill "
                       "exclamationmark.triangle.fill exclamationmark.triangle link.circle.fill "
                       "arrow.triangle.2.circlepath clock.arrow.circlepath safari book envelope lock.shield "
                       "magnifyingglass doc.on.clipboard pin doc.on.clipboard.fill plus minus ellipsis clock "
                       "xmark.circle.fill")
            .split(u' ');
    for (const QString& name : names) {
        EXPECT_FALSE(Symbols::icon(name).isNull()) << name.toStdString();
        // A count of zero here would mean the name maps to a glyph that draws nothing at size 13.
        EXPECT_GT(ink(name, 13, QFont::Normal), 0) << name.toStdString();
    }
    EXPECT_TRUE(Symbols::icon(QStringLiteral("no.such.symbol")).isNull());
    // The box follows the table's scale per point of font size.
    EXPECT_DOUBLE_EQ(Symbols::boxSize(QStringLiteral("xmark"), 10).width(), 16);
    // magnifyingglass is 1.15 high per point, so 20 gives 23.
    EXPECT_DOUBLE_EQ(Symbols::boxSize(QStringLiteral("magnifyingglass"), 20).height(), 23);
    // sparkles is 1.0 wide per point, so 13 gives 13.
    EXPECT_DOUBLE_EQ(Symbols::boxSize(QStringLiteral("sparkles"), 13).width(), 13);
}

TEST(SymbolsTest, HeavierWeightsThickenTheStrokesAndLighterOnesThinThem)
{
    struct Case {
        const char* name;
        double size;
    };
    // The sizes the shelf draws them at, from the search glyph to the empty state's.
    const Case cases[] = {{"magnifyingglass", 11}, {"xmark", 9}, {"doc.on.clipboard", 30}, {"photo", 26}};
    for (const Case& c : cases) {
        const QString name = QLatin1String(c.name);
        const qint64 light = ink(name, c.size, QFont::Light);
        const qint64 regular = ink(name, c.size, QFont::Normal);
        const qint64 semibold = ink(name, c.size, QFont::DemiBold);
        const qint64 bold = ink(name, c.size, QFont::Bold);
        // The 5% margins each way keep antialiasing noise from passing as a weight change; bold
        // only has to beat semibold.
        EXPECT_LT(light, regular * 0.95) << c.name;
        EXPECT_GT(semibold, regular * 1.05) << c.name;
        EXPECT_GT(bold, semibold) << c.name;
    }
}

TEST(SymbolsTest, AWeightIsKeptApartInTheCacheAndTheColourTintsTheWholeGlyph)
{
    const QString name = QStringLiteral("pin");
    const QImage light = Symbols::pixmap(name, 30, QFont::Light, Qt::red).toImage();
    const QImage regular = Symbols::pixmap(name, 30, QFont::Normal, Qt::red).toImage();
    // Different images show that the two weights get separate cache entries rather than one shared
    // pixmap.
    EXPECT_NE(light, regular);
    const QImage opaque = light.convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int y = 0; y < opaque.height(); ++y) {
        for (int x = 0; x < opaque.width(); ++x) {
            const QColor pixel = opaque.pixelColor(x, y);
            // Only fully opaque pixels are checked, since antialiased edges carry partial alpha
            // and need not hold the exact tint.
            if (pixel.alpha() < 255) continue;
            ++covered;
            ASSERT_EQ(pixel.rgb(), QColor(Qt::red).rgb()) << x << "," << y;
        }
    }
    // Without at least one covered pixel the loop above would pass without checking anything.
    EXPECT_GT(covered, 0);
}
