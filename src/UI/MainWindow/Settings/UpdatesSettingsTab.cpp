/*
 * Builds two grouped sections. The first holds the automatic-check switch, a Check Now button and
 * a footer naming where updates come from; the second shows the running version. The switch and
 * button call the update service directly, and the service's change signal sets the switch back.
 * When hasUpdater is false, both controls are disabled and the footer explains that updates come
 * with a newer package instead.
 */
#include "UI/MainWindow/Settings/UpdatesSettingsTab.h"

#include "Core/UpdaterService.h"
#include "Platform/UpdaterBackend.h"
#include "UI/MainWindow/Brand/MainStyle.h"
#include "UI/MainWindow/Brand/ToggleSwitch.h"
#include "UI/MainWindow/Settings/GroupedForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

UpdatesSettingsTab::UpdatesSettingsTab(UpdaterService& updater, QWidget* parent) : QWidget(parent), m_updater(updater)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new GroupedForm(this);
    layout->addWidget(form);
    const bool canUpdate = updater.hasUpdater();

    FormSection* checks = form->addSection();
    m_automatic = new ToggleSwitch(QStringLiteral("Automatically check for updates"));
    checks->addLabeledRow(m_automatic->accessibleName(), m_automatic);
    m_automatic->setChecked(updater.automaticallyChecksForUpdates());
    m_automatic->setEnabled(canUpdate);
    // clicked fires only for the user's own toggles, so setting the switch in code is not written
    // back to the service.
    connect(m_automatic, &QCheckBox::clicked, &updater, &UpdaterService::setAutomaticallyChecksForUpdates);
    connect(&updater, &UpdaterService::automaticallyChecksForUpdatesChanged, m_automatic, [this](bool on) {
        // Blocked so that the switch, while following the service, raises none of its own signals.
        const QSignalBlocker blocker(m_automatic);
        m_automatic->setChecked(on);
    });

    m_checkNow = new QPushButton(QStringLiteral("Check Now"));
    m_checkNow->setEnabled(canUpdate);
    auto* row = new QHBoxLayout;
    row->addWidget(m_checkNow);
    row->addStretch(1);
    checks->addRow(row);
    connect(m_checkNow, &QPushButton::clicked, &updater, &UpdaterService::checkForUpdates);
    checks->setFooter(canUpdate ? updateSourceText(updater.updateFeedHost())
                                : QStringLiteral("Updates come with a newer package or build of Kestrova."));
    // Kept so footer() can return the label the section made for this text.
    m_footer = checks->footer();

    FormSection* version = form->addSection();
    m_version = new QLabel(updater.currentVersionString());
    m_version->setFont(MainStyle::body());
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette pal = m_version->palette();
    pal.setColor(QPalette::WindowText, MainStyle::secondary(pal));
    m_version->setPalette(pal);
    version->addLabeledRow(QStringLiteral("Current version"), m_version);
}

QString UpdatesSettingsTab::updateSourceText(const QString& feedHost)
{
    return QStringLiteral("Updates come from ") + feedHost +
           QStringLiteral(" and are verified with an EdDSA signature before they install.");
}

void UpdatesSettingsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs after the base handling. Any change the service then announces reaches the switch
    // through the connection in the constructor.
    m_updater.refreshFromUpdater();
}
