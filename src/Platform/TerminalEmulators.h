#pragma once
#include <QString>

struct DesktopEntry;
struct WindowApplicationHints;

// Tells the terminal emulators, which paste the clipboard with Ctrl+Shift+V
// (to them Ctrl+V is a key for the program running inside).
namespace TerminalEmulators {
// The application's desktop entry (none when it has none) lists the
// TerminalEmulator category, or its window's WM_CLASS is a known terminal's.
bool isTerminal(const DesktopEntry* entry, const WindowApplicationHints& hints);
// A WM_CLASS string (class or instance) of a known terminal, ignoring case.
bool isKnownWindowClass(const QString& wmClass);
} // namespace TerminalEmulators
