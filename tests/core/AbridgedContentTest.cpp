// The start of a long text that an abridged item keeps: exactly the
// characters the search reads, found from a part of the UTF-8 only.
#include "Core/Store/AbridgedContent.h"
#include "SearchReference.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Builds texts far longer than the part the search reads by repeating one unit; a count of zero
// gives an empty string.
QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// Cycles through the 0x70 code points from U+0300, the combining diacritical marks, so any count
// gives a valid run made only of marks.
QString combiningMarks(int count)
{
    QString marks;
    for (int i = 0; i < count; ++i)
        marks += QChar(char16_t(0x300 + i % 0x70));
    return marks;
}

} // namespace

// Each case compares the start found from the UTF-8 bytes alone with the reference prefix of 1024
// graphemes taken from the whole string. The cut flag must be set exactly when that prefix is
// shorter than the text.
TEST(AbridgedContentTest, KeepsExactlyTheSearchedCharactersOfTheWholeText)
{
    // Four people joined by zero-width joiners: one grapheme made of many UTF-16 code units.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    struct Case {
        const char* name;
        QString text;
    };
    // Several cases place one long grapheme (a letter carrying 5000 marks, a joined family, a
    // flag) at or near the 1024th grapheme. This makes the kept prefix run far past any fixed byte
    // window.
    const Case cases[] = {
        {"empty", QString()},
        {"ASCII, as long as the search reads", QString(1024, u'a')},
        {"ASCII, one more", QString(1025, u'a')},
        {"ASCII, long", repeated(QStringLiteral("lorem ipsum "), 20'000)},
        {"CR LF pairs across the first part's end", repeated(QStringLiteral("a\r\n"), 3000)},
        {"three-byte characters", repeated(QStringLiteral("\u6f22\u5b57"), 3000)},
        {"emoji ZWJ sequences", repeated(family, 2000)},
        {"flags (regional indicator pairs)", repeated(QStringLiteral("\U0001F1E9\U0001F1EA"), 2000)},
        {"odd regional indicator before flags",
         QStringLiteral("x\U0001F1E9") + repeated(QStringLiteral("\U0001F1EB\U0001F1F7"), 3000)},
        {"one character of combining marks", QStringLiteral("x") + combiningMarks(200'000)},
        {"the last searched character reaches far beyond the first part",
         QString(1023, u'a') + QStringLiteral("e") + combiningMarks(5000) + QString(3000, u'b')},
        {"the last searched character ends the text", QString(1023, u'a') + QStringLiteral("e") + combiningMarks(5000)},
        {"combining marks on every character", repeated(QStringLiteral("a") + combiningMarks(7), 2000)},
        {"emoji after Devanagari",
         repeated(QString(1018, u'a') + QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947") +
                      repeated(QStringLiteral("\U0001F44D"), 3),
                  2)},
        {"flag after a joined family",
         repeated(QString(1021, u'a') + family + QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1E9\U0001F1EA"), 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype searched = SearchReference::graphemePrefixLength(c.text, 1024);
        const AbridgedContent::Text start = AbridgedContent::searchedPrefix(c.text.toUtf8());
        EXPECT_EQ(start.text, c.text.left(searched));
        // The empty case gives searched 0 and size 0, so it is never cut.
        EXPECT_EQ(start.cut, searched < c.text.size());
    }
}
