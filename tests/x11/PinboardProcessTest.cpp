// Pinboards driven as a user drives them: the real program on the test
// display, its widgets found over the accessibility bus, cards dragged with
// xdotool (button down, moves, button up), the results read from the
// database the program writes.
#include "support/AccessibilityBus.h"
#include "support/AccessibleLaunch.h"
#include "support/ImageBytes.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/X11TestSupport.h"

#include <QImage>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

using X11TestSupport::helper;
using X11TestSupport::RunningProgram;
using X11TestSupport::waitUntil;

// Passed to AccessibleLaunch::start as the line that marks the program as launched, both in SetUp
// and on the relaunch after a kill.
const QString started = QStringLiteral("Running without an update feed");
// Used in place of a role so bus.find matches a widget by name whatever its role, as clickOn does
// when its role is empty.
const QString any = QStringLiteral("*");

// The first column of every row the statement gives, read from the file.
QStringList column(const KestrovaHome& home, const char* sql, const QString& parameter = {})
{
    // Opens the database read-only on each call, so every read sees what the running program has
    // committed by then. A failed open or prepare returns an empty list, which callers inside
    // waitUntil treat as "not yet".
    QStringList rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(home.databasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The UTF-8 bytes live until the function returns because SQLITE_STATIC tells SQLite not
        // to copy the bound text.
        const QByteArray utf8 = parameter.toUtf8();
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            // The default parameter is a null QString, so statements without a placeholder bind
            // nothing; an empty but non-null string would still be bound.
            if (!parameter.isNull()) sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
            while (sqlite3_step(statement) == SQLITE_ROW)
                rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Each test gets its own X server with a window manager, an accessibility bus, a fresh home, and a
// launched program, so no state passes from one test to the next.
class PinboardProcessTest : public ::testing::Test {
  protected:
    // Room above the shelf for another program's window.
    PrivateXServer server{{.windowManager = true, .screen = QSize(1024, 768)}};
    AccessibilityBus bus{server};
    KestrovaHome home;
    std::unique_ptr<KestrovaProcess> kestrova;
    // Each xclip started with -quiet keeps running and owns the clipboard. Holding them here keeps
    // their offers alive for the whole test.
    std::vector<std::unique_ptr<RunningProgram>> owners;

    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon and at-spi2-core are needed";
        // The settings are written before launch so the program reads them when it starts.
        home.writeSettings("[General]\ndidShowWelcome=true\nkestrova.hotkeyKeyCode=9\nkestrova.hotkeyModifiers=2304\n");
        launch();
    }
    // Used again after the kill, relaunching on the same home and therefore the same database.
    void launch() { AccessibleLaunch::start(kestrova, home, server, bus, started); }

    QProcessEnvironment environment() const { return home.environment(server.displayName()); }
    bool xdotool(const QStringList& arguments) const { return server.xdotool(arguments); }
    // Returns the ids of visible windows whose name matches the pattern, one per line, or an empty
    // string when there are none.
    QString visibleWindow(const QString& name) const
    {
        return QString::fromUtf8(X11TestSupport::run(QStringLiteral("xdotool"),
                                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), name},
                                                     {}, 5000, environment())
                                     .output)
            .trimmed();
    }

    QString activeWindow() const
    {
        return QString::fromUtf8(X11TestSupport::run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, {},
                                                     5000, environment())
                                     .output)
            .trimmed();
    }

    QStringList pinboardNames() const { return column(home, "SELECT name FROM pinboards ORDER BY sort_order"); }
    QStringList textsOn(const QString& pinboard) const
    {
        return column(home,
                      "SELECT i.plain_text FROM items i JOIN pinboards p ON i.pinboard_id = p.id WHERE p.name = ? "
                      "ORDER BY i.sort_order",
                      pinboard);
    }
    // History items are those with no pinboard, newest first, so filing a card onto a pinboard
    // does not change this list.
    QStringList historyTexts() const
    {
        return column(home, "SELECT plain_text FROM items WHERE pinboard_id IS NULL ORDER BY created_at DESC");
    }

    void copy(const QString& text)
    {
        auto owner = std::make_unique<RunningProgram>(
            QStringLiteral("xclip"),
            QStringList{QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
            environment());
        owner->feed(text.toUtf8());
        owners.push_back(std::move(owner));
        // An ASSERT here returns only from copy, so a timeout is recorded as a failure but the
        // test body goes on.
        ASSERT_TRUE(waitUntil([&] { return historyTexts().contains(text); }, 10000)) << text.toStdString();
    }
    // Copies data of one type from a file, as a program offering only it.
    void copyAs(const QString& type, const QByteArray& bytes, const QString& kind)
    {
        const QString path = QDir(home.dataHome()).filePath(QStringLiteral("offer"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Items of this kind are counted first, because earlier ones may already exist; the wait
        // is for the count to grow, not for a fixed number.
        const int before = column(home, "SELECT count(*) FROM items WHERE kind = ?", kind).value(0).toInt();
        // With -t and a path, xclip offers the file's bytes under that one type only, as a program
        // that knows nothing else would.
        owners.push_back(
            std::make_unique<RunningProgram>(QStringLiteral("xclip"),
                                             QStringList{QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                         QStringLiteral("clipboard"), QStringLiteral("-t"), type, path},
                                             environment()));
        ASSERT_TRUE(waitUntil(
            [&] { return column(home, "SELECT count(*) FROM items WHERE kind = ?", kind).value(0).toInt() > before; },
            10000));
    }

    bool openShelf()
    {
        // The chord goes to the display; success then needs both the shelf window mapped and its
        // Clipboard tab visible on the bus, since the window can appear before its widgets are
        // exported.
        if (!xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")})) return false;
        return waitUntil([&] { return !visibleWindow(QStringLiteral("^Kestrova Shelf$")).isEmpty(); }) &&
               bus.find(any, QStringLiteral("Clipboard tab")).has_value();
    }
    QList<std::pair<QRect, QString>> cards() const
    {
        return bus.children(QStringLiteral("list"), QStringLiteral("Clipboard items"));
    }
    // Waits until the rail shows this many cards.
    bool cardCountIs(int count) const
    {
        // Waits for an exact count, so a rail that briefly shows more cards than expected is still
        // waited out.
        return waitUntil([&] { return cards().size() == count; }, 5000);
    }

    bool click(const QPoint& point, const QString& button = QStringLiteral("1"))
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                        QStringLiteral("click"), button});
    }
    bool clickOn(const QString& name, const QString& role = {}, const QString& button = QStringLiteral("1"))
    {
        const std::optional<QRect> where = bus.find(role.isEmpty() ? any : role, name);
        return where && click(where->center(), button);
    }
    // Button down on the card, a few moves, button up over the target.
    bool drag(const QPoint& from, const QPoint& to)
    {
        // Each motion is followed by 40 ms, so the program sees separate motion events instead of
        // one jump.
        auto move = [this](const QPoint& p) {
            const bool moved = xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
            QTest::qWait(40);
            return moved;
        };
        if (!move(from) || !xdotool({QStringLiteral("mousedown"), QStringLiteral("1")})) return false;
        // With eight steps from (100, 700) to (180, 100), step 4 is (100, 700) + (80, -600) * 4 /
        // 8 = (140, 400).
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
            move(from + (to - from) * i / steps);
        // The drag ends with a one-pixel move past the target and back, so the last motion events
        // before the release land on and beside the drop point.
        move(to + QPoint(1, 0));
        move(to);
        QTest::qWait(150);
        return xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    // The program's windows mapped now: the shelf, and a menu while it is open.
    int programWindows() const
    {
        // xdotool prints one window id per line, so counting newlines gives the number of visible
        // windows the program's process owns.
        const QByteArray ids =
            X11TestSupport::run(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                 QString::number(kestrova->process().processId())},
                                {}, 5000, environment())
                .output;
        return int(ids.count('\n'));
    }
    // A click that opens a menu, and the wait for its window.
    bool openMenuOn(const QString& name, const QString& button)
    {
        // The count is taken before the click, so an open menu shows up as one more window than
        // before.
        const int before = programWindows();
        return clickOn(name, {}, button) && waitUntil([&] { return programWindows() > before; }, 10000);
    }
    // Menus are popups, which screen readers reach by the keyboard: the
    // entry `position` down from the top (separators are skipped).
    bool chooseFromMenu(int position)
    {
        // Position counts Down presses from the top: chooseFromMenu(2) presses Down twice, then
        // Return.
        for (int i = 0; i < position; ++i)
            if (!xdotool({QStringLiteral("key"), QStringLiteral("Down")})) return false;
        return xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
    bool typeIntoEditor(const QString& text)
    {
        // Its field has the keyboard once the window is the active one.
        QString editor;
        // The keys go to whichever window is active, so typing waits until the editor is both
        // visible and active. Ctrl+A then selects any existing name so the typed text replaces it,
        // as a rename needs.
        if (!waitUntil(
                [&] {
                    editor = visibleWindow(QStringLiteral("^Kestrova Pinboard Editor$"));
                    return !editor.isEmpty() && activeWindow() == editor;
                },
                10000))
            return false;
        return xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}) &&
               xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}) &&
               xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
};

TEST_F(PinboardProcessTest, CardsDroppedOnTheAddButtonAndOnATabMakeAPinboardThatOutlivesAKill)
{
    copy(QStringLiteral("alpha"));
    copy(QStringLiteral("beta"));
    copy(QStringLiteral("gamma"));
    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    ASSERT_TRUE(cardCountIs(3));

    // The newest card onto the add button: the editor opens under the new tab.
    const std::optional<QRect> add = bus.find(any, QStringLiteral("New pinboard"));
    ASSERT_TRUE(add);
    // Card 0 is the newest copy, which is why the new pinboard is expected to hold "gamma".
    ASSERT_TRUE(drag(cards().at(0).first.center(), add->center()));
    ASSERT_TRUE(typeIntoEditor(QStringLiteral("Project X"))) << kestrova->output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return pinboardNames() == QStringList{QStringLiteral("Project X")}; }))
        << pinboardNames().join(u',').toStdString();
    EXPECT_EQ(textsOn(QStringLiteral("Project X")), QStringList{QStringLiteral("gamma")});
    EXPECT_TRUE(waitUntil([&] { return visibleWindow(QStringLiteral("^Kestrova Pinboard Editor$")).isEmpty(); }));

    // The new pinboard is selected: only its card shows.
    ASSERT_TRUE(cardCountIs(1));
    // Selecting the Clipboard tab again brings back all three history cards, since filing a card
    // kept it in history.
    ASSERT_TRUE(clickOn(QStringLiteral("Clipboard tab")));
    ASSERT_TRUE(cardCountIs(3));

    // A second card onto the new tab joins it.
    const std::optional<QRect> tab = bus.find(any, QStringLiteral("Project X pinboard"));
    ASSERT_TRUE(tab);
    ASSERT_TRUE(drag(cards().at(1).first.center(), tab->center()));
    ASSERT_TRUE(waitUntil([&] { return textsOn(QStringLiteral("Project X")).size() == 2; }));
    EXPECT_EQ(historyTexts().size(), 3) << "the history keeps its items";

    ASSERT_TRUE(clickOn(QStringLiteral("Project X pinboard")));
    EXPECT_TRUE(cardCountIs(2));

    // Killed at once, the next launch has the pinboard and both copies.
    ::kill(pid_t(kestrova->process().processId()), SIGKILL);
    // The old process has to be gone before relaunching, or two instances would share the same
    // home.
    kestrova->waitForExit();
    // launch can fail fatally inside start, which returns only from launch, so it runs under
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NO_FATAL_FAILURE(launch());
    // The database is read before the shelf opens, so the two cards survived the kill rather than
    // being written again after the relaunch.
    EXPECT_EQ(textsOn(QStringLiteral("Project X")).size(), 2);
    ASSERT_TRUE(openShelf());
    EXPECT_TRUE(bus.find(any, QStringLiteral("Project X pinboard")).has_value());
}

TEST_F(PinboardProcessTest, TheTabMenuRenamesAndDeletesAndClearingTheHistoryAsksFirstAndKeepsPinboards)
{
    copy(QStringLiteral("kept on the board"));
    copy(QStringLiteral("history only"));
    ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
    ASSERT_TRUE(cardCountIs(2));
    // Card 1 is the older copy, "kept on the board", which the Replies pinboard is later expected
    // to hold.
    ASSERT_TRUE(drag(cards().at(1).first.center(), bus.find(any, QStringLiteral("New pinboard"))->center()));
    ASSERT_TRUE(typeIntoEditor(QStringLiteral("Notes")));
    ASSERT_TRUE(waitUntil([&] { return textsOn(QStringLiteral("Notes")).size() == 1; }));

    // Rename through the tab's menu.
    ASSERT_TRUE(openMenuOn(QStringLiteral("Notes pinboard"), QStringLiteral("3")));
    // Button 3 opened the tab's menu, and its first entry opens the editor again with the current
    // name, which typeIntoEditor replaces.
    ASSERT_TRUE(chooseFromMenu(1));
    ASSERT_TRUE(typeIntoEditor(QStringLiteral("Replies")));
    ASSERT_TRUE(waitUntil([&] { return pinboardNames() == QStringList{QStringLiteral("Replies")}; }))
        << pinboardNames().join(u',').toStdString();

    // Clear history: nothing before the answer, then only the history goes.
    ASSERT_TRUE(clickOn(QStringLiteral("Clipboard tab")));
    ASSERT_TRUE(openMenuOn(QStringLiteral("More actions"), QStringLiteral("1")));
    ASSERT_TRUE(chooseFromMenu(1));
    // Finding the confirmation button while the history still has two items shows that nothing was
    // removed before the answer.
    const std::optional<QRect> clear = bus.find(QStringLiteral("push button"), QStringLiteral("Clear History"));
    ASSERT_TRUE(clear) << kestrova->output().toStdString();
    EXPECT_EQ(historyTexts().size(), 2) << "asked first";
    ASSERT_TRUE(click(clear->center()));
    ASSERT_TRUE(waitUntil([&] { return historyTexts().isEmpty(); }));
    EXPECT_EQ(textsOn(QStringLiteral("Replies")), QStringList{QStringLiteral("kept on the board")});
    EXPECT_TRUE(cardCountIs(0)) << "the Clipboard tab is empty";

    // Delete through the tab's menu, after its alert.
    ASSERT_TRUE(openMenuOn(QStringLiteral("Replies pinboard"), QStringLiteral("3")));
    // The second entry of the tab's menu asks for confirmation first, so the pinboard is still
    // there until Delete is clicked.
    ASSERT_TRUE(chooseFromMenu(2));
    ASSERT_TRUE(bus.find(QStringLiteral("push button"), QStringLiteral("Delete")).has_value())
        << bus.dump().toStdString();
    EXPECT_EQ(pinboardNames().size(), 1) << "asked first";
    ASSERT_TRUE(clickOn(QStringLiteral("Delete"), QStringLiteral("push button")));
    ASSERT_TRUE(waitUntil([&] { return pinboardNames().isEmpty(); }));
    // With the history already cleared, deleting the pinboard must also remove its one item, which
    // leaves the items table empty.
    EXPECT_TRUE(column(home, "SELECT id FROM items").isEmpty());
}

// Other programs receive a card's content, never the item's id.
TEST_F(PinboardProcessTest, ACardDraggedIntoAnotherProgramArrivesAsTextPngOrAFileList)
{
    RunningProgram target(helper("drop_target"), {}, environment());
    ASSERT_FALSE(target.waitForLine(QStringLiteral("READY")).isEmpty());
    QString targetWindow;
    // The assignment inside the lambda keeps the id of the matching window for later use.
    ASSERT_TRUE(waitUntil([&] { return !(targetWindow = visibleWindow(QStringLiteral("^drop target$"))).isEmpty(); }));
    const QPoint into(200, 150); // inside the target's window at (40, 40), above the shelf

    // copy puts one kind of content on the clipboard, and check inspects the lines the drop target
    // printed for that one drop.
    struct Case {
        const char* name;
        std::function<void()> copy;
        std::function<void(const QStringList&)> check;
    };
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = QDir(home.dataHome()).filePath(QStringLiteral("report.txt"));
    // The QFile is a temporary, so it is closed at the end of the statement, leaving an empty file
    // whose URL names a real file.
    QFile(file).open(QIODevice::WriteOnly);
    const Case cases[] = {
        {"text", [&] { copy(QStringLiteral("dragged words")); },
         [](const QStringList& drop) {
             // value(0) gives an empty string when no TEXT line came, so a missing line fails the
             // comparison instead of indexing past the end.
             EXPECT_EQ(drop.filter(QStringLiteral("TEXT ")).value(0), QStringLiteral("TEXT dragged%20words"));
         }},
        {"image",
         [&] { copyAs(QStringLiteral("image/png"), TestImages::encoded(picture, "PNG"), QStringLiteral("image")); },
         [](const QStringList& drop) {
             EXPECT_TRUE(drop.filter(QStringLiteral("PNG ")).value(0).endsWith(QStringLiteral(" 1")))
                 << drop.join(u'|').toStdString();
         }},
        {"file",
         [&] {
             copyAs(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(file).toEncoded() + "\r\n",
                    QStringLiteral("file"));
         },
         [&](const QStringList& drop) {
             // mid(5) drops the five characters of "URIS ", and the rest is percent-decoded before
             // the file's URL is looked for in it.
             const QString uris =
                 QUrl::fromPercentEncoding(drop.filter(QStringLiteral("URIS ")).value(0).mid(5).toUtf8());
             EXPECT_TRUE(uris.contains(QUrl::fromLocalFile(file).toString())) << uris.toStdString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.copy();
        ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
        QList<std::pair<QRect, QString>> shown;
        ASSERT_TRUE(waitUntil([&] { return !(shown = cards()).isEmpty(); }));
        ASSERT_TRUE(drag(shown.first().first.center(), into));
        const QString end = target.waitForLine(QStringLiteral("END"), 10000);
        ASSERT_FALSE(end.isEmpty()) << kestrova->output().toStdString();
        QStringList lines = target.lines();
        // The search for an earlier END starts one line before the last, skipping the END just
        // received. For example, with lines [READY, DROP a, END, DROP b, TEXT b, END], it finds
        // index 2 and keeps [DROP b, TEXT b, END]; on the first round it finds nothing, and -1 + 1
        // keeps everything.
        lines = lines.mid(lines.lastIndexOf(QStringLiteral("END"), lines.size() - 2) + 1);
        const QString offered = lines.filter(QStringLiteral("DROP ")).value(0);
        // The offered types are checked case-insensitively for the program's name, so no private
        // type is handed to another program.
        EXPECT_FALSE(offered.contains(QStringLiteral("kestrova"), Qt::CaseInsensitive)) << offered.toStdString();
        c.check(lines);
        // The shelf may still be up; Escape closes it for the next round.
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        // The wait's result is not checked; openShelf in the next round fails on its own if the
        // shelf never left.
        waitUntil([&] { return visibleWindow(QStringLiteral("^Kestrova Shelf$")).isEmpty(); });
    }
}

} // namespace
