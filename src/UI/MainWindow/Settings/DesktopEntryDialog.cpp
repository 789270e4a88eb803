/*
 * Runs a modal, Qt-drawn file dialog that picks one or more existing .desktop files. Only those
 * given application folders that exist appear in its sidebar, and it starts in the system
 * applications folder when that exists.
 */
#include "UI/MainWindow/Settings/DesktopEntryDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>

namespace DesktopEntryDialog {

QStringList choose(QWidget* parent, const QStringList& applicationDirs)
{
    QList<QUrl> places;
    for (const QString& dir : applicationDirs) {
        // Folders that do not exist are dropped, so the sidebar may be empty.
        if (QDir(dir).exists()) places << QUrl::fromLocalFile(dir);
    }
    // The system's folder first, as the design opens /Applications.
    QString start = QStringLiteral("/usr/share/applications");
    // Otherwise it starts in the first existing given folder, or in the home folder if there is
    // none.
    if (!QDir(start).exists()) start = places.isEmpty() ? QDir::homePath() : places.constFirst().toLocalFile();

    QFileDialog dialog(parent, QStringLiteral("Choose Applications to Ignore"), start,
                       QStringLiteral("Applications (*.desktop)"));
    // The Qt-drawn dialog is used so that the sidebar places and the Accept label set below apply.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Linked entries are returned under their own paths rather than their targets' paths.
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    // Several files may be chosen, but only ones that exist.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Ignore"));
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

} // namespace DesktopEntryDialog
