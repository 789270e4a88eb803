#pragma once
#include "UI/Shelf/Panel/ShelfKeyHandler.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>

class GlobalMouseMonitor;
class PanelController;
class QWindow;

// The shelf's watch on the keyboard and the mouse while it is shown: an
// event filter on the application (key presses and mouse presses in this
// program's windows) and the global mouse monitor (presses anywhere else).
// Keys go to the key handler, and those it passes to the application's
// shortcuts (Settings, Hide, Quit) before the focused view; a press outside the shelf, its child windows
// and the tray icon hides the shelf. Installed from the end of show to the
// start of hide; during the slide-down the shelf's keys are swallowed.
class ShelfEventMonitors : public QObject {
    Q_OBJECT
  public:
    // The tray icon's place on the screen; empty when it has none.
    using StatusItemFrame = std::function<QRect()>;

    ShelfEventMonitors(PanelController& controller, GlobalMouseMonitor* globalMouse, StatusItemFrame statusItemFrame,
                       QObject* parent = nullptr);
    ~ShelfEventMonitors() override;

    // Removes any earlier watch first.
    void install();
    void remove();
    bool isInstalled() const { return m_installed; }

    // A mouse press in that window of this program, or (window null)
    // anywhere outside it, with the pointer there.
    void handleMouseDown(const QWindow* window, QPoint pointer);
    // The shelf's window, or one that has it as transient parent or parent
    // (the pinboard editor, menus, alerts).
    bool isShelfOrChild(const QWindow* window) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    PanelController& m_controller;
    GlobalMouseMonitor* m_globalMouse;
    StatusItemFrame m_statusItemFrame;
    ShelfKeyHandler m_keys;
    bool m_installed = false;
    bool m_filterInstalled = false;
};
