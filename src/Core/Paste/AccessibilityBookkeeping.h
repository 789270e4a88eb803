#pragma once
#include "Core/Paste/AccessibilityStatus.h"

#include <QString>
#include <optional>

class AccessibilityTrust;
class CodeIdentity;
class UserDefaults;

// Tells a plain refusal of the Accessibility permission from one that the
// system still keeps for another build: while trusted it remembers which
// build it is and that build's signing requirement, and once per install
// whether the install was upgraded from builds that remembered nothing.
class AccessibilityBookkeeping {
  public:
    // The keys it keeps in the user defaults.
    static const QString& trustedBuildKey();       // "kestrova.accessibilityTrustedBuild"
    static const QString& trustedRequirementKey(); // "kestrova.accessibilityTrustedRequirement"
    static const QString& upgradedInstallKey();    // "kestrova.accessibilityUpgradedInstall"

    // Both must outlive the bookkeeping.
    AccessibilityBookkeeping(AccessibilityTrust& trust, CodeIdentity& codeIdentity);

    // Asks the system afresh (without a prompt) and compares with what was
    // remembered; while trusted, refreshes the remembered build and requirement.
    AccessibilityStatus status(UserDefaults& defaults);

    // Once per install, before the shell writes its first-run keys: records
    // whether this install ran before without remembering a trusted build.
    // Does nothing once the key has a value.
    static void recordInstallHistory(UserDefaults& defaults);

  private:
    // The running build's two facts, read once on first use.
    const QString& currentBuildDescription();
    const std::optional<QString>& currentSigningRequirement();

    AccessibilityTrust& m_trust;
    CodeIdentity& m_codeIdentity;
    std::optional<QString> m_buildDescription;
    std::optional<std::optional<QString>> m_signingRequirement;
};
