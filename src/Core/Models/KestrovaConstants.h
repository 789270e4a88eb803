#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

// Program-wide constants.
namespace KestrovaConstants {
// The type Kestrova puts beside everything it writes to the clipboard, so
// that the capture monitor does not record its own writes.
const QString& selfMarkerType();
// Types that mark concealed, transient or generated content (password
// managers and the like). Such content is never recorded.
const QStringList& transientTypes();
const QUrl& websiteURL();
const QUrl& documentationURL();
const QUrl& privacyPolicyURL();
const QUrl& supportURL();
} // namespace KestrovaConstants
