/*
 * Serves application icons from a hash filled on first request, with the generic icon cached under
 * its own key and returned for every id that yields no icon.
 */
#include "UI/Shelf/Cards/CardAppIconCache.h"

#include "Platform/Workspace.h"
#include "UI/Common/GenericIcons.h"

QIcon CardAppIconCache::icon(const std::optional<QString>& bundleID)
{
    // No id and an empty id share the generic icon without an entry of their own.
    if (!bundleID || bundleID->isEmpty()) return genericIcon();
    if (const auto hit = m_icons.constFind(*bundleID); hit != m_icons.cend()) return *hit;
    QIcon chosen;
    if (const auto info = m_workspace.applicationInfo(*bundleID); info && !info->icon.isNull()) chosen = info->icon;
    if (chosen.isNull()) chosen = genericIcon();
    // A failed look-up is cached too, so it is not retried.
    m_icons.insert(*bundleID, chosen);
    return chosen;
}

QIcon CardAppIconCache::genericIcon()
{
    if (const auto hit = m_icons.constFind(genericKey); hit != m_icons.cend()) return *hit;
    const QIcon icon = GenericIcons::data();
    m_icons.insert(genericKey, icon);
    return icon;
}

std::optional<QIcon> CardAppIconCache::cached(const QString& key) const
{
    const auto hit = m_icons.constFind(key);
    if (hit == m_icons.cend()) return std::nullopt;
    return *hit;
}
