#pragma once
#include <QIcon>
#include <QString>

// Desktop icons for data and files: the icon theme's icon for the MIME type,
// else its generic icon, else the widget style's file icon, so the result is
// never null.
namespace GenericIcons {
// Arbitrary data (application/octet-stream).
QIcon data();
// The file at the path, by its MIME type (from its name when it cannot be
// read); a folder gets the folder icon.
QIcon forFile(const QString& path);
// An application that cannot be found (application/x-executable).
QIcon application();
} // namespace GenericIcons
