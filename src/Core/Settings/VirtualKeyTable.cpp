/*
 * Converts between macOS virtual key codes and Linux evdev and X key codes through one constant
 * table. Both directions scan the table linearly and take the first match, so each code has to
 * appear in it once. X key codes are the evdev code plus a fixed offset, limited to the 8-bit
 * range, with both bounds checked before any arithmetic.
 */
#include "Core/Settings/VirtualKeyTable.h"

#include <linux/input-event-codes.h>

namespace VirtualKeyTable {
namespace {

// X key codes are 8 bits; the evdev rules put key N at N + 8.
constexpr quint32 xKeycodeOffset = 8;
// With an offset of 8, any evdev code above 247 has no X key code.
constexpr quint32 largestXKeycode = 255;

// Virtual key code -> evdev key. Keys Mac keyboards have where PC keyboards
// have another: Help sits where Insert is, keypad Clear where Num Lock is.
constexpr Entry table[] = {
    // Letters
    {0, KEY_A},
    {11, KEY_B},
    {8, KEY_C},
    {2, KEY_D},
    {14, KEY_E},
    {3, KEY_F},
    {5, KEY_G},
    {4, KEY_H},
    {34, KEY_I},
    {38, KEY_J},
    {40, KEY_K},
    {37, KEY_L},
    {46, KEY_M},
    {45, KEY_N},
    {31, KEY_O},
    {35, KEY_P},
    {12, KEY_Q},
    {15, KEY_R},
    {1, KEY_S},
    {17, KEY_T},
    {32, KEY_U},
    {9, KEY_V},
    {13, KEY_W},
    {7, KEY_X},
    {16, KEY_Y},
    {6, KEY_Z},
    // Digits of the main block
    {29, KEY_0},
    {18, KEY_1},
    {19, KEY_2},
    {20, KEY_3},
    {21, KEY_4},
    {23, KEY_5},
    {22, KEY_6},
    {26, KEY_7},
    {28, KEY_8},
    {25, KEY_9},
    // Punctuation
    {27, KEY_MINUS},
    {24, KEY_EQUAL},
    {33, KEY_LEFTBRACE},
    {30, KEY_RIGHTBRACE},
    {42, KEY_BACKSLASH},
    {41, KEY_SEMICOLON},
    {39, KEY_APOSTROPHE},
    {43, KEY_COMMA},
    {47, KEY_DOT},
    {44, KEY_SLASH},
    {50, KEY_GRAVE},
    {10, KEY_102ND}, // the ISO key beside left Shift
    // Editing and navigation
    {36, KEY_ENTER},
    {76, KEY_KPENTER},
    {48, KEY_TAB},
    {49, KEY_SPACE},
    {51, KEY_BACKSPACE},
    {117, KEY_DELETE},
    {53, KEY_ESC},
    {123, KEY_LEFT},
    {124, KEY_RIGHT},
    {125, KEY_DOWN},
    {126, KEY_UP},
    {115, KEY_HOME},
    {119, KEY_END},
    {116, KEY_PAGEUP},
    {121, KEY_PAGEDOWN},
    {114, KEY_INSERT},
    // Function keys
    {122, KEY_F1},
    {120, KEY_F2},
    {99, KEY_F3},
    {118, KEY_F4},
    {96, KEY_F5},
    {97, KEY_F6},
    {98, KEY_F7},
    {100, KEY_F8},
    {101, KEY_F9},
    {109, KEY_F10},
    {103, KEY_F11},
    {111, KEY_F12},
    {105, KEY_F13},
    {107, KEY_F14},
    {113, KEY_F15},
    {106, KEY_F16},
    {64, KEY_F17},
    {79, KEY_F18},
    {80, KEY_F19},
    {90, KEY_F20},
    // Keypad
    {82, KEY_KP0},
    {83, KEY_KP1},
    {84, KEY_KP2},
    {85, KEY_KP3},
    {86, KEY_KP4},
    {87, KEY_KP5},
    {88, KEY_KP6},
    {89, KEY_KP7},
    {91, KEY_KP8},
    {92, KEY_KP9},
    {65, KEY_KPDOT},
    {67, KEY_KPASTERISK},
    {69, KEY_KPPLUS},
    {75, KEY_KPSLASH},
    {78, KEY_KPMINUS},
    {81, KEY_KPEQUAL},
    {71, KEY_NUMLOCK},
};

} // namespace

// A view of the static table, valid for the whole program.
std::span<const Entry> entries()
{
    return table;
}

// Linear scan over about a hundred entries; no match gives nothing.
std::optional<quint32> evdevCode(quint32 virtualKeyCode)
{
    for (const Entry& entry : table) {
        if (entry.virtualKeyCode == virtualKeyCode) return entry.evdevCode;
    }
    return std::nullopt;
}

std::optional<quint32> virtualKeyCode(quint32 evdevCode)
{
    for (const Entry& entry : table) {
        if (entry.evdevCode == evdevCode) return entry.virtualKeyCode;
    }
    return std::nullopt;
}

// For example, virtual key 0 maps to KEY_A (evdev 30), which gives X key code 38.
std::optional<quint32> xKeycode(quint32 virtualKeyCode)
{
    const std::optional<quint32> evdev = evdevCode(virtualKeyCode);
    // A key missing from the table, or one whose evdev code would pass 255 once offset, gives
    // nothing.
    if (!evdev || *evdev + xKeycodeOffset > largestXKeycode) return std::nullopt;
    return *evdev + xKeycodeOffset;
}

std::optional<quint32> virtualKeyCodeForXKeycode(quint32 xKeycode)
{
    // Codes below the offset are rejected before subtracting, since the unsigned difference would
    // otherwise wrap to a huge value.
    if (xKeycode < xKeycodeOffset || xKeycode > largestXKeycode) return std::nullopt;
    return virtualKeyCode(xKeycode - xKeycodeOffset);
}

} // namespace VirtualKeyTable
