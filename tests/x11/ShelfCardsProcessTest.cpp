// The real program's shelf on an X server of the test's own, with openbox and
// a helper window in front, found as a screen reader finds it: over the
// accessibility bus, which names every card with its accessibility label and
// tells where it is on screen. The picture is checked region by region
// against the layout: chrome, header slot, separators, search row, cards.
#include "Core/Models/ClipboardItem.h"
#include "Core/Settings/IniUserDefaults.h"
#include "Core/Store/Database.h"
#include "UI/Shelf/Cards/CardRail.h"
#include "UI/Shelf/Cards/CardView.h"
#include "UI/Shelf/Header/SearchRow.h"
#include "UI/Shelf/Panel/PanelRootView.h"
#include "UI/Shelf/Style/Theme.h"
#include "support/AccessibilityBus.h"
#include "support/AccessibleLaunch.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/X11TestSupport.h"

#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

using X11TestSupport::helper;
using X11TestSupport::RunningProgram;
using X11TestSupport::waitUntil;

// Logged once the hot key is registered and the shelf exists.
const QString started = QStringLiteral("Running without an update feed");

// The server's 640 x 480 screen has no panels: the shelf stands on its
// bottom edge, as wide as it and as high as the setting.
constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr int shelfHeight = 360;
constexpr int shelfTop = screenHeight - shelfHeight;
constexpr int headerSeparatorY = shelfTop + PanelRootView::headerHeight;
constexpr int contentTop = headerSeparatorY + PanelRootView::separatorHeight;
constexpr int searchSeparatorY = contentTop + PanelRootView::searchRowHeight;
constexpr int searchContentTop = searchSeparatorY + PanelRootView::separatorHeight;

// The opaque chrome without a compositing manager: Theme's panel background
// made opaque.
const QColor chrome(10, 10, 13);
// A separator: white at 7 % over the chrome.
const QColor separator(27, 27, 30);

ClipboardItem item(ItemKind kind, const QString& text, double hoursAgo)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.plainText = text;
    item.charCount = text.size();
    item.byteCount = text.toUtf8().size();
    item.createdAt = double(QDateTime::currentSecsSinceEpoch()) - hoursAgo * 3600;
    if (kind == ItemKind::link) item.urlString = text;
    if (kind == ItemKind::color) item.colorHex = text;
    return item;
}

// Where a card is drawn: cardSize, centred in the extents of its row.
QRect cardFace(const QRect& extents)
{
    const QSize size = CardView::cardSize;
    const QPointF centre = QRectF(extents).center();
    return {qRound(centre.x() - size.width() / 2.0), qRound(centre.y() - size.height() / 2.0), size.width(),
            size.height()};
}

bool near(const QColor& actual, const QColor& expected, int tolerance = 6)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

std::string describe(const QColor& color)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()).toStdString();
}

struct Region {
    std::string what;
    QPoint at;
    QColor expected;
};

class ShelfCardsProcessTest : public ::testing::Test {
  protected:
    PrivateXServer server{{.windowManager = true}};
    AccessibilityBus bus{server};
    KestrovaHome home;
    // Newest first, as the rail shows them.
    const QList<ClipboardItem> items = {
        item(ItemKind::text, QStringLiteral("alpha first"), 2.5),
        item(ItemKind::text, QStringLiteral("bravo second copy"), 3.5),
        item(ItemKind::link, QStringLiteral("https://www.example.org/abc"), 4.5),
        item(ItemKind::color, QStringLiteral("#FF6B35"), 5.5),
        item(ItemKind::text, QStringLiteral("abc of the shelf"), 6.5),
    };
    std::unique_ptr<RunningProgram> target;
    std::unique_ptr<KestrovaProcess> kestrova;

    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(bus.isRunning());
        // The history and settings as a previous run left them: the hot key
        // Ctrl+Alt+V and no Welcome window in the way.
        {
            Database database(QFile::encodeName(home.dataHome() + QStringLiteral("/Kestrova")).toStdString());
            for (const ClipboardItem& each : items)
                database.insert(each);
        }
        home.writeSettings("[General]\ndidShowWelcome=true\nkestrova.hotkeyKeyCode=9\n"
                           "kestrova.hotkeyModifiers=2304\nkestrova.panelHeight=360\n");

        // The pointer rests on the desktop, above where the shelf will be, so
        // no card opens under it hovered.
        ASSERT_TRUE(
            server.xdotool({QStringLiteral("mousemove"), QString::number(screenWidth - 20), QStringLiteral("10")}));
        // Another application's window is in front.
        // Rarely, on a loaded machine, the window never comes up: a second
        // one is started then, and what became of the first is logged.
        QString ready;
        for (int attempt = 0; attempt < 3 && ready.isEmpty(); ++attempt) {
            target = std::make_unique<RunningProgram>(helper("paste_target"),
                                                      QStringList{QStringLiteral("--read-clipboard")},
                                                      home.environment(server.displayName()));
            ready = target->waitForLine(QStringLiteral("READY"), 10000);
            if (ready.isEmpty())
                std::fprintf(stderr, "paste target not ready after 10 s: %s, exit code %d\n",
                             target->isRunning() ? "running" : "ended", target->process().exitCode());
        }
        ASSERT_FALSE(ready.isEmpty());
        const QString targetWindow = ready.section(u' ', 1, 1);
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == targetWindow; }, 10000));

        AccessibleLaunch::start(kestrova, home, server, bus, started);
    }

    QString xdotoolOutput(const QStringList& arguments) const
    {
        QProcess xdotool;
        xdotool.setProcessEnvironment(home.environment(server.displayName()));
        xdotool.start(QStringLiteral("xdotool"), arguments);
        waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 10000);
        return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
    }
    QString activeWindow() const { return xdotoolOutput({QStringLiteral("getactivewindow")}); }
    QString visibleShelf() const
    {
        return xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QStringLiteral("^Kestrova Shelf$")});
    }

    // The hot key; true once the shelf is up, has the keyboard, and its
    // 0.22 s slide has ended (its window stands at the bottom of the screen).
    bool openShelf()
    {
        if (!server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")})) return false;
        return waitUntil(
            [&] {
                const QString shelf = visibleShelf();
                if (shelf.isEmpty() || activeWindow() != shelf) return false;
                const QString geometry = xdotoolOutput({QStringLiteral("getwindowgeometry"), shelf});
                return geometry.contains(QStringLiteral("Position: 0,%1").arg(shelfTop)) &&
                       geometry.contains(QStringLiteral("Geometry: %1x%2").arg(screenWidth).arg(shelfHeight));
            },
            10000);
    }

    // The card of that item, once a screen reader finds it on screen.
    std::optional<QRect> card(const ClipboardItem& item, int timeoutMs = 10000) const
    {
        return bus.find(QStringLiteral("*"), CardView::accessibilityLabel(item), timeoutMs);
    }

    QImage screenshot() const
    {
        QTemporaryDir folder;
        const QString file = folder.path() + QStringLiteral("/screen.png");
        if (!server.run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file})) return {};
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    static void expectRegions(const QImage& screen, const std::vector<Region>& regions)
    {
        for (const Region& region : regions) {
            const QColor actual = screen.pixelColor(region.at);
            EXPECT_TRUE(near(actual, region.expected))
                << region.what << " at (" << region.at.x() << ", " << region.at.y() << "): " << describe(actual)
                << ", expected " << describe(region.expected);
        }
    }

    std::string log() const { return kestrova->output().toStdString(); }
};

TEST_F(ShelfCardsProcessTest, HotKeyShowsTheCardsOverTheWindowAsLaidOutAndADoubleClickPastesTheSecond)
{
    ASSERT_TRUE(openShelf()) << log();

    // Every card is there under its accessibility label; the three in sight
    // are left to right, 18 points from the leading edge and 14 apart,
    // centred in the content area.
    std::vector<QRect> faces;
    for (int row = 0; row < 3; ++row) {
        const std::optional<QRect> extents = card(items[row]);
        ASSERT_TRUE(extents) << "card " << row << " on screen";
        faces.push_back(cardFace(*extents));
    }
    const QString accessibles = bus.dump();
    for (const ClipboardItem& each : items)
        EXPECT_TRUE(accessibles.contains(CardView::accessibilityLabel(each)))
            << CardView::accessibilityLabel(each).toStdString() << " in\n"
            << accessibles.toStdString();
    EXPECT_EQ(faces[0].left(), CardRail::endPadding);
    for (size_t i = 1; i < faces.size(); ++i) {
        EXPECT_EQ(faces[i].left() - faces[i - 1].right() - 1, CardRail::cardGap) << "card " << i;
        EXPECT_EQ(faces[i].top(), faces[0].top()) << "card " << i;
    }
    EXPECT_NEAR(QRectF(faces[0]).center().y(), (contentTop + screenHeight) / 2.0, 1.0);
    // No search row while nothing is typed.
    EXPECT_FALSE(bus.find(QStringLiteral("text"), QStringLiteral("Search"), 0));

    const QImage screen = screenshot();
    ASSERT_EQ(screen.size(), QSize(screenWidth, screenHeight));
    const QRect& first = faces[0];
    const QRect& second = faces[1];
    const QRect& link = faces[2];
    expectRegions(
        screen,
        {
            {"the desktop above the shelf", {320, shelfTop - 10}, screen.pixelColor(320, 10)},
            {"the outline's masked top-left corner", {1, shelfTop + 1}, screen.pixelColor(320, 10)},
            {"the header's chrome beside the tabs", {150, shelfTop + 23}, chrome},
            {"the separator under the header", {320, headerSeparatorY}, separator},
            {"the chrome between the separator and the cards", {320, contentTop + 8}, chrome},
            {"the chrome between two cards", {first.right() + 8, first.center().y()}, chrome},
            {"the chrome at the leading edge", {8, first.center().y()}, chrome},
            {"the selection ring round the first card", {first.center().x(), first.top() - 1}, Theme::selection()},
            {"a text card's header", {second.left() + 120, second.top() + 40}, Theme::headerColor(items[1])},
            {"a text card's face", {second.left() + 170, second.bottom() - 60}, Theme::cardBackground()},
            {"a link card's header", {link.left() + 120, link.top() + 40}, Theme::headerColor(items[2])},
        });

    // A double click on the second card pastes it into the window below.
    const QPoint middle = second.center();
    ASSERT_TRUE(server.xdotool({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y()),
                                QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
    const QString paste = target->waitForLine(QStringLiteral("PASTE "), 10000);
    EXPECT_EQ(QUrl::fromPercentEncoding(paste.section(u' ', 2, 2).toLatin1()), items[1].plainText) << log();
    EXPECT_TRUE(waitUntil([&] { return visibleShelf().isEmpty(); }, 5000));
}

TEST_F(ShelfCardsProcessTest, TypingWithTheShelfOpenFillsTheSearchAndFiltersTheCards)
{
    ASSERT_TRUE(openShelf()) << log();
    ASSERT_TRUE(card(items[0])) << bus.dump().toStdString();

    ASSERT_TRUE(server.xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("abc")}));
    // The row comes with the summary of what matches; its field holds every letter.
    ASSERT_TRUE(bus.find(QStringLiteral("*"), SearchRow::resultSummaryText(2))) << bus.dump().toStdString() << log();
    EXPECT_EQ(bus.text(QStringLiteral("text"), QStringLiteral("Search")).value_or(QString()), QStringLiteral("abc"));

    // The link and the text holding "abc" side by side from the leading
    // edge (in the search's order), moved down under the search row.
    const std::optional<QRect> link = card(items[2]);
    const std::optional<QRect> text = card(items[4]);
    ASSERT_TRUE(link && text) << bus.dump().toStdString();
    const QRect leading =
        cardFace(std::min(*link, *text, [](const QRect& a, const QRect& b) { return a.x() < b.x(); }));
    const QRect trailing =
        cardFace(std::max(*link, *text, [](const QRect& a, const QRect& b) { return a.x() < b.x(); }));
    EXPECT_EQ(leading.left(), CardRail::endPadding);
    EXPECT_EQ(trailing.left(), leading.right() + 1 + CardRail::cardGap);
    EXPECT_NEAR(QRectF(leading).center().y(), (searchContentTop + screenHeight) / 2.0, 1.0);
    for (int filtered : {0, 1, 3})
        EXPECT_FALSE(card(items[filtered], 0)) << "card " << filtered << " is still shown";

    const QImage screen = screenshot();
    ASSERT_EQ(screen.size(), QSize(screenWidth, screenHeight));
    expectRegions(
        screen,
        {
            {"the header's chrome beside the tabs", {150, shelfTop + 23}, chrome},
            {"the separator under the header", {320, headerSeparatorY}, separator},
            {"the search row's chrome", {320, contentTop + 2}, chrome},
            {"the separator under the search row", {320, searchSeparatorY}, separator},
            {"the chrome under the search row", {320, searchContentTop + 8}, chrome},
            {"the selection ring round the first match", {leading.center().x(), leading.top() - 1}, Theme::selection()},
        });
}

} // namespace
