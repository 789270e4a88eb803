/*
 * Builds the Privacy settings page: a switch for ignoring concealed clipboard content, the
 * ignored-applications list with add and remove buttons, and a button that clears history after
 * confirmation. The list is a view over ExcludedAppsModel. Adding and removing never touch the
 * model; they write a new id list to AppSettings, and the model's resulting reset refreshes the
 * empty-state placeholder and the remove button. m_chooser supplies the desktop files to add and
 * starts as DesktopEntryDialog::choose. Clearing goes to the HistoryStore, which may be null.
 */
#include "UI/MainWindow/Settings/PrivacySettingsTab.h"

#include "Core/Log.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/HistoryStore.h"
#include "Platform/ApplicationId.h"
#include "Platform/DesktopEntries.h"
#include "UI/Common/AlertTitleRoom.h"
#include "UI/Common/Symbols.h"
#include "UI/MainWindow/Brand/MainStyle.h"
#include "UI/MainWindow/Brand/ToggleSwitch.h"
#include "UI/MainWindow/Settings/DesktopEntryDialog.h"
#include "UI/MainWindow/Settings/ExcludedAppDelegate.h"
#include "UI/MainWindow/Settings/ExcludedAppResolver.h"
#include "UI/MainWindow/Settings/ExcludedAppsModel.h"
#include "UI/MainWindow/Settings/GroupedForm.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int listHeight = 132;
constexpr double symbolSize = 12;

// A small button showing one of the design's symbols, drawn in the text
// colour and greyed while disabled; the text stands in where no icon theme
// draws the symbol.
QToolButton* symbolButton(const QString& symbol, const QString& fallback, const QString& help)
{
    auto* button = new QToolButton;
    const QPalette& pal = button->palette();
    // Pixmaps are drawn at the button's device pixel ratio, so the symbol stays sharp on scaled
    // screens.
    const qreal ratio = button->devicePixelRatioF();
    const QPixmap normal = Symbols::pixmap(symbol, symbolSize, QFont::Medium, MainStyle::primary(pal), ratio);
    // A null pixmap means the symbol could not be drawn, so the text fallback is shown instead.
    if (normal.isNull()) {
        button->setText(fallback);
    } else {
        QIcon icon(normal);
        // The disabled state gets its own copy at 25% opacity.
        icon.addPixmap(Symbols::pixmap(symbol, symbolSize, QFont::Medium, MainStyle::primary(pal, 0.25), ratio),
                       QIcon::Disabled);
        button->setIcon(icon);
        button->setIconSize(Symbols::boxSize(symbol, symbolSize).toSize());
    }
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setAutoRaise(true);
    button->setFixedSize(24, 22);
    return button;
}
} // namespace

PrivacySettingsTab::PrivacySettingsTab(AppSettings& settings, HistoryStore* store, ExcludedAppResolver& resolver,
                                       QWidget* parent)
    : QWidget(parent), m_settings(settings), m_store(store), m_resolver(resolver), m_chooser(DesktopEntryDialog::choose)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new GroupedForm(this);
    layout->addWidget(form);

    FormSection* concealed = form->addSection();
    m_concealed = new ToggleSwitch(QStringLiteral("Ignore concealed and transient clipboard content"));
    concealed->addLabeledRow(m_concealed->accessibleName(), m_concealed);
    concealed->setFooter(
        QStringLiteral("Password managers mark their copies as concealed. With this on, Kestrova never records them."));
    m_concealed->setChecked(settings.ignoreConcealed());
    // Written only on the user's click; the back-connection below updates the switch with its
    // signals blocked.
    connect(m_concealed, &QCheckBox::clicked, &settings, &AppSettings::setIgnoreConcealed);
    connect(&settings, &AppSettings::ignoreConcealedChanged, m_concealed, [this](bool on) {
        const QSignalBlocker blocker(m_concealed);
        m_concealed->setChecked(on);
    });

    FormSection* apps = form->addSection(QStringLiteral("Ignored Apps"));
    apps->addRow(buildList());
    apps->setFooter(QStringLiteral("Anything copied while one of these apps is active is skipped."));

    FormSection* clear = form->addSection();
    m_clear = new QPushButton(QStringLiteral("Clear History\u2026"));
    QPalette red = m_clear->palette();
    // The button's text is drawn in the destructive colour.
    red.setColor(QPalette::ButtonText, MainStyle::destructive());
    m_clear->setPalette(red);
    auto* clearRow = new QHBoxLayout;
    clearRow->addWidget(m_clear);
    clearRow->addStretch(1);
    clear->addRow(clearRow);
    clear->setFooter(QStringLiteral("Removes every item from the Clipboard tab. Pinboards are left untouched."));
    connect(m_clear, &QPushButton::clicked, this, &PrivacySettingsTab::presentClearAlert);
}

QWidget* PrivacySettingsTab::buildList()
{
    auto* container = new QWidget;
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // At a fixed height, swapping the list for the placeholder does not change the section's size.
    m_listStack = new QStackedWidget;
    m_listStack->setFixedHeight(listHeight);
    // Parented to the tab, which owns the model; the view only refers to it.
    m_model = new ExcludedAppsModel(m_settings, m_resolver, this);
    m_list = new QListView;
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ExcludedAppDelegate(m_list));
    // Lets the user select several rows, which the remove button deletes together.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    m_list->setAccessibleName(QStringLiteral("Ignored Apps"));
    m_list->setTextElideMode(Qt::ElideMiddle);

    m_empty = new QWidget;
    auto* emptyRow = new QHBoxLayout(m_empty);
    auto* emptyText = new QLabel(QStringLiteral("No ignored apps"));
    emptyText->setFont(MainStyle::callout());
    QPalette pal = emptyText->palette();
    pal.setColor(QPalette::WindowText, MainStyle::secondary(pal));
    emptyText->setPalette(pal);
    emptyRow->addStretch(1);
    emptyRow->addWidget(emptyText);
    emptyRow->addStretch(1);

    m_listStack->addWidget(m_list);
    m_listStack->addWidget(m_empty);
    column->addWidget(m_listStack);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_add = symbolButton(QStringLiteral("plus"), QStringLiteral("+"), QStringLiteral("Add an application"));
    m_remove = symbolButton(QStringLiteral("minus"), QStringLiteral("\u2212"),
                            QStringLiteral("Remove the selected applications"));
    // Stays off until something is selected.
    m_remove->setEnabled(false);
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(m_add, &QToolButton::clicked, this, &PrivacySettingsTab::addExcludedApps);
    connect(m_remove, &QToolButton::clicked, this, &PrivacySettingsTab::removeSelectedExcludedApps);
    // Shared by both connections below, so the button is recomputed on selection changes and after
    // resets.
    const auto selectionChanged = [this] { m_remove->setEnabled(!selection().isEmpty()); };
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, selectionChanged);
    // A reset replaces every row, so the placeholder and the remove button are refreshed together.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this, selectionChanged] {
        showEmptyStateIfNeeded();
        selectionChanged();
    });
    // Sets the starting page for the stored list.
    showEmptyStateIfNeeded();
    return container;
}

void PrivacySettingsTab::showEmptyStateIfNeeded()
{
    // The cast gives both branches of the ternary one pointer type.
    m_listStack->setCurrentWidget(m_model->rowCount() == 0 ? m_empty : static_cast<QWidget*>(m_list));
}

QStringList PrivacySettingsTab::selection() const
{
    QStringList ids;
    // One index per selected row, in selection order rather than row order.
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        ids << index.data(ExcludedAppsModel::ApplicationIdRole).toString();
    return ids;
}

void PrivacySettingsTab::addExcludedApps()
{
    // An empty result, such as a cancelled chooser, changes nothing.
    const QStringList chosen = m_chooser(this, m_resolver.applicationDirs());
    if (chosen.isEmpty()) return;
    const QStringList stored = m_settings.excludedBundleIDs();
    // What the stored names stand for: an entry kept in an older form (a
    // WM_CLASS) already ignores the application a chosen file names.
    QStringList storedIds;
    for (const QString& name : stored)
        storedIds << m_resolver.applicationId(name);
    QStringList added;
    for (const QString& path : chosen) {
        // A file that gives no file id or no entry ends with an empty id and is logged and
        // skipped.
        const std::optional<QString> fileId = ApplicationId::forDesktopFile(path, m_resolver.applicationDirs());
        const std::optional<DesktopEntry> entry =
            fileId ? DesktopEntries::parse(path, *fileId, QLocale().name()) : std::nullopt;
        const QString id = entry ? m_resolver.applicationId(*entry) : QString();
        if (id.isEmpty()) {
            Log::write(QStringLiteral("[Kestrova] Could not read a bundle identifier from ") + path);
            continue;
        }
        // A duplicate of a stored id, of a converted stored id, or of one added earlier in this
        // pass is dropped.
        if (stored.contains(id) || storedIds.contains(id) || added.contains(id)) continue;
        // Recorded before the write below, so the model's reset and the sort find the chosen
        // file's name and icon.
        m_resolver.remember(id, {entry->name, entry->icon()});
        added << id;
    }
    // Nothing new means no write, so there is no reset.
    if (added.isEmpty()) return;

    // Sorted by display name, ignoring case, by the locale's collation; the stable sort keeps
    // equal names in order, so "zed", "Alpha", "beta" becomes Alpha, beta, zed.
    QStringList all = stored + added;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(all.begin(), all.end(), [&](const QString& a, const QString& b) {
        return collator.compare(m_resolver.resolve(a).name, m_resolver.resolve(b).name) < 0;
    });
    // The setting's change signal resets the model, which refreshes the list.
    m_settings.setExcludedBundleIDs(all);
}

void PrivacySettingsTab::removeSelectedExcludedApps()
{
    const QStringList selected = selection();
    if (selected.isEmpty()) return;
    QStringList kept = m_settings.excludedBundleIDs();
    // Removes every occurrence of each selected id.
    kept.removeIf([&](const QString& id) { return selected.contains(id); });
    m_settings.setExcludedBundleIDs(kept);
    // The remove button is then recomputed as disabled.
    m_list->clearSelection();
}

void PrivacySettingsTab::presentClearAlert()
{
    // Returns without opening a second alert while m_clearAlert is set.
    if (m_clearAlert) return;
    m_clearAlert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Clear clipboard history?"),
                                   QStringLiteral("Clear clipboard history?"), QMessageBox::NoButton, this);
    m_clearAlert->setInformativeText(
        QStringLiteral("Every item in the Clipboard tab will be deleted. This cannot be undone."));
    QPushButton* cancel = m_clearAlert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* clear = m_clearAlert->addButton(QStringLiteral("Clear History"), QMessageBox::DestructiveRole);
    // Cancel is both the default and the escape button, so Enter or Escape never clears.
    m_clearAlert->setDefaultButton(cancel);
    m_clearAlert->setEscapeButton(cancel);
    // open() does not block; the result arrives through buttonClicked.
    m_clearAlert->setWindowModality(Qt::WindowModal);
    // The box deletes itself once closed.
    m_clearAlert->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_clearAlert, &QMessageBox::buttonClicked, this, [this, clear](QAbstractButton* button) {
        // Clears only for the Clear History button, and only when a store exists.
        if (button == clear && m_store) m_store->clearHistory();
    });
    AlertTitleRoom::make(*m_clearAlert);
    m_clearAlert->open();
}
