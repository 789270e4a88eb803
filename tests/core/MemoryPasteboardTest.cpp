/*
 * Checks the in-memory pasteboard fake against the behaviour the other tests rely on. Its change
 * count moves on every replacement or clear but not on a refused write. Several items read as one.
 * Image lookup picks PNG, then TIFF, then another readable image type, and decodes only the type
 * it picks. The colour and URL helpers parse their values, and limited reads cut text but refuse
 * cut binary data. Each test fills a fresh MemoryPasteboard through setItem, setItems or write and
 * reads it back through the same query methods the paste code uses.
 */
#include "Platform/Fake/MemoryPasteboard.h"
#include "Platform/PasteboardCodec.h"

#include "support/ImageBytes.h"
#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using TestImages::encoded;

// Builds a solid image in a 32-bit RGB format, so the encoded PNG, TIFF and BMP fixtures carry
// known dimensions (4x3, 5x5, 2x7) that the image cases compare against.
QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// An item carrying only a file URL string; SeveralItemsReadAsOne puts several of these side by
// side to test merged reads.
PasteboardItem fileItem(const QString& url)
{
    PasteboardItem item;
    item.setString(PasteboardType::fileURL(), url);
    return item;
}

} // namespace

TEST(MemoryPasteboardTest, ChangeCountMovesOnEveryReplacement)
{
    MemoryPasteboard pasteboard;
    const qint64 start = pasteboard.changeCount();
    EXPECT_EQ(pasteboard.changeCount(), start); // reading changes nothing
    PasteboardItem item;
    item.setString(PasteboardType::string(), QStringLiteral("a"));
    pasteboard.setItem(item);
    const qint64 afterCopy = pasteboard.changeCount();
    // Replacing the contents only has to move the count; the test asks that it differ, not by how
    // much.
    EXPECT_NE(afterCopy, start);
    pasteboard.clear();
    EXPECT_NE(pasteboard.changeCount(), afterCopy);
    EXPECT_TRUE(pasteboard.types().isEmpty());

    // From here only the accepted write may move the count: with writes refused, write returns
    // false and the cleared state stays, items included.
    const qint64 cleared = pasteboard.changeCount();
    pasteboard.setRefusesWrites(true);
    EXPECT_FALSE(pasteboard.write({item}));
    EXPECT_EQ(pasteboard.changeCount(), cleared); // a refused write leaves it cleared
    EXPECT_TRUE(pasteboard.items().isEmpty());
    pasteboard.setRefusesWrites(false);
    EXPECT_TRUE(pasteboard.write({item}));
    EXPECT_NE(pasteboard.changeCount(), cleared);
    // The write counter ends at two after the refused and the accepted write here.
    EXPECT_EQ(pasteboard.writeCount(), 2);
}

TEST(MemoryPasteboardTest, SeveralItemsReadAsOne)
{
    MemoryPasteboard pasteboard;
    PasteboardItem first = fileItem(QStringLiteral("file:///tmp/a"));
    first.setString(PasteboardType::string(), QStringLiteral("/tmp/a\n/tmp/b"));
    PasteboardItem link;
    link.setString(PasteboardType::fileURL(), QStringLiteral("https://example.org/")); // not a file
    pasteboard.setItems({first, fileItem(QStringLiteral("file:///tmp/b")), link});

    // types() merges the types of all items in first-seen order without duplicates: the first item
    // gives fileURL then string, and the other two items add nothing new.
    EXPECT_EQ(pasteboard.types(), (QStringList{PasteboardType::fileURL(), PasteboardType::string()}));
    // fileURLs() gathers file URLs across every item and leaves out the https entry, which is not
    // a file URL.
    EXPECT_EQ(pasteboard.fileURLs(),
              (QList<QUrl>{QUrl(QStringLiteral("file:///tmp/a")), QUrl(QStringLiteral("file:///tmp/b"))}));
    EXPECT_EQ(pasteboard.string(PasteboardType::fileURL()), QStringLiteral("file:///tmp/a")); // the first item's
    // A type that no item offers reads as nullopt, not as an empty string.
    EXPECT_EQ(pasteboard.string(PasteboardType::html()), std::nullopt);
}

TEST(MemoryPasteboardTest, ImagesComeFromPngElseTiffElseAnotherReadableType)
{
    // expectedType is nullopt when no image should come back, and expectedSize is then not
    // checked.
    struct Case {
        const char* name;
        QList<std::pair<QString, QByteArray>> entries;
        std::optional<QString> expectedType;
        QSize expectedSize;
    };
    const QByteArray png = encoded(filled(4, 3, Qt::red), "PNG");
    const QByteArray tiff = encoded(filled(5, 5, Qt::green), "TIFF");
    const QByteArray bmp = encoded(filled(2, 7, Qt::blue), "BMP");
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\"><rect width=\"30\" "
                           "height=\"20\"/></svg>";
    // Entries go onto one item in the listed order, which is the order the pasteboard offers them,
    // so the first case shows that PNG wins even when TIFF is offered before it.
    const Case cases[] = {
        {"TIFF offered before PNG",
         {{PasteboardType::tiff(), tiff}, {PasteboardType::png(), png}},
         PasteboardType::png(),
         {4, 3}},
        {"only the best type is read: a broken PNG gives no image",
         {{PasteboardType::png(), "\x89PNG broken"}, {PasteboardType::tiff(), tiff}},
         std::nullopt,
         {}},
        {"other readable types",
         {{PasteboardType::string(), "x"}, {QStringLiteral("image/bmp"), bmp}},
         QStringLiteral("image/bmp"),
         {2, 7}},
        {"nothing readable",
         {{PasteboardType::png(), "garbage"}, {QStringLiteral("application/x-foo"), bmp}},
         std::nullopt,
         {}},
        // A vector image is never parsed: its size is no header field.
        {"SVG is no image type", {{QStringLiteral("image/svg+xml"), svg}}, std::nullopt, {}},
        {"SVG under the PNG type is not looked into", {{PasteboardType::png(), svg}}, std::nullopt, {}},
        {"a BMP under the GIF type neither", {{QStringLiteral("image/gif"), bmp}}, std::nullopt, {}},
    };
    // Each case gets a fresh pasteboard, so read counts and contents from one case cannot affect
    // the next.
    for (const Case& c : cases) {
        MemoryPasteboard pasteboard;
        PasteboardItem item;
        for (const auto& [type, data] : c.entries)
            item.setData(type, data);
        pasteboard.setItem(item);
        // readsBefore is taken after setItem, so the difference counts only what imageData()
        // itself reads: at most the type list and one image type, so a best type that fails to
        // decode is not followed by a second try.
        const int readsBefore = pasteboard.readCount();
        const std::optional<PasteboardImage> found = pasteboard.imageData();
        EXPECT_LE(pasteboard.readCount() - readsBefore, 2) << c.name; // the types and one image type
        ASSERT_EQ(found.has_value(), c.expectedType.has_value()) << c.name;
        // image() must agree with imageData() on whether anything is found; it gives a decoded
        // image whose size is compared below.
        EXPECT_EQ(pasteboard.image().has_value(), c.expectedType.has_value()) << c.name;
        if (!found) continue;
        EXPECT_EQ(found->type, *c.expectedType) << c.name;
        EXPECT_EQ(found->size, c.expectedSize) << c.name;
        EXPECT_EQ(pasteboard.image()->size(), c.expectedSize) << c.name;
    }
    // containsImageType answers from type names alone: JPEG counts, while an unknown image
    // subtype, SVG and the icon type do not.
    EXPECT_TRUE(PasteboardType::containsImageType({PasteboardType::string(), QStringLiteral("image/jpeg")}));
    EXPECT_FALSE(PasteboardType::containsImageType({PasteboardType::string(), QStringLiteral("image/x-unknown")}));
    EXPECT_FALSE(PasteboardType::containsImageType({QStringLiteral("image/svg+xml"), QStringLiteral("image/x-icon")}));
}

TEST(MemoryPasteboardTest, ColourAndUrlConveniences)
{
    MemoryPasteboard pasteboard;
    PasteboardItem item;
    // The colour goes in through the codec's own encoding, so color() decodes the same bytes;
    // comparing rgb() leaves alpha out of the check.
    item.setData(PasteboardType::color(), PasteboardCodec::encodeColor(QColor(10, 20, 30)));
    // The spaces around the URL are stored as given; url() has to trim them for the comparison
    // below to hold.
    item.setString(PasteboardType::url(), QStringLiteral(" https://example.org/path?q=1 "));
    pasteboard.setItem(item);
    EXPECT_EQ(pasteboard.color()->rgb(), QColor(10, 20, 30).rgb());
    EXPECT_EQ(pasteboard.url(), QUrl(QStringLiteral("https://example.org/path?q=1")));

    // A colour payload too short to decode and a URL with a space in its host both read as empty
    // optionals, not as half-parsed values.
    PasteboardItem bad;
    bad.setData(PasteboardType::color(), "short");
    bad.setString(PasteboardType::url(), QStringLiteral("http://exa mple.org/"));
    // setItem replaces the earlier good item, so nothing from it can show up in these reads.
    pasteboard.setItem(bad);
    EXPECT_FALSE(pasteboard.color());
    EXPECT_FALSE(pasteboard.url());
}

TEST(MemoryPasteboardTest, ReadsKeepToTheirLimit)
{
    MemoryPasteboard pasteboard;
    PasteboardItem item;
    item.setString(PasteboardType::string(), QStringLiteral("0123456789"));
    item.setData(PasteboardType::html(), "<p>long</p>");
    // The PNG holds the same ten bytes as the string, so the two types differ only in how a limit
    // treats them.
    item.setData(PasteboardType::png(), "0123456789");
    pasteboard.setItem(item);
    // Text types are cut at the limit: four bytes of the string here, and three characters of the
    // HTML next.
    EXPECT_EQ(pasteboard.data(PasteboardType::string(), 4), QByteArray("0123"));
    EXPECT_EQ(pasteboard.string(PasteboardType::html(), 3), QStringLiteral("<p>"));
    EXPECT_EQ(pasteboard.data(PasteboardType::png(), 9), std::nullopt); // cut binary data is useless
    EXPECT_EQ(pasteboard.data(PasteboardType::png(), 10), QByteArray("0123456789"));
    EXPECT_EQ(pasteboard.data(PasteboardType::string(), -1), QByteArray()); // limits clamp to 0...max
}
