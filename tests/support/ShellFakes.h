#pragma once
#include "App/AlertPresenter.h"
#include "App/ShellWindows.h"

#include <QList>
#include <QStringList>

// Records every call the shell makes to its windows, in order.
class RecordingShellWindows final : public ShellWindows {
  public:
    void showMainWindow(MainWindowTab tab) override
    {
        calls << QStringLiteral("showMainWindow ") + LoggingShellWindows::tabName(tab);
    }
    void showSettings() override { calls << QStringLiteral("showSettings"); }
    void installMainMenu() override { calls << QStringLiteral("installMainMenu"); }
    void promptForAccessibilityIfNeeded() override { calls << QStringLiteral("promptForAccessibilityIfNeeded"); }
    void showWelcomeOnFirstLaunch() override { calls << QStringLiteral("showWelcomeOnFirstLaunch"); }
    void reopen() override { calls << QStringLiteral("reopen"); }

    QStringList calls;
};

// Records the alerts instead of showing them; each "returns" at once.
class RecordingAlertPresenter final : public AlertPresenter {
  public:
    void runModal(const Alert& alert) override { alerts << alert; }
    QList<Alert> alerts;
};
