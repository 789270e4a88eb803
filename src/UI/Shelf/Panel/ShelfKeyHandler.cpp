/*
 * Routes a key press in the shown shelf to a store or controller action and reports whether it was
 * consumed. handleKeyDown first checks whether a text widget has the focus, then decides per key;
 * Command combinations go to commandShortcut, and printable text that nothing else takes is
 * appended to the store's search query, which also asks the root view to focus the search field. A
 * false result lets the key go on to the focused view.
 */
#include "UI/Shelf/Panel/ShelfKeyHandler.h"

#include "Core/AppNotifications.h"
#include "Core/GraphemeBreaks.h"
#include "Core/Store/HistoryStore.h"
#include "UI/Shelf/Panel/KestrovaPanel.h"
#include "UI/Shelf/Panel/PanelController.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Command, Option and Control of the design.
constexpr Qt::KeyboardModifier command = Qt::ControlModifier;
constexpr Qt::KeyboardModifier option = Qt::AltModifier;
constexpr Qt::KeyboardModifier control = Qt::MetaModifier;

// Reuses this thread's breaker, resetting its text on each call; a letter followed by a combining
// accent counts as one cluster.
qint64 graphemeCount(const QString& text)
{
    GraphemeBreaks& breaks = GraphemeBreaks::forThisThread();
    breaks.setText(text);
    return breaks.count();
}

} // namespace

// A line edit counts as editing even when read-only; the two text views count only when editable.
bool ShelfKeyHandler::isEditing(const QWidget* window)
{
    if (!window) return false;
    const QWidget* focus = window->focusWidget();
    if (!focus) return false;
    if (qobject_cast<const QLineEdit*>(focus)) return true;
    if (const auto* text = qobject_cast<const QTextEdit*>(focus)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus)) return !plain->isReadOnly();
    return false;
}

bool ShelfKeyHandler::isTypedCharacter(const QString& text)
{
    // The count check comes first, so an emoji built from several code points passes. After it,
    // only the first code point is tested: "é" passes, a tab (0x09) or DEL fails, and so does
    // anything in 0xF700–0xF8FF.
    if (text.isEmpty() || graphemeCount(text) != 1) return false;
    const char32_t first = text.toUcs4().first();
    return first >= 0x20 && first != 0x7f && !(first >= 0xF700 && first <= 0xF8FF);
}

bool ShelfKeyHandler::handleKeyDown(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool editing = isEditing(m_controller.panel());
    const bool commandHeld = modifiers & command;
    HistoryStore& store = m_controller.store();

    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key repeats: only its first press pastes.
        if (!event.isAutoRepeat()) pasteSelected(event);
        return true;
    case Qt::Key_Escape:
        // One layer per press, also while the key is held.
        if (!event.isAutoRepeat()) escape();
        return true;
    case Qt::Key_Space:
        // Breaking out while editing reaches the tail, which gives the space to the field unless
        // Command with F or a digit claims it.
        if (editing) break;
        if (commandHeld) return commandShortcut(event);
        // Control+Space passes on; Option+Space goes into the search as the text the key produced.
        if (modifiers & control) return false;
        if (modifiers & option) return typedCharacter(event.text());
        if (!event.isAutoRepeat()) togglePreview();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // During a search these keys reach the tail, where only text that isTypedCharacter accepts
        // is taken, so they normally pass on to the field.
        if (editing || isSearchOnScreen()) break;
        deleteSelected();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (commandHeld) return commandShortcut(event);
        // While editing, Left and Right move the field's cursor instead of the selection.
        if (editing) return false;
        store.moveSelection(event.key() == Qt::Key_Left ? -1 : 1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (commandHeld) return commandShortcut(event);
        // Up and Down move the selection even while a field is focused.
        store.moveSelection(event.key() == Qt::Key_Up ? -1 : 1);
        return true;
    default: break;
    }

    // Any other key.
    if (commandHeld) return commandShortcut(event);
    if ((modifiers & control) || editing) return false;
    return typedCharacter(event.text());
}

bool ShelfKeyHandler::commandShortcut(const QKeyEvent& event)
{
    if (event.modifiers() & (option | control)) return false;
    const int key = event.key();
    if (key == Qt::Key_F) {
        emit AppNotifications::shared().kestrovaFocusSearch();
        return true;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Key_1 to Key_9 are consecutive, so Command+3 gives n = 3 and pastes visible.at(2). A
        // repeat, or fewer than n visible items, is consumed without pasting.
        const qsizetype n = key - Qt::Key_0;
        if (event.isAutoRepeat()) return true;
        const VisibleItems& visible = m_controller.store().visibleItems();
        if (visible.size() >= n) {
            const ClipboardItem item = visible.at(n - 1);
            m_controller.paste(item);
        }
        return true;
    }
    return false;
}

bool ShelfKeyHandler::typedCharacter(const QString& text)
{
    if (!isTypedCharacter(text)) return false;
    HistoryStore& store = m_controller.store();
    // Appends to the existing query: "ab" followed by "c" searches "abc".
    store.setSearchQuery(store.searchQuery() + text);
    // The root view reveals the search row and focuses its field; later keys
    // go to the field, since keys pass while editing.
    emit AppNotifications::shared().kestrovaFocusSearch();
    return true;
}

void ShelfKeyHandler::pasteSelected(const QKeyEvent& event)
{
    const std::optional<ClipboardItem> item = m_controller.selectedItem();
    if (!item) return;
    // Shift+Return calls paste with its extra flag set.
    if (event.modifiers() & Qt::ShiftModifier)
        m_controller.paste(*item, true);
    else
        m_controller.paste(*item);
}

// Peels one layer per press: first the preview, then the query, and only then the shelf itself.
void ShelfKeyHandler::escape()
{
    HistoryStore& store = m_controller.store();
    if (m_controller.isPreviewShown())
        m_controller.setPreviewShown(false);
    else if (!store.searchQuery().isEmpty())
        store.setSearchQuery(QString());
    else
        m_controller.hide();
}

void ShelfKeyHandler::togglePreview()
{
    // Opening needs an item; the controller's selectedItem falls back to the first visible one.
    if (m_controller.isPreviewShown())
        m_controller.setPreviewShown(false);
    else if (m_controller.selectedItem())
        m_controller.setPreviewShown(true);
}

void ShelfKeyHandler::deleteSelected()
{
    HistoryStore& store = m_controller.store();
    const std::optional<QUuid> selected = store.selectedItemID();
    // Nothing is deleted without a selection or with an empty visible list.
    if (!selected || store.visibleItems().isEmpty()) return;
    store.deleteItems({*selected});
    // If the deletion left no selection, an open preview would have nothing to show, so it closes.
    if (m_controller.isPreviewShown() && !store.selectedItemID()) m_controller.setPreviewShown(false);
}

bool ShelfKeyHandler::isSearchOnScreen() const
{
    // The row counts as on screen when it is revealed or holds a query, even one made only of
    // spaces.
    return m_controller.isSearchRevealed() || !m_controller.store().searchQuery().isEmpty();
}
