#pragma once
#include "Core/BuildInfo.h"
#include "Platform/CodeIdentity.h"

// Linux has no code-signing requirement; the build is described by its
// version and build number.
class BuildCodeIdentity final : public CodeIdentity {
  public:
    explicit BuildCodeIdentity(BuildInfo build = BuildInfo::current()) : m_build(std::move(build)) {}

    QString currentBuildDescription() override { return describeBuild(m_build.version, m_build.buildNumber); }
    std::optional<QString> currentSigningRequirement() override { return std::nullopt; }

  private:
    BuildInfo m_build;
};
