#include "UI/Shelf/Cards/CardRail.h"
#include "UI/Shelf/Cards/CardRailModel.h"
#include "UI/Shelf/Cards/CardView.h"
#include "ui/ShelfFixture.h"

#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

class CardRailTest : public ShelfFixture {
  protected:
    QWidget* viewport() const { return rail().viewport(); }
    QRectF card(int row) const { return CardRail::cardRect(rail().visualRect(rail().model()->index(row, 0))); }
    QPoint cardCenter(int row) const { return card(row).center().toPoint(); }
    void finishScroll()
    {
        QVariantAnimation* scroll = rail().scrollAnimation();
        if (scroll->state() == QAbstractAnimation::Running) scroll->setCurrentTime(scroll->duration());
    }
};

TEST_F(CardRailTest, CardsRunLeftToRightFourteenApartWithEighteenAtTheStartAndCentredVertically)
{
    const QList<ClipboardItem> items = textItems(20);
    showShelf(items);
    CardRail& view = rail();
    ASSERT_EQ(view.model()->rowCount(), 20);
    EXPECT_DOUBLE_EQ(card(0).left(), 18);
    EXPECT_DOUBLE_EQ(card(1).left() - card(0).right(), 14);
    EXPECT_EQ(card(0).size(), QSizeF(CardView::cardSize));
    EXPECT_NEAR(card(0).center().y(), viewport()->height() / 2.0, 0.5);
    EXPECT_GE(card(0).top(), 16);

    // Scrolled to its end, the last card stands 18 points from the edge.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    EXPECT_DOUBLE_EQ(viewport()->width() - card(19).right(), 18);
}

TEST_F(CardRailTest, RowsCarryTheCardsAccessibleLabelsAndIdsAndFollowTheStore)
{
    const QList<ClipboardItem> items = textItems(3);
    showShelf(items);
    QAbstractItemModel& model = *rail().model();
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = model.index(row, 0);
        EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), CardView::accessibilityLabel(items[row]));
        EXPECT_EQ(index.data(CardRailModel::itemIDRole).toString(), UuidText::format(items[row].id));
    }

    ClipboardItem captured = text(QStringLiteral("newest"), t0 + 60);
    store->addCapturedItem(captured);
    settle();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.index(0, 0).data(CardRailModel::itemIDRole).toString(), UuidText::format(captured.id));

    store->setSearchQuery(QStringLiteral("newest"));
    settle();
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(CardRailTest, AClickSelectsACardAndADoubleClickPastesItAndHidesTheShelf)
{
    const QList<ClipboardItem> items = textItems(4);
    showShelf(items);
    ASSERT_EQ(store->selectedItemID(), items[0].id);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cardCenter(2));
    EXPECT_EQ(store->selectedItemID(), items[2].id);
    // The gap between two cards selects nothing.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(int(card(2).right()) + 7, cardCenter(2).y()));
    EXPECT_EQ(store->selectedItemID(), items[2].id);

    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cardCenter(1));
    EXPECT_FALSE(controller->isSettled()); // sliding down
    EXPECT_EQ(store->selectedItemID(), std::nullopt);
    scheduler.advance(PanelController::pasteHandOverMs);
    EXPECT_EQ(clipboardText(), QStringLiteral("text 1"));
}

TEST_F(CardRailTest, TheHoveredCardsDeleteButtonDeletesItsItem)
{
    const QList<ClipboardItem> items = textItems(3);
    showShelf(items);
    const QPoint button = CardView::deleteButtonRect(card(1)).center().toPoint();

    QTest::mouseMove(viewport(), cardCenter(1));
    EXPECT_EQ(rail().hoveredItemID(), items[1].id);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, button);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, button);
    settle();
    EXPECT_EQ(ids(store->items()), (QList<QUuid>{items[0].id, items[2].id}));
    EXPECT_EQ(storedItemIDs(), (QList<QUuid>{items[0].id, items[2].id}));
    EXPECT_EQ(rail().model()->rowCount(), 2);
}

TEST_F(CardRailTest, TheSelectedCardIsCentredAtOnceWhileSlidingInThenWithAnEaseOutScroll)
{
    const QList<ClipboardItem> items = textItems(60);
    seed(items);
    open();
    controller = std::make_unique<PanelController>(
        *store, settings,
        PanelController::Platform{workspace, workspaceNotifications, clock, [this] { return layout; }});
    controller->show();
    settle();
    QScrollBar& bar = *rail().horizontalScrollBar();
    EXPECT_EQ(bar.value(), 0); // the first card, as far as the rail goes

    // Still sliding in: no scroll animation.
    store->setSelectedItemID(items[30].id);
    settle();
    EXPECT_NE(rail().scrollAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_NEAR(card(30).center().x(), viewport()->width() / 2.0, 1);

    finishSlide();
    ASSERT_TRUE(controller->isSettled());
    store->setSelectedItemID(items[40].id);
    settle();
    EXPECT_EQ(rail().scrollAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(rail().scrollAnimation()->duration(), 180);
    finishScroll();
    EXPECT_NEAR(card(40).center().x(), viewport()->width() / 2.0, 1);

    // An item filtered out of the rail does not move it.
    const int before = bar.value();
    store->setSearchQuery(QStringLiteral("text 40"));
    settle();
    finishScroll();
    store->setSelectedItemID(items[5].id);
    settle();
    EXPECT_NE(rail().scrollAnimation()->state(), QAbstractAnimation::Running);
    store->setSearchQuery(QString());
    store->setSelectedItemID(items[40].id);
    settle();
    finishScroll();
    EXPECT_EQ(bar.value(), before);
}

TEST_F(CardRailTest, ANewResultListMovesTheRailOnlyForANewSelectionOrOneOutOfSight)
{
    const QList<ClipboardItem> items = textItems(60);
    showShelf(items);
    QScrollBar& bar = *rail().horizontalScrollBar();
    auto scrolling = [&] { return rail().scrollAnimation()->state() == QAbstractAnimation::Running; };
    auto centred = [&](int row) { return std::abs(card(row).center().x() - viewport()->width() / 2.0) <= 1; };
    auto selectedRow = [&] { return rail().railModel().rowOf(*store->selectedItemID()); };

    // Typing into the shelf just opened: the first card stays selected where it is.
    ASSERT_EQ(store->selectedItemID(), items[0].id);
    store->setSearchQuery(QStringLiteral("text"));
    settle();
    EXPECT_FALSE(scrolling());
    EXPECT_EQ(bar.value(), 0);

    // The same, further along the rail.
    store->setSelectedItemID(items[30].id);
    settle();
    finishScroll();
    const int centredOn30 = bar.value();
    ASSERT_TRUE(centred(selectedRow()));
    store->setSearchQuery(QStringLiteral("tex"));
    settle();
    EXPECT_FALSE(scrolling());
    EXPECT_EQ(bar.value(), centredOn30);

    // A list that leaves the selected card out of sight brings it back.
    store->setSearchQuery(QStringLiteral("text 30"));
    settle();
    finishScroll();
    ASSERT_EQ(store->selectedItemID(), items[30].id);
    store->setSearchQuery(QString());
    settle();
    EXPECT_TRUE(scrolling());
    finishScroll();
    EXPECT_EQ(bar.value(), centredOn30);

    // A list that selects another card scrolls to it.
    store->setSearchQuery(QStringLiteral("text 5"));
    settle();
    ASSERT_NE(store->selectedItemID(), items[30].id);
    EXPECT_TRUE(scrolling());
    finishScroll();
    EXPECT_GE(card(selectedRow()).left(), 0);
    EXPECT_LE(card(selectedRow()).right(), viewport()->width());
}

TEST_F(CardRailTest, TheWheelScrollsTheRailSideways)
{
    showShelf(textItems(40));
    QScrollBar& bar = *rail().horizontalScrollBar();
    bar.setValue(0);
    QWheelEvent down(QPointF(cardCenter(0)), viewport()->mapToGlobal(QPointF(cardCenter(0))), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport(), &down);
    EXPECT_EQ(bar.value(), 120);
}

} // namespace
