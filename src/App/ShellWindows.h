#pragma once
#include "Core/PanelTab.h"

#include <QString>

// The windows the shell drives: the shelf, the main window with its pages,
// the main menu, the accessibility prompt and the Welcome page. The shell
// calls only this, so the windows can come and go behind it.
class ShellWindows {
  public:
    enum class MainWindowTab { welcome, shortcuts, settings, about };

    virtual ~ShellWindows() = default;

    // The global hot key's action: hide the shelf when it shows, else show it.
    virtual void toggleShelf() = 0;
    // The status item's click.
    virtual void toggleFromStatusItem() = 0;
    virtual bool isShelfVisible() const = 0;
    virtual void showMainWindow(MainWindowTab tab) = 0;
    virtual void showSettings() = 0;
    virtual void installMainMenu() = 0;
    virtual void promptForAccessibilityIfNeeded() = 0;
    virtual void showWelcomeOnFirstLaunch() = 0;
    // A second launch asked the running program to come forward.
    virtual void reopen() = 0;
};

// Stands in while the shelf and the main window do not exist: every call
// writes one log line, so a hot-key press or a menu choice can be seen.
class LoggingShellWindows final : public ShellWindows {
  public:
    void toggleShelf() override;
    void toggleFromStatusItem() override;
    bool isShelfVisible() const override { return false; }
    void showMainWindow(MainWindowTab tab) override;
    void showSettings() override;
    void installMainMenu() override;
    void promptForAccessibilityIfNeeded() override;
    void showWelcomeOnFirstLaunch() override;
    void reopen() override;

    static QString tabName(MainWindowTab tab);
};
