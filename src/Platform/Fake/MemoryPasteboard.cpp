/*
 * Keeps pasteboard items in memory and counts reads, writes and changes for tests; every change to
 * the items goes through changed(), which may notify the observer.
 */
#include "Platform/Fake/MemoryPasteboard.h"

QStringList MemoryPasteboard::types()
{
    ++m_readCount;
    QStringList types;
    for (const PasteboardItem& item : m_items) {
        for (const QString& type : item.types()) {
            // Types are merged across items in order of first appearance, without repeats.
            if (!types.contains(type)) types.append(type);
        }
    }
    return types;
}

std::optional<QByteArray> MemoryPasteboard::readData(const QString& type, qsizetype maxBytes)
{
    ++m_readCount;
    for (const PasteboardItem& item : m_items) {
        std::optional<QByteArray> bytes = item.data(type);
        if (!bytes) continue;
        // Only the first item carrying the type is consulted; oversized text is cut to maxBytes,
        // while oversized other data gives nothing.
        if (bytes->size() <= maxBytes) return bytes;
        if (PasteboardType::isTextType(type)) return bytes->left(maxBytes);
        return std::nullopt;
    }
    return std::nullopt;
}

QList<QUrl> MemoryPasteboard::fileURLs()
{
    ++m_readCount;
    QList<QUrl> urls;
    for (const PasteboardItem& item : m_items) {
        const std::optional<QByteArray> bytes = item.data(PasteboardType::fileURL());
        if (!bytes) continue;
        // Each item adds at most one URL, kept only when it parses strictly and is a local file.
        const QUrl url = QUrl::fromEncoded(bytes->trimmed(), QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile()) urls.append(url);
    }
    return urls;
}

void MemoryPasteboard::clear()
{
    m_items.clear();
    changed();
}

bool MemoryPasteboard::write(const QList<PasteboardItem>& items)
{
    ++m_writeCount;
    // A refused write still counts as a write but leaves the items and the change count as they
    // were.
    if (m_refusesWrites) return false;
    m_items = items;
    changed();
    return true;
}

void MemoryPasteboard::setItems(const QList<PasteboardItem>& items)
{
    // Unlike write(), setting items from a test does not count as a write.
    m_items = items;
    changed();
}

void MemoryPasteboard::changed()
{
    ++m_changeCount;
    // The change count always grows; the observer is called only while changes are reported.
    if (m_reportsChanges && m_observer) m_observer();
}
