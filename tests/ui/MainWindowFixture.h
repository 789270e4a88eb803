/*
 * Gives each UI test one set of collaborators: in-memory defaults, a fake clock and scheduler,
 * fakes for workspace, activation policy and updater, and counters that the injected callbacks
 * bump. services() and makeController() wire these members into the view's services bundle and the
 * controller's platform. Both do so through lambdas that read or count fixture fields, so a test
 * can change status or windowVisible and observe each read. Members are declared in construction
 * order: the temporary folder comes before the database under it.
 */
#pragma once
// The main window over a real history store (a SQLite file in a temporary
// folder) and fakes for everything the platform gives.
#include "Core/Paste/AccessibilityStatus.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"
#include "Core/UpdaterService.h"
#include "Platform/Fake/FakeActivationPolicy.h"
#include "Platform/Fake/FakeClock.h"
#include "Platform/Fake/FakeUpdaterBackend.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/ManualScheduler.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "UI/MainWindow/Window/MainWindowController.h"
#include "UI/MainWindow/Window/MainWindowServices.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class MainWindowFixture : public ::testing::Test {
  protected:
    // store is declared after temp, database, settings, clock and scheduler, so all of them exist
    // when it is built here.
    MainWindowFixture() : store(database, settings, temp.path() + QStringLiteral("/Images"), clock, scheduler) {}

    MainWindowServices services(UpdaterService& updaterService)
    {
        return {store,
                settings,
                updaterService,
                workspace,
                [this] {
                    ++statusReads;
                    return status;
                },
                [this] { ++prompts; },
                [this] { return windowVisible; },
                [this] { ++shelfOpenings; }};
    }

    std::unique_ptr<MainWindowController> makeController()
    {
        return std::make_unique<MainWindowController>(
            MainWindowController::Platform{policy, workspace, settings, updater, [this] { return status; },
                                           [this] { ++prompts; }, QStringLiteral("57")});
    }

    ClipboardItem captured(const QString& text)
    {
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.plainText = text;
        // Each capture adds one more: the first item is stamped now + 1 and the second now + 2, so
        // items get distinct, rising times.
        item.createdAt = clock.now() + double(++captures);
        return item;
    }

    // Runs the handlers the controller defers to a later turn.
    static void settle()
    {
        // Three passes, so work posted from within a deferred handler also runs before the test
        // checks.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir temp;
    Database database{std::filesystem::path(temp.path().toStdString()) / "db"};
    MemoryUserDefaults defaults;
    AppSettings settings{defaults, nullptr, BuildInfo{}};
    FakeClock clock{1'700'000'000.0};
    ManualScheduler scheduler;
    HistoryStore store;
    FakeWorkspace workspace;
    FakeActivationPolicy policy;
    UpdaterService updater{QStringLiteral("1.4.0"), QString(), QVariant()};
    // Both status callbacks return this field, so a test can change it before they are read.
    AccessibilityStatus status = AccessibilityStatus::granted();
    bool windowVisible = true;
    int statusReads = 0;
    int prompts = 0;
    int shelfOpenings = 0;
    int captures = 0;
    LogCapture log;
};
