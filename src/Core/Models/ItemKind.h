#pragma once
#include <QString>
#include <array>
#include <optional>

// What a captured copy is. The raw value is what the database stores.
enum class ItemKind { text, richText, image, link, file, color };

namespace ItemKinds {
inline constexpr std::array<ItemKind, 6> allCases{ItemKind::text, ItemKind::richText, ItemKind::image,
                                                  ItemKind::link, ItemKind::file,     ItemKind::color};
QString rawValue(ItemKind kind);
// Exact, case-sensitive.
std::optional<ItemKind> fromRawValue(QStringView raw);
} // namespace ItemKinds
