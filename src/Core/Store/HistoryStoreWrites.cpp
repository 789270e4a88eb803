// Writing captured copies. The main thread never waits long for another
// connection's lock: a copy that meets one stays in memory and is written on
// a later turn, and so is one captured while a clear's rows are still being
// deleted (it would go with them). A copy the database refuses is not shown
// as saved: it leaves the history and the user is told.
#include "Core/Models/UuidText.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"

#include <algorithm>

namespace {
// At quit nothing else waits for the main thread.
constexpr int kQuitBusyTimeoutMs = 2000;
} // namespace

HistoryStore::~HistoryStore()
{
    // Quitting does not wait for fields no search will read.
    m_searchWarmUp.stop();
    // A clear asked for deletes its rows before what was captured after it.
    m_pruner.finish();
    flushUnwrittenAtQuit();
}

bool HistoryStore::writeCapturedItem(const ClipboardItem& whole, bool isNew)
{
    // The newest version of a row replaces one still waiting, which may
    // never have been written and has waited since its own capture.
    UnwrittenItem unwritten{whole, isNew, m_clock.now()};
    for (const UnwrittenItem& waiting : std::as_const(m_unwritten)) {
        if (waiting.item.id != whole.id) continue;
        unwritten.isNew = unwritten.isNew || waiting.isNew;
        unwritten.since = std::min(unwritten.since, waiting.since);
    }
    forgetUnwritten({whole.id});
    if (m_pruner.isClearing()) {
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
        if (error.isBusy() && m_clock.now() - unwritten.since < writeRetryLimitSeconds) return WriteResult::locked;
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
        retryUnwritten();
    });
}

void HistoryStore::retryUnwritten()
{
    if (m_unwritten.isEmpty()) return;
    if (m_pruner.isClearing()) {
        scheduleRetry();
        return;
    }
    while (!m_unwritten.isEmpty()) {
        // Taken out first: losing a copy removes it from memory and the list.
        UnwrittenItem next = m_unwritten.takeFirst();
        if (tryWrite(next) == WriteResult::locked) {
            // Still held: the rest would wait as long, once each.
            m_unwritten.prepend(std::move(next));
            scheduleRetry();
            return;
        }
    }
    // The limit waits while rows do (the database would not see them).
    applyHistoryLimit();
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

void HistoryStore::flushUnwrittenAtQuit()
{
    if (m_unwritten.isEmpty()) return;
    m_database.setBusyTimeout(kQuitBusyTimeoutMs);
    for (const UnwrittenItem& unwritten : std::as_const(m_unwritten)) {
        try {
            if (unwritten.isNew)
                m_database.insert(unwritten.item);
            else
                m_database.update(unwritten.item);
        } catch (const DatabaseError& error) {
            log(QStringLiteral("failed to write item ") + UuidText::format(unwritten.item.id) +
                QStringLiteral(" at quit: ") + error.message());
        }
    }
    m_unwritten.clear();
    m_database.setBusyTimeout(busyTimeoutMs);
}
