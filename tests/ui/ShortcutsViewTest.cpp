#include "UI/MainWindow/Shortcuts/ShortcutsView.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "UI/Common/ShortcutDisplay.h"
#include "UI/MainWindow/Brand/KeycapChip.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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
    settings.setHotkeyKeyCode(9);
    settings.setHotkeyModifiers(0x900);

    const QList<ShortcutRowModel> shelf = ShortcutsView::shelfRows(settings);
    ASSERT_EQ(shelf.size(), 2);
    EXPECT_EQ(shelf[0], (ShortcutRowModel{{"⌥⌘V"},
                                          "Open or close the shelf — works in any app",
                                          QStringLiteral("Global shortcut, editable in Settings › General")}));
    EXPECT_EQ(shelf[1].keys, QStringList{"⎋"});

    QStringList selection;
    for (const ShortcutRowModel& row : ShortcutsView::selectionRows()) {
        selection << row.keys.join(u' ') + QStringLiteral(" | ") + row.detail;
        EXPECT_FALSE(row.note) << "only the shelf shortcut has a note";
    }
    EXPECT_EQ(
        selection,
        QStringList(
            {"← → | Move the selection along the shelf", "↩ | Paste the selected item into the app you came from",
             "⇧↩ | Paste as plain text, dropping the styling", "Space | Toggle the large preview of the selected item",
             "⌘1 … ⌘9 | Paste the first nine cards straight away", "⌫ | Delete the selected item from history"}));
    QStringList search;
    for (const ShortcutRowModel& row : ShortcutsView::searchRows())
        search << row.keys.join(u' ') + QStringLiteral(" | ") + row.detail;
    EXPECT_EQ(search,
              QStringList({"⌘F | Focus the search field", "A … Z | Just start typing — the search field takes over",
                           "type: | Filter by kind: type:text, type:image, type:link, type:file, type:color",
                           "app: | Filter by source app: app:firefox, app:gedit"}));

    // A key without a name shows the default shortcut.
    settings.setHotkeyKeyCode(10);
    EXPECT_EQ(ShortcutsView::shelfShortcut(settings),
              ShortcutDisplay::string(AppSettings::defaultHotkeyKeyCode, AppSettings::defaultHotkeyModifiers));
}

TEST(ShortcutsViewTest, PageDrawsEllipsesAsTextAndFollowsARecordedShortcut)
{
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, nullptr, BuildInfo{});
    settings.setHotkeyKeyCode(9);
    settings.setHotkeyModifiers(0x900);
    ShortcutsView page(settings);
    page.resize(580, 540);
    page.show();
    EXPECT_EQ(chipTexts(page), QStringList({"⌥⌘V", "⎋", "←", "→", "↩", "⇧↩", "Space", "⌘1", "⌘9", "⌫", "⌘F", "A", "Z",
                                            "type:", "app:"}));
    for (const KeycapChip* chip : page.findChildren<KeycapChip*>()) {
        EXPECT_GE(chip->width(), 30);
        EXPECT_GE(chip->height(), 24);
        EXPECT_GE(chip->width(), chip->fontMetrics().horizontalAdvance(chip->text())) << chip->text().toStdString();
    }
    int ellipses = 0;
    for (const QLabel* label : page.findChildren<QLabel*>())
        ellipses += label->text() == QStringLiteral("…") ? 1 : 0;
    EXPECT_EQ(ellipses, 2);

    settings.setHotkeyKeyCode(49);
    settings.setHotkeyModifiers(0x800);
    QCoreApplication::processEvents();
    EXPECT_EQ(chipTexts(page).first(), QStringLiteral("⌥Space"));
}

// Wrapping texts must not make the page taller than its content: scrolled to
// the end, the footnote sits its bottom padding above the end.
TEST(ShortcutsViewTest, PageEndsTwentyFourBelowTheFootnote)
{
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, nullptr, BuildInfo{});
    ShortcutsView page(settings);
    page.resize(580, 540);
    page.show();
    QCoreApplication::processEvents();
    const QLabel* footnote = nullptr;
    for (const QLabel* label : page.widget()->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Copying is always"))) footnote = label;
    ASSERT_NE(footnote, nullptr);
    const int bottom = footnote->mapTo(page.widget(), QPoint(0, footnote->height())).y();
    EXPECT_GT(page.widget()->height(), page.viewport()->height()) << "the page scrolls at this size";
    EXPECT_EQ(page.widget()->height() - bottom, 24);
}

} // namespace
