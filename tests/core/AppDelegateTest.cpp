/*
 * Tests the application delegate's launch, shutdown and reactions end to end over fake platform
 * services. The fixture owns the settings, defaults, hot key backend, pasteboard, trust, alerts
 * and a manual scheduler, and launch() builds a delegate over them and runs
 * applicationDidFinishLaunching. Storage tests block the data folder or make it read-only, then
 * check the fallback database, the log lines and the queued alerts. Other tests change shortcut
 * settings and run the scheduler's due work, or drive the shelf by jumping its slide animation to
 * the end. StorageLocations' private folder rules are tested last.
 */
#include "App/AppDelegate.h"
#include "App/HotkeyManager.h"
#include "Core/Capture/ClipboardMonitor.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"
#include "Platform/Fake/FakeAccessibilityTrust.h"
#include "Platform/Fake/FakeActivationPolicy.h"
#include "Platform/Fake/FakeCodeIdentity.h"
#include "Platform/Fake/FakeHotkeyBackend.h"
#include "Platform/Fake/FakeKeystrokeSender.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/ManualScheduler.h"
#include "Platform/Fake/MemoryPasteboard.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "Platform/PasteboardType.h"
#include "UI/Shelf/Cards/CardRail.h"
#include "UI/Shelf/Cards/ThumbnailLoader.h"
#include "UI/Shelf/Panel/KestrovaPanel.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "UI/Shelf/Panel/PanelRootView.h"
#include "support/FileModesBind.h"
#include "support/ImageBytes.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnvironment.h"
#include "support/ShellFakes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Key codes in the hot key backend's own numbering, as the settings store them. keyV with
// commandOption is the pair a fresh launch registers.
constexpr quint32 keyV = 9;
constexpr quint32 keyX = 7;
// 0x900 is 2304 in decimal, the number the refusal log lines print.
constexpr quint32 commandOption = 0x900; // the default: Ctrl+Alt

// Encodes with Qt's file-name codec, so the path compares equal to the one the database reports.
std::filesystem::path fsPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// A whole launch over fakes, with the data and fallback folders inside a
// temporary folder of the test's own.
class AppDelegateTest : public ::testing::Test {
  protected:
    // Both folders lie inside the test's own temporary root, so a launch touches nothing outside
    // it unless a test points primary elsewhere.
    AppDelegateTest()
        : primary(root.path() + QStringLiteral("/data/Kestrova")),
          fallback(root.path() + QStringLiteral("/runtime/Kestrova"))
    {
    }

    // Reads the fixture's members when called, so a test can change primary, images or
    // prepareFallback before calling. launched holds the launch's result, and the delegate object
    // exists even when the launch failed.
    AppDelegate& launch()
    {
        StorageLocations locations{primary, fsPath(fallback), prepareFallback};
        delegate = std::make_unique<AppDelegate>(AppDelegate::Services{
            settings, defaults, hotkeys, pasteboard, workspace, trust, codeIdentity, keystrokes, activationPolicy,
            alerts, scheduler, locations, images, false, [this] { ++quitRequests; }});
        launched = delegate->applicationDidFinishLaunching();
        return *delegate;
    }

    // Something that cannot be a folder: a plain file where the folder goes.
    static void blockFolder(const QString& path)
    {
        // The parent is made first, so what stops the folder is the file itself and not a missing
        // directory.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // ASSERT inside a void helper returns from the helper only, not from the test that called
        // it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir root;
    QString primary;
    QString fallback;
    // What the fallback folder needs first (its private parent); may throw.
    std::function<void()> prepareFallback;
    // Defaults to a folder of the root; one test points it into the blocked data folder.
    QString images = root.path() + QStringLiteral("/images");
    MemoryUserDefaults defaults;
    AppSettings settings{defaults, nullptr, BuildInfo{}};
    FakeHotkeyBackend hotkeys;
    MemoryPasteboard pasteboard;
    FakeWorkspace workspace;
    FakeAccessibilityTrust trust;
    FakeCodeIdentity codeIdentity;
    FakeKeystrokeSender keystrokes;
    FakeActivationPolicy activationPolicy;
    RecordingAlertPresenter alerts;
    ManualScheduler scheduler;
    int quitRequests = 0;
    LogCapture log;
    // Held in a unique_ptr so a test can reset it to end a session and launch again over the same
    // fakes and defaults.
    std::unique_ptr<AppDelegate> delegate;
    bool launched = false;
};

TEST_F(AppDelegateTest, FreshLaunchOpensTheDataFolderRegistersTheHotKeyAndCallsTheWindowsInOrder)
{
    AppDelegate& app = launch();

    // The default pair is registered during the launch itself and remembered as the last good
    // pair.
    ASSERT_TRUE(launched);
    EXPECT_EQ(app.database()->filePath(), fsPath(primary) / "kestrova.sqlite3");
    EXPECT_TRUE(QFile::exists(primary + QStringLiteral("/kestrova.sqlite3")));
    ASSERT_NE(app.store(), nullptr);
    ASSERT_TRUE(hotkeys.registration().has_value());
    EXPECT_EQ(hotkeys.registration()->keyCode, keyV);
    EXPECT_EQ(hotkeys.registration()->modifiers, commandOption);
    EXPECT_EQ(app.lastGoodHotkey(), AppDelegate::Hotkey(keyV, commandOption));
    // The first launch prompts for the paste permission and opens Welcome.
    MainWindowController* main = app.mainWindowController();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->window(), nullptr);
    EXPECT_TRUE(main->window()->isVisible());
    EXPECT_EQ(main->model().tab(), MainTab::welcome);
    ASSERT_NE(main->menuBar(), nullptr);
    EXPECT_EQ(activationPolicy.current, ActivationPolicy::Policy::regular);
    // One prompt at the first launch, with the count kept in the defaults for later launches to
    // read.
    EXPECT_EQ(trust.prompts, 1);
    EXPECT_EQ(defaults.integer(QStringLiteral("accessibilityPromptCount")), 1);
    EXPECT_EQ(defaults.boolean(QStringLiteral("didShowWelcome")), true);
    EXPECT_TRUE(alerts.alerts.isEmpty());
    EXPECT_FALSE(defaults.object(QStringLiteral("kestrova.accessibilityUpgradedInstall")).isNull())
        << "the install history is recorded at launch";

    // The subscriptions' first deliveries queue one refresh, which finds the
    // launch registration in place.
    hotkeys.clearCalls();
    scheduler.runDue();
    EXPECT_TRUE(hotkeys.calls().isEmpty());

    // The hot key toggles the shelf.
    ASSERT_NE(app.panel(), nullptr);
    EXPECT_EQ(app.panel()->panel(), nullptr) << "the panel is built on the first show";
    // A press shows the panel at once. The slide animation is then set to its end, so isSettled
    // holds without waiting for real time.
    EXPECT_EQ(hotkeys.simulatePress(), HotkeyStatus::Ok);
    ASSERT_NE(app.panel()->panel(), nullptr);
    EXPECT_TRUE(app.panel()->panel()->isVisible());
    app.panel()->slideAnimation()->setCurrentTime(PanelController::slideDurationMs);
    EXPECT_TRUE(app.panel()->isSettled());
    // The second press starts the hide; the panel stops being visible only when that slide reaches
    // its end.
    EXPECT_EQ(hotkeys.simulatePress(), HotkeyStatus::Ok);
    app.panel()->slideAnimation()->setCurrentTime(PanelController::slideDurationMs);
    EXPECT_FALSE(app.panel()->panel()->isVisible());

    // Capture runs from launch on: a copy reaches the store and the file.
    EXPECT_TRUE(app.isCapturing());
    PasteboardItem copy;
    copy.setString(PasteboardType::string(), QStringLiteral("copied after launch"));
    pasteboard.setItem(copy);
    // Capture reaches the store asynchronously, so the test polls for the first item for up to
    // five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.store()->items().isEmpty(); }, 5000));
    EXPECT_EQ(app.store()->items().first().plainText, QStringLiteral("copied after launch"));
    EXPECT_EQ(app.database()->loadAll().items.size(), 1);
}

// The launch loads a long copy abridged; the shell has the paste service read
// it whole from its row.
TEST_F(AppDelegateTest, ALongCopyLoadedAtLaunchIsPastedWhole)
{
    // The row is written straight into a database in the data folder before launch, so the launch
    // loads it as an existing long text.
    ClipboardItem longCopy;
    longCopy.id = QUuid::createUuid();
    longCopy.kind = ItemKind::text;
    const QString text = QString(20'000, u'l') + QStringLiteral(" the end");
    longCopy.plainText = text;
    longCopy.createdAt = 1'700'000'000.0;
    ASSERT_TRUE(QDir().mkpath(primary));
    Database(fsPath(primary)).insert(longCopy);
    // With Welcome already shown and trust granted, the launch neither opens the main window nor
    // prompts.
    defaults.set(QStringLiteral("didShowWelcome"), true);
    // A fake frontmost program the paste is aimed at.
    const RunningApplication editor{4711, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 0x1200001};
    workspace.frontmost = editor;
    trust.trusted = true;
    launch();
    ASSERT_TRUE(launched);

    PanelController* shelf = delegate->panel();
    shelf->toggle();
    shelf->slideAnimation()->setCurrentTime(PanelController::slideDurationMs);
    ASSERT_TRUE(shelf->isShown());
    const ClipboardItem shown = delegate->store()->items().first();
    // The shelf's item holds only the start of the 20,008-character text.
    ASSERT_TRUE(shown.abridged);
    shelf->paste(shown, false);
    shelf->slideAnimation()->setCurrentTime(PanelController::slideDurationMs);
    // Advancing the manual scheduler by 1000 runs whatever the paste queued with a delay. The
    // whole text must then be on the pasteboard and exactly one paste chord requested.
    scheduler.advance(1000);
    EXPECT_EQ(pasteboard.string(PasteboardType::string()), text);
    EXPECT_EQ(keystrokes.chordsRequested, 1);
}

TEST_F(AppDelegateTest, AnUnusableDataFolderFallsBackToTemporaryStorageAndWarnsAfterLaunch)
{
    // A plain file where the data folder belongs makes opening the primary database fail.
    blockFolder(primary);

    AppDelegate& app = launch();

    ASSERT_TRUE(launched);
    EXPECT_EQ(app.database()->filePath(), fsPath(fallback) / "kestrova.sqlite3");
    const QStringList& lines = log.lines();
    // The primary failure is the first line; the temporary-storage line may come anywhere after
    // it.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[Kestrova] could not open the database at ") + primary +
                                    QStringLiteral(": ")))
        << lines[0].toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[Kestrova] running with temporary storage at ") + fallback +
                             QStringLiteral("; history will not persist")));
    EXPECT_TRUE(hotkeys.registration().has_value()) << "the launch goes on";

    // Queued: shown only after the launch, behind the Welcome page.
    EXPECT_TRUE(alerts.alerts.isEmpty());
    ASSERT_NE(app.mainWindowController()->window(), nullptr);
    EXPECT_TRUE(app.mainWindowController()->window()->isVisible());
    // The warning waits on the scheduler and appears only when its due work runs.
    scheduler.runDue();
    ASSERT_EQ(alerts.alerts.size(), 1);
    const AlertPresenter::Alert& alert = alerts.alerts.first();
    EXPECT_EQ(alert.style, AlertPresenter::Style::warning);
    EXPECT_EQ(alert.messageText, QStringLiteral("Kestrova can’t reach its library"));
    EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Kestrova couldn’t open its library at ") + primary +
                                                 QStringLiteral(", so it fell back to temporary storage.")));
    EXPECT_EQ(alert.button, QStringLiteral("OK"));
}

// A copy the library cannot keep (here a file that may not grow, as on a
// full disk) is not shown, and the user is told in the storage alert's style,
// once per run of failures.
TEST_F(AppDelegateTest, CopiesTheLibraryCannotKeepAreToldOncePerRunOfFailures)
{
    AppDelegate& app = launch();
    scheduler.runDue();
    ASSERT_TRUE(alerts.alerts.isEmpty());
    // A one-page limit makes later inserts that need new pages fail with SQLite's full-database
    // error, without filling a disk.
    ASSERT_EQ(sqlite3_exec(app.database()->handle(), "PRAGMA max_page_count = 1;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    const QString notKept = QStringLiteral("; the copy was not kept");
    // Counts the log lines of dropped copies, so each wait below ends when exactly one more copy
    // has been lost.
    const auto lostCopies = [&] {
        return std::count_if(log.lines().cbegin(), log.lines().cend(),
                             [&](const QString& line) { return line.endsWith(notKept); });
    };
    // Two failures in a row, yet the assertions below expect a single alert for the whole run.
    for (const QChar fill : {u'a', u'b'}) {
        PasteboardItem copy;
        // Large enough that storing it needs pages the file may not add.
        copy.setString(PasteboardType::string(), QString(20'000, fill));
        const qsizetype before = lostCopies();
        pasteboard.setItem(copy);
        ASSERT_TRUE(QTest::qWaitFor([&] { return lostCopies() > before; }, 5000));
    }
    EXPECT_TRUE(app.store()->items().isEmpty());
    // Only now, with the scheduler run, does the single queued warning appear.
    scheduler.runDue();
    ASSERT_EQ(alerts.alerts.size(), 1);
    const AlertPresenter::Alert& alert = alerts.alerts.first();
    EXPECT_EQ(alert.style, AlertPresenter::Style::warning);
    EXPECT_EQ(alert.messageText, QStringLiteral("Kestrova can’t save your copies"));
    EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Kestrova couldn’t save a copy to its library at ") +
                                                 primary +
                                                 QStringLiteral(" (database or disk is full), so it is "
                                                                "not in your history.")))
        << alert.informativeText.toStdString();
    EXPECT_FALSE(alert.informativeText.contains(QStringLiteral("aaaa"))) << "nothing copied is shown";
    EXPECT_EQ(alert.button, QStringLiteral("OK"));
}

// A removal the library would not take (here a trigger refuses every
// deletion) is told in the same style: the user learns it will be back.
TEST_F(AppDelegateTest, RemovalsTheLibraryKeepsAreTold)
{
    struct Case {
        bool clear;
        QString title;
        QString text;
    };
    const QList<Case> cases = {
        {false, QStringLiteral("Kestrova can’t delete your copies"),
         QStringLiteral("Kestrova couldn’t delete copies from its library at ") + primary +
             QStringLiteral(" (constraint failed), so they will be back the next time Kestrova starts.")},
        {true, QStringLiteral("Kestrova can’t clear your history"),
         QStringLiteral("Kestrova couldn’t delete your history from its library at ") + primary +
             QStringLiteral(" (constraint failed), so it will be back the next time Kestrova starts.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        AppDelegate& app = launch();
        scheduler.runDue();
        alerts.alerts.clear();
        PasteboardItem copy;
        copy.setString(PasteboardType::string(), QStringLiteral("a copy to remove"));
        pasteboard.setItem(copy);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app.store()->items().isEmpty(); }, 5000));
        // A trigger that aborts every delete makes SQLite refuse the removal with a constraint
        // error, while inserts still work.
        ASSERT_EQ(sqlite3_exec(app.database()->handle(),
                               "CREATE TRIGGER refuse BEFORE DELETE ON items BEGIN SELECT RAISE(ABORT, 'no'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);

        // The two cases take the two paths that delete rows: clearing all history, or deleting one
        // item by id.
        if (c.clear)
            app.store()->clearHistory();
        else
            app.store()->deleteItems({app.store()->items().first().id});
        // The refusal reaches the alert queue asynchronously, so each poll runs the scheduler, for
        // up to ten seconds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                scheduler.runDue();
                return !alerts.alerts.isEmpty();
            },
            10'000));
        const AlertPresenter::Alert& alert = alerts.alerts.first();
        EXPECT_EQ(alert.style, AlertPresenter::Style::warning);
        EXPECT_EQ(alert.messageText, c.title);
        EXPECT_TRUE(alert.informativeText.startsWith(c.text)) << alert.informativeText.toStdString();
        EXPECT_EQ(alert.button, QStringLiteral("OK"));
        // Dropping the trigger and the rows leaves an empty library that the next case's launch,
        // on the same folder, can delete from.
        ASSERT_EQ(sqlite3_exec(app.database()->handle(), "DROP TRIGGER refuse; DELETE FROM items;", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        // Ends this session before the next case launches a new delegate.
        delegate.reset();
    }
}

// The warning says this session's copies are lost at quit: they are gone
// with the session, and the next fallback session starts empty. The data
// folder of a normal session stays.
TEST_F(AppDelegateTest, TemporaryStorageEndsWithItsSession)
{
    blockFolder(primary);
    // Two sessions in a row over the same blocked folder, each checking that it starts empty.
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        AppDelegate& app = launch();
        ASSERT_TRUE(launched);
        EXPECT_TRUE(app.store()->items().isEmpty()) << "nothing of an earlier session";
        PasteboardItem copy;
        copy.setString(PasteboardType::string(), QStringLiteral("copied in fallback session %1").arg(session));
        pasteboard.setItem(copy);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app.store()->items().isEmpty(); }, 5000));
        ASSERT_TRUE(QFile::exists(fallback + QStringLiteral("/kestrova.sqlite3")));
        // Ending the session removes the whole fallback folder, database included.
        delegate.reset();
        EXPECT_FALSE(QFileInfo::exists(fallback));
    }

    // With the blocking file gone, a normal launch makes the data folder, and its database
    // survives the reset.
    QFile::remove(primary);
    launch();
    ASSERT_TRUE(launched);
    delegate.reset();
    EXPECT_TRUE(QFile::exists(primary + QStringLiteral("/kestrova.sqlite3")));
}

TEST_F(AppDelegateTest, ReadOnlyDataFolderFallsBack)
{
    // A place no one may write, root included (the tests may run as root,
    // whom file modes do not stop).
    primary = QStringLiteral("/proc/kestrova-test/Kestrova");

    AppDelegate& app = launch();

    ASSERT_TRUE(launched);
    EXPECT_EQ(app.database()->filePath(), fsPath(fallback) / "kestrova.sqlite3");
    EXPECT_TRUE(log.contains(QStringLiteral("[Kestrova] running with temporary storage at ") + fallback +
                             QStringLiteral("; history will not persist")));
}

// Opened read-only, such a file would lose every capture with a log line
// only: it is unusable storage like a folder that cannot be made.
TEST_F(AppDelegateTest, ADatabaseThatCannotBeWrittenFallsBackWithTheWarning)
{
    {
        // Opening and closing a database here leaves a real file at the primary path, which is
        // then made read-only.
        Database earlier(fsPath(primary));
    }
    const QString file = primary + QStringLiteral("/kestrova.sqlite3");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);

    {
        FileModesBind asTheUser;
        launch();
    }

    ASSERT_TRUE(launched);
    EXPECT_EQ(delegate->database()->filePath(), fsPath(fallback) / "kestrova.sqlite3");
    // The log line joins the delegate's prefix with the database's own error, which names the file
    // and gives SQLite's read-only message.
    EXPECT_TRUE(log.contains(QStringLiteral("[Kestrova] could not open the database at ") + primary +
                             QStringLiteral(": Could not open database at ") + file +
                             QStringLiteral(": attempt to write a readonly database")))
        << log.lines().join(u'\n').toStdString();
    // A database that cannot be written raises the same queued library warning as a folder that
    // cannot be made.
    scheduler.runDue();
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().messageText, QStringLiteral("Kestrova can’t reach its library"));
}

TEST_F(AppDelegateTest, InTheFallbackCapturedImagesGoBesideTheTemporaryDatabase)
{
    blockFolder(primary);
    images = primary + QStringLiteral("/Images"); // as unusable as the data folder

    AppDelegate& app = launch();

    ASSERT_TRUE(launched);
    const QString fallbackImages = fallback + QStringLiteral("/Images");
    // Images follow the database into the fallback folder instead of the configured path.
    EXPECT_EQ(app.imagesDirectory(), fallbackImages);
    // A single-colour picture, so the card can be recognised below by one exact pixel value.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    PasteboardItem copy;
    copy.setData(PasteboardType::png(), TestImages::encoded(picture, "PNG"));
    pasteboard.setItem(copy);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Pending image work is waited for on each poll, before the store is checked again.
            ClipboardMonitor::waitForImageWork();
            return !app.store()->items().isEmpty();
        },
        5000))
        << log.lines().join(u'\n').toStdString();
    const ClipboardItem captured = app.store()->items().first();
    ASSERT_TRUE(captured.imageFileName);
    EXPECT_TRUE(QFile::exists(fallbackImages + u'/' + *captured.imageFileName));
    EXPECT_EQ(app.database()->loadAll().items.size(), 1);

    // Its card on the shelf shows the picture, read from there.
    app.panel()->toggle();
    app.panel()->slideAnimation()->setCurrentTime(PanelController::slideDurationMs);
    ASSERT_NE(app.panel()->rootView(), nullptr);
    CardRail* rail = app.panel()->rootView()->cardRail();
    ASSERT_NE(rail, nullptr);
    // Asks for the thumbnail, which loads asynchronously; the wait ends once it is cached under
    // the item's id.
    rail->thumbnails().thumbnail(captured);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rail->thumbnails().isCached(captured.id); }, 5000))
        << log.lines().join(u'\n').toStdString();
    const QImage card = rail->grab().toImage();
    const QRgb cyan = QColor(Qt::darkCyan).rgb();
    bool showsPicture = false;
    // Scans every pixel of the grabbed rail for the exact colour and stops at the first match.
    for (int y = 0; y < card.height() && !showsPicture; ++y)
        for (int x = 0; x < card.width() && !showsPicture; ++x)
            showsPicture = card.pixel(x, y) == cyan;
    EXPECT_TRUE(showsPicture);

    // Deleting it removes the file from there too.
    app.store()->deleteItems({captured.id});
    // The file is already gone when deleteItems returns.
    EXPECT_FALSE(QFile::exists(fallbackImages + u'/' + *captured.imageFileName));
}

TEST_F(AppDelegateTest, BothFoldersUnusableShowTheCriticalAlertAndCreateNothing)
{
    blockFolder(primary);
    // A fallback file that is no database: the error is SQLite's.
    QDir().mkpath(fallback);
    QFile junk(fallback + QStringLiteral("/kestrova.sqlite3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of x are not a SQLite header, so opening the file fails with SQLite's own error.
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    AppDelegate& app = launch();

    // A failed launch builds none of the services: no database, store, tray item, hot key call or
    // window, and no change of activation policy.
    EXPECT_FALSE(launched);
    EXPECT_EQ(app.database(), nullptr);
    EXPECT_EQ(app.store(), nullptr);
    EXPECT_EQ(app.statusItemController(), nullptr);
    EXPECT_FALSE(hotkeys.registration().has_value());
    EXPECT_TRUE(hotkeys.calls().isEmpty());
    EXPECT_EQ(app.mainWindowController(), nullptr);
    EXPECT_TRUE(activationPolicy.transitions.isEmpty());

    QStringList storageLines;
    // Filters the log to storage lines, which must be exactly two: the primary failure and the
    // fallback failure.
    for (const QString& line : log.lines())
        if (line.contains(QStringLiteral("database")) || line.contains(QStringLiteral("storage"))) storageLines << line;
    ASSERT_EQ(storageLines.size(), 2) << storageLines.join(u'\n').toStdString();
    EXPECT_TRUE(storageLines[0].startsWith(QStringLiteral("[Kestrova] could not open the database at ") + primary));
    const QString fallbackPrefix =
        QStringLiteral("[Kestrova] could not open a fallback database at ") + fallback + QStringLiteral(": ");
    ASSERT_TRUE(storageLines[1].startsWith(fallbackPrefix)) << storageLines[1].toStdString();
    // The text after the prefix is the error itself, and the critical alert must repeat it after a
    // blank line.
    const QString fallbackError = storageLines[1].mid(fallbackPrefix.size());
    EXPECT_FALSE(fallbackError.isEmpty());

    ASSERT_EQ(alerts.alerts.size(), 1);
    const AlertPresenter::Alert& alert = alerts.alerts.first();
    EXPECT_EQ(alert.style, AlertPresenter::Style::critical);
    EXPECT_EQ(alert.messageText, QStringLiteral("Kestrova can’t start"));
    EXPECT_EQ(alert.informativeText, QStringLiteral("The clipboard database could not be opened.\n\n") + fallbackError);
    EXPECT_EQ(alert.button, QStringLiteral("Quit"));
    scheduler.runDue();
    EXPECT_EQ(alerts.alerts.size(), 1) << "no temporary-storage warning follows";
}

// The fallback's private parent cannot be had (another user made it): the
// log still names the folder that was meant, and the alert the reason.
TEST_F(AppDelegateTest, AFallbackFolderThatCannotBeMadeIsNamedInTheLog)
{
    blockFolder(primary);
    const std::filesystem::path parent = fsPath(root.path() + QStringLiteral("/kestrova-other"));
    // A preparation step that throws, as when the private parent belongs to someone else. The
    // exception's message and path must reach both the log and the alert.
    prepareFallback = [parent] {
        throw std::filesystem::filesystem_error("folder is not private to this user", parent,
                                                std::make_error_code(std::errc::permission_denied));
    };

    AppDelegate& app = launch();

    EXPECT_FALSE(launched);
    EXPECT_EQ(app.database(), nullptr);
    const QString prefix =
        QStringLiteral("[Kestrova] could not open a fallback database at ") + fallback + QStringLiteral(": ");
    QString line;
    for (const QString& logged : log.lines())
        if (logged.startsWith(prefix)) line = logged;
    ASSERT_FALSE(line.isEmpty()) << log.lines().join(u'\n').toStdString();
    const QString reason = line.mid(prefix.size());
    // The path carried by the exception appears in the logged reason.
    EXPECT_TRUE(reason.contains(QStringLiteral("kestrova-other"))) << reason.toStdString();
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().informativeText,
              QStringLiteral("The clipboard database could not be opened.\n\n") + reason);
}

TEST_F(AppDelegateTest, ShortcutChangesInOneTurnRegisterOnceWithTheFinalPair)
{
    launch();
    scheduler.runDue();
    hotkeys.clearCalls();

    // Each setter only queues a refresh, so two changes in one turn register once. 0x1100 prints
    // as 4352 in the call text.
    settings.setHotkeyKeyCode(keyX);
    settings.setHotkeyModifiers(0x1100);
    EXPECT_TRUE(hotkeys.calls().isEmpty()) << "nothing happens before the turn ends";
    scheduler.runDue();

    // Only register calls are compared, so any unregister the change causes is left out.
    EXPECT_EQ(hotkeys.calls().filter(QRegularExpression(QStringLiteral("^register "))),
              (QStringList{"register 7 4352"}));
    EXPECT_EQ(delegate->lastGoodHotkey(), AppDelegate::Hotkey(keyX, 0x1100));
}

// A refused shortcut puts both settings and the registration back to the
// last pair that registered.
TEST_F(AppDelegateTest, RefusedShortcutsRevertToTheLastGoodOne)
{
    struct Case {
        const char* name;
        quint32 keyCode;
        quint32 modifiers;
        QStringList expectedLines;
    };
    // Each case is refused. The first is refused because the fake holds the pair for another
    // program. The rest are refused for their modifiers, after which the registration also reports
    // the pair unavailable.
    const QList<Case> cases{
        {"held by another application",
         keyX,
         commandOption,
         {"[Kestrova] shortcut keyCode 7 modifiers 2304 is unavailable (already in use)"}},
        {"without modifiers",
         keyX,
         0,
         {"[Kestrova] ignoring global hot key without modifiers (keyCode 7)",
          "[Kestrova] shortcut keyCode 7 modifiers 0 is unavailable (already in use)"}},
        // Caps Lock's bit alone, as a hand-edited setting may hold: never the bare key.
        {"no modifier of the four",
         keyX,
         0x400,
         {"[Kestrova] ignoring global hot key keyCode 7 modifiers 1024: a shortcut needs Ctrl, Alt or Super and may "
          "not be Ctrl+V",
          "[Kestrova] shortcut keyCode 7 modifiers 1024 is unavailable (already in use)"}},
        // Shift alone would take capital letters from typing in every program.
        {"Shift alone",
         keyX,
         0x200,
         {"[Kestrova] ignoring global hot key keyCode 7 modifiers 512: a shortcut needs Ctrl, Alt or Super and may "
          "not be Ctrl+V",
          "[Kestrova] shortcut keyCode 7 modifiers 512 is unavailable (already in use)"}},
    };
    // The fake backend holds X with the default modifiers for another program, so that pair cannot
    // register.
    hotkeys.holdElsewhere(keyX, commandOption);
    launch();
    scheduler.runDue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading the log from this point lets each case see only its own lines.
        const qsizetype firstLine = log.lines().size();
        settings.setHotkeyKeyCode(c.keyCode);
        settings.setHotkeyModifiers(c.modifiers);
        scheduler.runDue();
        const QStringList lines = log.lines().mid(firstLine);
        for (const QString& line : c.expectedLines)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        // Both settings, and the stored key code, return to the launch pair, which stays
        // registered.
        EXPECT_EQ(settings.hotkeyKeyCode(), keyV);
        EXPECT_EQ(settings.hotkeyModifiers(), commandOption);
        EXPECT_EQ(defaults.object(QStringLiteral("kestrova.hotkeyKeyCode")).toUInt(), keyV);
        ASSERT_TRUE(hotkeys.registration().has_value());
        EXPECT_EQ(hotkeys.registration()->keyCode, keyV);
        EXPECT_EQ(hotkeys.registration()->modifiers, commandOption);
        // The revert's own writes queue one more refresh, which succeeds.
        scheduler.runDue();
        // Nothing stays queued after the revert settles, so reverts do not loop.
        EXPECT_EQ(scheduler.pendingCount(), 0u);
        EXPECT_EQ(hotkeys.simulatePress(), HotkeyStatus::Ok);
    }
}

TEST_F(AppDelegateTest, WithoutAGoodShortcutARefusalRevertsNothing)
{
    // With the default pair held elsewhere from the start, no pair has registered when the launch
    // ends.
    hotkeys.holdElsewhere(keyV, commandOption);
    launch();
    ASSERT_TRUE(launched);
    EXPECT_FALSE(delegate->lastGoodHotkey().has_value());
    scheduler.runDue();
    EXPECT_TRUE(
        log.contains(QStringLiteral("[Kestrova] shortcut keyCode 9 modifiers 2304 is unavailable (already in use)")));
    // With no good pair to go back to, the refused setting is kept as it is.
    EXPECT_EQ(settings.hotkeyKeyCode(), keyV);

    // A later change tries again and succeeds.
    settings.setHotkeyKeyCode(keyX);
    scheduler.runDue();
    EXPECT_EQ(delegate->lastGoodHotkey(), AppDelegate::Hotkey(keyX, commandOption));
}

// The tray menu's "Open Shelf" shows the global shortcut that is registered,
// also to a tray host that reads the menu without opening it: none while
// another program holds it, each one the user records, and the one put back
// after a refusal.
TEST_F(AppDelegateTest, TheTrayMenuShowsTheShortcutInForce)
{
    constexpr quint32 commandControl = 0x1100; // Ctrl+Super
    hotkeys.holdElsewhere(keyV, commandOption);
    // Both pairs are taken by another program, so the launch registers nothing and the entry shows
    // no keys.
    hotkeys.holdElsewhere(keyV, commandControl);
    launch();
    scheduler.runDue();
    // The keys beside "Open Shelf", as text; "(none)" for no entry at all.
    const auto shownKeys = [&] {
        for (QAction* action : delegate->statusItemController()->menu()->actions())
            if (action->text() == QStringLiteral("Open Shelf")) return action->shortcut().toString();
        return QStringLiteral("(none)");
    };
    // An empty shortcut text means the entry exists but shows no keys, unlike "(none)" for a
    // missing entry.
    EXPECT_EQ(shownKeys(), QString()) << "the default is held elsewhere";

    struct Change {
        const char* what;
        quint32 keyCode;
        quint32 modifiers;
        QString shown;
    };
    // Qt's key sequence text shows Super as Meta. The refused third change leaves the second pair
    // shown.
    const Change changes[] = {
        {"recorded", keyX, commandOption, "Ctrl+Alt+X"},
        {"recorded with Super", keyX, commandControl, "Meta+Ctrl+X"},
        {"refused, the last good one back", keyV, commandControl, "Meta+Ctrl+X"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        settings.setHotkeyKeyCode(change.keyCode);
        settings.setHotkeyModifiers(change.modifiers);
        // Two turns: one for the changed settings, and one more for any refresh the first queued,
        // such as a revert's.
        scheduler.runDue();
        scheduler.runDue();
        EXPECT_EQ(shownKeys(), change.shown);
    }
}

TEST_F(AppDelegateTest, ThePromptComesOnAtMostTwoLaunchesAndWelcomeOnlyOnTheFirst)
{
    const QString count = QStringLiteral("accessibilityPromptCount");
    struct Launch {
        bool trusted;
        int prompts;
        std::optional<qint64> count;
        bool opensWelcome;
    };
    // The fake's prompt total is cumulative across launches. The stored count rises to 2, and then
    // the prompting stops. A trusted launch removes the count, and the next untrusted launch
    // prompts and starts it again at 1.
    const QList<Launch> launches{
        {false, 1, 1, true},
        {false, 2, 2, false},
        {false, 2, 2, false},
        // Seen granted: the count goes; a later revocation prompts again.
        {true, 2, std::nullopt, false},
        {false, 3, 1, false},
    };
    for (qsizetype i = 0; i < launches.size(); ++i) {
        SCOPED_TRACE(i);
        trust.trusted = launches[i].trusted;
        // Each launch replaces the previous delegate over the same defaults and trust fake, like
        // one run of the program after another.
        delegate.reset();
        AppDelegate& app = launch();
        ASSERT_TRUE(launched);
        EXPECT_EQ(trust.prompts, launches[i].prompts);
        EXPECT_EQ(defaults.integer(count), launches[i].count);
        QWidget* window = app.mainWindowController()->window();
        // Only the first launch opens the main window, for Welcome.
        EXPECT_EQ(window && window->isVisible(), launches[i].opensWelcome);
    }
}

TEST_F(AppDelegateTest, QuitFreesTheHotKeyAndDropsTheSubscriptions)
{
    launch();
    scheduler.runDue();
    // Quit stops capture, unregisters the hot key and drops its handler.
    delegate->applicationWillTerminate();

    EXPECT_FALSE(delegate->isCapturing());
    EXPECT_FALSE(hotkeys.registration().has_value());
    EXPECT_FALSE(hotkeys.hasHandler());
    hotkeys.clearCalls();
    // A settings change after quit queues nothing that reaches the backend.
    settings.setHotkeyKeyCode(keyX);
    scheduler.runDue();
    EXPECT_TRUE(hotkeys.calls().isEmpty());
}

TEST_F(AppDelegateTest, ReopenReachesTheWindowsAndTheStatusItemTogglesTheShelf)
{
    launch();
    MainWindowController* main = delegate->mainWindowController();
    main->show(MainTab::about);
    main->window()->hide(); // ordered out, not closed: the page stays
    // Reopen shows the hidden window again on the page it had.
    delegate->applicationShouldHandleReopen();
    EXPECT_TRUE(main->window()->isVisible());
    EXPECT_EQ(main->model().tab(), MainTab::about);
    main->window()->close();
    // The close is noticed asynchronously. After a close by the user, reopen starts again at
    // Welcome.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->wasClosedByUser(); }, 2000));
    delegate->applicationShouldHandleReopen();
    EXPECT_EQ(main->model().tab(), MainTab::welcome);

    StatusItemController* status = delegate->statusItemController();
    ASSERT_NE(status, nullptr);
    // A plain click toggles the shelf: the first shows it, and the second hides it once the slide
    // finishes.
    status->statusItemClicked(QSystemTrayIcon::Trigger, Qt::NoModifier);
    ASSERT_NE(delegate->panel()->panel(), nullptr);
    EXPECT_TRUE(delegate->panel()->panel()->isVisible());
    status->statusItemClicked(QSystemTrayIcon::Trigger, Qt::NoModifier);
    delegate->panel()->slideAnimation()->setCurrentTime(PanelController::slideDurationMs);
    EXPECT_FALSE(delegate->panel()->panel()->isVisible());
}

TEST_F(AppDelegateTest, TheApplicationMenusKeysWorkInTheShelf)
{
    defaults.set(QStringLiteral("didShowWelcome"), true); // no window but the shelf
    launch();
    PanelController* shelf = delegate->panel();
    auto openShelf = [&] {
        shelf->toggle();
        shelf->slideAnimation()->setCurrentTime(PanelController::slideDurationMs);
        ASSERT_TRUE(shelf->isShown());
    };
    // Sends the key to the shelf panel's QWindow; Control is the default modifier.
    auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(shelf->panel()->windowHandle(), &event);
    };

    openShelf();
    // Ctrl+comma from the shelf opens the main window on the settings tab.
    press(Qt::Key_Comma);
    MainWindowController* main = delegate->mainWindowController();
    ASSERT_NE(main->window(), nullptr);
    EXPECT_TRUE(main->window()->isVisible());
    EXPECT_EQ(main->model().tab(), MainTab::settings);

    // Close All Windows takes the shelf away through its controller, and
    // closes the window as its close button would.
    press(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(shelf->isHiding());
    shelf->slideAnimation()->setCurrentTime(PanelController::slideDurationMs);
    EXPECT_FALSE(shelf->panel()->isVisible());
    EXPECT_FALSE(main->window()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->wasClosedByUser(); }, 2000));

    openShelf();
    EXPECT_EQ(quitRequests, 0);
    // Ctrl+Q reaches the services' quit callback, counted by the fixture, rather than ending the
    // test process.
    press(Qt::Key_Q);
    EXPECT_EQ(quitRequests, 1);
}

TEST(StorageLocationsTest, PrivateTemporaryFolderIsMadePrivateAndAnOpenOneIsRefused)
{
    QTemporaryDir root;
    // Makes a folder under the given root with mode 0700, and returns the same path when called
    // again.
    const std::filesystem::path made = StorageLocations::privateTemporaryFolder(root.path());
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(StorageLocations::privateTemporaryFolder(root.path()), made) << "its own folder is taken again";

    // One that others can enter, or a link, may be someone else's trap.
    ASSERT_EQ(::chmod(made.c_str(), 0777), 0);
    // A folder others may enter is refused with a thrown filesystem_error.
    EXPECT_THROW(StorageLocations::privateTemporaryFolder(root.path()), std::filesystem::filesystem_error);
    std::filesystem::remove(made);
    QTemporaryDir elsewhere;
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700), 0);
    // A link is refused even when it points to a folder that is itself 0700.
    std::filesystem::create_directory_symlink(fsPath(elsewhere.path()), made);
    EXPECT_THROW(StorageLocations::privateTemporaryFolder(root.path()), std::filesystem::filesystem_error);
}

// The session's runtime folder reached through a link is still the user's
// private folder: the fallback goes there, not to the temporary directory.
TEST(StorageLocationsTest, ALinkedRuntimeFolderIsTakenByItsRealPath)
{
    QTemporaryDir root;
    const QString real = root.path() + QStringLiteral("/run-real");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0700), 0);
    const QString link = root.path() + QStringLiteral("/run");
    std::filesystem::create_directory_symlink(fsPath(real), fsPath(link));
    // Points the runtime directory at the link for the length of this test.
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", link);

    const StorageLocations locations = StorageLocations::standard();
    // The fallback lies under the resolved real path, and no preparation step is set, since the
    // runtime folder needs nothing made.
    EXPECT_EQ(locations.fallbackDirectory, fsPath(real) / "Kestrova");
    EXPECT_FALSE(locations.prepareFallbackDirectory) << "nothing made in the temporary directory";
}

} // namespace
