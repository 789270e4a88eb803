#include "Platform/X11/X11HotkeyBackend.h"
#include "support/FlatPng.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/X11TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

// The real program on an X server of the test's own, with a home and XDG
// folders of its own.
namespace {

using X11TestSupport::rowCount;
using X11TestSupport::waitUntil;

constexpr quint32 keyV = 9;
constexpr quint32 commandOption = 0x900; // the default: Ctrl+Alt

const QString shelfName = QStringLiteral("^Kestrova Shelf$");
// The main window and the alerts carry the program's name.
const QString programName = QStringLiteral("^Kestrova$");

// xdotool's search for a shown window whose name matches; with --sync it
// waits for one.
QStringList shownWindow(const QString& name, bool wait)
{
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name};
    if (wait) arguments.insert(1, QStringLiteral("--sync"));
    return arguments;
}

// Waits for such a window to be mapped on that server.
bool windowIsMapped(const PrivateXServer& server, const QString& name)
{
    return server.xdotool(shownWindow(name, true));
}

// Whether such a window is mapped now.
bool windowIsVisible(const PrivateXServer& server, const QString& name)
{
    return server.xdotool(shownWindow(name, false));
}

// Brings such a window forward and presses keys in it.
bool pressIn(const PrivateXServer& server, const QString& name, const QString& keys)
{
    return server.xdotool(shownWindow(name, true) +
                          QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync")}) &&
           server.xdotool({QStringLiteral("key"), keys});
}

// The program on a home where it ran before: no Welcome window takes the
// focus (copies made with it in front would be Kestrova's own). Null when it
// did not start.
std::unique_ptr<KestrovaProcess> launchedBefore(const KestrovaHome& home, const PrivateXServer& server)
{
    home.writeSettings("[General]\ndidShowWelcome=true\n");
    auto kestrova = std::make_unique<KestrovaProcess>(home, server.displayName());
    if (kestrova->waitForLog(QStringLiteral("Running without an update feed"))) return kestrova;
    ADD_FAILURE() << kestrova->output().toStdString();
    return nullptr;
}

// The first launch opens the main window, which makes the program a regular application.
const QString launched = QStringLiteral("[Kestrova] activation policy: regular");
const QString windowClosed = QStringLiteral("[Kestrova] activation policy: accessory");

TEST(ShellProcessTest, FreshHomeLaunchesTakesTheHotKeyAnswersReopenAndFreesTheKeyOnQuit)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    KestrovaProcess kestrova(home, server.displayName());
    ASSERT_TRUE(kestrova.waitForLog(launched)) << kestrova.output().toStdString();
    EXPECT_TRUE(QFile::exists(home.databasePath()));
    EXPECT_FALSE(kestrova.output().contains(QStringLiteral("temporary storage")));

    // The hot key is held: nobody else gets it, and pressing it shows the shelf.
    X11HotkeyBackend other(server.displayName());
    ASSERT_TRUE(other.isConnected());
    EXPECT_EQ(other.registerHotkey(keyV, commandOption, HotkeyId{1, 1}), HotkeyStatus::InUse);
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    EXPECT_TRUE(windowIsMapped(server, shelfName)) << kestrova.output().toStdString();

    // Ctrl+W closes the main window; a second launch hands over, leaves,
    // and the first one opens its window again.
    ASSERT_TRUE(pressIn(server, programName, QStringLiteral("ctrl+w")));
    ASSERT_TRUE(kestrova.waitForLog(windowClosed)) << kestrova.output().toStdString();
    KestrovaProcess second(home, server.displayName());
    EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();
    EXPECT_TRUE(kestrova.waitForLogAfter(windowClosed, launched)) << kestrova.output().toStdString();

    // SIGTERM quits through the event loop: a clean exit, the key is free.
    kestrova.process().terminate();
    EXPECT_EQ(kestrova.waitForExit(), 0) << kestrova.output().toStdString();
    EXPECT_EQ(other.registerHotkey(keyV, commandOption, HotkeyId{1, 1}), HotkeyStatus::Ok);
    other.unregisterHotkey();
}

// A hand-edited shortcut with Shift alone would take capital V from every
// program: it is refused at load, and the default key opens the shelf.
TEST(ShellProcessTest, ASavedShortcutWithShiftAloneIsNeverGrabbed)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    home.writeSettings("[General]\ndidShowWelcome=true\nkestrova.hotkeyKeyCode=9\nkestrova.hotkeyModifiers=512\n");
    KestrovaProcess kestrova(home, server.displayName());
    ASSERT_TRUE(kestrova.waitForLog(QStringLiteral("Running without an update feed")))
        << kestrova.output().toStdString();
    EXPECT_TRUE(
        kestrova.output().contains(QStringLiteral("[Kestrova] saved shortcut keyCode 9 modifiers 512 is refused")))
        << kestrova.output().toStdString();

    X11HotkeyBackend other(server.displayName());
    ASSERT_TRUE(other.isConnected());
    EXPECT_EQ(other.registerHotkey(keyV, 0x200, HotkeyId{1, 1}), HotkeyStatus::Ok) << "Shift+V is left to others";
    other.unregisterHotkey();
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    EXPECT_TRUE(windowIsMapped(server, shelfName)) << kestrova.output().toStdString();
}

// Ctrl+W held down (as a tool leaves it when it fails halfway through the
// chord) repeats into whatever window comes forward: the main window opened
// meanwhile stays open, and the program stays a regular application.
TEST(ShellProcessTest, AHeldCtrlWDoesNotCloseTheMainWindowOpenedMeanwhile)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    KestrovaProcess kestrova(home, server.displayName());
    ASSERT_TRUE(kestrova.waitForLog(launched)) << kestrova.output().toStdString();
    ASSERT_TRUE(pressIn(server, programName, QStringLiteral("ctrl+w")));
    ASSERT_TRUE(kestrova.waitForLog(windowClosed)) << kestrova.output().toStdString();

    ASSERT_TRUE(server.xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+w")}));
    KestrovaProcess second(home, server.displayName()); // asks the running one to open its window
    EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();
    EXPECT_TRUE(kestrova.waitForLogAfter(windowClosed, launched)) << kestrova.output().toStdString();
    // Two seconds: long enough for the key to repeat many times over.
    EXPECT_FALSE(kestrova.waitForLogAfter(launched, windowClosed, 2000)) << kestrova.output().toStdString();
    EXPECT_TRUE(windowIsVisible(server, programName));
    ASSERT_TRUE(server.xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+w")}));

    // A press of its own still closes it.
    ASSERT_TRUE(pressIn(server, programName, QStringLiteral("ctrl+w")));
    EXPECT_TRUE(kestrova.waitForLogAfter(launched, windowClosed)) << kestrova.output().toStdString();
}

// The application menu's keys work while the shelf has the keyboard, not
// only in the main window that carries the menu bar.
TEST(ShellProcessTest, CtrlCommaAndCtrlQWorkInTheShelf)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    const std::unique_ptr<KestrovaProcess> kestrova = launchedBefore(home, server);
    ASSERT_TRUE(kestrova);

    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    ASSERT_TRUE(windowIsMapped(server, shelfName)) << kestrova->output().toStdString();
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+comma")}));
    EXPECT_TRUE(kestrova->waitForLog(launched)) << "the main window opened: " << kestrova->output().toStdString();
    EXPECT_TRUE(windowIsMapped(server, programName));

    // Settings came forward and the shelf went; shown again, it takes Ctrl+Q.
    ASSERT_TRUE(waitUntil([&] { return !windowIsVisible(server, shelfName); }, 20000));
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    ASSERT_TRUE(windowIsMapped(server, shelfName));
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    EXPECT_EQ(kestrova->waitForExit(), 0) << kestrova->output().toStdString();
}

// What an X client printed, run against that server; empty when it failed.
QString clientOutput(const PrivateXServer& server, const QString& program, const QStringList& arguments)
{
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));
    client.setProcessEnvironment(env);
    client.start(program, arguments);
    if (!client.waitForFinished(10000) || client.exitCode() != 0) return {};
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
}

TEST(ShellProcessTest, FirstLaunchOpensWelcomeAndClosingTheWindowLeavesTheProgramCapturing)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    {
        KestrovaProcess kestrova(home, server.displayName());
        ASSERT_TRUE(kestrova.waitForLog(launched)) << kestrova.output().toStdString();
        ASSERT_TRUE(windowIsMapped(server, programName));
        const QString window =
            clientOutput(server, QStringLiteral("xdotool"), shownWindow(programName, false)).section(u'\n', 0, 0);
        ASSERT_FALSE(window.isEmpty());
        EXPECT_TRUE(clientOutput(server, QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window})
                        .contains(QStringLiteral("Geometry: 780x540")));

        // The sidebar shows Welcome selected: its row carries the violet
        // capsule, the About row nothing. Mapped is not yet painted: the
        // window is read again until it shows the capsule.
        QTemporaryDir shots;
        const QString shot = shots.path() + QStringLiteral("/window.png");
        QImage image;
        QColor welcomeRow, aboutRow;
        auto welcomeSelected = [&] {
            if (!server.run(QStringLiteral("import"), {QStringLiteral("-window"), window, shot})) return false;
            image = QImage(shot);
            // The test's screen may be smaller than the window: the sidebar is what counts.
            if (image.width() < 200 || image.height() < 220) return false;
            welcomeRow = image.pixelColor(170, 103);
            aboutRow = image.pixelColor(170, 208);
            return welcomeRow.blue() - welcomeRow.green() > aboutRow.blue() - aboutRow.green() + 8;
        };
        EXPECT_TRUE(waitUntil(welcomeSelected, 10000))
            << image.width() << "x" << image.height() << " " << welcomeRow.name().toStdString() << " "
            << aboutRow.name().toStdString();

        // Ctrl+W closes the window; the program runs on and keeps capturing.
        ASSERT_TRUE(pressIn(server, programName, QStringLiteral("ctrl+w")));
        ASSERT_TRUE(kestrova.waitForLog(windowClosed)) << kestrova.output().toStdString();
        EXPECT_FALSE(windowIsVisible(server, programName));
        QProcess copy;
        copy.setProcessEnvironment(home.environment(server.displayName()));
        copy.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
        copy.write("copied after the window closed");
        copy.closeWriteChannel();
        EXPECT_TRUE(waitUntil([&] { return rowCount(home.databasePath()) == 1; }, 20000));
        EXPECT_EQ(kestrova.process().state(), QProcess::Running);
        copy.kill();
        copy.waitForFinished(1000);
        kestrova.process().terminate();
        EXPECT_EQ(kestrova.waitForExit(), 0);
    }

    // The next launch does not open the window again.
    KestrovaProcess again(home, server.displayName());
    ASSERT_TRUE(again.waitForLog(QStringLiteral("automatic updates are disabled"))) << again.output().toStdString();
    QTest::qWait(300);
    EXPECT_TRUE(again.waitForExit(200) == -1) << "still running";
    EXPECT_FALSE(again.output().contains(launched)) << again.output().toStdString();
}

// The alerts are real windows here: the test answers them with Return.
bool answerAlert(const PrivateXServer& server)
{
    return pressIn(server, programName, QStringLiteral("Return"));
}

TEST(ShellProcessTest, UnusableDataFolderRunsOnTemporaryStorageAfterAWarning)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    KestrovaHome::block(home.dataHome() + QStringLiteral("/Kestrova"));
    KestrovaProcess kestrova(home, server.displayName());

    const QString fallback = home.runtimeDir() + QStringLiteral("/Kestrova");
    ASSERT_TRUE(kestrova.waitForLog(launched)) << kestrova.output().toStdString();
    EXPECT_TRUE(kestrova.output().contains(QStringLiteral("[Kestrova] could not open the database at ") +
                                           home.dataHome() + QStringLiteral("/Kestrova: ")));
    EXPECT_TRUE(kestrova.output().contains(QStringLiteral("[Kestrova] running with temporary storage at ") + fallback +
                                           QStringLiteral("; history will not persist")));
    EXPECT_TRUE(QFile::exists(fallback + QStringLiteral("/kestrova.sqlite3")));
    ASSERT_TRUE(answerAlert(server));
    // Still running after the warning, with its hot key.
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    EXPECT_TRUE(windowIsMapped(server, shelfName)) << kestrova.output().toStdString();
    EXPECT_EQ(kestrova.process().state(), QProcess::Running);

    // The session's temporary history ends with it, as the warning said.
    kestrova.process().terminate();
    EXPECT_EQ(kestrova.waitForExit(), 0) << kestrova.output().toStdString();
    EXPECT_FALSE(QFileInfo::exists(fallback));
}

// A home that is a link, as dotfile managers and some systems make it, keeps
// its history like any other: no temporary storage, copies in the real file.
TEST(ShellProcessTest, AHomeThatIsALinkKeepsItsHistory)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    home.writeSettings("[General]\ndidShowWelcome=true\n");
    QTemporaryDir links;
    const QString linkedHome = links.path() + QStringLiteral("/home");
    ASSERT_TRUE(QFile::link(QFileInfo(home.dataHome()).path(), linkedHome));
    QProcessEnvironment linked;
    linked.insert(QStringLiteral("HOME"), linkedHome);
    linked.insert(QStringLiteral("XDG_DATA_HOME"), linkedHome + QStringLiteral("/data"));
    linked.insert(QStringLiteral("XDG_CONFIG_HOME"), linkedHome + QStringLiteral("/config"));
    KestrovaProcess kestrova(home, server.displayName(), linked);
    ASSERT_TRUE(kestrova.waitForLog(QStringLiteral("Running without an update feed")))
        << kestrova.output().toStdString();
    EXPECT_FALSE(kestrova.output().contains(QStringLiteral("temporary storage"))) << kestrova.output().toStdString();

    QProcess copy;
    copy.setProcessEnvironment(home.environment(server.displayName()));
    copy.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    copy.write("copied in a linked home");
    copy.closeWriteChannel();
    EXPECT_TRUE(waitUntil([&] { return rowCount(home.databasePath()) == 1; }, 20000))
        << kestrova.output().toStdString();
    copy.kill();
    copy.waitForFinished(1000);
    kestrova.process().terminate();
    EXPECT_EQ(kestrova.waitForExit(), 0) << kestrova.output().toStdString();
    EXPECT_FALSE(QFileInfo(home.databasePath()).isSymLink());
    EXPECT_EQ(rowCount(home.databasePath()), 1) << "the history outlives the session";
}

TEST(ShellProcessTest, NoUsableFolderShowsTheCriticalAlertAndExitsWithStatusOne)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    KestrovaHome::block(home.dataHome() + QStringLiteral("/Kestrova"));
    KestrovaHome::block(home.runtimeDir() + QStringLiteral("/Kestrova"));
    KestrovaProcess kestrova(home, server.displayName());

    ASSERT_TRUE(kestrova.waitForLog(QStringLiteral("[Kestrova] could not open a fallback database at ") +
                                    home.runtimeDir() + QStringLiteral("/Kestrova: ")))
        << kestrova.output().toStdString();
    ASSERT_TRUE(answerAlert(server));
    EXPECT_EQ(kestrova.waitForExit(), 1) << kestrova.output().toStdString();
    EXPECT_FALSE(kestrova.output().contains(launched)) << "nothing after the database";
    X11HotkeyBackend other(server.displayName());
    EXPECT_EQ(other.registerHotkey(keyV, commandOption, HotkeyId{1, 1}), HotkeyStatus::Ok);
}

// A SIGKILL in the middle of a burst of copies loses at most the copy in
// flight: the file passes SQLite's integrity check and every row that made
// it is whole.
TEST(ShellProcessTest, KillDuringABurstOfCopiesLeavesAnIntactDatabase)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    const std::unique_ptr<KestrovaProcess> kestrova = launchedBefore(home, server);
    ASSERT_TRUE(kestrova);

    QProcessEnvironment env = home.environment(server.displayName());
    // Whether the program has stored any copy yet (read through SQLite, as
    // another reader of the live database would).
    auto hasStoredACopy = [&home] {
        sqlite3* db = nullptr;
        bool stored = false;
        if (sqlite3_open_v2(QFile::encodeName(home.databasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT 1 FROM items LIMIT 1;", -1, &statement, nullptr) == SQLITE_OK)
                stored = sqlite3_step(statement) == SQLITE_ROW;
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return stored;
    };
    constexpr int copies = 60;
    // The kill lands halfway through the burst, but not before a first copy
    // is stored: on a loaded machine the first captures can lag the copies.
    constexpr int latestKill = 400;
    int killedAfter = -1;
    std::vector<std::unique_ptr<QProcess>> owners;
    for (int i = 0; i < copies || killedAfter < 0; ++i) {
        // xclip stays as the clipboard's owner until the next copy takes over.
        // Each copy owns the clipboard before the next starts, so the copies
        // are made in their numbered order even when processes start late.
        auto owner = std::make_unique<QProcess>();
        owner->setProcessEnvironment(env);
        owner->setProcessChannelMode(QProcess::MergedChannels);
        owner->start(QStringLiteral("xclip"),
                     {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        owner->write(QStringLiteral("burst copy %1").arg(i).toUtf8());
        owner->closeWriteChannel();
        const bool owns = waitUntil(
            [&] {
                owner->waitForReadyRead(10);
                return owner->peek(4096).contains("Waiting for selection requests");
            },
            20000);
        owners.push_back(std::move(owner));
        ASSERT_TRUE(owns) << "xclip took the clipboard";
        QTest::qWait(40);
        if (killedAfter < 0 && i >= copies / 2 && (i >= latestKill || hasStoredACopy())) {
            ::kill(pid_t(kestrova->process().processId()), SIGKILL);
            killedAfter = i;
        }
    }
    EXPECT_EQ(kestrova->waitForExit(), -1) << "killed, not ended";
    for (auto& owner : owners) {
        owner->kill();
        owner->waitForFinished(1000);
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(home.databasePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    auto single = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        QStringList rows;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return QStringList{"prepare failed"};
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return rows;
    };
    EXPECT_EQ(single("PRAGMA integrity_check;"), QStringList{"ok"});
    const QStringList texts = single("SELECT plain_text FROM items ORDER BY created_at;");
    sqlite3_close(db);

    ASSERT_FALSE(texts.isEmpty()) << "copies before the kill were captured";
    const QRegularExpression whole(QStringLiteral("^burst copy (\\d+)$"));
    int previous = -1;
    for (const QString& text : texts) {
        const QRegularExpressionMatch match = whole.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        const int number = match.captured(1).toInt();
        EXPECT_GT(number, previous) << "in copy order, each once";
        EXPECT_LE(number, killedAfter) << "nothing after the kill";
        previous = number;
    }
}

// Quit does not wait for images still to be decoded and written: SIGTERM in
// the middle of a burst of large image copies ends the program at once, and
// every image file left belongs to a stored row.
TEST(ShellProcessTest, QuitDuringABurstOfImageCopiesEndsPromptlyAndLeavesNoStrayFiles)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    const std::unique_ptr<KestrovaProcess> kestrova = launchedBefore(home, server);
    ASSERT_TRUE(kestrova);

    // 8000 x 8000 pixels in a few hundred kilobytes: each takes the image
    // thread about a second to decode, encode and write.
    QTemporaryDir temp;
    const QString picture = temp.filePath(QStringLiteral("large.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TestImages::flatPng(8000, 8000, 8, 2));
    }
    const QProcessEnvironment env = home.environment(server.displayName());
    constexpr int copies = 12;
    int taken = 0;
    std::vector<std::unique_ptr<X11TestSupport::RunningProgram>> owners;
    for (int i = 0; i < copies; ++i) {
        owners.push_back(std::make_unique<X11TestSupport::RunningProgram>(
            X11TestSupport::helper("clipboard_owner"), QStringList{QStringLiteral("image-file"), picture}, env));
        ASSERT_FALSE(owners.back()->waitForLine(QStringLiteral("READY")).isEmpty());
        // The program reads this copy before the next one replaces it; on a
        // loaded machine it may give up on one whose owner answers too late.
        if (!owners.back()->waitForLine(QStringLiteral("SERVED"), 5000).isEmpty()) ++taken;
    }
    // One image on the thread and more waiting behind it.
    ASSERT_GE(taken, 3) << kestrova->output().toStdString();

    QElapsedTimer quit;
    quit.start();
    kestrova->process().terminate();
    // The images still queued would hold the exit for many seconds.
    const int status = kestrova->waitForExit(10000);
    std::printf("SIGTERM after %d image copies taken: exited in %lld ms\n", taken,
                static_cast<long long>(quit.elapsed()));
    EXPECT_EQ(status, 0) << kestrova->output().toStdString();
    owners.clear();

    // Every file in the images folder is one a row names.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(home.databasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    QSet<QString> named;
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT image_file, thumb_file FROM items;", -1, &statement, nullptr), SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < 2; ++column)
            if (const auto* text = sqlite3_column_text(statement, column))
                named.insert(QString::fromUtf8(reinterpret_cast<const char*>(text)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    const QStringList files =
        QDir(home.dataHome() + QStringLiteral("/Kestrova/Images")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files)
        EXPECT_TRUE(named.contains(file)) << "stray file " << file.toStdString();
    std::printf("%lld image files left, of %lld names in the rows\n", static_cast<long long>(files.size()),
                static_cast<long long>(named.size()));
}

} // namespace

namespace {
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}
} // namespace

// Whatever the umask it was started with, and whatever modes an earlier run
// left, every folder and file of the program is its user's alone.
TEST(ShellProcessTest, ItsFoldersAndFilesAreClosedToOthers)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    const QString dataFolder = home.dataHome() + QStringLiteral("/Kestrova");
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(dataFolder).constData(), 0755), 0);
    // Settings an earlier version left open to others.
    const QString settings =
        home.environment({}).value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Kestrova/Kestrova.conf");
    home.writeSettings("[General]\nkestrova.historyLimit=500\n");
    ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(settings).path()).constData(), 0755), 0);
    const mode_t testUmask = ::umask(022);
    KestrovaProcess kestrova(home, server.displayName());
    ::umask(testUmask);
    ASSERT_TRUE(kestrova.waitForLog(launched)) << kestrova.output().toStdString();

    const QString database = home.databasePath();
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(database + QStringLiteral("-shm")); }, 20000));
    EXPECT_EQ(modeOf(dataFolder), 0700u);
    for (const QString& file : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm")})
        EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();

    // The settings file is replaced by Qt, with the mode of the file it replaces.
    kestrova.process().terminate();
    EXPECT_EQ(kestrova.waitForExit(), 0) << kestrova.output().toStdString();
    ASSERT_TRUE(QFile::exists(settings));
    EXPECT_EQ(modeOf(settings), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(settings).path()), 0700u);
}
