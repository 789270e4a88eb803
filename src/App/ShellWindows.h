#pragma once
#include "Core/Models/PanelTab.h"

#include <QString>

// The windows the shell drives: the main window with its pages,
// the main menu, the accessibility prompt and the Welcome page. The shell
// calls only this, so the windows can come and go behind it.
class ShellWindows {
  public:
    enum class MainWindowTab { welcome, shortcuts, settings, about };

    virtual ~ShellWindows() = default;

    virtual void showMainWindow(MainWindowTab tab) = 0;
    virtual void showSettings() = 0;
    virtual void installMainMenu() = 0;
    virtual void promptForAccessibilityIfNeeded() = 0;
    virtual void showWelcomeOnFirstLaunch() = 0;
    // A second launch asked the running program to come forward.
    virtual void reopen() = 0;
};

// Stands in while the main window does not exist: every call
// writes one log line, so a hot-key press or a menu choice can be seen.
class LoggingShellWindows final : public ShellWindows {
  public:
    void showMainWindow(MainWindowTab tab) override;
    void showSettings() override;
    void installMainMenu() override;
    void promptForAccessibilityIfNeeded() override;
    void showWelcomeOnFirstLaunch() override;
    void reopen() override;

    static QString tabName(MainWindowTab tab);
};
