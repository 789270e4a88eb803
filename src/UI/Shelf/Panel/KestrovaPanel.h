#pragma once
#include "UI/Shelf/Panel/FramelessPanel.h"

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
    // The window is being closed: by the window manager (Alt+F4, its window
    // menu) or by the application as it quits. The close goes ahead (a
    // refused one would stop the quit); the owner does what its hide does.
    void closing();

  protected:
    void closeEvent(QCloseEvent* event) override;
};
