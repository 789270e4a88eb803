#pragma once
#include "Platform/KeystrokeSender.h"

#include <QList>

// Records paste chords instead of sending them; can report any result.
class FakeKeystrokeSender final : public KeystrokeSender {
  public:
    Result result = Result::sent;
    int chordsRequested = 0;
    QList<PasteChord> chords;

    Result sendPasteChord(PasteChord chord) override
    {
        ++chordsRequested;
        chords.append(chord);
        return result;
    }
};
