// The shelf driven as a user drives it: the real program on the test
// display with its window manager, copies made with xclip, a helper window
// standing for the application pasted into, keys and clicks from xdotool.
#include "helpers/ClipboardOwnerContent.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/ShelfDriving.h"
#include "x11/ShelfProcessFixture.h"
#include "x11/TrayDriving.h"
#include "x11/X11TestSupport.h"

#include <QProcess>
#include <QTest>
#include <QUrl>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

using TrayDriving::visibleWindow;
using X11TestSupport::helper;
using X11TestSupport::RunningProgram;
using X11TestSupport::waitUntil;

using namespace ShelfDriving;

class ShelfProcessTest : public ShelfProcessFixture {
  protected:
    int rowsWith(const QString& text) const { return historyRowsWith(home, text); }

    void copyRichText()
    {
        owners.push_back(std::make_unique<RunningProgram>(helper("clipboard_owner"), QStringList{"rich"}));
        ASSERT_FALSE(owners.back()->waitForLine(QStringLiteral("READY")).isEmpty());
        ASSERT_TRUE(waitUntil([&] { return rowsWith(ClipboardOwnerContent::text()) > 0; }, 10000));
    }

    bool shelfHides()
    {
        return waitUntil([] { return visibleShelf().isEmpty(); }, 5000);
    }
    // Still up after the slide-down would have ended.
    bool shelfStays()
    {
        QTest::qWait(500);
        return !visibleShelf().isEmpty();
    }

    // The text of the target's next paste, with the clipboard's targets.
    struct Paste {
        QStringList targets;
        QString text;
    };
    Paste nextPaste()
    {
        const QString line = target->waitForLine(QStringLiteral("PASTE "), 10000);
        return {line.section(u' ', 1, 1).split(u','), QUrl::fromPercentEncoding(line.section(u' ', 2, 2).toLatin1())};
    }
};

TEST_F(ShelfProcessTest, ReturnCtrlDigitAndShiftReturnPasteTheChosenCopyIntoTheApplicationBelow)
{
    copy(QStringLiteral("first copy"));
    copy(QStringLiteral("second copy"));
    copy(QStringLiteral("third copy"));
    startTarget();

    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    ASSERT_TRUE(key(QStringLiteral("Right")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    EXPECT_EQ(nextPaste().text, QStringLiteral("second copy")) << kestrova->output().toStdString();
    EXPECT_TRUE(shelfHides());
    const QStringList keysAtTarget = target->lines().filter(QStringLiteral("press "));
    EXPECT_EQ(keysAtTarget.filter(QStringLiteral("Return")), QStringList()) << "the shelf took the Return";

    ASSERT_TRUE(openShelf());
    ASSERT_TRUE(key(QStringLiteral("ctrl+3")));
    EXPECT_EQ(nextPaste().text, QStringLiteral("first copy"));

    // Shift+Return: plain text of a rich-text copy; Return keeps its HTML.
    copyRichText();
    ASSERT_TRUE(openShelf());
    ASSERT_TRUE(key(QStringLiteral("shift+Return")));
    Paste plain = nextPaste();
    EXPECT_EQ(plain.text, ClipboardOwnerContent::text());
    EXPECT_FALSE(plain.targets.contains(QStringLiteral("text/html"))) << plain.targets.join(u',').toStdString();
    ASSERT_TRUE(openShelf());
    ASSERT_TRUE(key(QStringLiteral("Return")));
    EXPECT_TRUE(nextPaste().targets.contains(QStringLiteral("text/html")));
    EXPECT_EQ(rowsWith(QStringLiteral("first copy")), 1) << "pasting added no rows";
}

TEST_F(ShelfProcessTest, EscapeClosesOneLayerPerPressAndAClickOnAnotherWindowHidesTheShelf)
{
    copy(QStringLiteral("only copy"));
    startTarget();

    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    ASSERT_TRUE(key(QStringLiteral("space"))); // the preview
    ASSERT_TRUE(key(QStringLiteral("o")));     // the search, still finding the copy
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(shelfStays()) << "closed the preview";
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(shelfStays()) << "cleared the search";
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(shelfHides());
    EXPECT_EQ(target->lines().filter(QStringLiteral("press Escape")), QStringList()) << "the shelf took them all";

    ASSERT_TRUE(openShelf());
    const QString targetWindow =
        xdotoolOutput({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^paste target$")});
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), targetWindow, QStringLiteral("20"),
                         QStringLiteral("20"), QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(shelfHides());
    EXPECT_TRUE(target->lines().filter(QStringLiteral("PASTE")).isEmpty());
}

// On X11 the shelf keeps the keyboard focus while it slides down: brought
// back then, it finds itself in front, and must still paste into the window
// it was first opened over.
TEST_F(ShelfProcessTest, TheShelfBroughtBackDuringItsSlideDownStillPastesIntoTheApplicationBelow)
{
    copy(QStringLiteral("only copy"));
    startTarget();

    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    // Escape starts the slide-down; the hot key, pressed once the shelf has
    // begun to move, reverses it. (The hot key comes over a connection of its
    // own, so pressed together the two could be handled in either order.)
    const QString shelf = visibleShelf();
    const auto geometry = [&] { return xdotoolOutput({QStringLiteral("getwindowgeometry"), shelf}); };
    const QString shown = geometry();
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    waitUntil([&] { return geometry() != shown; }, 2000);
    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+v")));
    ASSERT_TRUE(shelfStays());
    ASSERT_TRUE(key(QStringLiteral("Return")));
    EXPECT_EQ(nextPaste().text, QStringLiteral("only copy")) << kestrova->output().toStdString();
}

// The application the shelf was opened over quits while the shelf is up;
// another stays. Return pastes into that one once the shelf has let the
// keyboard go, and the confirmation names it.
TEST_F(ShelfProcessTest, AfterTheApplicationBelowQuitsReturnPastesIntoTheOneNowInFrontAndNamesIt)
{
    copy(QStringLiteral("only copy"));
    RunningProgram stays(helper("paste_target"),
                         {QStringLiteral("--read-clipboard"), QStringLiteral("--class"), QStringLiteral("Stays")});
    ASSERT_FALSE(stays.waitForLine(QStringLiteral("READY")).isEmpty());
    startTarget();

    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    target->stop();
    ASSERT_TRUE(key(QStringLiteral("Return")));
    const QString line = stays.waitForLine(QStringLiteral("PASTE "), 10000);
    EXPECT_EQ(QUrl::fromPercentEncoding(line.section(u' ', 2, 2).toLatin1()), QStringLiteral("only copy"))
        << kestrova->output().toStdString();
    EXPECT_TRUE(kestrova->waitForLog(QStringLiteral("[Kestrova] announce: Pasted into Stays")))
        << kestrova->output().toStdString();
}

// The window manager's own ways with windows (Alt+drag, its window menu,
// Alt+F4) must not move the shelf or close it behind its controller's back.
TEST_F(ShelfProcessTest, TheWindowManagerCannotMoveTheShelfAndItsCloseIsAHide)
{
    copy(QStringLiteral("only copy"));
    startTarget();

    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    const QString shelf = visibleShelf();
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), shelf, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    ASSERT_TRUE(xprop.waitForFinished(5000));
    const QString actions = QString::fromUtf8(xprop.readAllStandardOutput());
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << actions.toStdString();
    for (const char* refused : {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ"})
        EXPECT_FALSE(actions.contains(QLatin1String(refused))) << actions.toStdString();

    // A search that finds nothing, then the window manager's close.
    ASSERT_TRUE(key(QStringLiteral("z")));
    ASSERT_TRUE(key(QStringLiteral("alt+F4")));
    EXPECT_TRUE(shelfHides());
    // Like every hide it cleared the search: the copy is there to paste again.
    ASSERT_TRUE(openShelf());
    ASSERT_TRUE(key(QStringLiteral("Return")));
    EXPECT_EQ(nextPaste().text, QStringLiteral("only copy")) << kestrova->output().toStdString();
}

} // namespace

namespace {

// Where the shelf's keys go on a server without XTEST: straight to its window.
bool sendKey(const PrivateXServer& server, const QString& window, const QString& keysym)
{
    return server.run(helper("send_key"), {window, keysym});
}

// On a server without XTEST no program can send the paste keystroke: the
// item is copied, and the confirmation card says so and offers the fix.
TEST(ShelfNoXTestProcessTest, WithoutXTestReturnCopiesAndTheCardSaysSo)
{
    PrivateXServer server({.xtest = false, .windowManager = true, .tray = true});
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    home.writeSettings("[General]\ndidShowWelcome=true\n");
    KestrovaProcess kestrova(home, server.displayName());
    ASSERT_TRUE(kestrova.waitForLog(started)) << kestrova.output().toStdString();
    const QProcessEnvironment environment = home.environment(server.displayName());

    RunningProgram owner(QStringLiteral("xclip"),
                         {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
                         environment);
    owner.feed("copied without xtest");
    // Stored before the shelf opens: the copy is made while another window
    // is in front, not the shelf.
    ASSERT_TRUE(waitUntil([&] { return historyRowsWith(home, QStringLiteral("copied without xtest")) > 0; }, 10000));
    RunningProgram target(helper("paste_target"), {QStringLiteral("--read-clipboard")}, environment);
    ASSERT_FALSE(target.waitForLine(QStringLiteral("READY")).isEmpty());

    // The tray icon's click opens the shelf.
    const QString shelf = TrayDriving::openShelfByClick(server);
    ASSERT_FALSE(shelf.isEmpty()) << kestrova.output().toStdString();

    ASSERT_TRUE(sendKey(server, shelf, QStringLiteral("Return")));
    EXPECT_TRUE(
        waitUntil([&] { return !visibleWindow(server, QStringLiteral("^Kestrova Confirmation$")).isEmpty(); }, 5000))
        << kestrova.output().toStdString();
    EXPECT_TRUE(kestrova.waitForLog(
        QStringLiteral("[Kestrova] announce: Copied. Press Control V to paste. Direct paste is off.")))
        << kestrova.output().toStdString();
    EXPECT_TRUE(target.lines().filter(QStringLiteral("PASTE")).isEmpty());
    // The card goes by itself.
    EXPECT_TRUE(
        waitUntil([&] { return visibleWindow(server, QStringLiteral("^Kestrova Confirmation$")).isEmpty(); }, 8000));
}

} // namespace
