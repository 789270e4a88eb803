#include "Core/Search/SearchFieldCache.h"

#include "Core/Search/SearchFields.h"
#include "Core/Search/SearchThreads.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <array>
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

// An item's text the cache may keep: one kept as UTF-8 is always in a
// buffer of its own.
ItemText kept(const ItemText& text)
{
    const QString* utf16 = text.utf16();
    return utf16 ? ItemText(kept(*utf16)) : text;
}

// The string, when it gives a field: present and not empty. An absent and an
// empty string give the same fields.
const QString* searched(const SharedOptional<QString>& text)
{
    return text && !text->isEmpty() ? &*text : nullptr;
}

const ItemText* searched(const ItemText& text)
{
    return !text.isEmpty() ? &text : nullptr;
}

// Both share one heap buffer with the same start and length: equal without
// reading it. Neither can change it in place while the other shares it.
bool sameBuffer(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.constData() == b.constData() && a.data_ptr().isSharedWith(b.data_ptr());
}

// The same for lists: one heap block. QList::isSharedWith compares the
// elements' address alone, which a list over the caller's own array (no
// allocated capacity) also matches.
bool sameBuffer(const QStringList& a, const QStringList& b)
{
    return a.isSharedWith(b) && a.capacity() > 0 && b.capacity() > 0;
}

// Whether `current` is the string `kept` was taken from. A string over static
// or foreign data (a literal, fromRawData) has no buffer to share: the cache
// keeps a copy, compared by content.
bool sameString(const QString& kept, const QString& current)
{
    return (kept.isEmpty() && current.isEmpty()) || sameBuffer(kept, current) ||
           (!current.data_ptr().isMutable() && kept == current);
}

// The same for an item's string that gives a field; an empty `kept` stands
// for none.
bool sameText(const QString& kept, const QString* current)
{
    return current ? sameString(kept, *current) : kept.isEmpty();
}

// The same for an item's text.
bool sameText(const ItemText& kept, const ItemText* current)
{
    if (!current) return kept.isEmpty();
    if (kept.sharesBuffer(*current)) return true;
    const QString* utf16 = current->utf16();
    return utf16 && !utf16->data_ptr().isMutable() && kept == *current;
}

bool sameList(const QStringList& kept, const QStringList& current)
{
    return sameBuffer(kept, current) ||
           std::equal(kept.cbegin(), kept.cend(), current.cbegin(), current.cend(), sameString);
}

// Compares, and on equality in other buffers adopts the item's string so the
// next comparison is a pointer check.
bool refreshText(QString& cached, const QString* current)
{
    if (sameText(cached, current)) return true;
    if (!current || cached != *current) return false;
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

// The bit of each byte value: letters (either case, as fields and terms are
// lower-cased) and digits have one each, and the space. The other bytes share
// the remaining 27 by class, so a term's non-ASCII bytes are never screened
// by punctuation: other ASCII bytes 7, UTF-8 continuation bytes 12 (by their
// six bits of payload), UTF-8 lead bytes 8.
constexpr std::array<quint8, 256> kMaskBit = [] {
    std::array<quint8, 256> bits{};
    for (std::size_t b = 0; b < bits.size(); ++b) {
        if (b < 0x80)
            bits[b] = quint8(37 + b % 7);
        else if (b < 0xC0)
            bits[b] = quint8(44 + (b & 63) % 12);
        else
            bits[b] = quint8(56 + (b & 7));
    }
    for (quint8 c = 0; c < 26; ++c) {
        bits['a' + c] = c;
        bits['A' + c] = c;
    }
    for (quint8 d = 0; d < 10; ++d)
        bits['0' + d] = quint8(26 + d);
    bits[' '] = 36;
    return bits;
}();

PreparedApp prepareApp(const QString* name, const QString* bundleID);

} // namespace

void ByteMask::add(std::string_view bytes)
{
    // Two words in registers: neither has to wait for the other.
    quint64 a = 0, b = 0;
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    for (; i + 1 < size; i += 2) {
        a |= quint64(1) << kMaskBit[static_cast<unsigned char>(bytes[i])];
        b |= quint64(1) << kMaskBit[static_cast<unsigned char>(bytes[i + 1])];
    }
    if (i < size) a |= quint64(1) << kMaskBit[static_cast<unsigned char>(bytes[i])];
    bits |= a | b;
}

// The fields of the entries built together: the items' fields and bytes in
// one allocation, and their applications.
struct SearchFieldCache::Block {
    std::unique_ptr<std::byte[]> bytes;
    std::vector<std::shared_ptr<const PreparedApp>> apps;
};

// The applications' prepared names, one per pair of string buffers that
// names an application, shared by every block: a history loaded at launch
// names its twenty applications through the same buffers, and a copy per
// block came to thousands. An item's application is matched by its buffers
// (Entry::sameApp), so equal names in other buffers are prepared apart, as
// within a block. Builds on several workers ask at once.
struct SearchFieldCache::Apps {
    struct Key {
        const QChar* name = nullptr;
        qsizetype nameSize = 0;
        const QChar* bundleID = nullptr;
        qsizetype bundleIDSize = 0;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, quintptr(key.name), key.nameSize, quintptr(key.bundleID), key.bundleIDSize);
        }
    };

    QMutex mutex;
    // The prepared application keeps shares of its strings: the buffers of
    // a key stay alive, and no other text can come to stand behind them.
    QHash<Key, std::shared_ptr<const PreparedApp>> prepared;

    std::shared_ptr<const PreparedApp> find(const Key& key, const QString* name, const QString* bundleID)
    {
        QMutexLocker lock(&mutex);
        std::shared_ptr<const PreparedApp>& app = prepared[key];
        if (!app) app = std::make_shared<const PreparedApp>(prepareApp(name, bundleID));
        return app;
    }
    // Drops those no block holds any longer. No build may run meanwhile.
    void prune()
    {
        prepared.removeIf([](const auto& it) { return it.value().use_count() == 1; });
    }
};

// Prepared fields with the item content they were built from. Rebuilding
// makes a new entry: slots of the held list may still point into the old.
struct SearchFieldCache::Entry {
    // The link, colour and file paths an item was built from: few items have any.
    struct Extras {
        QString urlString;
        QString colorHex;
        QStringList fileURLPaths;
    };

    QUuid id;
    ItemText text; // empty: none
    std::unique_ptr<Extras> extras;
    std::shared_ptr<const Block> block;
    PreparedView view;
    quint64 lastUsed = 0;
    // Its position among the slots, when there. Pieces of a walk write it
    // at once (through std::atomic_ref), so it is a hint only: a position is
    // taken only where the old slot holds this very entry.
    alignas(std::atomic_ref<qsizetype>::required_alignment) qsizetype slot = -1;
    bool mapped = false; // the map's entry for its id
    bool held = false;   // scratch of release()

    static bool hasExtras(const ClipboardItem& item)
    {
        return searched(item.urlString) || searched(item.colorHex) || !item.fileURLPaths.isEmpty();
    }
    static std::unique_ptr<Extras> extrasOf(const ClipboardItem& item)
    {
        if (!hasExtras(item)) return {};
        const QString* url = searched(item.urlString);
        const QString* color = searched(item.colorHex);
        return std::make_unique<Extras>(
            Extras{url ? kept(*url) : QString(), color ? kept(*color) : QString(), kept(item.fileURLPaths)});
    }
    bool sameExtras(const ClipboardItem& item) const
    {
        if (!extras) return !hasExtras(item);
        return sameText(extras->urlString, searched(item.urlString)) &&
               sameText(extras->colorHex, searched(item.colorHex)) && sameList(extras->fileURLPaths, item.fileURLPaths);
    }
    bool refreshExtras(const ClipboardItem& item)
    {
        if (!extras) return !hasExtras(item);
        return refreshText(extras->urlString, searched(item.urlString)) &&
               refreshText(extras->colorHex, searched(item.colorHex)) &&
               refreshList(extras->fileURLPaths, item.fileURLPaths);
    }
    // The application's strings are shared by the build: never adopted.
    bool sameApp(const ClipboardItem& item) const
    {
        const QString* name = searched(item.sourceAppName);
        const QString* bundleID = searched(item.sourceAppBundleID);
        if (!view.app) return !name && !bundleID;
        return sameText(view.app->name, name) && sameText(view.app->bundleID, bundleID);
    }
};

namespace {

// Items per piece of work when the fields are built, and when a new list is
// matched against the held one, on the search's workers.
constexpr qsizetype kBuildPiece = 256;
constexpr qsizetype kMatchPiece = 4096;

// The bytes of an ASCII text's first 1024 characters: one byte each, but CR
// LF, which is one character of two.
std::size_t asciiSearchedLength(std::string_view text)
{
    std::size_t position = 0;
    for (qsizetype found = 0; found < kSearchedCharacters && position < text.size(); ++found)
        position += text.compare(position, 2, "\r\n") == 0 ? 2 : 1;
    return position;
}

std::size_t aligned(std::size_t offset)
{
    return (offset + alignof(PreparedField) - 1) / alignof(PreparedField) * alignof(PreparedField);
}

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

PreparedApp prepareApp(const QString* name, const QString* bundleID)
{
    PreparedApp app;
    if (name) {
        app.name = kept(*name);
        app.lowerName = lowerUtf8(*name);
        app.nameMask.add(view(app.lowerName));
    }
    if (bundleID) {
        app.bundleID = kept(*bundleID);
        app.lowerBundleID = lowerUtf8(*bundleID);
    }
    return app;
}

} // namespace

SearchFieldCache::SearchFieldCache() : m_apps(std::make_unique<Apps>()) {}
SearchFieldCache::~SearchFieldCache() = default;

SearchFieldCache::Entry& SearchFieldCache::entry(Number number) const
{
    return m_chunks[number >> kChunkBits][number & ((Number(1) << kChunkBits) - 1)];
}

SearchFieldCache::Number SearchFieldCache::allocate()
{
    if (!m_free.empty()) {
        const Number number = m_free.back();
        m_free.pop_back();
        return number;
    }
    if ((m_entryCount >> kChunkBits) == m_chunks.size())
        m_chunks.push_back(std::make_unique<Entry[]>(std::size_t(1) << kChunkBits));
    return m_entryCount++;
}

void SearchFieldCache::unmap(Number number)
{
    entry(number).mapped = false;
    m_unmapped.push_back(number);
}

void SearchFieldCache::release()
{
    if (m_unmapped.empty()) return;
    for (Number number : m_slotEntries) {
        if (number == kNone) continue;
        Entry& held = entry(number);
        if (!held.mapped) held.held = true;
    }
    std::erase_if(m_unmapped, [this](Number number) {
        Entry& candidate = entry(number);
        if (std::exchange(candidate.held, false)) return false;
        candidate = Entry();
        m_free.push_back(number);
        return true;
    });
}

void SearchFieldCache::build(const QList<ClipboardItem>& list, const qsizetype* indices, qsizetype count,
                             Entry* const* out, Apps& apps)
{
    // Lower-cased first into scratch space, which tells the block's size;
    // each item's fields, then its bytes, as the search loop reads them.
    struct Span {
        std::size_t firstField = 0;
        std::size_t firstByte = 0;
        quint32 searchCount = 0;
        ByteMask searchMask;
        qsizetype app = -1;
    };
    // The strings an application was named by: the same buffers hold the
    // same text.
    using AppKey = Apps::Key;
    std::vector<Span> spans(static_cast<std::size_t>(count));
    std::vector<PreparedField> fields;
    // Per field: where its bytes lie after the item's first byte, or
    // kInText when the field points into the item's text.
    constexpr std::size_t kInText = ~std::size_t(0);
    std::vector<std::size_t> offsets;
    std::vector<char> bytes;
    std::vector<AppKey> appKeys;
    const auto block = std::make_shared<Block>();
    std::size_t used = 0;
    auto reserve = [&](std::size_t room) {
        if (bytes.size() < used + room) bytes.resize(std::max(2 * bytes.size(), used + room));
        return bytes.data() + used;
    };
    auto add = [&](Span& span, const char* begin, std::size_t size, std::size_t offset) {
        PreparedField field;
        field.bytes = begin;
        field.size = quint32(size);
        field.mask.add(std::string_view(begin, size));
        span.searchMask.add(field.mask);
        fields.push_back(field);
        offsets.push_back(offset);
    };
    auto lower = [&](Span& span, QStringView text) {
        char* const begin = reserve(std::size_t(maxLowerUtf8Size(text.size())));
        const std::size_t size = std::size_t(writeLowerUtf8(text, begin) - begin);
        add(span, begin, size, used - span.firstByte);
        used += size;
    };
    // The item's text: where it is kept as UTF-8 and lower-casing changes
    // none of the bytes read, the field is those bytes themselves.
    auto lowerText = [&](Span& span, const ItemText& text) {
        const std::optional<std::string_view> lowered = text.lowered();
        // Lower-cased already. A character is one byte of ASCII but CR LF,
        // and at least one byte of any text: a text of 1024 bytes or fewer
        // is read whole.
        if (lowered && (text.isAscii() || lowered->size() <= std::size_t(kSearchedCharacters))) {
            const std::size_t size = text.isAscii() ? asciiSearchedLength(*lowered) : lowered->size();
            if (size > 0) add(span, lowered->data(), size, kInText);
            return;
        }
        const QString decoded = text.value();
        const QStringView part = searchedPart(decoded);
        if (part.isEmpty()) return;
        lower(span, part);
        const PreparedField& field = fields.back();
        if (lowered && lowered->size() >= field.size && std::memcmp(lowered->data(), field.bytes, field.size) == 0) {
            used -= field.size;
            fields.back().bytes = lowered->data();
            offsets.back() = kInText;
        }
    };
    for (qsizetype i = 0; i < count; ++i) {
        const ClipboardItem& item = list.at(indices[i]);
        Span& span = spans[std::size_t(i)];
        span.firstField = fields.size();
        span.firstByte = used;
        lowerText(span, item.plainText);
        forEachOtherContentText(item, [&](QStringView text) { lower(span, text); });
        span.searchCount = quint32(fields.size() - span.firstField);
        const QString* name = searched(item.sourceAppName);
        const QString* bundleID = searched(item.sourceAppBundleID);
        if (!name && !bundleID) continue;
        const AppKey key{name ? name->constData() : nullptr, name ? name->size() : 0,
                         bundleID ? bundleID->constData() : nullptr, bundleID ? bundleID->size() : 0};
        // Most recent first: neighbours often come from one application.
        const auto found = std::find(appKeys.crbegin(), appKeys.crend(), key);
        if (found != appKeys.crend()) {
            span.app = qsizetype(appKeys.crend() - found) - 1;
        } else {
            span.app = qsizetype(appKeys.size());
            appKeys.push_back(key);
            block->apps.push_back(apps.find(key, name, bundleID));
        }
        span.searchMask.add(block->apps[std::size_t(span.app)]->nameMask);
    }

    auto byteCount = [&](std::size_t i) {
        return (i + 1 < spans.size() ? spans[i + 1].firstByte : used) - spans[i].firstByte;
    };
    std::size_t total = 0;
    for (std::size_t i = 0; i < spans.size(); ++i)
        total = aligned(total + spans[i].searchCount * sizeof(PreparedField) + byteCount(i));
    block->bytes.reset(new std::byte[total]);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        std::byte* const at = block->bytes.get() + offset;
        char* const itemBytes = reinterpret_cast<char*>(at + span.searchCount * sizeof(PreparedField));
        for (std::size_t f = 0; f < span.searchCount; ++f) {
            PreparedField field = fields[span.firstField + f];
            const std::size_t fieldOffset = offsets[span.firstField + f];
            if (fieldOffset != kInText) field.bytes = itemBytes + fieldOffset;
            new (at + f * sizeof(PreparedField)) PreparedField(field);
        }
        if (byteCount(i) > 0) std::memcpy(itemBytes, bytes.data() + span.firstByte, byteCount(i));
        offset = aligned(offset + span.searchCount * sizeof(PreparedField) + byteCount(i));

        const ClipboardItem& item = list.at(indices[i]);
        Entry& entry = *out[i];
        entry.id = item.id;
        const ItemText* text = searched(item.plainText);
        entry.text = text ? kept(*text) : ItemText();
        entry.extras = Entry::extrasOf(item);
        entry.block = block;
        PreparedView& view = entry.view;
        view.fields = reinterpret_cast<const PreparedField*>(at);
        view.app = span.app >= 0 ? block->apps[std::size_t(span.app)].get() : nullptr;
        view.searchMask = span.searchMask;
        view.searchCount = span.searchCount;
        view.filled = true;
    }
}

bool SearchFieldCache::builtFrom(const Entry& entry, const ClipboardItem& item)
{
    return entry.id == item.id && sameText(entry.text, searched(item.plainText)) && entry.sameExtras(item) &&
           entry.sameApp(item);
}

bool SearchFieldCache::refresh(Entry& entry, const ClipboardItem& item)
{
    return refreshItemText(entry, searched(item.plainText)) && entry.refreshExtras(item) && entry.sameApp(item);
}

bool SearchFieldCache::refreshItemText(Entry& entry, const ItemText* current)
{
    if (sameText(entry.text, current)) return true;
    if (!current || entry.text != *current) return false;
    // The same text in another buffer: adopted, so the next comparison is a
    // pointer check. A text field that points into the old UTF-8 is moved
    // to the same bytes in the new one (no search reads it meanwhile).
    ItemText adopted = kept(*current);
    const std::optional<std::string_view> before = entry.text.lowered();
    const std::optional<std::string_view> after = adopted.lowered();
    if (before && entry.view.searchCount > 0 && entry.view.fields[0].bytes == before->data()) {
        // Equal texts may differ in bytes (ill-formed UTF-8 read back): then
        // the fields are built again.
        const PreparedField& field = entry.view.fields[0];
        if (!after || after->size() < field.size || std::memcmp(after->data(), field.bytes, field.size) != 0)
            return false;
        const_cast<PreparedField&>(field).bytes = after->data();
    }
    entry.text = std::move(adopted);
    return true;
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
    if (!items.isEmpty() && m_slotEntries.front() != kNone && !builtFrom(entry(m_slotEntries.front()), items.front()))
        return false;
    // Each piece stops at its first item that differs; a date or kind that
    // changed under the same content is only copied. A slot without fields
    // has nothing to keep: prepare() looks its item up by id.
    std::atomic<bool> match = true;
    forEachPiece(items.size(), kMatchPiece, [&](qsizetype begin, qsizetype end) {
        for (qsizetype index = begin; index < end && match.load(std::memory_order_relaxed); ++index) {
            const ClipboardItem& item = items.at(index);
            const Number number = m_slotEntries[std::size_t(index)];
            if (number != kNone && !builtFrom(entry(number), item)) {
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
    const std::vector<Number> previous = std::exchange(m_slotEntries, std::vector<Number>(count, kNone));
    m_slots.resize(count); // every slot is written below
    auto reusable = [&](qsizetype from, const ClipboardItem& item) {
        return from >= 0 && from < qsizetype(previous.size()) && previous[std::size_t(from)] != kNone &&
               builtFrom(entry(previous[std::size_t(from)]), item);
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
                const auto it = m_ids.constFind(item.id);
                if (it == m_ids.cend()) continue;
                from = std::atomic_ref(entry(*it).slot).load(std::memory_order_relaxed);
                if (!reusable(from, item) || previous[std::size_t(from)] != *it) continue;
                shift = from - index;
            }
            const Number number = previous[std::size_t(from)];
            Entry& kept = entry(number);
            slot.fields = kept.view;
            m_slotEntries[std::size_t(index)] = number;
            // An entry at two positions (an id listed twice) keeps either.
            std::atomic_ref(kept.slot).store(index, std::memory_order_relaxed);
        }
    });
}

void SearchFieldCache::prepare(const std::vector<qsizetype>& indices)
{
    std::vector<qsizetype> missing;
    for (qsizetype index : indices) {
        if (m_slots[std::size_t(index)].fields.filled) continue;
        const ClipboardItem& item = m_list->at(index);
        const auto it = m_ids.constFind(item.id);
        if (it != m_ids.cend() && refresh(entry(*it), item))
            assign(index, *it);
        else
            missing.push_back(index);
    }
    if (missing.empty()) return;
    std::vector<Number> numbers(missing.size());
    std::vector<Entry*> built(missing.size());
    for (std::size_t i = 0; i < missing.size(); ++i) {
        numbers[i] = allocate();
        built[i] = &entry(numbers[i]);
    }
    forEachPiece(qsizetype(missing.size()), kBuildPiece, [&](qsizetype begin, qsizetype end) {
        build(*m_list, missing.data() + begin, end - begin, built.data() + begin, *m_apps);
    });
    // QHash::reserve rehashes every id whenever it is called: only when the
    // table is full, and then for twice as many, so that a warm-up in slices
    // and a search after each capture do not rehash 100,000 ids each time.
    const qsizetype needed = m_ids.size() + qsizetype(missing.size());
    if (m_ids.capacity() < needed) m_ids.reserve(std::max(needed, 2 * m_ids.size()));
    for (std::size_t i = 0; i < missing.size(); ++i) {
        const auto it = m_ids.find(built[i]->id);
        if (it != m_ids.end()) {
            unmap(*it);
            *it = numbers[i];
        } else {
            m_ids.insert(built[i]->id, numbers[i]);
        }
        built[i]->mapped = true;
        assign(missing[i], numbers[i]);
    }
}

void SearchFieldCache::assign(qsizetype index, Number number)
{
    Entry& assigned = entry(number);
    assigned.lastUsed = m_search;
    std::atomic_ref(assigned.slot).store(index, std::memory_order_relaxed);
    m_slots[std::size_t(index)].fields = assigned.view;
    m_slotEntries[std::size_t(index)] = number;
}

void SearchFieldCache::endSearch()
{
    m_list = nullptr;
    if (m_search % kMaxIdleSearches == 0) {
        // Entries the slots point to stay, whenever they were last looked up.
        for (Number number : m_slotEntries) {
            if (number != kNone) entry(number).lastUsed = m_search;
        }
        m_ids.removeIf([this](QHash<QUuid, Number>::iterator it) {
            if (m_search - entry(it.value()).lastUsed < kMaxIdleSearches) return false;
            unmap(it.value());
            return true;
        });
        release();
        m_apps->prune();
        return;
    }
    release();
}

void SearchFieldCache::clear()
{
    m_slots.clear();
    m_slotEntries.clear();
    m_ids.clear();
    m_unmapped.clear();
    m_free.clear();
    m_chunks.clear();
    m_entryCount = 0;
    m_apps->prepared.clear();
}

} // namespace SearchEngine
