#pragma once
#include <QString>

class PanelController;
class QKeyEvent;
class QWidget;

// Turns keys pressed in the shown shelf into shelf commands before its views
// see them: paste, the preview, delete, moving the selection, search. Keys
// it does not take go on to the focused view. Keys: Command is Ctrl, Option
// is Alt, Control is Super.
class ShelfKeyHandler {
  public:
    explicit ShelfKeyHandler(PanelController& controller) : m_controller(controller) {}

    // A key press addressed to the shelf's window while it is shown and not
    // hiding. True when the key was consumed.
    bool handleKeyDown(const QKeyEvent& event);

    // The window's focused widget edits text (a line edit, or an editable
    // text view); no focused widget is no editing.
    static bool isEditing(const QWidget* window);
    // Exactly one character (grapheme cluster) that can go into the search:
    // not a control character, not DEL, not a function-key code point.
    static bool isTypedCharacter(const QString& text);

  private:
    bool commandShortcut(const QKeyEvent& event);
    bool typedCharacter(const QString& text);
    void pasteSelected(const QKeyEvent& event);
    void escape();
    void togglePreview();
    void deleteSelected();
    bool isSearchOnScreen() const;

    PanelController& m_controller;
};
