/*
 * Builds the menu bar from four callbacks, any of which may be empty: the application menu calls
 * them through run(), and applicationShortcuts pairs the same callbacks with the same key
 * sequences. Edit commands go by slot name to whichever widget has focus. The Window menu's Close
 * and Minimize act on the active window, and its list of open windows is rebuilt each time the
 * menu is about to show. m_windowItems holds the actions added by the last rebuild so the next one
 * can remove them.
 */
#include "UI/MainWindow/MainMenuBar.h"

#include <QApplication>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>

namespace {

void run(const std::function<void()>& action)
{
    // Calling an empty std::function would throw bad_function_call, so an unset callback makes its
    // item do nothing.
    if (action) action();
}

} // namespace

const QKeySequence MainMenuBar::settingsKeys{Qt::CTRL | Qt::Key_Comma};
const QKeySequence MainMenuBar::hideKeys{Qt::CTRL | Qt::Key_H};
const QKeySequence MainMenuBar::quitKeys{Qt::CTRL | Qt::Key_Q};

QList<ApplicationShortcut> MainMenuBar::applicationShortcuts(const Actions& actions)
{
    // Each lambda captures a copy of its callback, so later changes to the passed Actions do not
    // reach it.
    return {{settingsKeys, [action = actions.showSettings] { run(action); }},
            {hideKeys, [action = actions.hide] { run(action); }},
            {quitKeys, [action = actions.quit] { run(action); }}};
}

MainMenuBar::MainMenuBar(Actions actions, QWidget* parent) : QMenuBar(parent), m_actions(std::move(actions))
{
    // Linux has no global application menu: the first menu carries the program's name.
    QMenu* application = addMenu(QStringLiteral("Kestrova"));
    // These lambdas read the menu bar's stored m_actions, and with the bar as their context they
    // are disconnected when it is destroyed.
    application->addAction(QStringLiteral("About Kestrova"), this, [this] { run(m_actions.showAbout); });
    application->addSeparator();
    application->addAction(QStringLiteral("Settings…"), settingsKeys, this, [this] { run(m_actions.showSettings); });
    application->addSeparator();
    application->addAction(QStringLiteral("Hide Kestrova"), hideKeys, this, [this] { run(m_actions.hide); });
    application->addAction(QStringLiteral("Quit Kestrova"), quitKeys, this, [this] { run(m_actions.quit); });

    QMenu* edit = addMenu(QStringLiteral("Edit"));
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
        // A null title marks a separator in the table.
        if (!entry.title) {
            edit->addSeparator();
            continue;
        }
        // Only the pointer to the string literal is captured, because the table itself is local to
        // the constructor.
        const char* slot = entry.slot;
        edit->addAction(QString::fromLatin1(entry.title), entry.keys, this, [slot] { sendToFocusedField(slot); });
    }

    m_windowMenu = addMenu(QStringLiteral("Window"));
    m_windowMenu->addAction(QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this, [] {
        // Acts on whichever window is active when the item is chosen, and does nothing when none
        // is.
        if (QWidget* active = QApplication::activeWindow()) active->close();
    });
    m_windowMenu->addAction(QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), this, [] {
        if (QWidget* active = QApplication::activeWindow()) active->showMinimized();
    });
    // Rebuilding on each opening lists windows opened, closed or retitled since the last time.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainMenuBar::refreshWindowList);
}

void MainMenuBar::refreshWindowList()
{
    for (QAction* item : std::as_const(m_windowItems)) {
        // Each item is removed from the menu before it is deleted.
        m_windowMenu->removeAction(item);
        delete item;
    }
    m_windowItems.clear();
    // The program's open windows, as the desktop's window menu would list
    // them: ordinary titled windows on screen, minimised ones included.
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only plain Qt::Window types count, so dialogs, popups and tool windows are left out, as
        // are frameless ones; minimised windows are still visible.
        if (window->windowType() == Qt::Window && !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
            window->isVisible())
            windows << window;
    }
    // No windows means no separator either.
    if (windows.isEmpty()) return;
    // The separator is recorded too, so the next rebuild removes it.
    m_windowItems << m_windowMenu->addSeparator();
    for (QWidget* window : std::as_const(windows)) {
        // Doubles each ampersand so a title such as "A & B" shows its "&" instead of turning it
        // into a mnemonic.
        QAction* item = m_windowMenu->addAction(QString(window->windowTitle()).replace(u'&', QStringLiteral("&&")));
        item->setCheckable(true);
        // The check mark shows the active window.
        item->setChecked(window == QApplication::activeWindow());
        // The guarded pointer becomes null if the window is deleted, and the triggered handler
        // then returns early.
        QPointer<QWidget> target(window);
        connect(item, &QAction::triggered, this, [target] {
            if (!target) return;
            // A minimised window is restored before it is raised and activated.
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
    // Looks up the normalised signature, such as "copy()", in the focused widget's meta-object, so
    // widgets without that slot are left alone.
    if (meta->indexOfSlot(QMetaObject::normalizedSignature((QByteArray(slot) + "()").constData())) < 0) return;
    QMetaObject::invokeMethod(field, slot);
}

QAction* MainMenuBar::item(const QString& menu, const QString& text) const
{
    // Matches by exact text, "…" included, returning the first match and skipping top-level
    // actions that have no menu.
    for (QAction* top : actions()) {
        if (top->text() != menu || !top->menu()) continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == text) return action;
    }
    return nullptr;
}
