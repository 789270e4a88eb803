/*
 * Tests UpdaterService against a fake framework backend. The service uses the framework only when
 * it has an identifier and a feed that parses as a URL, and otherwise logs why. It mirrors the
 * automatic-check flag both ways with a change signal and moves framework work from other threads
 * onto the main thread. refreshFromUpdater copies a flag change the service missed, and without a
 * framework every operation only logs. Each test declares the backend before the service, so the
 * backend is destroyed after it.
 */
#include "Core/UpdaterService.h"
#include "BuildInfoValues.h"
#include "Platform/Fake/FakeUpdaterBackend.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <thread>

namespace {

const QString identifier = QStringLiteral("local.kestrova");
const QString feed = QStringLiteral("https://updates.example.org/kestrova/feed.xml");
// The exact log lines the service is expected to produce; the cases compare them line for line.
const QString runningWithout =
    QStringLiteral("[Kestrova] Running without an update feed — automatic updates are disabled.");
const QString unusableFeed =
    QStringLiteral("[Kestrova] The update feed address is set but is not a usable URL; updates are disabled.");
const QString notPersisted =
    QStringLiteral("[Kestrova] Updater unavailable; automatic update checks setting not persisted.");
const QString checkUnavailable =
    QStringLiteral("[Kestrova] Check for updates requested but the updater is unavailable.");

TEST(UpdaterServiceTest, UsesTheFrameworkOnlyWithAnIdentifierAndAUsableFeed)
{
    struct Case {
        const char* name;
        QString identifier;
        QVariant feed;
        bool updater;
        QStringList log;
    };
    // Trace: surrounding blanks are trimmed before parsing. A missing feed or one of another type
    // such as 42 counts as no feed and logs only runningWithout. Text that is empty, blank or
    // unparsable counts as set but unusable, so unusableFeed is logged first. An empty QString is
    // therefore treated differently from an empty QVariant.
    const Case cases[] = {
        {"text feed", identifier, feed, true, {}},
        {"URL feed", identifier, QUrl(feed), true, {}},
        {"feed with blanks around", identifier, QStringLiteral("  \n") + feed + QStringLiteral(" \t"), true, {}},
        {"no identifier", QString(), feed, false, {runningWithout}},
        {"no feed", identifier, QVariant(), false, {runningWithout}},
        {"feed of another type", identifier, QVariant(42), false, {runningWithout}},
        {"blank feed", identifier, QStringLiteral("   "), false, {unusableFeed, runningWithout}},
        {"empty feed", identifier, QString(), false, {unusableFeed, runningWithout}},
        {"unparsable feed", identifier, QStringLiteral("http://[::1"), false, {unusableFeed, runningWithout}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The argument is the framework's starting flag: with true the service starts checking
        // automatically, and with false (the later tests) it does not.
        FakeUpdaterBackend backend(true);
        // Made before the service, so the lines logged while the service is constructed are
        // captured.
        LogCapture log;
        UpdaterService service(QStringLiteral("2.0"), c.identifier, c.feed, &backend);
        EXPECT_EQ(service.hasUpdater(), c.updater);
        // With a framework the flag is taken from the backend (true here); without one it reads
        // false.
        EXPECT_EQ(service.automaticallyChecksForUpdates(), c.updater);
        EXPECT_EQ(log.lines(), c.log);
    }
}

TEST(UpdaterServiceTest, MirrorsTheFrameworkFlagBothWays)
{
    FakeUpdaterBackend backend(true);
    UpdaterService service(QStringLiteral("2.0"), identifier, feed, &backend);
    // Records each emission; the first argument of a record is the announced value.
    QSignalSpy published(&service, &UpdaterService::automaticallyChecksForUpdatesChanged);
    ASSERT_TRUE(service.automaticallyChecksForUpdates());

    // The settings turn it off: the framework follows once.
    service.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(backend.automaticallyChecksForUpdates());
    EXPECT_EQ(backend.flagWrites(), 1);
    // Every assignment is announced, an unchanged one too, without another write.
    service.setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(backend.flagWrites(), 1);
    ASSERT_EQ(published.size(), 2);
    EXPECT_EQ(published.at(0).at(0).toBool(), false);

    // The framework's own dialog turns it on: the property follows.
    backend.changeFromFramework(true);
    EXPECT_TRUE(service.automaticallyChecksForUpdates());
    EXPECT_EQ(published.size(), 3);
    // Following the framework does not write the flag back to it.
    EXPECT_EQ(backend.flagWrites(), 1);
}

TEST(UpdaterServiceTest, FrameworkWorkFromOtherThreadsHappensOnTheMainThread)
{
    FakeUpdaterBackend backend(false);
    UpdaterService service(QStringLiteral("2.0"), identifier, feed, &backend);
    QThread* announcedOn = nullptr;
    // A direct connection runs the lambda on whichever thread emits, so announcedOn shows where
    // the signal was sent from.
    QObject::connect(
        &service, &UpdaterService::automaticallyChecksForUpdatesChanged, &service,
        [&] { announcedOn = QThread::currentThread(); }, Qt::DirectConnection);

    // A thread of its own: waiting on a pool task may run it on this thread.
    std::thread([&] {
        backend.changeFromFramework(true);
        service.checkForUpdates();
    }).join();
    // Nothing has happened yet: both wait for the main loop.
    EXPECT_FALSE(service.automaticallyChecksForUpdates());
    EXPECT_EQ(backend.checks(), 0);

    // qWaitFor spins the event loop until both queued pieces of work have run, or until its
    // timeout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.automaticallyChecksForUpdates() && backend.checks() == 1; }));
    EXPECT_EQ(announcedOn, QCoreApplication::instance()->thread());

    // On the main thread they run at once.
    service.checkForUpdates();
    // The call from the main thread runs synchronously, making two checks in all.
    EXPECT_EQ(backend.checks(), 2);
}

TEST(UpdaterServiceTest, RefreshCopiesAFlagTheServiceMissed)
{
    FakeUpdaterBackend backend(false);
    UpdaterService service(QStringLiteral("2.0"), identifier, feed, &backend);
    // Changed without a notification, as when the framework read its own settings anew.
    QObject::disconnect(&backend, nullptr, &service, nullptr);
    backend.changeFromFramework(true);
    ASSERT_FALSE(service.automaticallyChecksForUpdates());

    QSignalSpy published(&service, &UpdaterService::automaticallyChecksForUpdatesChanged);
    service.refreshFromUpdater();
    EXPECT_TRUE(service.automaticallyChecksForUpdates());
    // The second refresh finds nothing new and emits nothing, so the spy holds one record.
    service.refreshFromUpdater();
    EXPECT_EQ(published.size(), 1);
}

TEST(UpdaterServiceTest, WithoutAFrameworkEveryOperationOnlyLogs)
{
    FakeUpdaterBackend unused(true);
    // An empty QVariant feed means no framework. The runningWithout line is logged here, before
    // LogCapture exists, so it is absent from the expected lines.
    UpdaterService service(QStringLiteral("2.0"), identifier, QVariant(), &unused);
    LogCapture log;

    // Logs checkUnavailable; the refresh that follows logs nothing.
    service.checkForUpdates();
    service.refreshFromUpdater();
    EXPECT_FALSE(service.automaticallyChecksForUpdates());
    // Only a real change is reported; the value holds for this run.
    service.setAutomaticallyChecksForUpdates(true);
    service.setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(service.automaticallyChecksForUpdates());
    service.setAutomaticallyChecksForUpdates(false);

    // Trace: true, true, false makes two real changes and so two notPersisted lines; the repeated
    // true adds none.
    EXPECT_EQ(log.lines(), QStringList({checkUnavailable, notPersisted, notPersisted}));
    EXPECT_EQ(unused.checks(), 0);
    EXPECT_EQ(unused.flagWrites(), 0);
}

TEST(UpdaterServiceTest, VersionTextFallsBackWhenBlank)
{
    // The version is trimmed, and a blank or null version shows "1.0.0 (dev)".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("2.3.1"), QStringLiteral("2.3.1")},
        {QStringLiteral(" 2.3\n"), QStringLiteral("2.3")},
        {QStringLiteral(" \t\n"), QStringLiteral("1.0.0 (dev)")},
        {QString(), QStringLiteral("1.0.0 (dev)")},
    };
    for (const auto& [version, shown] : cases) {
        // Built without a backend argument and without a feed.
        UpdaterService service(version, identifier, QVariant());
        EXPECT_EQ(service.currentVersionString(), shown) << version.toStdString();
    }
}

TEST(UpdaterServiceTest, SharedInstanceIsThisBuildWithoutUpdater)
{
    LogCapture log;
    UpdaterService& shared = UpdaterService::shared();
    // Every call returns the same object.
    EXPECT_EQ(&shared, &UpdaterService::shared());
    EXPECT_FALSE(shared.hasUpdater());
    EXPECT_FALSE(shared.automaticallyChecksForUpdates());
    // The expected version comes from BuildInfoValues.h.
    EXPECT_EQ(shared.currentVersionString(), QStringLiteral(KESTROVA_VERSION));
    // Its one line comes when it is first made, which an earlier test may have done.
    for (const QString& line : log.lines()) {
        if (!line.isEmpty()) {
            EXPECT_EQ(line, runningWithout);
        }
    }
}

} // namespace
