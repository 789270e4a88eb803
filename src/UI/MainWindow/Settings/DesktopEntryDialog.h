#pragma once
#include <QStringList>

class QWidget;

// The "open panel" of the ignored-applications list: a file dialog over the
// XDG application folders that chooses desktop entries.
namespace DesktopEntryDialog {
// The chosen .desktop files, as chosen (links are not followed: a desktop
// file's id is its name in the folder); empty when cancelled.
QStringList choose(QWidget* parent, const QStringList& applicationDirs);
} // namespace DesktopEntryDialog
