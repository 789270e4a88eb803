#include "Core/Search/SearchFieldCache.h"

#include "Core/Search/SearchFields.h"
#include "Core/Search/SearchThreads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

namespace SearchEngine {

namespace {

// A string the cache may keep: strings over static or foreign buffers
// (literals, fromRawData) are copied, so a kept string never changes behind
// the cache's back.
QString kept(const QString& text)
{
    if (text.isEmpty() || text.data_ptr().isMutable()) return text;
    return QString(text.constData(), text.size());
}

std::optional<QString> kept(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    return kept(*text);
}

QStringList kept(const QStringList& list)
{
    // A list over the caller's own array, or holding such strings, is copied.
    const bool foreign =
        list.capacity() < list.size() || std::any_of(list.cbegin(), list.cend(), [](const QString& text) {
            return !text.isEmpty() && !text.data_ptr().isMutable();
        });
    if (!foreign) return list; // shares the list, so the next look is a pointer check
    QStringList result;
    result.reserve(list.size());
    for (const QString& text : list)
        result.append(kept(text));
    return result;
}

// Both share one heap buffer with the same start and length: equal without
// reading it. Neither can change it in place while the other shares it.
bool sameBuffer(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.constData() == b.constData() && a.data_ptr().isSharedWith(b.data_ptr());
}

// Compares, and on equality in other buffers adopts the item's string so the
// next comparison is a pointer check.
// The same for lists: one heap block. QList::isSharedWith compares the
// elements' address alone, which a list over the caller's own array (no
// allocated capacity) also matches.
bool sameBuffer(const QStringList& a, const QStringList& b)
{
    return a.isSharedWith(b) && a.capacity() > 0 && b.capacity() > 0;
}

bool refreshText(std::optional<QString>& cached, const std::optional<QString>& current)
{
    if (cached.has_value() != current.has_value()) return false;
    if (!cached || sameBuffer(*cached, *current)) return true;
    if (*cached != *current) return false;
    cached = kept(*current);
    return true;
}

bool refreshList(QStringList& cached, const QStringList& current)
{
    if (cached.size() != current.size()) return false;
    if (sameBuffer(cached, current)) return true;
    for (qsizetype i = 0; i < cached.size(); ++i) {
        if (!sameBuffer(cached[i], current[i]) && cached[i] != current[i]) return false;
    }
    cached = kept(current);
    return true;
}

} // namespace

void ByteMask::add(std::string_view bytes)
{
    // Four words in registers rather than an array in memory: no store has
    // to wait for the one before.
    quint64 w0 = 0, w1 = 0, w2 = 0, w3 = 0;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const quint64 bit = quint64(1) << (b & 63);
        const unsigned word = b >> 6;
        w0 |= word == 0 ? bit : 0;
        w1 |= word == 1 ? bit : 0;
        w2 |= word == 2 ? bit : 0;
        w3 |= word == 3 ? bit : 0;
    }
    bits[0] |= w0;
    bits[1] |= w1;
    bits[2] |= w2;
    bits[3] |= w3;
}

namespace {

// Items per piece of work when the fields are built, and when a new list is
// matched against the held one, on the search's workers.
constexpr qsizetype kBuildPiece = 256;
constexpr qsizetype kMatchPiece = 4096;

std::size_t aligned(std::size_t offset)
{
    return (offset + alignof(PreparedField) - 1) / alignof(PreparedField) * alignof(PreparedField);
}

} // namespace

void SearchFieldCache::build(const QList<ClipboardItem>& list, const qsizetype* indices, qsizetype count,
                             std::shared_ptr<Entry>* out)
{
    // Lower-cased first into scratch space, which tells the block's size;
    // each item's fields, then its bytes, as the search loop reads them.
    struct Span {
        std::size_t firstField = 0;
        std::size_t firstByte = 0;
        quint32 searchCount = 0;
        quint32 appCount = 0;
        ByteMask searchMask;
    };
    std::vector<Span> spans(static_cast<std::size_t>(count));
    std::vector<PreparedField> fields;
    std::vector<char> bytes;
    std::size_t used = 0;
    auto lower = [&](QStringView text, std::size_t firstByte) {
        const std::size_t room = std::size_t(maxLowerUtf8Size(text.size()));
        if (bytes.size() < used + room) bytes.resize(std::max(2 * bytes.size(), used + room));
        char* const begin = bytes.data() + used;
        const std::size_t size = std::size_t(writeLowerUtf8(text, begin) - begin);
        PreparedField field;
        field.offset = quint32(used - firstByte);
        field.size = quint32(size);
        field.mask.add(std::string_view(begin, size));
        used += size;
        return field;
    };
    for (qsizetype i = 0; i < count; ++i) {
        const ClipboardItem& item = list.at(indices[i]);
        Span& span = spans[std::size_t(i)];
        span.firstField = fields.size();
        span.firstByte = used;
        forEachSearchText(item, [&](QStringView text) {
            fields.push_back(lower(text, span.firstByte));
            span.searchMask.add(fields.back().mask);
        });
        span.searchCount = quint32(fields.size() - span.firstField);
        // The application's name, when there is one, is also the last search
        // field: its bytes serve both.
        if (item.sourceAppName && !item.sourceAppName->isEmpty()) {
            const PreparedField name = fields.back();
            fields.push_back(name);
        }
        if (item.sourceAppBundleID && !item.sourceAppBundleID->isEmpty())
            fields.push_back(lower(*item.sourceAppBundleID, span.firstByte));
        span.appCount = quint32(fields.size() - span.firstField) - span.searchCount;
    }

    auto byteCount = [&](std::size_t i) {
        return (i + 1 < spans.size() ? spans[i + 1].firstByte : used) - spans[i].firstByte;
    };
    std::size_t total = 0;
    for (std::size_t i = 0; i < spans.size(); ++i)
        total = aligned(total + (spans[i].searchCount + spans[i].appCount) * sizeof(PreparedField) + byteCount(i));
    const Storage block(new std::byte[total]);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        const std::size_t fieldCount = span.searchCount + span.appCount;
        std::byte* const at = block.get() + offset;
        for (std::size_t f = 0; f < fieldCount; ++f)
            new (at + f * sizeof(PreparedField)) PreparedField(fields[span.firstField + f]);
        char* const itemBytes = reinterpret_cast<char*>(at + fieldCount * sizeof(PreparedField));
        if (byteCount(i) > 0) std::memcpy(itemBytes, bytes.data() + span.firstByte, byteCount(i));
        offset = aligned(offset + fieldCount * sizeof(PreparedField) + byteCount(i));

        const ClipboardItem& item = list.at(indices[i]);
        auto entry = std::make_shared<Entry>();
        entry->id = item.id;
        entry->plainText = kept(item.plainText);
        entry->urlString = kept(item.urlString);
        entry->colorHex = kept(item.colorHex);
        entry->fileURLPaths = kept(item.fileURLPaths);
        entry->sourceAppName = kept(item.sourceAppName);
        entry->sourceAppBundleID = kept(item.sourceAppBundleID);
        entry->storage = block;
        PreparedView& view = entry->view;
        view.fields = reinterpret_cast<const PreparedField*>(at);
        view.bytes = itemBytes;
        view.searchCount = span.searchCount;
        view.appCount = span.appCount;
        view.searchMask = span.searchMask;
        view.filled = true;
        out[i] = std::move(entry);
    }
}

bool SearchFieldCache::builtFrom(const Entry& entry, const ClipboardItem& item)
{
    // A string over static or foreign data (a literal, fromRawData) has no
    // buffer to share: the entry keeps a copy, compared by content.
    auto sameText = [](const QString& kept, const QString& current) {
        return (kept.isEmpty() && current.isEmpty()) || sameBuffer(kept, current) ||
               (!current.data_ptr().isMutable() && kept == current);
    };
    auto same = [&](const std::optional<QString>& kept, const std::optional<QString>& current) {
        return kept.has_value() == current.has_value() && (!kept || sameText(*kept, *current));
    };
    auto sameList = [&](const QStringList& kept, const QStringList& current) {
        return sameBuffer(kept, current) ||
               std::equal(kept.cbegin(), kept.cend(), current.cbegin(), current.cend(), sameText);
    };
    return entry.id == item.id && same(entry.plainText, item.plainText) && same(entry.urlString, item.urlString) &&
           same(entry.colorHex, item.colorHex) && sameList(entry.fileURLPaths, item.fileURLPaths) &&
           same(entry.sourceAppName, item.sourceAppName) && same(entry.sourceAppBundleID, item.sourceAppBundleID);
}

bool SearchFieldCache::refresh(Entry& entry, const ClipboardItem& item)
{
    return refreshText(entry.plainText, item.plainText) && refreshText(entry.urlString, item.urlString) &&
           refreshText(entry.colorHex, item.colorHex) && refreshList(entry.fileURLPaths, item.fileURLPaths) &&
           refreshText(entry.sourceAppName, item.sourceAppName) &&
           refreshText(entry.sourceAppBundleID, item.sourceAppBundleID);
}

void SearchFieldCache::beginSearch(const QList<ClipboardItem>& items)
{
    ++m_search;
    m_list = &items;
    if (!slotsMatch(items)) matchSlots(items);
}

bool SearchFieldCache::slotsMatch(const QList<ClipboardItem>& items)
{
    if (std::size_t(items.size()) != m_slots.size()) return false;
    // An item added in front fails at once, here, without waking the workers.
    if (!items.isEmpty() && m_slotEntries.front() && !builtFrom(*m_slotEntries.front(), items.front())) return false;
    // Each piece stops at its first item that differs; a date or kind that
    // changed under the same content is only copied. A slot without fields
    // has nothing to keep: prepare() looks its item up by id.
    std::atomic<bool> match = true;
    forEachPiece(items.size(), kMatchPiece, [&](qsizetype begin, qsizetype end) {
        for (qsizetype index = begin; index < end && match.load(std::memory_order_relaxed); ++index) {
            const ClipboardItem& item = items.at(index);
            const std::shared_ptr<Entry>& entry = m_slotEntries[std::size_t(index)];
            if (entry && !builtFrom(*entry, item)) {
                match.store(false, std::memory_order_relaxed);
                return;
            }
            Slot& slot = m_slots[std::size_t(index)];
            slot.createdAt = item.createdAt;
            slot.kind = item.kind;
        }
    });
    return match;
}

void SearchFieldCache::matchSlots(const QList<ClipboardItem>& items)
{
    // Walking the new list against the old slots with the last shift found
    // makes an insertion or removal cost one look-up, not one per item. The
    // walk runs in pieces: each reads the old slots and the map, and writes
    // only its own new slots.
    const std::size_t count = std::size_t(items.size());
    const std::vector<std::shared_ptr<Entry>> previous =
        std::exchange(m_slotEntries, std::vector<std::shared_ptr<Entry>>(count));
    m_slots.resize(count); // every slot is written below
    auto reusable = [&](qsizetype from, const ClipboardItem& item) {
        return from >= 0 && from < qsizetype(previous.size()) && previous[std::size_t(from)] &&
               builtFrom(*previous[std::size_t(from)], item);
    };
    const qsizetype sizeChange =
        qsizetype(previous.size()) - items.size(); // the shift when items came or went in front
    forEachPiece(items.size(), kMatchPiece, [&](qsizetype begin, qsizetype end) {
        qsizetype shift = sizeChange;
        for (qsizetype index = begin; index < end; ++index) {
            const ClipboardItem& item = items.at(index);
            Slot& slot = m_slots[std::size_t(index)];
            slot.createdAt = item.createdAt;
            slot.kind = item.kind;
            slot.fields = PreparedView();
            qsizetype from = index + shift;
            if (!reusable(from, item)) {
                const auto it = m_entries.find(item.id);
                if (it == m_entries.end()) continue;
                from = it->second->slot.load(std::memory_order_relaxed);
                if (!reusable(from, item) || previous[std::size_t(from)] != it->second) continue;
                shift = from - index;
            }
            const std::shared_ptr<Entry>& entry = previous[std::size_t(from)];
            slot.fields = entry->view;
            m_slotEntries[std::size_t(index)] = entry;
            // An entry at two positions (an id listed twice) keeps either.
            entry->slot.store(index, std::memory_order_relaxed);
        }
    });
}

void SearchFieldCache::prepare(const std::vector<qsizetype>& indices)
{
    std::vector<qsizetype> missing;
    for (qsizetype index : indices) {
        if (m_slots[std::size_t(index)].fields.filled) continue;
        const ClipboardItem& item = m_list->at(index);
        const auto it = m_entries.find(item.id);
        if (it != m_entries.end() && refresh(*it->second, item))
            assign(index, it->second);
        else
            missing.push_back(index);
    }
    m_entries.reserve(m_entries.size() + missing.size());
    std::vector<std::shared_ptr<Entry>> built(missing.size());
    forEachPiece(qsizetype(missing.size()), kBuildPiece, [&](qsizetype begin, qsizetype end) {
        build(*m_list, missing.data() + begin, end - begin, built.data() + begin);
    });
    for (std::size_t i = 0; i < missing.size(); ++i) {
        m_entries[built[i]->id] = built[i];
        assign(missing[i], built[i]);
    }
}

void SearchFieldCache::assign(qsizetype index, const std::shared_ptr<Entry>& entry)
{
    entry->lastUsed = m_search;
    entry->slot.store(index, std::memory_order_relaxed);
    m_slots[std::size_t(index)].fields = entry->view;
    m_slotEntries[std::size_t(index)] = entry;
}

void SearchFieldCache::endSearch()
{
    m_list = nullptr;
    if (m_search % kMaxIdleSearches != 0) return;
    // Entries the slots point to stay, whenever they were last looked up.
    for (const std::shared_ptr<Entry>& entry : m_slotEntries) {
        if (entry) entry->lastUsed = m_search;
    }
    std::erase_if(m_entries, [this](const auto& pair) { return m_search - pair.second->lastUsed >= kMaxIdleSearches; });
}

void SearchFieldCache::clear()
{
    m_slots.clear();
    m_slotEntries.clear();
    m_entries.clear();
}

} // namespace SearchEngine
