#pragma once
#include <QObject>

// A software-update framework: its automatic-checks flag (readable, writable
// and observable) and its interactive check. Linux builds have none: packages
// come from the package manager, so the service runs without a backend.
class UpdaterBackend : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    // Checks now, in front of the user (the framework brings its own window
    // to the front).
    virtual void checkForUpdates() = 0;

  signals:
    // The flag may have changed, from any side and from any thread.
    void automaticallyChecksForUpdatesChanged();
};
