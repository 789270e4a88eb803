#pragma once
#include "UI/Shelf/Panel/FramelessPanel.h"

// The confirmation card's window: frameless, above every other window
// (the window manager leaves it alone), never focused, out of the taskbar.
// It lets clicks through to whatever lies below unless told otherwise.
class CopyHUDPanel : public FramelessPanel {
    Q_OBJECT
  public:
    static constexpr QSize initialSize{240, 56};

    explicit CopyHUDPanel(QWidget* parent = nullptr);

    // Replaces the card shown; the panel takes its size.
    void setContentView(QWidget* view);

    bool ignoresMouseEvents() const { return m_ignoresMouseEvents; }
    void setIgnoresMouseEvents(bool ignores);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool m_ignoresMouseEvents = true;
};
