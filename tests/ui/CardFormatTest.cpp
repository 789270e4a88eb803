#include "UI/Shelf/Cards/CardFormat.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

QString numberedLines(int count, const QString& separator)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(separator);
}

ClipboardItem linkItem(std::optional<QString> urlString, std::optional<QString> plainText = std::nullopt)
{
    ClipboardItem item;
    item.kind = ItemKind::link;
    item.urlString = std::move(urlString);
    item.plainText = std::move(plainText);
    return item;
}

} // namespace

TEST(CardFormatTest, Excerpt)
{
    const QString acute = QStringLiteral("e\u0301");             // one character, two code units
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7"); // one character, four code units
    struct Case {
        QString text;
        int lines;
        QString expected;
        const char* what;
    };
    const Case cases[] = {
        {QStringLiteral("one\r\ntwo\r\nthree"), 12, QStringLiteral("one\ntwo\nthree"), "CR LF endings"},
        {QStringLiteral("one\rtwo\rthree"), 12, QStringLiteral("one\ntwo\nthree"), "lone CR endings"},
        {QStringLiteral("one\r\n\rtwo"), 12, QStringLiteral("one\n\ntwo"), "CR LF then CR is two breaks"},
        {numberedLines(20, QStringLiteral("\n")), 12, numberedLines(12, QStringLiteral("\n")), "first 12 of 20"},
        {numberedLines(20, QStringLiteral("\r\n")), 3, numberedLines(3, QStringLiteral("\n")), "first 3, CR LF"},
        {QStringLiteral("first\n\nthird"), 2, QStringLiteral("first\n"), "a blank line counts"},
        {QStringLiteral("a\n\n\nb"), 12, QStringLiteral("a\n\n\nb"), "blank lines inside stay"},
        {QStringLiteral("only\nmore"), 0, QStringLiteral("only"), "no lines still keeps the first"},
        {QStringLiteral("only\nmore"), -4, QStringLiteral("only"), "negative lines keep the first"},
        {QStringLiteral(" \t\r\n \u00A0\u2003\n"), 12, QString(), "white space only"},
        {QString(), 12, QString(), "empty"},
        {QStringLiteral("\n\n  indented\tword  \n\n"), 12, QStringLiteral("indented\tword"), "trimmed at both ends"},
        {QStringLiteral("  a  \n  b  "), 12, QStringLiteral("a  \n  b"), "inner white space stays"},
        {QStringLiteral("a\u2028b"), 1, QStringLiteral("a\u2028b"), "only CR and LF break lines"},
        {repeated(QStringLiteral("x"), 5000), 12, repeated(QStringLiteral("x"), 1200), "cut at 1200, no mark"},
        {repeated(QStringLiteral("x"), 1200), 12, repeated(QStringLiteral("x"), 1200), "exactly 1200 stays"},
        {repeated(acute, 1300), 12, repeated(acute, 1200), "cut counts characters, not code units"},
        {repeated(flag, 1201), 12, repeated(flag, 1200), "flags are one character each"},
        // CR LF is one character before it becomes LF: 700 + 1 + 499.
        {repeated(QStringLiteral("a"), 700) + QStringLiteral("\r\n") + repeated(QStringLiteral("b"), 700), 12,
         repeated(QStringLiteral("a"), 700) + QStringLiteral("\n") + repeated(QStringLiteral("b"), 499),
         "cut after joining lines"},
        {QStringLiteral("   ") + repeated(QStringLiteral("y"), 1300), 12, repeated(QStringLiteral("y"), 1200),
         "cut counts from the trimmed start"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardFormat::excerpt(c.text, c.lines), c.expected) << c.what;
    }
}

TEST(CardFormatTest, UrlAndHost)
{
    struct Case {
        std::optional<QString> urlString;
        std::optional<QString> plainText;
        bool hasURL;
        std::optional<QString> host;
        const char* what;
    };
    const Case cases[] = {
        {QStringLiteral("https://www.example.com/page"), std::nullopt, true, QStringLiteral("example.com"), "www."},
        {QStringLiteral("https://example.com"), std::nullopt, true, QStringLiteral("example.com"), "plain host"},
        {QStringLiteral("https://www.www.example.com"), std::nullopt, true, QStringLiteral("www.example.com"),
         "prefix removed once"},
        {QStringLiteral("https://WWW.Example.COM/"), std::nullopt, true, QStringLiteral("WWW.Example.COM"),
         "upper-case WWW. stays, host as written"},
        {QStringLiteral("https://wwwexample.com"), std::nullopt, true, QStringLiteral("wwwexample.com"), "no dot"},
        {QStringLiteral("  https://www.docs.org:8443/a?q=1#f \n"), std::nullopt, true, QStringLiteral("docs.org"),
         "trimmed, port dropped"},
        {QStringLiteral("ftp://user:secret@www.files.net/"), std::nullopt, true, QStringLiteral("files.net"),
         "user info dropped"},
        {QStringLiteral("http://[::1]:8080/"), std::nullopt, true, QStringLiteral("::1"), "IPv6 address"},
        {QStringLiteral("mailto:someone@example.com"), std::nullopt, true, std::nullopt, "mail link has no host"},
        {QStringLiteral("file:///tmp/a.txt"), std::nullopt, true, std::nullopt, "empty host"},
        {QStringLiteral("https://exa mple.com"), std::nullopt, false, std::nullopt, "does not parse"},
        {QStringLiteral("http://%zz"), std::nullopt, false, std::nullopt, "bad escape"},
        {QStringLiteral("  \n"), std::nullopt, false, std::nullopt, "blank"},
        {QString(), std::nullopt, false, std::nullopt, "empty"},
        {std::nullopt, std::nullopt, false, std::nullopt, "no text at all"},
        {std::nullopt, QStringLiteral("https://www.from-text.io"), true, QStringLiteral("from-text.io"),
         "plain text when no URL string"},
        {QStringLiteral("https://url.io"), QStringLiteral("https://text.io"), true, QStringLiteral("url.io"),
         "URL string first"},
        {QStringLiteral("mailto:x@y.z"), QStringLiteral("https://text.io"), true, std::nullopt,
         "URL string without host: no fallback to the text"},
    };
    for (const Case& c : cases) {
        const ClipboardItem item = linkItem(c.urlString, c.plainText);
        EXPECT_EQ(CardFormat::url(item).has_value(), c.hasURL) << c.what;
        EXPECT_EQ(CardFormat::host(item), c.host) << c.what;
    }
    EXPECT_EQ(CardFormat::url(linkItem(QStringLiteral(" https://a.io/x \n"))), QUrl(QStringLiteral("https://a.io/x")));
}

namespace {

struct ItemCase {
    ClipboardItem item;
    QString metadata;
    QString detailed;
    const char* what;
};

ClipboardItem make(ItemKind kind, qint64 byteCount = 0)
{
    ClipboardItem item;
    item.kind = kind;
    item.byteCount = byteCount;
    return item;
}

std::vector<ItemCase> itemCases()
{
    const QString sep = QStringLiteral("  •  ");
    std::vector<ItemCase> cases;
    auto add = [&](ClipboardItem item, const QString& metadata, const QString& detailed, const char* what) {
        cases.push_back({std::move(item), metadata, detailed, what});
    };

    ClipboardItem text = make(ItemKind::text, 42);
    text.charCount = 42;
    add(text, QStringLiteral("42 characters"), QStringLiteral("Text") + sep + "42 characters" + sep + "42 bytes",
        "text");
    text.charCount = 1;
    text.byteCount = 1;
    add(text, QStringLiteral("1 character"), QStringLiteral("Text") + sep + "1 character" + sep + "1 byte",
        "one character");
    text.charCount = 123456;
    text.byteCount = 0;
    add(text, QStringLiteral("123456 characters"), QStringLiteral("Text") + sep + "123456 characters",
        "no grouping, no size when empty");
    ClipboardItem counted = make(ItemKind::text);
    counted.plainText = QStringLiteral("e\u0301\U0001F1EB\U0001F1F7!");
    add(counted, QStringLiteral("3 characters"), QStringLiteral("Text") + sep + "3 characters",
        "counted from the text when not stored");
    ClipboardItem rich = make(ItemKind::richText, 2500);
    add(rich, QStringLiteral("0 characters"), QStringLiteral("Text") + sep + "0 characters" + sep + "3 KB",
        "rich text without text");

    ClipboardItem image = make(ItemKind::image, 120000);
    image.pixelSize = PixelSize{1920, 1080};
    add(image, QStringLiteral("1920 × 1080"), QStringLiteral("Image") + sep + "1920 × 1080" + sep + "120 KB",
        "image with pixel size");
    image.pixelSize = PixelSize{0, 1080};
    add(image, QStringLiteral("120 KB"), QStringLiteral("Image") + sep + "120 KB" + sep + "120 KB",
        "zero width: byte size, twice in the detail");
    image.pixelSize = PixelSize{640, 0};
    add(image, QStringLiteral("120 KB"), QStringLiteral("Image") + sep + "120 KB" + sep + "120 KB", "zero height");
    ClipboardItem sizeless = make(ItemKind::image);
    add(sizeless, QStringLiteral("Zero KB"), QStringLiteral("Image") + sep + "Zero KB", "no pixel size, no bytes");

    ClipboardItem link = linkItem(QStringLiteral("https://www.example.com/a"));
    link.byteCount = 25;
    add(link, QStringLiteral("example.com"), QStringLiteral("Link") + sep + "example.com" + sep + "25 bytes", "link");
    ClipboardItem mail = linkItem(QStringLiteral("mailto:a@b.c"));
    add(mail, QStringLiteral("12 characters"), QStringLiteral("Link") + sep + "12 characters",
        "no host: characters of the URL string");
    mail.charCount = 1;
    add(mail, QStringLiteral("1 character"), QStringLiteral("Link") + sep + "1 character", "stored count first");
    ClipboardItem bare = linkItem(std::nullopt, QStringLiteral("not a link"));
    add(bare, QStringLiteral("0 characters"), QStringLiteral("Link") + sep + "0 characters",
        "no URL string: 0, the plain text is not counted");

    ClipboardItem files = make(ItemKind::file, 5000);
    files.fileURLPaths = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    add(files, QStringLiteral("3 files"), QStringLiteral("File") + sep + "3 files", "three files, no size");
    files.fileURLPaths = {QStringLiteral("/a"), QStringLiteral("/b")};
    add(files, QStringLiteral("2 files"), QStringLiteral("File") + sep + "2 files", "two files");
    ClipboardItem file = make(ItemKind::file, 0);
    file.fileURLPaths = {QStringLiteral("/a")};
    add(file, QStringLiteral("File"), QStringLiteral("File"), "one empty file: the label alone");
    file.byteCount = 2500000;
    add(file, QStringLiteral("2.5 MB"), QStringLiteral("File") + sep + "2.5 MB", "one file's size, once");
    ClipboardItem noPaths = make(ItemKind::file, -5);
    add(noPaths, QStringLiteral("File"), QStringLiteral("File"), "no paths, negative size");

    ClipboardItem color = make(ItemKind::color, 7);
    color.colorHex = QStringLiteral("#FF8800");
    add(color, QStringLiteral("#FF8800"), QStringLiteral("Color") + sep + "#FF8800" + sep + "7 bytes", "colour");
    ClipboardItem unnamed = make(ItemKind::color);
    add(unnamed, QStringLiteral("Color"), QStringLiteral("Color"), "colour without hex");

    // Rows another program wrote: no count below zero is shown.
    ClipboardItem hostileText = make(ItemKind::text, -1);
    hostileText.charCount = -5;
    hostileText.plainText = QStringLiteral("hello");
    add(hostileText, QStringLiteral("5 characters"), QStringLiteral("Text") + sep + "5 characters",
        "negative counts: the text's own, no size");
    ClipboardItem hostileImage = make(ItemKind::image, -1);
    add(hostileImage, QStringLiteral("Zero KB"), QStringLiteral("Image") + sep + "Zero KB", "negative size");
    ClipboardItem hostileLink = linkItem(QStringLiteral("mailto:a@b.c"));
    hostileLink.charCount = std::numeric_limits<qint64>::min();
    add(hostileLink, QStringLiteral("12 characters"), QStringLiteral("Link") + sep + "12 characters",
        "the lowest count");
    return cases;
}

} // namespace

TEST(CardFormatTest, MetadataAndDetailedMetadata)
{
    for (const ItemCase& c : itemCases()) {
        EXPECT_EQ(CardFormat::metadata(c.item), c.metadata) << c.what;
        EXPECT_EQ(CardFormat::detailedMetadata(c.item), c.detailed) << c.what;
    }
}
