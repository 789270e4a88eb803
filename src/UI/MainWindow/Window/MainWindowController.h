#pragma once
#include "UI/MainWindow/Window/MainMenuBar.h"
#include "UI/MainWindow/Window/MainTab.h"
#include "UI/MainWindow/Window/MainWindowModel.h"
#include "UI/MainWindow/Window/MainWindowView.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class ActivationPolicy;
class AppSettings;
class HistoryStore;
class UpdaterService;
class Workspace;

// Owns the one main window: builds it on the first request, keeps it for the
// rest of the run, opens it on a page and places it once. Switches the
// activation policy: regular while an ordinary titled window is on screen
// (every show, every such window becoming active), accessory again when a
// window closes and no such window remains. Panels and dialogs never count.
// Every part of the program that wants the main window calls show().
// Main thread only.
class MainWindowController : public QObject {
    Q_OBJECT
  public:
    static constexpr int width = 780;
    static constexpr int height = 540;

    struct Platform {
        ActivationPolicy& policy;
        Workspace& workspace;
        AppSettings& settings;
        UpdaterService& updater;
        std::function<AccessibilityStatus()> accessibilityStatus;
        std::function<void()> promptForAccessibility;
        // Shown on the About page beside the version.
        QString buildNumber;
    };

    explicit MainWindowController(Platform platform, QObject* parent = nullptr);
    ~MainWindowController() override;

    // The controller the shell made; null before it exists and after it is gone.
    static MainWindowController* shared();

    // Hands over the history store and the open-shelf action, replacing
    // earlier ones. A window that exists keeps its store; its open-shelf
    // button calls the newest action.
    void configure(HistoryStore* store, std::function<void()> openShelf);
    // Opens the main window on a page. Refused (one log line, no other
    // effect) until configure has given a store.
    void show(MainTab tab);
    // The user asked the running program to come forward: the last page
    // while the window exists and was not closed, else Welcome.
    void reopen();
    // The menu bar the window carries; given by the shell at launch.
    void setMainMenu(MainMenuBar::Actions actions);
    // A page to build for a tab, for this and every later window.
    void setPageFactory(MainTab tab, MainWindowView::PageFactory factory);

    MainWindowModel& model() { return m_model; }
    HistoryStore* store() const { return m_store; }
    // For the settings facade: gives a store when there is none yet.
    void setStore(HistoryStore* store) { m_store = store; }
    QWidget* window() const { return m_window.get(); }
    MainWindowView* view() const { return m_view; }
    MainMenuBar* menuBar() const { return m_menuBar; }
    bool hasBeenPositioned() const { return m_hasBeenPositioned; }
    bool wasClosedByUser() const { return m_wasClosedByUser; }
    // The window exists and is on screen, not minimised.
    bool isWindowVisible() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void installWindowObserversIfNeeded();
    void makeWindow();
    void installMenuBar();
    void windowWillClose(QWidget* window);
    void windowDidBecomeKey(QWidget* window);
    void revertToAccessoryIfNoWindowsRemain(QWidget* excluding);

    Platform m_platform;
    MainWindowModel m_model;
    HistoryStore* m_store = nullptr;
    std::function<void()> m_openShelf;
    std::unique_ptr<QWidget> m_window;
    MainWindowView* m_view = nullptr;
    QPointer<MainMenuBar> m_menuBar;
    std::optional<MainMenuBar::Actions> m_menuActions;
    QHash<int, MainWindowView::PageFactory> m_pageFactories; // by MainTab
    bool m_hasBeenPositioned = false;
    bool m_observersInstalled = false;
    bool m_wasClosedByUser = false;
};
