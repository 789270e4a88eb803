#include "UI/Common/ShortcutDisplay.h"
#include "support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(ShortcutDisplayTest, DisplayStrings)
{
    struct Case {
        quint32 keyCode;
        quint32 modifiers;
        const char* expected; // UTF-8
    };
    const Case cases[] = {
        {9, 768, "⇧⌘V"},       {49, 0x1800, "⌃⌥Space"},  {0, 0, "A"},
        {36, 0x1B00, "⌃⌥⇧⌘↩"}, {9, 0x500, "⌘V"}, // bits outside the four change nothing
        {9, 0x80, "V"},        {82, 0x100, "⌘Keypad 0"}, {71, 0, "⌧"},
        {42, 0, "\\"},         {50, 0x200, "⇧`"},        {80, 0x1000, "⌃F19"},
        {10, 0x300, ""}, // no name: no symbols either
        {90, 0, ""},           {54, 0x100, ""},          {0xFFFFFFFF, 0x100, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutDisplay::string(c.keyCode, c.modifiers), QString::fromUtf8(c.expected))
            << c.keyCode << " " << c.modifiers;
    }
}

TEST(ShortcutDisplayTest, MenuKeysReadInTheSameSymbols)
{
    const QList<std::pair<QKeySequence, QString>> cases{
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), "⌘,"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "⇧⌘Z"},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), "⌥⌘V"},
        {QKeySequence(Qt::META | Qt::ALT | Qt::SHIFT | Qt::CTRL | Qt::Key_K), "⌃⌥⇧⌘K"},
        {QKeySequence(Qt::Key_Space), "Space"},
        {QKeySequence(), ""},
    };
    for (const auto& [keys, expected] : cases)
        EXPECT_EQ(ShortcutDisplay::string(keys), expected) << keys.toString().toStdString();
}

TEST(ShortcutDisplayTest, TableHas99DistinctNamedKeys)
{
    const auto& names = ShortcutDisplay::keyNames();
    EXPECT_EQ(names.size(), 99);
    for (quint32 missing : {10u, 52u, 54u, 63u, 66u, 68u, 70u, 72u, 77u, 90u, 93u, 108u, 110u, 112u, 127u}) {
        EXPECT_FALSE(names.contains(missing)) << missing;
    }
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 99);
}

TEST(ShortcutDisplayTest, CarbonMaskKeepsOnlyTheFourModifiers)
{
    EXPECT_EQ(carbonModifierFlags(Qt::ControlModifier), 0x100u);
    EXPECT_EQ(carbonModifierFlags(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier), 0x300u);
    EXPECT_EQ(carbonModifierFlags(Qt::AltModifier | Qt::MetaModifier), 0x1800u);
    EXPECT_EQ(carbonModifierFlags(Qt::KeypadModifier | Qt::GroupSwitchModifier), 0u);
    EXPECT_EQ(carbonModifierFlags(Qt::NoModifier), 0u);
}
