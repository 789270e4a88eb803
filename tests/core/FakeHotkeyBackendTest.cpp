/*
 * Checks that the fake hotkey backend answers registration and presses the way the test expects,
 * using a handler that counts presses of a single id. It then checks the ordered log of calls the
 * backend kept, which includes the refused attempts.
 */
#include "Platform/Fake/FakeHotkeyBackend.h"
#include "Core/Settings/CarbonModifiers.h"

#include <gtest/gtest.h>

namespace {

using namespace CarbonModifiers;
constexpr HotkeyId shelfId{0x4B525641, 1};

// The fake answers as the X11 backend does, so tests over it hold for the real one.
TEST(FakeHotkeyBackendTest, AnswersLikeTheWindowSystem)
{
    FakeHotkeyBackend backend;
    int handled = 0;
    backend.installHandler([&](HotkeyId id) {
        if (id != shelfId) return HotkeyStatus::NotHandled;
        ++handled;
        return HotkeyStatus::Ok;
    });
    // With the handler installed but nothing registered, a press still comes back NotHandled, and
    // the handler is not counted.
    EXPECT_EQ(backend.simulatePress(), HotkeyStatus::NotHandled);

    ASSERT_EQ(backend.registerHotkey(9, command | shift, shelfId), HotkeyStatus::Ok);
    EXPECT_EQ(backend.simulatePress(), HotkeyStatus::Ok);
    // This id has the same signature but number 2, so the handler rejects it and handled stays at
    // 1.
    EXPECT_EQ(backend.simulatePress(HotkeyId{shelfId.signature, 2}), HotkeyStatus::NotHandled);
    EXPECT_EQ(handled, 1);

    // A refused registration leaves nothing registered, also not the earlier one.
    backend.holdElsewhere(49, option | 0x80);
    // The key is held elsewhere with an extra 0x80 bit in its modifiers, yet the plain option
    // registration is still refused as InUse.
    EXPECT_EQ(backend.registerHotkey(49, option, shelfId), HotkeyStatus::InUse);
    EXPECT_FALSE(backend.registration());
    EXPECT_EQ(backend.registerHotkey(10 + 1000, command, shelfId), HotkeyStatus::InvalidKey);
    EXPECT_EQ(backend.registerHotkey(49, 0x400, shelfId), HotkeyStatus::InvalidModifiers);
    backend.releaseElsewhere(49, option);
    EXPECT_EQ(backend.registerHotkey(49, option, shelfId), HotkeyStatus::Ok);

    backend.removeHandler();
    EXPECT_EQ(backend.simulatePress(), HotkeyStatus::NotHandled);
    EXPECT_EQ(handled, 1);
    // Refused registrations are logged too, with modifiers in decimal: command | shift is 768 and
    // 0x400 is 1024. Holds, releases and presses are not logged.
    EXPECT_EQ(backend.calls(), QStringList({"installHandler", "register 9 768", "register 49 2048", "register 1010 256",
                                            "register 49 1024", "register 49 2048", "removeHandler"}));
}

} // namespace
