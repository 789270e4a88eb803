/*
 * Tests the privacy settings section: adding excluded apps from chosen desktop files, removing the
 * selected ones, the clear-history confirmation, the concealed-content switch, and how the app
 * resolver caches its answers. SetUp writes desktop entries into a temporary applications folder
 * and then builds DesktopEntries and the resolver over that folder. makeTab opens the store,
 * builds the tab and swaps the file dialog for a lambda that returns `chosen`. Each test sets
 * `chosen` before calling addExcludedApps, so every add reads whatever list is current at that
 * moment.
 */
#include "UI/MainWindow/Settings/PrivacySettingsTab.h"
#include "Platform/DesktopEntries.h"
#include "UI/Common/AlertTitleRoom.h"
#include "UI/MainWindow/Brand/ToggleSwitch.h"
#include "UI/MainWindow/Settings/ExcludedAppResolver.h"
#include "core/HistoryStoreFixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The section over a real history store and desktop entries in a folder of
// the test's own.
class PrivacySettingsTabTest : public HistoryStoreFixture {
  protected:
    // The folder sits inside the fixture's temporary directory `temp`, so the entries written here
    // never touch the user's real applications.
    QString appsDir() const { return temp.path() + QStringLiteral("/applications"); }
    std::unique_ptr<DesktopEntries> entries;
    std::unique_ptr<ExcludedAppResolver> resolver;
    std::unique_ptr<PrivacySettingsTab> tab;
    // Paths the stub chooser hands back; an empty list stands for a cancelled dialog.
    QStringList chosen;

    void SetUp() override
    {
        // mkpath creates the applications folder and its org subfolder in one call; the nested
        // entry written below needs the subfolder to exist.
        QDir().mkpath(appsDir() + QStringLiteral("/org"));
        writeEntry(QStringLiteral("org.example.Zed.desktop"), QStringLiteral("Zed"));
        writeEntry(QStringLiteral("alpha.desktop"), QStringLiteral("alpha"));
        // "alpha" and "Alpha" differ only in case, which exercises the case-insensitive sort that
        // keeps the chooser's order for equal names.
        writeEntry(QStringLiteral("Alpha2.desktop"), QStringLiteral("Alpha"));
        // A nested entry: the tests expect its id as "org-kde-editor", with the subfolder joined
        // to the file name by a dash.
        writeEntry(QStringLiteral("org/kde-editor.desktop"), QStringLiteral("Editor"));
        // The entries and resolver are built after the files are written; the resolver test below
        // shows that answers are kept once given.
        entries = std::make_unique<DesktopEntries>(QStringList{appsDir()}, QStringLiteral("C"));
        resolver = std::make_unique<ExcludedAppResolver>(*entries);
    }

    void writeEntry(const QString& file, const QString& name, const QString& type = QStringLiteral("Application"))
    {
        QFile out(appsDir() + u'/' + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("[Desktop Entry]\nType=%1\nName=%2\nExec=true\n").arg(type, name).toUtf8());
    }
    QString path(const QString& file) const { return appsDir() + u'/' + file; }

    PrivacySettingsTab& makeTab()
    {
        open();
        // open() runs before the tab takes store.get().
        tab = std::make_unique<PrivacySettingsTab>(settings, store.get(), *resolver);
        // The stub checks that the tab searches exactly the applications folder, then returns the
        // test's current `chosen`.
        tab->setDesktopFileChooser([this](QWidget*, const QStringList& dirs) {
            EXPECT_EQ(dirs, QStringList{appsDir()});
            return chosen;
        });
        tab->resize(580, 500);
        tab->show();
        return *tab;
    }
    bool showsEmptyState() const
    {
        // The empty state is a page of the QStackedWidget that is its parent; it counts as shown
        // only while it is the stack's current page.
        return static_cast<QStackedWidget*>(tab->emptyState()->parentWidget())->currentWidget() == tab->emptyState();
    }
    // Replaces the selection with the given rows; each row is added with Select, so several rows
    // can be selected together.
    void select(const QList<int>& rows)
    {
        QListView* list = tab->excludedAppsList();
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
    }
};

// Worked trace: the chooser gives Alpha2, broken, alpha, Zed, alpha again, kde-editor and a
// missing file. Broken and missing are logged, Zed is already listed and the second alpha repeats,
// so only Alpha2, alpha and org-kde-editor are added. The whole list is then sorted by display
// name: Alpha, alpha, com.gone.App, Editor, Zed.
TEST_F(PrivacySettingsTabTest, AddingReadsIdsFromDesktopFilesSkipsKnownOnesAndSortsTheWholeListByName)
{
    // Written straight into the defaults: shown in that order until an add.
    settings.setExcludedBundleIDs({QStringLiteral("org.example.Zed"), QStringLiteral("com.gone.App")});
    PrivacySettingsTab& section = makeTab();
    EXPECT_FALSE(showsEmptyState());
    QAbstractItemModel* model = section.excludedAppsList()->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Zed"));
    // An id without a desktop entry is listed under itself with the generic icon.
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("com.gone.App"));
    // The unknown id still gets an icon that is not null.
    EXPECT_FALSE(model->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

    writeEntry(QStringLiteral("broken.desktop"), QStringLiteral("Broken"), QStringLiteral("Link"));
    chosen = {path(QStringLiteral("Alpha2.desktop")),          path(QStringLiteral("broken.desktop")),
              path(QStringLiteral("alpha.desktop")),           path(QStringLiteral("org.example.Zed.desktop")),
              path(QStringLiteral("alpha.desktop")),           path(QStringLiteral("org/kde-editor.desktop")),
              temp.path() + QStringLiteral("/missing.desktop")};
    LogCapture log;
    section.addExcludedApps();
    // "alpha" and "Alpha" compare equal ignoring case: the panel's order stays.
    EXPECT_EQ(settings.excludedBundleIDs(),
              QStringList({"Alpha2", "alpha", "com.gone.App", "org-kde-editor", "org.example.Zed"}));
    // Only the two unreadable paths are logged, in the chooser's order; the duplicate and the
    // known id leave no line.
    EXPECT_EQ(log.lines(),
              QStringList({"[Kestrova] Could not read a bundle identifier from " + path("broken.desktop"),
                           "[Kestrova] Could not read a bundle identifier from " + temp.path() + "/missing.desktop"}));

    // Nothing new: the stored list is not written.
    defaults.clearWrites();
    chosen = {path(QStringLiteral("alpha.desktop"))};
    section.addExcludedApps();
    chosen.clear(); // cancelled
    section.addExcludedApps();
    EXPECT_TRUE(defaults.writes().isEmpty());
}

// Thunar's windows give "Thunar" (WM_CLASS) and "org.xfce.Thunar" (GTK), no
// desktop-file id: the list keeps the id capture derives from them.
TEST_F(PrivacySettingsTabTest, AChosenFileIsStoredAsTheIdItsProgramsWindowsGet)
{
    // Both entries launch the same program, thunar; only their Name and Exec arguments differ.
    for (const auto& [file, keys] :
         {std::pair{"thunar.desktop", "Name=Thunar File Manager\nExec=thunar %U\n"},
          std::pair{"thunar-bulk-rename.desktop", "Name=Bulk Rename\nExec=thunar --bulk-rename %F\n"}}) {
        QFile out(path(QString::fromLatin1(file)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The keys are appended raw because these entries need Exec lines with arguments, which
        // writeEntry cannot write.
        out.write(QByteArray("[Desktop Entry]\nType=Application\n") + keys);
    }
    PrivacySettingsTab& section = makeTab();
    QAbstractItemModel* model = section.excludedAppsList()->model();

    // A launcher of Thunar's opens Thunar's windows.
    chosen = {path(QStringLiteral("thunar-bulk-rename.desktop"))};
    section.addExcludedApps();
    // The stored id is "thunar", taken from the program the entry runs, not from the file name
    // thunar-bulk-rename.
    EXPECT_EQ(settings.excludedBundleIDs(), QStringList{QStringLiteral("thunar")});
    // The shown name comes from thunar.desktop's Name, not from the chosen file's "Bulk Rename".
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Thunar File Manager"));

    // A list written with the WM_CLASS: named after its program, which is
    // ignored already.
    settings.setExcludedBundleIDs({QStringLiteral("Thunar")});
    // Setting the ids directly refreshes the list without an add; "Thunar" resolves to the same
    // program name.
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Thunar File Manager"));
    defaults.clearWrites();
    chosen = {path(QStringLiteral("thunar.desktop"))};
    section.addExcludedApps();
    // Choosing thunar.desktop while "Thunar" is stored counts as already listed, so nothing is
    // written.
    EXPECT_TRUE(defaults.writes().isEmpty());
}

TEST_F(PrivacySettingsTabTest, RemovingTheSelectionKeepsTheOrderAndLeavesTheEmptyStateWhenNoneRemain)
{
    settings.setExcludedBundleIDs({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
    PrivacySettingsTab& section = makeTab();
    // The buttons show the "plus" and "minus" symbols, with their help tips.
    EXPECT_FALSE(section.addButton()->icon().isNull());
    EXPECT_FALSE(section.removeButton()->icon().isNull());
    EXPECT_EQ(section.addButton()->toolTip(), QStringLiteral("Add an application"));
    EXPECT_EQ(section.removeButton()->toolTip(), QStringLiteral("Remove the selected applications"));
    // With nothing selected the remove button starts disabled.
    EXPECT_FALSE(section.removeButton()->isEnabled());
    select({1});
    EXPECT_TRUE(section.removeButton()->isEnabled());
    QTest::mouseClick(section.removeButton(), Qt::LeftButton);
    // Removing row 1 ("a") leaves c before b: removal does not re-sort the list.
    EXPECT_EQ(settings.excludedBundleIDs(), QStringList({"c", "b"}));
    // The selection is cleared after removal, which is why the button turns disabled again.
    EXPECT_TRUE(section.selection().isEmpty());
    EXPECT_FALSE(section.removeButton()->isEnabled());

    select({0, 1});
    section.removeSelectedExcludedApps();
    EXPECT_TRUE(settings.excludedBundleIDs().isEmpty());
    // Emptying the list makes the stack switch to its empty-state page.
    EXPECT_TRUE(showsEmptyState());
}

TEST_F(PrivacySettingsTabTest, ClearHistoryAsksFirstAndLeavesPinboards)
{
    PrivacySettingsTab& section = makeTab();
    store->addCapturedItem(text(QStringLiteral("one"), t0));
    store->addCapturedItem(text(QStringLiteral("two"), t0 + 1));
    const Pinboard board = store->createPinboard(QStringLiteral("Keep"), QStringLiteral("red"));
    // One of the two items is pinned to the board, so clearing must leave it in the board.
    store->addItems({store->historyItems().first().id}, board.id);

    QTest::mouseClick(section.clearButton(), Qt::LeftButton);
    ASSERT_TRUE(section.isShowingClearAlert());
    QMessageBox* alert = section.clearAlert();
    EXPECT_EQ(alert->text(), QStringLiteral("Clear clipboard history?"));
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("Every item in the Clipboard tab will be deleted. This cannot be undone."));
    QStringList buttons;
    for (QAbstractButton* button : alert->buttons())
        buttons << button->text();
    // Cancel comes first, so buttons().at(0) cancels and at(1) confirms in the steps below.
    EXPECT_EQ(buttons, QStringList({"Cancel", "Clear History"}));
    // Wide enough that the title bar shows the whole title beside its buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The alert must be at least as wide as the bold title text plus the room for the title bar's
    // controls.
    EXPECT_GE(alert->width(),
              QFontMetrics(bold).horizontalAdvance(alert->windowTitle()) + AlertTitleRoom::titleBarControls);

    QTest::mouseClick(alert->buttons().at(0), Qt::LeftButton);
    // Lets the alert's closing be processed before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(section.isShowingClearAlert());
    EXPECT_EQ(store->historyItems().size(), 2);

    section.presentClearAlert();
    QTest::mouseClick(section.clearAlert()->buttons().at(1), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(section.isShowingClearAlert());
    EXPECT_TRUE(store->historyItems().isEmpty());
    // History is empty, yet the pinned item is still in the board.
    EXPECT_EQ(store->itemsIn(board.id).size(), 1);
    store->waitForPruning(); // the rows go on the pruner's thread
    // Once pruning ends, the stored data keeps one item, the pinned one.
    EXPECT_EQ(stored().items.size(), 1);
}

TEST_F(PrivacySettingsTabTest, ConcealedSwitchWritesAtOnce)
{
    PrivacySettingsTab& section = makeTab();
    // The switch starts checked, matching the default setting.
    EXPECT_TRUE(section.concealedSwitch()->isChecked());
    QTest::mouseClick(section.concealedSwitch(), Qt::LeftButton);
    EXPECT_FALSE(settings.ignoreConcealed());
    // The value goes into the defaults under its key right away, without a separate save step.
    EXPECT_EQ(defaults.object(QStringLiteral("kestrova.ignoreConcealed")), QVariant(false));
}

// An id with no desktop entry resolves to itself, and that answer stays even after a matching
// entry appears later in the run.
TEST(ExcludedAppResolverTest, KeepsTheFirstAnswerForTheWholeRun)
{
    QTemporaryDir temp;
    const QString apps = temp.path() + QStringLiteral("/applications");
    QDir().mkpath(apps);
    DesktopEntries entries({apps}, QStringLiteral("C"));
    ExcludedAppResolver resolver(entries);
    EXPECT_EQ(resolver.resolve(QStringLiteral("org.later.App")).name, QStringLiteral("org.later.App"));
    QFile file(apps + QStringLiteral("/org.later.App.desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Later\n");
    file.close();
    // Still the id rather than "Later": the first answer was cached.
    EXPECT_EQ(resolver.resolve(QStringLiteral("org.later.App")).name, QStringLiteral("org.later.App"));
}

} // namespace
