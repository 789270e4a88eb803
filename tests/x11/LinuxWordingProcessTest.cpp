// What a screen reader reads of the real program speaks of the Linux desktop:
// no text of the main window's pages, the shelf or the confirmation card
// names a thing of a Mac that a Linux user cannot find. Log lines are not
// read here: they keep their wording.
#include "support/AccessibilityBus.h"
#include "support/AccessibleLaunch.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/LinuxWording.h"
#include "x11/ShelfDriving.h"
#include "x11/X11TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

using LinuxWording::offences;
using X11TestSupport::helper;
using X11TestSupport::RunningProgram;
using X11TestSupport::waitUntil;

TEST(LinuxWordingTest, TheForbiddenWordsAreFoundAndAddressesAndLongerWordsPass)
{
    const std::pair<const char*, bool> cases[] = {
        {"A limitless clipboard manager for macOS.", true},
        {"All data stays on your Mac.", true},
        {"Updates are only available in the packaged Kestrova.app.", true},
        {"Open System Settings", true},
        {"Search — try type:image or app:safari", true},
        {"Filter by source app: app:safari, app:xcode", true},
        {"Reveal in Finder", true},
        {"Keep Kestrova in the Dock", true},
        {"Press \u2318V to paste", true},
        {"\u2303\u2325\u2318V", true},
        {"Pasting needs the X server's XTEST extension; there is no settings pane to open.", true},
        {"Hide Kestrova", true},
        {"Panel height 360 pt", true},
        {"360pt", true},
        {"Anything copied while one of these apps is frontmost is skipped.", true},
        {"Kestrova is updated with the system's packages.", true},
        {"Press Ctrl+V to paste", false},
        {"Website https://kestrova.app", false},
        {"mailto:support@kestrova.app?subject=Kestrova", false},
        {"Search — try type:image or app:firefox", false},
        {"Machine, Macro, Docked, application", false},
        {"Panel height 360 px", false},
        {"Close All Windows", false},
        {"Close the preview, then clear the search, then hide the shelf", false},
        {"Anything copied while one of these apps is active is skipped.", false},
        {"Updates come with a newer package or build of Kestrova.", false},
        {"Settings panel, 2 options", false},
    };
    for (const auto& [text, offends] : cases)
        EXPECT_EQ(offences({QString::fromUtf8(text)}).isEmpty(), !offends) << text;
}

// The program on a display of its own with the accessibility bus.
struct Session {
    explicit Session(PrivateXServer::Options options) : server(options), bus(server) {}

    // Fatal failures return from here only: call it under ASSERT_NO_FATAL_FAILURE.
    void start(const QByteArray& settings, const QString& ready)
    {
        if (!settings.isEmpty()) home.writeSettings(settings);
        AccessibleLaunch::start(kestrova, home, server, bus, ready);
    }

    // The texts once one of them holds the anchor (the page has come up).
    QStringList textsWith(const QString& anchor)
    {
        QStringList texts;
        waitUntil(
            [&] {
                texts = bus.texts();
                return !texts.filter(anchor).isEmpty();
            },
            10000);
        EXPECT_FALSE(texts.filter(anchor).isEmpty()) << anchor.toStdString() << "\n" << bus.dump().toStdString();
        return texts;
    }

    // A window of the program by its title, while it is mapped.
    QString visibleWindow(const QString& title) const
    {
        return QString::fromUtf8(X11TestSupport::run(QStringLiteral("xdotool"),
                                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), title},
                                                     {}, 5000, home.environment(server.displayName()))
                                     .output)
            .trimmed();
    }

    QString activeWindow() const
    {
        return QString::fromUtf8(X11TestSupport::run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, {},
                                                     5000, home.environment(server.displayName()))
                                     .output)
            .trimmed();
    }

    PrivateXServer server;
    AccessibilityBus bus;
    KestrovaHome home;
    std::unique_ptr<KestrovaProcess> kestrova;
};

const QString firstLaunch = QStringLiteral("[Kestrova] activation policy: regular");
const QString shelfTitle = QStringLiteral("^Kestrova Shelf$");
const QString cardTitle = QStringLiteral("^Kestrova Confirmation$");

// Every page of the main window and the shelf with its search row, with
// direct paste working (the card is read where it offers its fix, below).
TEST(LinuxWordingProcessTest, EveryPageAndTheShelfSpeakOfLinux)
{
    Session session({.xtest = true, .windowManager = true, .tray = false, .screen = QSize(1280, 800)});
    ASSERT_NO_FATAL_FAILURE(session.start({}, firstLaunch));
    AccessibilityBus& bus = session.bus;

    // Page by page: the sidebar's row, then a text only that page shows.
    QStringList read = session.textsWith(QStringLiteral("Auto-updates"));
    const std::pair<QString, QString> pages[] = {
        {QStringLiteral("Shortcuts"), QStringLiteral("app:")},
        {QStringLiteral("Settings"), QStringLiteral("Keep history")},
        {QStringLiteral("About"), QStringLiteral("Privacy Policy")},
    };
    for (const auto& [page, anchor] : pages) {
        ASSERT_TRUE(bus.click(QStringLiteral("list item"), page)) << bus.dump().toStdString();
        read << session.textsWith(anchor);
    }
    // The settings' other sections.
    ASSERT_TRUE(bus.click(QStringLiteral("list item"), QStringLiteral("Settings")));
    session.textsWith(QStringLiteral("Keep history"));
    for (const auto& [section, anchor] : {std::pair{QStringLiteral("Privacy"), QStringLiteral("Ignored Apps")},
                                          std::pair{QStringLiteral("Updates"), QStringLiteral("Check Now")}}) {
        ASSERT_TRUE(bus.click(QStringLiteral("*"), section)) << bus.dump().toStdString();
        read << session.textsWith(anchor);
    }

    // The shelf over something copied in another window, its search row open.
    RunningProgram target(helper("paste_target"), {}, session.home.environment(session.server.displayName()));
    ASSERT_FALSE(target.waitForLine(QStringLiteral("READY")).isEmpty());
    RunningProgram owner(QStringLiteral("xclip"),
                         {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
                         session.home.environment(session.server.displayName()));
    owner.feed("a copy to show");
    ASSERT_TRUE(waitUntil(
        [&] { return ShelfDriving::historyRowsWith(session.home, QStringLiteral("a copy to show")) > 0; }, 10000));
    ASSERT_TRUE(session.server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    // Keys go to the shelf once it has the keyboard.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString shelf = session.visibleWindow(shelfTitle);
            return !shelf.isEmpty() && session.activeWindow() == shelf;
        },
        10000));
    ASSERT_TRUE(session.server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+f")}));
    read << session.textsWith(QStringLiteral("Search — try"));

    EXPECT_EQ(offences(read), QStringList()) << read.join(u'\n').toStdString();
}

// Without XTEST, and with another build remembered as the one that could
// paste: the Welcome page and the confirmation card explain why direct paste
// is off.
TEST(LinuxWordingProcessTest, TheReasonsDirectPasteIsOffSpeakOfLinux)
{
    Session session({.xtest = false, .windowManager = true, .tray = true, .screen = QSize(1280, 800)});
    ASSERT_NO_FATAL_FAILURE(session.start("[General]\nkestrova.accessibilityTrustedBuild=0.9 (1)\n", firstLaunch));
    QStringList read = session.textsWith(QStringLiteral("Another build of Kestrova"));

    // Copied in another window: what is copied while Kestrova is in front is its own.
    RunningProgram target(helper("paste_target"), {}, session.home.environment(session.server.displayName()));
    ASSERT_FALSE(target.waitForLine(QStringLiteral("READY")).isEmpty());
    RunningProgram owner(QStringLiteral("xclip"),
                         {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
                         session.home.environment(session.server.displayName()));
    owner.feed("a copy to paste");
    ASSERT_TRUE(waitUntil(
        [&] { return ShelfDriving::historyRowsWith(session.home, QStringLiteral("a copy to paste")) > 0; }, 10000));
    // Without XTEST only events sent to a window reach it: the tray icon's
    // click opens the shelf, and Return, sent to it, copies.
    const QRegularExpression icon(
        QStringLiteral("(0x[0-9a-f]+) \"Kestrova\": \\(\"kestrova\" \"Kestrova\"\\)\\s+22x22"));
    const QProcessEnvironment display = session.home.environment(session.server.displayName());
    QString iconWindow;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QByteArray tree =
                X11TestSupport::run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, {},
                                    5000, display)
                    .output;
            return !(iconWindow = icon.match(QString::fromUtf8(tree)).captured(1)).isEmpty();
        },
        10000));
    QString shelf;
    ASSERT_TRUE(waitUntil(
        [&] {
            session.server.xdotool(
                {QStringLiteral("click"), QStringLiteral("--window"), iconWindow, QStringLiteral("1")});
            return waitUntil([&] { return !(shelf = session.visibleWindow(shelfTitle)).isEmpty(); }, 2000);
        },
        10000))
        << session.kestrova->output().toStdString();
    ASSERT_TRUE(session.server.run(helper("send_key"), {shelf, QStringLiteral("Return")}));
    ASSERT_TRUE(waitUntil([&] { return !session.visibleWindow(cardTitle).isEmpty(); }, 5000))
        << session.kestrova->output().toStdString();
    read << session.textsWith(QStringLiteral("Copied"));

    EXPECT_EQ(offences(read), QStringList()) << read.join(u'\n').toStdString();
}

} // namespace
