/*
 * Memoises icon look-ups by path string. A miss calls the look-up once and stores whatever it
 * returns.
 */
#include "UI/Shelf/Cards/CardFileIconCache.h"

#include "UI/Common/GenericIcons.h"

CardFileIconCache::CardFileIconCache() : m_lookup(GenericIcons::forFile) {}

QIcon CardFileIconCache::icon(const QString& path)
{
    if (const auto hit = m_icons.constFind(path); hit != m_icons.cend()) return *hit;
    const QIcon icon = m_lookup(path);
    m_icons.insert(path, icon);
    return icon;
}
