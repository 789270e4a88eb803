#pragma once
#include "UI/Shelf/FramelessPanel.h"

// The shelf's window: frameless, above ordinary windows, kept out of the
// taskbar and the pager, never moved by the user. It accepts the keyboard
// focus (the shelf's keys and its search field need it); X11 has no window
// that takes keys without becoming the active window, so the application
// that was in front is remembered before the panel is shown.
class KestrovaPanel : public FramelessPanel {
    Q_OBJECT
  public:
    static constexpr QSize initialSize{900, 360};

    explicit KestrovaPanel(QWidget* parent = nullptr);

    // Puts the view that fills the panel and follows its size.
    void setContentView(QWidget* view);

  signals:
    // The window manager was asked to close the shelf (Alt+F4, its window
    // menu): the panel stays, and its owner slides it away.
    void closeRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
};
