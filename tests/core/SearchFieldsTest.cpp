/*
 * Tests the helpers that turn a ClipboardItem into the lowercase UTF-8 fields the search scores.
 * graphemePrefixLength gives the code units spanned by the first count characters. lowerUtf8
 * lowercases to UTF-8, lastPathComponent names a path's last part, and searchFields and appFields
 * collect an item's fields. Boundaries are checked against SearchReference's whole-text analysis
 * and CaptureText::characterCount. Lowercasing is checked against QString::toLower, and the
 * 1024-character cut of an item's text through searchFields.
 */
#include "Core/Search/SearchFields.h"

#include "Core/Capture/CaptureText.h"
#include "SearchReference.h"

#include <gtest/gtest.h>

using namespace SearchEngine;

namespace {

// Joins piece times times; zero or fewer times gives an empty string.
QString repeated(const QString& piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// Reads a null-terminated UTF-16 literal, so characters outside the BMP can be written as \U
// escapes.
QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEST(SearchFieldsTest, GraphemePrefixAgreesWithWholeTextAnalysis)
{
    // Each text is cut at several counts; the fast path (ASCII runs, growing
    // windows) must give the boundary that analysing the whole text gives.
    const QString family = u(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString flag = u(u"\U0001F1E9\U0001F1EA");
    const QString texts[] = {
        QStringLiteral("plain ascii text with no surprises at all"),
        u(u"ab\u0301cd\u0301\u0302e"),
        u(u"\u0301\u0301abc"),
        QStringLiteral("a\r\nb\r\r\n\n\rc"),
        u(u"\r\u0301x\r\n\u0301y"),
        u(u"e\u0301\r\nx\u0301\r\n\r\n"),
        u(u"x") + family + u(u"y") + family + family + u(u"z"),
        u(u"a") + flag + u(u"\U0001F1E9") + flag + u(u"b"),
        u(u"\u1100\u1161\u11A8\uAC00\u11A8x"),                                       // Hangul jamo sequences
        u(u"\u0915\u094D\u0937\u093F x"),                                            // Devanagari with a spacing mark
        QChar(0xD83D) + QStringLiteral(" x ") + QChar(0xDE00) + u(u" y \U0001F600"), // lone surrogates
        u(u"a") + family + u(u"\uFE0F\u200D") + flag,
        u(u"x\u00A9\u200D\U0001F600\u00AE\u200D\u00A9 y"), // emoji sequences joining Latin-1 symbols
        u(u"ab\u06001c\u0600\u0600x"),                     // prepended marks join what follows
        u(u"na\u00efve caf\u00e9 \u00c5ngstr\u00f6m \u0413\u0443 \u6771\u4eac \u0915\u094D"),
        repeated(QStringLiteral("a"), 1023) + u(u"\r\nxyz"),
        repeated(QStringLiteral("a"), 1023) + u(u"e\u0301xyz"),
        repeated(u(u"e\u0301"), 1500),
        repeated(family, 700),
        repeated(flag, 1100) + u(u"\U0001F1E9"),
        repeated(QStringLiteral("x"), 2047) + u(u"\U0001F600") + repeated(QStringLiteral("x"), 10),
        u(u"a") + repeated(u(u"\u0301"), 9000) + u(u"bc") + repeated(QStringLiteral("d"), 3000),
        repeated(QStringLiteral("ab "), 500) + u(u"\u0301") + repeated(u(u"\u00e9t\u00e9 "), 800),
    };
    for (const QString& text : texts) {
        // Counts from 1 to 5000 fall inside short texts, past their end, and around the 1024 cut.
        for (qsizetype count : {1, 2, 3, 7, 100, 1024, 5000}) {
            EXPECT_EQ(graphemePrefixLength(text, count), SearchReference::graphemePrefixLength(text, count))
                << "count " << count << " in a text of " << text.size() << " code units starting "
                << text.left(12).toStdString();
        }
    }
}

TEST(SearchFieldsTest, SearchedTextEndsOnWholeCharacters)
{
    // Qt 6.4's boundary finder split the emoji after the Devanagari spacing
    // mark into surrogate halves and counted the flag after the family as two
    // characters, so the search cut through both.
    const QString namaste = u(u"\u0928\u092E\u0938\u094D\u0924\u0947");
    const QString thumbs = u(u"\U0001F44D");
    const QString family = u(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString flag = u(u"\U0001F1E9\U0001F1EA");
    // The Devanagari word's character count as CaptureText sees it, at least 3 as asserted.
    const qsizetype letters = CaptureText::characterCount(namaste);
    ASSERT_GE(letters, 3);

    const QString devanagari = namaste + thumbs + thumbs + thumbs;
    // Each emoji added to the count adds its two UTF-16 units: emoji = 2 gives namaste.size() + 4.
    for (qsizetype emoji = 0; emoji <= 3; ++emoji)
        EXPECT_EQ(graphemePrefixLength(devanagari, letters + emoji), namaste.size() + emoji * thumbs.size()) << emoji;
    const QString joined = family + flag + QStringLiteral("x");
    EXPECT_EQ(graphemePrefixLength(joined, 1), family.size());
    EXPECT_EQ(graphemePrefixLength(joined, 2), family.size() + flag.size());

    // The same texts ending the 1024 characters of an item's searched text.
    struct Case {
        const char* name;
        QString searched;
        QString rest;
    };
    const Case cases[] = {
        {"emoji after Devanagari", QString(1024 - letters - 3, u'a') + devanagari, thumbs + QStringLiteral("tail")},
        {"flag after a joined family", QString(1022, u'a') + family + flag, flag + QStringLiteral("tail")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardItem item;
        item.plainText = c.searched + c.rest;
        // Plain text is the only field here, and the a's need no lowercasing, so the field is the
        // searched part in UTF-8.
        EXPECT_EQ(searchFields(item), QList<QByteArray>{c.searched.toUtf8()});
    }
}

TEST(SearchFieldsTest, OneHugeClusterIsKeptWhole)
{
    // 4 MiB of combining marks after one letter is a single character: the
    // whole text is kept (the windows double, so the work stays linear).
    const QString huge = QStringLiteral("a") + QString(2'097'151, QChar(0x0301));
    // One letter and its 2,097,151 marks form one character, so asking for 1024 or for 1 returns
    // all 2,097,152 units.
    EXPECT_EQ(graphemePrefixLength(huge, 1024), huge.size());
    EXPECT_EQ(graphemePrefixLength(huge + QStringLiteral("b"), 1), huge.size());
}

TEST(SearchFieldsTest, LowerCasingMatchesQtOnEveryPath)
{
    QString ascii;
    // Every ASCII code point, control characters included.
    for (char16_t c = 0; c < 0x80; ++c)
        ascii += QChar(c);
    const QString texts[] = {
        ascii,
        QStringLiteral("MiXeD Case 123"),
        u(u"Stra\u00dfe \u0130STANBUL \u00c9T\u00c9 \u039f\u0394\u039f\u03a3"),
        u(u"ASCII then \U0001F600 EMOJI"),
        QString(),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" HIGH and LOW ") + QChar(0xDC00),
        QStringLiteral("TRAILING HIGH ") + QChar(0xD83D),
    };
    for (const QString& text : texts)
        EXPECT_EQ(lowerUtf8(text), text.toLower().toUtf8()) << text.toStdString();
}

TEST(SearchFieldsTest, LastPathComponentOfFilePaths)
{
    // Trailing slashes are dropped before the name is taken, a path of slashes alone gives /, and
    // a path with no slash is returned whole.
    const std::pair<QString, QString> cases[] = {
        {"/home/ann/Documents/report.pdf", "report.pdf"},
        {"/home/ann/Projects/", "Projects"},
        {"/home/ann/Projects///", "Projects"},
        {"/", "/"},
        {"//", "/"},
        {"relative/name.txt", "name.txt"},
        {"name", "name"},
        {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(lastPathComponent(path), name) << path.toStdString();
}

TEST(SearchFieldsTest, FieldsInOrderWithoutTheBundleIdentifier)
{
    ClipboardItem item;
    item.kind = ItemKind::file;
    item.plainText = QStringLiteral("/tmp/A.txt\n/tmp/Dir/\n/");
    item.urlString = QStringLiteral("HTTPS://Example.org");
    item.colorHex = QStringLiteral("#FFAA00");
    item.fileURLPaths = {QStringLiteral("/tmp/A.txt"), QString(), QStringLiteral("/tmp/Dir/"), QStringLiteral("/")};
    item.sourceAppName = QStringLiteral("Files");
    item.sourceAppBundleID = QStringLiteral("org.gnome.Nautilus");
    // The text, URL and color come first, then each file's last component (the empty path gives
    // none), then the application name, all lowercased. The bundle identifier appears only in
    // appFields.
    const QList<QByteArray> expected{
        "/tmp/a.txt\n/tmp/dir/\n/", "https://example.org", "#ffaa00", "a.txt", "dir", "/", "files"};
    EXPECT_EQ(searchFields(item), expected);
    EXPECT_EQ(appFields(item), (QList<QByteArray>{"files", "org.gnome.nautilus"}));

    ClipboardItem bare;
    // Empty strings give no search field, while a non-empty bundle identifier still gives an app
    // field.
    bare.plainText = QString();
    bare.sourceAppName = QString();
    bare.sourceAppBundleID = QStringLiteral("x");
    EXPECT_TRUE(searchFields(bare).isEmpty());
    EXPECT_EQ(appFields(bare), QList<QByteArray>{"x"});
}

TEST(SearchFieldsTest, OnlyTheFirst1024CharactersOfTheTextAreSearched)
{
    struct CutCase {
        const char* name;
        QString kept;
        QString dropped;
    };
    // Each kept part is 1024 characters. A CR LF pair, an e with its mark, or an emoji counts
    // once, however many code units it takes.
    const CutCase cases[] = {
        {"ASCII", repeated(QStringLiteral("a"), 1023) + QStringLiteral("X"), QStringLiteral("YZ")},
        {"CR LF counts once", repeated(QStringLiteral("\r\n"), 1023) + QStringLiteral("X"), QStringLiteral("Y")},
        {"combining marks", repeated(u(u"e\u0301"), 1023) + QStringLiteral("X"), QStringLiteral("Y")},
        {"emoji outside the BMP", repeated(u(u"\U0001F600"), 1023) + QStringLiteral("X"), QStringLiteral("Y")},
    };
    for (const CutCase& c : cases) {
        ClipboardItem item;
        item.plainText = c.kept + c.dropped;
        const QList<QByteArray> fields = searchFields(item);
        ASSERT_EQ(fields.size(), 1) << c.name;
        // The single field is the kept part lowercased, so the cut falls right after X whatever
        // the code-unit width.
        EXPECT_EQ(fields.first(), c.kept.toLower().toUtf8()) << c.name;
    }
}
