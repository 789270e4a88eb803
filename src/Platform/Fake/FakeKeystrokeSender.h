#pragma once
#include "Platform/KeystrokeSender.h"

// Records paste chords instead of sending them; can report any result.
class FakeKeystrokeSender final : public KeystrokeSender {
  public:
    Result result = Result::sent;
    int chordsRequested = 0;

    Result sendPasteChord() override
    {
        ++chordsRequested;
        return result;
    }
};
