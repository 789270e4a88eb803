#pragma once
#include <QString>
#include <optional>

// What identifies the running build to the system's permission store.
class CodeIdentity {
  public:
    virtual ~CodeIdentity() = default;
    // "<version> (<build number>)", for example "2.1 (57)".
    virtual QString currentBuildDescription() = 0;
    // The text of the code's designated requirement; nothing when the
    // platform has none or it cannot be read.
    virtual std::optional<QString> currentSigningRequirement() = 0;

    // "<version> (<build>)"; an empty version reads "dev", an empty build "0".
    static QString describeBuild(const QString& version, const QString& buildNumber);
};
