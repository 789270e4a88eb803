#pragma once
#include "Core/Clock.h"
#include "Core/Models/ClipboardItem.h"
#include "Core/Models/PanelTab.h"
#include "Core/Models/Pinboard.h"
#include "Core/Scheduler.h"
#include "Core/Search/SearchWarmUp.h"
#include "Core/Store/DatabaseError.h"
#include "Core/Store/HistoryPruner.h"
#include "Core/Store/VisibleItems.h"
#include "Core/Store/WalCheckpointer.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>

class AppSettings;
class Database;

// The one in-memory model of the history, the pinboards and their copies,
// with the shelf's navigation state (tab, search query, selected item) and a
// cache of the visible items. Every change of items or pinboards goes through
// it and on to the database; a failed database call is logged and the
// in-memory change stays, but for captures and removals: a copy the database
// cannot keep leaves the history (copiesNotSaved), a removal it refuses is
// told (itemsNotDeleted, historyNotCleared), and either that meets another
// connection's lock is kept and written on a later turn. Main thread only,
// which never waits longer than busyTimeoutMs for a lock, and not at all for
// one it already knows about.
//
// Invariants: items() is ordered by createdAt, newest first, history items and
// pinboard copies alike; a history item has no pinboardID; pinboards() is in
// tab order (sortOrder ascending, then name, case-insensitively, at load).
//
// Publishing: every change first emits objectWillChange().
// - selectedTab, searchQuery and selectedItemID follow AppSettings: every
//   assignment, also of an unchanged value, emits xChanged(newValue) BEFORE
//   the value is stored (a slot that reads the getter still sees the old
//   value); only then does the assignment's rule run.
// - items and pinboards are changed in place, and itemsChanged /
//   pinboardsChanged carry the store's own list AFTER the change, once per
//   operation. Publishing a 100,000-item list before storing it would need a
//   second list, a full copy, on every capture. Inside these signals the
//   getters and visibleItems() already show the new state.
class HistoryStore : public QObject {
    Q_OBJECT

  public:
    // Writes what waits for the database, after any clear asked for.
    ~HistoryStore() override;

    // The longest the main thread waits for another connection's lock (a
    // backup tool, a database browser, the pruner's chunk).
    static constexpr int busyTimeoutMs = 200;
    // Captured copies and removals that met a lock are tried again this
    // often, for this long; then they are lost like copies the database
    // refused (but the newest copy, which waits for the lock to go).
    static constexpr int writeRetryMs = 1000;
    static constexpr double writeRetryLimitSeconds = 60;

    // Loads everything from the database (an unreadable database gives an
    // empty store and a log line), selects the newest history item and
    // starts following the history limit. The limit is not applied here; the
    // first capture applies it. Pruned and deleted items' image files are
    // removed from imagesDirectory. All references must outlive the store.
    HistoryStore(Database& database, AppSettings& settings, QString imagesDirectory,
                 Clock& clock = SystemClock::shared(), Scheduler& scheduler = MainQueueScheduler::shared(),
                 QObject* parent = nullptr);

    // Where new pinboard and copy ids come from (QUuid::createUuid unless
    // replaced; tests use fixed ids).
    void setIdGenerator(std::function<QUuid()> generator) { m_newID = std::move(generator); }

    // References to the store's lists: valid until the next change; copy
    // them to keep them.
    const QList<ClipboardItem>& items() const { return m_items; }
    const QList<Pinboard>& pinboards() const { return m_pinboards; }
    // The folder the items' image files are in (the session's: in the
    // storage fallback, the one beside the temporary database).
    const QString& imagesDirectory() const { return m_imagesDirectory; }
    const PanelTab& selectedTab() const { return m_selectedTab; }
    const QString& searchQuery() const { return m_searchQuery; }
    const std::optional<QUuid>& selectedItemID() const { return m_selectedItemID; }

    // A tab or query different from the current one reconciles the selection:
    // the selected item stays when it is still visible, else the first
    // visible item is selected (or none).
    void setSelectedTab(const PanelTab& tab);
    void setSearchQuery(const QString& query);
    void setSelectedItemID(const std::optional<QUuid>& id);

    // The items without a pinboard, newest first.
    QList<ClipboardItem> historyItems() const;
    // The pinboard's copies by sortOrder, then createdAt, both descending.
    QList<ClipboardItem> itemsIn(const QUuid& pinboardID) const;
    // The current tab's items filtered by the search query, cached per item
    // change, tab and query: a repeated read returns the cached view itself
    // (valid until the next change of the store). The items are read in
    // place; a query typed further searches only the result before it, and a
    // query erased back to a recent one takes that one's result again.
    const VisibleItems& visibleItems();
    // Builds the search's fields of every item on a thread of its own now, so
    // that the first query typed does not wait for them (at launch). A change
    // of the items stops it first (its share of the list would make the
    // change copy every item) and starts it again over the new list.
    void warmSearch();
    // Returns once the search's fields of every item are built (tests,
    // benchmarks).
    void waitForSearchWarmUp() { m_searchWarmUp.waitForDone(); }
    // Removes, on a thread of its own, the image files no row names that
    // are older than the store (ImageSweep): a clear killed before its files
    // leaves them. Once, after launch.
    void sweepImages();
    // Returns once the sweep is over (tests).
    void waitForImageSweep();
    // Moves the selection by delta within visibleItems(), clamped to its
    // ends; with nothing (visible) selected, selects the first item.
    void moveSelection(int delta);

    // The item with its whole content: the item itself unless it is
    // abridged (see ClipboardItem::abridged), else the item with the text,
    // RTF and HTML of its database row. None, with a log line, when the row
    // cannot be read or is gone. Whatever writes an item anywhere (the
    // clipboard, the database) completes it first.
    std::optional<ClipboardItem> completeItem(const ClipboardItem& item);
    // The database answers that it has no row for this abridged item any
    // more (another program deleted it); false when the row is there or
    // cannot be read, and for an item held whole.
    bool isRowGone(const ClipboardItem& item);

    // A captured copy: refreshes the newest history item when it holds the
    // same content (new date, moved to the front; the capture's own image
    // files are deleted), else inserts it as a history item by its date and
    // applies the history limit.
    void addCapturedItem(ClipboardItem item);
    // Prunes the history to AppSettings::historyLimit() (0: no limit) in the
    // database, memory and the images folder. Pinboard copies never count.
    // More than a few hundred items beyond the limit (a lowered limit) leave
    // memory at once and the database and the images folder on a thread of
    // their own (see HistoryPruner), as does every prune while one runs.
    void applyHistoryLimit();
    // Waits until pruned or cleared rows and files are gone from the disk.
    void waitForPruning() { m_pruner.waitForDone(); }
    // Waits until the write-ahead log's checkpoints asked for so far ended.
    void waitForCheckpoints() { m_checkpointer.waitForDone(); }
    // Captured copies in memory whose rows are not written yet.
    qsizetype unwrittenCount() const { return m_unwritten.size(); }
    // Deletions whose rows are still in the file, and whether a clear is.
    qsizetype unremovedCount() const { return m_unremoved.size(); }
    bool isClearing() const { return m_clear.has_value(); }
    // Deletes history items or pinboard copies; unknown ids are ignored.
    // Their image files go once their rows have.
    void deleteItems(const QList<QUuid>& ids);
    // Deletes every history item; pinboard copies stay. Memory at once; the
    // rows, the compaction and the files on the pruner's thread, asked again
    // while another connection holds the lock.
    void clearHistory();

    // A pinboard after the others: the name trimmed ("Pinboard" when blank),
    // an unknown colour name gives "blue". The tab is not changed.
    Pinboard createPinboard(const QString& name, const QString& colorName);
    // A blank name or an unknown colour name keeps the old value.
    void renamePinboard(const QUuid& id, const QString& name, const QString& colorName);
    // Deletes the pinboard with its copies and their files; the history items
    // they were copied from keep theirs.
    void deletePinboard(const QUuid& id);
    // Puts copies of the items on the pinboard, each with its own id, its own
    // image files and a sortOrder above every earlier copy there. Items
    // already on that pinboard are skipped; an id given twice gives two copies.
    void addItems(const QList<QUuid>& ids, const QUuid& pinboardID);

  signals:
    void objectWillChange();
    void itemsChanged(const QList<ClipboardItem>& items);
    void pinboardsChanged(const QList<Pinboard>& pinboards);
    void selectedTabChanged(const PanelTab& selectedTab);
    void searchQueryChanged(const QString& searchQuery);
    void selectedItemIDChanged(const std::optional<QUuid>& selectedItemID);
    // Copies the database could not keep have left the history (each with a
    // log line). Sent for the first of a run of such failures; the next
    // capture written ends the run. `reason`: SQLite's short description,
    // without the statement.
    void copiesNotSaved(const QString& reason);
    // Deleted items whose rows the database would not delete (they are back
    // at the next launch); sent for the first of a run of such failures.
    void itemsNotDeleted(const QString& reason);
    // A clear whose rows the database would not delete.
    void historyNotCleared(const QString& reason);

  private:
    struct VisibleKey {
        qint64 version = 0;
        PanelTab tab = PanelTab::clipboard();
        QString query;
        bool operator==(const VisibleKey&) const = default;
    };
    // The result of a recent query over the current tab's list.
    struct RecentResult {
        QString query;
        VisibleItems::Positions positions;
    };
    static constexpr qsizetype maxRecentResults = 8;

    // The list the current tab shows (before any query), for this version
    // and tab: m_items with the positions of its history items, or a
    // pinboard's copies.
    void prepareTabList(const VisibleKey& key);
    VisibleItems::Positions searchPositions(const QString& query);

    // Before an in-place change of m_items: announces it, lets go of the
    // cached visible items, which point into the list, and stops the
    // search's warm-up, which holds a share of it.
    void willChangeItems();
    // After it: bumps the version, starts the warm-up again if it was
    // stopped unfinished, and publishes.
    void didChangeItems();
    void didChangePinboards();

    void reconcileSelection();
    // The selection of the first visible item, or none.
    void selectFirstVisibleItem();
    qsizetype insertionIndex(double date) const;
    void observeHistoryLimit();
    void onHistoryLimitChanged(int limit);
    // Removes every item whose id is listed, publishing once; true when any went.
    bool removeItems(const QSet<QUuid>& ids);
    // The history items after the newest `count` of them, in list order.
    QList<ClipboardItem> historyItemsBeyond(qsizetype count) const;
    // Drops the history items beyond the limit from memory now and hands
    // their rows and files to the pruner.
    void pruneInBackground(int limit);
    bool containsItem(const QUuid& id) const;
    void deleteImageFiles(const QList<ClipboardItem>& items) const;
    std::optional<QString> duplicateImageFile(const std::optional<QString>& fileName, const ClipboardItem& source,
                                              const QUuid& newID) const;
    static void log(const QString& message);

    // A captured copy whose row could not be written yet.
    struct UnwrittenItem {
        ClipboardItem item; // whole
        bool isNew;         // else a refresh of a stored row
        double since;       // the first attempt (Clock)
    };
    // Items deleted from memory whose rows are still in the file.
    struct UnremovedItems {
        QList<ClipboardItem> items; // ids and file names are what counts
        double since;               // the first attempt (Clock)
        // A deleted pinboard: its row and every copy it holds go together.
        std::optional<QUuid> pinboardID = std::nullopt;
        // What the log calls it.
        QString subject() const { return pinboardID ? QStringLiteral("pinboard") : QStringLiteral("items"); }
    };
    // A clear whose rows are still in the file.
    struct PendingClear {
        QList<HistoryPruner::Row> rows; // the history held when it was asked
        double since;
        bool lockLogged = false;
    };
    enum class WriteResult { written, locked, failed };
    // Something waits for the file: a clear, or rows that met a lock. A new
    // write joins them without touching the file.
    bool isWaiting() const { return m_clear || !m_unwritten.isEmpty() || !m_unremoved.isEmpty(); }
    // Writes the row of a captured copy: inserted when new, else refreshed.
    // A lock held elsewhere, or anything already waiting, keeps it for a
    // later turn; any other failure loses a new copy. False when the copy is
    // lost (gone from memory).
    bool writeCapturedItem(const ClipboardItem& whole, bool isNew);
    // One attempt. `locked`: another connection held the lock (the error is
    // kept in m_lockError); a failure has been logged and dealt with.
    WriteResult tryWrite(const UnwrittenItem& unwritten);
    WriteResult tryRemove(const UnremovedItems& unremoved);
    // Deletes the rows of items gone from memory (with the pinboard's row
    // when one is given), then their files.
    void deleteItemRows(const QList<ClipboardItem>& items, const std::optional<QUuid>& pinboardID = std::nullopt);
    void keepUnwritten(UnwrittenItem unwritten);
    void retryPending();
    // True once the clear asked for has ended (done, or given up and told).
    bool settleClear();
    // Removals, then copies, in order until one meets the lock; false then.
    bool writePending();
    // After a lock was met: what has waited past the limit is lost without
    // another attempt, but the newest copy.
    void dropExpired();
    void scheduleRetry();
    // Copies removed from memory need no row any more.
    void forgetUnwritten(const QSet<QUuid>& ids);
    // A new copy the database refused: out of memory and its files gone.
    void loseCopy(const ClipboardItem& item, const QString& reason);
    // Deleted items (or a pinboard: the subject) whose rows stay: their
    // files stay with them.
    void keepRows(const DatabaseError& error, const QString& subject);
    // One attempt at quit, in order, up to the first lock met.
    void writePendingAtQuit();

    Database& m_database;
    AppSettings& m_settings;
    QString m_imagesDirectory;
    HistoryPruner m_pruner;
    // Destroyed before the pruner and after every write at quit.
    WalCheckpointer m_checkpointer{m_database};
    Clock& m_clock;
    Scheduler& m_scheduler;
    std::function<QUuid()> m_newID = [] { return QUuid::createUuid(); };

    QList<ClipboardItem> m_items;
    QList<Pinboard> m_pinboards;
    PanelTab m_selectedTab = PanelTab::clipboard();
    QString m_searchQuery;
    std::optional<QUuid> m_selectedItemID;

    qint64 m_itemsVersion = 0;
    std::optional<VisibleKey> m_cachedVisibleKey;
    VisibleItems m_cachedVisibleItems;
    std::optional<VisibleKey> m_tabListKey; // its query unused
    QList<ClipboardItem> m_pinboardItems;
    const QList<ClipboardItem>* m_tabList = &m_items;
    VisibleItems::Ids m_tabIds;
    VisibleItems::Positions m_tabPositions; // none: the whole list
    QList<RecentResult> m_recentResults;    // newest first
    // The last history limit let through to the pruning (none before the first).
    std::optional<int> m_lastHistoryLimit;

    SearchEngine::SearchWarmUp m_searchWarmUp;
    // When the store was opened, less the file system's coarser clock.
    timespec m_openedAt{};
    std::jthread m_imageSweep;
    bool m_resumeSearchWarmUp = false;

    QList<UnwrittenItem> m_unwritten;  // in capture order
    QList<UnremovedItems> m_unremoved; // in deletion order
    std::optional<PendingClear> m_clear;
    // The lock met by the last attempt that met one.
    std::optional<DatabaseError> m_lockError;
    bool m_retryScheduled = false;
    // A run of copies lost has been reported; the next write ends it.
    bool m_lossReported = false;
    // Likewise for deletions the file kept.
    bool m_keptRowsReported = false;
};
