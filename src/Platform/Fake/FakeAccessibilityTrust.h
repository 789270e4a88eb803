#pragma once
#include "Platform/AccessibilityTrust.h"

// Reports whatever trust the test sets; counts the questions and prompts.
class FakeAccessibilityTrust final : public AccessibilityTrust {
  public:
    bool trusted = false;
    int queries = 0;
    int prompts = 0;

    bool isProcessTrusted() override
    {
        ++queries;
        return trusted;
    }
    bool isProcessTrustedWithPrompt() override
    {
        ++prompts;
        return trusted;
    }
};
