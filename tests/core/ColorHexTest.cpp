/*
 * Tests conversion between colours and "#RRGGBB" or "#RRGGBBAA" text. Writing rounds each channel,
 * clamps it to range and drops a fully opaque alpha. Reading trims white space around the text and
 * accepts only exactly six or eight ASCII hex digits after at most one '#'.
 */
#include "Core/Models/ColorHex.h"

#include <gtest/gtest.h>

TEST(ColorHexTest, WritingRoundsHalvesAwayFromZero)
{
    struct Case {
        double r, g, b, a;
        const char* expected;
    };
    // Each channel is multiplied by 255 and rounded half away from zero: 0.498 gives 126.99, so
    // 127 (7F); 1.5 / 255 gives 1.5, so 2; 0.999 alpha gives 254.745, so 255, and the alpha is
    // left out.
    const Case cases[] = {
        {1, 0, 0, 1, "#FF0000"},       {1, 0, 0, 0.5, "#FF000080"}, // 127.5 becomes 128
        {1, 0, 0, 0.999, "#FF0000"},                                // 254.745 becomes 255: opaque form
        {1, 0, 0, 0.998, "#FF0000FE"}, {0.5, 0.5, 0.5, 1, "#808080"},
        {0.498, 0, 0, 1, "#7F0000"},   {1.5 / 255, 0, 0, 1, "#020000"},
        {0, 0, 0, 0, "#00000000"},     {2.0, -1.0, std::nan(""), 1, "#FF0000"}, // out of range clamps, NaN reads as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorHex::fromComponents(c.r, c.g, c.b, c.a), QString::fromLatin1(c.expected)) << c.expected;
    }
    EXPECT_EQ(ColorHex::kestrovaHexString(QColor(255, 0, 0)), QStringLiteral("#FF0000"));
    EXPECT_EQ(ColorHex::kestrovaHexString(QColor::fromRgbF(1, 0, 0, 0.5)), QStringLiteral("#FF000080"));
    // An HSV colour is written through its RGB values: hue 120 at full saturation and value is
    // pure green.
    EXPECT_EQ(ColorHex::kestrovaHexString(QColor::fromHsv(120, 255, 255)), QStringLiteral("#00FF00"));
    // An invalid QColor gives no text at all, not an empty string.
    EXPECT_FALSE(ColorHex::kestrovaHexString(QColor()));
}

TEST(ColorHexTest, ReadingChecksEveryCharacter)
{
    struct Case {
        const char* text;
        std::optional<QColor> expected;
    };
    const Case cases[] = {
        {" #ff0000\n", QColor(255, 0, 0)},
        {"FF000080", QColor(255, 0, 0, 128)},
        {"#0a0B0c", QColor(10, 11, 12)},
        {"##FF0000", std::nullopt},
        {"#FFF", std::nullopt},
        {"#GG0000", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"+FFFFF", std::nullopt},
        {"0x1234", std::nullopt},
        {"#FF 000", std::nullopt},
        {"#FF00001", std::nullopt},
        {"#\u0661\u0662\u0663\u0664\u0665\u0666", std::nullopt}, // non-ASCII digits
    };
    for (const Case& c : cases) {
        const std::optional<QColor> color = ColorHex::colorFromKestrovaHex(QString::fromUtf8(c.text));
        ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.text;
        if (color) {
            // The colours are compared through rgba() so that only the channel values count.
            EXPECT_EQ(color->rgba(), c.expected->rgba()) << c.text;
        }
    }
}

TEST(ColorHexTest, EightDigitFormRoundTrips)
{
    // Each text read and written back gives the same text, so an alpha such as 01 or FE survives
    // whole and is never taken for opaque.
    for (const char* text : {"#12345678", "#FF000080", "#000000FE", "#ABCDEF01"}) {
        const std::optional<QColor> color = ColorHex::colorFromKestrovaHex(QString::fromLatin1(text));
        ASSERT_TRUE(color);
        EXPECT_EQ(ColorHex::kestrovaHexString(*color), QString::fromLatin1(text));
    }
}
