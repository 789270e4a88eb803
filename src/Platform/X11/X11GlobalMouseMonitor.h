#pragma once
#include "Platform/GlobalMouseMonitor.h"

#include <QObject>

class QSocketNotifier;
typedef struct _XDisplay Display;

// Reads XInput2 raw button presses on the root window through an Xlib
// connection of its own: raw events reach every client that asks, whichever
// window the press lands in. A press is reported unless the window under the
// pointer belongs to this process (Qt's connection) or it is a wheel step.
class X11GlobalMouseMonitor final : public QObject, public GlobalMouseMonitor {
    Q_OBJECT
  public:
    // displayName: empty for $DISPLAY.
    explicit X11GlobalMouseMonitor(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11GlobalMouseMonitor() override;

    // False without a display or without XInput 2.
    bool isAvailable() const { return m_display && m_xiOpcode >= 0; }

    bool start(Handler handler) override;
    void stop() override;

  private:
    void readEvents();
    void select(bool rawPresses);
    bool isOverOwnWindow();

    Display* m_display = nullptr;
    int m_xiOpcode = -1;
    QSocketNotifier* m_notifier = nullptr;
    Handler m_handler;
};
