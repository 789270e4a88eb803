/*
 * Checks HotkeyManager against a FakeHotkeyBackend that records each backend call as text and can
 * be set to refuse or fail. Each fixture test builds a fresh backend and a manager whose callback
 * counts activations. It then drives registerHotkey, simulated presses and unregister in turn,
 * checking when the backend is asked at all, what stays registered after a refusal or failure, and
 * the exact log line.
 */
#include "App/HotkeyManager.h"
#include "Platform/Fake/FakeHotkeyBackend.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class HotkeyManagerTest : public ::testing::Test {
  protected:
    // Declared before manager, so it exists when manager is built from it and is destroyed after
    // manager on teardown.
    FakeHotkeyBackend backend;
    int activations = 0;
    HotkeyManager manager{backend, [this] { ++activations; }};
};

} // namespace

TEST(HotkeyManagerFourCharCode, PacksLowBytesFirstCharacterHighest)
{
    // Only the first four characters count, and fewer characters fill only the low bytes: "AB"
    // gives 0x4142 and the empty string gives 0.
    EXPECT_EQ(HotkeyManager::fourCharCode("KRVA"), 0x4B525641u);
    EXPECT_EQ(HotkeyManager::fourCharCode("KRVAX"), 0x4B525641u);
    EXPECT_EQ(HotkeyManager::fourCharCode("AB"), 0x4142u);
    EXPECT_EQ(HotkeyManager::fourCharCode(""), 0u);
    EXPECT_EQ(HotkeyManager::fourCharCode(QString::fromUtf8("\xF0\x9F\x98\x81")), 0x01u); // U+1F601: its low byte
    EXPECT_EQ(HotkeyManager::fourCharCode(QString::fromUtf8("e\u0301BCD")),
              0x01424344u); // é is one character of two scalars; "e" shifts out
    // Four characters: "का" (two scalars), two emoji and "x"; no emoji is
    // cut in half.
    EXPECT_EQ(HotkeyManager::fourCharCode(QStringLiteral("का😀😀xyz")), 0x3E000078u);
}

TEST_F(HotkeyManagerTest, RegistersOncePerPairAndActivatesOnItsOwnId)
{
    ASSERT_TRUE(manager.registerHotkey(9, 768));
    EXPECT_EQ(backend.calls(), (QStringList{"installHandler", "register 9 768"}));
    backend.clearCalls();
    // Registering the pair already held returns true without touching the backend, so the handler
    // is not installed twice.
    EXPECT_TRUE(manager.registerHotkey(9, 768));
    EXPECT_TRUE(backend.calls().isEmpty()) << "the same pair makes no call";

    EXPECT_EQ(backend.simulatePress(), HotkeyStatus::Ok);
    EXPECT_EQ(activations, 1);
    // A press whose signature or id differs from the manager's own goes back as NotHandled and
    // never reaches the callback.
    EXPECT_EQ(backend.simulatePress(HotkeyId{HotkeyManager::fourCharCode("XXXX"), 1}), HotkeyStatus::NotHandled);
    EXPECT_EQ(backend.simulatePress(HotkeyId{HotkeyManager::fourCharCode("KRVA"), 2}), HotkeyStatus::NotHandled);
    EXPECT_EQ(activations, 1);

    manager.unregister();
    EXPECT_FALSE(backend.registration());
    EXPECT_FALSE(backend.hasHandler());
    EXPECT_FALSE(manager.registeredKeyCode());
}

TEST_F(HotkeyManagerTest, ARefusedPairPutsThePreviousOneBack)
{
    ASSERT_TRUE(manager.registerHotkey(9, 768));
    backend.holdElsewhere(0, 0x100);
    LogCapture log;
    EXPECT_FALSE(manager.registerHotkey(0, 0x100));
    EXPECT_TRUE(log.contains("[Kestrova] RegisterEventHotKey failed (status -9878) for keyCode 0 modifiers 256"));
    // The failed attempt leaves key 9 with 768 registered and handling presses, unlike the
    // no-modifier case below.
    ASSERT_TRUE(backend.registration());
    EXPECT_EQ(backend.registration()->keyCode, 9u);
    EXPECT_EQ(manager.registeredModifiers(), 768u);
    EXPECT_EQ(backend.simulatePress(), HotkeyStatus::Ok);
    EXPECT_EQ(activations, 1);
}

TEST_F(HotkeyManagerTest, NoModifiersDropsTheRegistration)
{
    ASSERT_TRUE(manager.registerHotkey(9, 768));
    LogCapture log;
    // A mask of zero is refused before any grab, and the old registration and its handler are
    // removed rather than put back.
    EXPECT_FALSE(manager.registerHotkey(9, 0));
    EXPECT_TRUE(log.contains("[Kestrova] ignoring global hot key without modifiers (keyCode 9)"));
    EXPECT_FALSE(backend.registration());
    EXPECT_FALSE(backend.hasHandler());
}

// A grab takes the combination from every program: Shift alone would take
// capital letters from typing, plain Ctrl+V the paste key.
TEST_F(HotkeyManagerTest, APairTheRecorderRefusesIsNeverGrabbed)
{
    struct Case {
        const char* name;
        quint32 keyCode;
        quint32 modifiers;
    };
    const Case cases[] = {
        {"Shift alone", 9, 0x200},
        {"Caps Lock's bit alone", 7, 0x400},
        {"Shift and Caps Lock", 7, 0x600},
        {"plain Ctrl+V", 9, 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a working grab (0x900), so the checks below show that a refused
        // pair also drops that grab without asking the backend.
        ASSERT_TRUE(manager.registerHotkey(9, 0x900));
        backend.clearCalls();
        LogCapture log;
        EXPECT_FALSE(manager.registerHotkey(c.keyCode, c.modifiers));
        EXPECT_TRUE(
            log.contains(QStringLiteral("[Kestrova] ignoring global hot key keyCode %1 modifiers %2: a shortcut "
                                        "needs Ctrl, Alt or Super and may not be Ctrl+V")
                             .arg(c.keyCode)
                             .arg(c.modifiers)))
            << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(backend.calls().filter(QStringLiteral("register ")).isEmpty()) << "the backend is never asked";
        EXPECT_FALSE(backend.registration());
    }
    // Shift beside one of the three is an ordinary shortcut.
    EXPECT_TRUE(manager.registerHotkey(9, 0x1200));
    // 0x300 (the 768 used elsewhere) is the Shift bit plus the bit labelled Ctrl in plain Ctrl+V
    // above, so key 9 with it is Ctrl+Shift+V and is accepted.
    EXPECT_TRUE(manager.registerHotkey(9, 0x300));
}

TEST_F(HotkeyManagerTest, BackendFailuresAreLoggedAndReferencesDropped)
{
    backend.failInstallHandler(HotkeyStatus::Failed);
    {
        LogCapture log;
        EXPECT_FALSE(manager.registerHotkey(9, 768));
        EXPECT_TRUE(log.contains("[Kestrova] InstallEventHandler failed (status -9860); global shortcut unavailable"));
        EXPECT_FALSE(backend.registration());
    }
    backend.failInstallHandler(HotkeyStatus::Ok);
    ASSERT_TRUE(manager.registerHotkey(9, 768));

    backend.failUnregister(HotkeyStatus::Failed);
    backend.failRemoveHandler(HotkeyStatus::Failed);
    LogCapture log;
    // Both undo steps fail, yet unregister still tries each one, logs each status and forgets its
    // key code.
    manager.unregister();
    EXPECT_TRUE(log.contains("[Kestrova] UnregisterEventHotKey failed (status -9860)"));
    EXPECT_TRUE(log.contains("[Kestrova] RemoveEventHandler failed (status -9860)"));
    EXPECT_FALSE(manager.registeredKeyCode());
    backend.clearCalls();
    manager.unregister(); // references are gone: nothing more to undo
    EXPECT_TRUE(backend.calls().isEmpty());
}
