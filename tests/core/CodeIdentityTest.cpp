#include "Platform/X11/BuildCodeIdentity.h"

#include <gtest/gtest.h>

TEST(CodeIdentityTest, BuildDescriptionFillsMissingValues)
{
    EXPECT_EQ(CodeIdentity::describeBuild(QStringLiteral("2.1"), QStringLiteral("57")), QStringLiteral("2.1 (57)"));
    EXPECT_EQ(CodeIdentity::describeBuild(QString(), QString()), QStringLiteral("dev (0)"));
    EXPECT_EQ(CodeIdentity::describeBuild(QStringLiteral("1.0"), QString()), QStringLiteral("1.0 (0)"));

    BuildCodeIdentity identity;
    EXPECT_FALSE(identity.currentSigningRequirement()); // Linux has no designated requirement
    EXPECT_TRUE(identity.currentBuildDescription().endsWith(u')'));
    EXPECT_EQ(BuildCodeIdentity(QStringLiteral("3.0"), QStringLiteral("12")).currentBuildDescription(),
              QStringLiteral("3.0 (12)"));
}
