#include "UI/MainWindow/Settings/ShortcutCaptureSession.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Settings/ShortcutRule.h"
#include "UI/Common/ShortcutDisplay.h"
#include "UI/Common/ShortcutKeyEvent.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {
constexpr quint32 escapeKeyCode = 53;
} // namespace

ShortcutCaptureSession::ShortcutCaptureSession(AppSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings)
{
}

ShortcutCaptureSession::~ShortcutCaptureSession()
{
    removeMonitors();
}

void ShortcutCaptureSession::start()
{
    if (m_monitoring) return;
    m_isRecording = true;
    emit isRecordingChanged(true);
    qApp->installEventFilter(this);
    m_applicationState =
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) stop();
        });
    m_monitoring = true;
}

void ShortcutCaptureSession::stop()
{
    removeMonitors();
    if (!m_isRecording) return;
    m_isRecording = false;
    emit isRecordingChanged(false);
}

void ShortcutCaptureSession::removeMonitors()
{
    if (!m_monitoring) return;
    qApp->removeEventFilter(this);
    disconnect(m_applicationState);
    m_monitoring = false;
}

bool ShortcutCaptureSession::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_isRecording) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so that no menu or shortcut acts on the key; the press
        // that follows is the one handled.
        event->accept();
        return true;
    case QEvent::KeyPress: handle(static_cast<const QKeyEvent&>(*event)); return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The click goes on to its target either way.
        if (!m_isPointerOverControl && !isOnControl(static_cast<const QMouseEvent&>(*event))) stop();
        return false;
    case QEvent::Close:
        if (countsAsWindow(watched)) stop();
        return false;
    default: return false;
    }
}

bool ShortcutCaptureSession::countsAsWindow(const QObject* watched)
{
    // Windows are QWindows underneath; either closing counts. Tooltips and
    // popup menus are transient, not windows the user closes: the control's
    // own help tip closes as soon as the pointer leaves it.
    const auto transient = [](Qt::WindowType type) { return type == Qt::ToolTip || type == Qt::Popup; };
    if (watched->isWindowType()) return !transient(static_cast<const QWindow*>(watched)->type());
    if (!watched->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    return widget->isWindow() && !transient(widget->windowType());
}

bool ShortcutCaptureSession::isOnControl(const QMouseEvent& event) const
{
    if (!m_control) return false;
    const QWidget* under = QApplication::widgetAt(event.globalPosition().toPoint());
    return under && (under == m_control || m_control->isAncestorOf(under));
}

void ShortcutCaptureSession::handle(const QKeyEvent& event)
{
    // A modifier pressed on its own is part of the combination still being
    // typed, not a key of it.
    if (ShortcutKeyEvent::isModifierKey(event)) return;
    const quint32 modifiers = carbonModifierFlags(event.modifiers());
    const std::optional<quint32> keyCode = ShortcutKeyEvent::virtualKeyCode(event);
    const bool escape = keyCode ? *keyCode == escapeKeyCode : event.key() == Qt::Key_Escape;
    if (escape && modifiers == 0) {
        stop();
        return;
    }
    // A key outside the key table cannot be stored, and one without a name
    // could not be shown (the pages would show the default shortcut in its
    // place): both are refused like a combination without a modifier.
    const bool nameless = !keyCode || !ShortcutDisplay::keyNames().contains(*keyCode);
    if (nameless || !ShortcutRule::accepts(*keyCode, modifiers)) {
        QApplication::beep();
        emit refused();
        return;
    }
    m_settings.setHotkeyKeyCode(*keyCode);
    m_settings.setHotkeyModifiers(modifiers);
    stop();
}
