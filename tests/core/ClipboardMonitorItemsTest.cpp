// What kind of item a copy becomes, and how much of it is kept.
#include "ClipboardMonitorHarness.h"
#include "Core/Capture/CaptureText.h"
#include "Platform/PasteboardCodec.h"

#include "support/ImageBytes.h"
#include "support/LogCapture.h"
#include <QFile>

#include <gtest/gtest.h>

using namespace MonitorTesting;

namespace {

using TestImages::encoded;

// toEncoded percent-escapes the path, so a name with a space such as "two words.txt" reaches the
// monitor as %20.
PasteboardItem fileURL(const QString& path)
{
    return item({{PasteboardType::fileURL(), QUrl::fromLocalFile(path).toEncoded()}});
}

// RTF whose text is `text`, padded with a hidden destination to `size` bytes.
QByteArray rtfOfSize(const QByteArray& text, qsizetype size)
{
    // The \* generator group holds only padding, so the RTF's text stays `text` while its byte
    // size grows.
    const QByteArray head = "{\\rtf1\\ansi " + text + "{\\*\\generator ";
    // The 2 subtracted bytes are the closing "}}", so the result is exactly `size` bytes:
    // 2,000,000 for the large case. When `size` is below the head plus 2, the padding is clamped
    // to 0 and the result is longer than asked.
    return head + QByteArray(std::max<qsizetype>(0, size - head.size() - 2), 'x') + "}}";
}

// The fields a capture sets besides its content.
ClipboardItem withCaptureFields(ClipboardItem expected, const ClipboardItem& actual, const Harness& h)
{
    // The harness clock does not move, so now() equals the capture time. The source app fields are
    // those of the frontmost textEditor() the harness sets.
    expected.id = actual.id;
    expected.createdAt = h.clock.now();
    expected.sourceAppBundleID = textEditor().bundleIdentifier;
    expected.sourceAppName = textEditor().localizedName;
    return expected;
}

} // namespace

TEST(ClipboardMonitorItemsTest, Precedence)
{
    const QByteArray png = TestImages::png(filled(4, 3));
    const QByteArray color = PasteboardCodec::encodeColor(QColor(255, 128, 0));
    const QByteArray rtf = "{\\rtf1 rich}";
    const QByteArray html = "<b>rich</b>";
    const QByteArray caption = "a caption";
    QByteArray sizeless = png; // a PNG signature and nothing readable after it
    sizeless.truncate(8);
    const QString& S = PasteboardType::string();
    struct Case {
        const char* name;
        QList<PasteboardItem> content;
        std::optional<ItemKind> kind;
    };
    // Read top to bottom: files win over everything, and a colour that decodes wins over images
    // and text. An image wins over plain text but gives way to HTML or RTF beside non-blank text.
    // A link string wins over HTML. Whitespace-only text or an unknown type alone produces no
    // item.
    const Case cases[] = {
        {"files win over everything",
         {fileURL(QStringLiteral("/tmp/a.txt")),
          item({{PasteboardType::color(), color}, {PasteboardType::png(), png}, {S, caption}})},
         ItemKind::file},
        {"colour wins over image and text",
         {item({{PasteboardType::color(), color},
                {PasteboardType::png(), png},
                {S, caption},
                {PasteboardType::html(), html}})},
         ItemKind::color},
        {"colour that does not decode gives way",
         {item({{PasteboardType::color(), "bad"}, {S, caption}})},
         ItemKind::text},
        {"image with text but no rich text", {item({{S, caption}, {PasteboardType::png(), png}})}, ItemKind::image},
        {"image with text and HTML",
         {item({{S, caption}, {PasteboardType::html(), html}, {PasteboardType::png(), png}})},
         ItemKind::richText},
        {"image with text and RTF",
         {item({{S, caption}, {PasteboardType::rtf(), rtf}, {PasteboardType::png(), png}})},
         ItemKind::richText},
        {"image with blank text and HTML",
         {item({{S, " \n\t"}, {PasteboardType::html(), html}, {PasteboardType::png(), png}})},
         ItemKind::image},
        {"image alone", {item({{PasteboardType::png(), png}})}, ItemKind::image},
        {"TIFF alone", {item({{PasteboardType::tiff(), encoded(filled(4, 3), "TIFF")}})}, ItemKind::image},
        {"JPEG alone", {item({{QStringLiteral("image/jpeg"), encoded(filled(4, 3), "JPEG")}})}, ItemKind::image},
        {"image without a readable size", {item({{S, caption}, {PasteboardType::png(), sizeless}})}, ItemKind::text},
        {"link wins over rich text",
         {item({{S, "https://example.com"}, {PasteboardType::html(), html}})},
         ItemKind::link},
        {"URL type alone", {item({{PasteboardType::url(), "https://example.com/x"}})}, ItemKind::link},
        {"HTML alone", {item({{PasteboardType::html(), html}})}, ItemKind::richText},
        {"RTF alone", {item({{PasteboardType::rtf(), rtf}})}, ItemKind::richText},
        {"text alone", {text(QStringLiteral("words"))}, ItemKind::text},
        {"white space alone", {text(QStringLiteral(" \t\n "))}, std::nullopt},
        {"an unknown type alone", {item({{QStringLiteral("application/x-custom"), "data"}})}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh harness, whose destructor waits out image work, so nothing from
        // one case reaches the next.
        Harness h;
        const QList<ClipboardItem> captured = h.capture(c.content);
        // ASSERT stops the case before captured[0] is read when the expected delivery is missing.
        ASSERT_EQ(captured.size(), c.kind ? 1 : 0);
        if (c.kind) {
            EXPECT_EQ(captured[0].kind, *c.kind);
        }
    }
}

TEST(ClipboardMonitorItemsTest, TextLinkAndRichTextFields)
{
    const QByteArray twoMegabyteRtf = rtfOfSize("Big RTF text", 2'000'000);
    const QByteArray smallRtf = "{\\rtf1 Small}";
    const QByteArray html = "<p>Hello</p>";
    // At 3 + (maxRichBytes - 7) + 4 bytes, this HTML is exactly maxRichBytes long.
    const QByteArray htmlAtLimit = "<p>" + QByteArray(CaptureText::maxRichBytes - 7, 'h') + "</p>";
    const QByteArray invalidHtml(1'000'000, '\xff'); // becomes 3,000,000 bytes of U+FFFD
    const QString raw = QStringLiteral("  Hello w\u00f6rld \n");
    const QString& S = PasteboardType::string();

    // Only content fields are set here; withCaptureFields fills id, time and source before the
    // whole item is compared.
    const auto expect = [](ItemKind kind, const QString& plain, qint64 chars, qint64 bytes) {
        ClipboardItem e;
        e.kind = kind;
        e.plainText = plain;
        e.charCount = chars;
        e.byteCount = bytes;
        return e;
    };
    struct Case {
        const char* name;
        PasteboardItem content;
        ClipboardItem expected;
    };
    QList<Case> cases{
        {"link is the trimmed address", text(QStringLiteral(" https://example.com/a\n")),
         [&] {
             ClipboardItem e = expect(ItemKind::link, QStringLiteral("https://example.com/a"), 21, 21);
             e.urlString = e.plainText.toOptional();
             return e;
         }()},
        {"rich text keeps the untrimmed text", item({{S, raw.toUtf8()}, {PasteboardType::html(), html}}),
         [&] {
             // The raw text is 15 clusters, 2 spaces + "Hello" + space + "wörld" + space +
             // newline, but 16 bytes because ö takes two. byteCount adds the stored HTML's bytes.
             ClipboardItem e = expect(ItemKind::richText, raw, 15, 16 + html.size());
             e.htmlString = QString::fromUtf8(html);
             return e;
         }()},
        {"small RTF is stored", item({{S, "Small"}, {PasteboardType::rtf(), smallRtf}}),
         [&] {
             // byteCount is the 5 text bytes plus the RTF kept beside them.
             ClipboardItem e = expect(ItemKind::richText, QStringLiteral("Small"), 5, 5 + smallRtf.size());
             e.rtfData = smallRtf;
             return e;
         }()},
        {"2 MB of RTF is dropped", item({{S, "Plain"}, {PasteboardType::rtf(), twoMegabyteRtf}}),
         expect(ItemKind::text, QStringLiteral("Plain"), 5, 5)},
        {"RTF alone gives its text even when too large to keep", item({{PasteboardType::rtf(), twoMegabyteRtf}}),
         expect(ItemKind::text, QStringLiteral("Big RTF text"), 12, 12)},
        {"HTML of exactly 1 MiB is stored", item({{S, "x"}, {PasteboardType::html(), htmlAtLimit}}),
         [&] {
             // At exactly the limit the HTML is kept and all of it is counted. The next two cases
             // fall back to text: one byte more, or invalid bytes that decode to three times their
             // size.
             ClipboardItem e = expect(ItemKind::richText, QStringLiteral("x"), 1, 1 + CaptureText::maxRichBytes);
             e.htmlString = QString::fromUtf8(htmlAtLimit);
             return e;
         }()},
        {"HTML one byte over is dropped", item({{S, "x"}, {PasteboardType::html(), htmlAtLimit + "!"}}),
         expect(ItemKind::text, QStringLiteral("x"), 1, 1)},
        {"HTML that grows past the limit when decoded is dropped",
         item({{S, "x"}, {PasteboardType::html(), invalidHtml}}), expect(ItemKind::text, QStringLiteral("x"), 1, 1)},
        {"HTML alone is its own text", item({{PasteboardType::html(), html}}),
         [&] {
             // With no string type the decoded HTML is the plain text too. Its 12 bytes count
             // twice, as text and as HTML, giving 24.
             ClipboardItem e = expect(ItemKind::richText, QString::fromUtf8(html), 12, 24);
             e.htmlString = QString::fromUtf8(html);
             return e;
         }()},
        {"characters are grapheme clusters", text(QStringLiteral("e\u0301\U0001F1EB\U0001F1F7")),
         expect(ItemKind::text, QStringLiteral("e\u0301\U0001F1EB\U0001F1F7"), 2, 11)},
    };
    // The last case above is 2 clusters in 11 bytes: e (1), U+0301 (2) and two regional indicators
    // (4 each) forming one flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const QList<ClipboardItem> captured = h.capture({c.content});
        ASSERT_EQ(captured.size(), 1);
        EXPECT_EQ(captured[0], withCaptureFields(c.expected, captured[0], h));
    }
}

TEST(ClipboardMonitorItemsTest, LongTextIsCutAtACharacterBoundary)
{
    // 5,000,001 bytes of a letter with an accent (three bytes, one character).
    const QString original = QStringLiteral("e\u0301").repeated(1'666'667);
    Harness h;
    const QList<ClipboardItem> captured = h.capture({text(original)});
    ASSERT_EQ(captured.size(), 1);
    const QString& kept = *captured[0].plainText;
    EXPECT_EQ(kept.toUtf8().size(), CaptureText::maxTextBytes - 1);
    EXPECT_TRUE(original.startsWith(kept));
    EXPECT_TRUE(kept.endsWith(QStringLiteral("e\u0301")));
    // Both counts describe the kept prefix, not the original: (maxTextBytes - 1) / 3 whole pairs.
    EXPECT_EQ(captured[0].charCount, (CaptureText::maxTextBytes - 1) / 3);
    EXPECT_EQ(captured[0].byteCount, CaptureText::maxTextBytes - 1);
}

TEST(ClipboardMonitorItemsTest, FilesAndColours)
{
    Harness h;
    QStringList paths;
    for (const auto& [name, bytes] :
         {std::pair{"one.txt", QByteArray("abc")}, {"two words.txt", QByteArray("12345")}}) {
        paths.append(h.temp.filePath(QString::fromLatin1(name)));
        QFile file(paths.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    paths.append(h.temp.filePath(QStringLiteral("missing \u00e9.txt"))); // counts 0

    // All three paths are listed, the missing file included. The text is their newline join.
    ClipboardItem expectedFiles;
    expectedFiles.kind = ItemKind::file;
    expectedFiles.fileURLPaths = paths;
    expectedFiles.plainText = paths.join(u'\n');
    expectedFiles.charCount = expectedFiles.plainText->size(); // one cluster per unit here
    // byteCount sums the sizes of the files that exist.
    expectedFiles.byteCount = 3 + 5;
    QList<ClipboardItem> captured = h.capture({fileURL(paths[0]), fileURL(paths[1]), fileURL(paths[2])});
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured[0], withCaptureFields(expectedFiles, captured[0], h));

    ClipboardItem expectedColor;
    expectedColor.kind = ItemKind::color;
    // The colour is half transparent, so alpha is a fourth hex pair. The "#ff8000" text beside it
    // omits alpha and is not used.
    expectedColor.plainText = QStringLiteral("#FF800080");
    expectedColor.colorHex = expectedColor.plainText.toOptional();
    expectedColor.charCount = 9;
    expectedColor.byteCount = 9;
    // The same harness is reused; capture hands back and clears what was delivered, so only the
    // colour item is here.
    captured = h.capture({item({{PasteboardType::color(), PasteboardCodec::encodeColor(QColor(255, 128, 0, 128))},
                                {PasteboardType::string(), "#ff8000"}})});
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured[0], withCaptureFields(expectedColor, captured[0], h));
}

// A colour picker's own hex text beside its colour is what was copied, as
// long as it names the same colour: gpick sends 0x7FFF for the 0x80 of
// "#00CC80", which rounds to 7F on its own.
TEST(ClipboardMonitorItemsTest, AColoursOwnHexTextNamesItWhenItIsTheSameColour)
{
    // The four 16-bit components are packed in native byte order. 0xCCCC becomes CC on its own and
    // 0x7FFF becomes 7F.
    const auto xColor = [](quint16 red, quint16 green, quint16 blue, quint16 alpha) {
        const quint16 components[4] = {red, green, blue, alpha};
        return QByteArray(reinterpret_cast<const char*>(components), sizeof components);
    };
    const QByteArray gpick = xColor(0, 0xCCCC, 0x7FFF, 0xFFFF);
    struct Case {
        const char* name;
        QByteArray color;
        std::optional<QByteArray> text;
        QString hex;
    };
    // The string names the item only when it is the same colour. A trailing line break and lower
    // case are accepted and the output is upper case. Another colour, another notation, 80 leading
    // spaces, or text without the components' non-full alpha give the hex of the components.
    const Case cases[] = {
        {"the picker's hex text", gpick, "#00CC80", "#00CC80"},
        {"in lower case, with a line break", gpick, "#00cc80\n", "#00CC80"},
        {"no text: the components alone", gpick, std::nullopt, "#00CC7F"},
        {"a text naming another colour", gpick, "#00CC90", "#00CC7F"},
        {"a text in another form", gpick, "rgb(0, 204, 128)", "#00CC7F"},
        {"a hex text far down a long text", gpick, QByteArray(80, ' ') + "#00CC80", "#00CC7F"},
        {"alpha from the text too", xColor(0, 0xCCCC, 0x7FFF, 0x7FFF), "#00CC8080", "#00CC8080"},
        {"alpha the text leaves out is no match", xColor(0, 0xCCCC, 0x7FFF, 0x7FFF), "#00CC80", "#00CC7F7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        PasteboardItem copied = item({{PasteboardType::color(), c.color}});
        if (c.text) copied.setData(PasteboardType::string(), *c.text);
        const QList<ClipboardItem> captured = h.capture({copied});
        ASSERT_EQ(captured.size(), 1);
        EXPECT_EQ(captured[0].kind, ItemKind::color);
        // colorHex and plainText both carry the chosen hex.
        EXPECT_EQ(captured[0].colorHex.value_or(QString()), c.hex);
        EXPECT_EQ(captured[0].plainText, c.hex);
    }
}

// A file item names files on this machine by absolute path only: whatever
// else a list offers is left out, and a copy left with no file is no file
// item.
TEST(ClipboardMonitorItemsTest, FileItemsTakeOnlyAbsoluteLocalPaths)
{
    struct Case {
        const char* url;
        const char* path; // nullptr: left out
    };
    // Only absolute paths with an empty or localhost host are kept, percent-decoded, a newline
    // included. Relative URLs, "." or ".." segments, a NUL byte and a remote host are rejected.
    const Case cases[] = {
        {"file:///tmp/kept.txt", "/tmp/kept.txt"},
        {"file://localhost/tmp/local%20host.txt", "/tmp/local host.txt"},
        {"file:///tmp/line%0Abreak.txt", "/tmp/line\nbreak.txt"}, // a legal file name
        {"file:relative/name.txt", nullptr},
        {"file:../../etc/passwd", nullptr},
        {"file:///tmp/../../etc/passwd", nullptr},
        {"file:///tmp/./x", nullptr},
        {"file:///tmp/nul%00byte", nullptr},
        {"file://fileserver/share/x", nullptr},
    };
    Harness h;
    QList<PasteboardItem> offered;
    QStringList kept;
    // Each URL is captured alone, beside a string. A rejected one leaves a text item holding
    // "beside" and no paths. Each URL is also collected for the combined copy below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        offered.append(item({{PasteboardType::fileURL(), QByteArray(c.url)}}));
        if (c.path) kept.append(QString::fromUtf8(c.path));
        // Alone, with the text another program offers beside it.
        const QList<ClipboardItem> alone =
            h.capture({item({{PasteboardType::fileURL(), QByteArray(c.url)}, {PasteboardType::string(), "beside"}})});
        ASSERT_EQ(alone.size(), 1);
        if (c.path) {
            EXPECT_EQ(alone[0].kind, ItemKind::file);
            EXPECT_EQ(alone[0].fileURLPaths, QStringList{QString::fromUtf8(c.path)});
        } else {
            EXPECT_EQ(alone[0].kind, ItemKind::text);
            EXPECT_TRUE(alone[0].fileURLPaths.isEmpty());
        }
    }
    // Offered together, the URLs give one file item listing only the accepted paths, in order.
    const QList<ClipboardItem> all = h.capture(offered);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].fileURLPaths, kept);
    EXPECT_EQ(all[0].plainText, kept.join(u'\n'));
}

// The paths joined by newlines are the item's text, bound like any text; a
// list over the bound is dropped whole, not kept in part or as text.
TEST(ClipboardMonitorItemsTest, AFileListOverTheTextLimitIsDropped)
{
    Harness h;
    // Paths of 64 bytes: a newline after each but the last.
    const auto list = [](qsizetype count) {
        QList<PasteboardItem> items;
        for (qsizetype i = 0; i < count; ++i) {
            // "/tmp/" plus 59 digits makes 64 bytes. With a newline after every path but the last,
            // n paths take 65n - 1 bytes.
            const QByteArray path = "/tmp/" + QByteArray::number(i).rightJustified(59, '0');
            items.append(
                item({{PasteboardType::fileURL(), QUrl::fromLocalFile(QString::fromLatin1(path)).toEncoded()}}));
        }
        // The string item does not stop a file item. Over the limit it is not delivered in its
        // place either.
        items.append(item({{PasteboardType::string(), "the paths as text"}}));
        return items;
    };
    // This is the largest n with 65n - 1 <= maxTextBytes: for a limit of 649, it gives 10 paths of
    // exactly 649 bytes.
    const qsizetype fitting = (CaptureText::maxTextBytes + 1) / 65;
    QList<ClipboardItem> captured = h.capture(list(fitting));
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured[0].fileURLPaths.size(), fitting);

    // LogCapture gathers the log lines written while it exists, here only the drop message naming
    // the file count.
    LogCapture log;
    // One path more takes 65 bytes past the fitting list and crosses the limit, so nothing at all
    // is delivered.
    EXPECT_TRUE(h.capture(list(fitting + 1)).isEmpty());
    EXPECT_EQ(
        log.lines(),
        QStringList{QStringLiteral("Kestrova: dropped a copy of %1 files, over the size limit").arg(fitting + 1)});
}
