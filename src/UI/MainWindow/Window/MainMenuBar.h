#pragma once
#include "UI/Common/ApplicationShortcut.h"

#include <QMenuBar>
#include <functional>

// The program's menu bar, on the main window: the application menu
// ("Kestrova": About, Settings…, Close All Windows, Quit), the Edit menu, whose commands
// go to the focused text field, and the Window menu (Close, Minimize),
// which acts on the active window and lists the program's open windows.
class MainMenuBar : public QMenuBar {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> showAbout;
        std::function<void()> showSettings;
        // Linux desktops hide no applications: what the design's Hide does,
        // taking every window of the program away, is closing them all.
        std::function<void()> closeAllWindows;
        std::function<void()> quit;
    };

    static const QKeySequence settingsKeys;
    static const QKeySequence closeAllWindowsKeys;
    static const QKeySequence quitKeys;

    explicit MainMenuBar(Actions actions, QWidget* parent = nullptr);

    // The application menu's keys, which work in every window of the
    // program: Settings…, Close All Windows and Quit. (Close and Minimize act on the
    // main window; the shelf's panels can be neither.)
    static QList<ApplicationShortcut> applicationShortcuts(const Actions& actions);

    // The Edit commands' slot names, as text fields name them.
    static void sendToFocusedField(const char* slot);
    // Whether the focused field can carry out that command now (the open
    // Edit menu enables its items by it).
    static bool canSendToFocusedField(const char* slot);

    // An item by its menu's title and its own text; null when there is none.
    QAction* item(const QString& menu, const QString& text) const;

    // Lists the open windows under the Window menu's commands (each time it opens).
    void refreshWindowList();

  private:
    Actions m_actions;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowItems;
};
