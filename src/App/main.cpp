#include "App/AlertPresenter.h"
#include "App/AppDelegate.h"
#include "App/AppIcon.h"
#include "App/CommandLine.h"
#include "App/QuitSignals.h"
#include "App/SingleInstance.h"
#include "App/SmokeRunner.h"
#include "Core/Log.h"
#include "Core/Scheduler.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Settings/UserDefaults.h"
#include "Core/Store/ImageStorage.h"
#include "Platform/ActivationPolicy.h"
#include "Platform/WorkspaceNotificationCenter.h"
#include "Platform/X11/BuildCodeIdentity.h"
#include "Platform/X11/X11AccessibilityTrust.h"
#include "Platform/X11/X11ActivationObserver.h"
#include "Platform/X11/X11DisplayCheck.h"
#include "Platform/X11/X11GlobalMouseMonitor.h"
#include "Platform/X11/X11HotkeyBackend.h"
#include "Platform/X11/X11KeystrokeSender.h"
#include "Platform/X11/X11Pasteboard.h"
#include "Platform/X11/X11Workspace.h"

#include <QApplication>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    // Every file this process makes holds or describes what the user copied:
    // none is for other users, whatever the library that writes it asks for.
    ::umask(077);

    // Before any GUI object exists, so the self-test runs without a display.
    SmokeRunner::runIfRequested(argc, argv);

    // The help and a mistyped option need no display; a missing display is
    // told in one line rather than by Qt's abort.
    const CommandLine commandLine = CommandLine::parse(argc, argv);
    if (commandLine.action() == CommandLine::Action::ShowHelp) {
        std::fputs(commandLine.message().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (commandLine.action() == CommandLine::Action::Refuse) {
        std::fprintf(stderr, "%s\n", commandLine.message().toLocal8Bit().constData());
        return CommandLine::usageErrorStatus;
    }
    std::optional<X11DisplayCheck> display(std::in_place);
    if (display->problem()) {
        std::fprintf(stderr, "%s\n", display->problem()->toLocal8Bit().constData());
        return 1;
    }

    QApplication app(argc, argv);
    display.reset(); // Qt holds a connection of its own now
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    // Every window's icon. The application name above is the WM_CLASS class
    // Qt gives the windows, which the desktop entry names as StartupWMClass.
    QApplication::setWindowIcon(AppIcon::icon());
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (!instance.tryBecomePrimary()) {
        if (SingleInstance::askPrimaryToReopen()) return 0;
        Log::write(QStringLiteral("[Kestrova] another Kestrova is running but did not answer"));
        return 1;
    }

    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, &QCoreApplication::quit);

    X11HotkeyBackend hotkeys;
    X11Pasteboard pasteboard;
    X11Workspace workspace;
    X11ActivationObserver activationObserver(workspace, WorkspaceNotificationCenter::shared());
    X11AccessibilityTrust trust;
    BuildCodeIdentity codeIdentity;
    X11KeystrokeSender keystrokes;
    X11GlobalMouseMonitor globalMouse;
    LoggingActivationPolicy activationPolicy;
    MessageBoxAlertPresenter alerts;
    AppDelegate delegate({AppSettings::shared(), UserDefaults::standard(), hotkeys, pasteboard, workspace, trust,
                          codeIdentity, keystrokes, activationPolicy, alerts, MainQueueScheduler::shared(),
                          StorageLocations::standard(), ImageStorage::directory(), true,
                          [] { QCoreApplication::quit(); }, &globalMouse});
    if (!delegate.applicationDidFinishLaunching()) return 1;

    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                     &AppDelegate::applicationShouldHandleReopen);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    return app.exec();
}
