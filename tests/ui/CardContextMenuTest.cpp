// The card's menu, opened with a secondary click on a card of the shown shelf.
#include "UI/Shelf/Cards/CardContextMenu.h"
#include "Core/AppNotifications.h"
#include "UI/Shelf/Style/ShelfPalette.h"
#include "ui/ShelfFixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>

namespace {

// The helpers open a card's menu by sending a real context-menu event to the shelf's rail, then
// read its entries by title.
class CardContextMenuTest : public ShelfFixture {
  protected:
    // The menu of the card in that row, as a secondary click opens it.
    QMenu* openMenu(int row)
    {
        // Menus from earlier opens are deleted first, so the findChild below can only find the one
        // this event creates.
        for (QMenu* old : rail().findChildren<QMenu*>())
            delete old;
        // The event lands on the centre of the row's visual rect in viewport coordinates, with the
        // matching global position.
        const QPoint point = rail().visualRect(rail().model()->index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, rail().viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(rail().viewport(), &event);
        // Null when no menu named cardContextMenu appeared, which the tests check with
        // ASSERT_TRUE.
        return rail().findChild<QMenu*>(QStringLiteral("cardContextMenu"));
    }
    static QStringList titles(const QMenu& menu)
    {
        QStringList result;
        for (const QAction* action : menu.actions())
            result << (action->isSeparator() ? QStringLiteral("---") : action->text());
        return result;
    }
    static QAction* entry(const QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions())
            if (action->text() == title) return action;
        return nullptr;
    }
    // A rich-text item whose plain text and HTML differ only by markup, so a paste shows whether
    // the HTML was kept.
    ClipboardItem rich()
    {
        ClipboardItem item = text(QStringLiteral("bold move"), t0);
        item.kind = ItemKind::richText;
        item.htmlString = QStringLiteral("<b>bold</b> move");
        return item;
    }
};

TEST_F(CardContextMenuTest, ListsItsEntriesInOrderAndTheSubmenuOnlyWithPinboards)
{
    showShelf(textItems(2));
    // Row 1 is opened while row 0 stays selected, which the selection check below relies on.
    QMenu* menu = openMenu(1);
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(*menu), (QStringList{"Paste", "Paste as Plain Text", "Copy", "---", "Delete"}));
    EXPECT_EQ(store->selectedItemID(), store->items().first().id) << "the menu leaves the selection alone";
    EXPECT_EQ(menu->palette().color(QPalette::Window), ShelfPalette::popup().color(QPalette::Window))
        << "dark, as the shelf's other menus";

    store->createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    store->createPinboard(QStringLiteral("R&D"), QStringLiteral("red"));
    // Lets the shelf take in the new pinboards before the menu is opened again.
    settle();
    menu = openMenu(1);
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(*menu), (QStringList{"Paste", "Paste as Plain Text", "Copy", "Add to Pinboard", "---", "Delete"}));
    QMenu* pinboards = entry(*menu, QStringLiteral("Add to Pinboard"))->menu();
    ASSERT_TRUE(pinboards);
    ASSERT_EQ(pinboards->actions().size(), 2);
    // Shown as written: the ampersand is no mnemonic.
    EXPECT_EQ(pinboards->actions()[1]->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
              QStringLiteral("R&D"));

    // Choosing a pinboard adds a copy of the card's item to it, each time.
    const QUuid board = store->pinboards()[1].id;
    pinboards->actions()[1]->trigger();
    pinboards->actions()[1]->trigger();
    int copies = 0;
    for (const ClipboardItem& item : store->items())
        copies += item.pinboardID == board && item.plainText == QStringLiteral("text 1");
    EXPECT_EQ(copies, 2);
}

TEST_F(CardContextMenuTest, PasteFollowsTheSettingAndPasteAsPlainTextDropsTheMarkup)
{
    // With plain-text pasting off by default, Paste keeps the HTML.
    settings.setPastePlainTextByDefault(false);
    showShelf({rich()});
    entry(*openMenu(0), QStringLiteral("Paste"))->trigger();
    EXPECT_TRUE(controller->isHiding());
    // The paste runs only after the shelf hides, so the fake scheduler is advanced past the
    // hand-over delay.
    scheduler.advance(PanelController::pasteHandOverMs + 1000);
    EXPECT_EQ(clipboardText(), QStringLiteral("bold move"));
    EXPECT_TRUE(clipboardHasHtml());

    // Shows the shelf again for the second paste. A write count of 2 then proves both pastes wrote
    // the clipboard.
    showAndSettle();
    settle();
    entry(*openMenu(0), QStringLiteral("Paste as Plain Text"))->trigger();
    scheduler.advance(PanelController::pasteHandOverMs + 1000);
    EXPECT_EQ(pasteboard.writeCount(), 2);
    EXPECT_FALSE(clipboardHasHtml());
}

TEST_F(CardContextMenuTest, CopyWritesTheClipboardAndAnnouncesItWithoutHidingTheShelf)
{
    showShelf({rich()});
    QSignalSpy copied(&AppNotifications::shared(), &AppNotifications::kestrovaDidCopyItem);
    entry(*openMenu(0), QStringLiteral("Copy"))->trigger();
    EXPECT_EQ(clipboardText(), QStringLiteral("bold move"));
    EXPECT_TRUE(clipboardHasHtml()) << "Copy keeps the rich text";
    EXPECT_EQ(copied.size(), 1);
    // Unlike Paste, Copy leaves the shelf shown.
    EXPECT_TRUE(controller->isShown());
}

TEST_F(CardContextMenuTest, DeleteRemovesTheItemAtOnceFromTheStoreAndTheDatabase)
{
    const QList<ClipboardItem> items = textItems(3);
    showShelf(items);
    // Deleting the last of three cards leaves the selection on the first item, and the database
    // row count must drop at once.
    entry(*openMenu(2), QStringLiteral("Delete"))->trigger();
    EXPECT_EQ(store->items().size(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM items"), QStringLiteral("2"));
    EXPECT_EQ(store->selectedItemID(), items[0].id);
}

TEST_F(CardContextMenuTest, NoMenuOffTheCards)
{
    showShelf(textItems(1));
    // Point (2, 2) lies off every card, so no menu may be created.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), rail().viewport()->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(rail().viewport(), &event);
    EXPECT_EQ(rail().findChild<QMenu*>(), nullptr);
}

} // namespace
