/*
 * Builds a scrolling, read-only page of keyboard shortcuts in three titled groups, each a card
 * whose rows are separated by inset hairlines. The static row lists supply ShortcutRowModel
 * values, and rebuild turns them into a new content widget through group and shortcutRow. That
 * widget replaces the old one while the scroll position is kept. Only the first shelf row reads
 * AppSettings, so the constructor queues a full rebuild whenever the stored hotkey key code or
 * modifiers change. keysText turns the same key lists the chips are drawn from into each row's
 * accessible name.
 */
#include "UI/MainWindow/Shortcuts/ShortcutsView.h"

#include "Core/Settings/AppSettings.h"
#include "UI/Common/ShortcutDisplay.h"
#include "UI/MainWindow/Brand/Brand.h"
#include "UI/MainWindow/Brand/KeycapChip.h"
#include "UI/MainWindow/Brand/MainCard.h"
#include "UI/MainWindow/Brand/MainLabel.h"
#include "UI/MainWindow/Brand/MainSectionTitle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The single-character ellipsis marks a range between shortcuts. shortcutRow compares each key
// against this exact string to draw it as secondary text rather than a key cap, so the row lists
// must use this constant.
const QString ellipsis = QStringLiteral("\u2026");

// The hairline between two rows, inset from the leading edge.
class RowDivider : public QWidget {
  public:
    // Fixed at one pixel so the card's layout never gives the line extra height.
    explicit RowDivider(QWidget* parent = nullptr) : QWidget(parent) { setFixedHeight(1); }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Starts at x 14, the row's left margin, so the line lines up with the key caps. On a
        // 300-wide row it covers x 14 to 299.
        painter.fillRect(QRect(14, 0, width() - 14, 1), Brand::primary(this, 0.07));
    }
};

// One row: the key column (128 wide), the detail with its note, space.
QWidget* shortcutRow(const ShortcutRowModel& model)
{
    // Each call builds a new widget tree with no parent. The card's layout takes ownership when
    // the row is added to it.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // The side margins of 14 match RowDivider's inset.
    layout->setContentsMargins(14, 11, 14, 11);
    layout->setSpacing(14);

    auto* keyColumn = new QWidget;
    // 128 wide; a long recorded shortcut widens its own row rather than
    // overlapping its detail.
    keyColumn->setMinimumWidth(128);
    // A fixed horizontal policy holds the key column at its size hint, at least 128. The text
    // column's stretch of 1 below then takes all the remaining width.
    keyColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* keys = new QHBoxLayout(keyColumn);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(4);
    // Shortcuts follow one another with no separator widget. An {ellipsis} entry draws the range
    // marker, so three lists like {a, b}, {…}, {c} give chip, chip, label, chip.
    for (const QStringList& shortcut : model.keys) {
        for (const QString& key : shortcut) {
            if (key == ellipsis)
                keys->addWidget(new MainLabel(key, 12, QFont::DemiBold, MainLabel::Tone::secondary));
            else
                keys->addWidget(new KeycapChip(key));
        }
    }
    // The stretch left-aligns the caps when they are narrower than the 128 column.
    keys->addStretch(1);
    layout->addWidget(keyColumn, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The detail wraps, so a long description makes the row taller rather than wider.
    texts->addWidget((new MainLabel(model.detail, 12.5))->wrapping());
    // Only rows with a note get the second, smaller line. With std::nullopt the column holds the
    // detail alone.
    if (model.note)
        texts->addWidget((new MainLabel(*model.note, 11, QFont::Normal, MainLabel::Tone::secondary))->wrapping());
    layout->addLayout(texts, 1);

    // Screen readers get the keys and the detail as one string: keysText, a colon, then the
    // detail.
    row->setAccessibleName(model.keysText() + QStringLiteral(": ") + model.detail);
    return row;
}

// A short local name so the row lists stay compact; every cap list comes from ShortcutDisplay.
QStringList keys(const QKeySequence& sequence)
{
    return ShortcutDisplay::keyCaps(sequence);
}

} // namespace

// Joins each shortcut's caps with '+' and the shortcuts with single spaces. For example, keys
// {{"A","B"},{"C"}} give "A+B C", and an empty list gives an empty string.
QString ShortcutRowModel::keysText() const
{
    QStringList shortcuts;
    for (const QStringList& shortcut : keys)
        shortcuts << shortcut.join(u'+');
    return shortcuts.join(u' ');
}

ShortcutsView::ShortcutsView(AppSettings& settings, QWidget* parent) : QScrollArea(parent), m_settings(settings)
{
    setFrameShape(QFrame::NoFrame);
    // Resizable, so the content follows the viewport's width and its labels wrap. Horizontal
    // scrolling is therefore off.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport is left unfilled so the background behind the page shows through.
    viewport()->setAutoFillBackground(false);
    // The page is built once before the connections, so it is complete even if the hotkey never
    // changes.
    rebuild();
    // The settings announce before they store: rebuild on the next turn.
    const auto rebuildLater = [this] {
        QMetaObject::invokeMethod(this, &ShortcutsView::rebuild, Qt::QueuedConnection);
    };
    // Each change queues its own rebuild. Changing the key code and the modifiers together
    // rebuilds twice, and each rebuild reads the values stored by then.
    connect(&settings, &AppSettings::hotkeyKeyCodeChanged, this, rebuildLater);
    connect(&settings, &AppSettings::hotkeyModifiersChanged, this, rebuildLater);
}

// This is the only row list that reads settings. Its first row's caps come from the stored key
// code and modifiers through keyCapsOrDefault.
QList<ShortcutRowModel> ShortcutsView::shelfRows(const AppSettings& settings)
{
    return {
        {{ShortcutDisplay::keyCapsOrDefault(settings.hotkeyKeyCode(), settings.hotkeyModifiers())},
         QStringLiteral("Open or close the shelf \u2014 works in any app"),
         QStringLiteral("Global shortcut, editable in Settings \u203A General")},
        {{keys(QKeySequence(Qt::Key_Escape))},
         QStringLiteral("Close the preview, then clear the search, then hide the shelf"),
         std::nullopt},
    };
}

// Left and Right are two separate shortcuts in one row. keysText joins them with a space, not '+'.
QList<ShortcutRowModel> ShortcutsView::selectionRows()
{
    return {
        {{keys(QKeySequence(Qt::Key_Left)), keys(QKeySequence(Qt::Key_Right))},
         QStringLiteral("Move the selection along the shelf"),
         std::nullopt},
        {{keys(QKeySequence(Qt::Key_Return))},
         QStringLiteral("Paste the selected item into the app you came from"),
         std::nullopt},
        {{keys(QKeySequence(Qt::SHIFT | Qt::Key_Return))},
         QStringLiteral("Paste as plain text, dropping the styling"),
         std::nullopt},
        {{keys(QKeySequence(Qt::Key_Space))},
         QStringLiteral("Toggle the large preview of the selected item"),
         std::nullopt},
        // "Ctrl+1 … 9": the modifier once, so the row keeps to its column.
        {{keys(QKeySequence(Qt::CTRL | Qt::Key_1)), {ellipsis}, keys(QKeySequence(Qt::Key_9))},
         QStringLiteral("Paste the first nine cards straight away"),
         std::nullopt},
        {{keys(QKeySequence(Qt::Key_Backspace))},
         QStringLiteral("Delete the selected item from history"),
         std::nullopt},
    };
}

// These rows mix real shortcuts with typed text. "A", "Z" and the "type:" and "app:" prefixes are
// plain strings, not QKeySequence caps, yet they are still drawn as key caps.
QList<ShortcutRowModel> ShortcutsView::searchRows()
{
    return {
        {{keys(QKeySequence(Qt::CTRL | Qt::Key_F))}, QStringLiteral("Focus the search field"), std::nullopt},
        {{{QStringLiteral("A")}, {ellipsis}, {QStringLiteral("Z")}},
         QStringLiteral("Just start typing \u2014 the search field takes over"),
         std::nullopt},
        {{{QStringLiteral("type:")}},
         QStringLiteral("Filter by kind: type:text, type:image, type:link, type:file, type:color"),
         std::nullopt},
        {{{QStringLiteral("app:")}}, QStringLiteral("Filter by source app: app:firefox, app:gedit"), std::nullopt},
    };
}

// The whole page goes into a new widget each time rather than the shelf row being patched in
// place. The old content is deleted only once the new one is complete.
void ShortcutsView::rebuild()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 30, 24, 24);
    column->setSpacing(20);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(new MainLabel(QStringLiteral("Keyboard Shortcuts"), 22, QFont::Bold));
    heading->addWidget(
        (new MainLabel(QStringLiteral("Kestrova is built to be driven from the keyboard \u2014 the shelf "
                                      "opens, selects and pastes without the mouse."),
                       12, QFont::Normal, MainLabel::Tone::secondary))
            ->wrapping());
    column->addLayout(heading);
    column->addWidget(group(QStringLiteral("Shelf"), shelfRows(m_settings)));
    column->addWidget(group(QStringLiteral("Selection & Paste"), selectionRows()));
    column->addWidget(group(QStringLiteral("Search"), searchRows()));
    column->addWidget((new MainLabel(QStringLiteral("Copying is always ") +
                                         ShortcutDisplay::string(QKeySequence(Qt::CTRL | Qt::Key_C)) +
                                         QStringLiteral(" in the app you're working in \u2014 "
                                                        "Kestrova records it in the background."),
                                     11, QFont::Normal, MainLabel::Tone::secondary))
                          ->wrapping());
    column->addStretch(1);

    // The offset is read before the swap because the new widget starts at the top. Without
    // restoring it, every hotkey change would jump the page back up.
    const int scrolled = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    // takeWidget hands back ownership of the old content, so it is deleted here. On the first call
    // it returns null and the delete does nothing.
    delete takeWidget();
    setWidget(content);
    // setValue clamps to the scroll bar's current range, so an offset past its end lands at the
    // end.
    verticalScrollBar()->setValue(scrolled);
}

// Puts a section title above one MainCard with zero padding and stacks the rows in the card's
// content layout.
QWidget* ShortcutsView::group(const QString& title, const QList<ShortcutRowModel>& rows)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new MainSectionTitle(title));
    auto* card = new MainCard(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Dividers go only between rows: three rows give row, divider, row, divider, row. An empty
        // list leaves an empty card under the title.
        if (i > 0) card->contentLayout()->addWidget(new RowDivider);
        card->contentLayout()->addWidget(shortcutRow(rows[i]));
    }
    layout->addWidget(card);
    return box;
}
