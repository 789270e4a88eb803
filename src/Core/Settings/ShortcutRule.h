#pragma once
#include "Core/Settings/CarbonModifiers.h"

// Which key combinations may be the global shortcut. A grab takes the
// combination from every program: Shift alone would take capital letters from
// typing, plain Ctrl+V the paste key. The recorder, the settings at load and
// the hot key's registration all follow this one rule.
namespace ShortcutRule {
inline constexpr quint32 vKeyCode = 9;
// The modifiers of which a shortcut needs one: Ctrl, Alt or Super.
inline constexpr quint32 required = CarbonModifiers::command | CarbonModifiers::option | CarbonModifiers::control;

inline constexpr bool accepts(quint32 keyCode, quint32 carbonModifiers)
{
    const bool plainPaste = keyCode == vKeyCode && carbonModifiers == CarbonModifiers::command;
    return (carbonModifiers & required) != 0 && !plainPaste;
}
} // namespace ShortcutRule
