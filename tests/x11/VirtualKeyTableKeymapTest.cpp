/*
 * Checks, on a private X server, that each virtual key code in the program's table stands for the
 * physical key it should. The expected map pairs each code with the name the X keyboard extension
 * gives a key's place, so the check holds whatever the layout. For each code, the test asks
 * VirtualKeyTable for an X keycode, reads the server's name for that keycode, and compares the
 * two. It then checks that the reverse lookup gives the same code back.
 */
#include "Core/Settings/VirtualKeyTable.h"
#include "support/PrivateXServer.h"

#include <QMap>
#include <gtest/gtest.h>

// Xlib's macros (None, Bool, Status) clash with Qt and GoogleTest: last.
#include <X11/XKBlib.h>

namespace {

// Each virtual key code and the physical key it means, by the name the X
// keyboard extension gives the key's place (independent of the layout).
const QMap<quint32, QByteArray>& expectedKeyNames()
{
    // Static, so every call returns the same map. The loop below compares cbegin() and cend() from
    // separate calls, which only works because both come from this one object.
    static const QMap<quint32, QByteArray> names{
        // Letters
        {0, "AC01"},
        {11, "AB05"},
        {8, "AB03"},
        {2, "AC03"},
        {14, "AD03"},
        {3, "AC04"},
        {5, "AC05"},
        {4, "AC06"},
        {34, "AD08"},
        {38, "AC07"},
        {40, "AC08"},
        {37, "AC09"},
        {46, "AB07"},
        {45, "AB06"},
        {31, "AD09"},
        {35, "AD10"},
        {12, "AD01"},
        {15, "AD04"},
        {1, "AC02"},
        {17, "AD05"},
        {32, "AD07"},
        {9, "AB04"},
        {13, "AD02"},
        {7, "AB02"},
        {16, "AD06"},
        {6, "AB01"},
        // Digits
        {29, "AE10"},
        {18, "AE01"},
        {19, "AE02"},
        {20, "AE03"},
        {21, "AE04"},
        {23, "AE05"},
        {22, "AE06"},
        {26, "AE07"},
        {28, "AE08"},
        {25, "AE09"},
        // Punctuation and the ISO key
        {27, "AE11"},
        {24, "AE12"},
        {33, "AD11"},
        {30, "AD12"},
        {42, "BKSL"},
        {41, "AC10"},
        {39, "AC11"},
        {43, "AB08"},
        {47, "AB09"},
        {44, "AB10"},
        {50, "TLDE"},
        {10, "LSGT"},
        // Editing and navigation
        {36, "RTRN"},
        {76, "KPEN"},
        {48, "TAB"},
        {49, "SPCE"},
        {51, "BKSP"},
        {117, "DELE"},
        {53, "ESC"},
        {123, "LEFT"},
        {124, "RGHT"},
        {125, "DOWN"},
        {126, "UP"},
        {115, "HOME"},
        {119, "END"},
        {116, "PGUP"},
        {121, "PGDN"},
        {114, "INS"},
        // Function keys
        {122, "FK01"},
        {120, "FK02"},
        {99, "FK03"},
        {118, "FK04"},
        {96, "FK05"},
        {97, "FK06"},
        {98, "FK07"},
        {100, "FK08"},
        {101, "FK09"},
        {109, "FK10"},
        {103, "FK11"},
        {111, "FK12"},
        {105, "FK13"},
        {107, "FK14"},
        {113, "FK15"},
        {106, "FK16"},
        {64, "FK17"},
        {79, "FK18"},
        {80, "FK19"},
        {90, "FK20"},
        // Keypad
        {82, "KP0"},
        {83, "KP1"},
        {84, "KP2"},
        {85, "KP3"},
        {86, "KP4"},
        {87, "KP5"},
        {88, "KP6"},
        {89, "KP7"},
        {91, "KP8"},
        {92, "KP9"},
        {65, "KPDL"},
        {67, "KPMU"},
        {69, "KPAD"},
        {75, "KPDV"},
        {78, "KPSU"},
        {81, "KPEQ"},
        {71, "NMLK"},
    };
    return names;
}

TEST(VirtualKeyTableKeymapTest, EveryCodeGrabsThePhysicalKeyItNames)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    Display* display = XOpenDisplay(server.displayName().constData());
    ASSERT_NE(display, nullptr);
    // No components are requested here; the description is needed for min_key_code and
    // max_key_code and as the holder that XkbGetNames fills next.
    XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    ASSERT_NE(keyboard, nullptr);
    // Without XkbKeyNamesMask, keyboard->names->keys would not be filled for the lookups below.
    ASSERT_EQ(XkbGetNames(display, XkbKeyNamesMask, keyboard), Success);

    // The loop covers only expected codes, so this size check is what catches a table entry with
    // no expected name.
    EXPECT_EQ(VirtualKeyTable::entries().size(), std::size_t(expectedKeyNames().size()));
    for (auto it = expectedKeyNames().cbegin(); it != expectedKeyNames().cend(); ++it) {
        const std::optional<quint32> keycode = VirtualKeyTable::xKeycode(it.key());
        ASSERT_TRUE(keycode) << "no key for virtual key code " << it.key();
        // The names array holds entries only from min_key_code to max_key_code, so the keycode is
        // checked before indexing.
        ASSERT_GE(*keycode, keyboard->min_key_code);
        ASSERT_LE(*keycode, keyboard->max_key_code);
        const char* name = keyboard->names->keys[*keycode].name;
        // A key name is up to four bytes with no terminator when full: "AC01" uses all four, while
        // "TAB" stops at three.
        EXPECT_EQ(QByteArray(name, qstrnlen(name, XkbKeyNameLength)), it.value()) << "virtual key code " << it.key();
        EXPECT_EQ(VirtualKeyTable::virtualKeyCodeForXKeycode(*keycode), it.key());
    }

    XkbFreeKeyboard(keyboard, 0, True);
    XCloseDisplay(display);
}

} // namespace
