/*
 * Decides at construction whether a backend is used: only when one is given and the identifier and
 * feed pass hostSupportsUpdates(). From then on it keeps m_automaticallyChecksForUpdates in step
 * with that backend. Setting the property pushes the value down; the backend's change signal, or
 * refreshFromUpdater(), pulls it up. Calls that may arrive from other threads go through
 * onMainThread(). Without a backend every operation leaves the framework untouched and only logs.
 */
#include "Core/UpdaterService.h"

#include "Core/BuildInfo.h"

#include "Core/Log.h"
#include "Platform/UpdaterBackend.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

UpdaterService::UpdaterService(QString shortVersion, QString identifier, QVariant updateFeed, UpdaterBackend* backend,
                               QObject* parent)
    : QObject(parent), m_shortVersion(std::move(shortVersion)), m_identifier(std::move(identifier)),
      m_updateFeed(std::move(updateFeed))
{
    // m_updater is a QPointer, so it reads as null again once the backend object is destroyed.
    if (backend && hostSupportsUpdates()) m_updater = backend;
    if (!m_updater) {
        Log::write(QStringLiteral("[Kestrova] Running without an update feed — automatic updates are disabled."));
        return;
    }
    // The property starts from the backend's flag, so the first signal or refresh only reports
    // real differences.
    m_automaticallyChecksForUpdates = m_updater->automaticallyChecksForUpdates();
    // Queued when the framework reports from another thread; dropped with the service.
    connect(m_updater, &UpdaterBackend::automaticallyChecksForUpdatesChanged, this,
            &UpdaterService::takeFlagFromUpdater);
}

UpdaterService& UpdaterService::shared()
{
    // Linux installs are updated by the package manager: no backend.
    static UpdaterService* const service = [] {
        const BuildInfo build = BuildInfo::current();
        // No backend is passed, so the shared instance always runs without an updater, whatever
        // the feed says.
        return new UpdaterService(build.version, build.identifier,
                                  build.updateFeedURL.isEmpty() ? QVariant() : QVariant(build.updateFeedURL), nullptr,
                                  nullptr);
    }();
    return *service;
}

bool UpdaterService::hostSupportsUpdates() const
{
    // A missing identifier or feed disables updates without a log line, as does a feed of any type
    // other than text or QUrl. Only a feed that is set but fails strict URL parsing after trimming
    // is logged.
    if (m_identifier.isEmpty() || !m_updateFeed.isValid()) return false;
    QString text;
    if (m_updateFeed.typeId() == QMetaType::QString) {
        text = m_updateFeed.toString();
    } else if (m_updateFeed.typeId() == QMetaType::QUrl) {
        text = m_updateFeed.toUrl().toString();
    } else {
        return false;
    }
    text = text.trimmed();
    if (!text.isEmpty() && QUrl(text, QUrl::StrictMode).isValid()) return true;
    Log::write(
        QStringLiteral("[Kestrova] The update feed address is set but is not a usable URL; updates are disabled."));
    return false;
}

void UpdaterService::setAutomaticallyChecksForUpdates(bool enabled)
{
    // Computed before the assignment; it is used only to log once for a real change made without a
    // backend.
    const bool changed = enabled != m_automaticallyChecksForUpdates;
    m_automaticallyChecksForUpdates = enabled;
    emit automaticallyChecksForUpdatesChanged(enabled);
    if (m_updater) {
        // The value is written only when it differs, which ends the round trip. A value that came
        // from the backend's own signal already matches there, so it is not written back.
        if (m_updater->automaticallyChecksForUpdates() != enabled) m_updater->setAutomaticallyChecksForUpdates(enabled);
    } else if (changed) {
        Log::write(QStringLiteral("[Kestrova] Updater unavailable; automatic update checks setting not persisted."));
    }
}

void UpdaterService::checkForUpdates()
{
    onMainThread([this] {
        if (m_updater) {
            m_updater->checkForUpdates();
        } else {
            Log::write(QStringLiteral("[Kestrova] Check for updates requested but the updater is unavailable."));
        }
    });
}

void UpdaterService::refreshFromUpdater()
{
    onMainThread([this] { takeFlagFromUpdater(); });
}

void UpdaterService::takeFlagFromUpdater()
{
    if (!m_updater) return;
    const bool flag = m_updater->automaticallyChecksForUpdates();
    // Unlike the setter, which announces every call, this emits nothing when the backend's flag
    // already matches.
    if (flag != m_automaticallyChecksForUpdates) setAutomaticallyChecksForUpdates(flag);
}

QString UpdaterService::currentVersionString() const
{
    const QString version = m_shortVersion.trimmed();
    // A whitespace-only version counts as blank.
    return version.isEmpty() ? QStringLiteral("1.0.0 (dev)") : version;
}

QString UpdaterService::updateFeedHost() const
{
    if (!m_updater) return {};
    const QVariant& feed = m_updateFeed;
    // A QUrl feed is used as it is; any other value is read as text and trimmed, as
    // hostSupportsUpdates() does.
    const QUrl url = feed.typeId() == QMetaType::QUrl ? feed.toUrl() : QUrl(feed.toString().trimmed());
    return url.host();
}

void UpdaterService::onMainThread(std::function<void()> task)
{
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object yet, or on the application's thread, the task runs at once on the
    // caller's thread.
    if (!app || QThread::currentThread() == app->thread()) {
        task();
        return;
    }
    // Queued with this object as context, so it runs through the event loop of the thread the
    // service lives in.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}
