#include "Core/Settings/VirtualKeyTable.h"
#include "UI/Common/ShortcutDisplay.h"

#include <gtest/gtest.h>
#include <set>

namespace {

TEST(VirtualKeyTableTest, MapsVirtualKeyCodesToPhysicalKeysAndBack)
{
    struct Case {
        quint32 virtualKeyCode;
        quint32 evdev;
    };
    // Evdev codes as the kernel numbers them; the X key code is 8 more.
    const Case cases[] = {
        {9, 47},    // V
        {0, 30},    // A
        {29, 11},   // 0 of the main block
        {50, 41},   // grave accent
        {49, 57},   // Space
        {36, 28},   // Return
        {76, 96},   // keypad Enter
        {51, 14},   // Delete is Backspace
        {117, 111}, // forward delete
        {114, 110}, // Help sits where Insert is
        {122, 59},  // F1
        {105, 183}, // F13
        {82, 82},   // keypad 0
        {71, 69},   // keypad Clear sits where Num Lock is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKeyCode);
        EXPECT_EQ(VirtualKeyTable::evdevCode(c.virtualKeyCode), c.evdev);
        EXPECT_EQ(VirtualKeyTable::xKeycode(c.virtualKeyCode), c.evdev + 8);
        EXPECT_EQ(VirtualKeyTable::virtualKeyCode(c.evdev), c.virtualKeyCode);
        EXPECT_EQ(VirtualKeyTable::virtualKeyCodeForXKeycode(c.evdev + 8), c.virtualKeyCode);
    }
}

TEST(VirtualKeyTableTest, CoversEveryNamedKeyAndNoModifierOrMissingKey)
{
    // Every key a shortcut can show by name can be pressed.
    const QHash<quint32, QString>& named = ShortcutDisplay::keyNames();
    ASSERT_EQ(named.size(), 99);
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        EXPECT_TRUE(VirtualKeyTable::xKeycode(it.key())) << it.key() << " " << it.value().toStdString();
    }

    // Modifier keys, volume keys, the Japanese keyboard's extra keys and unused codes.
    const quint32 unmapped[] = {54, 55,  56,  57, 58, 59, 60, 61, 62,  63,  72,  73,  74,  93,        94,
                                95, 102, 104, 52, 66, 68, 70, 77, 108, 110, 112, 127, 128, 0xFFFFFFFF};
    for (quint32 code : unmapped)
        EXPECT_FALSE(VirtualKeyTable::evdevCode(code)) << code;
}

TEST(VirtualKeyTableTest, EachPhysicalKeyHasOneVirtualKeyCode)
{
    std::set<quint32> virtualCodes;
    std::set<quint32> evdevCodes;
    for (const VirtualKeyTable::Entry& entry : VirtualKeyTable::entries()) {
        EXPECT_TRUE(virtualCodes.insert(entry.virtualKeyCode).second) << "twice: " << entry.virtualKeyCode;
        EXPECT_TRUE(evdevCodes.insert(entry.evdevCode).second) << "twice: evdev " << entry.evdevCode;
        // X key codes are eight bits.
        EXPECT_LE(entry.evdevCode + 8, 255u) << entry.virtualKeyCode;
    }
    for (quint32 xKeycode : {0u, 7u, 256u, 1000u}) {
        EXPECT_FALSE(VirtualKeyTable::virtualKeyCodeForXKeycode(xKeycode)) << xKeycode;
    }
}

} // namespace
