#pragma once
#include "UI/MainWindow/Window/MainWindowView.h"

class HistoryStore;
class MainWindowController;

// How the rest of the program opens Settings: the status item's and the main
// menu's Settings entries and the shelf's overflow menu. Stateless.
class SettingsWindowController {
  public:
    static SettingsWindowController& shared();

    // Opens the main window on the Settings page (General), first handing
    // it the caller's store when it has none, so the request is never
    // refused for want of one. Does nothing before the main window
    // controller exists.
    void show(HistoryStore& store);

    // The pages this part of the program builds: Settings and Shortcuts.
    static MainWindowView::PageFactory settingsPage();
    static MainWindowView::PageFactory shortcutsPage();
    static void installPages(MainWindowController& controller);
};
