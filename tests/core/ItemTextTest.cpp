/*
 * Checks ItemText, an optional text that keeps short, well-formed text as UTF-8 whose lowered()
 * bytes equal the search's lower-cased form, and otherwise keeps UTF-16, yet reads back exactly
 * what it was given. Table tests cover building from a QString and from raw database bytes, the
 * difference between no text and an empty text, and when two texts share one buffer.
 */
#include "Core/Models/ItemText.h"

#include "Core/Search/SearchFields.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

enum class Form { none, utf8, utf16 };

// Gives the form the text is kept in, telling no text apart from an empty text, which is still
// kept as UTF-8.
Form formOf(const ItemText& text)
{
    if (text.lowered()) return Form::utf8;
    if (text.utf16()) return Form::utf16;
    return Form::none;
}

} // namespace

// Whatever is stored reads back as the very same text; short texts that UTF-8
// carries unchanged are kept as UTF-8.
TEST(ItemTextTest, ReadsBackTheTextItWasGiven)
{
    // A high surrogate with no low one after it: UTF-8 cannot carry it unchanged, so texts holding
    // it must be kept as UTF-16.
    const QChar loneHigh(char16_t(0xD800));
    // Each case names the form the text must be kept in. The limit counts UTF-16 units, not bytes,
    // so maxUtf8Units characters of three bytes each stay UTF-8, while one x over the limit does
    // not.
    const struct {
        const char* name;
        QString text;
        Form form;
    } cases[] = {
        {"empty", QString(), Form::utf8},
        {"ASCII", QStringLiteral("Hello, World"), Form::utf8},
        {"accents and CJK", QStringLiteral("naïve café 東京"), Form::utf8},
        {"a pair of surrogates", QStringLiteral("smile 😀"), Form::utf8},
        {"capitals beyond ASCII", QStringLiteral("Ärger über ΟΔΟΣ, ПРИВЕТ"), Form::utf8},
        {"a capital that lowers to two characters", QStringLiteral("İstanbul İ"), Form::utf8},
        {"capitals whose lower case is shorter or longer", QStringLiteral("\u212A\u2126 \u023A\u1E9E x"), Form::utf8},
        {"a capital with a combining mark", QStringLiteral("E\u0301COLE \U0001D400 \U00010400"), Form::utf8},
        {"line endings and controls", QStringLiteral("A\r\nB\tC\0D"), Form::utf8},
        {"a lone surrogate", QStringLiteral("a") + loneHigh + QStringLiteral("b"), Form::utf16},
        {"a lone surrogate at the end", QStringLiteral("ab") + loneHigh, Form::utf16},
        {"at the limit", QString(ItemText::maxUtf8Units, u'x'), Form::utf8},
        {"one unit over it", QString(ItemText::maxUtf8Units + 1, u'x'), Form::utf16},
        {"at it, in characters of three bytes", QString(ItemText::maxUtf8Units, QChar(0x4E2D)), Form::utf8},
        {"at it, in capitals of three bytes", QString(ItemText::maxUtf8Units, QChar(0x023A)), Form::utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemText text(c.text);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(formOf(text), c.form);
        EXPECT_EQ(text.value(), c.text);
        // Comparing sizes catches a text cut short, for example at the NUL in the controls case.
        EXPECT_EQ(text.value().size(), c.text.size());
        EXPECT_EQ(text.isEmpty(), c.text.isEmpty());
        EXPECT_EQ(text.toUtf8(), c.text.toUtf8());
        EXPECT_TRUE(text == c.text);
        EXPECT_TRUE(text == ItemText(c.text));
        // Kept as UTF-8, it is the search's own lower-cased bytes.
        if (c.form == Form::utf8) {
            ASSERT_TRUE(text.lowered());
            // Capitals whose lower case changes length still come back unchanged through value(),
            // while these bytes hold the lowered form.
            EXPECT_EQ(QByteArray(text.lowered()->data(), qsizetype(text.lowered()->size())),
                      SearchEngine::lowerUtf8(c.text));
        }
    }
}

// Bytes from the database read as QString::fromUtf8 reads them, ill-formed
// ones included.
TEST(ItemTextTest, FromUtf8ReadsAsQtDecodes)
{
    const QByteArray cases[] = {
        QByteArray(""),
        QByteArray("plain"),
        QByteArray("caf\xC3\xA9"),
        QByteArray("bad \xFF byte"),
        QByteArray("cut \xE6\x9D"),
        QByteArray("\xC3\x84rger \xC4\xB0 Z\xC3\xBCrich"),
        QByteArray("\xEF\xBB\xBF"
                   "bom first"),
        QByteArray(ItemText::maxUtf8Units + 10, 'y'),
        QByteArray(ItemText::maxUtf8Units, 'Y') + "\xC3\x84",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(16).toStdString());
        const ItemText text = ItemText::fromUtf8(bytes);
        ASSERT_TRUE(text.has_value());
        // Ill-formed bytes decode as Qt does, so a stray 0xFF byte or a cut sequence yields the
        // replacement character and the text stays valid.
        EXPECT_EQ(text.value(), QString::fromUtf8(bytes));
        // The form follows the decoded length: maxUtf8Units ASCII bytes plus a two-byte character
        // decode to maxUtf8Units + 1 units, so that text is kept as UTF-16.
        EXPECT_EQ(formOf(text), QString::fromUtf8(bytes).size() <= ItemText::maxUtf8Units ? Form::utf8 : Form::utf16);
    }
    // Two spellings of one decoded text are one text.
    EXPECT_TRUE(ItemText::fromUtf8("x\xFF") == ItemText::fromUtf8("x\xFE"));
}

TEST(ItemTextTest, NoneIsNotAnEmptyText)
{
    ItemText none;
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(formOf(none), Form::none);
    EXPECT_EQ(none.toOptional(), std::nullopt);
    EXPECT_EQ(none.value_or(QStringLiteral("fallback")), QStringLiteral("fallback"));
    // No text differs from an empty text, but equals an empty std::optional.
    EXPECT_FALSE(none == ItemText(QString()));
    EXPECT_FALSE(none == QString());
    EXPECT_TRUE(none == std::optional<QString>());
    ItemText text(QStringLiteral("x"));
    text.reset();
    EXPECT_TRUE(text == none);
    text = std::optional<QString>(QStringLiteral("y"));
    EXPECT_EQ(text.toOptional(), std::optional<QString>(QStringLiteral("y")));
}

// A copy shares the buffer; an equal text made apart does not.
TEST(ItemTextTest, SharesItsBufferOnlyWithCopies)
{
    for (const QString& source : {QStringLiteral("short"), QString(ItemText::maxUtf8Units + 1, u'z')}) {
        const ItemText text(source);
        const ItemText copy = text;
        // Built from a deep copy of the characters, so only the content is equal.
        const ItemText apart(QString(source.constData(), source.size()));
        EXPECT_TRUE(text.sharesBuffer(copy));
        EXPECT_FALSE(text.sharesBuffer(apart));
        EXPECT_TRUE(text == apart);
        EXPECT_FALSE(text.sharesBuffer(ItemText()));
    }
    EXPECT_TRUE(ItemText().sharesBuffer(ItemText()));
}
