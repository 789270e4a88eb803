/*
 * Tests the shelf's root view through the fixture's shelf and store: the layout of the header,
 * separator, rail and search row; the animated reveal of the search row; filtering with its result
 * count, clear button and empty state; the selection under a filter; and the outline and mask with
 * and without a compositor. Most tests change state through the store or AppNotifications, then
 * call settle() or jump the search transition to its end before they check the widgets. Pixel
 * checks render a widget into a transparent image, so anything the widget does not paint keeps
 * alpha 0. The EmptyStateView and SearchRow tests call their static helpers without a shelf.
 */
#include "UI/Shelf/Panel/PanelRootView.h"
#include "Core/AppNotifications.h"
#include "UI/Common/SymbolGlyph.h"
#include "UI/Common/Symbols.h"
#include "UI/Shelf/Cards/EmptyStateView.h"
#include "UI/Shelf/Header/SearchRow.h"
#include "UI/Shelf/Header/ShelfHeader.h"
#include "UI/Shelf/Style/Theme.h"
#include "support/ImageInk.h"
#include "ui/ShelfFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVariantAnimation>

namespace {

class PanelRootViewTest : public ShelfFixture {
  protected:
    // The search row's parent is the widget whose height the reveal animates.
    QWidget* searchArea() const { return root().searchRow()->parentWidget(); }
    // A collapsed area can stay visible at height 0, so both conditions count.
    bool searchRowShown() const { return searchArea()->isVisible() && searchArea()->height() > 0; }
    // Jumps the animation to its end, then settles so the layout follows the final height.
    void finishSearchTransition()
    {
        QVariantAnimation* transition = root().searchTransition();
        transition->setCurrentTime(transition->duration());
        settle();
    }
    bool emptyStateShown() const { return root().emptyState()->isVisible(); }
};

// What a widget paints by itself, over nothing.
QImage paintedAlone(QWidget& widget)
{
    // Premultiplied ARGB filled transparent with empty render flags, so the widget's own painting
    // is all the image holds, with no window background.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

TEST_F(PanelRootViewTest, FillsThePanelWithTheHeaderSlotTheRailAndNoSearchRow)
{
    PanelRootView& view = showShelf(textItems(3));
    EXPECT_EQ(view.size(), controller->panel()->size());
    EXPECT_EQ(view.header()->height(), PanelRootView::headerHeight);
    EXPECT_FALSE(view.isSearchVisible());
    EXPECT_FALSE(searchRowShown());
    EXPECT_TRUE(rail().isVisible());
    EXPECT_FALSE(emptyStateShown());
    // Below the header and its separator, the rail takes the rest.
    EXPECT_EQ(rail().mapTo(&view, QPoint(0, 0)).y(), PanelRootView::headerHeight + PanelRootView::separatorHeight);
    EXPECT_EQ(rail().height(), view.height() - PanelRootView::headerHeight - PanelRootView::separatorHeight);
}

TEST_F(PanelRootViewTest, FocusSearchRevealsTheRowWithAnEaseOutSlideAndFocusesTheField)
{
    PanelRootView& view = showShelf(textItems(3));
    controller->panel()->activateWindow();
    // The panel must be the active window for the search field to take focus.
    QApplication::setActiveWindow(controller->panel());

    emit AppNotifications::shared().kestrovaFocusSearch();
    EXPECT_TRUE(controller->isSearchRevealed());
    QVariantAnimation* transition = view.searchTransition();
    EXPECT_EQ(transition->state(), QAbstractAnimation::Running);
    // The reveal runs for 160 ms.
    EXPECT_EQ(transition->duration(), 160);
    // Ease-out: well past half the height at half the time.
    transition->setCurrentTime(80);
    EXPECT_GT(searchArea()->height(), 21);
    finishSearchTransition();
    EXPECT_EQ(searchArea()->height(), PanelRootView::searchRowHeight + PanelRootView::separatorHeight);
    EXPECT_TRUE(view.searchFocused());
    // The content area moved down with it.
    EXPECT_EQ(rail().mapTo(&view, QPoint(0, 0)).y(),
              PanelRootView::headerHeight + 2 * PanelRootView::separatorHeight + PanelRootView::searchRowHeight);
}

TEST_F(PanelRootViewTest, TypingFiltersTheCardsAndShowsTheCountAndTheClearButton)
{
    // Two of the three texts contain "apple". The timestamps decrease from t0 to fix the order.
    PanelRootView& view = showShelf({text(QStringLiteral("apple pie"), t0), text(QStringLiteral("banana"), t0 - 1),
                                     text(QStringLiteral("apple juice"), t0 - 2)});
    emit AppNotifications::shared().kestrovaFocusSearch();
    finishSearchTransition();
    SearchRow& row = *view.searchRow();
    EXPECT_EQ(row.field()->placeholderText(), QStringLiteral("Search — try type:image or app:firefox"));
    EXPECT_FALSE(row.resultSummary()->isVisible());
    EXPECT_FALSE(row.clearButton()->isVisible());

    QTest::keyClicks(row.field(), QStringLiteral("apple"));
    // The store takes the query with each keystroke, but the summary and the rail update only
    // after settle().
    EXPECT_EQ(store->searchQuery(), QStringLiteral("apple"));
    settle();
    EXPECT_EQ(row.resultSummary()->text(), QStringLiteral("2 results"));
    EXPECT_TRUE(row.clearButton()->isVisible());
    EXPECT_EQ(row.clearButton()->accessibleName(), QStringLiteral("Clear search"));
    EXPECT_EQ(row.clearButton()->toolTip(), QStringLiteral("Clear search"));
    EXPECT_EQ(rail().model()->rowCount(), 2);

    // "applex" matches nothing: 0 results, and the empty state quotes the query.
    QTest::keyClicks(row.field(), QStringLiteral("x"));
    settle();
    EXPECT_EQ(row.resultSummary()->text(), QStringLiteral("0 results"));
    EXPECT_TRUE(emptyStateShown());
    EXPECT_EQ(view.emptyState()->content().message, QStringLiteral("No results for “applex”"));

    // The query written elsewhere (the shelf's keys) reaches the field.
    store->setSearchQuery(QStringLiteral("banana"));
    settle();
    EXPECT_EQ(row.field()->text(), QStringLiteral("banana"));
    EXPECT_EQ(row.resultSummary()->text(), QStringLiteral("1 result"));
}

TEST_F(PanelRootViewTest, ClearEmptiesTheQueryKeepsTheFocusAndTheRevealedRow)
{
    PanelRootView& view = showShelf(textItems(2));
    QApplication::setActiveWindow(controller->panel());
    emit AppNotifications::shared().kestrovaFocusSearch();
    finishSearchTransition();
    QTest::keyClicks(view.searchRow()->field(), QStringLiteral("zzz"));
    settle();
    ASSERT_TRUE(view.searchRow()->clearButton()->isVisible());

    QAbstractButton* clear = view.searchRow()->clearButton();
    // The click lands at the button's centre, inside its circle.
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    settle();
    EXPECT_EQ(store->searchQuery(), QString());
    EXPECT_TRUE(view.searchFocused());
    EXPECT_TRUE(view.isSearchVisible());
    // With the query empty, the clear button hides.
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(rail().model()->rowCount(), 2);

    // Only the button's circle takes clicks.
    store->setSearchQuery(QStringLiteral("zzz"));
    settle();
    // (1,1) is a corner of the button's rect, outside its circle, so the query stays.
    QTest::mouseClick(clear, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(store->searchQuery(), QStringLiteral("zzz"));
}

TEST_F(PanelRootViewTest, AQueryOfSpacesKeepsTheRowWhileTheEmptyStateIgnoresIt)
{
    PanelRootView& view = showShelf();
    EXPECT_TRUE(emptyStateShown());
    EXPECT_EQ(view.emptyState()->content().symbol, QStringLiteral("doc.on.clipboard"));

    // A query of spaces still reveals the row, but the empty state treats it as no query and shows
    // the empty-history message.
    store->setSearchQuery(QStringLiteral("   "));
    settle();
    finishSearchTransition();
    EXPECT_TRUE(view.isSearchVisible());
    EXPECT_TRUE(searchRowShown());
    EXPECT_EQ(view.searchRow()->resultSummary()->text(), QStringLiteral("0 results"));
    EXPECT_EQ(view.emptyState()->content().message, QStringLiteral("Copy something to get started"));
}

TEST_F(PanelRootViewTest, HidingDropsTheRevealedRowAndTheFocusSoTheNextShowStartsClean)
{
    PanelRootView& view = showShelf(textItems(2));
    QApplication::setActiveWindow(controller->panel());
    emit AppNotifications::shared().kestrovaFocusSearch();
    finishSearchTransition();
    ASSERT_TRUE(view.searchFocused());

    // Hiding clears the reveal and the focus at once, while the row's collapse still animates, so
    // it is finished before the row is checked.
    controller->hide();
    EXPECT_FALSE(controller->isSearchRevealed());
    EXPECT_FALSE(view.searchFocused());
    settle();
    finishSearchTransition();
    EXPECT_FALSE(searchRowShown());

    // The slide-down ends before the next show, so the show starts from hidden.
    finishSlide();
    controller->show();
    settle();
    EXPECT_FALSE(view.isSearchVisible());
    EXPECT_FALSE(searchRowShown());
}

TEST_F(PanelRootViewTest, TheSelectedItemIsNoneWhenFilteredOutWithoutFallingBackToTheFirst)
{
    const QList<ClipboardItem> items = {text(QStringLiteral("alpha"), t0), text(QStringLiteral("beta"), t0 - 1)};
    PanelRootView& view = showShelf(items);
    store->setSelectedItemID(items[1].id);
    ASSERT_TRUE(view.selectedItem());
    EXPECT_EQ(view.selectedItem()->id, items[1].id);
    store->setSearchQuery(QStringLiteral("alpha"));
    // Selecting beta while the filter hides it yields no selection rather than the first visible
    // item, alpha.
    store->setSelectedItemID(items[1].id);
    EXPECT_FALSE(view.selectedItem());
    store->setSelectedItemID(std::nullopt);
    EXPECT_FALSE(view.selectedItem());
}

TEST_F(PanelRootViewTest, OutlineRoundsOnlyTheTopCornersAndMasksThePanelWithoutACompositor)
{
    PanelRootView& view = showShelf();
    const QPainterPath outline = view.outline();
    const QRectF r = QRectF(view.rect());
    // Points 2 px inside the top corners are outside the outline, so those corners are rounded.
    EXPECT_FALSE(outline.contains(r.topLeft() + QPointF(2, 2)));
    EXPECT_FALSE(outline.contains(r.topRight() + QPointF(-2, 2)));
    EXPECT_TRUE(outline.contains(r.topLeft() + QPointF(16, 2)));
    // Points half a pixel inside the bottom corners are inside, so the bottom stays square.
    EXPECT_TRUE(outline.contains(r.bottomLeft() + QPointF(0.5, -0.5)));
    EXPECT_TRUE(outline.contains(r.bottomRight() + QPointF(-0.5, -0.5)));
    // Continuous corners leave the edge sooner than a circular arc, and gently.
    EXPECT_FALSE(outline.contains(r.topLeft() + QPointF(15, 0.15)));

    KestrovaPanel& panel = *controller->panel();
    EXPECT_FALSE(view.isCompositing());
    // Without a compositor the panel is masked to the outline: a corner pixel is cut out and the
    // top middle is kept.
    EXPECT_FALSE(panel.mask().isEmpty());
    EXPECT_FALSE(panel.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(panel.mask().contains(QPoint(panel.width() / 2, 1)));

    // A compositor started: the next show paints translucent and unmasked.
    workspace.compositing = true;
    controller->hide();
    finishSlide();
    // The compositor state is read when the shelf shows, so a hide, the finished slide and a new
    // show are needed to pick it up.
    controller->show();
    EXPECT_TRUE(view.isCompositing());
    EXPECT_TRUE(panel.mask().isEmpty());
}

TEST_F(PanelRootViewTest, ChromeIsOpaqueWithoutACompositorAndTranslucentWithOne)
{
    PanelRootView& view = showShelf();
    auto cornerAndMiddle = [&] {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawWindowBackground makes the view's chrome part of the image.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return std::pair{image.pixelColor(0, 0), image.pixelColor(view.width() / 2, view.height() - 5)};
    };
    auto [corner, middle] = cornerAndMiddle();
    // The tint's own colour, opaque: #0A0A0D, not the tint over the material.
    EXPECT_EQ(middle.rgba(), qRgba(10, 10, 13, 255));

    // Set on the view directly, without a new show.
    view.setCompositing(true);
    std::tie(corner, middle) = cornerAndMiddle();
    EXPECT_EQ(corner.alpha(), 0); // outside the rounded corner
    EXPECT_GT(middle.alpha(), 100);
    EXPECT_LT(middle.alpha(), 255);
}

// One row of the empty-state table: the query, whether a pinboard tab is selected, and the
// expected symbol and message.
struct EmptyCase {
    const char* name;
    QString query;
    bool pinboardTab;
    QString symbol;
    QString message;
};

TEST(EmptyStateViewTest, SymbolAndMessageByTheFirstCaseThatApplies)
{
    const PanelTab pinboard = PanelTab::pinboard(QUuid::createUuid());
    // The query is trimmed first ("  cat \n" becomes "cat"). A non-blank query wins over the tab,
    // and a blank query falls through to the tab's own message.
    const EmptyCase cases[] = {
        {"no match", QStringLiteral("  cat \n"), false, QStringLiteral("magnifyingglass"),
         QStringLiteral("No results for “cat”")},
        {"no match on a pinboard", QStringLiteral("dog"), true, QStringLiteral("magnifyingglass"),
         QStringLiteral("No results for “dog”")},
        {"empty history", QString(), false, QStringLiteral("doc.on.clipboard"),
         QStringLiteral("Copy something to get started")},
        {"spaces only", QStringLiteral(" \t "), false, QStringLiteral("doc.on.clipboard"),
         QStringLiteral("Copy something to get started")},
        {"empty pinboard", QString(), true, QStringLiteral("pin"), QStringLiteral("Drag or add items here")},
    };
    for (const EmptyCase& c : cases) {
        const EmptyStateView::Content content =
            EmptyStateView::contentFor(c.query, c.pinboardTab ? pinboard : PanelTab::clipboard());
        EXPECT_EQ(content.symbol, c.symbol) << c.name;
        EXPECT_EQ(content.message, c.message) << c.name;
    }
}

TEST_F(PanelRootViewTest, TheSearchGlyphIsSemiboldAndTheTextStartsEightPointsAfterIt)
{
    showShelf(textItems(2));
    emit AppNotifications::shared().kestrovaFocusSearch();
    finishSearchTransition();
    SearchRow* row = root().searchRow();
    auto* glyph = row->findChild<SymbolGlyph*>();
    ASSERT_NE(glyph, nullptr);
    const QImage drawn = paintedAlone(*glyph);
    // Renders the 11 px magnifying glass in the secondary text colour at a given weight. Comparing
    // ink tells the weights apart.
    auto symbol = [&](QFont::Weight weight) {
        return Symbols::pixmap(QStringLiteral("magnifyingglass"), 11, weight, Theme::secondaryText()).toImage();
    };
    EXPECT_EQ(imageInk(drawn), imageInk(symbol(QFont::DemiBold)));
    EXPECT_NE(imageInk(drawn), imageInk(symbol(QFont::Normal)));

    // The caret before the first character stands where the text begins.
    QLineEdit* field = row->field();
    field->setText(QStringLiteral("type:image"));
    field->setCursorPosition(0);
    const QRectF caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    // The caret rect is in the field's coordinates, and adding the field's x maps it to the row,
    // where the glyph's geometry is taken.
    const double textStart = field->x() + caret.center().x();
    // right() + 1 is the first column after the glyph, and the text begins 8 after it.
    EXPECT_EQ(textStart, glyph->geometry().right() + 1 + 8);
}

TEST(EmptyStateViewTest, TheSymbolIsDrawnLight)
{
    EmptyStateView view;
    view.resize(400, 200);
    // Content holds a symbol and a message. An empty message leaves only the symbol to paint.
    view.setContent({QStringLiteral("doc.on.clipboard"), QString()});
    const qint64 drawn = imageInk(paintedAlone(view));
    auto symbol = [&](QFont::Weight weight) {
        return imageInk(
            Symbols::pixmap(QStringLiteral("doc.on.clipboard"), 30, weight, QColor(255, 255, 255, 71)).toImage());
    };
    const qint64 light = symbol(QFont::Light);
    const qint64 regular = symbol(QFont::Normal);
    // The drawn ink must be much nearer the light weight: its distance to light must be under a
    // third of its distance to regular.
    EXPECT_LT(std::abs(drawn - light), std::abs(drawn - regular) / 3) << drawn << " " << light << " " << regular;
}

TEST(SearchRowTest, ResultSummaryIsSingularOnlyForOne)
{
    // Zero takes the plural too. Only 1 is singular.
    EXPECT_EQ(SearchRow::resultSummaryText(0), QStringLiteral("0 results"));
    EXPECT_EQ(SearchRow::resultSummaryText(1), QStringLiteral("1 result"));
    EXPECT_EQ(SearchRow::resultSummaryText(2), QStringLiteral("2 results"));
    EXPECT_EQ(SearchRow::resultSummaryText(100000), QStringLiteral("100000 results"));
}

} // namespace
