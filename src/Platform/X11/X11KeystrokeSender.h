#pragma once
#include "Platform/KeystrokeSender.h"
#include "Platform/X11/XcbClient.h"

// The paste chord through the XTEST extension: Ctrl+V (or Ctrl+Shift+V) on
// the keys that the current keyboard mapping gives for Control, Shift and "v".
class X11KeystrokeSender final : public KeystrokeSender {
  public:
    Result sendPasteChord(PasteChord chord) override;

  private:
    XcbClient m_x;
};
