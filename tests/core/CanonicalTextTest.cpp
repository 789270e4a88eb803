// The duplicate test's text comparison: the same answers as comparing
// QString::normalized forms, without its cost on long runs of marks.
#include "Core/Models/CanonicalText.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// Turns a `char16_t` literal, read up to its terminating zero, into a `QString`, so surrogate
// pairs and marks can be written as escapes.
QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The reference answer, used only to check the expected column of the table.
bool qtEquivalent(const QString& a, const QString& b)
{
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

struct Case {
    const char* name;
    QString a;
    QString b;
    bool equivalent;
};

} // namespace

// The cases cover canonical equivalence only. Hangul syllables compose algorithmically, and
// singletons and composition exclusions never recompose. Compatibility forms such as the `fi`
// ligature stay unequal.
TEST(CanonicalTextTest, AgreesWithComparingNormalForms)
{
    const QString decomposedCafe = u(u"cafe\u0301");
    // Each repetition of the composed text is 3 UTF-16 units, and of the decomposed one 5, so the
    // two texts differ in length throughout.
    const QString longComposed = u(u"\u00e9t\u00e9 ").repeated(700);
    const QString longDecomposed = u(u"e\u0301te\u0301 ").repeated(700);
    // 230 and 220 are the combining classes of U+0301 and U+0316: marks of
    // different classes sort, marks of one class keep their order.
    const QString alternating = QStringLiteral("a") + u(u"\u0301\u0316").repeated(300);
    // Canonical ordering moves all 300 class-220 marks ahead of all 300 class-230 marks, which is
    // what `alternating` becomes.
    const QString sorted = QStringLiteral("a") + u(u"\u0316").repeated(300) + u(u"\u0301").repeated(300);
    const Case cases[] = {
        {"equal", QStringLiteral("hello"), QStringLiteral("hello"), true},
        {"empty", QString(), QString(), true},
        {"empty and not", QString(), QStringLiteral("a"), false},
        {"different", QStringLiteral("hello"), QStringLiteral("help!"), false},
        {"one a prefix of the other", QStringLiteral("abc"), QStringLiteral("abcd"), false},
        {"composed and decomposed", u(u"caf\u00e9"), decomposedCafe, true},
        {"decomposed, a mark more", decomposedCafe, decomposedCafe + u(u"\u0301"), false},
        {"decomposed, another mark", decomposedCafe, u(u"cafe\u0300"), false},
        {"a mark after the common start composes", QStringLiteral("cafe"), decomposedCafe, false},
        {"Hangul syllable and jamo", u(u"\uAC01"), u(u"\u1100\u1161\u11A8"), true},
        {"Hangul LV syllable and a final jamo", u(u"\uAC00\u11A8"), u(u"\uAC01"), true},
        {"Hangul, other final", u(u"\uAC01"), u(u"\u1100\u1161\u11A9"), false},
        {"marks of different classes in either order", u(u"a\u0301\u0316"), u(u"a\u0316\u0301"), true},
        {"marks of one class in either order", u(u"a\u0301\u0300"), u(u"a\u0300\u0301"), false},
        {"singleton decomposition: ohm sign", u(u"\u2126"), u(u"\u03A9"), true},
        {"angstrom sign, A with ring, A and ring", u(u"\u212B"), u(u"A\u030A"), true},
        {"composition exclusion", u(u"\u0958"), u(u"\u0915\u093C"), true},
        {"compatibility only: ligature", u(u"\uFB01"), QStringLiteral("fi"), false},
        {"compatibility only: circled digit", u(u"\u2460"), QStringLiteral("1"), false},
        {"supplementary character decomposing", u(u"\U0001D15E"), u(u"\U0001D157\U0001D165"), true},
        {"emoji", u(u"\U0001F44D\U0001F3FD"), u(u"\U0001F44D\U0001F3FD"), true},
        {"emoji, other skin tone", u(u"\U0001F44D\U0001F3FD"), u(u"\U0001F44D\U0001F3FE"), false},
        {"lone surrogates", QChar(0xD800) + u(u"\u0301x"), QChar(0xD800) + u(u"\u0301x"), true},
        {"lone surrogates differ", QChar(0xD800) + QStringLiteral("x"), QChar(0xDC00) + QStringLiteral("x"), false},
        {"long texts, composed and decomposed", longComposed, longDecomposed, true},
        {"long texts, last letter differs", longComposed + QStringLiteral("x"), longDecomposed + QStringLiteral("y"),
         false},
        {"long run of marks of alternating classes", alternating, sorted, true},
        {"long run of marks, one missing", alternating, sorted.chopped(1), false},
        {"decomposed text and a short other text", longDecomposed, QStringLiteral("hello"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `ASSERT_EQ` inside the loop ends the whole test on a wrong table entry, before
        // `CanonicalText` is compared against it.
        ASSERT_EQ(qtEquivalent(c.a, c.b), c.equivalent) << "the table itself";
        EXPECT_EQ(CanonicalText::equivalent(c.a, c.b), c.equivalent);
        // Comparing both ways checks that the answer does not depend on which text is longer or
        // decomposed.
        EXPECT_EQ(CanonicalText::equivalent(c.b, c.a), c.equivalent) << "reversed";
    }
}

// Texts as large as a capture keeps (4 MiB of UTF-8), whose normal forms
// Qt 6.4 needs minutes to hours for: the answers must still be right.
TEST(CanonicalTextTest, CapturedSizedTextsOfCombiningMarks)
{
    const QString decomposed = u(u"e\u0301").repeated(1'398'101); // 4 MiB of UTF-8, 3 bytes short
    const QString composed = u(u"\u00e9").repeated(1'398'101);
    QString changedAtEnd = decomposed;
    // U+0301 becomes U+0300, a mark of the same class. The texts now differ only in their last
    // unit, so the comparison must run to the end.
    changedAtEnd.back() = QChar(0x0300);
    // There are 1,048,575 pairs of two-byte marks, plus the `a`: 4,194,301 bytes of UTF-8 in one
    // run of marks.
    const QString marks = QStringLiteral("a") + u(u"\u0301\u0316").repeated(1'048'575);
    const QString sortedMarks =
        QStringLiteral("a") + u(u"\u0316").repeated(1'048'575) + u(u"\u0301").repeated(1'048'575);
    // No `qtEquivalent` check guards this table, since that would compute the normal forms the
    // preceding comment calls too slow.
    const Case cases[] = {
        {"decomposed and composed", decomposed, composed, true},
        {"decomposed, last mark differs", decomposed, changedAtEnd, false},
        {"decomposed and a short text", decomposed, QStringLiteral("any text"), false},
        {"one run of marks of alternating classes, sorted or not", marks, sortedMarks, true},
        {"one run of marks, one fewer", marks, sortedMarks.chopped(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanonicalText::equivalent(c.a, c.b), c.equivalent);
        EXPECT_EQ(CanonicalText::equivalent(c.b, c.a), c.equivalent) << "reversed";
    }
}
