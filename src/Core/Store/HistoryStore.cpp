// The store's state, loading, visible items, selection and the history-limit
// observer. Captures and deletion: HistoryStoreHistory.cpp; pinboards:
// HistoryStorePinboards.cpp.
#include "Core/Store/HistoryStore.h"

#include "Core/Log.h"
#include "Core/Models/UuidText.h"
#include "Core/Search/SearchEngine.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/Database.h"
#include "Core/Store/ImageStorage.h"
#include "Core/Store/ImageSweep.h"

#include <QCollator>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Strictly greater, so two items with the same createdAt compare equal and the stable sorts below
// keep them in the order they came in.
bool newerFirst(const ClipboardItem& a, const ClipboardItem& b)
{
    return a.createdAt > b.createdAt;
}

// Tab order: sortOrder ascending, then the name in the locale's
// case-insensitive collation.
void sortPinboards(QList<Pinboard>& pinboards)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so pinboards whose sortOrder is equal and whose names collate as equal keep the
    // order the database returned them in.
    std::stable_sort(pinboards.begin(), pinboards.end(), [&](const Pinboard& a, const Pinboard& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        return collator.compare(a.name, b.name) < 0;
    });
}

} // namespace

// m_imagesDirectory is declared before m_pruner, so it has already been moved into when the pruner
// is handed it; reordering those members would hand the pruner an empty string.
HistoryStore::HistoryStore(Database& database, AppSettings& settings, QString imagesDirectory, Clock& clock,
                           Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_database(database), m_settings(settings), m_imagesDirectory(std::move(imagesDirectory)),
      m_pruner(database.filePath().parent_path(), m_imagesDirectory), m_clock(clock), m_scheduler(scheduler)
{
    // Files stamped from here on may belong to this session's captures.
    ::clock_gettime(CLOCK_REALTIME, &m_openedAt);
    // The image sweep removes only files older than m_openedAt. Moving it two seconds back keeps a
    // file this session writes, whose coarse timestamp may read earlier than the open time, from
    // being taken for an older one.
    m_openedAt.tv_sec -= 2;
    // SQLite's own wait (3 s) would freeze the program while another
    // program holds the file; a capture that meets a lock waits in memory.
    m_database.setBusyTimeout(busyTimeoutMs);
    // A load that throws leaves both lists cleared rather than half filled, and the store runs
    // empty over the same database.
    try {
        Database::Contents contents = m_database.loadAll();
        m_items = std::move(contents.items);
        m_pinboards = std::move(contents.pinboards);
    } catch (const DatabaseError& error) {
        log(QStringLiteral("failed to load database: ") + error.message());
        m_items.clear();
        m_pinboards.clear();
    }
    // The database already reads newest first; sorting only when it did not
    // spares a 100,000-item launch a pass of moves. Both sorts are stable, so
    // equal keys keep the database's order.
    if (!std::is_sorted(m_items.cbegin(), m_items.cend(), newerFirst))
        std::stable_sort(m_items.begin(), m_items.end(), newerFirst);
    sortPinboards(m_pinboards);

    // The list is newest first, so the first item without a pinboardID is the newest history item.
    // With only pinboard copies, or no items at all, nothing is selected.
    const auto newestHistoryItem =
        std::find_if(m_items.cbegin(), m_items.cend(), [](const ClipboardItem& item) { return !item.pinboardID; });
    if (newestHistoryItem != m_items.cend()) m_selectedItemID = newestHistoryItem->id;

    // Only connects to the setting; no pruning runs until the limit changes or a capture arrives.
    observeHistoryLimit();
}

void HistoryStore::setSelectedTab(const PanelTab& tab)
{
    emit objectWillChange();
    emit selectedTabChanged(tab);
    // Compared before the assignment, since afterwards the two are equal. Setting the same tab
    // still emits both signals but leaves the selection alone.
    const bool changed = tab != m_selectedTab;
    m_selectedTab = tab;
    if (changed) reconcileSelection();
}

void HistoryStore::setSearchQuery(const QString& query)
{
    emit objectWillChange();
    emit searchQueryChanged(query);
    const bool changed = query != m_searchQuery;
    m_searchQuery = query;
    if (changed) reconcileSelection();
}

// No reconciliation here: an id that is not visible, or not in the store at all, is stored as
// given.
void HistoryStore::setSelectedItemID(const std::optional<QUuid>& id)
{
    emit objectWillChange();
    emit selectedItemIDChanged(id);
    m_selectedItemID = id;
}

// seen counts only history items, because && skips the increment for copies. With count 2 and
// history items h1, h2, h3 among copies, h1 and h2 are passed over and only h3 is returned. With
// count 0, every history item is returned.
QList<ClipboardItem> HistoryStore::historyItemsBeyond(qsizetype count) const
{
    QList<ClipboardItem> beyond;
    qsizetype seen = 0;
    for (const ClipboardItem& item : m_items) {
        if (!item.pinboardID && seen++ >= count) beyond.append(item);
    }
    return beyond;
}

QList<ClipboardItem> HistoryStore::historyItems() const
{
    const bool allHistory =
        std::none_of(m_items.cbegin(), m_items.cend(), [](const ClipboardItem& item) { return item.pinboardID; });
    // The common case shares the list instead of copying every item.
    if (allHistory) return m_items;
    QList<ClipboardItem> history;
    history.reserve(m_items.size());
    for (const ClipboardItem& item : m_items) {
        if (!item.pinboardID) history.append(item);
    }
    return history;
}

// Highest sortOrder first, then newest. Copies with sortOrder 5 and 3 come out in that order
// whatever their dates.
QList<ClipboardItem> HistoryStore::itemsIn(const QUuid& pinboardID) const
{
    QList<ClipboardItem> copies;
    for (const ClipboardItem& item : m_items) {
        if (item.pinboardID == pinboardID) copies.append(item);
    }
    std::stable_sort(copies.begin(), copies.end(), [](const ClipboardItem& a, const ClipboardItem& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
        return a.createdAt > b.createdAt;
    });
    return copies;
}

// The key holds the query exactly, so "a" and "a " are cached separately. A query that trims to
// empty shows the whole tab list.
const VisibleItems& HistoryStore::visibleItems()
{
    VisibleKey key{m_itemsVersion, m_selectedTab, m_searchQuery};
    if (m_cachedVisibleKey == key) return m_cachedVisibleItems;
    prepareTabList(key);
    const VisibleItems::Positions positions =
        m_searchQuery.trimmed().isEmpty() ? m_tabPositions : searchPositions(m_searchQuery);
    m_cachedVisibleItems = VisibleItems(m_tabList, m_tabIds, positions);
    m_cachedVisibleKey = std::move(key);
    return m_cachedVisibleItems;
}

void HistoryStore::prepareTabList(const VisibleKey& key)
{
    // The tab list depends only on the version and the tab, so typing a query reuses it.
    // Rebuilding it drops the recent results, whose positions index the old list.
    if (m_tabListKey && m_tabListKey->version == key.version && m_tabListKey->tab == key.tab) return;
    m_tabListKey = key;
    m_recentResults.clear();
    m_tabIds.reset();
    m_tabPositions.reset();
    m_pinboardItems.clear();
    // m_tabPositions stays null here: every copy of the pinboard is shown, in itemsIn's order.
    if (const std::optional<QUuid>& pinboardID = key.tab.pinboardID()) {
        m_pinboardItems = itemsIn(*pinboardID);
        m_tabList = &m_pinboardItems;
        m_tabIds = VisibleItems::idsOf(m_pinboardItems);
        return;
    }
    // The history is m_items itself, less any pinboard copies among them.
    m_tabList = &m_items;
    m_tabIds = VisibleItems::idsOf(m_items);
    const bool allHistory =
        std::none_of(m_items.cbegin(), m_items.cend(), [](const ClipboardItem& item) { return item.pinboardID; });
    if (allHistory) return;
    auto history = std::make_shared<std::vector<qsizetype>>();
    history->reserve(std::size_t(m_items.size()));
    // Positions are indexes into m_items. Items [history, copy, history] give {0, 2}.
    for (qsizetype position = 0; position < m_items.size(); ++position) {
        if (!m_items.at(position).pinboardID) history->push_back(position);
    }
    m_tabPositions = std::move(history);
}

VisibleItems::Positions HistoryStore::searchPositions(const QString& query)
{
    const auto recent = std::find_if(m_recentResults.begin(), m_recentResults.end(),
                                     [&](const RecentResult& result) { return result.query == query; });
    VisibleItems::Positions positions;
    if (recent != m_recentResults.end()) {
        positions = recent->positions;
        m_recentResults.erase(recent);
    } else {
        // The smallest recent result that holds every match, else the tab.
        const std::vector<qsizetype>* within = m_tabPositions.get();
        // Results are visited newest first, and one replaces `within` only when it is smaller and
        // SearchEngine::narrows accepts it. In a tab of 1000 items, with recent results "ab" (40
        // matches) and "a" (300), the query "abc" searches the 40.
        for (const RecentResult& result : std::as_const(m_recentResults)) {
            const qsizetype size = within ? qsizetype(within->size()) : m_tabList->size();
            if (qsizetype(result.positions->size()) < size && SearchEngine::narrows(query, result.query))
                within = result.positions.get();
        }
        positions = std::make_shared<const std::vector<qsizetype>>(SearchEngine::match(*m_tabList, query, within));
    }
    // The result used goes to the front. Past eight entries, the oldest is dropped.
    m_recentResults.prepend(RecentResult{query, positions});
    if (m_recentResults.size() > maxRecentResults) m_recentResults.removeLast();
    return positions;
}

void HistoryStore::warmSearch()
{
    m_searchWarmUp.start(m_items);
}

void HistoryStore::sweepImages()
{
    // A thread that is running, or finished but not joined, blocks a second sweep. The lambda
    // takes its own copies of the path, the folder and the time, so the thread reads no member of
    // the store. At destruction, the jthread asks it to stop and joins it.
    if (m_imageSweep.joinable()) return;
    m_imageSweep = std::jthread([file = m_database.filePath(), folder = m_imagesDirectory, before = m_openedAt](
                                    std::stop_token stop) { ImageSweep::sweep(file, folder, before, stop); });
}

void HistoryStore::waitForImageSweep()
{
    if (m_imageSweep.joinable()) m_imageSweep.join();
}

void HistoryStore::reconcileSelection()
{
    // visibleItems() may rebuild its cache here, after the new tab or query was stored.
    if (m_selectedItemID && visibleItems().contains(*m_selectedItemID)) return;
    selectFirstVisibleItem();
}

void HistoryStore::selectFirstVisibleItem()
{
    const VisibleItems& visible = visibleItems();
    setSelectedItemID(visible.isEmpty() ? std::nullopt : std::optional<QUuid>(visible.first().id));
}

void HistoryStore::moveSelection(int delta)
{
    const VisibleItems& visible = visibleItems();
    if (visible.isEmpty()) {
        setSelectedItemID(std::nullopt);
        return;
    }
    const qsizetype row = m_selectedItemID ? visible.indexOf(*m_selectedItemID) : -1;
    if (row >= 0) {
        // The sum is taken in qint64 and clamped to both ends. With ten visible items, row 8 and
        // delta 5 give 9; row 2 and delta -5 give 0.
        const qint64 target = std::clamp<qint64>(qint64(row) + delta, 0, visible.size() - 1);
        setSelectedItemID(visible.at(target).id);
        return;
    }
    setSelectedItemID(visible.first().id);
}

// Binary search for the first item whose createdAt is not newer than date. With dates [30, 20, 20,
// 10] and date 20 it returns 1, so a new item goes ahead of items of equal date.
qsizetype HistoryStore::insertionIndex(double date) const
{
    qsizetype low = 0;
    qsizetype high = m_items.size();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (m_items.at(middle).createdAt > date)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void HistoryStore::willChangeItems()
{
    // Stopped before anything touches the list, so it stays unshared.
    if (m_searchWarmUp.stop()) m_resumeSearchWarmUp = true;
    emit objectWillChange();
    // Every cache below points or indexes into m_items, and all are dropped before the list moves.
    m_cachedVisibleKey.reset();
    m_cachedVisibleItems = VisibleItems();
    m_tabListKey.reset();
    m_recentResults.clear();
    m_tabIds.reset();
    m_tabPositions.reset();
    m_pinboardItems.clear();
}

void HistoryStore::didChangeItems()
{
    // The bump makes any key built before the change unequal, even one rebuilt while the change
    // ran.
    ++m_itemsVersion;
    if (std::exchange(m_resumeSearchWarmUp, false)) m_searchWarmUp.start(m_items);
    emit itemsChanged(m_items);
}

void HistoryStore::didChangePinboards()
{
    emit pinboardsChanged(m_pinboards);
}

bool HistoryStore::removeItems(const QSet<QUuid>& ids)
{
    // Most removals name a few items (a prune names one): comparing each id
    // with those few costs far less than hashing every item's id. Every item
    // is looked at, since one id may name two items (rows whose ids differ
    // only in case).
    std::vector<QUuid> few;
    // Up to 16 ids are searched linearly, more by hash. An empty set matches nothing, and the
    // function returns false without publishing.
    if (ids.size() <= 16) few.assign(ids.cbegin(), ids.cend());
    const auto listed = [&](const ClipboardItem& item) {
        return few.empty() ? ids.contains(item.id) : std::find(few.cbegin(), few.cend(), item.id) != few.cend();
    };
    // Run before the lookup, so listed copies still waiting to be written are forgotten even when
    // none of them is in memory.
    forgetUnwritten(ids);
    const qsizetype first = std::find_if(m_items.cbegin(), m_items.cend(), listed) - m_items.cbegin();
    if (first == m_items.size()) return false;

    willChangeItems();
    // One pass that closes the gaps from the first removed item on.
    qsizetype kept = first;
    // Compacts in place. [a, b, c, d] with b and d listed gives first = 1; c moves to 1, d is
    // skipped, and the list is resized to [a, c].
    for (qsizetype i = first + 1; i < m_items.size(); ++i) {
        if (!listed(m_items.at(i))) m_items[kept++] = std::move(m_items[i]);
    }
    m_items.resize(kept);
    didChangeItems();
    return true;
}

bool HistoryStore::containsItem(const QUuid& id) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [&](const ClipboardItem& item) { return item.id == id; });
}

void HistoryStore::deleteImageFiles(const QList<ClipboardItem>& items) const
{
    ImageStorage::deleteFiles(items, m_imagesDirectory);
}

void HistoryStore::observeHistoryLimit()
{
    connect(&m_settings, &AppSettings::historyLimitChanged, this, &HistoryStore::onHistoryLimitChanged);
}

// The settings publish before they store: the pruning runs on a later
// main-loop turn and reads the limit then.
void HistoryStore::onHistoryLimitChanged(int limit)
{
    // The optional is empty before the first signal, so the first value always passes. A repeated
    // value is ignored.
    if (m_lastHistoryLimit == limit) return;
    m_lastHistoryLimit = limit;
    // A zero delay still runs on a later main-loop turn, after the settings have stored the value
    // that applyHistoryLimit reads.
    m_scheduler.schedule(0, this, [this] { applyHistoryLimit(); });
}

std::optional<ClipboardItem> HistoryStore::completeItem(const ClipboardItem& item)
{
    if (!item.abridged) return item;
    std::optional<ClipboardItem> row;
    try {
        row = m_database.loadItem(item.id);
    } catch (const DatabaseError& error) {
        log(QStringLiteral("failed to load the content of item ") + UuidText::format(item.id) + QStringLiteral(": ") +
            error.message());
        return std::nullopt;
    }
    if (!row) {
        log(QStringLiteral("item ") + UuidText::format(item.id) + QStringLiteral(" is no longer in the database"));
        return std::nullopt;
    }
    // Only the content was left out; everything else is the store's.
    ClipboardItem whole = item;
    whole.plainText = std::move(row->plainText);
    whole.rtfData = std::move(row->rtfData);
    whole.htmlString = std::move(row->htmlString);
    whole.abridged = false;
    return whole;
}

bool HistoryStore::isRowGone(const ClipboardItem& item)
{
    if (!item.abridged) return false;
    try {
        // A read error counts as not gone, so an item is never dropped only because the database
        // could not be read.
        return !m_database.loadItem(item.id);
    } catch (const DatabaseError&) {
        return false;
    }
}

void HistoryStore::log(const QString& message)
{
    Log::write(QStringLiteral("Kestrova HistoryStore: ") + message);
}
