#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The database's text form of a file item's paths: a compact JSON array of
// strings in which every "/" is written as "\/".
namespace FilePathsJson {
QString encode(const QStringList& paths);
// Nothing when the text is not a JSON array of strings; `error` then says why.
std::optional<QStringList> decode(const QString& text, QString* error = nullptr);
} // namespace FilePathsJson
