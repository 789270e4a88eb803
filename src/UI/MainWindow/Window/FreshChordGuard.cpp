/*
 * Every event in the application passes through this filter. It records whether Ctrl went down
 * since the active window last changed. Until it does, shortcut events for actions marked by
 * guard() are swallowed. The mark is a dynamic property on the action, so one guard serves any
 * number of actions.
 */
#include "UI/MainWindow/Window/FreshChordGuard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace {
const char* const guardedProperty = "kestrovaFreshChordOnly";
}

FreshChordGuard::FreshChordGuard(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

void FreshChordGuard::guard(QAction* action)
{
    action->setProperty(guardedProperty, true);
}

bool FreshChordGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
    // A newly active window starts with Ctrl counted as up, even if the key is still held from
    // before.
    case QEvent::WindowDeactivate: m_controlPressed = false; break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) m_controlPressed = true;
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) m_controlPressed = false;
        break;
    case QEvent::Shortcut:
        // Swallowed: the action does not run.
        if (!m_controlPressed && watched->property(guardedProperty).toBool()) return true;
        break;
    default: break;
    }
    return false;
}
