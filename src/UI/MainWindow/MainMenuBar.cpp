#include "UI/MainWindow/MainMenuBar.h"

#include <QApplication>
#include <QMenu>
#include <QMetaObject>

namespace {

void run(const std::function<void()>& action)
{
    if (action) action();
}

} // namespace

const QKeySequence MainMenuBar::settingsKeys{Qt::CTRL | Qt::Key_Comma};
const QKeySequence MainMenuBar::hideKeys{Qt::CTRL | Qt::Key_H};
const QKeySequence MainMenuBar::quitKeys{Qt::CTRL | Qt::Key_Q};

QList<ApplicationShortcut> MainMenuBar::applicationShortcuts(const Actions& actions)
{
    return {{settingsKeys, [action = actions.showSettings] { run(action); }},
            {hideKeys, [action = actions.hide] { run(action); }},
            {quitKeys, [action = actions.quit] { run(action); }}};
}

MainMenuBar::MainMenuBar(Actions actions, QWidget* parent) : QMenuBar(parent), m_actions(std::move(actions))
{
    // Linux has no global application menu: the first menu carries the program's name.
    QMenu* application = addMenu(QStringLiteral("Kestrova"));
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
        if (!entry.title) {
            edit->addSeparator();
            continue;
        }
        const char* slot = entry.slot;
        edit->addAction(QString::fromLatin1(entry.title), entry.keys, this, [slot] { sendToFocusedField(slot); });
    }

    QMenu* window = addMenu(QStringLiteral("Window"));
    window->addAction(QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this, [] {
        if (QWidget* active = QApplication::activeWindow()) active->close();
    });
    window->addAction(QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), this, [] {
        if (QWidget* active = QApplication::activeWindow()) active->showMinimized();
    });
}

void MainMenuBar::sendToFocusedField(const char* slot)
{
    // Text fields handle these keys themselves before any shortcut; the
    // menu's commands reach them here when chosen with the pointer.
    QWidget* field = QApplication::focusWidget();
    if (!field) return;
    const QMetaObject* meta = field->metaObject();
    if (meta->indexOfSlot(QMetaObject::normalizedSignature((QByteArray(slot) + "()").constData())) < 0) return;
    QMetaObject::invokeMethod(field, slot);
}

QAction* MainMenuBar::item(const QString& menu, const QString& text) const
{
    for (QAction* top : actions()) {
        if (top->text() != menu || !top->menu()) continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == text) return action;
    }
    return nullptr;
}
