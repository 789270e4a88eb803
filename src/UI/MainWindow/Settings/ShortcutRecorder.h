#pragma once
#include <QAbstractButton>

class AppSettings;
class QVariantAnimation;
class ShortcutCaptureSession;

// The control that records the global shortcut: at rest it shows the stored
// shortcut, a click starts recording (the next acceptable combination becomes
// the shortcut), and a click on it, Escape, a click elsewhere, a closing
// window, another application taking the focus or the control leaving the
// screen cancel. It follows the settings, so a shortcut the shell puts back
// after a failed registration shows at once.
class ShortcutRecorderView : public QAbstractButton {
    Q_OBJECT
  public:
    explicit ShortcutRecorderView(AppSettings& settings, QWidget* parent = nullptr);
    ~ShortcutRecorderView() override;

    ShortcutCaptureSession& session() const { return *m_session; }
    bool isHovering() const { return m_isHovering; }
    // "Type shortcut…" while recording, else the stored shortcut, or
    // "Click to record" when its key has no name.
    QString labelText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    void setHovering(bool hovering);
    void refresh();
    QFont labelFont() const;

    AppSettings& m_settings;
    ShortcutCaptureSession* m_session;
    bool m_isHovering = false;
    QVariantAnimation* m_recordingAnimation;
    QVariantAnimation* m_hoverAnimation;
};
