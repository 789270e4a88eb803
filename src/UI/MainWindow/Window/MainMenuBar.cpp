/*
 * Builds the menu bar from a bundle of callbacks. The application menu runs those callbacks. The
 * Edit menu sends fixed slot names to whichever widget has focus. The Window menu closes or
 * minimizes the active window and lists the open top-level windows. Each Edit item stores its slot
 * name as data, and the enable check reads it back when the menu opens. The window list is rebuilt
 * on every aboutToShow, and m_windowItems remembers what to remove next time. The three
 * application key sequences are static, so applicationShortcuts() can offer the same keys in
 * windows without this bar.
 */
#include "UI/MainWindow/Window/MainMenuBar.h"

#include "UI/Common/SymbolShortcutMenu.h"
#include "UI/MainWindow/Window/FreshChordGuard.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// An unset callback is skipped, so a caller may leave any member of Actions empty.
void run(const std::function<void()>& action)
{
    if (action) action();
}

} // namespace

const QKeySequence MainMenuBar::settingsKeys{Qt::CTRL | Qt::Key_Comma};
const QKeySequence MainMenuBar::closeAllWindowsKeys{Qt::CTRL | Qt::SHIFT | Qt::Key_W};
const QKeySequence MainMenuBar::quitKeys{Qt::CTRL | Qt::Key_Q};

QList<ApplicationShortcut> MainMenuBar::applicationShortcuts(const Actions& actions)
{
    // Each lambda holds its own copy of the std::function, so the shortcuts do not depend on the
    // caller's Actions after this returns.
    return {{settingsKeys, [action = actions.showSettings] { run(action); }},
            {closeAllWindowsKeys, [action = actions.closeAllWindows] { run(action); }},
            {quitKeys, [action = actions.quit] { run(action); }}};
}

// The menu lambdas read m_actions when an item is triggered, so they use the copy moved in here.
MainMenuBar::MainMenuBar(Actions actions, QWidget* parent) : QMenuBar(parent), m_actions(std::move(actions))
{
    // Linux has no global application menu: the first menu carries the program's name.
    QMenu* application = new SymbolShortcutMenu(QStringLiteral("Kestrova"), this);
    addMenu(application);
    application->addAction(QStringLiteral("About Kestrova"), this, [this] { run(m_actions.showAbout); });
    application->addSeparator();
    application->addAction(QStringLiteral("Settings…"), settingsKeys, this, [this] { run(m_actions.showSettings); });
    application->addSeparator();
    application->addAction(QStringLiteral("Close All Windows"), closeAllWindowsKeys, this,
                           [this] { run(m_actions.closeAllWindows); });
    application->addAction(QStringLiteral("Quit Kestrova"), quitKeys, this, [this] { run(m_actions.quit); });

    QMenu* edit = new SymbolShortcutMenu(QStringLiteral("Edit"), this);
    addMenu(edit);
    // A null title marks a separator. The slot name is both what the item calls and the key that
    // the enable check looks up.
    const struct {
        const char* title;
        QKeySequence keys;
        const char* slot;
    } editItems[] = {
        {"Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), "undo"},
        {"Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo"},
        {nullptr, {}, nullptr},
        {"Cut", QKeySequence(Qt::CTRL | Qt::Key_X), "cut"},
        {"Copy", QKeySequence(Qt::CTRL | Qt::Key_C), "copy"},
        {"Paste", QKeySequence(Qt::CTRL | Qt::Key_V), "paste"},
        {"Select All", QKeySequence(Qt::CTRL | Qt::Key_A), "selectAll"},
    };
    for (const auto& entry : editItems) {
        if (!entry.title) {
            edit->addSeparator();
            continue;
        }
        // Copied to a local so the lambda captures the pointer by value; it points at a string
        // literal.
        const char* slot = entry.slot;
        QAction* item =
            edit->addAction(QString::fromLatin1(entry.title), entry.keys, this, [slot] { sendToFocusedField(slot); });
        // Stored so that aboutToShow can ask canSendToFocusedField about this item without a
        // second table.
        item->setData(QByteArray(slot));
    }
    // Like a desktop's menu, the open Edit menu offers only what the focused
    // field can do now. Closed, every item is enabled again: the fields take
    // their keys before any shortcut, and nothing else should lose them.
    connect(edit, &QMenu::aboutToShow, this, [edit] {
        for (QAction* item : edit->actions())
            if (!item->isSeparator()) item->setEnabled(canSendToFocusedField(item->data().toByteArray().constData()));
    });
    connect(edit, &QMenu::aboutToHide, this, [edit] {
        for (QAction* item : edit->actions())
            item->setEnabled(true);
    });

    m_windowMenu = new SymbolShortcutMenu(QStringLiteral("Window"), this);
    addMenu(m_windowMenu);
    // Acts on whatever window is active, not necessarily this bar's window, and does nothing when
    // no window is active.
    QAction* close = m_windowMenu->addAction(QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this, [] {
        if (QWidget* active = QApplication::activeWindow()) active->close();
    });
    QAction* minimize =
        m_windowMenu->addAction(QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), this, [] {
            if (QWidget* active = QApplication::activeWindow()) active->showMinimized();
        });
    // One press acts on one window, and only on the window it was pressed in.
    close->setAutoRepeat(false);
    minimize->setAutoRepeat(false);
    // Parented to the bar, so the application-wide filter it installs is deleted along with the
    // bar.
    auto* guard = new FreshChordGuard(this);
    guard->guard(close);
    guard->guard(minimize);
    // The window list reflects the moment the menu opens; it is not kept up to date while the menu
    // is closed.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainMenuBar::refreshWindowList);
}

void MainMenuBar::refreshWindowList()
{
    // Removes only the actions added by the previous call, its separator included, so Close and
    // Minimize stay.
    for (QAction* item : std::as_const(m_windowItems)) {
        m_windowMenu->removeAction(item);
        delete item;
    }
    m_windowItems.clear();
    // The program's open windows, as the desktop's window menu would list
    // them: ordinary titled windows on screen, minimised ones included.
    QList<QWidget*> windows;
    // Tool windows, popups, dialogs, frameless and hidden windows are left out.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::Window && !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
            window->isVisible())
            windows << window;
    }
    // With no window to list, not even the separator is added.
    if (windows.isEmpty()) return;
    m_windowItems << m_windowMenu->addSeparator();
    for (QWidget* window : std::as_const(windows)) {
        // Ampersands are doubled, so a title like "A & B" shows as written instead of turning B
        // into a mnemonic.
        QAction* item = m_windowMenu->addAction(QString(window->windowTitle()).replace(u'&', QStringLiteral("&&")));
        item->setCheckable(true);
        // Only the active window gets a checkmark.
        item->setChecked(window == QApplication::activeWindow());
        // If the window is deleted before the item is chosen, the QPointer goes null and the
        // lambda does nothing.
        QPointer<QWidget> target(window);
        connect(item, &QAction::triggered, this, [target] {
            if (!target) return;
            // A minimised window is restored first; raise and activate alone would leave it
            // minimised.
            if (target->isMinimized()) target->showNormal();
            target->raise();
            target->activateWindow();
        });
        m_windowItems << item;
    }
}

void MainMenuBar::sendToFocusedField(const char* slot)
{
    // Text fields handle these keys themselves before any shortcut; the
    // menu's commands reach them here when chosen with the pointer.
    QWidget* field = QApplication::focusWidget();
    if (!field) return;
    const QMetaObject* meta = field->metaObject();
    // "()" is appended and the result normalised, so "copy" is looked up as "copy()". A focused
    // widget without that slot, such as a button, receives nothing.
    if (meta->indexOfSlot(QMetaObject::normalizedSignature((QByteArray(slot) + "()").constData())) < 0) return;
    // Called by name, so any widget class that declares the slot receives the call, not just the
    // text widgets checked below.
    QMetaObject::invokeMethod(field, slot);
}

namespace {

// What a text field of either kind can do now, by the command's slot name.
template <typename Field> bool fieldCan(const Field& field, QByteArrayView slot, bool hasText, bool hasSelection)
{
    // Shared by QTextEdit and QPlainTextEdit, which both offer isReadOnly() and document(). The
    // caller works out hasText and hasSelection. An unknown slot name counts as doable.
    const bool editable = !field.isReadOnly();
    if (slot == "undo") return editable && field.document()->isUndoAvailable();
    if (slot == "redo") return editable && field.document()->isRedoAvailable();
    if (slot == "cut") return editable && hasSelection;
    if (slot == "copy") return hasSelection;
    if (slot == "paste") return editable;
    // Select All needs some text but not an editable field.
    if (slot == "selectAll") return hasText;
    return true;
}

} // namespace

bool MainMenuBar::canSendToFocusedField(const char* slot)
{
    QWidget* field = QApplication::focusWidget();
    // With nothing focused every Edit item is disabled; sendToFocusedField would do nothing in
    // that case anyway.
    if (!field) return false;
    // The same slot lookup as sendToFocusedField, so an item is never enabled for a field that
    // would ignore it.
    if (field->metaObject()->indexOfSlot(QMetaObject::normalizedSignature((QByteArray(slot) + "()").constData())) < 0)
        return false;
    const QByteArrayView command(slot);
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) {
        // A password field gives nothing away.
        const bool readable = line->echoMode() == QLineEdit::Normal;
        const bool editable = !line->isReadOnly();
        if (command == "undo") return editable && line->isUndoAvailable();
        if (command == "redo") return editable && line->isRedoAvailable();
        if (command == "cut") return editable && readable && line->hasSelectedText();
        if (command == "copy") return readable && line->hasSelectedText();
        if (command == "paste") return editable;
        if (command == "selectAll") return !line->text().isEmpty();
        return true;
    }
    // QTextEdit and QPlainTextEdit are cast separately because neither derives from the other.
    if (const auto* text = qobject_cast<const QTextEdit*>(field))
        return fieldCan(*text, command, !text->document()->isEmpty(), text->textCursor().hasSelection());
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return fieldCan(*plain, command, !plain->document()->isEmpty(), plain->textCursor().hasSelection());
    // Any other widget that has the slot stays enabled, since its state cannot be read here.
    return true;
}

QAction* MainMenuBar::item(const QString& menu, const QString& text) const
{
    // Titles are compared exactly, ampersands included. The first matching item across the menus,
    // in order, is returned.
    for (QAction* top : actions()) {
        if (top->text() != menu || !top->menu()) continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == text) return action;
    }
    return nullptr;
}
