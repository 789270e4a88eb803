#pragma once
#include <QHash>
#include <QIcon>
#include <QString>
#include <functional>

// Icons of file paths, each looked up once (the look-up touches the file
// system) and then served from memory; never evicted. Main thread only.
class CardFileIconCache {
  public:
    using Lookup = std::function<QIcon(const QString& path)>;

    // By default the desktop's icon for the file; the path need not exist.
    CardFileIconCache();
    explicit CardFileIconCache(Lookup lookup) : m_lookup(std::move(lookup)) {}

    QIcon icon(const QString& path);

  private:
    Lookup m_lookup;
    QHash<QString, QIcon> m_icons;
};
