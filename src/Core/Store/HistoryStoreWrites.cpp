// Writing captured copies and removals. The main thread never waits long for
// another connection's lock, and not at all for one it already knows about:
// a copy or a deletion that meets one stays in memory and is written on a
// later turn, and so is whatever comes while they wait or while a clear's
// rows are still being deleted (a copy would go with them). A copy the
// database refuses is not shown as saved: it leaves the history and the user
// is told; so is a removal it refuses, whose rows and files then stay.
#include "Core/Models/UuidText.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"
#include "Core/Store/ImageStorage.h"
#include "Core/Store/ItemIds.h"

#include <algorithm>

namespace {
// At quit nothing else waits for the main thread.
constexpr int kQuitBusyTimeoutMs = 2000;
} // namespace

HistoryStore::~HistoryStore()
{
    // Quitting does not wait for fields no search will read, nor for a
    // sweep of files nothing shows.
    m_searchWarmUp.stop();
    m_imageSweep.request_stop();
    // A clear asked for deletes its rows before what was captured after it.
    m_pruner.finish();
    if (m_clear) {
        std::optional<HistoryPruner::ClearResult> result = m_pruner.takeClearResult();
        if (result && result->outcome == HistoryPruner::ClearResult::Outcome::locked) {
            // The next turn would have asked again; the lock may be gone.
            m_pruner.clearHistory(m_clear->rows);
            m_pruner.finish();
            result = m_pruner.takeClearResult();
        }
        if (result && result->outcome != HistoryPruner::ClearResult::Outcome::done) {
            log(QStringLiteral("failed to clear history at quit: ") + result->message);
            // The lock that kept the rows would keep the copies after them.
            if (result->outcome == HistoryPruner::ClearResult::Outcome::locked) {
                for (const UnwrittenItem& unwritten : std::as_const(m_unwritten))
                    log(QStringLiteral("failed to write item ") + UuidText::format(unwritten.item.id) +
                        QStringLiteral(" at quit: ") + result->message);
                return;
            }
        }
        m_clear.reset();
    }
    writePendingAtQuit();
}

bool HistoryStore::writeCapturedItem(const ClipboardItem& whole, bool isNew)
{
    const bool waiting = isWaiting();
    // The newest version of a row replaces one still waiting, which may
    // never have been written and has waited since its own capture.
    UnwrittenItem unwritten{whole, isNew, m_clock.now()};
    for (const UnwrittenItem& earlier : std::as_const(m_unwritten)) {
        if (earlier.item.id != whole.id) continue;
        unwritten.isNew = unwritten.isNew || earlier.isNew;
        unwritten.since = std::min(unwritten.since, earlier.since);
    }
    forgetUnwritten({whole.id});
    if (waiting) {
        keepUnwritten(std::move(unwritten));
        return true;
    }
    switch (tryWrite(unwritten)) {
    case WriteResult::written: return true;
    case WriteResult::locked:
        log((isNew ? QStringLiteral("failed to insert item: ") : QStringLiteral("failed to refresh duplicate item: ")) +
            QStringLiteral("the database is busy; writing it later"));
        keepUnwritten(std::move(unwritten));
        return true;
    case WriteResult::failed: break;
    }
    return !isNew;
}

HistoryStore::WriteResult HistoryStore::tryWrite(const UnwrittenItem& unwritten)
{
    try {
        if (unwritten.isNew)
            m_database.insert(unwritten.item);
        else
            m_database.update(unwritten.item);
        m_lossReported = false;
        return WriteResult::written;
    } catch (const DatabaseError& error) {
        if (error.isBusy()) {
            m_lockError = error;
            return WriteResult::locked;
        }
        if (!unwritten.isNew) {
            // The row keeps its old date; memory has the new one.
            log(QStringLiteral("failed to refresh duplicate item: ") + error.message());
            return WriteResult::failed;
        }
        log(QStringLiteral("failed to insert item: ") + error.message() + QStringLiteral("; the copy was not kept"));
        loseCopy(unwritten.item, error.reason());
        return WriteResult::failed;
    }
}

void HistoryStore::deleteItemRows(const QList<ClipboardItem>& items, const std::optional<QUuid>& pinboardID)
{
    const UnremovedItems unremoved{items, m_clock.now(), pinboardID};
    if (isWaiting()) {
        m_unremoved.append(unremoved);
        scheduleRetry();
        return;
    }
    if (tryRemove(unremoved) == WriteResult::locked) {
        log(QStringLiteral("failed to delete ") + unremoved.subject() + QStringLiteral(": the database is busy; ") +
            (pinboardID ? QStringLiteral("deleting it later") : QStringLiteral("deleting them later")));
        m_unremoved.append(unremoved);
        scheduleRetry();
    }
}

HistoryStore::WriteResult HistoryStore::tryRemove(const UnremovedItems& unremoved)
{
    QList<ClipboardItem> removed = unremoved.items;
    try {
        if (unremoved.pinboardID) {
            // The rows name the files, also of copies not in memory.
            QList<ClipboardItem> rows = m_database.deletePinboard(*unremoved.pinboardID);
            if (!rows.isEmpty()) removed = std::move(rows);
        } else {
            m_database.deleteItems(idsOf(unremoved.items));
        }
    } catch (const DatabaseError& error) {
        if (error.isBusy()) {
            m_lockError = error;
            return WriteResult::locked;
        }
        keepRows(error, unremoved.subject());
        return WriteResult::failed;
    }
    m_keptRowsReported = false;
    deleteImageFiles(removed);
    return WriteResult::written;
}

void HistoryStore::keepRows(const DatabaseError& error, const QString& subject)
{
    log(QStringLiteral("failed to delete ") + subject + QStringLiteral(": ") + error.message());
    if (!std::exchange(m_keptRowsReported, true)) emit itemsNotDeleted(error.reason());
}

void HistoryStore::keepUnwritten(UnwrittenItem unwritten)
{
    m_unwritten.append(std::move(unwritten));
    scheduleRetry();
}

void HistoryStore::scheduleRetry()
{
    if (m_retryScheduled) return;
    m_retryScheduled = true;
    m_scheduler.schedule(writeRetryMs, this, [this] {
        m_retryScheduled = false;
        retryPending();
    });
}

void HistoryStore::retryPending()
{
    if (!isWaiting()) return;
    if (m_clear && !settleClear()) {
        scheduleRetry();
        return;
    }
    // A lock known since the last turn: asking costs nothing if it is
    // still held, instead of a wait on every turn.
    m_database.setBusyTimeout(0);
    const bool written = writePending();
    m_database.setBusyTimeout(busyTimeoutMs);
    if (!written) {
        dropExpired();
        if (isWaiting()) scheduleRetry();
        return;
    }
    // The limit waits while rows do (the database would not see them).
    applyHistoryLimit();
}

bool HistoryStore::settleClear()
{
    using Outcome = HistoryPruner::ClearResult::Outcome;
    const std::optional<HistoryPruner::ClearResult> result = m_pruner.takeClearResult();
    if (!result) return false; // still at work
    if (result->outcome == Outcome::locked && m_clock.now() - m_clear->since < writeRetryLimitSeconds) {
        if (!std::exchange(m_clear->lockLogged, true))
            log(QStringLiteral("failed to clear history: the database is busy; clearing it later"));
        m_pruner.clearHistory(m_clear->rows);
        return false;
    }
    m_clear.reset();
    if (result->outcome == Outcome::done) return true;
    // The rows and their files stay; they are back at the next launch.
    log(QStringLiteral("failed to clear history: ") + result->message);
    emit historyNotCleared(result->reason);
    return true;
}

bool HistoryStore::writePending()
{
    while (!m_unremoved.isEmpty()) {
        if (tryRemove(m_unremoved.first()) == WriteResult::locked) return false;
        m_unremoved.removeFirst();
    }
    while (!m_unwritten.isEmpty()) {
        // Taken out first: losing a copy removes it from memory and the list.
        UnwrittenItem next = m_unwritten.takeFirst();
        if (tryWrite(next) == WriteResult::locked) {
            m_unwritten.prepend(std::move(next));
            return false;
        }
    }
    return true;
}

void HistoryStore::dropExpired()
{
    if (!m_lockError) return;
    const DatabaseError error = *m_lockError;
    const double now = m_clock.now();
    const auto expired = [&](double since) { return now - since >= writeRetryLimitSeconds; };
    if (m_unremoved.removeIf([&](const UnremovedItems& unremoved) { return expired(unremoved.since); }) > 0)
        keepRows(error, QStringLiteral("items"));
    // The newest copy is the clipboard as it stands: it waits for the lock
    // to go, however long.
    for (qsizetype i = 0; i + 1 < m_unwritten.size();) {
        if (!expired(m_unwritten.at(i).since)) {
            ++i;
            continue;
        }
        const UnwrittenItem unwritten = m_unwritten.takeAt(i);
        if (!unwritten.isNew) {
            log(QStringLiteral("failed to refresh duplicate item: ") + error.message());
            continue;
        }
        log(QStringLiteral("failed to insert item: ") + error.message() + QStringLiteral("; the copy was not kept"));
        loseCopy(unwritten.item, error.reason());
    }
}

void HistoryStore::forgetUnwritten(const QSet<QUuid>& ids)
{
    if (m_unwritten.isEmpty()) return;
    m_unwritten.removeIf([&](const UnwrittenItem& unwritten) { return ids.contains(unwritten.item.id); });
}

void HistoryStore::loseCopy(const ClipboardItem& item, const QString& reason)
{
    const bool wasSelected = m_selectedItemID == item.id;
    removeItems({item.id});
    deleteImageFiles({item});
    if (wasSelected) selectFirstVisibleItem();
    if (!std::exchange(m_lossReported, true)) emit copiesNotSaved(reason);
}

void HistoryStore::writePendingAtQuit()
{
    if (m_unwritten.isEmpty() && m_unremoved.isEmpty()) return;
    m_database.setBusyTimeout(kQuitBusyTimeoutMs);
    m_lockError.reset();
    writePending();
    m_database.setBusyTimeout(busyTimeoutMs);
    if (!m_lockError) return;
    if (!m_unremoved.isEmpty()) log(QStringLiteral("failed to delete items at quit: ") + m_lockError->message());
    for (const UnwrittenItem& unwritten : std::as_const(m_unwritten))
        log(QStringLiteral("failed to write item ") + UuidText::format(unwritten.item.id) +
            QStringLiteral(" at quit: ") + m_lockError->message());
}
