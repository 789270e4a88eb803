#pragma once
#include "Platform/CodeIdentity.h"

// Linux has no code-signing requirement; the build is described by the
// version and build number CMake stamps into the program.
class BuildCodeIdentity final : public CodeIdentity {
  public:
    BuildCodeIdentity();
    BuildCodeIdentity(QString version, QString buildNumber);

    QString currentBuildDescription() override { return describeBuild(m_version, m_buildNumber); }
    std::optional<QString> currentSigningRequirement() override { return std::nullopt; }

  private:
    QString m_version;
    QString m_buildNumber;
};
