/*
 * Builds and owns the running shell, in order: the clipboard database, the history store on it,
 * the capture monitor, the paste service and shelf, the global hot key, the status item, the main
 * window and its menu. applicationDidFinishLaunching creates them in that order, because later
 * parts take pointers or references to earlier ones, and the destructor releases them so that
 * nothing outlives what it points at. The database falls back to a temporary folder when the
 * primary one fails; that folder is deleted at destruction. Hot key settings changes are folded
 * into one refresh on a later scheduler turn, and a pair that cannot be registered is rolled back
 * to the last one that worked. Storage alerts are scheduled rather than shown inline, so they
 * appear after the current turn.
 */
#include "App/AppDelegate.h"

#include "App/HotkeyManager.h"
#include "Core/BuildInfo.h"
#include "Core/Capture/ClipboardMonitor.h"
#include "Core/Log.h"
#include "Core/Paste/PasteService.h"
#include "Core/Scheduler.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Settings/UserDefaults.h"
#include "Core/Store/Database.h"
#include "Core/Store/DatabaseError.h"
#include "Core/Store/HistoryStore.h"
#include "Core/UpdaterService.h"
#include "Platform/AccessibilityTrust.h"
#include "Platform/ActivationPolicy.h"
#include "Platform/UpdaterBackend.h"
#include "Platform/Workspace.h"
#include "UI/Common/ShortcutDisplay.h"
#include "UI/MainWindow/Window/SettingsWindowController.h"
#include "UI/Shelf/Cards/CardAppIconCache.h"
#include "UI/Shelf/Panel/KestrovaPanel.h"
#include "UI/Shelf/Panel/PanelController.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QUrl>

namespace {

// Decodes the path's native bytes with the local file encoding, so names outside ASCII read back
// as they are on disk.
QString pathText(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// A DatabaseError's own message, or the platform's description of a folder
// that could not be made.
QString errorText(const std::exception& error)
{
    // Checked from most to least specific. A filesystem_error becomes its system message plus the
    // first path, e.g. "Permission denied (/home/u/data)". Anything else falls back to what() read
    // as local 8-bit.
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error)) return database->message();
    if (const auto* filesystem = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
        return QString::fromStdString(filesystem->code().message()) + QStringLiteral(" (") +
               pathText(filesystem->path1()) + u')';
    return QString::fromLocal8Bit(error.what());
}

// Both keys live in UserDefaults, not in AppSettings.
const QString accessibilityPromptCountKey = QStringLiteral("accessibilityPromptCount");
const QString didShowWelcomeKey = QStringLiteral("didShowWelcome");

// Blocks until the user presses Quit; makeDatabase returns nullopt only after this returns.
void presentFatalStorageAlert(AlertPresenter& alerts, const QString& error)
{
    alerts.runModal({AlertPresenter::Style::critical, QStringLiteral("Kestrova can’t start"),
                     QStringLiteral("The clipboard database could not be opened.\n\n") + error,
                     QStringLiteral("Quit")});
}

} // namespace

// The accessibility helper reads the member m_services, not the moved-from argument.
AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_accessibility(m_services.trust, m_services.codeIdentity)
{
}

AppDelegate::~AppDelegate()
{
    // Stops capture, releases the hot key and drops the settings connections whose lambdas capture
    // this, before any member they reach is destroyed.
    applicationWillTerminate();
    // The window's pages read the store.
    m_mainWindow.reset();
    // The hot key callback and the status item's actions reach the panel, so they go before it.
    m_statusItemController.reset();
    m_hotkeyManager.reset();
    m_panel.reset();
    // The panel holds a raw pointer to the paste service, so the panel is reset first.
    m_pasteService.reset();
    m_appIcons.reset();
    // The monitor's capture callback holds a raw HistoryStore pointer, so it must be gone before
    // the store.
    m_monitor.reset();
    // Quit does not wait for queued images: they are dropped, the one being
    // written stops, and those already written are delivered while the
    // store exists.
    ClipboardMonitor::cancelImageWork();
    // The store was built on a reference to the database, so the database goes last.
    m_store.reset();
    m_database.reset();
    // The warning promised that this session's copies end with it; left in
    // the runtime folder they would come back in the next fallback session.
    if (m_temporaryStorage) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(*m_temporaryStorage, ignored);
    }
}

// Tries the primary folder, then the fallback. The second field of the result holds the primary
// path only when the fallback was used; on double failure the fatal alert is shown and nullopt
// returned.
std::optional<AppDelegate::OpenedDatabase> AppDelegate::makeDatabase(const StorageLocations& locations,
                                                                     AlertPresenter& alerts)
{
    const QString primary = locations.primaryDirectory;
    try {
        // encodeName turns the QString into local 8-bit bytes for the std::string constructor.
        return OpenedDatabase{std::make_unique<Database>(QFile::encodeName(primary).toStdString()), std::nullopt};
    } catch (const std::exception& error) {
        Log::write(QStringLiteral("[Kestrova] could not open the database at ") + primary + QStringLiteral(": ") +
                   errorText(error));
    }

    const QString fallback = pathText(locations.fallbackDirectory);
    try {
        // The preparation step is optional, and its exceptions land in the same catch as a failed
        // open.
        if (locations.prepareFallbackDirectory) locations.prepareFallbackDirectory();
        auto database = std::make_unique<Database>(locations.fallbackDirectory);
        Log::write(QStringLiteral("[Kestrova] running with temporary storage at ") + fallback +
                   QStringLiteral("; history will not persist"));
        // The unreachable primary path travels with the database so the warning can name it.
        return OpenedDatabase{std::move(database), primary};
    } catch (const std::exception& error) {
        const QString text = errorText(error);
        Log::write(QStringLiteral("[Kestrova] could not open a fallback database at ") + fallback +
                   QStringLiteral(": ") + text);
        presentFatalStorageAlert(alerts, text);
        return std::nullopt;
    }
}

// Returns false only when no database opened, after the fatal alert was dismissed.
bool AppDelegate::applicationDidFinishLaunching()
{
    // While the history loads: a copy made right after launch is then
    // captured without waiting for it.
    ClipboardMonitor::prepareInBackground();
    PasteService::recordInstallHistory(m_services.defaults);
    AppSettings& settings = m_services.settings;

    std::optional<OpenedDatabase> opened = makeDatabase(m_services.locations, m_services.alerts);
    if (!opened) return false;
    m_database = std::move(opened->database);
    // Remembers the folder holding the fallback database file; the destructor removes it.
    if (opened->unreachableDirectory) m_temporaryStorage = m_database->filePath().parent_path();
    // Images follow the database: in the fallback the data folder is
    // unusable, and every image written there would fail.
    m_imagesDirectory = m_temporaryStorage ? pathText(*m_temporaryStorage / "Images") : m_services.imagesDirectory;
    m_store = std::make_unique<HistoryStore>(*m_database, settings, m_imagesDirectory);
    connect(m_store.get(), &HistoryStore::copiesNotSaved, this, &AppDelegate::presentCopiesNotSavedAlert);
    // Failed deletions and failed clears share one alert builder and differ only in wording.
    connect(m_store.get(), &HistoryStore::itemsNotDeleted, this, [this](const QString& reason) {
        presentRemovalNotSavedAlert(QStringLiteral("Kestrova can’t delete your copies"),
                                    QStringLiteral("Kestrova couldn’t delete copies from its library at "),
                                    QStringLiteral(", so they will be back the next time Kestrova starts.\n\nClose "
                                                   "any program that is holding the library, then restart Kestrova "
                                                   "and delete them again."),
                                    reason);
    });
    connect(m_store.get(), &HistoryStore::historyNotCleared, this, [this](const QString& reason) {
        presentRemovalNotSavedAlert(QStringLiteral("Kestrova can’t clear your history"),
                                    QStringLiteral("Kestrova couldn’t delete your history from its library at "),
                                    QStringLiteral(", so it will be back the next time Kestrova starts.\n\nClose "
                                                   "any program that is holding the library, then restart Kestrova "
                                                   "and clear the history again."),
                                    reason);
    });
    // The first query typed into the shelf finds the search's fields ready.
    m_store->warmSearch();
    m_store->sweepImages();

    // Capture and the shelf both read m_store and m_imagesDirectory, which must be set above.
    startCapture();
    createPanel();

    QPointer<AppDelegate> self(this);
    // Through a QPointer, so a hot key firing after the delegate is gone does nothing.
    m_hotkeyManager = std::make_unique<HotkeyManager>(m_services.hotkeyBackend, [self] {
        if (self && self->m_panel) self->m_panel->toggle();
    });
    const Hotkey saved{settings.hotkeyKeyCode(), settings.hotkeyModifiers()};
    // A pair that fails here leaves no last good hot key, so registerWantedHotkey then has nothing
    // to roll back to.
    if (m_hotkeyManager->registerHotkey(saved.first, saved.second)) m_lastGoodHotkey = saved;

    createStatusItem();
    // Must precede installMainMenu, which calls m_mainWindow->setMainMenu without a null check.
    createMainWindowController();
    UpdaterService::shared();
    installMainMenu();
    // Its first delivery schedules one refresh, which registers the same saved pair again on a
    // later turn.
    observeHotkeySettings();
    promptForAccessibilityIfNeeded();
    // Only scheduled here, so it shows after launch has returned.
    if (opened->unreachableDirectory) presentTemporaryStorageAlert(*opened->unreachableDirectory);
    showWelcomeOnFirstLaunch();
    return true;
}

void AppDelegate::startCapture()
{
    HistoryStore* store = m_store.get();
    m_monitor = std::make_unique<ClipboardMonitor>(
        m_services.settings, m_services.pasteboard, m_services.workspace,
        [store](ClipboardItem item) { store->addCapturedItem(std::move(item)); }, store);
    // Set before start, so captured images go to the fallback folder when the database is there.
    m_monitor->setImagesDirectory(m_imagesDirectory);
    m_monitor->start();
}

void AppDelegate::createPanel()
{
    HistoryStore* store = m_store.get();
    m_pasteService = std::make_unique<PasteService>(
        PasteContext{m_services.pasteboard, m_services.workspace, m_services.keystrokes, m_services.trust,
                     m_services.codeIdentity, m_services.defaults, m_services.scheduler, m_imagesDirectory,
                     // An item loaded abridged is pasted whole.
                     [store](const ClipboardItem& item) { return store->completeItem(item); }});
    m_appIcons = std::make_unique<CardAppIconCache>(m_services.workspace);

    QPointer<AppDelegate> self(this);
    // An empty QRect when the delegate, controller or status item is gone.
    auto statusItemFrame = [self] {
        if (!self || !self->m_statusItemController || !self->m_statusItemController->statusItem()) return QRect();
        return self->m_statusItemController->statusItem()->geometry();
    };
    auto openDirectPasteHelp = [self] {
        if (self && self->m_mainWindow) self->m_mainWindow->show(MainTab::welcome);
    };
    // An empty QIcon once the delegate or the icon cache is gone.
    auto appIcon = [self](const std::optional<QString>& id) {
        return self && self->m_appIcons ? self->m_appIcons->icon(id) : QIcon();
    };
    PanelController::Platform platform{.workspace = m_services.workspace,
                                       .pasteService = m_pasteService.get(),
                                       .globalMouseMonitor = m_services.globalMouseMonitor,
                                       .statusItemFrame = statusItemFrame,
                                       .openDirectPasteHelp = openDirectPasteHelp,
                                       .appIcon = appIcon,
                                       .scheduler = m_services.scheduler};
    // The panel gets the paste service as a raw pointer, which constrains the destructor's order.
    m_panel = std::make_unique<PanelController>(*m_store, m_services.settings, std::move(platform));
}

bool AppDelegate::isCapturing() const
{
    return m_monitor && m_monitor->isRunning();
}

void AppDelegate::createStatusItem()
{
    QPointer<AppDelegate> self(this);
    StatusItemController::Actions actions;
    actions.togglePanel = [self] {
        if (self && self->m_panel) self->m_panel->toggleFromStatusItem();
    };
    actions.openSettings = [self] {
        if (self) self->showSettings();
    };
    actions.openMainWindow = [self] {
        if (self && self->m_mainWindow) self->m_mainWindow->show(MainTab::welcome);
    };
    actions.checkForUpdates = [] { UpdaterService::shared().checkForUpdates(); };
    actions.hasUpdater = [] { return UpdaterService::shared().hasUpdater(); };
    actions.quit = m_services.quit;
    actions.accessibilityStatus = [self] {
        // Reports granted when the delegate is gone, so a late call never asks for a prompt.
        return self ? self->m_accessibility.status(self->m_services.defaults) : AccessibilityStatus::granted();
    };
    actions.promptForAccessibility = [self] {
        if (self) self->m_services.trust.isProcessTrustedWithPrompt();
    };
    actions.shelfShortcut = [self] {
        if (!self || !self->m_hotkeyManager) return QKeySequence();
        const std::optional<quint32> keyCode = self->m_hotkeyManager->registeredKeyCode();
        const std::optional<quint32> modifiers = self->m_hotkeyManager->registeredModifiers();
        // Empty unless both halves are registered, e.g. after a launch whose saved pair failed.
        if (!keyCode || !modifiers) return QKeySequence();
        return ShortcutDisplay::keySequence(*keyCode, *modifiers);
    };
    m_statusItemController =
        std::make_unique<StatusItemController>(m_services.settings, std::move(actions), m_services.showsStatusItem);
}

void AppDelegate::createMainWindowController()
{
    QPointer<AppDelegate> self(this);
    MainWindowController::Platform platform{
        m_services.activationPolicy,
        m_services.workspace,
        m_services.settings,
        UpdaterService::shared(),
        [self] {
            return self ? self->m_accessibility.status(self->m_services.defaults) : AccessibilityStatus::granted();
        },
        [self] {
            if (self) self->m_services.trust.isProcessTrustedWithPrompt();
        },
        BuildInfo::current().buildNumber,
    };
    m_mainWindow = std::make_unique<MainWindowController>(std::move(platform));
    SettingsWindowController::installPages(*m_mainWindow);
    // Orders the main window out, then shows or hides the shelf: once the
    // window manager has put another window in front when the main window
    // was the active one.
    m_mainWindow->configure(m_store.get(), [self] {
        if (!self) return;
        QWidget* window = self->m_mainWindow->window();
        // Read before hide(), which would change the window's visible and active state.
        const bool wasActive = window && window->isVisible() && window->isActiveWindow();
        if (window) window->hide();
        if (!self->m_panel) return;
        if (wasActive)
            self->m_panel->toggleAfterOwnWindowHides();
        else
            self->m_panel->toggle();
    });
}

void AppDelegate::installMainMenu()
{
    QPointer<AppDelegate> self(this);
    MainMenuBar::Actions actions;
    actions.showAbout = [self] {
        if (self && self->m_mainWindow) self->m_mainWindow->show(MainTab::about);
    };
    actions.showSettings = [self] {
        if (self) self->showSettings();
    };
    actions.closeAllWindows = [self] {
        if (self) self->closeAllWindows();
    };
    actions.quit = m_services.quit;
    // The shelf gets the same shortcuts as the menu, since it is created before this runs.
    if (m_panel) m_panel->setApplicationShortcuts(MainMenuBar::applicationShortcuts(actions));
    m_mainWindow->setMainMenu(std::move(actions));
}

void AppDelegate::showSettings()
{
    if (m_store) SettingsWindowController::shared().show(*m_store);
}

void AppDelegate::closeAllWindows()
{
    // The shelf goes through its controller, which keeps its state.
    const QWidget* shelf = m_panel ? m_panel->panel() : nullptr;
    if (m_panel && m_panel->isShown()) m_panel->hide();
    // Titled windows close as their close button would; the panels hide.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == shelf || !window->isVisible()) continue;
        // A frameless window, or any type other than Window or Dialog, counts as a panel and is
        // only hidden, so no close event reaches it.
        const bool titled = !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
                            (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog);
        if (titled)
            window->close();
        else
            window->hide();
    }
}

void AppDelegate::promptForAccessibilityIfNeeded()
{
    UserDefaults& defaults = m_services.defaults;
    // A granted status clears the counter, so a later revocation can prompt again.
    if (m_accessibility.status(defaults).isGranted()) {
        defaults.remove(accessibilityPromptCountKey);
        return;
    }
    const qint64 count = defaults.integer(accessibilityPromptCountKey).value_or(0);
    // Counts 0 and 1 prompt and become 1 and 2; at 2 it stops, so at most two prompts until access
    // is granted.
    if (count > 1) return;
    defaults.set(accessibilityPromptCountKey, count + 1);
    m_services.trust.isProcessTrustedWithPrompt();
}

void AppDelegate::showWelcomeOnFirstLaunch()
{
    UserDefaults& defaults = m_services.defaults;
    // An absent key reads as false, so only the first launch shows the welcome page.
    if (defaults.boolean(didShowWelcomeKey).value_or(false)) return;
    defaults.set(didShowWelcomeKey, true);
    m_mainWindow->show(MainTab::welcome);
}

void AppDelegate::observeHotkeySettings()
{
    AppSettings& settings = m_services.settings;
    // Each setting delivers its current value at once, then every change;
    // a value equal to the one delivered before is dropped.
    auto onKeyCode = [this](quint32 value) {
        // Repeated values are dropped, so a setting delivering the pair it already delivered
        // causes no refresh.
        if (m_deliveredKeyCode == value) return;
        m_deliveredKeyCode = value;
        scheduleHotkeyRefresh();
    };
    auto onModifiers = [this](quint32 value) {
        if (m_deliveredModifiers == value) return;
        m_deliveredModifiers = value;
        scheduleHotkeyRefresh();
    };
    m_cancellables << connect(&settings, &AppSettings::hotkeyKeyCodeChanged, this, onKeyCode);
    m_cancellables << connect(&settings, &AppSettings::hotkeyModifiersChanged, this, onModifiers);
    // Delivers the current values at once through the same filters, which schedules one refresh.
    onKeyCode(settings.hotkeyKeyCode());
    onModifiers(settings.hotkeyModifiers());
}

void AppDelegate::scheduleHotkeyRefresh()
{
    // Coalesces: a key code change and a modifier change in the same turn give one refresh.
    if (m_hotkeyRefreshScheduled) return;
    m_hotkeyRefreshScheduled = true;
    // The settings announce a value before storing it, and the recorder
    // writes the key code and then the modifiers: the refresh reads the
    // final pair on a later turn.
    m_services.scheduler.schedule(0, this, [this] { refreshHotkey(); });
}

void AppDelegate::refreshHotkey()
{
    // Cleared before registering, so a change made during the refresh schedules a new one.
    m_hotkeyRefreshScheduled = false;
    registerWantedHotkey();
    if (m_statusItemController) m_statusItemController->refreshShelfShortcut();
}

void AppDelegate::registerWantedHotkey()
{
    AppSettings& settings = m_services.settings;
    const Hotkey wanted{settings.hotkeyKeyCode(), settings.hotkeyModifiers()};
    // Only a successful registration becomes the pair to fall back to.
    if (m_hotkeyManager && m_hotkeyManager->registerHotkey(wanted.first, wanted.second)) {
        m_lastGoodHotkey = wanted;
        return;
    }
    Log::write(QStringLiteral("[Kestrova] shortcut keyCode ") + QString::number(wanted.first) +
               QStringLiteral(" modifiers ") + QString::number(wanted.second) +
               QStringLiteral(" is unavailable (already in use)"));
    // Rolls back only when a different good pair exists; when the wanted pair is itself the last
    // good one, nothing is rewritten.
    if (m_lastGoodHotkey && *m_lastGoodHotkey != wanted) {
        const Hotkey good = *m_lastGoodHotkey;
        settings.setHotkeyKeyCode(good.first);
        settings.setHotkeyModifiers(good.second);
        // Registered directly, so the old shortcut works without waiting for another refresh.
        if (m_hotkeyManager) m_hotkeyManager->registerHotkey(good.first, good.second);
    }
}

void AppDelegate::presentTemporaryStorageAlert(const QString& primaryDirectory)
{
    AlertPresenter& alerts = m_services.alerts;
    // Captures the presenter by reference and the path by value; the delegate as context drops the
    // call if it is destroyed first.
    m_services.scheduler.schedule(0, this, [&alerts, primaryDirectory] {
        alerts.runModal(
            {AlertPresenter::Style::warning, QStringLiteral("Kestrova can’t reach its library"),
             QStringLiteral("Kestrova couldn’t open its library at ") + primaryDirectory +
                 QStringLiteral(", so it fell back to temporary storage. Anything you copy or pin during this "
                                "session will be lost when you quit, and your previous history is not being "
                                "shown.\n\nCheck that the folder exists and is readable and writable, then restart "
                                "Kestrova."),
             QStringLiteral("OK")});
    });
}

void AppDelegate::presentCopiesNotSavedAlert(const QString& reason)
{
    AlertPresenter& alerts = m_services.alerts;
    // Computed now, so the scheduled alert does not read the database later.
    const QString directory = pathText(m_database->filePath().parent_path());
    m_services.scheduler.schedule(0, this, [&alerts, directory, reason] {
        alerts.runModal({AlertPresenter::Style::warning, QStringLiteral("Kestrova can’t save your copies"),
                         QStringLiteral("Kestrova couldn’t save a copy to its library at ") + directory +
                             QStringLiteral(" (") + reason +
                             QStringLiteral("), so it is not in your history. Copies that can’t be saved aren’t "
                                            "shown.\n\nFree some disk space, or close any program that is holding "
                                            "the library, then copy again."),
                         QStringLiteral("OK")});
    });
}

void AppDelegate::presentRemovalNotSavedAlert(const QString& title, const QString& lead, const QString& tail,
                                              const QString& reason)
{
    AlertPresenter& alerts = m_services.alerts;
    // E.g. reason "database is locked" gives "…library at /home/u/data (database is locked), so
    // they will be back…".
    const QString text = lead + pathText(m_database->filePath().parent_path()) + QStringLiteral(" (") + reason +
                         QStringLiteral(")") + tail;
    m_services.scheduler.schedule(0, this, [&alerts, title, text] {
        alerts.runModal({AlertPresenter::Style::warning, title, text, QStringLiteral("OK")});
    });
}

void AppDelegate::applicationShouldHandleReopen()
{
    // Ignored until the main window controller exists.
    if (m_mainWindow) m_mainWindow->reopen();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_monitor) m_monitor->stop();
    if (m_hotkeyManager) m_hotkeyManager->unregister();
    for (const QMetaObject::Connection& connection : std::as_const(m_cancellables))
        disconnect(connection);
    // Cleared, so the call the destructor repeats after a normal quit finds nothing left to
    // disconnect.
    m_cancellables.clear();
}
