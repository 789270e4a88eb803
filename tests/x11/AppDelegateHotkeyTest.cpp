/*
 * Tests the shell's global hot key against a private X server. A second X11HotkeyBackend grabs
 * Ctrl+Alt+X first, then the delegate launches on Ctrl+Alt+V and is asked to switch to the taken
 * key. It must restore the last working key in settings and log the refusal. A synthetic
 * Ctrl+Alt+V must then open the panel, and after termination the other client must be able to grab
 * Ctrl+Alt+V.
 */
#include "App/AppDelegate.h"
#include "Core/Scheduler.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/FakeAccessibilityTrust.h"
#include "Platform/Fake/FakeActivationPolicy.h"
#include "Platform/Fake/FakeCodeIdentity.h"
#include "Platform/Fake/FakeKeystrokeSender.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/MemoryPasteboard.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "Platform/X11/X11HotkeyBackend.h"
#include "UI/Shelf/Panel/KestrovaPanel.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "support/LogCapture.h"
#include "support/PrivateXServer.h"
#include "support/ShellFakes.h"
#include "x11/X11TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using X11TestSupport::waitUntil;

constexpr quint32 keyV = 9;
constexpr quint32 keyX = 7;
constexpr quint32 commandOption = 0x900; // the default: Ctrl+Alt

// The shell's hot key against a real X server, with another client holding
// Ctrl+Alt+X.
TEST(AppDelegateHotkeyTest, AShortcutAnotherClientHoldsIsRefusedAndTheWorkingOneComesBack)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    X11HotkeyBackend other(server.displayName());
    // The competing grab has to exist before the delegate starts, so that its later attempt at
    // Ctrl+Alt+X is refused by the server.
    ASSERT_EQ(other.registerHotkey(keyX, commandOption, HotkeyId{1, 1}), HotkeyStatus::Ok);

    QTemporaryDir root;
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, nullptr, BuildInfo{});
    X11HotkeyBackend hotkeys(server.displayName());
    MemoryPasteboard pasteboard;
    FakeWorkspace workspace;
    FakeAccessibilityTrust trust;
    FakeCodeIdentity codeIdentity;
    FakeKeystrokeSender keystrokes;
    FakeActivationPolicy activationPolicy;
    RecordingAlertPresenter alerts;
    LogCapture log;
    // Only the hot key backend talks to the X server; the pasteboard, workspace and other services
    // are fakes, and every storage path sits under the temporary root.
    AppDelegate delegate({settings,
                          defaults,
                          hotkeys,
                          pasteboard,
                          workspace,
                          trust,
                          codeIdentity,
                          keystrokes,
                          activationPolicy,
                          alerts,
                          MainQueueScheduler::shared(),
                          StorageLocations{root.path() + QStringLiteral("/data"),
                                           std::filesystem::path(root.path().toStdString()) / "fb",
                                           {}},
                          root.path() + QStringLiteral("/images"),
                          false,
                          {}});
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    // With empty defaults, launching registers keyV with Ctrl+Alt.
    EXPECT_EQ(delegate.lastGoodHotkey(), AppDelegate::Hotkey(keyV, commandOption));

    settings.setHotkeyKeyCode(keyX);
    // Changing the setting makes the delegate try the new grab; on refusal it writes the last good
    // key back into settings, so the test polls until keyV returns.
    ASSERT_TRUE(waitUntil([&] { return settings.hotkeyKeyCode() == keyV; }));
    EXPECT_EQ(settings.hotkeyModifiers(), commandOption);
    // 0x900 is 2304 in decimal, so keyX = 7 is logged as "keyCode 7 modifiers 2304".
    EXPECT_TRUE(
        log.contains(QStringLiteral("[Kestrova] shortcut keyCode 7 modifiers 2304 is unavailable (already in use)")));

    // A real key press proves that the restored grab is active on the server, not only recorded in
    // settings.
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    EXPECT_TRUE(waitUntil([&] { return delegate.panel()->panel() && delegate.panel()->panel()->isVisible(); }));

    // After quit another client can take the key.
    delegate.applicationWillTerminate();
    EXPECT_EQ(other.registerHotkey(keyV, commandOption, HotkeyId{1, 1}), HotkeyStatus::Ok);
}

} // namespace
