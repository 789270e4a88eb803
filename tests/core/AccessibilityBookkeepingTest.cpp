// The accessibility status and what it remembers about trusted builds.
#include "Core/Paste/AccessibilityBookkeeping.h"
#include "Platform/Fake/FakeAccessibilityTrust.h"
#include "Platform/Fake/FakeCodeIdentity.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "support/PastePrinters.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The settings keys these tests seed and read back. The first test pins the class's keys to these
// exact strings, so any change of key name is caught there.
const QString buildKey = QStringLiteral("kestrova.accessibilityTrustedBuild");
const QString requirementKey = QStringLiteral("kestrova.accessibilityTrustedRequirement");
const QString upgradedKey = QStringLiteral("kestrova.accessibilityUpgradedInstall");

// An empty optional becomes a null QVariant, so a row can leave a key unset instead of storing an
// empty string.
QVariant text(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

TEST(AccessibilityBookkeepingTest, KeysAreTheStoredOnes)
{
    EXPECT_EQ(AccessibilityBookkeeping::trustedBuildKey(), buildKey);
    EXPECT_EQ(AccessibilityBookkeeping::trustedRequirementKey(), requirementKey);
    EXPECT_EQ(AccessibilityBookkeeping::upgradedInstallKey(), upgradedKey);
}

// Each row seeds the remembered build and signing requirement, the running build's own
// requirement, and the upgraded-install flag. It then checks the status read and what is
// remembered afterwards. The running build is always the current one.
TEST(AccessibilityBookkeepingTest, StatusDecisionTable)
{
    const QString current = QStringLiteral("2.0 (5)");
    const QString older = QStringLiteral("1.0 (3)");
    const QString reqA = QStringLiteral("identifier \"local.kestrova\" and anchor A");
    const QString reqB = QStringLiteral("identifier \"local.kestrova\" and anchor B");
    struct Case {
        const char* name;
        bool trusted;
        std::optional<QString> build;          // remembered
        std::optional<QString> requirement;    // remembered
        std::optional<QString> ownRequirement; // of the running build
        QVariant upgraded;                     // "kestrova.accessibilityUpgradedInstall"
        AccessibilityStatus expected;
        std::optional<QString> buildAfter;
        std::optional<QString> requirementAfter;
    };
    const std::nullopt_t none = std::nullopt;
    // From the rows: a trusted read remembers the running build and its requirement, keeping the
    // old requirement when its own is unreadable. An untrusted read with the same build remembered
    // is notGranted. With an older build remembered it is stale, unless both requirements are
    // known and equal. The upgraded flag, whether true or the text "true", gives possiblyStale
    // only when no build is remembered.
    const Case cases[] = {
        {"first install, never trusted", false, none, none, reqA, {}, AccessibilityStatus::notGranted(), none, none},
        {"granted for the first time", true, none, none, reqA, {}, AccessibilityStatus::granted(), current, reqA},
        {"granted after an update", true, older, reqB, reqA, {}, AccessibilityStatus::granted(), current, reqA},
        {"granted, requirement unknown", true, older, reqB, none, {}, AccessibilityStatus::granted(), current, reqB},
        {"same build, permission removed",
         false,
         current,
         reqA,
         reqA,
         {},
         AccessibilityStatus::notGranted(),
         current,
         reqA},
        {"newer build, other signature", false, older, reqB, reqA, {}, AccessibilityStatus::stale(older), older, reqB},
        {"newer build, same signature", false, older, reqA, reqA, {}, AccessibilityStatus::notGranted(), older, reqA},
        {"newer build, no remembered signature",
         false,
         older,
         none,
         reqA,
         {},
         AccessibilityStatus::stale(older),
         older,
         none},
        {"newer build, own signature unreadable",
         false,
         older,
         reqA,
         none,
         {},
         AccessibilityStatus::stale(older),
         older,
         reqA},
        {"same build, own signature unreadable",
         false,
         current,
         reqB,
         none,
         {},
         AccessibilityStatus::notGranted(),
         current,
         reqB},
        {"upgraded install, never trusted", false, none, none, reqA, true, AccessibilityStatus::possiblyStale(), none,
         none},
        {"upgraded install as INI text", false, none, none, reqA, QStringLiteral("true"),
         AccessibilityStatus::possiblyStale(), none, none},
        {"fresh install recorded", false, none, none, reqA, false, AccessibilityStatus::notGranted(), none, none},
        {"upgraded install, now trusted", true, none, none, reqA, true, AccessibilityStatus::granted(), current, reqA},
        {"upgraded install, the trusted build decides", false, current, reqA, reqA, true,
         AccessibilityStatus::notGranted(), current, reqA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAccessibilityTrust trust;
        trust.trusted = c.trusted;
        FakeCodeIdentity identity;
        identity.buildDescription = current;
        identity.signingRequirement = c.ownRequirement;
        MemoryUserDefaults defaults;
        defaults.set(buildKey, text(c.build));
        defaults.set(requirementKey, text(c.requirement));
        defaults.set(upgradedKey, c.upgraded);
        // Clearing the write log after seeding leaves only the status read's own writes to be
        // counted below.
        defaults.clearWrites();
        AccessibilityBookkeeping bookkeeping(trust, identity);

        EXPECT_EQ(bookkeeping.status(defaults), c.expected);
        // A status read must never prompt for trust, in any row.
        EXPECT_EQ(trust.prompts, 0);
        EXPECT_EQ(defaults.string(buildKey), c.buildAfter);
        EXPECT_EQ(defaults.string(requirementKey), c.requirementAfter);
        // Only a trusted read writes, and only what changed.
        const bool changes = c.build != c.buildAfter || c.requirement != c.requirementAfter;
        EXPECT_EQ(defaults.writes().isEmpty(), !changes);
        // A status read leaves the upgraded flag exactly as seeded, whatever its value or type.
        EXPECT_EQ(defaults.object(upgradedKey), c.upgraded);
    }
}

// With nothing remembered, the first trusted read writes the build and the requirement, two
// writes. A second read finds both equal and writes nothing.
TEST(AccessibilityBookkeepingTest, TrustedReadWritesOnlyWhatChanged)
{
    FakeAccessibilityTrust trust;
    trust.trusted = true;
    FakeCodeIdentity identity;
    identity.signingRequirement = QStringLiteral("req");
    MemoryUserDefaults defaults;
    AccessibilityBookkeeping bookkeeping(trust, identity);

    EXPECT_EQ(bookkeeping.status(defaults), AccessibilityStatus::granted());
    EXPECT_EQ(defaults.writes().size(), 2);
    defaults.clearWrites();
    EXPECT_EQ(bookkeeping.status(defaults), AccessibilityStatus::granted());
    EXPECT_TRUE(defaults.writes().isEmpty());
}

// The flag is written once. It is true when the welcome flag or the prompt count exists with any
// value. It is false for a fresh install, or when a trusted build is already remembered. It is
// never written over a value already stored, including INI text.
TEST(AccessibilityBookkeepingTest, RecordInstallHistory)
{
    struct Case {
        const char* name;
        QList<std::pair<QString, QVariant>> before;
        bool expected;
        bool writes;
    };
    const QString welcome = QStringLiteral("didShowWelcome");
    const QString prompts = QStringLiteral("accessibilityPromptCount");
    const Case cases[] = {
        {"fresh install", {}, false, true},
        {"showed the Welcome page", {{welcome, true}}, true, true},
        {"any value counts", {{welcome, false}}, true, true},
        {"prompted for access", {{prompts, 0}}, true, true},
        {"a trusted build was remembered", {{welcome, true}, {buildKey, QStringLiteral("1.0 (3)")}}, false, true},
        {"recorded before: kept", {{upgradedKey, true}, {buildKey, QStringLiteral("1.0 (3)")}}, true, false},
        {"recorded false before: kept", {{upgradedKey, false}, {welcome, true}}, false, false},
        {"recorded as INI text: kept", {{upgradedKey, QStringLiteral("true")}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryUserDefaults defaults;
        for (const auto& [key, value] : c.before)
            defaults.set(key, value);
        defaults.clearWrites();

        AccessibilityBookkeeping::recordInstallHistory(defaults);
        EXPECT_EQ(defaults.boolean(upgradedKey), c.expected);
        EXPECT_EQ(defaults.writes().size(), c.writes ? 1 : 0);
        // A second launch changes nothing.
        defaults.set(welcome, 1);
        defaults.clearWrites();
        AccessibilityBookkeeping::recordInstallHistory(defaults);
        EXPECT_TRUE(defaults.writes().isEmpty());
        EXPECT_EQ(defaults.boolean(upgradedKey), c.expected);
    }
}

// Follows one install through a first build that gains and then loses trust, and then an update
// signed differently, checking what the remembered values make of each status.
TEST(AccessibilityBookkeepingTest, LifeOfAnInstallAcrossAnUpdate)
{
    MemoryUserDefaults defaults;
    FakeAccessibilityTrust trust;
    FakeCodeIdentity first;
    first.buildDescription = QStringLiteral("1.0 (3)");
    first.signingRequirement = QStringLiteral("anchor old");

    // Recorded before any welcome flag exists, so this install is stored as fresh (false).
    AccessibilityBookkeeping::recordInstallHistory(defaults);
    defaults.set(QStringLiteral("didShowWelcome"), true); // the shell's first run
    {
        AccessibilityBookkeeping running(trust, first);
        // Trust is read again on every call, so one bookkeeping object reports notGranted, granted
        // and notGranted as the fake changes.
        EXPECT_EQ(running.status(defaults), AccessibilityStatus::notGranted());
        trust.trusted = true;
        EXPECT_EQ(running.status(defaults), AccessibilityStatus::granted());
        trust.trusted = false; // the user removes the entry
        EXPECT_EQ(running.status(defaults), AccessibilityStatus::notGranted());
    }

    // The next build is signed differently; the system's entry still names the old one.
    FakeCodeIdentity second;
    second.buildDescription = QStringLiteral("1.1 (4)");
    second.signingRequirement = QStringLiteral("anchor new");
    // The second launch finds the flag already stored and leaves it false.
    AccessibilityBookkeeping::recordInstallHistory(defaults);
    AccessibilityBookkeeping updated(trust, second);
    const AccessibilityStatus status = updated.status(defaults);
    // The remembered build is the first one and its requirement differs from the update's, so the
    // status is stale and names the old build.
    EXPECT_EQ(status, AccessibilityStatus::stale(QStringLiteral("1.0 (3)")));
    EXPECT_EQ(status.explanation(),
              QStringLiteral("Another build of Kestrova (1.0 (3)) could paste here, but this X server offers no XTEST "
                             "extension, which pasting needs. Start the X server with XTEST enabled, then restart "
                             "Kestrova."));
    trust.trusted = true;
    EXPECT_EQ(updated.status(defaults), AccessibilityStatus::granted());
    // Once trusted, the update's build and requirement replace the first build's.
    EXPECT_EQ(defaults.string(buildKey), QStringLiteral("1.1 (4)"));
    EXPECT_EQ(defaults.string(requirementKey), QStringLiteral("anchor new"));
    EXPECT_EQ(defaults.boolean(upgradedKey), false);
}

// Only the two stale states carry an explanation, and only stale includes the remembered build's
// text in it.
TEST(AccessibilityBookkeepingTest, Explanations)
{
    EXPECT_EQ(AccessibilityStatus::granted().explanation(), std::nullopt);
    EXPECT_EQ(AccessibilityStatus::notGranted().explanation(), std::nullopt);
    EXPECT_EQ(AccessibilityStatus::possiblyStale().explanation(),
              QStringLiteral("If an earlier build of Kestrova could paste here, the X server has since lost its "
                             "XTEST extension, which pasting needs. Start the X server with XTEST enabled, then "
                             "restart Kestrova."));
    EXPECT_EQ(AccessibilityStatus::stale(QStringLiteral("dev (0)")).explanation(),
              QStringLiteral("Another build of Kestrova (dev (0)) could paste here, but this X server offers no XTEST "
                             "extension, which pasting needs. Start the X server with XTEST enabled, then restart "
                             "Kestrova."));
    // Stale states compare equal only when they carry the same build, and a stale state with an
    // empty build still differs from notGranted.
    EXPECT_NE(AccessibilityStatus::stale(QStringLiteral("1.0 (3)")), AccessibilityStatus::stale(QStringLiteral("1.1")));
    EXPECT_NE(AccessibilityStatus::stale(QString()), AccessibilityStatus::notGranted());
}
