/*
 * Checks that ShortcutDisplay gives the same words for a shortcut whether it starts as a stored
 * key code and modifier mask or as a QKeySequence, both as one joined string and as a list of key
 * caps. It also fixes the size and gaps of the key-name table, the mask carbonModifierFlags makes
 * from Qt modifiers, and the shortcut text SymbolShortcutMenu shows for its actions.
 */
#include "UI/Common/ShortcutDisplay.h"
#include "UI/Common/SymbolShortcutMenu.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QSet>
#include <gtest/gtest.h>

// Shortcuts read as Linux desktops write them, in Qt's order and names:
// Command is Ctrl, Option is Alt, Control is Super.
TEST(ShortcutDisplayTest, DisplayStrings)
{
    // One row: the stored key code and mask, the expected joined string, and the expected caps.
    struct Case {
        quint32 keyCode;
        quint32 modifiers;
        const char* expected;
        QStringList caps;
    };
    // Masks use the bits the carbon-mask test fixes: 0x100 Ctrl, 0x200 Shift, 0x800 Alt, 0x1000
    // Super. So 768 is 0x300, Ctrl plus Shift, and 0x1B00 sets all four, always written Super,
    // Ctrl, Alt, Shift. A key with no name gives an empty string and no caps, even with modifiers
    // set.
    const Case cases[] = {
        {9, 768, "Ctrl+Shift+V", {"Ctrl", "Shift", "V"}},
        {9, 2304, "Ctrl+Alt+V", {"Ctrl", "Alt", "V"}},
        {40, 768, "Ctrl+Shift+K", {"Ctrl", "Shift", "K"}},
        {36, 0x200, "Shift+Return", {"Shift", "Return"}},
        {49, 0x1800, "Super+Alt+Space", {"Super", "Alt", "Space"}},
        {0, 0, "A", {"A"}},
        {36, 0x1B00, "Super+Ctrl+Alt+Shift+Return", {"Super", "Ctrl", "Alt", "Shift", "Return"}},
        {9, 0x500, "Ctrl+V", {"Ctrl", "V"}}, // bits outside the four change nothing
        {9, 0x80, "V", {"V"}},
        {53, 0, "Esc", {"Esc"}},
        {51, 0, "Backspace", {"Backspace"}},
        {123, 0x100, "Ctrl+Left", {"Ctrl", "Left"}},
        {82, 0x100, "Ctrl+Num+0", {"Ctrl", "Num+0"}}, // a keypad key is one cap
        {69, 0x800, "Alt+Num++", {"Alt", "Num++"}},
        {42, 0, "\\", {"\\"}},
        {50, 0x200, "Shift+`", {"Shift", "`"}},
        {80, 0x1000, "Super+F19", {"Super", "F19"}},
        {10, 0x300, "", {}}, // no name: no modifiers either
        {90, 0, "", {}},
        {54, 0x100, "", {}},
        {0xFFFFFFFF, 0x100, "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutDisplay::string(c.keyCode, c.modifiers), QString::fromUtf8(c.expected))
            << c.keyCode << " " << c.modifiers;
        EXPECT_EQ(ShortcutDisplay::keyCaps(c.keyCode, c.modifiers), c.caps) << c.keyCode << " " << c.modifiers;
    }
    // The OrDefault forms replace a nameless key with the default shortcut and drop the given mask
    // too: 10 with 0x100 gives Ctrl+Alt+V. A named key keeps its own mask, so 53 with 0x800 gives
    // Alt+Esc.
    EXPECT_EQ(ShortcutDisplay::stringOrDefault(10, 0x100), QStringLiteral("Ctrl+Alt+V"));
    EXPECT_EQ(ShortcutDisplay::keyCapsOrDefault(10, 0x100), (QStringList{"Ctrl", "Alt", "V"}));
    EXPECT_EQ(ShortcutDisplay::keyCapsOrDefault(53, 0x800), (QStringList{"Alt", "Esc"}));
}

TEST(ShortcutDisplayTest, MenuKeysReadInTheSameWords)
{
    // Each sequence must read the same as its caps joined by '+'; Meta is named Super and comes
    // first.
    const QList<std::pair<QKeySequence, QString>> cases{
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), "Ctrl+,"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "Ctrl+Shift+Z"},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), "Ctrl+Alt+V"},
        {QKeySequence(Qt::META | Qt::ALT | Qt::SHIFT | Qt::CTRL | Qt::Key_K), "Super+Ctrl+Alt+Shift+K"},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), "Ctrl++"},
        {QKeySequence(Qt::Key_Space), "Space"},
        {QKeySequence(), ""},
    };
    for (const auto& [keys, expected] : cases) {
        EXPECT_EQ(ShortcutDisplay::string(keys), expected) << keys.toString().toStdString();
        EXPECT_EQ(ShortcutDisplay::keyCaps(keys).join(u'+'), expected) << keys.toString().toStdString();
    }
    // The joined form cannot tell the plus key from a separator, so the caps of Ctrl++ are checked
    // as a list: Ctrl, then a lone plus.
    EXPECT_EQ(ShortcutDisplay::keyCaps(QKeySequence(Qt::CTRL | Qt::Key_Plus)), (QStringList{"Ctrl", "+"}));
}

// The table maps key codes to names. It must hold 99 entries and none for the listed codes, and
// the set built from its names shows that no two codes share a name.
TEST(ShortcutDisplayTest, TableHas99DistinctNamedKeys)
{
    const auto& names = ShortcutDisplay::keyNames();
    EXPECT_EQ(names.size(), 99);
    for (quint32 missing : {10u, 52u, 54u, 63u, 66u, 68u, 70u, 72u, 77u, 90u, 93u, 108u, 110u, 112u, 127u}) {
        EXPECT_FALSE(names.contains(missing)) << missing;
    }
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 99);
}

// Only the Ctrl, Shift, Alt and Meta bits reach the mask; Keypad and GroupSwitch are dropped, so
// Ctrl, Shift and Keypad give 0x300.
TEST(ShortcutDisplayTest, CarbonMaskKeepsOnlyTheFourModifiers)
{
    EXPECT_EQ(carbonModifierFlags(Qt::ControlModifier), 0x100u);
    EXPECT_EQ(carbonModifierFlags(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier), 0x300u);
    EXPECT_EQ(carbonModifierFlags(Qt::AltModifier | Qt::MetaModifier), 0x1800u);
    EXPECT_EQ(carbonModifierFlags(Qt::KeypadModifier | Qt::GroupSwitchModifier), 0u);
    EXPECT_EQ(carbonModifierFlags(Qt::NoModifier), 0u);
}

// Qt's own menu text calls the logo key Meta; the program's menus say Super.
TEST(ShortcutDisplayTest, MenusWriteTheirKeysThroughTheSameDisplay)
{
    // displayedText is the action's text, a tab, then the shortcut in ShortcutDisplay's words, so
    // a Meta shortcut reads Super+Shift+K.
    SymbolShortcutMenu menu(QStringLiteral("Menu"));
    QAction* super = menu.addAction(QStringLiteral("Super"));
    super->setShortcut(QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_K));
    QAction* plain = menu.addAction(QStringLiteral("Plain"));
    plain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(menu.displayedText(super), QStringLiteral("Super\tSuper+Shift+K"));
    EXPECT_EQ(menu.displayedText(plain), QStringLiteral("Plain\tCtrl+,"));
}
