/*
 * Tests the About page in four ways: the version-line builder on its own; the labels and link
 * buttons of a page built from the fixture's services; the vertical spacing of its layout at two
 * window heights; and that a page opened through the main window controller shows the build number
 * the controller was given. The widget tests share MainWindowFixture, whose workspace records the
 * URLs that buttons open.
 */
#include "UI/MainWindow/About/AboutView.h"
#include "Core/BuildInfo.h"
#include "Core/Models/KestrovaConstants.h"
#include "UI/MainWindow/Brand/BrandMark.h"
#include "UI/MainWindow/Brand/MainButton.h"
#include "UI/MainWindow/Brand/MainLinkButton.h"
#include "ui/MainWindowFixture.h"

#include <QLabel>

namespace {

class AboutViewTest : public MainWindowFixture {};

TEST(AboutViewVersionTest, BuildIsShownWhenItDiffersFromTheVersion)
{
    // Each row is version, build and expected line. The build is trimmed first, and left out when
    // it is empty, only whitespace, or equal to the version.
    const QList<std::tuple<QString, QString, QString>> table{
        {"1.4.0", "57", "Version 1.4.0 (57)"},    {"1.4.0", "1.4.0", "Version 1.4.0"},
        {"1.4.0", " 57\n", "Version 1.4.0 (57)"}, {"1.4.0", "", "Version 1.4.0"},
        {"1.4.0", " \t", "Version 1.4.0"},        {"1.0.0 (dev)", "57", "Version 1.0.0 (dev) (57)"},
    };
    for (const auto& [version, build, line] : table)
        EXPECT_EQ(AboutView::versionString(version, build), line) << build.toStdString();
}

TEST_F(AboutViewTest, ShowsTheTextsAndOpensEachLink)
{
    AboutView view(services(updater), QStringLiteral("57"));
    EXPECT_EQ(view.shownVersion(), QStringLiteral("Version 1.4.0 (57)"));
    QStringList texts;
    // Only labels with text count, in the order findChildren returns them.
    for (const QLabel* label : view.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    EXPECT_EQ(texts,
              (QStringList{"Kestrova", "Version 1.4.0 (57)", "A limitless clipboard manager for the Linux desktop.",
                           "All data stays on this computer.", AboutView::copyrightNotice()}));

    QStringList buttons;
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>()) {
        buttons << button->text();
        // Clicking every button in turn must open exactly the four URLs in the same order,
        // recorded by the fixture's workspace.
        button->click();
    }
    EXPECT_EQ(buttons, (QStringList{"Website", "Documentation", "Contact Support", "Privacy Policy"}));
    EXPECT_EQ(workspace.openedURLs,
              (QList<QUrl>{KestrovaConstants::websiteURL(), KestrovaConstants::documentationURL(),
                           KestrovaConstants::supportURL(), KestrovaConstants::privacyPolicyURL()}));
    EXPECT_EQ(KestrovaConstants::supportURL().scheme(), QStringLiteral("mailto"));
}

TEST_F(AboutViewTest, TheFreeHeightIsSharedEquallyAboveTheMarkAndAboveTheFooter)
{
    AboutView view(services(updater), QStringLiteral("57"));
    const auto* mark = view.findChild<BrandMark*>();
    const auto* website = view.findChild<MainButton*>();
    const auto* privacy = view.findChild<MainLinkButton*>();
    ASSERT_TRUE(mark && website && privacy);
    // The footer's first row is as high as its tallest part.
    const auto footerTop = [&] {
        // Starts from the privacy link and takes the notice label's top instead if it sits higher,
        // since the row begins at whichever part starts first.
        int top = privacy->geometry().top();
        for (const QLabel* label : view.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("All data stays on this computer.")) top = qMin(top, label->y());
        return top;
    };
    for (const int height : {540, 700}) {
        SCOPED_TRACE(height);
        view.resize(580, height);
        view.show();
        QCoreApplication::processEvents();
        // Measures the gap above the mark from a fixed 30-pixel offset. The gap below runs from
        // the website button's bottom, which QRect counts inclusively, hence the minus one.
        const int above = mark->y() - 30;
        const int below = footerTop() - website->geometry().bottom() - 1;
        EXPECT_GE(above, 12);
        EXPECT_GE(below, 24);
        // At 540 and 700 pixels both gaps must meet their minimums and differ by at most one
        // pixel, so any extra height is split evenly.
        EXPECT_NEAR(above, below, 1);
    }
}

TEST_F(AboutViewTest, TheBuildsOwnNumbersReachThePageThroughTheController)
{
    // Builds the controller with the build's real number as its last field, then opens the About
    // tab to check that the number reaches the page.
    auto controller = std::make_unique<MainWindowController>(
        MainWindowController::Platform{policy,
                                       workspace,
                                       settings,
                                       updater,
                                       [] { return AccessibilityStatus::granted(); },
                                       {},
                                       BuildInfo::current().buildNumber});
    controller->configure(&store, {});
    controller->show(MainTab::about);
    auto* page = qobject_cast<AboutView*>(controller->view()->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shownVersion(),
              AboutView::versionString(QStringLiteral("1.4.0"), BuildInfo::current().buildNumber));
}

} // namespace
