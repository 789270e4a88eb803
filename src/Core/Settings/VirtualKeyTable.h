#pragma once
#include <QtGlobal>
#include <optional>
#include <span>

// Stored shortcuts name keys by macOS virtual key code: the physical key at a
// place on a US keyboard, whatever layout is active. This table maps each such
// code to the same physical key on Linux (its evdev code; the X server's key
// code is the evdev code + 8) and back, so shortcuts stay layout-independent.
namespace VirtualKeyTable {

struct Entry {
    quint32 virtualKeyCode;
    quint32 evdevCode;
};

// Every mapped key, each virtual key code and each evdev code once.
std::span<const Entry> entries();

std::optional<quint32> evdevCode(quint32 virtualKeyCode);
std::optional<quint32> virtualKeyCode(quint32 evdevCode);

// X key codes (evdev + 8), as an X server with evdev keycodes numbers keys.
std::optional<quint32> xKeycode(quint32 virtualKeyCode);
std::optional<quint32> virtualKeyCodeForXKeycode(quint32 xKeycode);

} // namespace VirtualKeyTable
