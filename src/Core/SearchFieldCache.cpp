#include "Core/SearchFieldCache.h"

#include "Core/SearchFields.h"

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
    QStringList result = list;
    for (QString& text : result) {
        if (!text.isEmpty() && !text.data_ptr().isMutable()) text = kept(text);
    }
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
    if (cached.isSharedWith(current)) return true;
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

// The fields of one item in one block.
SearchFieldCache::Fields SearchFieldCache::compute(const ClipboardItem& item)
{
    const QList<QByteArray> search = searchFields(item);
    const QList<QByteArray> app = appFields(item);
    const std::size_t count = std::size_t(search.size() + app.size());
    std::size_t byteCount = 0;
    for (const QList<QByteArray>* list : {&search, &app}) {
        for (const QByteArray& field : *list)
            byteCount += std::size_t(field.size());
    }

    Fields computed;
    computed.storage = Storage(new std::byte[count * sizeof(PreparedField) + byteCount]);
    std::byte* const block = computed.storage.get();
    char* const bytes = reinterpret_cast<char*>(block + count * sizeof(PreparedField));
    PreparedView& view = computed.view;
    view.fields = reinterpret_cast<const PreparedField*>(block);
    view.bytes = bytes;
    view.searchCount = quint32(search.size());
    view.appCount = quint32(app.size());
    view.filled = true;

    std::size_t index = 0;
    quint32 offset = 0;
    for (const QList<QByteArray>* list : {&search, &app}) {
        for (const QByteArray& field : *list) {
            PreparedField* span = new (block + index++ * sizeof(PreparedField)) PreparedField;
            span->offset = offset;
            span->size = quint32(field.size());
            span->mask.add(std::string_view(field.constData(), std::size_t(field.size())));
            if (list == &search) view.searchMask.add(span->mask);
            std::memcpy(bytes + offset, field.constData(), std::size_t(field.size()));
            offset += span->size;
        }
    }
    return computed;
}

void SearchFieldCache::build(Entry& entry, const ClipboardItem& item, Fields&& computed)
{
    entry.plainText = kept(item.plainText);
    entry.urlString = kept(item.urlString);
    entry.colorHex = kept(item.colorHex);
    entry.fileURLPaths = kept(item.fileURLPaths);
    entry.sourceAppName = kept(item.sourceAppName);
    entry.sourceAppBundleID = kept(item.sourceAppBundleID);
    entry.storage = std::move(computed.storage);
    entry.view = computed.view;
}

bool SearchFieldCache::sameItem(const ClipboardItem& a, const ClipboardItem& b)
{
    auto same = [](const std::optional<QString>& x, const std::optional<QString>& y) {
        return x.has_value() == y.has_value() && (!x || (x->isEmpty() && y->isEmpty()) || sameBuffer(*x, *y));
    };
    return a.id == b.id && same(a.plainText, b.plainText) && same(a.urlString, b.urlString) &&
           same(a.colorHex, b.colorHex) && a.fileURLPaths.isSharedWith(b.fileURLPaths) &&
           same(a.sourceAppName, b.sourceAppName) && same(a.sourceAppBundleID, b.sourceAppBundleID);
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
    // Holding the list keeps its buffer shared, so a list that still shares
    // it holds the very same items as when the slots were filled.
    if (m_list.isSharedWith(items) && m_list.size() == items.size()) return;

    // Another list (a rebuilt one, or one with items added or removed):
    // items whose searched strings are the very buffers of an item of the
    // held list keep its fields. Walking both lists with the last shift found
    // makes an insertion or removal cost one look-up, not one per item.
    const QList<ClipboardItem> previous = std::exchange(m_list, items);
    const std::vector<Slot> previousSlots = std::exchange(m_slots, std::vector<Slot>(std::size_t(items.size())));
    const std::vector<std::shared_ptr<Entry>> previousEntries =
        std::exchange(m_slotEntries, std::vector<std::shared_ptr<Entry>>(std::size_t(items.size())));
    m_entries.reserve(m_entries.size() + std::size_t(items.size()));

    auto reusable = [&](qsizetype from, const ClipboardItem& item) {
        return from >= 0 && from < previous.size() && previousEntries[std::size_t(from)] &&
               sameItem(previous.at(from), item);
    };
    qsizetype shift = 0;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const ClipboardItem& item = items.at(index);
        Slot& slot = m_slots[std::size_t(index)];
        slot.createdAt = item.createdAt;
        slot.kind = item.kind;
        qsizetype from = index + shift;
        if (!reusable(from, item)) {
            const auto it = m_entries.find(item.id);
            if (it == m_entries.end() || !reusable(it->second->slot, item) ||
                previousEntries[std::size_t(it->second->slot)] != it->second) {
                continue;
            }
            from = it->second->slot;
            shift = from - index;
        }
        slot.fields = previousSlots[std::size_t(from)].fields;
        m_slotEntries[std::size_t(index)] = previousEntries[std::size_t(from)];
    }
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (const std::shared_ptr<Entry>& entry = m_slotEntries[std::size_t(index)]) entry->slot = index;
    }
}

void SearchFieldCache::prepare(const std::vector<qsizetype>& indices)
{
    for (qsizetype index : indices) {
        if (m_slots[std::size_t(index)].fields.filled) continue;
        const ClipboardItem& item = m_list.at(index); // never detach: the list must stay shared
        std::shared_ptr<Entry>& entry = m_entries[item.id];
        if (!entry || !refresh(*entry, item)) {
            entry = std::make_shared<Entry>();
            build(*entry, item, compute(item));
            ++m_builtThisSearch;
        }
        assign(index, entry);
    }
}

void SearchFieldCache::assign(qsizetype index, const std::shared_ptr<Entry>& entry)
{
    entry->lastUsed = m_search;
    entry->slot = index;
    m_slots[std::size_t(index)].fields = entry->view;
    m_slotEntries[std::size_t(index)] = entry;
}

void SearchFieldCache::compact()
{
    std::size_t total = 0;
    for (const Slot& each : m_slots) {
        const PreparedView& slot = each.fields;
        if (!slot.filled) continue;
        const std::size_t count = slot.searchCount + slot.appCount;
        total += count * sizeof(PreparedField);
        for (std::size_t i = 0; i < count; ++i)
            total += slot.fields[i].size;
        total = (total + alignof(PreparedField) - 1) / alignof(PreparedField) * alignof(PreparedField);
    }
    const Storage block(new std::byte[total]);
    // An entry at two positions (an id listed twice) is copied twice: what it
    // pointed into must outlive the loop.
    std::vector<Storage> previous;
    previous.reserve(m_slots.size());
    std::size_t offset = 0;
    for (std::size_t index = 0; index < m_slots.size(); ++index) {
        PreparedView& slot = m_slots[index].fields;
        if (!slot.filled) continue;
        const std::size_t count = slot.searchCount + slot.appCount;
        std::size_t byteCount = 0;
        for (std::size_t i = 0; i < count; ++i)
            byteCount += slot.fields[i].size;
        std::byte* const fields = block.get() + offset;
        for (std::size_t i = 0; i < count; ++i)
            new (fields + i * sizeof(PreparedField)) PreparedField(slot.fields[i]);
        char* const bytes = reinterpret_cast<char*>(fields + count * sizeof(PreparedField));
        if (byteCount > 0) std::memcpy(bytes, slot.bytes, byteCount);
        offset += count * sizeof(PreparedField) + byteCount;
        offset = (offset + alignof(PreparedField) - 1) / alignof(PreparedField) * alignof(PreparedField);

        slot.fields = reinterpret_cast<const PreparedField*>(fields);
        slot.bytes = bytes;
        Entry& entry = *m_slotEntries[index];
        entry.view = slot;
        previous.push_back(std::exchange(entry.storage, block));
    }
}

void SearchFieldCache::endSearch()
{
    // Worth its copy when much of the list is new (the first search over a
    // list): a few new captures stay where they were built.
    if (m_builtThisSearch > 0 && m_builtThisSearch * 8 >= m_slots.size()) compact();
    m_builtThisSearch = 0;
    if (m_search % kMaxIdleSearches != 0) return;
    // Entries the held list points to stay, whenever they were last looked up.
    for (const std::shared_ptr<Entry>& entry : m_slotEntries) {
        if (entry) entry->lastUsed = m_search;
    }
    std::erase_if(m_entries, [this](const auto& pair) { return m_search - pair.second->lastUsed >= kMaxIdleSearches; });
}

void SearchFieldCache::clear()
{
    m_slots.clear();
    m_slotEntries.clear();
    m_list.clear();
    m_entries.clear();
}

} // namespace SearchEngine
