#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class DesktopEntries;

// What a top-level window says about its application (X11 properties).
struct WindowApplicationHints {
    QString gtkApplicationId; // _GTK_APPLICATION_ID
    QString kdeDesktopFile;   // _KDE_NET_WM_DESKTOP_FILE
    QString wmClassInstance;  // WM_CLASS, first string
    QString wmClassClass;     // WM_CLASS, second string
};

// The one derivation of an application id (the design's bundle identifier),
// shared by capture (the frontmost window) and the Settings page (a chosen
// desktop file), so both arrive at the same id for the same application.
namespace ApplicationId {
// The XDG desktop-file id where one can be found: the GTK application id,
// the KDE desktop file, the desktop entry whose StartupWMClass (or id)
// matches WM_CLASS; otherwise the WM_CLASS class (or instance). Nothing when
// the window names no application at all.
std::optional<QString> forWindow(const WindowApplicationHints& hints, DesktopEntries& entries);
// The desktop-file id of a .desktop file: its path below one of the
// "applications" folders with "/" turned into "-", without ".desktop"; a file
// outside those folders gives its base name. Nothing for other files.
std::optional<QString> forDesktopFile(const QString& path, const QStringList& applicationDirs);
} // namespace ApplicationId
