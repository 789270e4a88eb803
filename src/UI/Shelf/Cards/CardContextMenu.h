#pragma once
#include "Core/Models/ClipboardItem.h"

class PanelController;
class QMenu;
class QWidget;

// The menu a secondary click on a card opens: Paste, Paste as Plain Text,
// Copy, Add to Pinboard (a submenu of every pinboard, present only when
// there is one), and Delete. It acts on the item as it was when the menu
// opened and leaves the selection alone.
namespace CardContextMenu {

// A new menu for the item; the caller shows it and owns it.
QMenu* make(const ClipboardItem& item, PanelController& controller, QWidget* parent);

} // namespace CardContextMenu
