/*
 * Gives every shell call one log line, naming the window and the request: showMainWindow(about)
 * logs "[Kestrova] main window not available yet: show about".
 */
#include "App/ShellWindows.h"

#include "Core/Log.h"

namespace {

void notAvailable(const QString& what, const QString& call)
{
    Log::write(QStringLiteral("[Kestrova] ") + what + QStringLiteral(" not available yet: ") + call);
}

} // namespace

QString LoggingShellWindows::tabName(MainWindowTab tab)
{
    switch (tab) {
    // Lowercase names, spelled like the enumerators, end up in the log lines.
    case MainWindowTab::welcome: return QStringLiteral("welcome");
    case MainWindowTab::shortcuts: return QStringLiteral("shortcuts");
    case MainWindowTab::settings: return QStringLiteral("settings");
    case MainWindowTab::about: return QStringLiteral("about");
    }
    // Reached only for a value outside the four enumerators, and gives an empty name.
    return {};
}

void LoggingShellWindows::showMainWindow(MainWindowTab tab)
{
    // The tab's name is part of the logged call, so each page request can be told apart.
    notAvailable(QStringLiteral("main window"), QStringLiteral("show ") + tabName(tab));
}

void LoggingShellWindows::showSettings()
{
    notAvailable(QStringLiteral("main window"), QStringLiteral("show settings"));
}

void LoggingShellWindows::installMainMenu()
{
    notAvailable(QStringLiteral("main menu"), QStringLiteral("install"));
}

void LoggingShellWindows::promptForAccessibilityIfNeeded()
{
    notAvailable(QStringLiteral("accessibility prompt"), QStringLiteral("prompt if needed"));
}

void LoggingShellWindows::showWelcomeOnFirstLaunch()
{
    notAvailable(QStringLiteral("main window"), QStringLiteral("welcome on first launch"));
}

void LoggingShellWindows::reopen()
{
    // A second launch's request to come forward only leaves this log line.
    notAvailable(QStringLiteral("main window"), QStringLiteral("reopen"));
}
