#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

#include "Platform/UpdaterBackend.h"

// The one wrapper around the software-update framework. It decides whether
// this build can update at all, mirrors the framework's automatic-checks flag
// in both directions, forwards the interactive check and gives the version
// text of the main window. Without an update feed (every Linux build) there
// is no backend: each operation only logs and views disable their update
// controls. All work happens on the main thread.
class UpdaterService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)
  public:
    // shortVersion: the build's short version text. identifier: the
    // application identifier. updateFeed: the update feed address, as text or
    // as a QUrl; an invalid QVariant when the build has none. backend: the
    // framework, used only when the identifier and the feed are usable; it
    // must outlive the service.
    UpdaterService(QString shortVersion, QString identifier, QVariant updateFeed, UpdaterBackend* backend = nullptr,
                   QObject* parent = nullptr);

    // The process-wide instance, created on first use and never destroyed.
    static UpdaterService& shared();

    // True when a framework is in use; views disable update controls otherwise.
    bool hasUpdater() const { return m_updater != nullptr; }

    bool automaticallyChecksForUpdates() const { return m_automaticallyChecksForUpdates; }
    // Announces every assignment, equal values included; pushes the value to
    // the framework when it differs there.
    void setAutomaticallyChecksForUpdates(bool enabled);

    // Asks the framework to check now, in front of the user.
    void checkForUpdates();
    // Copies the framework's flag into the property when they differ.
    void refreshFromUpdater();
    // The short version, or "1.0.0 (dev)" when it is blank.
    QString currentVersionString() const;
    // The host that serves the update feed; empty without an updater.
    QString updateFeedHost() const;

  signals:
    void automaticallyChecksForUpdatesChanged(bool enabled);

  private:
    bool hostSupportsUpdates() const;
    void takeFlagFromUpdater();
    // Runs the task now on the main thread, else queued to it (dropped when
    // the service is gone by then).
    void onMainThread(std::function<void()> task);

    QString m_shortVersion;
    QString m_identifier;
    QVariant m_updateFeed;
    QPointer<UpdaterBackend> m_updater;
    bool m_automaticallyChecksForUpdates = false;
};
