#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class DesktopEntries;
struct DesktopEntry;

// What a top-level window says about its application (X11 properties).
struct WindowApplicationHints {
    QString gtkApplicationId; // _GTK_APPLICATION_ID
    QString kdeDesktopFile;   // _KDE_NET_WM_DESKTOP_FILE
    QString wmClassInstance;  // WM_CLASS, first string
    QString wmClassClass;     // WM_CLASS, second string
};

// The one derivation of an application id (the design's bundle identifier),
// shared by capture (the frontmost window), the Settings page (a chosen
// desktop file) and the stored list of ignored applications, so that all
// three arrive at the same id for the same program: the desktop-file id of
// the program's installed desktop entry, found from any name the program
// goes by (DesktopEntries::findForName); a program without an installed
// entry goes by the name its windows give.
namespace ApplicationId {
// The names a window gives its application, most telling first: the GTK
// application id, the KDE desktop file (as a desktop-file id), the WM_CLASS
// class, the WM_CLASS instance; empty and repeated ones left out.
QStringList windowNames(const WindowApplicationHints& hints, const QStringList& applicationDirs);
// The id of the installed application a name stands for, else the name.
QString forName(const QString& name, DesktopEntries& entries);
// A window's id: that of the first of its names that stands for an installed
// application (Thunar's "org.xfce.Thunar" names none, its class "Thunar"
// names thunar.desktop), else its first name. Nothing when it names none.
std::optional<QString> forWindow(const WindowApplicationHints& hints, DesktopEntries& entries);
// The id the windows of a desktop entry's program get: by its StartupWMClass
// when it has one; else, when its Exec gives the program options, by the
// program when an installed entry stands for that (Bulk Rename runs
// "thunar --bulk-rename" and opens Thunar's windows); else by its own id.
QString forEntry(const DesktopEntry& entry, DesktopEntries& entries);
// A stored name means the application with this id whose window gives these
// names: it is the id or one of the names, or it stands for the id.
bool isNamedBy(const QString& stored, const QString& id, const QStringList& windowNames, DesktopEntries& entries);
// The desktop-file id of a .desktop file: its path below one of the
// "applications" folders with "/" turned into "-", without ".desktop"; a file
// outside those folders gives its base name. Nothing for other files.
std::optional<QString> forDesktopFile(const QString& path, const QStringList& applicationDirs);
} // namespace ApplicationId
