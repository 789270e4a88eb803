/*
 * Turns application ids into a name and icon for display, through the desktop entries, and keeps
 * each result in m_cache so an id is looked up at most once. resolve and remember both fill the
 * cache, with the generic application icon for a missing one; the id conversions and
 * applicationDirs go straight to ApplicationId and the same DesktopEntries.
 */
#include "UI/MainWindow/Settings/ExcludedAppResolver.h"

#include "Platform/ApplicationId.h"
#include "Platform/DesktopEntries.h"
#include "UI/Common/GenericIcons.h"

ExcludedAppResolver& ExcludedAppResolver::shared()
{
    // Declared first, so it is built before the resolver that holds a reference to it and
    // destroyed after it.
    static DesktopEntries entries;
    static ExcludedAppResolver resolver(entries);
    return resolver;
}

ResolvedApp ExcludedAppResolver::resolve(const QString& applicationId)
{
    if (const auto cached = m_cache.constFind(applicationId); cached != m_cache.cend()) return *cached;
    ResolvedApp app;
    if (const DesktopEntry* entry = m_entries.findForName(applicationId)) {
        app.name = entry->name;
        app.icon = entry->icon();
    } else {
        app.name = applicationId;
    }
    if (app.icon.isNull()) app.icon = GenericIcons::application();
    m_cache.insert(applicationId, app);
    return app;
}

const QStringList& ExcludedAppResolver::applicationDirs() const
{
    return m_entries.applicationDirs();
}

void ExcludedAppResolver::remember(const QString& applicationId, const ResolvedApp& app)
{
    // An id already cached, or one the installed entries know, keeps what resolve gives; only
    // files outside them are recorded here.
    if (m_cache.contains(applicationId) || m_entries.findForName(applicationId)) return;
    ResolvedApp kept = app;
    if (kept.icon.isNull()) kept.icon = GenericIcons::application();
    m_cache.insert(applicationId, kept);
}

QString ExcludedAppResolver::applicationId(const DesktopEntry& entry)
{
    return ApplicationId::forEntry(entry, m_entries);
}

QString ExcludedAppResolver::applicationId(const QString& name)
{
    return ApplicationId::forName(name, m_entries);
}
