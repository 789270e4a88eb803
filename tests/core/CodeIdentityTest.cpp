/*
 * Checks that a build is described as "version (build number)", with "dev" standing in for an
 * empty version and "0" for an empty build number, and that the Linux identity gives no signing
 * requirement.
 */
#include "Platform/X11/BuildCodeIdentity.h"

#include <gtest/gtest.h>

TEST(CodeIdentityTest, BuildDescriptionFillsMissingValues)
{
    EXPECT_EQ(CodeIdentity::describeBuild(QStringLiteral("2.1"), QStringLiteral("57")), QStringLiteral("2.1 (57)"));
    EXPECT_EQ(CodeIdentity::describeBuild(QString(), QString()), QStringLiteral("dev (0)"));
    EXPECT_EQ(CodeIdentity::describeBuild(QStringLiteral("1.0"), QString()), QStringLiteral("1.0 (0)"));

    BuildCodeIdentity identity;
    EXPECT_FALSE(identity.currentSigningRequirement()); // Linux has no designated requirement
    const BuildInfo current = BuildInfo::current();
    EXPECT_EQ(identity.currentBuildDescription(), current.version + QStringLiteral(" (") + current.buildNumber + u')');
    EXPECT_EQ(
        BuildCodeIdentity(BuildInfo{QStringLiteral("3.0"), QStringLiteral("12"), {}, {}}).currentBuildDescription(),
        QStringLiteral("3.0 (12)"));
    // A default BuildInfo has an empty version and an empty build number, so both fallbacks apply
    // and it reads "dev (0)".
    EXPECT_EQ(BuildCodeIdentity(BuildInfo{}).currentBuildDescription(), QStringLiteral("dev (0)"));
}
