// The shelf's header row over a real store: its tabs, the search toggle,
// the overflow menu and the scrolling of many tabs.
#include "UI/Shelf/Header/ShelfHeader.h"

#include "Core/UpdaterService.h"
#include "UI/Shelf/Cards/CardContextMenu.h"
#include "UI/Shelf/Header/HeaderButtons.h"
#include "UI/Shelf/Header/PanelTabListModel.h"
#include "UI/Shelf/Header/PanelTabStrip.h"
#include "UI/Shelf/Pinboards/PanelPinboards.h"
#include "UI/Shelf/Style/ShelfToolTips.h"
#include "UI/Shelf/Style/Theme.h"
#include "ui/ShelfFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolTip>
#include <QVariantAnimation>
#include <memory>

namespace {

// Fixture for the header tests. The accessors dereference root().header() and its tabStrip()
// without a check, so they are only usable after showShelf() has built the shelf.
class ShelfHeaderTest : public ShelfFixture {
  protected:
    ShelfHeader& header() const { return *root().header(); }
    PanelTabStrip& tabs() const { return *header().tabStrip(); }
    // Reads each row's accessible text in model order. In these tests row 0 is the Clipboard tab,
    // and pinboards follow in store order, so pinboard i sits at row i + 1.
    QStringList tabLabels() const
    {
        QStringList labels;
        for (int row = 0; row < tabs().tabModel().rowCount(); ++row)
            labels << tabs().tabModel().index(row).data(Qt::AccessibleTextRole).toString();
        return labels;
    }
    void clickTab(int row)
    {
        // Forces the view's layout to run now, so that pillRect() measures the rows just added
        // rather than a pending layout.
        tabs().doItemsLayout();
        QTest::mouseClick(tabs().viewport(), Qt::LeftButton, {}, tabs().pillRect(row).center());
        // Lets the click's effects reach the store and controller before the caller checks them.
        settle();
    }
};

TEST_F(ShelfHeaderTest, TabsFollowThePinboardsAndAClickSelectsAndClosesThePreview)
{
    showShelf(textItems(2));
    const Pinboard work = store->createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    store->createPinboard(QStringLiteral("Odd"), QStringLiteral("teal"));
    settle();
    // The accessible text is the pinboard's name with " pinboard" appended. The first row is named
    // "Clipboard tab".
    EXPECT_EQ(tabLabels(), (QStringList{QStringLiteral("Clipboard tab"), QStringLiteral("Work pinboard"),
                                        QStringLiteral("Odd pinboard")}));
    EXPECT_EQ(tabs().tabModel().index(1).data(Qt::ToolTipRole).toString(), QStringLiteral("Work"));
    EXPECT_FALSE(tabs().tabModel().index(0).data(Qt::ToolTipRole).isValid()) << "the Clipboard tab has no tip";

    // The preview is opened first so the test can see that selecting a tab closes it.
    controller->setPreviewShown(true);
    clickTab(1);
    EXPECT_EQ(store->selectedTab(), PanelTab::pinboard(work.id));
    EXPECT_FALSE(controller->isPreviewShown());
    clickTab(0);
    EXPECT_EQ(store->selectedTab(), PanelTab::clipboard());

    // The rename changes only the label, to "Jobs pinboard". Deleting the last pinboard ("Odd")
    // drops its row, leaving two.
    store->renamePinboard(work.id, QStringLiteral("Jobs"), QStringLiteral("red"));
    store->deletePinboard(store->pinboards().last().id);
    settle();
    EXPECT_EQ(tabLabels(), (QStringList{QStringLiteral("Clipboard tab"), QStringLiteral("Jobs pinboard")}));
}

TEST_F(ShelfHeaderTest, ATabTakesClicksOnItsCapsuleNotInTheCornersOfItsBox)
{
    showShelf(textItems(2));
    const Pinboard work = store->createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    settle();
    tabs().doItemsLayout();
    const QRect pill = tabs().pillRect(1);
    // One point in from the top-left corner of the pill's box lies outside its rounded end, so
    // this click must leave the Clipboard tab selected.
    QTest::mouseClick(tabs().viewport(), Qt::LeftButton, {}, pill.topLeft() + QPoint(1, 1));
    settle();
    EXPECT_EQ(store->selectedTab(), PanelTab::clipboard());
    // Inside the rounded end, level with its centre.
    QTest::mouseClick(tabs().viewport(), Qt::LeftButton, {}, QPoint(pill.left() + 2, pill.center().y()));
    settle();
    EXPECT_EQ(store->selectedTab(), PanelTab::pinboard(work.id));
}

TEST_F(ShelfHeaderTest, ALongNameIsCutAt150PointsAndTheTabsAreCentredWhenTheyFit)
{
    showShelf(textItems(1));
    // The name is 80 characters long, far more than 150 points of text.
    store->createPinboard(QString(80, u'W'), QStringLiteral("blue"));
    settle();
    const QSize pill = tabs().pillSize(1);
    // The written-out sum is 184 points, 150 of which is the name cap named by the test. An uncut
    // name of 80 Ws could not fit under it.
    EXPECT_LE(pill.width(), 10 + 8 + 5 + 150 + 10 + 1);
    EXPECT_FALSE(tabs().isScrolling());
    // Toggle, tabs and add button centred between the two 40-point boxes.
    const int left = header().searchToggle()->geometry().left() + HeaderCircleButton::margin;
    const int right = header().addButton()->geometry().right() + 1 - HeaderCircleButton::margin;
    // The midpoint of that span must fall within one point of the header's middle.
    EXPECT_NEAR((left + right) / 2.0, header().width() / 2.0, 1.0);
    // When the strip does not scroll, it is exactly as wide as its tabs, so the centring above
    // comes from the header's layout and not from slack inside the strip.
    EXPECT_EQ(tabs().width(), tabs().contentWidth());
}

TEST_F(ShelfHeaderTest, ManyPinboardsScrollBetweenAFixedToggleAndAddButtonAndTheSelectedOneIsRevealed)
{
    showShelf(textItems(1));
    // Forty pinboards are more than the header's width can hold, so the strip must scroll.
    for (int i = 0; i < 40; ++i)
        store->createPinboard(QStringLiteral("Pinboard number %1").arg(i), QStringLiteral("green"));
    settle();
    ASSERT_TRUE(tabs().isScrolling());
    // The toggle stays inside the header rather than being pushed off its left edge.
    EXPECT_GE(header().searchToggle()->x(), 0);
    // The add button's circle (inside its widget's margin) ends where the menu's box begins.
    EXPECT_LE(header().addButton()->geometry().right() - HeaderCircleButton::margin,
              header().width() - ShelfHeader::horizontalPadding - ShelfHeader::sideBox);
    // Before any selection change, the strip rests at its start.
    EXPECT_EQ(tabs().horizontalScrollBar()->value(), 0);

    // Store index 30 is model row 31, because the Clipboard tab takes row 0.
    store->setSelectedTab(PanelTab::pinboard(store->pinboards().at(30).id));
    settle();
    // Jumps the reveal animation to its end so the scroll position is final without waiting for
    // it.
    tabs().revealAnimation()->setCurrentTime(PanelTabStrip::revealMs);
    tabs().doItemsLayout();
    const QRect pill = tabs().pillRect(31);
    // The revealed pill's exclusive right edge plus the end padding meets the viewport's width
    // exactly.
    EXPECT_EQ(pill.right() + 1 + PanelTabStrip::scrollingEndPadding, tabs().viewport()->width())
        << "lined up with the trailing edge";
    // A tab scrolled away has no place for the editor; the add button stands in.
    EXPECT_FALSE(header().locate(PinboardEditorAnchor::pinboard(store->pinboards().at(0).id)));
    EXPECT_TRUE(header().locate(PinboardEditorAnchor::newPinboardButton()));
}

TEST_F(ShelfHeaderTest, TheScrollingStripFadesATabOutAtEitherEnd)
{
    showShelf(textItems(1));
    for (int i = 0; i < 40; ++i)
        store->createPinboard(QStringLiteral("Pinboard number %1").arg(i), QStringLiteral("green"));
    settle();
    ASSERT_TRUE(tabs().isScrolling());
    const QModelIndex index = tabs().tabModel().index(5);
    // The row's size comes from the delegate with a default option. Row 5 is a pinboard tab deep
    // inside the strip.
    const QSize row = tabs().itemDelegate()->sizeHint(QStyleOptionViewItem(), index);
    const int width = tabs().viewport()->width();
    // The tab's row painted with its left edge at x, over nothing.
    auto paintedAt = [&](int x) {
        QImage image(tabs().viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(x, 0), row);
        tabs().itemDelegate()->paint(&painter, option, index);
        return image;
    };
    // Ink in the columns [from, to) of a picture whose row starts at `left`,
    // counted from the row's start.
    auto ink = [](const QImage& image, int left, int from, int to) {
        // Sums the alpha of every pixel in the given columns over the full image height.
        qint64 sum = 0;
        for (int x = left + from; x < left + to; ++x)
            for (int y = 0; y < image.height(); ++y)
                sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    const int middle = width / 2;
    // Painted at the middle, far from either end, the row is the unfaded reference.
    const QImage unfaded = paintedAt(middle);
    // The row's middle at the strip's trailing edge: its last 7 points there are at most half drawn.
    const int atEnd = width - row.width() / 2;
    const QImage trailing = paintedAt(atEnd);
    const qint64 reference = ink(unfaded, middle, row.width() / 2 - 7, row.width() / 2);
    // Guards against comparing blank padding, which would make the half-ink check pass trivially.
    ASSERT_GT(reference, 0);
    // The + 1 turns "less than" into "at most half", since reference / 2 is integer division.
    EXPECT_LT(ink(trailing, atEnd, row.width() / 2 - 7, row.width() / 2), reference / 2 + 1);
    // The same at the leading edge.
    const int atStart = -row.width() / 2;
    const QImage leading = paintedAt(atStart);
    const qint64 startReference = ink(unfaded, middle, row.width() / 2, row.width() / 2 + 7);
    ASSERT_GT(startReference, 0);
    EXPECT_LT(ink(leading, atStart, row.width() / 2, row.width() / 2 + 7), startReference / 2 + 1);
    // Away from the ends a tab is drawn whole.
    EXPECT_EQ(paintedAt(middle - 40).copy(middle - 40, 0, row.width(), row.height()),
              unfaded.copy(middle, 0, row.width(), row.height()));
}

TEST_F(ShelfHeaderTest, TheSearchToggleOpensTheRowAndClosesItClearingTheQuery)
{
    showShelf(textItems(2));
    header().searchToggle()->click();
    settle();
    EXPECT_TRUE(controller->isSearchRevealed());
    // The query is set while the row is open so the test can see the second click clear it.
    store->setSearchQuery(QStringLiteral("text"));
    settle();
    header().searchToggle()->click();
    settle();
    EXPECT_FALSE(controller->isSearchRevealed());
    EXPECT_TRUE(store->searchQuery().isEmpty());
    EXPECT_FALSE(root().isSearchVisible());
}

TEST_F(ShelfHeaderTest, TheSearchToggleLightsUpAndGoesDarkWithTheSearchRow)
{
    showShelf(textItems(2));
    HeaderCircleButton& toggle = *header().searchToggle();
    // At rest, the toggle's circle is fully transparent and its symbol uses the secondary text
    // colour.
    EXPECT_EQ(toggle.circleColor().alpha(), 0);
    EXPECT_EQ(toggle.symbolColor(), Theme::secondaryText());

    toggle.click();
    settle();
    // The root's search transition drives the toggle's colours, so the test sets its time directly
    // instead of waiting.
    QVariantAnimation* transition = root().searchTransition();
    ASSERT_EQ(transition->state(), QAbstractAnimation::Running);
    // Half the time in, an ease-out is well past half the way.
    transition->setCurrentTime(transition->duration() / 2);
    const double halfway = toggle.circleColor().alphaF();
    // Half the time in, the alpha must lie between 0.08 and 0.16. The value 0.16 is the full
    // circle alpha reached at the end.
    EXPECT_GT(halfway, 0.16 / 2);
    EXPECT_LT(halfway, 0.16);
    transition->setCurrentTime(transition->duration());
    EXPECT_NEAR(toggle.circleColor().alphaF(), 0.16, 0.005);
    EXPECT_EQ(toggle.symbolColor(), Theme::primaryText());

    toggle.click();
    settle();
    ASSERT_EQ(transition->state(), QAbstractAnimation::Running);
    // On the way back, the same ease-out has already dropped below half the alpha at half time.
    transition->setCurrentTime(transition->duration() / 2);
    EXPECT_GT(toggle.circleColor().alphaF(), 0);
    EXPECT_LT(toggle.circleColor().alphaF(), 0.16 / 2);
    transition->setCurrentTime(transition->duration());
    EXPECT_EQ(toggle.circleColor().alpha(), 0);
    EXPECT_EQ(toggle.symbolColor(), Theme::secondaryText());
}

TEST_F(ShelfHeaderTest, APinboardTabsMenuRenamesOrAsksBeforeDeletingWhichItShowsInRed)
{
    showShelf(textItems(2));
    const Pinboard work = store->createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    settle();
    // The caller owns the menu that makePinboardMenu returns, and the unique_ptr deletes it at the
    // end of the test.
    const std::unique_ptr<QMenu> menu(tabs().makePinboardMenu(work));
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    ASSERT_EQ(entries,
              (QStringList{QStringLiteral("Rename…"), QStringLiteral("-"), QStringLiteral("Delete Pinboard…")}));

    // Red ink in the delete entry's row only.
    menu->popup(tabs().mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    const QImage picture = menu->grab().toImage();
    auto redInk = [&](QAction* action) {
        const QRect row = menu->actionGeometry(action);
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // A pixel counts as red when its red channel is above 150 and more than twice both
                // green and blue.
                count += c.red() > 150 && c.red() > 2 * c.green() && c.red() > 2 * c.blue();
            }
        return count;
    };
    EXPECT_GT(redInk(menu->actions().last()), 10);
    EXPECT_EQ(redInk(menu->actions().first()), 0);
    menu->close();

    // Triggering Delete only raises the alert built by the pinboards view. The store still holds
    // the pinboard.
    menu->actions().last()->trigger();
    ASSERT_TRUE(root().pinboards().deletePinboardAlert());
    // The title quotes the name in curly quotation marks.
    EXPECT_EQ(root().pinboards().deletePinboardTitle(), QStringLiteral("Delete “Work”?"));
    EXPECT_EQ(store->pinboards().size(), 1) << "nothing is deleted before the alert is answered";
}

TEST_F(ShelfHeaderTest, TheMenusDividersAreLightHairlinesOnTheirDarkSurface)
{
    showShelf(textItems(2));
    const Pinboard work = store->createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    settle();
    const std::unique_ptr<QMenu> tabMenu(tabs().makePinboardMenu(work));
    // The card menu is built for the newest item with the root as parent, and the unique_ptr
    // deletes it.
    const std::unique_ptr<QMenu> cardMenu(CardContextMenu::make(store->items().first(), *controller, &root()));
    const std::pair<const char*, QMenu*> menus[] = {
        {"overflow", header().overflowMenu()}, {"card", cardMenu.get()}, {"tab", tabMenu.get()}};
    for (const auto& [what, menu] : menus) {
        SCOPED_TRACE(what);
        menu->popup(QPoint(200, 200));
        QApplication::processEvents();
        const QImage picture = menu->grab().toImage();
        QAction* divider = nullptr;
        for (QAction* action : menu->actions())
            if (action->isSeparator() && !divider) divider = action;
        ASSERT_TRUE(divider);
        // The divider's entry and a little of the surface around it.
        const QRect row = menu->actionGeometry(divider).adjusted(0, -3, 0, 3);
        // The surface's lightness is read at the widened row's top, in the centre column.
        const int surface = picture.pixelColor(row.center().x(), row.top()).lightness();
        QList<int> lighter;
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (picture.pixelColor(row.center().x(), y).lightness() > surface + 12) lighter << y;
        // One row of pixels, clearly lighter than the surface.
        EXPECT_EQ(lighter.size(), 1) << "surface lightness " << surface;
        menu->close();
    }
}

TEST_F(ShelfHeaderTest, ScreenReadersFindOnlyNamedControlsTheGlyphIsHiddenFromThem)
{
    showShelf(textItems(2));
    // Asks Qt's accessibility layer for the header as a screen reader would see it. Children
    // marked invisible are counted apart from the named ones.
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(&this->header());
    ASSERT_TRUE(header);
    QStringList shown;
    int hidden = 0;
    for (int i = 0; i < header->childCount(); ++i) {
        QAccessibleInterface* child = header->child(i);
        if (child->state().invisible)
            ++hidden;
        else
            shown << child->text(QAccessible::Name);
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Search"), QStringLiteral("Tabs"), QStringLiteral("New pinboard"),
                                  QStringLiteral("More actions")}));
    // Exactly one child is hidden.
    EXPECT_EQ(hidden, 1) << "the application glyph";
}

TEST_F(ShelfHeaderTest, ToolTipsOverTheShelfAreDarkAndElsewhereKeepTheDesktopsColours)
{
    showShelf(textItems(2));
    // The desktop's tooltip palette is read before any tip has been shown over the shelf.
    const QColor desktop = QToolTip::palette().color(QPalette::ToolTipBase);
    const QColor dark = ShelfToolTips::darkPalette().color(QPalette::ToolTipBase);
    // If the two palettes were equal, the checks below could not tell them apart.
    ASSERT_NE(desktop, dark);
    auto askForTip = [](QWidget* widget) {
        // A ToolTip help event at the widget's centre asks it for its tip as a hover would, and
        // QToolTip shows the widget's toolTip text.
        QHelpEvent event(QEvent::ToolTip, widget->rect().center(), widget->mapToGlobal(widget->rect().center()));
        QApplication::sendEvent(widget, &event);
    };
    askForTip(header().searchToggle());
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), dark);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Search (Ctrl+F)"));

    QWidget other;
    other.setToolTip(QStringLiteral("elsewhere"));
    other.resize(100, 40);
    other.show();
    askForTip(&other);
    // A tip for a widget outside the shelf gets the desktop palette back.
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), desktop);
    // Hides the tip so it does not linger into later tests.
    QToolTip::hideText();
}

TEST_F(ShelfHeaderTest, TheOverflowMenuHoldsTheThreeActionsAndClearingAsksFirst)
{
    showShelf(textItems(2));
    QStringList entries;
    for (QAction* action : header().overflowMenu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The entry texts end in an ellipsis, and one separator splits Clear History from the other
    // two.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Clear History…"), QStringLiteral("-"), QStringLiteral("Settings…"),
                                    QStringLiteral("Check for Updates…")}));
    // This build has no updater: a newer package or build updates it.
    ASSERT_FALSE(UpdaterService::shared().hasUpdater());
    // Checks the enabled states as built, and again after emitting aboutToShow, the signal a menu
    // sends as it opens. Check for Updates stays disabled both times.
    for (const bool opened : {false, true}) {
        if (opened) emit header().overflowMenu()->aboutToShow();
        EXPECT_FALSE(header().overflowMenu()->actions().last()->isEnabled());
        EXPECT_TRUE(header().overflowMenu()->actions().first()->isEnabled());
    }
    // Clearing only raises the alert, so both items remain.
    header().overflowMenu()->actions().first()->trigger();
    EXPECT_TRUE(root().pinboards().clearHistoryAlert());
    EXPECT_EQ(store->items().size(), 2);
    EXPECT_EQ(header().overflowButton()->accessibleName(), QStringLiteral("More actions"));
    EXPECT_EQ(header().addButton()->toolTip(), QStringLiteral("New Pinboard"));
}

TEST_F(ShelfHeaderTest, TheOverflowButtonTakesClicksOnItsWholeBoxTheRoundButtonsOnTheirCircle)
{
    showShelf(textItems(2));
    // A point in the corner of each button's box, outside its circle.
    const QPoint corner(HeaderCircleButton::margin + 1, HeaderCircleButton::margin + 1);
    // The overflow button opens its menu even from the corner.
    QTest::mouseClick(header().overflowButton(), Qt::LeftButton, {}, corner);
    EXPECT_TRUE(header().overflowMenu()->isVisible());
    header().overflowMenu()->close();

    // The search toggle ignores a click outside its circle and opens the row only from its centre.
    QTest::mouseClick(header().searchToggle(), Qt::LeftButton, {}, corner);
    settle();
    EXPECT_FALSE(controller->isSearchRevealed());
    QTest::mouseClick(header().searchToggle(), Qt::LeftButton, {}, header().searchToggle()->rect().center());
    settle();
    EXPECT_TRUE(controller->isSearchRevealed());
}

} // namespace
