#pragma once

// The keys that paste into an application. Terminals read Ctrl+V as "insert
// the next key literally" and paste the clipboard with Ctrl+Shift+V.
enum class PasteChord {
    controlV,
    controlShiftV,
};
