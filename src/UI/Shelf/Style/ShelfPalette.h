#pragma once

#include <QPalette>

class QWidget;

// The shelf's dark colours for widgets, whatever the desktop's own.
namespace ShelfPalette {

// The dark translucent fill that stands in for the blurred material.
QColor materialStandIn();

// The panel's chrome without a compositing manager: the tint's own colour,
// opaque.
QColor opaqueChrome();

// The shelf's view tree: text on the translucent chrome.
QPalette panel(QPalette base);

// The dividers of the shelf's menus: the dark appearance's separator
// colour, white at 0.1.
QColor menuDivider();

// Menus, alerts and the pinboard editor: opaque dark surfaces with buttons
// and fields, every role of every group set.
QPalette popup();

// A menu or an alert is a window of its own, which the shelf's palette does
// not reach: it is given the popup colours outright.
void adopt(QWidget* popupWindow);

} // namespace ShelfPalette
