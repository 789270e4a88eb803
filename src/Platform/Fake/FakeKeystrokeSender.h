#pragma once
#include "Platform/KeystrokeSender.h"

#include <vector>

// Records paste chords instead of sending them; can report any result.
class FakeKeystrokeSender final : public KeystrokeSender {
  public:
    Result result = Result::sent;
    int chordsRequested = 0;
    // A std::vector: Qt 6.4 compares empty QLists of enums through memcmp(nullptr).
    std::vector<PasteChord> chords;

    Result sendPasteChord(PasteChord chord) override
    {
        ++chordsRequested;
        chords.push_back(chord);
        return result;
    }
};
