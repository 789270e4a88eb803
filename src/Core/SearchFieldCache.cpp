#include "Core/SearchFieldCache.h"

#include "Core/SearchFields.h"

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
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        bits[b >> 6] |= quint64(1) << (b & 63);
    }
}

SearchFieldCache::Source SearchFieldCache::sourceOf(const ClipboardItem& item)
{
    return Source{kept(item.plainText),    kept(item.urlString),     kept(item.colorHex),
                  kept(item.fileURLPaths), kept(item.sourceAppName), kept(item.sourceAppBundleID)};
}

bool SearchFieldCache::refresh(Source& source, const ClipboardItem& item)
{
    return refreshText(source.plainText, item.plainText) && refreshText(source.urlString, item.urlString) &&
           refreshText(source.colorHex, item.colorHex) && refreshList(source.fileURLPaths, item.fileURLPaths) &&
           refreshText(source.sourceAppName, item.sourceAppName) &&
           refreshText(source.sourceAppBundleID, item.sourceAppBundleID);
}

PreparedItem SearchFieldCache::prepare(const ClipboardItem& item)
{
    PreparedItem prepared;
    const QList<QByteArray> search = searchFields(item);
    const QList<QByteArray> app = appFields(item);
    qsizetype total = 0;
    for (const QByteArray& field : search)
        total += field.size();
    for (const QByteArray& field : app)
        total += field.size();
    prepared.bytes.reserve(total);

    auto append = [&prepared](const QByteArray& field, QVarLengthArray<PreparedItem::Field, 2>& into) {
        PreparedItem::Field span;
        span.offset = prepared.bytes.size();
        span.size = field.size();
        span.mask.add(std::string_view(field.constData(), std::size_t(field.size())));
        prepared.bytes.append(field);
        into.append(span);
    };
    for (const QByteArray& field : search) {
        append(field, prepared.searchFields);
        const ByteMask& mask = prepared.searchFields.last().mask;
        for (std::size_t i = 0; i < mask.bits.size(); ++i)
            prepared.searchMask.bits[i] |= mask.bits[i];
    }
    for (const QByteArray& field : app)
        append(field, prepared.appFields);
    return prepared;
}

const PreparedItem& SearchFieldCache::prepared(const ClipboardItem& item)
{
    auto it = m_entries.find(item.id);
    if (it == m_entries.end()) {
        it = m_entries.insert(item.id, Entry{sourceOf(item), prepare(item), m_search});
    } else if (!refresh(it->source, item)) {
        it->source = sourceOf(item);
        it->prepared = prepare(item);
    }
    it->lastUsed = m_search;
    return it->prepared;
}

void SearchFieldCache::endSearch()
{
    if (m_search % kMaxIdleSearches != 0) return;
    m_entries.removeIf(
        [this](const QHash<QUuid, Entry>::iterator& it) { return m_search - it->lastUsed >= kMaxIdleSearches; });
}

} // namespace SearchEngine
