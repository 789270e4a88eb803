#pragma once
#include <QIcon>
#include <QString>

// Kestrova's own icon, shown by the tray and every window: "local.kestrova"
// from the icon theme, where an installation puts it, else the copy built
// into the program (a run from the build tree).
namespace AppIcon {
QString name();
QIcon icon();
// The copy built into the program.
QIcon bundled();
} // namespace AppIcon
