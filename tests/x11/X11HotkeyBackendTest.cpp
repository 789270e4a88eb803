#include "Platform/X11/X11HotkeyBackend.h"
#include "Core/Settings/CarbonModifiers.h"
#include "support/PrivateXServer.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with Qt and GoogleTest: last.
#include "Platform/X11/ScopedXErrorTrap.h"

namespace {

using namespace CarbonModifiers;

constexpr HotkeyId shelfId{0x4B525641, 1};
constexpr quint32 keyV = 9;
// What the server calls the V key, and the masks a grab of Ctrl+Shift+V spans.
constexpr int xKeycodeV = 55;
constexpr unsigned ctrlShift = ControlMask | ShiftMask;
constexpr unsigned numLock = Mod2Mask;

// Another application on the same display, holding key grabs of its own.
class OtherClient {
  public:
    explicit OtherClient(const QByteArray& display) : m_display(XOpenDisplay(display.constData())) {}
    ~OtherClient()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    bool isConnected() const { return m_display != nullptr; }

    // True when the server granted the grab (it refuses one another client holds).
    bool grab(int keycode, unsigned modifiers)
    {
        ScopedXErrorTrap trap(m_display);
        XGrabKey(m_display, keycode, modifiers, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync);
        const bool granted = trap.sync() == 0;
        if (!granted) XUngrabKey(m_display, keycode, modifiers, DefaultRootWindow(m_display));
        return granted;
    }
    void ungrab(int keycode, unsigned modifiers)
    {
        XUngrabKey(m_display, keycode, modifiers, DefaultRootWindow(m_display));
        XSync(m_display, False);
    }
    // Every lock-key variant of the combination can be grabbed here.
    bool canGrabAllVariants(int keycode, unsigned modifiers)
    {
        bool all = true;
        for (unsigned locks : {0u, unsigned(LockMask), numLock, numLock | LockMask}) {
            all = grab(keycode, modifiers | locks) && all;
            ungrab(keycode, modifiers | locks);
        }
        return all;
    }

  private:
    Display* m_display;
};

class X11HotkeyBackendTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << "Xvfb did not start";
        backend = std::make_unique<X11HotkeyBackend>(server.displayName());
        ASSERT_TRUE(backend->isConnected());
        ASSERT_EQ(backend->installHandler([this](HotkeyId id) {
            presses.push_back(id);
            return HotkeyStatus::Ok;
        }),
                  HotkeyStatus::Ok);
    }

    // Presses arrive through the event loop. Waits for the expected count,
    // then a little longer, so that surplus presses would show too.
    void expectPresses(std::size_t count)
    {
        (void)QTest::qWaitFor([&] { return presses.size() >= count; }, 5000);
        QTest::qWait(150);
        EXPECT_EQ(presses.size(), count);
    }

    PrivateXServer server;
    std::unique_ptr<X11HotkeyBackend> backend;
    std::vector<HotkeyId> presses;
};

TEST_F(X11HotkeyBackendTest, ShortcutPressReachesHandlerAndNearMissesDoNot)
{
    struct Case {
        quint32 keyCode;
        quint32 modifiers;
        const char* chord;
        const char* nearMiss;
    };
    const Case cases[] = {
        {keyV, command | shift, "ctrl+shift+v", "ctrl+v"},
        {49, control | option, "super+alt+space", "ctrl+alt+space"},
        {122, command, "ctrl+F1", "shift+F1"},
        {42, control, "super+backslash", "super+shift+backslash"},
        {keyV, command | shift | 0x400, "ctrl+shift+v", "ctrl+shift+alt+v"}, // bits outside the four are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        presses.clear();
        ASSERT_EQ(backend->registerHotkey(c.keyCode, c.modifiers, shelfId), HotkeyStatus::Ok);
        ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QString::fromLatin1(c.nearMiss)}));
        ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QString::fromLatin1(c.chord)}));
        expectPresses(1);
        if (!presses.empty()) {
            EXPECT_EQ(presses.front(), shelfId);
        }
    }
}

TEST_F(X11HotkeyBackendTest, ShortcutWorksWhateverTheLockKeys)
{
    ASSERT_EQ(backend->registerHotkey(keyV, command | shift, shelfId), HotkeyStatus::Ok);
    // Each step toggles one lock key, passing through every combination of the two.
    const char* toggles[] = {"Num_Lock", "Caps_Lock", "Num_Lock"};
    std::size_t expected = 0;
    for (const char* toggle : toggles) {
        SCOPED_TRACE(toggle);
        ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QString::fromLatin1(toggle)}));
        ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+v")}));
        expectPresses(++expected);
    }
}

TEST_F(X11HotkeyBackendTest, HeldShortcutReportsOnePress)
{
    ASSERT_EQ(backend->registerHotkey(keyV, command | shift, shelfId), HotkeyStatus::Ok);
    // Longer than the server's auto-repeat delay, so the key repeats while held.
    ASSERT_TRUE(server.xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+shift+v")}));
    QTest::qWait(1200);
    ASSERT_TRUE(server.xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+shift+v")}));
    expectPresses(1);
    // Released, the next press counts again.
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+v")}));
    expectPresses(2);
}

TEST_F(X11HotkeyBackendTest, ShortcutAnotherClientHoldsIsInUseAndLeavesNoGrabBehind)
{
    // The other client may hold any one of the lock-key variants.
    for (unsigned held : {0u, unsigned(LockMask), numLock | LockMask}) {
        SCOPED_TRACE(held);
        OtherClient holder(server.displayName());
        ASSERT_TRUE(holder.grab(xKeycodeV, ctrlShift | held));
        EXPECT_EQ(backend->registerHotkey(keyV, command | shift, shelfId), HotkeyStatus::InUse);
        holder.ungrab(xKeycodeV, ctrlShift | held);

        OtherClient checker(server.displayName());
        EXPECT_TRUE(checker.canGrabAllVariants(xKeycodeV, ctrlShift));
    }
}

TEST_F(X11HotkeyBackendTest, ShortcutIsFreedForOthers)
{
    OtherClient other(server.displayName());
    ASSERT_EQ(backend->registerHotkey(keyV, command | shift, shelfId), HotkeyStatus::Ok);
    ASSERT_FALSE(other.grab(xKeycodeV, ctrlShift));
    // Other combinations of the key stay with whoever wants them.
    EXPECT_TRUE(other.canGrabAllVariants(xKeycodeV, ControlMask));
    EXPECT_TRUE(other.canGrabAllVariants(xKeycodeV, ctrlShift | Mod1Mask));

    // By registering another shortcut in its place.
    ASSERT_EQ(backend->registerHotkey(49, command | shift, shelfId), HotkeyStatus::Ok);
    EXPECT_TRUE(other.canGrabAllVariants(xKeycodeV, ctrlShift));

    // By unregistering.
    ASSERT_EQ(backend->registerHotkey(keyV, command | shift, shelfId), HotkeyStatus::Ok);
    EXPECT_EQ(backend->unregisterHotkey(), HotkeyStatus::Ok);
    EXPECT_TRUE(other.canGrabAllVariants(xKeycodeV, ctrlShift));
    EXPECT_EQ(backend->unregisterHotkey(), HotkeyStatus::Ok);

    // By going away.
    ASSERT_EQ(backend->registerHotkey(keyV, command | shift, shelfId), HotkeyStatus::Ok);
    backend.reset();
    EXPECT_TRUE(other.canGrabAllVariants(xKeycodeV, ctrlShift));
}

TEST_F(X11HotkeyBackendTest, PressesStopWithTheRegistrationOrTheHandler)
{
    ASSERT_EQ(backend->registerHotkey(keyV, command | shift, shelfId), HotkeyStatus::Ok);
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+v")}));
    expectPresses(1);

    ASSERT_EQ(backend->removeHandler(), HotkeyStatus::Ok);
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+v")}));
    expectPresses(1);

    // A handler may drop the registration while it runs.
    ASSERT_EQ(backend->installHandler([this](HotkeyId id) {
        presses.push_back(id);
        backend->unregisterHotkey();
        backend->removeHandler();
        return HotkeyStatus::Ok;
    }),
              HotkeyStatus::Ok);
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+v")}));
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+v")}));
    expectPresses(2);
}

TEST_F(X11HotkeyBackendTest, ReportsWhyItCannotRegister)
{
    // Codes no key has: a modifier key itself, the volume key, beyond the table.
    for (quint32 keyCode : {56u, 72u, 127u, 400u}) {
        EXPECT_EQ(backend->registerHotkey(keyCode, command | shift, shelfId), HotkeyStatus::InvalidKey) << keyCode;
    }

    // Masks with none of the four modifiers (Caps Lock's bit, a mouse
    // button's, high bits): the bare key stays with every other program.
    OtherClient other(server.displayName());
    for (quint32 modifiers : {0x400u, 0x80u, 0x10000u}) {
        EXPECT_EQ(backend->registerHotkey(keyV, modifiers, shelfId), HotkeyStatus::InvalidModifiers) << modifiers;
        EXPECT_TRUE(other.canGrabAllVariants(xKeycodeV, 0)) << modifiers;
    }

    X11HotkeyBackend unreachable(QByteArrayLiteral(":4711"));
    EXPECT_FALSE(unreachable.isConnected());
    EXPECT_EQ(unreachable.installHandler([](HotkeyId) { return HotkeyStatus::Ok; }), HotkeyStatus::Failed);
    EXPECT_EQ(unreachable.registerHotkey(keyV, command | shift, shelfId), HotkeyStatus::Failed);
}

} // namespace
