/*
 * Keeps three user-defaults keys that let status tell a permission never granted from one that the
 * system still holds for another build. While the process is trusted, status records the running
 * build's description and its signing requirement. Later, when the process is not trusted, status
 * compares those records with the running build. recordInstallHistory runs once per install and
 * flags installs that ran before any build was remembered; for those, possiblyStale is the most
 * that status can report. The running build's facts are asked of CodeIdentity once per instance
 * and then cached.
 */
#include "Core/Paste/AccessibilityBookkeeping.h"

#include "Core/Settings/UserDefaults.h"
#include "Platform/AccessibilityTrust.h"
#include "Platform/CodeIdentity.h"

namespace {
// The shell's first-run keys: either one present means the install ran before.
const QString legacyLaunchKeys[] = {QStringLiteral("didShowWelcome"), QStringLiteral("accessibilityPromptCount")};

bool hasValue(const UserDefaults& defaults, const QString& key)
{
    // A key counts as present when its stored object is a valid variant of any type, so a stored
    // false still counts.
    return defaults.object(key).isValid();
}
} // namespace

const QString& AccessibilityBookkeeping::trustedBuildKey()
{
    static const QString key = QStringLiteral("kestrova.accessibilityTrustedBuild");
    return key;
}

const QString& AccessibilityBookkeeping::trustedRequirementKey()
{
    static const QString key = QStringLiteral("kestrova.accessibilityTrustedRequirement");
    return key;
}

const QString& AccessibilityBookkeeping::upgradedInstallKey()
{
    static const QString key = QStringLiteral("kestrova.accessibilityUpgradedInstall");
    return key;
}

AccessibilityBookkeeping::AccessibilityBookkeeping(AccessibilityTrust& trust, CodeIdentity& codeIdentity)
    : m_trust(trust), m_codeIdentity(codeIdentity)
{
}

const QString& AccessibilityBookkeeping::currentBuildDescription()
{
    // CodeIdentity is asked on the first call only; every later call returns the cached text.
    if (!m_buildDescription) m_buildDescription = m_codeIdentity.currentBuildDescription();
    return *m_buildDescription;
}

const std::optional<QString>& AccessibilityBookkeeping::currentSigningRequirement()
{
    // The outer optional records that the question was asked, and the inner one holds the answer.
    // Because a missing requirement is cached as an answer too, it is not asked for again.
    if (!m_signingRequirement) m_signingRequirement = m_codeIdentity.currentSigningRequirement();
    return *m_signingRequirement;
}

AccessibilityStatus AccessibilityBookkeeping::status(UserDefaults& defaults)
{
    const bool trusted = m_trust.isProcessTrusted();
    const std::optional<QString> rememberedBuild = defaults.string(trustedBuildKey());

    if (trusted) {
        // Written only when it differs, so repeated checks while trusted do not rewrite the
        // defaults.
        if (rememberedBuild != currentBuildDescription()) defaults.set(trustedBuildKey(), currentBuildDescription());
        const std::optional<QString>& requirement = currentSigningRequirement();
        // A missing current requirement leaves any remembered one in place.
        if (requirement && defaults.string(trustedRequirementKey()) != requirement)
            defaults.set(trustedRequirementKey(), *requirement);
        return AccessibilityStatus::granted();
    }

    if (rememberedBuild) {
        // A different signature means the system's entry belongs to another
        // build; without both signatures the build descriptions decide.
        const std::optional<QString> rememberedRequirement = defaults.string(trustedRequirementKey());
        const std::optional<QString>& requirement = currentSigningRequirement();
        // For example, if both requirements are present and equal, this is the same build, and the
        // result is notGranted even when the descriptions differ. If either requirement is
        // missing, the descriptions decide instead.
        const bool otherBuild = rememberedRequirement && requirement ? *rememberedRequirement != *requirement
                                                                     : *rememberedBuild != currentBuildDescription();
        return otherBuild ? AccessibilityStatus::stale(*rememberedBuild) : AccessibilityStatus::notGranted();
    }

    // With no remembered build, the result is possiblyStale only when recordInstallHistory flagged
    // an upgrade. An absent flag reads as false.
    return defaults.boolean(upgradedInstallKey()).value_or(false) ? AccessibilityStatus::possiblyStale()
                                                                  : AccessibilityStatus::notGranted();
}

void AccessibilityBookkeeping::recordInstallHistory(UserDefaults& defaults)
{
    if (hasValue(defaults, upgradedInstallKey())) return;
    bool upgraded = false;
    // An install that already remembers a trusted build is not treated as an upgrade from older
    // builds.
    if (!hasValue(defaults, trustedBuildKey())) {
        for (const QString& key : legacyLaunchKeys)
            upgraded = upgraded || hasValue(defaults, key);
    }
    // Written even when false, so that the early return above stops every later run, including
    // runs after the shell has written its own first-run keys.
    defaults.set(upgradedInstallKey(), upgraded);
}
