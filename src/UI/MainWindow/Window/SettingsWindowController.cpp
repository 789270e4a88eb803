/*
 * Opens Settings through the shared main window controller and supplies the factories for the
 * Settings and Shortcuts pages.
 */
#include "UI/MainWindow/Window/SettingsWindowController.h"

#include "UI/MainWindow/Settings/ExcludedAppResolver.h"
#include "UI/MainWindow/Settings/SettingsView.h"
#include "UI/MainWindow/Shortcuts/ShortcutsView.h"
#include "UI/MainWindow/Window/MainWindowController.h"
#include "UI/MainWindow/Window/MainWindowServices.h"

SettingsWindowController& SettingsWindowController::shared()
{
    // Built on the first call and kept for the rest of the run.
    static SettingsWindowController controller;
    return controller;
}

void SettingsWindowController::show(HistoryStore& store)
{
    MainWindowController* main = MainWindowController::shared();
    if (!main) return;
    // A store the main controller already has is kept; the caller's is used only to fill the gap.
    if (!main->store()) main->setStore(&store);
    main->show(MainTab::settings);
}

MainWindowView::PageFactory SettingsWindowController::settingsPage()
{
    return [](const MainWindowServices& services) -> QWidget* {
        // Each build reads the store and settings from the services of the window the page goes
        // into.
        return new SettingsRootView(&services.store,
                                    {services.settings, services.updater, ExcludedAppResolver::shared()});
    };
}

MainWindowView::PageFactory SettingsWindowController::shortcutsPage()
{
    return [](const MainWindowServices& services) -> QWidget* { return new ShortcutsView(services.settings); };
}

void SettingsWindowController::installPages(MainWindowController& controller)
{
    controller.setPageFactory(MainTab::settings, settingsPage());
    controller.setPageFactory(MainTab::shortcuts, shortcutsPage());
}
