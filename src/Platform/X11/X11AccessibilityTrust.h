#pragma once
#include "Platform/AccessibilityTrust.h"
#include "Platform/X11/XcbClient.h"

// X11 has no permission for synthetic input: keystrokes work wherever the
// server offers the XTEST extension. There is nobody to prompt, so the
// prompt only logs.
class X11AccessibilityTrust final : public AccessibilityTrust {
  public:
    bool isProcessTrusted() override;
    bool isProcessTrustedWithPrompt() override;

  private:
    XcbClient m_x;
};
