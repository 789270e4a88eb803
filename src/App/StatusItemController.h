#pragma once
#include "Core/Paste/AccessibilityStatus.h"

#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>

class AppSettings;
class QAction;
class QMenu;

// The tray icon: a left click toggles the shelf; a right click, or a left
// click with Super held, opens the menu (window, shelf, pause, settings,
// updates, quit), headed by a note and a fix when pasting is not possible.
// The menu is refreshed every time it opens. It is the icon's context menu:
// a StatusNotifierItem host (xfce4-panel, Plasma, GNOME's AppIndicator)
// reads it over D-Bus and draws it itself on a right click, which it never
// reports to the program; on an XEmbed tray Qt opens it on the right click.
class StatusItemController : public QObject {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> togglePanel;
        std::function<void()> openSettings;
        std::function<void()> openMainWindow;
        std::function<void()> checkForUpdates;
        // Whether there is an updater to check with (none on Linux, where
        // the system's packages update Kestrova); "Check for Updates…" is
        // disabled without one. Read afresh whenever the menu opens.
        std::function<bool()> hasUpdater;
        std::function<void()> quit;
        // Read afresh whenever the menu opens and when the fix is chosen.
        std::function<AccessibilityStatus()> accessibilityStatus;
        // The fix: asks the system again (on Linux: whether the X server
        // offers XTEST; the answer is logged). There is no settings pane.
        std::function<void()> promptForAccessibility;
        // The global shortcut in force, which "Open Shelf" shows; empty when
        // none is registered. Read whenever the menu opens and on
        // refreshShelfShortcut.
        std::function<QKeySequence()> shelfShortcut;
    };

    static constexpr int noteLineLength = 46;

    // showIcon false builds the menu without putting an icon in the tray.
    StatusItemController(AppSettings& settings, Actions actions, bool showIcon = true, QObject* parent = nullptr);
    ~StatusItemController() override;

    QSystemTrayIcon* statusItem() const { return m_statusItem; }
    QMenu* menu() const { return m_menu; }
    QAction* pauseItem() const { return m_pauseItem; }
    // The note, one disabled entry per wrapped line (a menu entry draws on one line).
    const QList<QAction*>& noteItems() const { return m_noteItems; }
    QAction* accessibilityActionItem() const { return m_accessibilityActionItem; }

    // A click on the icon; a plain left click toggles the shelf.
    void statusItemClicked(QSystemTrayIcon::ActivationReason reason, Qt::KeyboardModifiers modifiers);
    void refreshPauseItem();
    void refreshAccessibilityItems();
    void refreshUpdatesItem();
    // A host may read the exported menu without opening it first: the
    // launch calls this again whenever the global shortcut changes.
    void refreshShelfShortcut();
    void togglePauseHistory();
    void fixAccessibility();

    // Kestrova's own icon, the one its windows show too (AppIcon).
    static QIcon statusItemImage();

    // Wraps at spaces into lines of at most noteLineLength characters; a
    // longer word stands alone.
    static QString menuNote(const QString& text);

  private:
    void buildMenu();
    void presentMenu();
    AccessibilityStatus currentAccessibilityStatus() const;

    AppSettings& m_settings;
    Actions m_actions;
    QSystemTrayIcon* m_statusItem = nullptr;
    QMenu* m_menu = nullptr;
    QList<QAction*> m_noteItems;
    QAction* m_accessibilityActionItem = nullptr;
    QAction* m_accessibilitySeparator = nullptr;
    QAction* m_pauseItem = nullptr;
    QAction* m_updatesItem = nullptr;
    QAction* m_openShelfItem = nullptr;
};
