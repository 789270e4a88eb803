/*
 * Pins the shelf theme's colour rules. Each item kind has its own header colour. A colour item
 * uses its own hex text when it parses and falls back to the dark grey default otherwise. Relative
 * luminance weights the raw RGB components by 0.2126, 0.7152 and 0.0722, and isLight splits grey
 * levels 140 and 141. Table cases go through two helpers: one builds a bare item and the other
 * compares colours component by component.
 */
#include "UI/Shelf/Style/Theme.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Only kind and colour hex are set; every other field keeps its default, so the header colour can
// depend on nothing else.
ClipboardItem itemOfKind(ItemKind kind, std::optional<QString> colorHex = std::nullopt)
{
    ClipboardItem item;
    item.kind = kind;
    item.colorHex = std::move(colorHex);
    return item;
}

void expectColor(const QColor& actual, double red, double green, double blue, double alpha, const char* what)
{
    // One step of a 16-bit colour component, so the expected floats must match to within rounding.
    constexpr double tolerance = 1.0 / 65535;
    EXPECT_NEAR(actual.redF(), red, tolerance) << what;
    EXPECT_NEAR(actual.greenF(), green, tolerance) << what;
    EXPECT_NEAR(actual.blueF(), blue, tolerance) << what;
    EXPECT_NEAR(actual.alphaF(), alpha, tolerance) << what;
}

} // namespace

TEST(ThemeTest, HeaderColourByKind)
{
    struct Case {
        ItemKind kind;
        std::optional<QString> colorHex;
        double red, green, blue, alpha;
        const char* what;
    };
    // Expected values are float components. "#FF000080" is read as RRGGBBAA, giving alpha
    // 0x80/255, about 0.502. " ab12ef " shows that surrounding spaces and a missing hash are
    // accepted. "#12345" has five digits and falls back to the default.
    const Case cases[] = {
        {ItemKind::image, std::nullopt, 0.847, 0.847, 0.863, 1, "image: light grey"},
        {ItemKind::link, std::nullopt, 0.118, 0.435, 0.922, 1, "link: blue"},
        {ItemKind::file, std::nullopt, 0.431, 0.337, 0.812, 1, "file: violet"},
        {ItemKind::text, std::nullopt, 0.18, 0.18, 0.2, 1, "text: dark grey"},
        {ItemKind::richText, std::nullopt, 0.18, 0.18, 0.2, 1, "rich text: dark grey"},
        {ItemKind::color, QStringLiteral("#3366CC"), 0x33 / 255.0, 0x66 / 255.0, 0xCC / 255.0, 1, "own colour"},
        {ItemKind::color, QStringLiteral("#FF000080"), 1, 0, 0, 0x80 / 255.0, "own colour keeps its alpha"},
        {ItemKind::color, QStringLiteral(" ab12ef "), 0xAB / 255.0, 0x12 / 255.0, 0xEF / 255.0, 1, "lenient hex"},
        {ItemKind::color, std::nullopt, 0.18, 0.18, 0.2, 1, "colour without hex: default"},
        {ItemKind::color, QStringLiteral("#12345"), 0.18, 0.18, 0.2, 1, "unparsable hex: default"},
        {ItemKind::color, QString(), 0.18, 0.18, 0.2, 1, "empty hex: default"},
        // A colour's hex text does not matter for other kinds.
        {ItemKind::link, QStringLiteral("#FFFFFF"), 0.118, 0.435, 0.922, 1, "link with a hex text"},
    };
    for (const Case& c : cases) {
        const QColor header = Theme::headerColor(itemOfKind(c.kind, c.colorHex));
        // Checking validity first keeps an invalid colour from being compared as if its components
        // were real values.
        ASSERT_TRUE(header.isValid()) << c.what;
        expectColor(header, c.red, c.green, c.blue, c.alpha, c.what);
    }
}

TEST(ThemeTest, RelativeLuminanceUsesTheComponentsUnlinearised)
{
    struct Case {
        QColor color;
        double luminance;
        bool light;
        const char* what;
    };
    // Mid grey shows the unlinearised rule: 128 gives 128/255, about 0.502, which is still dark.
    // Pure red, green and blue give their weights alone. Alpha and the colour model used to build
    // the colour do not change the result, and invalid colours give 0 and count as dark.
    const Case cases[] = {
        {QColor(255, 255, 255), 1.0, true, "white"},
        {QColor(0, 0, 0), 0.0, false, "black"},
        // A linearising formula would give about 0.216 here.
        {QColor(128, 128, 128), 128 / 255.0, false, "mid grey"},
        {QColor(255, 0, 0), 0.2126, false, "red"},
        {QColor(0, 255, 0), 0.7152, true, "green"},
        {QColor(0, 0, 255), 0.0722, false, "blue"},
        {QColor(0, 255, 0, 10), 0.7152, true, "alpha is ignored"},
        {QColor::fromHsvF(0, 0, 1), 1.0, true, "white given in HSV"},
        {QColor::fromCmykF(0, 0, 0, 1), 0.0, false, "black given in CMYK"},
        {QColor(), 0.0, false, "invalid colour"},
        {QColor(QStringLiteral("no such colour")), 0.0, false, "unknown colour name"},
    };
    for (const Case& c : cases) {
        // The 1e-4 tolerance absorbs rounding of 8-bit components such as 128/255.
        EXPECT_NEAR(Theme::relativeLuminance(c.color), c.luminance, 1e-4) << c.what;
        EXPECT_EQ(Theme::isLight(c.color), c.light) << c.what;
    }
}

TEST(ThemeTest, LightMeansAboveTheThreshold)
{
    // Grey levels just around 0.55: 140/255 is 0.549, 141/255 is 0.553.
    EXPECT_FALSE(Theme::isLight(QColor(140, 140, 140)));
    EXPECT_TRUE(Theme::isLight(QColor(141, 141, 141)));
    // The image header is light (cards put dark text on it), the others are not.
    EXPECT_TRUE(Theme::isLight(Theme::headerColor(itemOfKind(ItemKind::image))));
    for (ItemKind kind : {ItemKind::link, ItemKind::file, ItemKind::text, ItemKind::richText, ItemKind::color}) {
        EXPECT_FALSE(Theme::isLight(Theme::headerColor(itemOfKind(kind)))) << ItemKinds::rawValue(kind).toStdString();
    }
}
