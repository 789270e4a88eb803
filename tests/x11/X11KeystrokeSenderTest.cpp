// The paste chord as a real window receives it.
#include "Platform/X11/X11KeystrokeSender.h"
#include "Platform/X11/X11AccessibilityTrust.h"
#include "X11TestSupport.h"

#include <gtest/gtest.h>

using namespace X11TestSupport;

namespace {

// The key lines paste_target printed after its READY line.
QStringList keyLines(RunningProgram& target)
{
    QStringList keys;
    for (const QString& line : target.lines()) {
        if (line.startsWith(QLatin1String("press ")) || line.startsWith(QLatin1String("release "))) keys.append(line);
    }
    return keys;
}

class X11KeystrokeSenderTest : public ::testing::Test {
  protected:
    void TearDown() override
    {
        // Leave no key down on the shared display.
        run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("shift")});
    }
};

} // namespace

TEST_F(X11KeystrokeSenderTest, TargetReceivesExactlyCtrlV)
{
    RunningProgram target(helper("paste_target"), {});
    ASSERT_TRUE(target.waitForLine(QStringLiteral("READY")).startsWith(QLatin1String("READY")));

    X11KeystrokeSender sender;
    EXPECT_EQ(sender.sendPasteChord(PasteChord::controlV), KeystrokeSender::Result::sent);
    ASSERT_FALSE(target.waitForLine(QStringLiteral("release Control_L")).isEmpty());
    // State 4 is ControlMask: v arrives with Control and nothing else.
    EXPECT_EQ(keyLines(target), (QStringList{QStringLiteral("press Control_L 0"), QStringLiteral("press v 4"),
                                             QStringLiteral("release v 4"), QStringLiteral("release Control_L 4")}));
}

TEST_F(X11KeystrokeSenderTest, HeldShiftIsReleasedFirst)
{
    RunningProgram target(helper("paste_target"), {});
    ASSERT_TRUE(target.waitForLine(QStringLiteral("READY")).startsWith(QLatin1String("READY")));
    // The user still holds Shift from Shift-Return.
    run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("shift")});
    ASSERT_FALSE(target.waitForLine(QStringLiteral("press Shift_L")).isEmpty());

    X11KeystrokeSender sender;
    EXPECT_EQ(sender.sendPasteChord(PasteChord::controlV), KeystrokeSender::Result::sent);
    ASSERT_FALSE(target.waitForLine(QStringLiteral("release Control_L")).isEmpty());
    EXPECT_EQ(keyLines(target), (QStringList{QStringLiteral("press Shift_L 0"), QStringLiteral("release Shift_L 1"),
                                             QStringLiteral("press Control_L 0"), QStringLiteral("press v 4"),
                                             QStringLiteral("release v 4"), QStringLiteral("release Control_L 4")}));
}

TEST(X11AccessibilityTrustTest, TrustedWhereXtestExists)
{
    // Xvfb offers XTEST; the keystroke tests above depend on it.
    X11AccessibilityTrust trust;
    EXPECT_TRUE(trust.isProcessTrusted());
    EXPECT_TRUE(trust.isProcessTrustedWithPrompt());
}
