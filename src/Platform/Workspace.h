#pragma once
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// A running application as the workspace reports it.
struct RunningApplication {
    qint64 processIdentifier = 0; // 0 when the window does not say
    // The application id: its XDG desktop-file id where one can be found,
    // else the first name its window gives; "local.kestrova" for Kestrova.
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    // Platform handle of the window it was found through (an X11 window
    // id), used to activate it again; 0 when there is none.
    quint64 window = 0;
    // The other names its window gives it (GTK application id, WM_CLASS
    // class and instance...), which a stored list may hold.
    QStringList windowNames{};
    // A terminal emulator: it pastes with Ctrl+Shift+V (TerminalEmulators).
    bool isTerminal = false;

    bool operator==(const RunningApplication&) const = default;
};

// Name and icon of an installed application, looked up by its id.
struct ApplicationInfo {
    QString name;
    QIcon icon; // null when none was found
};

// What one of this program's panels is to the desktop.
enum class PanelRole {
    shelf,       // a utility panel that takes the keyboard
    notification // a card that takes neither keys nor clicks
};

// The desktop: which application is frontmost, bringing one forward, and
// handing links to the system. Main thread only.
class Workspace {
  public:
    virtual ~Workspace() = default;

    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // Brings the application forward (ahead of all others); false when the
    // request could not be made.
    virtual bool activate(const RunningApplication& application) = 0;
    // Nothing of it is left to take a keystroke: its process has ended, or
    // its window is gone and the process has no other.
    virtual bool isTerminated(const RunningApplication& application) = 0;
    virtual bool openURL(const QUrl& url) = 0;
    // Opens a system settings pane; false where there is none to open.
    virtual bool openSystemSettings(const QUrl& pane) = 0;
    // An installed application by its id; nothing when it is not installed.
    virtual std::optional<ApplicationInfo> applicationInfo(const QString& bundleIdentifier) = 0;
    // The application is the one a stored id or name means (as the ignored
    // applications are kept). Here: the name is its id.
    virtual bool isNamedBy(const RunningApplication& application, const QString& name)
    {
        return !name.isEmpty() && application.bundleIdentifier == name;
    }
    virtual qint64 currentProcessIdentifier() const = 0;
    // A compositing manager draws the screen, so windows can be translucent.
    virtual bool isCompositing() { return false; }
    // Asks the window manager to leave one of this program's windows where
    // the program puts it: the user can neither move, resize, maximise nor
    // minimise it (closing stays allowed). Call before the window is shown.
    virtual void keepInPlace(quint64 window) { Q_UNUSED(window); }
    // Tells the desktop that one of this program's windows is a panel: no
    // taskbar or pager entry, and the window type of its role. Call before
    // every show: window managers forget the state of a window once hidden.
    virtual void markAsPanel(quint64 window, PanelRole role)
    {
        Q_UNUSED(window);
        Q_UNUSED(role);
    }

    // The frontmost application is this one (same process, else same window).
    bool isActive(const RunningApplication& application);
    // The candidate is this application: same process, else same window.
    static bool isSameApplication(const RunningApplication& application, const RunningApplication& candidate);
};
