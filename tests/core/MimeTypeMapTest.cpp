/*
 * Tests the table that maps X11 selection targets to the canonical pasteboard types and back.
 * FakeSource plays another program's offer. canonicalTypes reads its target list. canonicalData
 * asks one chosen target for bytes and turns them into the canonical form: UTF-8 text, a bare URL
 * or raw image bytes. fileURLs takes file paths from the uri-list, or else from the GNOME
 * copied-files target. The last test runs the other way: it builds QMimeData with mimeData and
 * reads it back through QMimeDataSource, so writing and reading have to agree on one table.
 */
#include "Platform/X11/MimeTypeMap.h"
#include "Core/Models/KestrovaConstants.h"
#include "Platform/PasteboardCodec.h"
#include "Platform/PasteboardType.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Another program's offer: targets in order, with their data; a target
// without data is offered but refuses to convert.
class FakeSource final : public MimeSource {
  public:
    // data is nullopt when the owner offers the target but refuses to convert it; truncated marks
    // bytes the owner itself cut, apart from the cut read() makes when data exceeds maxBytes.
    struct Target {
        QString name;
        std::optional<QByteArray> data;
        bool truncated = false;
    };
    explicit FakeSource(QList<Target> targets) : m_targets(std::move(targets)) {}

    // Offers target names exactly as given, protocol targets and duplicates included, so all
    // filtering and ordering is left to the code under test.
    QStringList formats() override
    {
        QStringList names;
        for (const Target& t : m_targets)
            names.append(t.name);
        return names;
    }
    // Logs every request in reads, even for unknown or refused targets. Only the first target of a
    // matching name answers. Data longer than maxBytes comes back cut to maxBytes and flagged
    // truncated; otherwise the target's own truncated flag passes through.
    std::optional<Read> read(const QString& format, qsizetype maxBytes) override
    {
        reads.append(format);
        for (const Target& t : m_targets) {
            if (t.name != format) continue;
            if (!t.data) return std::nullopt;
            if (t.data->size() > maxBytes) return Read{t.data->left(maxBytes), true};
            return Read{*t.data, t.truncated};
        }
        return std::nullopt;
    }
    // Target names in the order read() was asked for them; the charset test compares this list to
    // show that only the chosen target per type is read.
    QStringList reads;

  private:
    QList<Target> m_targets;
};

// Shorthand for the canonical concealed-marker type, which several expectations use.
QString concealed()
{
    return PasteboardType::concealed();
}

} // namespace

TEST(MimeTypeMapTest, TargetsMapToCanonicalTypesInOfferedOrder)
{
    using PT = QStringList;
    struct Case {
        const char* name;
        QList<FakeSource::Target> offered;
        QStringList expected;
    };
    // Each expected list follows the order in which the first target of each canonical type was
    // offered, with duplicates merged: the eight text targets of the first case give one string
    // type, and TIMESTAMP and TARGETS give none. The uri-list and password-hint cases show that
    // canonicalTypes reads some targets' data to decide what they stand for: a uri-list that
    // cannot be read yields no type, while a password hint that cannot be read still yields the
    // concealed marker.
    const Case cases[] = {
        {"plain text from a GTK program",
         {{"TIMESTAMP", {}},
          {"TARGETS", {}},
          {"UTF8_STRING", "x"},
          {"text/plain;charset=utf-8", "x"},
          {"TEXT", "x"},
          {"STRING", "x"},
          {"COMPOUND_TEXT", "x"},
          {"text/plain;charset=ISO-8859-1", "x"}},
         PT{PasteboardType::string()}},
        {"rich text",
         {{"text/html", "<b>x</b>"}, {"application/rtf", "{\\rtf1}"}, {"text/richtext", "r"}, {"UTF8_STRING", "x"}},
         PT{PasteboardType::html(), PasteboardType::rtf(), PasteboardType::string()}},
        {"images: PNG, TIFF and other readable formats keep their MIME names",
         {{"image/png", "p"}, {"image/tiff", "t"}, {"image/jpeg", "j"}, {"image/bmp", "b"}},
         PT{PasteboardType::png(), PasteboardType::tiff(), QStringLiteral("image/jpeg"), QStringLiteral("image/bmp")}},
        {"files",
         {{"text/uri-list", "file:///a\r\nfile:///b\r\n"}, {"x-special/gnome-copied-files", "copy\nfile:///a"}},
         PT{PasteboardType::fileURL()}},
        {"a web link",
         {{"text/uri-list", "https://example.org/\r\n"}, {"text/x-moz-url", "h"}},
         PT{PasteboardType::url()}},
        {"a uri-list with a file and a link",
         {{"text/uri-list", "https://e.org/\r\nfile:///a\r\n"}},
         PT{PasteboardType::fileURL(), PasteboardType::url()}},
        {"an unreadable uri-list says nothing", {{"text/uri-list", std::nullopt}}, PT{}},
        {"gnome-copied-files alone",
         {{"x-special/gnome-copied-files", "copy\nfile:///a"}},
         PT{PasteboardType::fileURL()}},
        {"colour", {{"application/x-color", QByteArray(8, '\0')}}, PT{PasteboardType::color()}},
        {"marker and transient types keep their names",
         {{"com.kestrova.self", "Kestrova"}, {"UTF8_STRING", "x"}, {"org.nspasteboard.TransientType", ""}},
         PT{KestrovaConstants::selfMarkerType(), PasteboardType::string(),
            QStringLiteral("org.nspasteboard.TransientType")}},
        {"concealed marker",
         {{"UTF8_STRING", "pw"}, {"org.nspasteboard.ConcealedType", ""}},
         PT{PasteboardType::string(), concealed()}},
        {"password manager hint \"secret\"",
         {{"UTF8_STRING", "pw"}, {"x-kde-passwordManagerHint", "secret"}},
         PT{PasteboardType::string(), concealed()}},
        {"password manager hint of another value",
         {{"UTF8_STRING", "pw"}, {"x-kde-passwordManagerHint", "public"}},
         PT{PasteboardType::string()}},
        {"an unreadable password hint counts as secret",
         {{"UTF8_STRING", "pw"}, {"x-kde-passwordManagerHint", {}}},
         PT{PasteboardType::string(), concealed()}},
        {"protocol targets only", {{"TARGETS", {}}, {"MULTIPLE", {}}, {"SAVE_TARGETS", {}}}, PT{}},
        {"MIME names in any case",
         {{"Text/HTML", "h"},
          {"TEXT/RTF", "r"},
          {"IMAGE/PNG", "p"},
          {"Image/JPEG", "j"},
          {"Text/URI-List", "https://e.org/"}},
         PT{PasteboardType::html(), PasteboardType::rtf(), PasteboardType::png(), QStringLiteral("image/jpeg"),
            PasteboardType::url()}},
        {"text in any charset that can be decoded",
         {{"text/plain;charset=UTF-16", "x"}, {"text/plain; charset=\"koi8-r\"", "x"}},
         PT{PasteboardType::string()}},
        {"text in a charset nobody knows is no text", {{"text/plain;charset=x-no-such-charset", "x"}}, PT{}},
    };
    // A fresh source per case keeps the reads of one case apart from the next.
    for (const Case& c : cases) {
        FakeSource source(c.offered);
        EXPECT_EQ(MimeTypeMap::canonicalTypes(source), c.expected) << c.name;
    }
}

TEST(MimeTypeMapTest, DataComesFromTheBestOfferedTarget)
{
    // A non-ASCII character makes the UTF-16 case test real transcoding, since its UTF-8 and
    // UTF-16 bytes differ.
    const QString html = QStringLiteral("<p>\u00e9</p>");
    const QString& S = PasteboardType::string();
    // Appends one NUL, as text ended as a C string; the cases below expect trailing NULs to be
    // stripped and inner ones kept.
    const auto cString = [](const QByteArray& text) { return text + '\0'; };
    struct Case {
        const char* name;
        QList<FakeSource::Target> offered;
        QString type;
        std::optional<QByteArray> expected;
    };
    // For text, a target with an explicit UTF-8 charset beats UTF8_STRING, which beats bare
    // text/plain, whatever the offered order, and Latin-1 STRING is used when nothing better is
    // offered. Only the chosen target is read, so its refusal ends the lookup with nullopt and
    // nothing falls back. A URL is the first non-file entry of a uri-list or the first line of
    // UTF-16 text/x-moz-url, and a file URL is the first file entry. A three-byte colour is
    // refused, where the types test offered eight bytes.
    const Case cases[] = {
        {"explicit UTF-8 first",
         {{"text/plain", "plain"}, {"UTF8_STRING", "utf8"}, {"text/plain;charset=utf-8", "cs"}},
         PasteboardType::string(),
         QByteArray("cs")},
        {"only the best target is asked: a refusal is the answer",
         {{"UTF8_STRING", {}}, {"text/plain", "plain"}},
         PasteboardType::string(),
         std::nullopt},
        {"Latin-1 STRING as the last resort",
         {{"STRING", "caf\xe9"}},
         PasteboardType::string(),
         QString::fromUtf8("caf\u00e9").toUtf8()},
        {"HTML as UTF-16 with BOM",
         {{"text/html", QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(html)}},
         PasteboardType::html(),
         html.toUtf8()},
        {"RTF from application/rtf",
         {{"application/rtf", "{\\rtf1 x}"}},
         PasteboardType::rtf(),
         QByteArray("{\\rtf1 x}")},
        {"URL: the first non-file entry",
         {{"text/uri-list", "file:///a\r\nhttps://e.org/x%20y\r\n"}},
         PasteboardType::url(),
         QByteArray("https://e.org/x%20y")},
        {"URL from text/x-moz-url",
         {{"text/x-moz-url", QStringEncoder(QStringEncoder::Utf16LE).encode(QStringLiteral("https://e.org/\ntitle"))}},
         PasteboardType::url(),
         QByteArray("https://e.org/")},
        {"file URL: the first file",
         {{"text/uri-list", "https://e.org/\r\nfile:///a%20b\r\nfile:///c\r\n"}},
         PasteboardType::fileURL(),
         QByteArray("file:///a%20b")},
        {"colour of the wrong size", {{"application/x-color", "123"}}, PasteboardType::color(), std::nullopt},
        {"a type that is not offered", {{"UTF8_STRING", "x"}}, PasteboardType::html(), std::nullopt},
        {"PNG", {{"image/png", "png bytes"}}, PasteboardType::png(), QByteArray("png bytes")},
        {"other image types by their own names",
         {{"image/jpeg", "jpeg"}},
         QStringLiteral("image/jpeg"),
         QByteArray("jpeg")},
        {"concealed through the hint", {{"x-kde-passwordManagerHint", "secret"}}, concealed(), QByteArray("secret")},
        // Text ended as a C string (AbiWord): the NULs are no part of it.
        {"UTF-8 text without its trailing NUL", {{"UTF8_STRING", cString("words")}}, S, QByteArray("words")},
        {"Latin-1 text without its trailing NULs",
         {{"STRING", cString("caf\xe9") + '\0'}},
         S,
         QString::fromUtf8("caf\u00e9").toUtf8()},
        {"UTF-16 text without its trailing NUL",
         {{"text/plain;charset=utf-16",
           QStringEncoder(QStringEncoder::Utf16LE).encode(QStringLiteral("words") + QChar(0))}},
         S,
         QByteArray("words")},
        {"RTF without its trailing NUL",
         {{"text/rtf", cString("{\\rtf1 x}")}},
         PasteboardType::rtf(),
         QByteArray("{\\rtf1 x}")},
        {"HTML without its trailing NUL",
         {{"text/html", cString("<b>x</b>")}},
         PasteboardType::html(),
         QByteArray("<b>x</b>")},
        {"a NUL inside the text stays", {{"UTF8_STRING", cString("a") + 'b'}}, S, cString("a") + 'b'},
        {"NULs alone are empty text", {{"UTF8_STRING", cString("")}}, S, QByteArray("")},
    };
    // Each case asks for one canonical type from a fresh source and compares the exact bytes,
    // nullopt included.
    for (const Case& c : cases) {
        FakeSource source(c.offered);
        EXPECT_EQ(MimeTypeMap::canonicalData(source, c.type), c.expected) << c.name;
    }
}

TEST(MimeTypeMapTest, TextInOtherCharsetsAndCasesIsDecoded)
{
    // Holds a two-byte, a three-byte and a four-byte UTF-8 character, so the UTF-16 cases need a
    // surrogate pair and the UTF-32 case needs four-byte units.
    const QString text = QStringLiteral("h\u00e9llo \u20ac \U0001F600");
    // Encodes the sample in the given byte order, with a byte order mark only when bom is set.
    const auto utf16 = [&](QStringEncoder::Encoding encoding, bool bom) -> QByteArray {
        return QStringEncoder(encoding, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default)
            .encode(text);
    };
    struct Case {
        const char* target;
        QByteArray data;
        QString expected;
    };
    // UTF-16 without a BOM has to decode in both byte orders under the plain utf-16 charset, and
    // charset names match whatever their case and quoting, as does the text/plain part of the
    // target name.
    const Case cases[] = {
        {"text/plain;charset=UTF-8", text.toUtf8(), text},
        {"TEXT/PLAIN; CHARSET=\"Utf-8\"", text.toUtf8(), text},
        {"text/plain;charset=utf-16", utf16(QStringEncoder::Utf16LE, true), text},
        {"text/plain;charset=utf-16", utf16(QStringEncoder::Utf16BE, true), text},
        {"text/plain;charset=utf-16", utf16(QStringEncoder::Utf16LE, false), text},
        {"text/plain;charset=utf-16", utf16(QStringEncoder::Utf16BE, false), text},
        {"text/plain;charset=UTF-16LE", utf16(QStringEncoder::Utf16LE, false), text},
        {"text/plain;charset=utf-16be", utf16(QStringEncoder::Utf16BE, false), text},
        {"text/plain;charset=utf-32", QStringEncoder(QStringEncoder::Utf32LE).encode(text), text},
        {"text/plain;charset=ISO-8859-15", "caf\xe9 \xa4", QStringLiteral("caf\u00e9 \u20ac")},
        {"text/plain;charset=windows-1252", "\x93q\x94", QStringLiteral("\u201cq\u201d")},
        {"text/plain;charset=Shift_JIS", "\x93\xfa\x96\x7b", QStringLiteral("\u65e5\u672c")},
    };
    // Each target has to be recognised as text first and then decoded; the expected bytes are the
    // sample as UTF-8.
    for (const Case& c : cases) {
        FakeSource source({{QString::fromLatin1(c.target), c.data}});
        EXPECT_EQ(MimeTypeMap::canonicalTypes(source), QStringList{PasteboardType::string()}) << c.target;
        EXPECT_EQ(MimeTypeMap::canonicalData(source, PasteboardType::string()), c.expected.toUtf8()) << c.target;
    }

    // Wide text is read far enough for the UTF-8 limit, then cut as UTF-8.
    FakeSource wide({{"text/plain;charset=utf-16", QStringEncoder(QStringEncoder::Utf16LE).encode(QString(50, u'a'))}});
    // Fifty 'a' characters are 100 bytes of UTF-16, and a limit of 30 still gives 30 UTF-8 bytes,
    // so the limit applies to the converted text and not to the raw read.
    EXPECT_EQ(MimeTypeMap::canonicalData(wide, PasteboardType::string(), 30), QByteArray(30, 'a'));

    // HTML in a charset of its own, and UTF-8 text preferred to UTF-16.
    const QByteArray html16 = QStringEncoder(QStringEncoder::Utf16LE).encode(QStringLiteral("<b>\u00e9</b>"));
    // UTF-16 text is offered before UTF-8 text to show that the charset, not the offer order,
    // decides; the HTML brings its own charset in its target name.
    FakeSource both({{"text/plain;charset=utf-16", utf16(QStringEncoder::Utf16LE, true)},
                     {"Text/Plain;Charset=UTF-8", "eight"},
                     {"text/html; charset=UTF-16LE", html16}});
    EXPECT_EQ(MimeTypeMap::canonicalData(both, PasteboardType::string()), QByteArray("eight"));
    EXPECT_EQ(MimeTypeMap::canonicalData(both, PasteboardType::html()), QStringLiteral("<b>\u00e9</b>").toUtf8());
    // Only the chosen target for each type is read: the UTF-16 text target is never asked.
    EXPECT_EQ(both.reads,
              (QStringList{QStringLiteral("Text/Plain;Charset=UTF-8"), QStringLiteral("text/html; charset=UTF-16LE")}));
}

TEST(MimeTypeMapTest, LongTextIsCutAndOtherLongDataRefused)
{
    const QString html = QStringLiteral("<p>\u00e9\u00e9\u00e9\u00e9</p>"); // 15 bytes as UTF-8
    struct Case {
        const char* name;
        FakeSource::Target offered;
        QString type;
        qsizetype maxBytes;
        std::optional<QByteArray> expected;
    };
    // Text types (plain, RTF, HTML) are cut at maxBytes after conversion to UTF-8, even inside a
    // character: three Latin-1 é bytes become six UTF-8 bytes, and a limit of 5 keeps two whole
    // characters and one lead byte. The UTF-16 HTML at 6 keeps "<p>", one é and one byte. Text the
    // owner cut is returned as it came. Images and URLs over the limit, or cut by the owner, are
    // refused.
    const Case cases[] = {
        {"text within the limit", {"UTF8_STRING", "12345"}, PasteboardType::string(), 5, QByteArray("12345")},
        {"text over the limit is cut", {"UTF8_STRING", "123456"}, PasteboardType::string(), 5, QByteArray("12345")},
        {"text the owner cut (over the read cap)",
         {"UTF8_STRING", "123", true},
         PasteboardType::string(),
         100,
         QByteArray("123")},
        {"Latin-1 grows as UTF-8 and is cut after",
         {"STRING", "\xe9\xe9\xe9"},
         PasteboardType::string(),
         5,
         QByteArray("\xc3\xa9\xc3\xa9\xc3")},
        {"RTF is cut", {"text/rtf", "{\\rtf1 long}"}, PasteboardType::rtf(), 6, QByteArray("{\\rtf1")},
        {"UTF-16 HTML is cut as UTF-8",
         {"text/html", QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(html)},
         PasteboardType::html(),
         6,
         QByteArray("<p>\xc3\xa9\xc3")},
        {"UTF-16 HTML within the limit",
         {"text/html", QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(html)},
         PasteboardType::html(),
         15,
         html.toUtf8()},
        {"a PNG over the limit is refused", {"image/png", "0123456789"}, PasteboardType::png(), 9, std::nullopt},
        {"a PNG the owner cut is refused", {"image/png", "01234", true}, PasteboardType::png(), 100, std::nullopt},
        {"a URL over the limit is refused",
         {"text/uri-list", "https://example.org/\r\n"},
         PasteboardType::url(),
         5,
         std::nullopt},
    };
    for (const Case& c : cases) {
        FakeSource source({c.offered});
        EXPECT_EQ(MimeTypeMap::canonicalData(source, c.type, c.maxBytes), c.expected) << c.name;
    }
    // The owner marks this list as cut even though both entries look complete and the list is
    // short.
    FakeSource cutList({{"text/uri-list", "file:///a\r\nfile:///b", true}});
    EXPECT_TRUE(MimeTypeMap::fileURLs(cutList).isEmpty()); // a cut list may end in half a path
}

TEST(MimeTypeMapTest, FileUrlsComeFromTheUriListElseGnomeCopiedFiles)
{
    // When both targets are offered the uri-list wins and the GNOME list is never used; the https
    // entry is dropped because only file URLs count.
    FakeSource both({{"text/uri-list", "file:///one\r\nhttps://e.org/\r\nfile:///two\r\n"},
                     {"x-special/gnome-copied-files", "copy\nfile:///other"}});
    EXPECT_EQ(MimeTypeMap::fileURLs(both),
              (QList<QUrl>{QUrl(QStringLiteral("file:///one")), QUrl(QStringLiteral("file:///two"))}));
    // Without a uri-list the GNOME target is used; its first line is the operation word (cut
    // here), not a path.
    FakeSource gnomeOnly(QList<FakeSource::Target>{{"x-special/gnome-copied-files", "cut\nfile:///x\nfile:///y"}});
    EXPECT_EQ(MimeTypeMap::fileURLs(gnomeOnly),
              (QList<QUrl>{QUrl(QStringLiteral("file:///x")), QUrl(QStringLiteral("file:///y"))}));
    // A uri-list of links only gives no files, and with no GNOME target there is nothing to fall
    // back to.
    FakeSource links(QList<FakeSource::Target>{{"text/uri-list", "https://e.org/\r\n"}});
    EXPECT_TRUE(MimeTypeMap::fileURLs(links).isEmpty());
}

TEST(MimeTypeMapTest, WrittenItemsReadBackThroughTheSameTable)
{
    // What the paste service writes for a rich-text item, a link, a colour
    // and a file item of three paths.
    PasteboardItem rich;
    // The marker is set first, so it is also the first canonical type read back.
    rich.setString(KestrovaConstants::selfMarkerType(), QStringLiteral("Kestrova"));
    rich.setString(PasteboardType::string(), QStringLiteral("Hello \u00e9"));
    rich.setData(PasteboardType::rtf(), "{\\rtf1 Hello}");
    rich.setString(PasteboardType::html(), QStringLiteral("<b>Hello</b>"));

    // mimeData builds the QMimeData from the items, and QMimeDataSource presents it as a
    // MimeSource so the same reading code runs on it; mime keeps ownership and stays alive for the
    // reads below.
    auto mime = MimeTypeMap::mimeData({rich});
    QMimeDataSource richSource(mime.get());
    EXPECT_EQ(MimeTypeMap::canonicalTypes(richSource),
              (QStringList{KestrovaConstants::selfMarkerType(), PasteboardType::string(), PasteboardType::rtf(),
                           PasteboardType::html()}));
    // Every type written has to read back byte for byte, including the UTF-8 of the non-ASCII
    // plain text.
    for (const QString& type : rich.types()) {
        EXPECT_EQ(MimeTypeMap::canonicalData(richSource, type), rich.data(type)) << type.toStdString();
    }

    PasteboardItem colour;
    // The colour item also carries its hex as text, but only the colour type is read back here;
    // comparing rgba64 checks alpha too.
    colour.setString(PasteboardType::string(), QStringLiteral("#FF800080"));
    colour.setData(PasteboardType::color(), PasteboardCodec::encodeColor(QColor(255, 128, 0, 128)));
    auto colourMime = MimeTypeMap::mimeData({colour});
    QMimeDataSource colourSource(colourMime.get());
    EXPECT_EQ(
        PasteboardCodec::decodeColor(*MimeTypeMap::canonicalData(colourSource, PasteboardType::color()))->rgba64(),
        QColor(255, 128, 0, 128).rgba64());

    // Three file items become one uri-list and one GNOME list in item order, while the plain text
    // comes from the first item only, as the third item's string shows.
    PasteboardItem first, second, third;
    first.setString(KestrovaConstants::selfMarkerType(), QStringLiteral("Kestrova"));
    first.setString(PasteboardType::fileURL(), QStringLiteral("file:///tmp/a%20b"));
    first.setString(PasteboardType::string(), QStringLiteral("/tmp/a b\n/tmp/c\n/tmp/d"));
    second.setString(PasteboardType::fileURL(), QStringLiteral("file:///tmp/c"));
    third.setString(PasteboardType::fileURL(), QStringLiteral("file:///tmp/d"));
    third.setString(PasteboardType::string(), QStringLiteral("later items do not replace the first's text"));
    auto filesMime = MimeTypeMap::mimeData({first, second, third});
    // uri-list lines end in CRLF, the last one included, and the percent-encoded space stays as
    // written.
    EXPECT_EQ(filesMime->data(QStringLiteral("text/uri-list")),
              QByteArray("file:///tmp/a%20b\r\nfile:///tmp/c\r\nfile:///tmp/d\r\n"));
    // The GNOME list starts with the word copy and joins paths with bare newlines, with no newline
    // after the last.
    EXPECT_EQ(filesMime->data(QStringLiteral("x-special/gnome-copied-files")),
              QByteArray("copy\nfile:///tmp/a%20b\nfile:///tmp/c\nfile:///tmp/d"));
    // text() is the first item's plain string; the third item's text is dropped.
    EXPECT_EQ(filesMime->text(), QStringLiteral("/tmp/a b\n/tmp/c\n/tmp/d"));
    QMimeDataSource filesSource(filesMime.get());
    EXPECT_EQ(MimeTypeMap::fileURLs(filesSource).size(), 3);
    EXPECT_TRUE(MimeTypeMap::canonicalTypes(filesSource).contains(KestrovaConstants::selfMarkerType()));
}
