/*
 * Shows an alert as a blocking QMessageBox with a critical or warning icon, one accepting button,
 * kept on top and raised before exec.
 */
#include "App/AlertPresenter.h"

#include <QMessageBox>

void MessageBoxAlertPresenter::runModal(const Alert& alert)
{
    QMessageBox box(alert.style == Style::critical ? QMessageBox::Critical : QMessageBox::Warning,
                    QStringLiteral("Kestrova"), alert.messageText);
    box.setInformativeText(alert.informativeText);
    box.addButton(alert.button, QMessageBox::AcceptRole);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.activateWindow();
    box.raise();
    box.exec();
}
