#pragma once
#include <QPalette>

class QWidget;

// Tool tips over the shelf's windows are dark like the shelf; over any other
// window they keep the desktop's colours. Qt draws every tool tip with one
// palette, so an application event filter switches it as each tip is asked
// for (a tip already on screen takes the new palette too).
namespace ShelfToolTips {

// Marks a window of the shelf (the shelf, the confirmation card, the
// pinboard editor); the filter is installed with the first one.
void markShelfWindow(QWidget* window);
bool isShelfWindow(const QWidget* window);

// The palette of tips over the shelf.
QPalette darkPalette();

} // namespace ShelfToolTips
