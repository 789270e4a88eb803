/*
 * Tests the main window's view and the pieces it draws: the tab enumeration, the sidebar rows and
 * their hover fill, the cross-fade between pages, page factories, the version line and the brand
 * mark. The fixture builds a model and a view over the shared fixture's services. A row click
 * writes the model's tab, and a change to the model makes the view build the matching page. Rows
 * are found by a tab's index in MainTabs::allCases(), which is also the sidebar order. Animation
 * checks wait with qWaitFor rather than a fixed delay.
 */
#include "UI/MainWindow/Window/MainWindowView.h"
#include "UI/Common/TimingCurves.h"
#include "UI/MainWindow/About/AboutView.h"
#include "UI/MainWindow/Brand/Brand.h"
#include "UI/MainWindow/Brand/BrandMark.h"
#include "UI/MainWindow/Welcome/WelcomeView.h"
#include "UI/MainWindow/Window/MainSidebar.h"
#include "UI/MainWindow/Window/MainSidebarDelegate.h"
#include "UI/MainWindow/Window/MainWindowModel.h"
#include "UI/MainWindow/Window/PlaceholderPage.h"
#include "ui/MainWindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPropertyAnimation>
#include <QTest>

namespace {

class MainWindowViewTest : public MainWindowFixture {
  protected:
    MainWindowModel model;
    // Declared after model so the view can take it; services(updater) wraps the fixture's updater.
    MainWindowView view{model, services(updater), QStringLiteral("57")};

    void clickRow(MainTab tab)
    {
        QListView* rows = view.sidebar()->rows();
        // The row number is the tab's place in allCases(); for example, About is row 3.
        const QModelIndex index = rows->model()->index(int(MainTabs::allCases().indexOf(tab)), 0);
        // Clicks go to the viewport, in its own coordinates, at the centre of the row's rectangle.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(index).center());
    }
};

TEST(MainTabTest, RawValuesTitlesAndSymbolsInSidebarOrder)
{
    const QList<std::tuple<MainTab, QString, QString, QString>> table{
        {MainTab::welcome, "welcome", "Welcome", "sparkles"},
        {MainTab::shortcuts, "shortcuts", "Shortcuts", "command"},
        {MainTab::settings, "settings", "Settings", "gearshape"},
        {MainTab::about, "about", "About", "info.circle"},
    };
    ASSERT_EQ(MainTabs::allCases().size(), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const auto& [tab, raw, title, symbol] = table[i];
        EXPECT_EQ(MainTabs::allCases()[i], tab);
        EXPECT_EQ(MainTabs::rawValue(tab), raw);
        EXPECT_EQ(MainTabs::fromRawValue(raw), tab);
        EXPECT_EQ(MainTabs::title(tab), title);
        EXPECT_EQ(MainTabs::symbol(tab), symbol);
    }
    // Matching is exact: an empty string, a title instead of a raw value, an unknown name and a
    // leading space all give nullopt.
    for (const char* other : {"", "Welcome", "general", " about"})
        EXPECT_EQ(MainTabs::fromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST_F(MainWindowViewTest, SidebarRowsWriteTheTabAndEveryChangeBuildsAFreshPage)
{
    view.resize(780, 540);
    view.show();
    QListView* rows = view.sidebar()->rows();
    ASSERT_EQ(rows->model()->rowCount(), 4);
    QStringList titles;
    for (int row = 0; row < 4; ++row)
        titles << rows->model()->index(row, 0).data(Qt::AccessibleTextRole).toString();
    EXPECT_EQ(titles, (QStringList{"Welcome", "Shortcuts", "Settings", "About"}));
    EXPECT_EQ(view.sidebar()->width(), 200);
    // Each row's capsule is its title's line with padding 7 above and below.
    const int capsule = rows->visualRect(rows->model()->index(0, 0)).height() - MainSidebarDelegate::rowSpacing;
    EXPECT_EQ(capsule, 7 + QFontMetrics(Brand::font(13)).height() + 7);
    EXPECT_NE(qobject_cast<WelcomeView*>(view.page()), nullptr);

    clickRow(MainTab::about);
    EXPECT_EQ(model.tab(), MainTab::about);
    EXPECT_NE(qobject_cast<AboutView*>(view.page()), nullptr);
    EXPECT_EQ(view.sidebar()->selectedTab(), MainTab::about);
    EXPECT_TRUE(rows->selectionModel()->isSelected(rows->model()->index(3, 0)));

    // The selected row again: the same page stays.
    QWidget* about = view.page();
    // Clicking the selected row again leaves the page as it is rather than rebuilding it.
    clickRow(MainTab::about);
    EXPECT_EQ(view.page(), about);

    // A change from elsewhere (show) moves the selection the same way.
    model.setTab(MainTab::settings);
    EXPECT_EQ(view.sidebar()->selectedTab(), MainTab::settings);
    // With no page of its own given, Settings shows a placeholder.
    EXPECT_NE(qobject_cast<PlaceholderPage*>(view.page()), nullptr);
    QWidget* placeholder = view.page();
    model.setTab(MainTab::welcome);
    // Leaving Settings and coming back must build a new placeholder.
    model.setTab(MainTab::settings);
    EXPECT_NE(view.page(), placeholder) << "entering a page builds it anew";
}

TEST_F(MainWindowViewTest, ATabChangeCrossFadesThePagesWithTheSharedEaseInOut)
{
    view.resize(780, 540);
    view.show();
    model.setTab(MainTab::about);
    QWidget* page = view.page();
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
    ASSERT_NE(effect, nullptr) << "the new page fades in";
    const QList<QPropertyAnimation*> fades = page->findChildren<QPropertyAnimation*>();
    // One animation, parented to the page, drives the fade.
    ASSERT_EQ(fades.size(), 1);
    EXPECT_EQ(fades[0]->duration(), 220);
    EXPECT_EQ(fades[0]->easingCurve(), TimingCurves::easeInOut());
    // A quarter of the way the curve has given more than a cubic would (0.0625).
    fades[0]->setCurrentTime(55);
    EXPECT_NEAR(effect->opacity(), TimingCurves::easeInOut().valueForProgress(0.25), 0.01);
    EXPECT_GT(effect->opacity(), 0.1);

    // Once faded in, the page draws without the effect.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->graphicsEffect() == nullptr; }, 2000));
}

TEST_F(MainWindowViewTest, ARowsHoverFillFadesInAndOutAsThePointerMovesAlong)
{
    view.resize(780, 540);
    view.show();
    MainSidebar* sidebar = view.sidebar();
    QListView* rows = sidebar->rows();
    const auto centreOf = [&](MainTab tab) {
        return rows->visualRect(rows->model()->index(int(MainTabs::allCases().indexOf(tab)), 0)).center();
    };

    QElapsedTimer clock;
    clock.start();
    QTest::mouseMove(rows->viewport(), centreOf(MainTab::shortcuts));
    EXPECT_EQ(sidebar->hoveredTab(), MainTab::shortcuts);
    // Read right after the move: the hovered tab changes at once, while the fill does not.
    EXPECT_LT(sidebar->hoverProgress(MainTab::shortcuts), 1.0) << "the fill fades in, it does not jump";
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->hoverProgress(MainTab::shortcuts) == 1.0; }, 2000));
    // The fill cannot finish before its fade time, allowing 10 ms of slack.
    EXPECT_GE(clock.elapsed(), MainSidebar::hoverFadeMs - 10);

    // The next row takes the hover while the one left behind fades out.
    QTest::mouseMove(rows->viewport(), centreOf(MainTab::settings));
    EXPECT_EQ(sidebar->hoveredTab(), MainTab::settings);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return sidebar->hoverProgress(MainTab::settings) == 1.0 &&
                   sidebar->hoverProgress(MainTab::shortcuts) == 0.0;
        },
        2000));

    // The gap between two capsules belongs to neither: no hover, and a click there changes nothing.
    const QPoint gap = centreOf(MainTab::settings) + QPoint(0, (MainSidebarDelegate::rowHeight() + 1) / 2 + 1);
    ASSERT_EQ(rows->indexAt(gap).row(), int(MainTabs::allCases().indexOf(MainTab::settings)));
    QTest::mouseMove(rows->viewport(), gap);
    EXPECT_EQ(sidebar->hoveredTab(), std::nullopt);
    // The tab stays Welcome, the one the model started on.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, gap);
    EXPECT_EQ(model.tab(), MainTab::welcome);
    // The pointer goes back over Settings so the Leave below has a hover to clear.
    QTest::mouseMove(rows->viewport(), centreOf(MainTab::settings));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rows->viewport(), &leave);
    EXPECT_EQ(sidebar->hoveredTab(), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sidebar->hoverProgress(MainTab::settings) == 0.0; }, 2000));
}

TEST_F(MainWindowViewTest, AGivenPageFactoryReplacesThePlaceholder)
{
    model.setTab(MainTab::settings);
    int built = 0;
    view.setPageFactory(MainTab::settings, [&](const MainWindowServices& given) {
        ++built;
        EXPECT_EQ(&given.store, &store);
        return new QLabel(QStringLiteral("settings page"));
    });
    // Setting a factory for the tab on show rebuilds the page at once, so the count is already 1.
    EXPECT_EQ(built, 1) << "the page on show is rebuilt at once";
    auto* page = qobject_cast<QLabel*>(view.page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), QStringLiteral("settings page"));
    // The factory's label has no accessible name of its own; the view gives it the tab's title.
    EXPECT_EQ(page->accessibleName(), QStringLiteral("Settings"));
}

TEST_F(MainWindowViewTest, VersionLineReadsTheUpdateServicesVersionOrItsFallback)
{
    EXPECT_EQ(view.sidebar()->versionLine(), QStringLiteral("Version 1.4.0"));
    // A version made only of spaces counts as blank, so the sidebar uses its fallback wording.
    UpdaterService blank{QStringLiteral("  "), QString(), QVariant()};
    MainWindowView other(model, services(blank), QString());
    EXPECT_EQ(other.sidebar()->versionLine(), QStringLiteral("Version 1.0.0 (dev)"));
}

TEST(BrandMarkTest, MeasuresFollowTheEdgeLength)
{
    // At edge 96, each measure is a fixed share of the edge: letterSize 48 is half of it and
    // shadowRadius 7.68 is 0.08 of it.
    const BrandMark::Geometry g = BrandMark::geometry(96);
    EXPECT_DOUBLE_EQ(g.cornerRadius, 21.4752);
    EXPECT_DOUBLE_EQ(g.highlightBar.width(), 24.96);
    EXPECT_DOUBLE_EQ(g.highlightBar.height(), 8.64);
    EXPECT_DOUBLE_EQ(g.highlightRise, 31.68);
    EXPECT_DOUBLE_EQ(g.letterSize, 48);
    EXPECT_DOUBLE_EQ(g.shadowRadius, 7.68);
    EXPECT_DOUBLE_EQ(g.shadowDrop, 3.36);
    QWidget parent;
    // Owned by parent, which deletes it.
    auto* mark = new BrandMark(28, &parent);
    EXPECT_EQ(mark->size(), QSize(28, 28));
    // On screen, yet hidden from screen readers.
    parent.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(mark);
    ASSERT_NE(accessible, nullptr);
    // The invisible state and the empty name keep the mark out of what a screen reader announces,
    // even while it is on screen.
    EXPECT_TRUE(accessible->state().invisible);
    EXPECT_TRUE(accessible->text(QAccessible::Name).isEmpty());
}

} // namespace
