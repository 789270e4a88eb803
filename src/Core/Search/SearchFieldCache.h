#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QByteArray>
#include <QList>
#include <QUuid>
#include <array>
#include <atomic>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace SearchEngine {

// Which byte values occur in a byte string. A term with a byte that a field
// lacks can match that field neither contiguously nor scattered.
struct ByteMask {
    std::array<quint64, 4> bits{};

    void add(std::string_view bytes);
    void add(const ByteMask& other)
    {
        for (std::size_t i = 0; i < bits.size(); ++i)
            bits[i] |= other.bits[i];
    }
    bool contains(const ByteMask& other) const
    {
        return ((other.bits[0] & ~bits[0]) | (other.bits[1] & ~bits[1]) | (other.bits[2] & ~bits[2]) |
                (other.bits[3] & ~bits[3])) == 0;
    }
};

// One lower-cased field of an item: where its bytes lie, and which bytes occur.
struct PreparedField {
    quint32 offset = 0;
    quint32 size = 0;
    ByteMask mask;
};

// Where the prepared fields of one item lie: the search fields, then the
// application fields, over one block of bytes. Plain pointers, so the search
// loop reads them straight from a sequential array.
struct PreparedView {
    const PreparedField* fields = nullptr;
    const char* bytes = nullptr;
    quint32 searchCount = 0;
    quint32 appCount = 0;
    ByteMask searchMask; // union of the search fields' masks
    bool filled = false;

    const PreparedField* searchBegin() const { return fields; }
    const PreparedField* searchEnd() const { return fields + searchCount; }
    const PreparedField* appBegin() const { return fields + searchCount; }
    const PreparedField* appEnd() const { return fields + searchCount + appCount; }
    std::string_view view(const PreparedField& field) const
    {
        return std::string_view(bytes + field.offset, field.size);
    }
};

// The prepared fields of the items being searched, kept between searches.
//
// Per item id, the fields are kept with the content they were built from and
// rebuilt whenever an item's searched content differs, so a kept result is
// always the one a fresh build would give. The slots of the last list
// searched are kept by position: an item of the next list whose id and
// searched strings are the very buffers its entry holds keeps the entry's
// fields without a look-up, found at its own position (the same list again,
// as typing searches it) or at the last shift seen (items added or removed).
// The entry's references keep those buffers alive, and shared, so no other
// content can be behind the same buffer. The caller's list itself is never
// held: holding it would make the next change of it copy every item.
// Missing fields are built on the search's workers, a piece of the list at a
// time into one block in list order, so searches read memory front to back.
// Entries no search used for a while are dropped.
//
// One search at a time: the workers only read the items and the cache and write
// what belongs to their own piece, and have ended when beginSearch() and
// prepare() return; maps and lists are changed on the calling thread.
class SearchFieldCache {
  public:
    SearchFieldCache() = default;
    SearchFieldCache(const SearchFieldCache&) = delete;
    SearchFieldCache& operator=(const SearchFieldCache&) = delete;

    // What the search reads of each item, copied from the list once.
    struct Slot {
        PreparedView fields; // built on first use
        double createdAt = 0;
        ItemKind kind = ItemKind::text;
    };

    // The list must stay alive and unchanged until endSearch().
    void beginSearch(const QList<ClipboardItem>& items);
    // Makes the fields of these items ready (positions in the list given to
    // beginSearch()).
    void prepare(const std::vector<qsizetype>& indices);
    // Of items[index]; its fields are ready once prepared.
    const Slot& slot(qsizetype index) const { return m_slots[std::size_t(index)]; }
    // Starts loading the fields of an item needed soon, when they hold every
    // byte in `required`. Reads only: safe from several threads at once.
    void prefetch(qsizetype index, const ByteMask& required) const
    {
        if (index >= qsizetype(m_slots.size())) return;
        const PreparedView& slot = m_slots[std::size_t(index)].fields;
        if (!slot.filled || !slot.searchMask.contains(required)) return;
        __builtin_prefetch(slot.fields);
        __builtin_prefetch(reinterpret_cast<const char*>(slot.fields) + 64);
        __builtin_prefetch(slot.bytes);
        __builtin_prefetch(slot.bytes + 64);
    }
    // Call last: the search no longer reads the slots.
    void endSearch();

    void clear();
    qsizetype size() const { return qsizetype(m_entries.size()); }

    // Every this many searches, entries unused for at least as many are dropped.
    static constexpr quint64 kMaxIdleSearches = 64;

  private:
    // Prepared fields with the item content they were built from. Rebuilding
    // makes a new entry: slots of the held list may still point into the old.
    // Entries built together share one block.
    using Storage = std::shared_ptr<std::byte[]>;
    struct Entry {
        QUuid id;
        Storage storage;
        PreparedView view;
        std::optional<QString> plainText;
        std::optional<QString> urlString;
        std::optional<QString> colorHex;
        QStringList fileURLPaths;
        std::optional<QString> sourceAppName;
        std::optional<QString> sourceAppBundleID;
        quint64 lastUsed = 0;
        // Its position among the slots, when there. Pieces of a walk write it
        // at once, so it is a hint only: a position is taken only where the
        // old slot holds this very entry.
        std::atomic<qsizetype> slot = -1;
    };
    struct UuidHash {
        std::size_t operator()(const QUuid& id) const noexcept { return qHash(id); }
    };
    // Entries for list[indices[0..count)], their fields in one block. Reads
    // only the items: runs on a worker.
    static void build(const QList<ClipboardItem>& list, const qsizetype* indices, qsizetype count,
                      std::shared_ptr<Entry>* out);
    void assign(qsizetype index, const std::shared_ptr<Entry>& entry);
    // Whether the slots already describe every item of the list, by position.
    bool slotsMatch(const QList<ClipboardItem>& items);
    void matchSlots(const QList<ClipboardItem>& items);
    static bool refresh(Entry& entry, const ClipboardItem& item);
    // The item's id, and the very string buffers the entry holds: the
    // content the entry was built from.
    static bool builtFrom(const Entry& entry, const ClipboardItem& item);

    std::unordered_map<QUuid, std::shared_ptr<Entry>, UuidHash> m_entries;
    const QList<ClipboardItem>* m_list = nullptr; // the list of the search under way
    std::vector<Slot> m_slots;
    std::vector<std::shared_ptr<Entry>> m_slotEntries; // what m_slots point into
    quint64 m_search = 0;
};

// SearchEngine::filter, match and the warm-up over a cache of one's own
// (tests, benchmarks).
QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query, SearchFieldCache& cache);
std::vector<qsizetype> match(const QList<ClipboardItem>& items, const QString& query, SearchFieldCache& cache,
                             const std::vector<qsizetype>* within);
void warm(const QList<ClipboardItem>& items, SearchFieldCache& cache);

} // namespace SearchEngine
