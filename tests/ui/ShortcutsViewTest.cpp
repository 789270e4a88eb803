/*
 * Checks the shortcuts page: first the row models ShortcutsView builds for the shelf, selection
 * and search groups, then the page drawn from them as key-cap chips and labels. The first shelf
 * row comes from the hotkey stored in AppSettings. It follows that setting in the model, and on a
 * shown page once pending events run; a nameless stored key falls back to Ctrl+Alt+V. Layout
 * checks cover the chip sizes, the key column widening for a long shortcut, and the exact bottom
 * padding of the scrolled page.
 */
#include "UI/MainWindow/Shortcuts/ShortcutsView.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "UI/MainWindow/Brand/KeycapChip.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Texts of every KeycapChip under the page, in findChildren order; the expected lists below rely
// on that order following the rows from top to bottom.
QStringList chipTexts(const QWidget& page)
{
    QStringList texts;
    for (const KeycapChip* chip : page.findChildren<KeycapChip*>())
        texts << chip->text();
    return texts;
}

TEST(ShortcutsViewTest, RowsListEveryShelfKeyWithTheStoredShortcutFirst)
{
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, nullptr, BuildInfo{});
    // Key code 9 with mask 0x900 reads as Ctrl+Alt+V.
    settings.setHotkeyKeyCode(9);
    settings.setHotkeyModifiers(0x900);

    const QList<ShortcutRowModel> shelf = ShortcutsView::shelfRows(settings);
    ASSERT_EQ(shelf.size(), 2);
    // A row holds a list of key groups, each a list of caps, then the detail text and an optional
    // note; only this row has a note.
    EXPECT_EQ(shelf[0], (ShortcutRowModel{{{"Ctrl", "Alt", "V"}},
                                          "Open or close the shelf — works in any app",
                                          QStringLiteral("Global shortcut, editable in Settings › General")}));
    EXPECT_EQ(shelf[1].keys, QList<QStringList>{{"Esc"}});

    QStringList selection;
    for (const ShortcutRowModel& row : ShortcutsView::selectionRows()) {
        selection << row.keysText() + QStringLiteral(" | ") + row.detail;
        EXPECT_FALSE(row.note) << "only the shelf shortcut has a note";
    }
    EXPECT_EQ(selection, QStringList({"Left Right | Move the selection along the shelf",
                                      "Return | Paste the selected item into the app you came from",
                                      "Shift+Return | Paste as plain text, dropping the styling",
                                      "Space | Toggle the large preview of the selected item",
                                      "Ctrl+1 … 9 | Paste the first nine cards straight away",
                                      "Backspace | Delete the selected item from history"}));
    QStringList search;
    for (const ShortcutRowModel& row : ShortcutsView::searchRows())
        search << row.keysText() + QStringLiteral(" | ") + row.detail;
    EXPECT_EQ(search,
              QStringList({"Ctrl+F | Focus the search field", "A … Z | Just start typing — the search field takes over",
                           "type: | Filter by kind: type:text, type:image, type:link, type:file, type:color",
                           "app: | Filter by source app: app:firefox, app:gedit"}));

    // A key without a name shows the default shortcut.
    settings.setHotkeyKeyCode(10);
    // Key code 10 has no name, so the row shows the default shortcut rather than a blank or a lone
    // modifier.
    EXPECT_EQ(ShortcutsView::shelfRows(settings)[0].keys, (QList<QStringList>{{"Ctrl", "Alt", "V"}}));
}

TEST(ShortcutsViewTest, PageDrawsEllipsesAsTextAndFollowsARecordedShortcut)
{
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, nullptr, BuildInfo{});
    settings.setHotkeyKeyCode(9);
    settings.setHotkeyModifiers(0x900);
    ShortcutsView page(settings);
    page.resize(580, 540);
    // Twenty chips, one per cap; each range such as "1 … 9" or "A … Z" gives chips only for its
    // two ends.
    page.show();
    // One cap per key.
    EXPECT_EQ(chipTexts(page),
              QStringList({"Ctrl", "Alt", "V", "Esc",       "Left", "Right", "Return", "Shift", "Return", "Space",
                           "Ctrl", "1",   "9", "Backspace", "Ctrl", "F",     "A",      "Z",     "type:",  "app:"}));
    for (const KeycapChip* chip : page.findChildren<KeycapChip*>()) {
        EXPECT_GE(chip->width(), 30);
        EXPECT_GE(chip->height(), 24);
        // Each chip is at least 30 by 24 and never narrower than its own text.
        EXPECT_GE(chip->width(), chip->fontMetrics().horizontalAdvance(chip->text())) << chip->text().toStdString();
    }
    int ellipses = 0;
    for (const QLabel* label : page.findChildren<QLabel*>())
        ellipses += label->text() == QStringLiteral("…") ? 1 : 0;
    // The two range ellipses are plain QLabels, not chips.
    EXPECT_EQ(ellipses, 2);

    settings.setHotkeyKeyCode(49);
    settings.setHotkeyModifiers(0x800);
    // The page picks up the changed setting once pending events run. 49 with 0x800 makes the first
    // row Alt and Space, followed directly by the Esc row's chip.
    QCoreApplication::processEvents();
    EXPECT_EQ(chipTexts(page).mid(0, 3), (QStringList{"Alt", "Space", "Esc"}));

    // A long recorded shortcut widens its key column instead of running into
    // the detail.
    settings.setHotkeyModifiers(0x1B00);
    // With 0x1B00 the first row becomes Super, Ctrl, Alt, Shift and Space, so chips[4] is its last
    // cap.
    QCoreApplication::processEvents();
    const QList<KeycapChip*> chips = page.findChildren<KeycapChip*>();
    ASSERT_GE(chips.size(), 5);
    EXPECT_EQ(chips[4]->text(), QStringLiteral("Space"));
    QLabel* detail = nullptr;
    for (QLabel* label : page.findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Open or close the shelf"))) detail = label;
    ASSERT_NE(detail, nullptr);
    // Events run again so the layout settles before positions are compared.
    QCoreApplication::processEvents();
    // Both points are mapped into page coordinates: the right edge of the Space chip must not pass
    // the left edge of the row's detail label.
    EXPECT_LE(chips[4]->mapTo(&page, QPoint(chips[4]->width(), 0)).x(), detail->mapTo(&page, QPoint(0, 0)).x());
    // The page reads the row with its keys.
    EXPECT_EQ(chips[0]->parentWidget()->parentWidget()->accessibleName(),
              QStringLiteral("Super+Ctrl+Alt+Shift+Space: Open or close the shelf — works in any app"));
}

// Wrapping texts must not make the page taller than its content: scrolled to
// the end, the footnote sits its bottom padding above the end.
TEST(ShortcutsViewTest, PageEndsTwentyFourBelowTheFootnote)
{
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, nullptr, BuildInfo{});
    // No hotkey is stored, so the page is built from the default settings.
    ShortcutsView page(settings);
    page.resize(580, 540);
    page.show();
    QCoreApplication::processEvents();
    const QLabel* footnote = nullptr;
    // widget() is the scroll area's content and viewport() its visible part; the footnote is found
    // by its opening words.
    for (const QLabel* label : page.widget()->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Copying is always"))) footnote = label;
    ASSERT_NE(footnote, nullptr);
    // bottom is the footnote's lower edge in content coordinates.
    const int bottom = footnote->mapTo(page.widget(), QPoint(0, footnote->height())).y();
    // At 580 by 540 the content is taller than the viewport, so the padding is checked on a page
    // that really scrolls.
    EXPECT_GT(page.widget()->height(), page.viewport()->height()) << "the page scrolls at this size";
    // Content height minus the footnote's lower edge must be exactly 24; any extra height left by
    // wrapped labels would show up here.
    EXPECT_EQ(page.widget()->height() - bottom, 24);
}

} // namespace
