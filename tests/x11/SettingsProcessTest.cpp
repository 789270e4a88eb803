/*
 * Drives the program's Settings window on a private X server, finding widgets by name over the
 * accessibility bus and pressing keys with xdotool. Each test first calls openSettings, which
 * launches the program, waits for its main window, presses Ctrl+Comma in it and waits for the push
 * button named "Open Kestrova". The tests then check results outside the program: a second hot-key
 * client probing which grabs are taken, the autostart file, and the history database read with
 * sqlite. The fixture's helper windows and xclip processes run on the same display and live only
 * as long as their QProcess objects.
 */
#include "Core/Settings/AppSettings.h"
#include "Core/Store/Database.h"
#include "Platform/X11/X11HotkeyBackend.h"
#include "support/AccessibilityBus.h"
#include "support/AccessibleLaunch.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/X11TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Settings in the real program, driven as a user does: widgets found by
// name over the accessibility bus, clicked and typed into with xdotool.
namespace {

using X11TestSupport::waitUntil;

// The first launch opens the main window, which makes the program a regular application.
const QString launched = QStringLiteral("[Kestrova] activation policy: regular");

bool shelfIsMapped(const PrivateXServer& server)
{
    // With --sync, xdotool blocks until a visible window named exactly "Kestrova Shelf" exists, so
    // the result is whether one turned up.
    return server.xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--name"), QStringLiteral("^Kestrova Shelf$")});
}

// Brings the main window forward and presses keys in it.
bool pressInMainWindow(const PrivateXServer& server, const QString& keys)
{
    // The window is focused and synced first, so the keys go to the main window and not to
    // whatever had the focus.
    return server.xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--name"), QStringLiteral("^Kestrova$"), QStringLiteral("windowfocus"),
                           QStringLiteral("--sync")}) &&
           server.xdotool({QStringLiteral("key"), keys});
}
using X11TestSupport::helper;

constexpr quint32 keyK = 40;
constexpr quint32 commandOption = 0x900;

class SettingsProcessTest : public ::testing::Test {
  protected:
    PrivateXServer server{PrivateXServer::Options{true, false, false, QSize(1280, 800)}};
    KestrovaHome home;
    // Members are built in declaration order, so the server exists before the bus that takes it;
    // kestrova, declared last, is destroyed first.
    AccessibilityBus bus{server};
    std::unique_ptr<KestrovaProcess> kestrova;

    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(bus.isRunning());
    }

    // Starts the program (the first launch shows the main window) and opens
    // Settings from its menu.
    void openSettings()
    {
        // openSettings returns void because gtest's ASSERT macros return from the enclosing
        // function; the wrapper turns a failed launch into a fatal failure here.
        ASSERT_NO_FATAL_FAILURE(AccessibleLaunch::start(kestrova, home, server, bus, launched));
        ASSERT_TRUE(pressInMainWindow(server, QStringLiteral("ctrl+comma")));
        // This push button appears only once Settings is open; on failure the bus tree and the
        // program's output are printed.
        ASSERT_TRUE(bus.find(QStringLiteral("push button"), QStringLiteral("Open Kestrova")))
            << bus.dump().toStdString() << kestrova->output().toStdString();
    }

    QString autostartEntry() const { return home.configHome() + QStringLiteral("/autostart/local.kestrova.desktop"); }

    // `where` is spliced into the SQL unchanged, and the default "1" counts every row; -1 means
    // the database could not be opened or queried.
    qint64 rowCount(const QString& where = QStringLiteral("1")) const
    {
        sqlite3* db = nullptr;
        qint64 count = -1;
        if (sqlite3_open_v2(QFile::encodeName(home.databasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            // The running program may hold a write lock, so reads wait up to 3 s for it.
            sqlite3_busy_timeout(db, 3000);
            sqlite3_stmt* statement = nullptr;
            // For example, "plain_text = 'item 49'" gives "SELECT count(*) FROM items WHERE
            // plain_text = 'item 49';".
            const QByteArray sql = "SELECT count(*) FROM items WHERE " + where.toUtf8() + ';';
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                count = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return count;
    }

    // A program on the test's server, with its output kept.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only DISPLAY is overridden, so the started program draws on the test's server.
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));
        process->setProcessEnvironment(env);
        process->start(program, arguments);
        return process;
    }
    // A window of another application that takes the focus (frontmost).
    std::unique_ptr<QProcess> focusedWindow(const QString& windowClass) const
    {
        auto window = start(helper("paste_target"), {QStringLiteral("--class"), windowClass});
        // The helper's first output line is taken as the sign that its window is up; EXPECT lets
        // the test go on after a timeout.
        EXPECT_TRUE(X11TestSupport::waitUntil([&] { return window->canReadLine(); }, 10000));
        return window;
    }
    // xclip takes the clipboard with the text and keeps it until the next copy.
    void copy(const QString& text)
    {
        auto xclip = start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                     QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
        // Closing the write channel ends xclip's input, after which it holds the clipboard
        // selection.
        xclip->write(text.toUtf8());
        xclip->closeWriteChannel();
        xclip->waitForBytesWritten(5000);
        // Destroying a QProcess kills its process, so each xclip is kept here to keep owning the
        // clipboard.
        m_clipboardOwners.push_back(std::move(xclip));
    }

  private:
    std::vector<std::unique_ptr<QProcess>> m_clipboardOwners;
};

TEST_F(SettingsProcessTest, RecordingAShortcutMovesTheGlobalHotKey)
{
    openSettings();
    // A separate connection to the same display, acting as another program, shows which key grabs
    // the program holds.
    X11HotkeyBackend other(server.displayName());
    ASSERT_TRUE(other.isConnected());
    const quint32 defaultKey = AppSettings::defaultHotkeyKeyCode;
    const quint32 defaultModifiers = AppSettings::defaultHotkeyModifiers;
    // InUse proves the program holds the default shortcut before it is changed.
    ASSERT_EQ(other.registerHotkey(defaultKey, defaultModifiers, HotkeyId{1, 1}), HotkeyStatus::InUse);

    ASSERT_TRUE(bus.click(QStringLiteral("push button"), QStringLiteral("Open Kestrova")));
    // With the button clicked, this key press is what the test expects to become the new shortcut.
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}));

    // The old shortcut is free for other programs, the new one is taken...
    EXPECT_TRUE(X11TestSupport::waitUntil(
        [&] {
            if (other.registerHotkey(defaultKey, defaultModifiers, HotkeyId{1, 1}) != HotkeyStatus::Ok) return false;
            // The probe's own grab is released at once so it does not take the old shortcut away.
            other.unregisterHotkey();
            return true;
        },
        10000))
        << kestrova->output().toStdString();
    // The pair in keyK and commandOption is expected to be taken once Ctrl+Alt+K is recorded.
    EXPECT_EQ(other.registerHotkey(keyK, commandOption, HotkeyId{1, 1}), HotkeyStatus::InUse);
    // ...and opens the shelf.
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}));
    EXPECT_TRUE(shelfIsMapped(server)) << kestrova->output().toStdString();
}

TEST_F(SettingsProcessTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry)
{
    openSettings();
    const QString name = QStringLiteral("Launch Kestrova at login");
    // A fresh home has no autostart entry, so the first click must create it and the second remove
    // it.
    ASSERT_FALSE(QFile::exists(autostartEntry()));
    ASSERT_TRUE(bus.click(QStringLiteral("check box"), name)) << bus.dump().toStdString();
    EXPECT_TRUE(X11TestSupport::waitUntil([&] { return QFile::exists(autostartEntry()); }, 10000))
        << kestrova->output().toStdString();
    ASSERT_TRUE(bus.click(QStringLiteral("check box"), name));
    EXPECT_TRUE(X11TestSupport::waitUntil([&] { return !QFile::exists(autostartEntry()); }, 10000))
        << kestrova->output().toStdString();
}

TEST_F(SettingsProcessTest, ALowerHistoryLimitPrunesTheDatabase)
{
    {
        // The history is seeded in an inner scope so the database is closed before the program
        // opens it.
        Database database(QFile::encodeName(home.dataHome() + QStringLiteral("/Kestrova")).toStdString());
        for (int i = 0; i < 150; ++i) {
            ClipboardItem item;
            item.id = QUuid::createUuid();
            item.kind = ItemKind::text;
            item.plainText = QStringLiteral("item %1").arg(i);
            // createdAt rises with i, so item 0 is oldest and item 149 newest.
            item.createdAt = 1'700'000'000.0 + i;
            database.insert(item);
        }
    }
    openSettings();
    // A combo box is named by its current choice.
    ASSERT_TRUE(bus.click(QStringLiteral("combo box"), QStringLiteral("Unlimited")));
    ASSERT_TRUE(bus.click(QStringLiteral("list item"), QStringLiteral("100 items"))) << bus.dump().toStdString();
    // A limit of 100 on 150 rows removes the 50 oldest, items 0 to 49, which the next two lines
    // check at the boundary.
    EXPECT_TRUE(X11TestSupport::waitUntil([&] { return rowCount() == 100; }, 10000)) << rowCount();
    EXPECT_EQ(rowCount(QStringLiteral("plain_text = 'item 49'")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("plain_text = 'item 50'")), 1);
}

TEST_F(SettingsProcessTest, AnIgnoredApplicationsNextCopyIsSkipped)
{
    // An application with its own window class and a desktop entry that names it.
    const QString applications = home.dataHome() + QStringLiteral("/applications");
    QDir().mkpath(applications);
    const QString entry = applications + QStringLiteral("/org.example.Copier.desktop");
    {
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // StartupWMClass ties the entry to the window class the helper window takes later; the
        // file closes at the end of the scope, before Settings can read it.
        file.write("[Desktop Entry]\nType=Application\nName=Copier\nExec=copier\nStartupWMClass=ExampleCopier\n");
    }
    openSettings();
    ASSERT_TRUE(bus.click(QStringLiteral("check box"), QStringLiteral("Privacy")));
    ASSERT_TRUE(bus.click(QStringLiteral("push button"), QStringLiteral("Add an application")))
        << bus.dump().toStdString();
    ASSERT_TRUE(server.xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^Choose Applications to Ignore$"),
                                QStringLiteral("windowfocus"), QStringLiteral("--sync")}));
    // The entry's full path is typed into the focused chooser dialog and confirmed with Return.
    ASSERT_TRUE(server.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), entry}));
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(bus.find(QStringLiteral("list item"), QStringLiteral("Copier, org.example.Copier")))
        << bus.dump().toStdString();

    {
        // The helper window holds the focus while the copy is made and is killed when the scope
        // ends.
        const auto copier = focusedWindow(QStringLiteral("ExampleCopier"));
        copy(QStringLiteral("copied in the ignored app"));
        // Seen (and skipped) before the next copy: give the 150 ms poll its turn.
        QTest::qWait(600);
    }
    // Another application's copy is kept: once it is in, the first was seen and skipped.
    const auto other = focusedWindow(QStringLiteral("OtherApp"));
    copy(QStringLiteral("copied elsewhere"));
    // The later copy's row arriving shows the program has seen the clipboard since the ignored
    // copy, so a missing earlier row means it was skipped.
    EXPECT_TRUE(X11TestSupport::waitUntil(
        [&] { return rowCount(QStringLiteral("plain_text = 'copied elsewhere'")) == 1; }, 10000))
        << kestrova->output().toStdString();
    EXPECT_EQ(rowCount(QStringLiteral("plain_text = 'copied in the ignored app'")), 0);
}

} // namespace
