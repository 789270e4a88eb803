// Captured items, the history limit, deletion and clearing. A capture and a
// deletion by id change memory first and then the database; a prune asks the
// database first, since it needs the rows it removed; a clear changes memory
// and leaves the rows to the pruner's thread. The image files and the
// selection always come last.
#include "Core/Settings/AppSettings.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"
#include "Core/Store/ItemIds.h"

#include <algorithm>

void HistoryStore::addCapturedItem(ClipboardItem item)
{
    item.pinboardID.reset();
    item.sortOrder = 0;

    const auto newest = std::find_if(m_items.cbegin(), m_items.cend(),
                                     [](const ClipboardItem& existing) { return !existing.pinboardID; });
    // An abridged newest item is compared by its whole content; its kind
    // decides first, so that most captures read no row.
    std::optional<ClipboardItem> wholeNewest;
    if (newest != m_items.cend()) {
        if (!newest->abridged)
            wholeNewest = *newest;
        else if (newest->kind == item.kind)
            wholeNewest = completeItem(*newest);
    }
    if (wholeNewest && item.hasSameContent(*wholeNewest)) {
        // Only the date changes: the id, content, source and image files stay
        // the existing item's. Memory keeps the item as it was loaded; the
        // row is written whole.
        const qsizetype position = newest - m_items.cbegin();
        ClipboardItem refreshed = *newest;
        refreshed.createdAt = m_clock.now();
        wholeNewest->createdAt = refreshed.createdAt;
        willChangeItems();
        std::rotate(m_items.begin(), m_items.begin() + position, m_items.begin() + position + 1);
        m_items.first() = refreshed;
        didChangeItems();
        writeCapturedItem(*wholeNewest, false);
        // An identical image keeps the files it already had.
        deleteImageFiles({item});
        if (!m_selectedItemID) setSelectedItemID(refreshed.id);
        return; // the history did not grow: no pruning
    }

    willChangeItems();
    m_items.insert(insertionIndex(item.createdAt), item);
    didChangeItems();
    const bool kept = writeCapturedItem(item, true);
    if (kept && !m_selectedItemID) setSelectedItemID(item.id);
    applyHistoryLimit();
}

namespace {
// Beyond this many items a prune leaves the main thread.
constexpr qsizetype kForegroundPruneCount = 400;
} // namespace

void HistoryStore::applyHistoryLimit()
{
    const int limit = m_settings.historyLimit();
    if (limit <= 0) return;
    // While the pruner works the file still holds its rows: a prune here
    // would find them all beyond the limit and delete them on this thread.
    if (m_pruner.isBusy()) {
        pruneInBackground(limit);
        return;
    }
    qsizetype history = 0;
    for (const ClipboardItem& item : std::as_const(m_items))
        history += item.pinboardID ? 0 : 1;
    if (history - limit > kForegroundPruneCount) {
        pruneInBackground(limit);
        return;
    }
    // Rows still waiting to be written are not in the file, deleted ones
    // still are, and the lock that holds them would hold the prune too: it
    // runs once they are through.
    if (isWaiting()) return;
    QList<ClipboardItem> pruned;
    try {
        pruned = m_database.pruneHistory(limit);
    } catch (const DatabaseError& error) {
        log(QStringLiteral("failed to prune history: ") + error.message());
        // Removes them from memory, tries the database again and repairs the
        // selection.
        const QList<ClipboardItem> excess = historyItemsBeyond(limit);
        if (!excess.isEmpty()) deleteItems(idsOf(excess));
        return;
    }
    // Rows the database no longer had are trimmed from memory and disk only.
    if (pruned.isEmpty()) pruned = historyItemsBeyond(limit);
    if (pruned.isEmpty()) return;

    const QSet<QUuid> prunedIDs = idSetOf(pruned);
    removeItems(prunedIDs);
    deleteImageFiles(pruned);
    if (m_selectedItemID && prunedIDs.contains(*m_selectedItemID)) selectFirstVisibleItem();
}

void HistoryStore::pruneInBackground(int limit)
{
    // Ids and file names only: copying 100,000 items costs more than the rest.
    QList<HistoryPruner::Row> rows;
    QSet<QUuid> prunedIDs;
    qsizetype seen = 0;
    for (const ClipboardItem& item : std::as_const(m_items)) {
        if (item.pinboardID || seen++ < limit) continue;
        rows.append({item.id, item.imageFileName, item.thumbFileName});
        prunedIDs.insert(item.id);
    }
    if (rows.isEmpty()) return;
    removeItems(prunedIDs);
    m_pruner.prune(rows);
    if (m_selectedItemID && prunedIDs.contains(*m_selectedItemID)) selectFirstVisibleItem();
}

void HistoryStore::deleteItems(const QList<QUuid>& ids)
{
    if (ids.isEmpty()) return;
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    QList<ClipboardItem> collected;
    for (const ClipboardItem& item : std::as_const(m_items)) {
        if (wanted.contains(item.id)) collected.append(item);
    }
    if (collected.isEmpty()) return;

    // Where the selection stood, so that its neighbour takes its place.
    qsizetype selectedPosition = 0;
    bool selectedDeleted = false;
    if (m_selectedItemID) {
        const QUuid selected = *m_selectedItemID;
        selectedPosition = std::max<qsizetype>(0, visibleItems().indexOf(selected));
        selectedDeleted = wanted.contains(selected);
    }

    removeItems(idSetOf(collected));
    deleteItemRows(collected);

    if (selectedDeleted) {
        const VisibleItems& visible = visibleItems();
        if (visible.isEmpty())
            setSelectedItemID(std::nullopt);
        else
            setSelectedItemID(visible.at(std::min(selectedPosition, visible.size() - 1)).id);
    }
}

void HistoryStore::clearHistory()
{
    // Ids and file names only, as for a prune: the rows, the compaction and
    // the files take seconds over 100,000 items and go to the pruner's
    // thread; memory, and with it the shelf, is cleared now.
    QList<HistoryPruner::Row> rows;
    QList<ClipboardItem> copies;
    for (const ClipboardItem& item : std::as_const(m_items)) {
        if (item.pinboardID)
            copies.append(item);
        else
            rows.append({item.id, item.imageFileName, item.thumbFileName});
    }
    if (rows.isEmpty()) return;

    // Copies not written yet are part of the history being cleared.
    m_unwritten.clear();
    willChangeItems();
    m_items = std::move(copies);
    didChangeItems();
    // Captures from now on wait in memory until the rows are gone; a later
    // turn learns how the clear went.
    m_pruner.clearHistory(rows);
    m_clear = PendingClear{std::move(rows), m_clock.now()};
    scheduleRetry();

    if (m_selectedItemID && !containsItem(*m_selectedItemID)) selectFirstVisibleItem();
}
