/*
 * Tests the pasteboard codec's conversions between clipboard byte formats and Qt values: colours
 * stored as four 16-bit components, URI lists, GNOME copied-files lists, text whose encoding is
 * chosen by its byte order mark, and Mozilla URL entries. Each test feeds fixed byte strings to a
 * decoder and checks the result. Where an encoder exists, its output is also read back through the
 * matching decoder. The tests share no state.
 */
#include "Platform/PasteboardCodec.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {
// Lays the four values out in the host's own byte order with no swapping, giving an 8-byte array.
QByteArray components(quint16 r, quint16 g, quint16 b, quint16 a)
{
    const quint16 values[4] = {r, g, b, a};
    return QByteArray(reinterpret_cast<const char*>(values), sizeof values);
}
} // namespace

TEST(PasteboardCodecTest, ColourIsFourSixteenBitComponents)
{
    struct Case {
        QByteArray data;
        std::optional<QRgba64> expected;
    };
    // Only the 8-byte inputs are expected to decode; 6, 9 and 0 bytes must all yield no colour.
    const Case cases[] = {
        {components(0xFFFF, 0x8080, 0, 0x8080), QRgba64::fromRgba64(0xFFFF, 0x8080, 0, 0x8080)},
        {components(0, 0, 0, 0xFFFF), QRgba64::fromRgba64(0, 0, 0, 0xFFFF)},
        {components(1, 2, 3, 4), QRgba64::fromRgba64(1, 2, 3, 4)},
        {QByteArray(6, '\xff'), std::nullopt}, // three components only
        {QByteArray(9, '\xff'), std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QColor> color = PasteboardCodec::decodeColor(c.data);
        // ASSERT ends the test on a presence mismatch, so the dereference of expected below only
        // runs when both optionals hold a value.
        ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.data.toHex().constData();
        if (color) {
            EXPECT_EQ(color->rgba64(), *c.expected) << c.data.toHex().constData();
        }
    }
    // Encoding reads back exactly, transparency included.
    for (const QColor& color : {QColor(255, 128, 0, 128), QColor(Qt::black), QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0)}) {
        // The last colour has alpha 0, so a fully transparent value must also survive the round
        // trip.
        EXPECT_EQ(PasteboardCodec::decodeColor(PasteboardCodec::encodeColor(color))->rgba64(), color.rgba64());
    }
}

TEST(PasteboardCodecTest, UriListsKeepOrderAndSkipCommentsAndJunk)
{
    // Besides three absolute URLs, the input holds a comment line, a blank line, a relative path,
    // a bare LF terminator and a final line with no terminator; only the three URLs are expected
    // back, in input order.
    const QByteArray list = "# copied by a file manager\r\n"
                            "file:///home/u/My%20File.txt\r\n"
                            "\r\n"
                            "relative/path\r\n"
                            "https://example.org/a?b=c\n" // bare LF
                            "file:///tmp/%C3%A9t%C3%A9";
    const QList<QUrl> urls = PasteboardCodec::parseUriList(list);
    ASSERT_EQ(urls.size(), 3);
    EXPECT_EQ(urls[0].toLocalFile(), QStringLiteral("/home/u/My File.txt"));
    EXPECT_EQ(urls[1], QUrl(QStringLiteral("https://example.org/a?b=c")));
    EXPECT_EQ(urls[2].toLocalFile(), QStringLiteral("/tmp/\u00e9t\u00e9"));

    // Output of makeUriList must parse back to the same list and end with CRLF.
    EXPECT_EQ(PasteboardCodec::parseUriList(PasteboardCodec::makeUriList(urls)), urls);
    EXPECT_TRUE(PasteboardCodec::makeUriList(urls).endsWith("\r\n"));
}

TEST(PasteboardCodecTest, GnomeCopiedFilesNeedTheirActionLine)
{
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/a b")), QUrl::fromLocalFile(QStringLiteral("/c"))};
    // The expected bytes start with the action word, use plain LF separators, percent-encode the
    // space and have no trailing newline.
    EXPECT_EQ(PasteboardCodec::makeGnomeCopiedFiles(files), QByteArray("copy\nfile:///a%20b\nfile:///c"));
    EXPECT_EQ(PasteboardCodec::parseGnomeCopiedFiles("copy\nfile:///a%20b\nfile:///c"), files);
    // A "cut" action and a trailing newline are both accepted.
    EXPECT_EQ(PasteboardCodec::parseGnomeCopiedFiles("cut\nfile:///c\n"), QList<QUrl>{files[1]});
    // Without the action line it is not that format.
    EXPECT_TRUE(PasteboardCodec::parseGnomeCopiedFiles("file:///a\nfile:///c").isEmpty());
}

TEST(PasteboardCodecTest, TextDecodingFollowsTheByteOrderMark)
{
    const QString html = QStringLiteral("<b>W\u00f6rld \U0001F600</b>");
    struct Case {
        const char* name;
        QByteArray data;
    };
    // The HTML holds a non-ASCII letter and an emoji outside the BMP, which becomes a surrogate
    // pair in UTF-16; all four encodings must decode to the same string.
    const Case cases[] = {
        {"UTF-16LE with BOM", QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(html)},
        {"UTF-16BE with BOM", QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(html)},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + html.toUtf8()},
        {"UTF-8", html.toUtf8()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasteboardCodec::decodeText(c.data), html) << c.name;
    // Invalid UTF-8 decodes with replacement characters instead of failing.
    EXPECT_EQ(PasteboardCodec::decodeText("a\xff"), QStringLiteral("a\uFFFD"));
}

TEST(PasteboardCodecTest, MozUrlGivesItsFirstLine)
{
    const QString value = QStringLiteral("https://example.org/\u00e9\nExample title");
    // The value is given as UTF-16LE without a BOM, then with one, then as UTF-8; each must yield
    // only the text before the first newline.
    EXPECT_EQ(PasteboardCodec::mozUrlLink(QStringEncoder(QStringEncoder::Utf16LE).encode(value)),
              QStringLiteral("https://example.org/\u00e9"));
    EXPECT_EQ(PasteboardCodec::mozUrlLink(
                  QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(value)),
              QStringLiteral("https://example.org/\u00e9"));
    EXPECT_EQ(PasteboardCodec::mozUrlLink(value.toUtf8()), QStringLiteral("https://example.org/\u00e9"));
}
