#include "UI/MainWindow/Settings/ShortcutRecorder.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "UI/MainWindow/Settings/ShortcutCaptureSession.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace {

// X key codes are evdev codes + 8, as the X server reports them.
constexpr quint32 x(quint32 evdev)
{
    return evdev + 8;
}

// The recorder in a window beside a text field that has the focus, as on
// the Settings page.
class ShortcutRecorderTest : public ::testing::Test {
  protected:
    MemoryUserDefaults defaults;
    AppSettings settings{defaults, nullptr, BuildInfo{}};
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    ShortcutRecorderView* recorder = new ShortcutRecorderView(settings, &window);
    QPushButton* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(recorder);
        layout->addWidget(elsewhere);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
        defaults.clearWrites();
    }

    ShortcutCaptureSession& session() { return recorder->session(); }

    // A key press as the X server delivers it: the X key code and the
    // modifiers, to the focused widget.
    void press(quint32 xKeycode, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, xKeycode, 0, 0, text);
        QApplication::sendEvent(field, &event);
        QCoreApplication::processEvents();
    }
    QStringList storedShortcutWrites() const
    {
        QStringList keys;
        for (const auto& [key, value] : defaults.writes())
            keys << key + u'=' + value.toString();
        return keys;
    }
};

TEST_F(ShortcutRecorderTest, AcceptsOnlyCombinationsWithCommandOptionOrControlAndNotPlainCommandV)
{
    struct Case {
        const char* name;
        quint32 xKeycode;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::pair<quint32, quint32>> stored; // nothing: refused, still recording
    };
    const Case cases[] = {
        {"Shift+Ctrl+V", x(KEY_V), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, std::pair{9u, 0x300u}},
        {"Ctrl+V (plain paste)", x(KEY_V), Qt::Key_V, Qt::ControlModifier, std::nullopt},
        {"Shift+A", x(KEY_A), Qt::Key_A, Qt::ShiftModifier, std::nullopt},
        {"A", x(KEY_A), Qt::Key_A, Qt::NoModifier, std::nullopt},
        {"Alt+Space", x(KEY_SPACE), Qt::Key_Space, Qt::AltModifier, std::pair{49u, 0x800u}},
        {"Ctrl+Escape", x(KEY_ESC), Qt::Key_Escape, Qt::ControlModifier, std::pair{53u, 0x100u}},
        // The keypad flag (like Caps Lock, never a Qt modifier) is no modifier.
        {"Ctrl+Keypad 5", x(KEY_KP5), Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier, std::pair{87u, 0x100u}},
        {"Super+Alt+Ctrl+Shift+Return", x(KEY_ENTER), Qt::Key_Return,
         Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier, std::pair{36u, 0x1B00u}},
        {"Ctrl+Alt+K", x(KEY_K), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, std::pair{40u, 0x900u}},
        // A key the key table does not know cannot be stored.
        {"Ctrl+unknown key", x(KEY_PLAYPAUSE), Qt::Key_MediaPlay, Qt::ControlModifier, std::nullopt},
        // Nor one without a name: no page could show it (it would read as the
        // default shortcut there).
        {"Ctrl+Alt+ISO key", x(KEY_102ND), Qt::Key_Less, Qt::ControlModifier | Qt::AltModifier, std::nullopt},
        {"Ctrl+F20", x(KEY_F20), Qt::Key_F20, Qt::ControlModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setHotkeyKeyCode(9);
        settings.setHotkeyModifiers(0x900);
        defaults.clearWrites();
        session().start();
        QSignalSpy refused(&session(), &ShortcutCaptureSession::refused);
        press(c.xKeycode, c.key, c.modifiers);
        if (c.stored) {
            EXPECT_FALSE(session().isRecording());
            EXPECT_EQ(storedShortcutWrites(),
                      QStringList({QStringLiteral("kestrova.hotkeyKeyCode=") + QString::number(c.stored->first),
                                   QStringLiteral("kestrova.hotkeyModifiers=") + QString::number(c.stored->second)}));
            EXPECT_EQ(refused.count(), 0);
        } else {
            EXPECT_TRUE(session().isRecording());
            EXPECT_TRUE(defaults.writes().isEmpty());
            EXPECT_EQ(refused.count(), 1);
        }
        EXPECT_TRUE(field->text().isEmpty()) << "the key reached the text field";
        session().stop();
    }
}

TEST_F(ShortcutRecorderTest, EscapeAloneCancelsAndAModifierAloneWaitsSilently)
{
    session().start();
    QSignalSpy refused(&session(), &ShortcutCaptureSession::refused);
    press(x(KEY_LEFTCTRL), Qt::Key_Control, Qt::ControlModifier);
    press(x(KEY_LEFTALT), Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(session().isRecording());
    EXPECT_EQ(refused.count(), 0);

    press(x(KEY_ESC), Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(session().isRecording());
    EXPECT_TRUE(defaults.writes().isEmpty());
    EXPECT_EQ(refused.count(), 0);
}

TEST_F(ShortcutRecorderTest, KeysReachTheFocusedFieldAndMenusOnlyWhileNotRecording)
{
    QAction close(QStringLiteral("Close"), &window);
    close.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    window.addAction(&close);
    QSignalSpy triggered(&close, &QAction::triggered);

    // Starting twice installs one filter: one stop removes it.
    session().start();
    session().start();
    press(x(KEY_W), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 0) << "the menu's shortcut acted while recording";
    EXPECT_EQ(settings.hotkeyKeyCode(), 13u);
    EXPECT_EQ(settings.hotkeyModifiers(), 0x100u);
    EXPECT_FALSE(session().isMonitoring());

    press(x(KEY_W), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 1);
    press(x(KEY_Q), Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    EXPECT_EQ(field->text(), QStringLiteral("q"));
}

TEST_F(ShortcutRecorderTest, LabelAndHelpFollowTheStateAndTheStoredShortcut)
{
    settings.setHotkeyKeyCode(9);
    settings.setHotkeyModifiers(0x900);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->labelText(), QStringLiteral("Ctrl+Alt+V"));
    EXPECT_EQ(recorder->toolTip(), QStringLiteral("Click to record a new shortcut"));

    QTest::mouseClick(recorder, Qt::LeftButton);
    EXPECT_TRUE(session().isRecording());
    EXPECT_EQ(recorder->labelText(), QStringLiteral("Type shortcut…"));
    EXPECT_EQ(recorder->toolTip(), QStringLiteral("Press the key combination you want, or Escape to cancel"));

    press(x(KEY_SPACE), Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(recorder->labelText(), QStringLiteral("Alt+Space"));

    // A stored key without a name (the ISO key), e.g. written by hand.
    settings.setHotkeyKeyCode(10);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->labelText(), QStringLiteral("Click to record"));
    // The shell puts a shortcut back after a failed registration: the label follows.
    settings.setHotkeyKeyCode(40);
    settings.setHotkeyModifiers(0x900);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_GE(recorder->sizeHint().width(), 132);
    EXPECT_GE(recorder->sizeHint().height(), 22);
}

TEST_F(ShortcutRecorderTest, ClicksClosingWindowsAndHidingCancel)
{
    // A click on the recorder while recording stops.
    QTest::mouseClick(recorder, Qt::LeftButton);
    ASSERT_TRUE(session().isRecording());
    QTest::mouseClick(recorder, Qt::LeftButton);
    EXPECT_FALSE(session().isRecording());

    // A click elsewhere stops, and the click still acts on its target.
    QSignalSpy clicked(elsewhere, &QPushButton::clicked);
    session().start();
    session().setPointerOverControl(false);
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    EXPECT_FALSE(session().isRecording());
    EXPECT_EQ(clicked.count(), 1);

    // Any window of the application closing stops.
    QWidget other;
    other.show();
    session().start();
    other.close();
    EXPECT_FALSE(session().isRecording());

    // A tooltip going away is no window closing: the recorder's own help
    // tip hides when the pointer leaves it, and recording goes on.
    session().start();
    QToolTip::showText(recorder->mapToGlobal(QPoint(4, 4)), recorder->toolTip(), recorder);
    ASSERT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
    QTest::qWait(100); // the tip closes, then goes
    EXPECT_TRUE(session().isRecording());
    session().stop();

    // The control leaving the screen stops.
    session().start();
    recorder->hide();
    EXPECT_FALSE(session().isRecording());
    EXPECT_FALSE(session().isMonitoring());
}

TEST_F(ShortcutRecorderTest, StoppingWhenIdleAndReleasingWhileRecordingAnnounceNothing)
{
    auto session = std::make_unique<ShortcutCaptureSession>(settings);
    QSignalSpy changes(session.get(), &ShortcutCaptureSession::isRecordingChanged);
    session->stop();
    EXPECT_EQ(changes.count(), 0);
    session->start();
    EXPECT_EQ(changes.count(), 1);
    session.reset();
    EXPECT_EQ(changes.count(), 1);
    // The filter went with it: keys reach the field again.
    press(x(KEY_Q), Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    EXPECT_EQ(field->text(), QStringLiteral("q"));
}

} // namespace
