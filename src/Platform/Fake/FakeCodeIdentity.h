#pragma once
#include "Platform/CodeIdentity.h"

// Any build description and signing requirement a test needs, to reach
// every accessibility state (granted, not granted, stale, possibly stale).
class FakeCodeIdentity final : public CodeIdentity {
  public:
    QString buildDescription = QStringLiteral("1.0 (1)");
    std::optional<QString> signingRequirement;

    QString currentBuildDescription() override { return buildDescription; }
    std::optional<QString> currentSigningRequirement() override { return signingRequirement; }
};
