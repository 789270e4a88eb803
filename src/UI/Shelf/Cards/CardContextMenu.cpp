/*
 * Builds a card's secondary-click menu as a ShelfMenu styled by the shelf palette, with each
 * action running a lambda on the controller or the history store. The Paste and Copy lambdas hold
 * a copy of the item, while the pinboard and Delete lambdas hold only its id. The store and the
 * controller are captured by reference, so they must outlive the menu.
 */
#include "UI/Shelf/Cards/CardContextMenu.h"

#include "Core/Paste/PasteService.h"
#include "Core/Store/HistoryStore.h"
#include "UI/Shelf/Header/ShelfMenu.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "UI/Shelf/Style/ShelfPalette.h"

#include <QMenu>

namespace {

// A pinboard's name as written: an ampersand is no mnemonic and a tab no
// shortcut column.
QString menuTitle(QString name)
{
    // Doubling each ampersand makes QMenu show it literally, so a pinboard named "R&D" reads "R&D"
    // instead of underlining the D.
    name.replace(u'&', QStringLiteral("&&"));
    // QMenu treats a tab in action text as the start of a shortcut column, so each tab becomes a
    // plain space.
    name.replace(u'\t', u' ');
    return name;
}

} // namespace

namespace CardContextMenu {

QMenu* make(const ClipboardItem& item, PanelController& controller, QWidget* parent)
{
    auto* menu = new ShelfMenu(parent);
    menu->setObjectName(QStringLiteral("cardContextMenu"));
    ShelfPalette::adopt(menu);
    HistoryStore& store = controller.store();
    const QUuid id = item.id;

    // Each action's context object is the menu, so its connection ends when the menu is destroyed.
    menu->addAction(QStringLiteral("Paste"), menu, [&controller, item] { controller.paste(item); });
    menu->addAction(QStringLiteral("Paste as Plain Text"), menu, [&controller, item] { controller.paste(item, true); });
    menu->addAction(QStringLiteral("Copy"), menu, [&controller, item] {
        // The service announces the copy; the shelf confirms it from there.
        if (PasteService* service = controller.pasteService()) service->copyToPasteboard(item, false);
    });
    // The submenu is built only when at least one pinboard exists.
    if (!store.pinboards().isEmpty()) {
        auto* pinboards = new ShelfMenu(QStringLiteral("Add to Pinboard"), menu);
        menu->addMenu(pinboards);
        ShelfPalette::adopt(pinboards);
        for (const Pinboard& pinboard : store.pinboards()) {
            // Each action captures its own pinboard's id by value, so every entry adds the item to
            // the board it names.
            pinboards->addAction(menuTitle(pinboard.name), menu,
                                 [&store, id, pinboardID = pinboard.id] { store.addItems({id}, pinboardID); });
        }
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Delete"), menu, [&store, id] { store.deleteItems({id}); });
    return menu;
}

} // namespace CardContextMenu
