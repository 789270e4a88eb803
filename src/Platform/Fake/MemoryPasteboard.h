#pragma once
#include "Platform/Pasteboard.h"

// An in-memory pasteboard. Tests put content on it as another program would
// (setItems) and inspect what Kestrova wrote (items).
class MemoryPasteboard final : public Pasteboard {
  public:
    qint64 changeCount() override
    {
        ++m_changeCountQueries;
        return m_changeCount;
    }
    // Called on every change, unless setReportsChanges(false).
    void setChangeObserver(std::function<void()> observer) override { m_observer = std::move(observer); }
    QStringList types() override;
    QList<QUrl> fileURLs() override;
    void clear() override;
    bool write(const QList<PasteboardItem>& items) override;

    // Another program replaces the contents; the change count moves.
    void setItems(const QList<PasteboardItem>& items);
    // Shorthand for setItems with one item.
    void setItem(const PasteboardItem& item) { setItems({item}); }
    const QList<PasteboardItem>& items() const { return m_items; }

    // The owner of the contents set next answers too slowly.
    void setReadTimesOut(bool timesOut) { m_readTimesOut = timesOut; }
    bool readTimedOut() override { return m_readTimesOut; }
    // The owner of the contents set next fails reads so.
    void setReadFailure(ReadFailure failure) { m_readFailure = failure; }
    ReadFailure readFailure() override { return m_readFailure; }

    // As a platform that announces no changes: only the change count moves.
    void setReportsChanges(bool reports) { m_reportsChanges = reports; }
    bool announcesChanges() const override { return m_reportsChanges; }
    // Calls of changeCount() so far: what a watcher costs while nothing happens.
    int changeCountQueries() const { return m_changeCountQueries; }

    // Makes write() refuse (return false and leave the contents alone).
    void setRefusesWrites(bool refuses) { m_refusesWrites = refuses; }
    int writeCount() const { return m_writeCount; }
    // Calls of types(), data() and fileURLs() so far.
    int readCount() const { return m_readCount; }

  protected:
    std::optional<QByteArray> readData(const QString& type, qsizetype maxBytes) override;

  private:
    void changed();

    QList<PasteboardItem> m_items;
    std::function<void()> m_observer;
    bool m_reportsChanges = true;
    qint64 m_changeCount = 0;
    bool m_refusesWrites = false;
    bool m_readTimesOut = false;
    ReadFailure m_readFailure = ReadFailure::none;
    int m_writeCount = 0;
    int m_readCount = 0;
    int m_changeCountQueries = 0;
};
