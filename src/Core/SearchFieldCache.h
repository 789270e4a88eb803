#pragma once
#include "Core/ClipboardItem.h"

#include <QByteArray>
#include <QHash>
#include <QUuid>
#include <QVarLengthArray>
#include <array>
#include <string_view>

namespace SearchEngine {

// Which byte values occur in a byte string. A term with a byte that a field
// lacks can match that field neither contiguously nor scattered.
struct ByteMask {
    std::array<quint64, 4> bits{};

    void add(std::string_view bytes);
    bool contains(const ByteMask& other) const
    {
        return ((other.bits[0] & ~bits[0]) | (other.bits[1] & ~bits[1]) | (other.bits[2] & ~bits[2]) |
                (other.bits[3] & ~bits[3])) == 0;
    }
};

// The search fields and application fields of one item, lower-cased once.
struct PreparedItem {
    struct Field {
        qsizetype offset = 0;
        qsizetype size = 0;
        ByteMask mask;
    };

    QByteArray bytes; // every field, back to back
    QVarLengthArray<Field, 2> searchFields;
    QVarLengthArray<Field, 2> appFields;
    ByteMask searchMask; // union of the search fields' masks

    std::string_view view(const Field& field) const
    {
        return std::string_view(bytes.constData() + field.offset, std::size_t(field.size));
    }
};

// Prepared fields by item id, rebuilt whenever an item's searched content
// differs from what they were built from, so a cached result is always the
// one a fresh build would give. Entries unused for a while are dropped.
// Main thread only.
class SearchFieldCache {
  public:
    void beginSearch() { ++m_search; }
    // Valid until the next call of prepared().
    const PreparedItem& prepared(const ClipboardItem& item);
    void endSearch();

    void clear() { m_entries.clear(); }
    qsizetype size() const { return m_entries.size(); }

    // Every this many searches, entries unused for at least as many are dropped.
    static constexpr quint64 kMaxIdleSearches = 64;

  private:
    // The item content the prepared fields were built from.
    struct Source {
        std::optional<QString> plainText;
        std::optional<QString> urlString;
        std::optional<QString> colorHex;
        QStringList fileURLPaths;
        std::optional<QString> sourceAppName;
        std::optional<QString> sourceAppBundleID;
    };
    struct Entry {
        Source source;
        PreparedItem prepared;
        quint64 lastUsed = 0;
    };

    static Source sourceOf(const ClipboardItem& item);
    static bool refresh(Source& source, const ClipboardItem& item);
    static PreparedItem prepare(const ClipboardItem& item);

    QHash<QUuid, Entry> m_entries;
    quint64 m_search = 0;
};

} // namespace SearchEngine

namespace SearchEngine {
// SearchEngine::filter over a cache of one's own (tests, benchmarks).
QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query, SearchFieldCache& cache);
} // namespace SearchEngine
