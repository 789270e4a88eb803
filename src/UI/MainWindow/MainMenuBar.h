#pragma once
#include <QMenuBar>
#include <functional>

// The program's menu bar, on the main window: the application menu
// ("Kestrova": About, Settings…, Hide, Quit), the Edit menu, whose commands
// go to the focused text field, and the Window menu (Close, Minimize),
// which acts on the active window.
class MainMenuBar : public QMenuBar {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> showAbout;
        std::function<void()> showSettings;
        std::function<void()> hide;
        std::function<void()> quit;
    };

    explicit MainMenuBar(Actions actions, QWidget* parent = nullptr);

    // The Edit commands' slot names, as text fields name them.
    static void sendToFocusedField(const char* slot);

    // An item by its menu's title and its own text; null when there is none.
    QAction* item(const QString& menu, const QString& text) const;

  private:
    Actions m_actions;
};
