/*
 * Checks RtfText::plainText, which turns RTF bytes into the text a reader would see, or returns an
 * empty optional for input that is not RTF. Leading whitespace is accepted, but any other text
 * before the first group makes the input refused. The first test pairs RTF snippets with the UTF-8
 * text each must give. These cover control words, hex escapes under changing code pages, Unicode
 * escapes with their skip counts, hidden destinations, fields, pictures and binary runs. The
 * second test feeds non-RTF, deeply nested, oversized and truncated input, passing an output limit
 * and a flag that reports text dropped for depth.
 */
#include "Core/Capture/RtfText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(RtfTextTest, ReadsTheTextAReaderSees)
{
    struct Case {
        const char* rtf;
        const char* text; // UTF-8
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\ansicpg1252\cocoartf2709{\fonttbl\f0\fswiss\fcharset0 Helvetica;}{\colortbl;\red255\green0\blue0;}
\f0\fs24 \cf1 Hello \b bold\b0  world})",
         "Hello bold world"},
        {R"({\rtf1 line one\par line two\line three\tab four})", "line one\nline two\nthree\tfour"},
        {R"({\rtf1 caf\'e9 \'80 \'93q\'94})", "café € “q”"},
        {R"({\rtf1\uc1 \u8364?uro \u-4064?})", "€uro \uF020"},
        {R"({\rtf1\uc0 \u955\u956})", "λμ"},
        {R"({\rtf1\uc2 \u955\'3f\'3fx})", "λx"},
        {R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d"},
        {R"({\rtf1 {\*\generator Writer;}{\*\unknowndest hidden}visible})", "visible"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "https://x"}{\fldrslt link text}}})", "link text"},
        {R"({\rtf1 before{\pict\pngblip 89504e47}after})", "beforeafter"},
        {"{\\rtf1 x\\bin4 {}}}y}", "xy"},
        {"{\\rtf1\\ansicpg1251 \\'cf\\'f0\\'e8}", "При"},
        // Runs of bytes split by groups, and code pages that change on the way.
        {"{\\rtf1\\ansicpg1251 \\'cf{}\\'f0{\\b \\'e8}\\ansicpg1253 \\'e1\\ansicpg1252 \\'e9\\ansicpg1251 \\'e8}",
         "Приαéи"},
        {"{\\rtf1\\ansicpg99999 caf\\'e9}", "café"},
        // A run cut short in a double-byte code page ends there.
        {"{\\rtf1\\ansicpg932 \\'82\\'a0{}\\'82{}x\\'82\\'a2}", "あxい"},
        {"{\\rtf1 ends early \\", "ends early "},
        {"  {\\rtf1 leading space}", "leading space"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> text = RtfText::plainText(QByteArray(c.rtf));
        // ASSERT rather than EXPECT, so a refused input ends the test before the empty optional is
        // dereferenced.
        ASSERT_TRUE(text) << c.rtf;
        EXPECT_EQ(*text, QString::fromUtf8(c.text)) << c.rtf;
    }
}

TEST(RtfTextTest, RefusesNonRtfAndStaysBoundedOnHostileInput)
{
    EXPECT_FALSE(RtfText::plainText("plain text"));
    EXPECT_FALSE(RtfText::plainText(""));
    EXPECT_FALSE(RtfText::plainText("<html>{\\rtf1 x}</html>"));

    // Deep nesting neither overflows the stack nor leaks hidden text.
    const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}";
    bool tooDeep = false;
    // The x sits deeper than the parser follows, so the result is an empty string and the flag
    // reports that text was left out.
    EXPECT_EQ(RtfText::plainText(deep, 1024, &tooDeep), QString());
    EXPECT_TRUE(tooDeep) << "the text left out is told";
    const QByteArray deepEmpty = "{\\rtf1 a" + QByteArray(1000, '{') + QByteArray(1000, '}') + "}";
    // tooDeep is reused, so this call must set it back to false: a thousand empty groups hide no
    // text.
    EXPECT_EQ(RtfText::plainText(deepEmpty, 1024, &tooDeep), QStringLiteral("a"));
    EXPECT_FALSE(tooDeep) << "deep groups without text lose nothing";
    EXPECT_EQ(RtfText::plainText("{\\rtf1 {{{x}}}}", 1024, &tooDeep), QStringLiteral("x"));
    EXPECT_FALSE(tooDeep);

    // Output stops at the limit however long the document is.
    const QByteArray huge = "{\\rtf1 " + QByteArray(10 * 1024 * 1024, 'a') + "}";
    const std::optional<QString> cut = RtfText::plainText(huge, 1000);
    ASSERT_TRUE(cut);
    // The limit is not exact: the output may run a little past 1000 characters but stays below
    // 1100.
    EXPECT_GE(cut->size(), 1000);
    EXPECT_LT(cut->size(), 1100);

    // A \bin length past the end, and unbalanced braces, end cleanly.
    EXPECT_EQ(RtfText::plainText("{\\rtf1 x\\bin999999999 abc"), QStringLiteral("x"));
    // Once the outer group closes, the text after the stray braces is not read, so b is lost.
    EXPECT_EQ(RtfText::plainText("{\\rtf1 a}}}}b"), QStringLiteral("a"));
}
