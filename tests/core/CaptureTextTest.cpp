#include "Core/Capture/CaptureText.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>
#include <unicode/ubrk.h>

namespace {

// Cluster boundaries of the whole text, as ICU finds them without shortcuts.
QList<qsizetype> referenceBoundaries(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* iterator =
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    QList<qsizetype> boundaries{0};
    for (int32_t position = ubrk_next(iterator); position != UBRK_DONE; position = ubrk_next(iterator))
        boundaries.append(position);
    ubrk_close(iterator);
    return boundaries;
}

QString referenceTruncate(const QString& text, qsizetype maxBytes)
{
    if (text.toUtf8().size() <= maxBytes) return text;
    QString best;
    for (qsizetype boundary : referenceBoundaries(text)) {
        const QString prefix = text.left(boundary);
        if (prefix.toUtf8().size() > maxBytes) break;
        best = prefix;
    }
    return best;
}

// Pieces that test every grapheme rule the shortcuts rely on: combining and
// spacing marks, joiners, emoji, flags (regional indicator pairs), CR LF,
// other controls, Hangul jamo, a prepended mark, the soft hyphen, the
// standalone characters between which the text is cut into pieces, and runs
// of them longer than the blocks large texts are read by.
const QStringList& trickyPieces()
{
    static const QStringList pieces = [] {
        QStringList list{
            QStringLiteral("a"),          QStringLiteral("Z"),          QStringLiteral(" "),
            QStringLiteral("\u00e9"),     QStringLiteral("\u0301"),     QStringLiteral("\u200d"),
            QStringLiteral("\u0903"),     QStringLiteral("\u0600"),     QStringLiteral("\u00ad"),
            QStringLiteral("\r"),         QStringLiteral("\n"),         QStringLiteral("\u1100"),
            QStringLiteral("\u1161"),     QStringLiteral("\u11a8"),     QStringLiteral("\uac00"),
            QStringLiteral("\u4e2d"),     QStringLiteral("\u00a9"),     QStringLiteral("\ufe0f"),
            QStringLiteral("\U0001F469"), QStringLiteral("\U0001F1EB"), QStringLiteral("\U0001F1F7"),
            QStringLiteral("\U0001F3FD"), QStringLiteral("\t"),         QStringLiteral("\u0085"),
        };
        list << QString(70, u'x') << QString(130, u'\u00e9') << QString(66, u'\u4e2d');
        return list;
    }();
    return pieces;
}

QString randomText(QRandomGenerator& random, int pieces)
{
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += trickyPieces()[random.bounded(int(trickyPieces().size()))];
    return text;
}

} // namespace

TEST(CaptureTextTest, CountsAndCutsAgreeWithBreakingTheWholeText)
{
    QRandomGenerator random(20240611);
    for (int round = 0; round < 400; ++round) {
        const QString text = randomText(random, 1 + random.bounded(60));
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CaptureText::characterCount(text), referenceBoundaries(text).size() - 1);
        EXPECT_EQ(CaptureText::utf8Length(text), text.toUtf8().size());
        const qsizetype total = text.toUtf8().size();
        for (qsizetype limit : {qsizetype(0), qsizetype(1), total / 3, total / 2, total - 1, total}) {
            const QString cut = CaptureText::truncate(text, limit);
            EXPECT_EQ(cut, referenceTruncate(text, limit)) << "limit " << limit;
            EXPECT_LE(cut.toUtf8().size(), limit);
        }
    }
}

TEST(CaptureTextTest, CutNeverSplitsACharacter)
{
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");                         // 8 bytes
    const QString family = QStringLiteral("\U0001F469\u200d\U0001F469\u200d\U0001F467"); // 18 bytes
    struct Case {
        QString text;
        qsizetype limit;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("abcdef"), 6, QStringLiteral("abcdef")},
        {QStringLiteral("abcdef"), 4, QStringLiteral("abcd")},
        {QStringLiteral("ab\u00e9"), 3, QStringLiteral("ab")},   // é takes two bytes
        {QStringLiteral("abe\u0301x"), 4, QStringLiteral("ab")}, // the accent belongs to the e
        {QStringLiteral("ab\r\nc"), 3, QStringLiteral("ab")},    // CR LF is one character
        {QStringLiteral("a") + family + QStringLiteral("b"), 12, QStringLiteral("a")},
        {QStringLiteral("x") + flag + flag, 13, QStringLiteral("x") + flag},
        // A long run of flags: the cut must count pairs from the run's start.
        {QStringLiteral("x") + flag.repeated(300) + QStringLiteral("\U0001F1EB"), 1 + 8 * 300 + 2,
         QStringLiteral("x") + flag.repeated(300)},
        // Pairs are counted from the start of the run, whatever they look like.
        {QStringLiteral("\U0001F1EB") + flag.repeated(300), 4 + 8 * 150,
         QStringLiteral("\U0001F1EB") + flag.repeated(149) + QStringLiteral("\U0001F1EB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        EXPECT_EQ(CaptureText::truncate(c.text, c.limit), c.expected);
    }
}

TEST(CaptureTextTest, LargeTextIsCutAtTheCaptureLimit)
{
    // About 5,000,000 bytes of letters with an accent (three bytes, one
    // character): the byte limit falls between a letter and its accent.
    const QString text = QStringLiteral("e\u0301").repeated(1'666'667);
    const QString cut = CaptureText::truncate(text);
    EXPECT_EQ(cut.toUtf8().size(), CaptureText::maxTextBytes - 1);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("e\u0301")));
    EXPECT_EQ(CaptureText::characterCount(cut), CaptureText::maxTextBytes / 3);

    const QString exact(CaptureText::maxTextBytes, u'k');
    EXPECT_EQ(CaptureText::truncate(exact), exact);
    EXPECT_EQ(CaptureText::truncate(exact + u'k'), exact);
}

TEST(CaptureTextTest, LoneSurrogateCountsAsToUtf8WritesIt)
{
    QString text = QStringLiteral("a");
    text += QChar(0xD800);
    text += QStringLiteral("b");
    EXPECT_EQ(CaptureText::utf8Length(text), text.toUtf8().size());
}

TEST(CaptureTextTest, LinkTest)
{
    const QString longest = QStringLiteral("https://example.com/") + QString(2048 - 20, u'a');
    struct Case {
        QString text;
        bool accepted;
    };
    const Case cases[] = {
        {QStringLiteral("https://example.com/path?q=1#top"), true},
        {QStringLiteral("http://example.com"), true},
        {QStringLiteral("HTTPS://EXAMPLE.COM/"), true},
        {QStringLiteral("http://[::1]:8080/"), true},
        {longest, true},
        {longest + u'a', false}, // 2049 characters
        // Clusters, not UTF-16 units: 2048 accented letters fit.
        {QStringLiteral("https://e.io/") + QStringLiteral("e\u0301").repeated(2048 - 13), true},
        {QStringLiteral("https://example.com/a b"), false},
        {QStringLiteral("https://example.com/a\nb"), false},
        {QStringLiteral("https://example.com/a\u2028b"), false},
        {QStringLiteral("https://example.com/a\u0085b"), false},
        {QStringLiteral("ftp://example.com/file"), false},
        {QStringLiteral("mailto:someone@example.com"), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("https:///path"), false},
        {QStringLiteral("example.com"), false},
        {QStringLiteral("https://exa<mple.com"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(60).toStdString());
        const std::optional<QString> link = CaptureText::linkString(c.text);
        EXPECT_EQ(link.has_value(), c.accepted);
        if (link) {
            EXPECT_EQ(*link, c.text);
        }
    }
}
