#pragma once
#include <QHash>
#include <QIcon>
#include <QString>
#include <optional>

class Workspace;

// Icons of the applications items were copied from, by application id. Each
// id is resolved through the workspace once (the look-up reads desktop
// entries and the icon theme) and then served from memory; an id that names
// no installed application is cached with the generic icon. Nothing is ever
// evicted: the ids are the few applications the user copies from.
// Main thread only.
class CardAppIconCache {
  public:
    // The key under which the generic icon is cached beside the ids.
    static inline const QString genericKey = QStringLiteral("__kestrova_generic__");

    explicit CardAppIconCache(Workspace& workspace) : m_workspace(workspace) {}

    // Never a null icon: the generic one when the id is absent or empty, or
    // the application or its icon cannot be found.
    QIcon icon(const std::optional<QString>& bundleID);
    // The icon of generic data.
    QIcon genericIcon();
    // The cached icon under this key, if any.
    std::optional<QIcon> cached(const QString& key) const;

  private:
    Workspace& m_workspace;
    QHash<QString, QIcon> m_icons;
};
