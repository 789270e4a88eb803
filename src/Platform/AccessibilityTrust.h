#pragma once

// Whether the system lets Kestrova synthesize keystrokes.
class AccessibilityTrust {
  public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isProcessTrusted() = 0;
    // The same question, asking the system to prompt the user when the
    // answer is no.
    virtual bool isProcessTrustedWithPrompt() = 0;
};
