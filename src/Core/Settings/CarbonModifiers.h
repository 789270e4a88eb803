#pragma once
#include <QtGlobal>

// Modifier bits of a stored shortcut, in the form the settings keep them.
// Command is Ctrl, Option is Alt, Control is Super and Shift is Shift on X11.
namespace CarbonModifiers {
inline constexpr quint32 command = 0x100;
inline constexpr quint32 shift = 0x200;
inline constexpr quint32 option = 0x800;
inline constexpr quint32 control = 0x1000;
inline constexpr quint32 all = command | shift | option | control;
} // namespace CarbonModifiers
