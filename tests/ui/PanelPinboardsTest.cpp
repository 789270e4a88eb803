// The shelf's pinboard logic over a real store: drops on the tabs and the
// add button, the editor's hand-off and the two alerts.
#include "UI/Shelf/Pinboards/PanelPinboards.h"

#include "Core/Models/PinboardColor.h"
#include "UI/Common/AlertTitleRoom.h"
#include "UI/Shelf/Pinboards/PinboardDrop.h"
#include "UI/Shelf/Pinboards/PinboardEditorModel.h"
#include "UI/Shelf/Pinboards/PinboardEditorView.h"
#include "ui/ShelfFixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Helpers over ShelfFixture that reach the root view's pinboard logic, build a card's drag payload
// and read the in-memory store beside what stored() reports, which the tests take as the database.
class PanelPinboardsTest : public ShelfFixture {
  protected:
    PanelPinboards& pinboards() const { return root().pinboards(); }
    // The payload carries an item id and plain text, as a card drag does. The caller keeps
    // ownership and passes the raw pointer to the drop handlers.
    static std::unique_ptr<CardMimeData> card(const QUuid& id)
    {
        auto data = std::make_unique<CardMimeData>(id);
        data->setText(QStringLiteral("content"));
        return data;
    }
    // Store-side counts are checked against storedPinboards() so a change that reaches only one
    // side fails.
    QList<ClipboardItem> copiesOn(const QUuid& pinboard) const { return store->itemsIn(pinboard); }
    QList<Pinboard> storedPinboards() const { return stored().pinboards; }
    // Lets queued drop completions and the editor's presentation run.
    static void turns()
    {
        // One processEvents pass can leave behind events that the pass itself posted. Repeating
        // gives chained steps, such as a drop's completion followed by the editor's presentation,
        // the chance to run.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Matches on the visible label. It returns null when no button has that text or the match is
    // not a QPushButton, so callers that dereference it depend on the label existing.
    QPushButton* alertButton(QMessageBox* alert, const QString& text) const
    {
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == text) return qobject_cast<QPushButton*>(button);
        return nullptr;
    }
};

TEST_F(PanelPinboardsTest, ADropOnTheAddButtonMakesANamedPinboardWithACopySelectsItAndOpensTheNameEditor)
{
    const QList<ClipboardItem> items = textItems(2);
    showShelf(items);
    // Turned on so the test can see the drop close the preview.
    controller->setPreviewShown(true);
    // An existing blue pinboard makes blue taken, so the new pinboard gets red. It also makes the
    // count 1, which is what the check before turns() relies on.
    store->createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));

    auto data = card(items[1].id);
    // The drop is accepted at once, but creating the pinboard waits for a queued completion.
    ASSERT_TRUE(pinboards().handleNewPinboardDrop(data.get()));
    // Nothing happens before the drop's call has returned.
    EXPECT_EQ(store->pinboards().size(), 1);
    turns();

    ASSERT_EQ(store->pinboards().size(), 2);
    const Pinboard made = store->pinboards().last();
    EXPECT_EQ(made.name, QStringLiteral("New Pinboard"));
    EXPECT_EQ(made.colorName, QStringLiteral("red")) << "the first colour no pinboard uses";
    ASSERT_EQ(copiesOn(made.id).size(), 1);
    EXPECT_EQ(copiesOn(made.id).first().plainText, items[1].plainText);
    // The pinboard holds a new item with the same text, not the history item itself.
    EXPECT_NE(copiesOn(made.id).first().id, items[1].id);
    EXPECT_EQ(store->selectedTab(), PanelTab::pinboard(made.id));
    EXPECT_FALSE(controller->isPreviewShown());
    // In the database at once, copy included.
    EXPECT_EQ(storedPinboards().size(), 2);
    EXPECT_TRUE(storedItemIDs().contains(copiesOn(made.id).first().id));

    const PinboardEditorModel& model = pinboards().editorModel();
    // The name editor opens for the new pinboard, pre-filled with its default name and the colour
    // it was given.
    EXPECT_EQ(model.mode(), PinboardEditorModel::Mode::forNameNew(made.id));
    EXPECT_EQ(model.name(), QStringLiteral("New Pinboard"));
    EXPECT_EQ(model.color(), PinboardColor::red);
    ASSERT_TRUE(pinboards().editor().panel());
    auto* view = pinboards().editor().panel()->findChild<PinboardEditorView*>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Name Pinboard"));

    // Confirming renames and recolours it; the editor closes.
    pinboards().editorModel().setName(QStringLiteral("  Replies "));
    pinboards().editorModel().setColor(PinboardColor::green);
    // Confirming trims the name ("  Replies " becomes "Replies") and stores the colour by its raw
    // name.
    view->confirmButton()->click();
    EXPECT_FALSE(pinboards().editor().panel());
    EXPECT_EQ(store->pinboards().last().name, QStringLiteral("Replies"));
    EXPECT_EQ(storedPinboards().last().colorName, QStringLiteral("green"));
}

TEST_F(PanelPinboardsTest, DropsThatCreateNothing)
{
    const QList<ClipboardItem> items = textItems(2);
    showShelf(items);

    // Another program's drop: text with no item id is refused.
    QMimeData foreign;
    foreign.setText(QStringLiteral("from elsewhere"));
    EXPECT_FALSE(pinboards().handleNewPinboardDrop(&foreign));
    EXPECT_TRUE(PinboardDrop::isAcceptable(&foreign)) << "it may be hovered, only the drop is refused";

    // The card's item was deleted during the drag: accepted, nothing made.
    auto gone = card(items[0].id);
    store->deleteItems({items[0].id});
    // The payload still names an id, so the drop is accepted, and the completion then finds no
    // item to copy.
    EXPECT_TRUE(pinboards().handleNewPinboardDrop(gone.get()));
    turns();

    // The shelf hid between the drop and its completion.
    auto late = card(items[1].id);
    EXPECT_TRUE(pinboards().handleNewPinboardDrop(late.get()));
    // Hiding before turns() makes the queued completion run after the shelf is gone.
    controller->hide();
    turns();

    // None of the three drops leaves a pinboard, in the store or the database, or an open editor.
    EXPECT_TRUE(store->pinboards().isEmpty());
    EXPECT_TRUE(storedPinboards().isEmpty());
    EXPECT_FALSE(pinboards().editor().panel());
}

TEST_F(PanelPinboardsTest, ADropOnATabAddsACopyOnceAndAPinboardsOwnCardAddsNothing)
{
    const QList<ClipboardItem> items = textItems(2);
    showShelf(items);
    const Pinboard pinboard = store->createPinboard(QStringLiteral("Keep"), QStringLiteral("blue"));

    auto data = card(items[0].id);
    // Hovering first shows that the drop itself clears the highlight.
    pinboards().setDropTargetHovered(PanelPinboards::DropTarget::pinboard(pinboard.id), true);
    ASSERT_TRUE(pinboards().handleDrop(data.get(), pinboard.id));
    EXPECT_FALSE(pinboards().dropTarget()) << "the highlight goes with the drop";
    turns();
    ASSERT_EQ(copiesOn(pinboard.id).size(), 1);

    // Dropping the pinboard's own copy back on its tab must not duplicate it.
    auto own = card(copiesOn(pinboard.id).first().id);
    ASSERT_TRUE(pinboards().handleDrop(own.get(), pinboard.id));
    turns();
    EXPECT_EQ(copiesOn(pinboard.id).size(), 1);
    // Two history items plus the single copy: the second drop stored nothing.
    EXPECT_EQ(stored().items.size(), 3);
}

TEST_F(PanelPinboardsTest, TheHighlightMovesFromTabToTabAndALateLeaveKeepsIt)
{
    showShelf(textItems(1));
    using Target = PanelPinboards::DropTarget;
    // Fresh ids with no pinboard behind them: hovering accepts any target.
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    pinboards().setDropTargetHovered(Target::pinboard(a), true);
    pinboards().setDropTargetHovered(Target::pinboard(b), true);
    // The leave for a arrives after b was entered, and b stays highlighted. In this sequence only
    // a leave for the current target clears it.
    pinboards().setDropTargetHovered(Target::pinboard(a), false);
    EXPECT_EQ(pinboards().dropTarget(), Target::pinboard(b));
    pinboards().setDropTargetHovered(Target::pinboard(b), false);
    EXPECT_FALSE(pinboards().dropTarget());

    // Hiding mid-drag leaves no highlight.
    pinboards().setDropTargetHovered(Target::newPinboard(), true);
    controller->hide();
    EXPECT_FALSE(pinboards().dropTarget());
}

TEST_F(PanelPinboardsTest, SuggestedColourIsTheFirstUnusedOneAndBlueWhenAllAreTaken)
{
    showShelf(textItems(1));
    // With no pinboards, blue is suggested.
    EXPECT_EQ(pinboards().suggestedColor(), PinboardColor::blue);
    store->createPinboard(QStringLiteral("a"), QStringLiteral("blue"));
    store->createPinboard(QStringLiteral("b"), QStringLiteral("orange"));
    EXPECT_EQ(pinboards().suggestedColor(), PinboardColor::red);
    // One pinboard per colour, with duplicate names allowed, leaves no colour unused, so the
    // suggestion falls back to blue.
    for (PinboardColor color : PinboardColors::allCases)
        store->createPinboard(QStringLiteral("c"), PinboardColors::rawValue(color));
    EXPECT_EQ(pinboards().suggestedColor(), PinboardColor::blue);
}

TEST_F(PanelPinboardsTest, CommitCreatesAndSelectsOrRenamesAndABlankNameChangesNothing)
{
    showShelf(textItems(1));
    // commitEditor is static and works on any model and store, without the shelf's editor window.
    PinboardEditorModel model;
    model.setMode(PinboardEditorModel::Mode::forCreate());
    // A name made only of spaces and a newline trims to nothing, so nothing is created.
    model.setName(QStringLiteral(" \n "));
    PanelPinboards::commitEditor(model, *store);
    EXPECT_TRUE(store->pinboards().isEmpty());

    model.setName(QStringLiteral(" Links "));
    model.setColor(PinboardColor::purple);
    PanelPinboards::commitEditor(model, *store);
    ASSERT_EQ(store->pinboards().size(), 1);
    const Pinboard made = store->pinboards().first();
    EXPECT_EQ(made.name, QStringLiteral("Links"));
    EXPECT_EQ(made.colorName, QStringLiteral("purple"));
    EXPECT_EQ(store->selectedTab(), PanelTab::pinboard(made.id));

    // The tab is moved away first, so a rename that selected the pinboard would show up.
    store->setSelectedTab(PanelTab::clipboard());
    model.setMode(PinboardEditorModel::Mode::forRename(made.id));
    model.setName(QStringLiteral("Sites"));
    PanelPinboards::commitEditor(model, *store);
    EXPECT_EQ(store->pinboards().first().name, QStringLiteral("Sites"));
    EXPECT_EQ(store->selectedTab(), PanelTab::clipboard()) << "renaming leaves the tab";
}

TEST_F(PanelPinboardsTest, AnEditorWhosePinboardIsDeletedCloses)
{
    showShelf(textItems(1));
    const Pinboard pinboard = store->createPinboard(QStringLiteral("Soon gone"), QStringLiteral("pink"));
    settle();
    pinboards().beginRenaming(pinboard);
    ASSERT_TRUE(pinboards().editor().panel());
    // The model is filled from the pinboard, and its raw colour name "pink" maps to
    // PinboardColor::pink.
    EXPECT_EQ(pinboards().editorModel().name(), QStringLiteral("Soon gone"));
    EXPECT_EQ(pinboards().editorModel().color(), PinboardColor::pink);
    // The deletion comes from the store, not the editor. The editor closes at once, with no turns
    // needed.
    store->deletePinboard(pinboard.id);
    EXPECT_FALSE(pinboards().editor().panel());
}

TEST_F(PanelPinboardsTest, DeleteAlertNamesThePinboardAndDeletingTheSelectedOneReturnsToTheClipboard)
{
    const QList<ClipboardItem> items = textItems(1);
    showShelf(items);
    const Pinboard pinboard = store->createPinboard(QStringLiteral("Old"), QStringLiteral("blue"));
    // addItems adds a copy rather than moving the item: the clear-history test counts 4 items
    // after adding one of 3.
    store->addItems({items[0].id}, pinboard.id);
    store->setSelectedTab(PanelTab::pinboard(pinboard.id));
    controller->setPreviewShown(true);

    // The title is available before any deletion is requested.
    EXPECT_EQ(pinboards().deletePinboardTitle(), QStringLiteral("Delete Pinboard?"));
    pinboards().requestDeletion(pinboard);
    QMessageBox* alert = pinboards().deletePinboardAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Delete “Old”?"));
    EXPECT_EQ(alert->informativeText(), PanelPinboards::deletePinboardMessage);
    // The destructive button is marked by its palette's button text colour, the pinboards' red.
    EXPECT_EQ(alertButton(alert, QStringLiteral("Delete"))->palette().color(QPalette::ButtonText),
              PinboardColors::color(PinboardColor::red));

    // Cancel forgets the pending pinboard and deletes nothing.
    alertButton(alert, QStringLiteral("Cancel"))->click();
    EXPECT_FALSE(pinboards().pinboardPendingDeletion());
    EXPECT_EQ(store->pinboards().size(), 1);

    // The first alert closed on Cancel, so the alert is fetched again for the confirm path.
    pinboards().requestDeletion(pinboard);
    alertButton(pinboards().deletePinboardAlert(), QStringLiteral("Delete"))->click();
    EXPECT_TRUE(store->pinboards().isEmpty());
    EXPECT_TRUE(storedPinboards().isEmpty());
    // Deleting the selected pinboard returns to the clipboard tab and closes the preview.
    EXPECT_EQ(store->selectedTab(), PanelTab::clipboard());
    EXPECT_FALSE(controller->isPreviewShown());
    // The pinboard's copy went with the pinboard, and the history item it came from stays.
    EXPECT_EQ(store->items().size(), 1) << "the history item stays";
}

TEST_F(PanelPinboardsTest, ClearHistoryAsksAndKeepsThePinboardsCopies)
{
    const QList<ClipboardItem> items = textItems(3);
    showShelf(items);
    const Pinboard pinboard = store->createPinboard(QStringLiteral("Keep"), QStringLiteral("blue"));
    store->addItems({items[2].id}, pinboard.id);

    pinboards().requestClearHistory();
    QMessageBox* alert = pinboards().clearHistoryAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Clear Clipboard History?"));
    EXPECT_EQ(alert->informativeText(), PanelPinboards::clearHistoryMessage);
    const QColor red = PinboardColors::color(PinboardColor::red);
    EXPECT_EQ(alertButton(alert, QStringLiteral("Clear History"))->palette().color(QPalette::ButtonText), red);
    // Only the destructive button is red.
    EXPECT_NE(alertButton(alert, QStringLiteral("Cancel"))->palette().color(QPalette::ButtonText), red);
    EXPECT_EQ(store->items().size(), 4) << "nothing before the answer";
    alertButton(alert, QStringLiteral("Clear History"))->click();
    // Only the pinboard's copy survives a history clear.
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().first().pinboardID, pinboard.id);
    store->waitForPruning(); // the rows go on the pruner's thread
    EXPECT_EQ(stored().items.size(), 1);

    // Hiding the shelf closes an open alert without its action.
    pinboards().requestClearHistory();
    // A QPointer, because hiding may delete the alert. The check then accepts either a deleted or
    // a hidden alert.
    QPointer<QMessageBox> open = pinboards().clearHistoryAlert();
    controller->hide();
    turns();
    EXPECT_TRUE(!open || !open->isVisible());
    // The unchanged count shows the alert's action did not run.
    EXPECT_EQ(store->items().size(), 1);
}

// The window manager writes an alert's title beside its title bar's buttons
// and cuts what does not fit: the alerts are as wide as their titles need.
TEST_F(PanelPinboardsTest, TheAlertsAreWideEnoughForTheirWholeTitles)
{
    showShelf(textItems(1));
    const Pinboard pinboard = store->createPinboard(QStringLiteral("Quarterly planning notes"), QStringLiteral("blue"));
    // A bold application font is what the test measures the title with.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Each case pairs a label with a lambda that opens its alert. The lambdas capture the test by
    // reference.
    const std::pair<const char*, std::function<QMessageBox*()>> alerts[] = {
        {"clear history",
         [&] {
             pinboards().requestClearHistory();
             return pinboards().clearHistoryAlert();
         }},
        {"delete a pinboard with a long name",
         [&] {
             pinboards().requestDeletion(pinboard);
             return pinboards().deletePinboardAlert();
         }},
    };
    for (const auto& [what, open] : alerts) {
        QMessageBox* alert = open();
        ASSERT_TRUE(alert && alert->isVisible()) << what;
        const int title = QFontMetrics(bold).horizontalAdvance(alert->windowTitle());
        // The lower bound leaves the whole title room beside the title bar's controls.
        EXPECT_GE(alert->width(), title + AlertTitleRoom::titleBarControls) << what << ": " << alert->width();
        // The texts still wrap inside it.
        EXPECT_LE(alert->width(), title + AlertTitleRoom::titleBarControls + 200) << what;
        // Closed before the next case, so only one alert is open at a time.
        alert->close();
    }
}

} // namespace
