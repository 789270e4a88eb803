#include "UI/Shelf/Panel/ShelfEventMonitors.h"

#include "Platform/GlobalMouseMonitor.h"
#include "UI/Shelf/Panel/KestrovaPanel.h"
#include "UI/Shelf/Panel/PanelController.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

ShelfEventMonitors::ShelfEventMonitors(PanelController& controller, GlobalMouseMonitor* globalMouse,
                                       StatusItemFrame statusItemFrame, QObject* parent)
    : QObject(parent), m_controller(controller), m_globalMouse(globalMouse),
      m_statusItemFrame(std::move(statusItemFrame)), m_keys(controller)
{
}

ShelfEventMonitors::~ShelfEventMonitors()
{
    remove();
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void ShelfEventMonitors::install()
{
    remove();
    // The filter stays once installed: while the shelf slides down it still
    // swallows the shelf's keys (see eventFilter); the rest of the time it
    // lets everything through.
    if (!m_filterInstalled) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filterInstalled = true;
    }
    if (m_globalMouse) {
        QPointer<ShelfEventMonitors> self(this);
        m_globalMouse->start([self] {
            if (self) self->handleMouseDown(nullptr, self->m_controller.pointerLocation());
        });
    }
    m_installed = true;
}

void ShelfEventMonitors::remove()
{
    if (!m_installed) return;
    if (m_globalMouse) m_globalMouse->stop();
    m_installed = false;
}

bool ShelfEventMonitors::isShelfOrChild(const QWindow* window) const
{
    const KestrovaPanel* panel = m_controller.panel();
    const QWindow* shelf = panel ? panel->windowHandle() : nullptr;
    if (!shelf) return false;
    // Child windows (the pinboard editor, menus, alerts) name the shelf as
    // their transient parent, or as their parent.
    for (const QWindow* w = window; w; w = w->transientParent() ? w->transientParent() : w->parent()) {
        if (w == shelf) return true;
    }
    return false;
}

bool ShelfEventMonitors::eventFilter(QObject* watched, QEvent* event)
{
    // Events reach a window before its widgets: watch them there, once.
    if (!watched->isWindowType()) return false;
    const auto* window = static_cast<const QWindow*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const KestrovaPanel* panel = m_controller.panel();
        if (!m_controller.isPanelVisible() || !panel || panel->windowHandle() != window) return false;
        // Sliding down, the shelf still has the keyboard for a moment: a
        // repeated Return must not reach a view that pastes on activation.
        if (m_controller.isHiding()) return true;
        const auto& key = *static_cast<const QKeyEvent*>(event);
        if (m_keys.handleKeyDown(key)) return true;
        // What the shelf leaves goes to the main menu's keys, as in the
        // main window, before the focused view.
        const ApplicationShortcut* shortcut = ApplicationShortcut::find(m_controller.applicationShortcuts(), key);
        if (!shortcut) return false;
        if (!key.isAutoRepeat()) shortcut->run();
        return true;
    }
    case QEvent::MouseButtonPress:
        if (m_installed) handleMouseDown(window, static_cast<const QMouseEvent*>(event)->globalPosition().toPoint());
        return false;
    default: return false;
    }
}

void ShelfEventMonitors::handleMouseDown(const QWindow* window, QPoint pointer)
{
    if (!m_controller.isShown()) return;
    if (window && isShelfOrChild(window)) return;
    // A press on the tray icon is left to its own action, which toggles the shelf.
    if (m_statusItemFrame) {
        const QRect statusItem = m_statusItemFrame();
        if (!statusItem.isEmpty() && statusItem.adjusted(-2, -2, 2, 2).contains(pointer)) return;
    }
    if (m_controller.panel()->geometry().contains(pointer)) return;
    m_controller.hideAfterOutsideClick();
}
