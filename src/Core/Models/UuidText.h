#pragma once
#include <QString>
#include <QUuid>
#include <optional>

// Ids written as text (database rows, image file names, the drag payload):
// 36 characters, upper-case hexadecimal with hyphens.
namespace UuidText {
QString format(const QUuid& id);
// Accepts exactly the 36-character hyphenated form, in either case.
std::optional<QUuid> parse(QStringView text);
} // namespace UuidText
