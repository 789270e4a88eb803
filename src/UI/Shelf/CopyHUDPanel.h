#pragma once
#include <QWidget>

// The confirmation card's window: frameless, above every other window
// (the window manager leaves it alone), never focused, out of the taskbar.
// It lets clicks through to whatever lies below unless told otherwise.
class CopyHUDPanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr QSize initialSize{240, 56};

    explicit CopyHUDPanel(QWidget* parent = nullptr);

    // Replaces the card shown; the panel takes its size.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_contentView; }

    bool ignoresMouseEvents() const { return m_ignoresMouseEvents; }
    void setIgnoresMouseEvents(bool ignores);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* m_contentView = nullptr;
    bool m_ignoresMouseEvents = true;
};
