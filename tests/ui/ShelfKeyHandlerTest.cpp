// The shelf's keys, sent to its window as the window system delivers them.
#include "UI/Shelf/Panel/ShelfKeyHandler.h"
#include "Core/AppNotifications.h"
#include "ui/ShelfFixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Stands for the shelf's views: records the keys that reach it.
class KeyProbe : public QWidget {
  public:
    // A strong focus policy lets the probe take focus so the window routes keys to it.
    KeyProbe() { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

  protected:
    // Records the key without passing it on, so nothing else acts on it.
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// The search field's stand-in: a line edit that also records its keys.
class FieldProbe : public QLineEdit {
  public:
    QList<int> keys;

  protected:
    // Records the key, then hands it to QLineEdit so typed text still lands in the field.
    void keyPressEvent(QKeyEvent* event) override
    {
        keys << event->key();
        QLineEdit::keyPressEvent(event);
    }
};

class ShelfKeyHandlerTest : public ShelfFixture {
  protected:
    KeyProbe* probe = nullptr;
    FieldProbe* field = nullptr;
    // Spies on the application's focus-search notification. It lives as long as the fixture, so
    // open() clears it after setup.
    QSignalSpy focusSearch{&AppNotifications::shared(), &AppNotifications::kestrovaFocusSearch};

    // Builds and shows the shelf, then replaces its content view with the field above the probe.
    // The probe takes focus, so keys reach the views unless the shelf consumes them.
    void open(const QStringList& strings)
    {
        make(texts(strings));
        showAndSettle();
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        probe = new KeyProbe;
        field = new FieldProbe;
        column->addWidget(field);
        column->addWidget(probe);
        panel().setContentView(content);
        probe->setFocus();
        focusSearch.clear();
    }
    void startEditing() { field->setFocus(); }

    // True when the shelf consumed the key (the views never saw it).
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {},
               bool autoRepeat = false)
    {
        // A key counts as consumed when neither probe's record grew. A key that reaches a view is
        // not.
        const qsizetype before = probe->keys.size() + field->keys.size();
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text, autoRepeat);
        // The event goes to the panel's QWindow, as the window system's keys do, so it takes the
        // same route to the focused widget.
        QCoreApplication::sendEvent(panel().windowHandle(), &event);
        return probe->keys.size() + field->keys.size() == before;
    }
    // Closes the shelf if needed and opens it again, settled.
    void reopen()
    {
        // finishSlide() completes the slide-down before the shelf is shown again.
        controller->hide();
        finishSlide();
        showAndSettle();
    }
    // Runs the paste's hand-over and the keystroke.
    void settlePaste() { scheduler.advance(1000); }
    QString selectedText()
    {
        // Yields an empty string when nothing is selected or the item has no plain text.
        const std::optional<ClipboardItem> item = controller->selectedItem();
        return item ? item->plainText.value_or(QString()) : QString();
    }
};

TEST_F(ShelfKeyHandlerTest, ReturnPastesTheSelectionOnceShiftReturnAsPlainTextAndNothingWhenNothingIsVisible)
{
    open({"one", "two", "three"});
    // The shelf has the keyboard and the editor is slow to come forward: the
    // hand-over lasts its whole delay.
    workspace.frontmost = RunningApplication{workspace.ownProcessIdentifier, QStringLiteral("local.kestrova"),
                                             QStringLiteral("Kestrova"), 0};
    workspace.activationChangesFrontmost = false;
    // Moves the selection from "one" to "two".
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_TRUE(press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    // A second Return and the key's repeats during the slide-down paste
    // nothing more, neither here nor in the views.
    scheduler.advance(50);
    EXPECT_TRUE(press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    controller->paste(*controller->selectedItem());
    scheduler.advance(110);
    EXPECT_TRUE(press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true));
    settlePaste();
    // One write and one keystroke chord in total, and the paste is finished.
    EXPECT_EQ(clipboardText(), QStringLiteral("two"));
    EXPECT_EQ(pasteboard.writeCount(), 1);
    EXPECT_EQ(keystrokes.chordsRequested, 1);
    EXPECT_FALSE(controller->isPasteInFlight());
    // Restores a frontmost editor so the later pastes hand over normally.
    workspace.frontmost = editor();
    workspace.activationChangesFrontmost = true;

    // Shelf back: a held Return's repeats never paste, whatever the timing.
    reopen();
    // A repeat arriving first after reopening is still ignored, and the write count stays at 1.
    EXPECT_TRUE(press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true));
    settlePaste();
    EXPECT_EQ(pasteboard.writeCount(), 1);

    // Keypad Enter with Shift: plain text whatever the setting.
    ClipboardItem rich = texts({"rich"}).first();
    rich.kind = ItemKind::richText;
    rich.htmlString = QStringLiteral("<b>rich</b>");
    // The rich item is created after the three texts. The checks below expect "rich" pasted, so it
    // is the card selected on reopening.
    rich.createdAt = t0 + 1;
    store->addCapturedItem(rich);
    reopen();
    // Keypad Enter arrives as Key_Enter with the keypad modifier, and Shift forces plain text with
    // no HTML.
    EXPECT_TRUE(press(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier));
    settlePaste();
    EXPECT_EQ(clipboardText(), QStringLiteral("rich"));
    EXPECT_FALSE(clipboardHasHtml());
    // Plain Return follows the setting.
    reopen();
    EXPECT_TRUE(press(Qt::Key_Return));
    settlePaste();
    EXPECT_TRUE(clipboardHasHtml());
    // With the setting on, plain Return also drops the HTML.
    settings.setPastePlainTextByDefault(true);
    reopen();
    EXPECT_TRUE(press(Qt::Key_Return));
    settlePaste();
    EXPECT_FALSE(clipboardHasHtml());

    // Nothing visible: swallowed, nothing pasted.
    reopen();
    // The query matches nothing, so no card is visible. Return is swallowed, nothing is written,
    // and the shelf stays up.
    store->setSearchQuery(QStringLiteral("no such text"));
    const int writes = pasteboard.writeCount();
    EXPECT_TRUE(press(Qt::Key_Return));
    settlePaste();
    EXPECT_EQ(pasteboard.writeCount(), writes);
    EXPECT_TRUE(controller->isShown());
}

TEST_F(ShelfKeyHandlerTest, CtrlDigitPastesThatCardAndIsSwallowedWhenThereAreFewer)
{
    open({"one", "two", "three"});
    // Ctrl+3 pastes the third card, "three".
    EXPECT_TRUE(press(Qt::Key_3, Qt::ControlModifier));
    settlePaste();
    EXPECT_EQ(clipboardText(), QStringLiteral("three"));

    reopen();
    // Only three cards exist, so Ctrl+4 does nothing, yet it still does not reach the views.
    EXPECT_TRUE(press(Qt::Key_4, Qt::ControlModifier)) << "fewer cards: swallowed";
    settlePaste();
    EXPECT_EQ(pasteboard.writeCount(), 1);
    EXPECT_TRUE(controller->isShown());

    // Ctrl with Alt or Super, Ctrl+0 and Ctrl+Q reach the views, and the write count stays at 1.
    EXPECT_FALSE(press(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier)) << "Ctrl+Alt passes";
    EXPECT_FALSE(press(Qt::Key_2, Qt::ControlModifier | Qt::MetaModifier)) << "Ctrl+Super passes";
    EXPECT_FALSE(press(Qt::Key_0, Qt::ControlModifier));
    EXPECT_FALSE(press(Qt::Key_Q, Qt::ControlModifier));
    // Ctrl+Shift+F is consumed and sends the focus-search notification once.
    EXPECT_TRUE(press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(focusSearch.count(), 1);
    settlePaste();
    EXPECT_EQ(pasteboard.writeCount(), 1);
}

// One typed-key case: the key event to send, whether the field has focus, whether the shelf should
// consume it, and the query expected afterwards.
struct TypedCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // The event's text, as UTF-16. An empty string means the key carries no text.
    const char16_t* text;
    bool editing;
    bool consumed;
    const char16_t* query; // the search text afterwards
};

TEST_F(ShelfKeyHandlerTest, TypedCharactersStartTheSearchOthersPassOn)
{
    const TypedCase cases[] = {
        {"a letter", Qt::Key_A, Qt::NoModifier, u"a", false, true, u"a"},
        {"Shift gives the capital", Qt::Key_A, Qt::ShiftModifier, u"A", false, true, u"A"},
        {"Alt+letter is a typed letter", Qt::Key_E, Qt::AltModifier, u"e", false, true, u"e"},
        {"an accented letter", Qt::Key_Eacute, Qt::NoModifier, u"é", false, true, u"é"},
        {"Alt+Space types a space", Qt::Key_Space, Qt::AltModifier, u" ", false, true, u" "},
        {"Super+Space passes", Qt::Key_Space, Qt::MetaModifier, u" ", false, false, u""},
        {"Super+letter passes", Qt::Key_A, Qt::MetaModifier, u"a", false, false, u""},
        {"F5 has no character", Qt::Key_F5, Qt::NoModifier, u"", false, false, u""},
        {"a control character", Qt::Key_Tab, Qt::NoModifier, u"\t", false, false, u""},
        {"DEL", Qt::Key_Delete, Qt::NoModifier, u"\x7f", true, false, u""},
        {"a function-key code point", Qt::Key_F1, Qt::NoModifier, u"\uF704", false, false, u""},
        {"two characters", Qt::Key_A, Qt::NoModifier, u"ab", false, false, u""},
        {"while editing the field takes it", Qt::Key_B, Qt::NoModifier, u"b", true, false, u""},
    };
    open({"one"});
    // Each case starts from an empty query, fresh focus and cleared records, so no case sees
    // another's effects.
    for (const TypedCase& c : cases) {
        store->setSearchQuery(QString());
        if (c.editing)
            startEditing();
        else
            probe->setFocus();
        focusSearch.clear();
        field->clear();
        field->keys.clear();
        probe->keys.clear();
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf16(c.text));
        QCoreApplication::sendEvent(panel().windowHandle(), &event);
        const bool reached = !probe->keys.isEmpty() || !field->keys.isEmpty();
        // A key is consumed exactly when neither probe saw it.
        EXPECT_EQ(!reached, c.consumed) << c.name;
        EXPECT_EQ(store->searchQuery(), QString::fromUtf16(c.query)) << c.name;
        // The focus-search notification fires once for each consumed key and never otherwise.
        EXPECT_EQ(focusSearch.count(), c.consumed ? 1 : 0) << c.name;
    }
    // Characters add up.
    store->setSearchQuery(QStringLiteral("ab"));
    probe->setFocus();
    EXPECT_TRUE(press(Qt::Key_C, Qt::NoModifier, QStringLiteral("c")));
    EXPECT_EQ(store->searchQuery(), QStringLiteral("abc"));
}

TEST_F(ShelfKeyHandlerTest, ArrowsMoveTheSelectionExceptLeftAndRightWhileEditing)
{
    open({"one", "two", "three"});
    // Two Rights, the second with Shift, move the selection from "one" to "three". Shift does not
    // change the move.
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_TRUE(press(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(selectedText(), QStringLiteral("three"));
    // Left with Alt and Super still moves the selection, back to "two".
    EXPECT_TRUE(press(Qt::Key_Left, Qt::AltModifier | Qt::MetaModifier));
    EXPECT_EQ(selectedText(), QStringLiteral("two"));
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(selectedText(), QStringLiteral("one"));

    startEditing();
    // With the field focused, Left and Right go to the text cursor, while Up and Down still move
    // the selection.
    EXPECT_FALSE(press(Qt::Key_Right)) << "the text cursor moves";
    EXPECT_EQ(selectedText(), QStringLiteral("one"));
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(selectedText(), QStringLiteral("two"));
    EXPECT_FALSE(press(Qt::Key_Left, Qt::ControlModifier)) << "Ctrl+arrows are no shortcut of the shelf";
    EXPECT_EQ(selectedText(), QStringLiteral("two"));
}

TEST_F(ShelfKeyHandlerTest, SpaceTogglesThePreviewUnlessEditing)
{
    open({"one"});
    EXPECT_TRUE(press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    EXPECT_TRUE(controller->isPreviewShown());
    EXPECT_TRUE(press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true)) << "a held Space does not flicker";
    EXPECT_TRUE(controller->isPreviewShown());
    EXPECT_TRUE(press(Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" ")));
    EXPECT_FALSE(controller->isPreviewShown());

    startEditing();
    EXPECT_FALSE(press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    EXPECT_EQ(field->text(), QStringLiteral(" "));
    EXPECT_FALSE(controller->isPreviewShown());

    // Nothing visible: nothing to preview.
    probe->setFocus();
    store->setSearchQuery(QStringLiteral("no such text"));
    EXPECT_TRUE(press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    EXPECT_FALSE(controller->isPreviewShown());
}

TEST_F(ShelfKeyHandlerTest, DeleteRemovesTheSelectedCardOnlyWhileTheSearchRowIsAway)
{
    open({"one", "two", "three"});
    press(Qt::Key_Right);
    controller->setPreviewShown(true);
    // Backspace deletes "two". The selection moves to "three", and the preview stays open.
    EXPECT_TRUE(press(Qt::Key_Backspace));
    EXPECT_EQ(store->items().size(), 2);
    EXPECT_EQ(selectedText(), QStringLiteral("three"));
    EXPECT_TRUE(controller->isPreviewShown()) << "the store selected the next card";

    controller->setSearchRevealed(true);
    // With the search row revealed, Delete and Backspace reach the views and delete nothing.
    EXPECT_FALSE(press(Qt::Key_Delete)) << "search row shown, even with an empty search";
    EXPECT_FALSE(press(Qt::Key_Backspace));
    EXPECT_EQ(store->items().size(), 2);
    controller->setSearchRevealed(false);

    startEditing();
    // While editing, Backspace goes to the field.
    EXPECT_FALSE(press(Qt::Key_Backspace));
    EXPECT_EQ(store->items().size(), 2);

    probe->setFocus();
    // Ctrl+Delete deletes as plain Delete does. Two deletions empty the store, and the preview
    // closes.
    EXPECT_TRUE(press(Qt::Key_Delete, Qt::ControlModifier));
    EXPECT_TRUE(press(Qt::Key_Delete));
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_FALSE(controller->isPreviewShown()) << "nothing left to preview";
    EXPECT_TRUE(press(Qt::Key_Delete)) << "nothing to delete: swallowed";
}

TEST_F(ShelfKeyHandlerTest, EscapeClosesOneLayerPerPress)
{
    open({"one", "two"});
    controller->setPreviewShown(true);
    store->setSearchQuery(QStringLiteral("o"));
    startEditing();

    // The first Escape closes the preview only and keeps the query.
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(controller->isPreviewShown());
    EXPECT_EQ(store->searchQuery(), QStringLiteral("o"));
    EXPECT_TRUE(press(Qt::Key_Escape, Qt::NoModifier, {}, true)) << "a held key closes no further layer";
    EXPECT_EQ(store->searchQuery(), QStringLiteral("o"));
    // Shift+Escape counts as Escape and clears the query. Only the next Escape starts hiding the
    // shelf.
    EXPECT_TRUE(press(Qt::Key_Escape, Qt::ShiftModifier));
    EXPECT_EQ(store->searchQuery(), QString());
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(controller->isShown());
    EXPECT_TRUE(controller->isHiding());
}

TEST_F(ShelfKeyHandlerTest, KeysForAnotherWindowPassAndKeysDuringTheSlideDownDoNothing)
{
    open({"one", "two"});
    QWidget other;
    other.show();
    QKeyEvent elsewhere(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape sent to another window leaves the shelf open.
    QCoreApplication::sendEvent(other.windowHandle(), &elsewhere);
    EXPECT_TRUE(controller->isShown()) << "a key for another window";

    // The shelf is on its way out: neither it nor its views act on keys.
    controller->hide();
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_TRUE(press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    EXPECT_EQ(store->searchQuery(), QString());
    scheduler.advance(1000);
    EXPECT_EQ(pasteboard.writeCount(), 0);
    finishSlide();
    EXPECT_FALSE(panel().isVisible());
}

} // namespace

namespace {

TEST_F(ShelfKeyHandlerTest, KeysTheShelfLeavesGoToTheApplicationShortcutsItsOwnKeysWin)
{
    open({"one", "two"});
    QStringList ran;
    // record returns a closure that appends the shortcut's name to ran when it runs.
    auto record = [&ran](const char* name) { return [&ran, name] { ran << QString::fromLatin1(name); }; };
    controller->setApplicationShortcuts({
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), record("settings")},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), record("quit")},
        // Keys the shelf takes itself stay the shelf's.
        {QKeySequence(Qt::CTRL | Qt::Key_F), record("find")},
        {QKeySequence(Qt::CTRL | Qt::Key_1), record("first")},
        {QKeySequence(Qt::Key_Escape), record("escape")},
    });

    // Ctrl+, runs the application's settings shortcut and is consumed.
    EXPECT_TRUE(press(Qt::Key_Comma, Qt::ControlModifier, QStringLiteral(",")));
    // A held repeat of Ctrl+Q is swallowed without running. The fresh press then runs "quit".
    EXPECT_TRUE(press(Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"), true)) << "held: swallowed, run once";
    EXPECT_TRUE(press(Qt::Key_Q, Qt::ControlModifier));
    // With Alt added, the combination matches no shortcut and reaches the views.
    EXPECT_FALSE(press(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier)) << "other modifiers pass";
    startEditing();
    EXPECT_TRUE(press(Qt::Key_Comma, Qt::ControlModifier)) << "also while typing in the search";
    // Ctrl+F and Ctrl+1 are the shelf's own keys: they focus the search and paste "one", and the
    // "find" and "first" shortcuts never run.
    EXPECT_TRUE(press(Qt::Key_F, Qt::ControlModifier));
    EXPECT_EQ(focusSearch.count(), 1);
    EXPECT_TRUE(press(Qt::Key_1, Qt::ControlModifier));
    settlePaste();
    EXPECT_EQ(clipboardText(), QStringLiteral("one"));
    // Only settings (twice) and quit ran, in that order.
    EXPECT_EQ(ran, (QStringList{"settings", "quit", "settings"}));
}

} // namespace
