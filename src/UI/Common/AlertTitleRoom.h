#pragma once
#include <QString>

class QMessageBox;

// A message box wide enough for its window title. The window manager writes
// the title in the title bar beside its buttons and cuts what does not fit
// ("Clear Cli… History?"), and a message box is only as wide as its texts
// need.
namespace AlertTitleRoom {

// What the title bar's buttons and icon take beside the title: five buttons
// of about 24 pixels and the bar's margins, as openbox and xfwm4 draw them.
inline constexpr int titleBarControls = 160;

// The width that shows the whole title: its text in the application font,
// bold as window managers write titles, and the title bar's controls; no
// more than the screen's width.
int widthFor(const QString& title, int screenWidth);

// Widens the box to its title's width. Call it once the box has its texts,
// icon and buttons: setting those lays the box out anew.
void make(QMessageBox& box);

} // namespace AlertTitleRoom
