#pragma once
#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a quit through the event loop: the handler
// only writes one byte to a socket pair, the main thread reads it and emits
// quitRequested(), so the normal clean-up at quit runs. One per process.
class QuitSignals : public QObject {
    Q_OBJECT
  public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    bool isInstalled() const { return m_notifier != nullptr; }

  signals:
    void quitRequested(int signalNumber);

  private:
    void readSignal();
    QSocketNotifier* m_notifier = nullptr;
};
