/*
 * Maps each ItemKind to the string stored in the database and back, with rawValue as the single
 * table for both directions.
 */
#include "Core/Models/ItemKind.h"

namespace ItemKinds {

QString rawValue(ItemKind kind)
{
    switch (kind) {
    case ItemKind::text: return QStringLiteral("text");
    case ItemKind::richText: return QStringLiteral("richText");
    case ItemKind::image: return QStringLiteral("image");
    case ItemKind::link: return QStringLiteral("link");
    case ItemKind::file: return QStringLiteral("file");
    case ItemKind::color: return QStringLiteral("color");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::optional<ItemKind> fromRawValue(QStringView raw)
{
    // A linear scan over the six cases, which reuses rawValue so the two directions cannot
    // disagree.
    for (ItemKind kind : allCases) {
        if (raw == rawValue(kind)) return kind;
    }
    return std::nullopt;
}

} // namespace ItemKinds
