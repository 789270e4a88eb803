#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QUuid>
#include <memory>
#include <string_view>
#include <vector>

namespace SearchEngine {

// Which byte values occur in a byte string, folded into 64 bits: each letter
// and digit has a bit of its own, the other bytes share the rest by class. A term with
// a byte whose bit a field lacks can match that field neither contiguously
// nor scattered.
struct ByteMask {
    quint64 bits = 0;

    void add(std::string_view bytes);
    void add(const ByteMask& other) { bits |= other.bits; }
    bool contains(const ByteMask& other) const { return (other.bits & ~bits) == 0; }
};

// One lower-cased field of an item: where its bytes lie (after the item's
// fields, or in the item's own UTF-8 text where lower-casing changes none of
// it), and which bytes occur.
struct PreparedField {
    const char* bytes = nullptr;
    quint32 size = 0;
    ByteMask mask;
};

// The lower-cased name and bundle identifier of an application (empty: not
// given), shared by the items that name it through the same strings, which
// it keeps.
struct PreparedApp {
    QString name;
    QString bundleID;
    QByteArray lowerName;
    QByteArray lowerBundleID;
    ByteMask nameMask;
};

// The prepared fields of one item: its own search fields with their bytes
// after them, and its application, whose name is its last search field and
// whose name and bundle identifier are what "app:" needles are matched
// against. Plain pointers, so the search loop reads them straight from a
// sequential array.
struct PreparedView {
    const PreparedField* fields = nullptr;
    const PreparedApp* app = nullptr;
    ByteMask searchMask;     // union of the search fields' masks, the application's name included
    quint32 searchCount = 0; // the item's own fields, without the application's name
    bool filled = false;

    const PreparedField* searchBegin() const { return fields; }
    const PreparedField* searchEnd() const { return fields + searchCount; }
    std::string_view view(const PreparedField& field) const { return std::string_view(field.bytes, field.size); }
};

// The prepared fields of the items being searched, kept between searches.
//
// Per item id, the fields are kept with a share of the strings they were
// built from and rebuilt whenever an item's searched content differs, so a
// kept result is always the one a fresh build would give. Only strings that
// give fields are kept: the text, and the link, colour and file paths in a
// record of their own where an item has any. A text field that lower-casing
// leaves as it is points into the text's own UTF-8, which the share keeps; the application's strings are
// kept once per build by the application's fields. The slots of the last list
// searched are kept by position: an item of the next list whose id and
// searched strings are the very buffers its entry holds keeps the entry's
// fields without a look-up, found at its own position (the same list again,
// as typing searches it) or at the last shift seen (items added or removed).
// The shares keep those buffers alive, so no other content can be behind the
// same buffer. The caller's list itself is never held: holding it would make
// the next change of it copy every item.
// Missing fields are built on the search's workers, a piece of the list at a
// time into one block in list order, so searches read memory front to back.
// Entries lie in arrays of their own and are found by number, through one
// open hash of ids. Entries no search used for a while are dropped.
//
// One search at a time: the workers only read the items and the cache and write
// what belongs to their own piece, and have ended when beginSearch() and
// prepare() return; maps and lists are changed on the calling thread.
class SearchFieldCache {
  public:
    SearchFieldCache();
    ~SearchFieldCache();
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
    }
    // Call last: the search no longer reads the slots.
    void endSearch();

    void clear();
    // The number of ids with fields kept.
    qsizetype size() const { return m_ids.size(); }

    // Every this many searches, entries unused for at least as many are dropped.
    static constexpr quint64 kMaxIdleSearches = 64;

  private:
    struct Block;
    struct Entry;
    struct Apps;
    using Number = quint32;
    static constexpr Number kNone = ~Number(0);
    static constexpr unsigned kChunkBits = 12; // entries per array: 4096

    // Entries for list[indices[0..count)], their fields in one block. Reads
    // only the items: runs on a worker.
    static void build(const QList<ClipboardItem>& list, const qsizetype* indices, qsizetype count, Entry* const* out,
                      Apps& apps);
    Entry& entry(Number number) const;
    Number allocate();
    // Takes an entry out of the map; it is released once no slot holds it.
    void unmap(Number number);
    void release();
    void assign(qsizetype index, Number number);
    // Whether the slots already describe every item of the list, by position.
    bool slotsMatch(const QList<ClipboardItem>& items);
    void matchSlots(const QList<ClipboardItem>& items);
    static bool refresh(Entry& entry, const ClipboardItem& item);
    static bool refreshItemText(Entry& entry, const ItemText* current);
    // The item's id, and the very string buffers the entry holds: the
    // content the entry was built from.
    static bool builtFrom(const Entry& entry, const ClipboardItem& item);

    QHash<QUuid, Number> m_ids;
    std::vector<std::unique_ptr<Entry[]>> m_chunks;
    Number m_entryCount = 0; // entries ever made: the chunks' filled part
    std::vector<Number> m_free;
    std::vector<Number> m_unmapped;               // out of the map, maybe still in a slot
    const QList<ClipboardItem>* m_list = nullptr; // the list of the search under way
    std::vector<Slot> m_slots;
    std::vector<Number> m_slotEntries; // what m_slots point into
    quint64 m_search = 0;
    std::unique_ptr<Apps> m_apps;
};

// The one cache the program's searches share. A warm-up fills it from
// another thread, so every use holds the lock.
struct SharedCache {
    QMutex mutex;
    SearchFieldCache cache;
};
SharedCache& sharedCache();

// SearchEngine::filter and match over a cache of one's own (tests,
// benchmarks; SearchWarmUp warms one).
QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query, SearchFieldCache& cache);
std::vector<qsizetype> match(const QList<ClipboardItem>& items, const QString& query, SearchFieldCache& cache,
                             const std::vector<qsizetype>* within);

} // namespace SearchEngine
