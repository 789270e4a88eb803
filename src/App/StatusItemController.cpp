/*
 * Builds the tray menu once, then keeps its entries in step with AppSettings and the Actions
 * callbacks. The pause, paste-access, updates and shelf-shortcut entries are refreshed right after
 * building and again on every aboutToShow. Each callback in Actions may be empty: run and the null
 * checks turn an empty one into a no-op, and an empty accessibilityStatus counts as granted. The
 * controller deletes the parentless menu itself, while the tray icon, made only when showIcon is
 * true, is a child object. Icon clicks go through statusItemClicked, which either toggles the
 * shelf or pops the menu up at the icon or at the cursor.
 */
#include "App/StatusItemController.h"

#include "App/AppIcon.h"
#include "Core/Log.h"
#include "Core/Settings/AppSettings.h"
#include "UI/Common/SymbolShortcutMenu.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>

namespace {

// This text is wrapped by menuNote into lines of at most noteLineLength characters before it is
// shown.
const QString notGrantedNote =
    QStringLiteral("Kestrova can copy but not paste: pasting needs the X server's XTEST extension.");
const QString checkAgainTitle = QStringLiteral("Check Paste Access Again");

// Calling an empty std::function throws std::bad_function_call, so an empty action is skipped.
void run(const std::function<void()>& action)
{
    if (action) action();
}

} // namespace

QIcon StatusItemController::statusItemImage()
{
    return AppIcon::icon();
}

StatusItemController::StatusItemController(AppSettings& settings, Actions actions, bool showIcon, QObject* parent)
    : QObject(parent), m_settings(settings), m_actions(std::move(actions))
{
    // The menu is built before the icon so setContextMenu has it, and it exists even when showIcon
    // is false.
    buildMenu();
    if (!showIcon) return;
    m_statusItem = new QSystemTrayIcon(statusItemImage(), this);
    m_statusItem->setToolTip(QStringLiteral("Kestrova"));
    // Only logged: the icon is still created, given its menu and shown.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        Log::write(QStringLiteral("[Kestrova] status item has no button; menu bar entry unavailable"));
    m_statusItem->setContextMenu(m_menu);
    connect(m_statusItem, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The activation signal carries no modifiers, so they are read when the signal arrives.
        statusItemClicked(reason, QGuiApplication::queryKeyboardModifiers());
    });
    m_statusItem->show();
}

StatusItemController::~StatusItemController()
{
    // The menu was created without a parent, so no QObject owner deletes it. Actions created with
    // the menu as their parent go with it.
    delete m_menu;
}

void StatusItemController::buildMenu()
{
    m_menu = new SymbolShortcutMenu(QStringLiteral("Kestrova"));
    // Starts with no text. refreshAccessibilityItems sets its text and visibility, and note lines
    // are inserted above it.
    m_accessibilityActionItem = m_menu->addAction(QString(), this, &StatusItemController::fixAccessibility);
    m_accessibilitySeparator = m_menu->addSeparator();

    m_menu->addAction(QStringLiteral("Open Kestrova"), this, [this] { run(m_actions.openMainWindow); });
    m_openShelfItem = m_menu->addAction(QStringLiteral("Open Shelf"), this, [this] { run(m_actions.togglePanel); });
    m_pauseItem =
        m_menu->addAction(QStringLiteral("Pause Clipboard History"), this, &StatusItemController::togglePauseHistory);
    m_pauseItem->setCheckable(true);
    QAction* settingsItem =
        m_menu->addAction(QStringLiteral("Settings…"), this, [this] { run(m_actions.openSettings); });
    settingsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_updatesItem =
        m_menu->addAction(QStringLiteral("Check for Updates…"), this, [this] { run(m_actions.checkForUpdates); });
    m_menu->addSeparator();
    QAction* quitItem = m_menu->addAction(QStringLiteral("Quit Kestrova"), this, [this] { run(m_actions.quit); });
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Refreshing on every open picks up changes made elsewhere, such as the pause setting or a new
    // shortcut.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        refreshPauseItem();
        refreshAccessibilityItems();
        refreshUpdatesItem();
        refreshShelfShortcut();
    });
    // The same refreshes run once now, so a host that reads the exported menu before it is first
    // opened sees current entries.
    refreshPauseItem();
    refreshAccessibilityItems();
    refreshUpdatesItem();
    refreshShelfShortcut();
}

void StatusItemController::statusItemClicked(QSystemTrayIcon::ActivationReason reason, Qt::KeyboardModifiers modifiers)
{
    switch (reason) {
    // An XEmbed tray's right click has already opened the context menu; a
    // host that asks for the menu by a call gets it here.
    case QSystemTrayIcon::Context:
        // Skips a second popup while the menu is already showing.
        if (!m_menu->isVisible()) presentMenu();
        return;
    // The second of two quick clicks comes as a double-click, and it is a
    // click as much as the first: it toggles the shelf back, or with Super
    // opens the menu.
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        // The design's Control-click: Control is Super on Linux.
        if (modifiers & Qt::MetaModifier) {
            presentMenu();
            return;
        }
        run(m_actions.togglePanel);
        return;
    // A middle click and any other activation reason are ignored.
    default: return;
    }
}

void StatusItemController::presentMenu()
{
    QPoint at = QCursor::pos();
    // When the icon reports an empty geometry, the menu opens at the cursor instead.
    if (m_statusItem && !m_statusItem->geometry().isEmpty()) at = m_statusItem->geometry().bottomLeft();
    m_menu->popup(at);
}

void StatusItemController::refreshPauseItem()
{
    m_pauseItem->setChecked(m_settings.pauseHistory());
}

void StatusItemController::refreshUpdatesItem()
{
    // Disabled both when hasUpdater is unset and when it returns false.
    m_updatesItem->setEnabled(m_actions.hasUpdater && m_actions.hasUpdater());
}

void StatusItemController::refreshShelfShortcut()
{
    // A missing callback yields an empty sequence, and an unchanged sequence returns early so the
    // entry is not replaced for nothing.
    const QKeySequence keys = m_actions.shelfShortcut ? m_actions.shelfShortcut() : QKeySequence();
    if (m_openShelfItem->shortcut() == keys) return;
    // Tray hosts that draw the menu with libdbusmenu-gtk (xfce4-panel,
    // GNOME's AppIndicator) keep the keys they first drew for an entry: new
    // keys come as a new entry in the same place.
    auto* item = new QAction(QStringLiteral("Open Shelf"), m_menu);
    item->setShortcut(keys);
    connect(item, &QAction::triggered, this, [this] { run(m_actions.togglePanel); });
    // Inserting the new entry before the old one, then removing the old one, keeps it in the same
    // place; m_openShelfItem then points at the new entry.
    m_menu->insertAction(m_openShelfItem, item);
    m_menu->removeAction(m_openShelfItem);
    delete m_openShelfItem;
    m_openShelfItem = item;
}

void StatusItemController::togglePauseHistory()
{
    // The check mark is refreshed at once, without waiting for the next aboutToShow.
    m_settings.setPauseHistory(!m_settings.pauseHistory());
    refreshPauseItem();
}

void StatusItemController::refreshAccessibilityItems()
{
    const AccessibilityStatus status = currentAccessibilityStatus();
    const bool granted = status.isGranted();
    // Old note lines are removed and deleted on every refresh, so repeated refreshes do not stack
    // notes.
    for (QAction* line : std::as_const(m_noteItems)) {
        m_menu->removeAction(line);
        delete line;
    }
    m_noteItems.clear();
    m_accessibilityActionItem->setVisible(!granted);
    m_accessibilitySeparator->setVisible(!granted);
    // When access is granted, the action and separator are hidden and no note lines are added.
    if (granted) return;

    QString note;
    switch (status.kind()) {
    case AccessibilityStatus::Case::notGranted: note = notGrantedNote; break;
    case AccessibilityStatus::Case::possiblyStale:
        // A missing explanation becomes an empty string, so only the base note remains, followed
        // by a space.
        note = notGrantedNote + u' ' + status.explanation().value_or(QString());
        break;
    // With no explanation the note is empty, so no lines are added although "Check Paste Access
    // Again" still shows.
    case AccessibilityStatus::Case::stale: note = status.explanation().value_or(QString()); break;
    case AccessibilityStatus::Case::granted: break;
    }
    m_accessibilityActionItem->setText(checkAgainTitle);
    QFont small = m_accessibilityActionItem->font();
    // The note lines use 85% of the action's font size: 10 pt becomes 8.5 pt.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    for (const QString& text : menuNote(note).split(u'\n', Qt::SkipEmptyParts)) {
        // An action's text treats "&" as a mnemonic marker.
        auto* line = new QAction(QString(text).replace(u'&', QStringLiteral("&&")), m_menu);
        line->setEnabled(false);
        line->setFont(small);
        // Each line goes in just above the action, so the lines keep their order and stand above
        // it.
        m_menu->insertAction(m_accessibilityActionItem, line);
        m_noteItems << line;
    }
}

void StatusItemController::fixAccessibility()
{
    // Linux has no settings pane for any status: every fix asks again.
    if (!currentAccessibilityStatus().isGranted()) run(m_actions.promptForAccessibility);
}

AccessibilityStatus StatusItemController::currentAccessibilityStatus() const
{
    return m_actions.accessibilityStatus ? m_actions.accessibilityStatus() : AccessibilityStatus::granted();
}

QString StatusItemController::menuNote(const QString& text)
{
    QStringList lines;
    QString line;
    // Splitting on spaces and skipping empty parts collapses runs of spaces. With a limit of 46, a
    // 40-character line plus a 6-character word needs 47 characters, so the word starts a new
    // line.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (line.isEmpty()) {
            line = word;
        } else if (line.size() + 1 + word.size() <= noteLineLength) {
            line += u' ' + word;
        } else {
            lines << line;
            line = word;
        }
    }
    // Adds the last line; empty text yields an empty string and so no note lines.
    if (!line.isEmpty()) lines << line;
    return lines.join(u'\n');
}
