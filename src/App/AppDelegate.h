#pragma once
#include "App/AlertPresenter.h"
#include "App/StatusItemController.h"
#include "App/StorageLocations.h"
#include "Core/Paste/AccessibilityBookkeeping.h"
#include "UI/MainWindow/Window/MainWindowController.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class AccessibilityTrust;
class ActivationPolicy;
class CardAppIconCache;
class CodeIdentity;
class GlobalMouseMonitor;
class KeystrokeSender;
class PasteService;
class AppSettings;
class ClipboardMonitor;
class Database;
class HistoryStore;
class HotkeyBackend;
class HotkeyManager;
class PanelController;
class Pasteboard;
class Scheduler;
class UserDefaults;
class Workspace;

// Builds every long-lived object of the program at launch, in a fixed order,
// wires them together and owns them until the end: the database (with the
// temporary fallback), the history store, the capture monitor, the shelf's
// controller, the global hot key with its settings observation, and the
// status item, the main window's controller with its menu bar, and, on the
// first launch, the Welcome page. Stops capture
// and frees the hot key at quit; a temporary fallback database is removed
// when the delegate goes. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
  public:
    // Everything the delegate uses but does not own; all must outlive it.
    struct Services {
        AppSettings& settings;
        UserDefaults& defaults;
        HotkeyBackend& hotkeyBackend;
        Pasteboard& pasteboard;
        Workspace& workspace;
        AccessibilityTrust& trust;
        CodeIdentity& codeIdentity;
        KeystrokeSender& keystrokes;
        ActivationPolicy& activationPolicy;
        AlertPresenter& alerts;
        Scheduler& scheduler;
        StorageLocations locations;
        // Where captured images go and pruned ones are removed from, while
        // the database is in the data folder.
        QString imagesDirectory;
        // False in tests that need no icon in the tray.
        bool showsStatusItem = true;
        std::function<void()> quit;
        // Clicks in other programs, for hiding the shelf; none: only clicks
        // in this program's windows hide it.
        GlobalMouseMonitor* globalMouseMonitor = nullptr;
    };

    using Hotkey = std::pair<quint32, quint32>; // key code, modifier mask

    struct OpenedDatabase {
        std::unique_ptr<Database> database;
        // The data folder, when it failed and the fallback is in use.
        std::optional<QString> unreachableDirectory;
    };

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence. False when no database could be opened: the
    // fatal alert has been shown and nothing else was created; the caller
    // ends the process with status 1.
    bool applicationDidFinishLaunching();
    // A later launch asked this one to come forward.
    void applicationShouldHandleReopen();
    // Stops capture, frees the hot key, drops the settings subscriptions.
    void applicationWillTerminate();

    // The data folder, else the fallback; nullopt (after the three log
    // lines and the fatal alert) when neither opens.
    static std::optional<OpenedDatabase> makeDatabase(const StorageLocations& locations, AlertPresenter& alerts);

    Database* database() const { return m_database.get(); }
    // The images folder of this session: the one given, or beside the
    // temporary database in the fallback. Whatever reads or writes image
    // files takes it from here (or from the store).
    const QString& imagesDirectory() const { return m_imagesDirectory; }
    HistoryStore* store() const { return m_store.get(); }
    ClipboardMonitor* monitor() const { return m_monitor.get(); }
    PanelController* panel() const { return m_panel.get(); }
    PasteService* pasteService() const { return m_pasteService.get(); }
    HotkeyManager* hotkeyManager() const { return m_hotkeyManager.get(); }
    StatusItemController* statusItemController() const { return m_statusItemController.get(); }
    MainWindowController* mainWindowController() const { return m_mainWindow.get(); }
    const std::optional<Hotkey>& lastGoodHotkey() const { return m_lastGoodHotkey; }
    bool isCapturing() const;

  private:
    void startCapture();
    void createPanel();
    void createStatusItem();
    void createMainWindowController();
    void installMainMenu();
    // The system's prompt on at most two launches while pasting is not allowed.
    void promptForAccessibilityIfNeeded();
    void showWelcomeOnFirstLaunch();
    // The Settings page, handing the controller the store when it has none.
    void showSettings();
    // Closes every window of the program (the shelf through its controller);
    // the tray icon stays.
    void closeAllWindows();
    void observeHotkeySettings();
    void scheduleHotkeyRefresh();
    void refreshHotkey();
    void registerWantedHotkey();
    void presentTemporaryStorageAlert(const QString& primaryDirectory);
    // Copies the library could not keep (a full disk, a lock that never
    // went): told once per run of such failures, like the fallback.
    void presentCopiesNotSavedAlert(const QString& reason);
    // The same style for removals the library kept: `lead`, the library's
    // folder, the reason in parentheses, `tail`.
    void presentRemovalNotSavedAlert(const QString& title, const QString& lead, const QString& tail,
                                     const QString& reason);

    Services m_services;
    AccessibilityBookkeeping m_accessibility;
    std::unique_ptr<Database> m_database;
    // The fallback folder, removed with everything in it when the delegate goes.
    std::optional<std::filesystem::path> m_temporaryStorage;
    QString m_imagesDirectory;
    std::unique_ptr<HistoryStore> m_store;
    std::unique_ptr<ClipboardMonitor> m_monitor;
    std::unique_ptr<PasteService> m_pasteService;
    std::unique_ptr<CardAppIconCache> m_appIcons;
    std::unique_ptr<PanelController> m_panel;
    std::unique_ptr<HotkeyManager> m_hotkeyManager;
    std::unique_ptr<StatusItemController> m_statusItemController;
    std::unique_ptr<MainWindowController> m_mainWindow;
    QList<QMetaObject::Connection> m_cancellables;
    bool m_hotkeyRefreshScheduled = false;
    std::optional<Hotkey> m_lastGoodHotkey;
    std::optional<quint32> m_deliveredKeyCode;
    std::optional<quint32> m_deliveredModifiers;
};
