#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

class AppSettings;
class QKeyEvent;
class QMouseEvent;

// One recording of the global shortcut. While recording, an event filter on
// the application takes every key press before any widget, menu or shortcut
// sees it, and watches mouse presses, closing windows and the application
// losing the focus, which cancel the recording. An accepted combination is
// written to the two shortcut settings in one turn; the shell re-registers
// the hot key from them. Main thread only.
class ShortcutCaptureSession : public QObject {
    Q_OBJECT
  public:
    explicit ShortcutCaptureSession(AppSettings& settings, QObject* parent = nullptr);
    // Removes the filter without announcing anything.
    ~ShortcutCaptureSession() override;

    bool isRecording() const { return m_isRecording; }
    bool isMonitoring() const { return m_monitoring; }
    // Set by the control's hover tracking: a press over the control is the
    // control's own click, not one that cancels.
    void setPointerOverControl(bool over) { m_isPointerOverControl = over; }
    bool isPointerOverControl() const { return m_isPointerOverControl; }
    // The control itself: a press on it counts as over it even when no
    // enter event came (the control appeared under a still pointer).
    void setControl(QWidget* control) { m_control = control; }

    // Does nothing while already recording.
    void start();
    // Safe at any time; announces only when it was recording.
    void stop();

  signals:
    void isRecordingChanged(bool isRecording);
    // A combination the rule refuses (with the alert sound); recording goes on.
    void refused();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void handle(const QKeyEvent& event);
    void removeMonitors();
    bool isOnControl(const QMouseEvent& event) const;
    static bool countsAsWindow(const QObject* watched);

    AppSettings& m_settings;
    bool m_isRecording = false;
    bool m_isPointerOverControl = false;
    bool m_monitoring = false;
    QPointer<QWidget> m_control;
    QMetaObject::Connection m_applicationState;
};
