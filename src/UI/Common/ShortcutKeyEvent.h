#pragma once
#include <QtGlobal>
#include <optional>

class QKeyEvent;

// A key press as the shortcut recorder stores it: the physical key by its
// virtual key code (layout-independent, through the X key code the event
// carries) and the Carbon mask of its modifiers.
namespace ShortcutKeyEvent {
// Nothing for a key the key table does not know (modifier keys among them).
std::optional<quint32> virtualKeyCode(const QKeyEvent& event);
// Shift, Ctrl, Alt, Super, AltGr, Caps Lock and their kin: keys that only
// change what other keys mean. Num Lock is not one: the key table gives it
// to keypad Clear.
bool isModifierKey(const QKeyEvent& event);
} // namespace ShortcutKeyEvent
