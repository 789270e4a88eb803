#pragma once
// The search rules written the plain way: whole-text grapheme analysis, Qt
// lower-casing, byte-by-byte matching, no cache and no shortcuts. Tests
// compare the optimised search against it.
#include "Core/Models/ClipboardItem.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <string_view>

namespace SearchReference {
std::optional<double> termScore(std::string_view term, std::string_view field);
qsizetype graphemePrefixLength(const QString& text, qsizetype count);
QList<QByteArray> searchFields(const ClipboardItem& item);
QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query);
} // namespace SearchReference
