#include "support/AccessibilityBus.h"
#include "support/AccessibleLaunch.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/LinuxWording.h"
#include "x11/ShelfDriving.h"
#include "x11/TrayDriving.h"
#include "x11/X11TestSupport.h"

#include <gtest/gtest.h>

// Every text the real program shows (the main window's pages, the shelf, the
// confirmation card), read over the accessibility bus as a screen reader
// reads it, says what a Linux desktop says.
namespace {

using LinuxWording::offences;
using TrayDriving::visibleWindow;
using X11TestSupport::helper;
using X11TestSupport::waitUntil;

// Whether a published text reads exactly so.
bool publishes(const QStringList& texts, const QString& text)
{
    for (const QString& line : texts) {
        if (line.section(u'\t', 1) == text) return true;
    }
    return false;
}

// Reads the program's texts once the one that shows the page is there.
QStringList textsOnceShown(const AccessibilityBus& bus, const QString& sign)
{
    QStringList texts;
    waitUntil(
        [&] {
            texts = bus.texts();
            return publishes(texts, sign);
        },
        10000);
    return texts;
}

TEST(ShownTextsProcessTest, TheMainWindowsPagesSpeakLinux)
{
    PrivateXServer server{PrivateXServer::Options{true, false, false, QSize(1280, 800)}};
    AccessibilityBus bus{server};
    KestrovaHome home;
    std::unique_ptr<KestrovaProcess> kestrova;
    // The first launch opens the main window on Welcome.
    ASSERT_NO_FATAL_FAILURE(
        AccessibleLaunch::start(kestrova, home, server, bus, QStringLiteral("[Kestrova] activation policy: regular")));

    struct Page {
        QString row;     // the sidebar's row, or the Settings section's segment
        QString sign;    // a text that shows the page is up
        QStringList has; // texts it must publish
    };
    const QList<Page> pages{
        {{}, QStringLiteral("Quick start"), {QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Return")}},
        {QStringLiteral("Shortcuts"),
         QStringLiteral("Keyboard Shortcuts"),
         {QStringLiteral("Ctrl+Alt+V: Open or close the shelf \u2014 works in any app"), QStringLiteral("Esc"),
          QStringLiteral("Shift+Return: Paste as plain text, dropping the styling")}},
        {QStringLiteral("Settings"),
         QStringLiteral("Open Kestrova"),
         {QStringLiteral("The shortcut needs at least one of Ctrl, Alt or Super."), QStringLiteral("Ctrl+Alt+V")}},
        {QStringLiteral("Privacy"), QStringLiteral("Privacy"), {}},
        {QStringLiteral("Updates"), QStringLiteral("Updates"), {}},
        {QStringLiteral("About"), QStringLiteral("About"), {}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.sign.toStdString());
        if (!page.row.isEmpty()) {
            ASSERT_TRUE(bus.click(QStringLiteral("*"), page.row)) << bus.dump().toStdString();
        }
        const QStringList texts = textsOnceShown(bus, page.sign);
        ASSERT_TRUE(publishes(texts, page.sign)) << texts.join(u'\n').toStdString();
        for (const QString& text : page.has)
            EXPECT_TRUE(publishes(texts, text)) << text.toStdString() << "\n" << texts.join(u'\n').toStdString();
        EXPECT_TRUE(offences(texts).isEmpty()) << offences(texts).join(u'\n').toStdString();
    }
}

// On a server without XTEST the item is only copied, and the card offers the
// way to direct paste: the richest card, and a link a screen reader must reach.
TEST(ShownTextsProcessTest, TheShelfAndTheConfirmationCardSpeakLinux)
{
    PrivateXServer server({.xtest = false, .windowManager = true, .tray = true});
    AccessibilityBus bus{server};
    KestrovaHome home;
    home.writeSettings("[General]\ndidShowWelcome=true\n");
    std::unique_ptr<KestrovaProcess> kestrova;
    ASSERT_NO_FATAL_FAILURE(AccessibleLaunch::start(kestrova, home, server, bus, ShelfDriving::started));
    const QProcessEnvironment environment = home.environment(server.displayName());

    X11TestSupport::RunningProgram owner(
        QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
        environment);
    owner.feed("spoken words");
    ASSERT_TRUE(
        waitUntil([&] { return ShelfDriving::historyRowsWith(home, QStringLiteral("spoken words")) > 0; }, 10000));
    X11TestSupport::RunningProgram target(helper("paste_target"), {QStringLiteral("--read-clipboard")}, environment);
    ASSERT_FALSE(target.waitForLine(QStringLiteral("READY")).isEmpty());

    // The tray icon's click opens the shelf.
    const QString shelf = TrayDriving::openShelfByClick(server);
    ASSERT_FALSE(shelf.isEmpty()) << kestrova->output().toStdString();
    const QStringList shelfTexts = textsOnceShown(bus, QStringLiteral("Search (Ctrl+F)"));
    EXPECT_TRUE(publishes(shelfTexts, QStringLiteral("Search (Ctrl+F)"))) << shelfTexts.join(u'\n').toStdString();
    EXPECT_TRUE(offences(shelfTexts).isEmpty()) << offences(shelfTexts).join(u'\n').toStdString();

    ASSERT_TRUE(server.run(helper("send_key"), {shelf, QStringLiteral("Return")}));
    ASSERT_TRUE(
        waitUntil([&] { return !visibleWindow(server, QStringLiteral("^Kestrova Confirmation$")).isEmpty(); }, 5000))
        << kestrova->output().toStdString();
    const QStringList cardTexts = textsOnceShown(bus, QStringLiteral("Press Ctrl+V to paste"));
    EXPECT_TRUE(publishes(cardTexts, QStringLiteral("Copied"))) << cardTexts.join(u'\n').toStdString();
    // The link is a button of its own, not words painted on the card (its
    // title depends on what the program remembers of earlier builds).
    EXPECT_TRUE(cardTexts.contains(QStringLiteral("push button\tTurn on direct paste")) ||
                cardTexts.contains(QStringLiteral("push button\tFix direct paste")))
        << cardTexts.join(u'\n').toStdString();
    EXPECT_TRUE(offences(cardTexts).isEmpty()) << offences(cardTexts).join(u'\n').toStdString();
}

} // namespace
