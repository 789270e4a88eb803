#pragma once
#include <QObject>

class QAction;

// A chord held down before a window came forward (left down, say, by a tool
// that failed halfway through it) repeats into that window: the main window
// opened meanwhile would close again at once on Ctrl+W, every time. A guarded
// action's key therefore acts only when its Ctrl was pressed in this program
// since the active window last changed; choosing the menu item always acts.
class FreshChordGuard : public QObject {
  public:
    explicit FreshChordGuard(QObject* parent = nullptr);
    void guard(QAction* action);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool m_controlPressed = false;
};
