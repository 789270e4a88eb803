#pragma once
#include "Platform/PasteChord.h"

// Synthesizes the paste chord (Command-V in the design; Ctrl+V here, or
// Ctrl+Shift+V for a terminal) into whichever window has the keyboard focus.
class KeystrokeSender {
  public:
    enum class Result {
        sent,
        // No way to post synthetic key events (no display, no XTEST).
        sourceUnavailable,
        // The keys of the chord cannot be found in the keyboard mapping.
        eventsUnavailable,
    };

    virtual ~KeystrokeSender() = default;
    // Releases any modifier still held (Shift from Shift-Return, say), then
    // presses and releases the chord, so the target sees the chord alone.
    virtual Result sendPasteChord(PasteChord chord) = 0;
};
