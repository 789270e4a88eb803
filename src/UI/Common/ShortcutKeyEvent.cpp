/*
 * Turns a Qt key event into what the shortcut recorder keeps. The physical key comes from the
 * event's native scan code, looked up in the virtual key table. A second test flags keys that only
 * modify others.
 */
#include "UI/Common/ShortcutKeyEvent.h"

#include "Core/Settings/VirtualKeyTable.h"

#include <QKeyEvent>

namespace ShortcutKeyEvent {

std::optional<quint32> virtualKeyCode(const QKeyEvent& event)
{
    // On X11 the native scan code is the X key code (evdev + 8).
    if (event.nativeScanCode() == 0) return std::nullopt;
    return VirtualKeyTable::virtualKeyCodeForXKeycode(event.nativeScanCode());
}

// This test goes by Qt's key value, not by the scan code that virtualKeyCode uses.
bool isModifierKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch: return true;
    default: return false;
    }
}

} // namespace ShortcutKeyEvent
