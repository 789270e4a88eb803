/*
 * Builds the Settings page from a segmented picker and one section widget below it. That widget is
 * created for the chosen section and destroyed when another section is chosen. The picker's
 * activated signal maps a segment index through allSections and calls setSection, which keeps the
 * picker in step and swaps the widget in the layout. The same services are handed to each section
 * as it is built; the history store goes only to Privacy.
 */
#include "UI/MainWindow/Settings/SettingsView.h"

#include "Core/Settings/AppSettings.h"
#include "Core/UpdaterService.h"
#include "Platform/UpdaterBackend.h"
#include "UI/MainWindow/Settings/ExcludedAppResolver.h"
#include "UI/MainWindow/Settings/GeneralSettingsTab.h"
#include "UI/MainWindow/Settings/PrivacySettingsTab.h"
#include "UI/MainWindow/Settings/SegmentedControl.h"
#include "UI/MainWindow/Settings/UpdatesSettingsTab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Listed in enum order, so a segment's index, the section's integer value and its position here
// all agree.
constexpr SettingsRootView::SettingsSection allSections[] = {SettingsRootView::SettingsSection::general,
                                                             SettingsRootView::SettingsSection::privacy,
                                                             SettingsRootView::SettingsSection::updates};
constexpr int pickerMaximumWidth = 320;
} // namespace

SettingsRootView::Services SettingsRootView::Services::shared()
{
    return {AppSettings::shared(), UpdaterService::shared(), ExcludedAppResolver::shared()};
}

SettingsRootView::SettingsRootView(HistoryStore* store, QWidget* parent)
    : SettingsRootView(store, Services::shared(), parent)
{
}

SettingsRootView::SettingsRootView(HistoryStore* store, Services services, QWidget* parent)
    : QWidget(parent), m_store(store), m_services(services)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QStringList titles;
    for (SettingsSection section : allSections)
        titles << title(section);
    m_picker = new SegmentedControl(titles, QStringLiteral("Settings section"), this);
    m_picker->setMaximumWidth(pickerMaximumWidth);
    auto* pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(24, 30, 24, 8);
    pickerRow->addStretch(1);
    // Equal stretches on both sides keep the picker centred. Its far larger stretch lets it grow
    // to the 320 px cap before the side gaps widen.
    pickerRow->addWidget(m_picker, 100);
    pickerRow->addStretch(1);
    layout->addLayout(pickerRow);

    m_sectionView = buildSection(m_section);
    layout->addWidget(m_sectionView, 1);
    connect(m_picker, &SegmentedControl::activated, this,
            [this](int index) { setSection(allSections[std::clamp(index, 0, 2)]); });
}

QString SettingsRootView::title(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general: return QStringLiteral("General");
    case SettingsSection::privacy: return QStringLiteral("Privacy");
    case SettingsSection::updates: return QStringLiteral("Updates");
    }
    return {};
}

void SettingsRootView::setSection(SettingsSection section)
{
    // Choosing the segment already chosen changes nothing: the section keeps
    // its list selection and scroll position.
    if (section == m_section) return;
    m_section = section;
    // Keeps the picker in step when the section is set in code. setCurrentIndex emits no
    // activated, so this does not re-enter setSection.
    m_picker->setCurrentIndex(int(section));
    // Built anew every time: a recording in progress ends with the old one.
    QWidget* next = buildSection(section);
    // The layout hands back the old widget's item, which is ours to delete.
    delete layout()->replaceWidget(m_sectionView, next);
    // replaceWidget leaves the old widget alive, so it is deleted here as well.
    delete m_sectionView;
    m_sectionView = next;
}

QWidget* SettingsRootView::buildSection(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general: return new GeneralSettingsTab(m_services.settings, this);
    case SettingsSection::privacy:
        return new PrivacySettingsTab(m_services.settings, m_store, m_services.resolver, this);
    case SettingsSection::updates: return new UpdatesSettingsTab(m_services.updater, this);
    }
    return nullptr;
}
