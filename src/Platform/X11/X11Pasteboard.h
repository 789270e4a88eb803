#pragma once
#include "Platform/Pasteboard.h"
#include "Platform/X11/MimeSource.h"
#include "Platform/X11/XcbSelectionReader.h"

#include <QHash>
#include <QSocketNotifier>

// The CLIPBOARD selection of the X11 display Qt runs on.
//
// Writes go through QClipboard (Qt then answers other programs' requests,
// large ones included). Qt stamps its claim with the time of the last X
// event it handled; if another program claimed the clipboard after that, the
// server would ignore Qt's claim, so Qt is handed the server's current time
// first, and the server is asked whether the claim took. Reads of another program's data go over a private
// xcb connection with deadlines (XcbSelectionReader), never through
// QClipboard, which waits up to 5 s for an owner that does not answer. When
// Kestrova itself owns the selection its data is read in-process: asking
// our own process over X while the main thread waits would only run into
// the deadline. The change count counts XFixes owner-change notifications;
// the reader's socket is watched on the main loop, so the change observer
// hears of a new owner as soon as the server tells.
//
// What was read is kept until the owner changes, so repeated questions about
// one copy cost nothing. All reads of one copy share one time budget
// (totalMs); once the owner let a deadline pass or the budget is spent,
// nothing more is asked of it until the next change.
class X11Pasteboard final : public Pasteboard {
  public:
    explicit X11Pasteboard(XcbSelectionReader::Limits limits = {});

    qint64 changeCount() override;
    void setChangeObserver(std::function<void()> observer) override;
    // Where the server has XFixes: its reports reach the observer from the
    // main loop as they come.
    bool announcesChanges() const override { return m_serverNotifier && m_reader.reportsOwnerChanges(); }
    QStringList types() override;
    QList<QUrl> fileURLs() override;
    void clear() override;
    bool write(const QList<PasteboardItem>& items) override;

    // The current owner let a deadline pass (reads fail until it changes).
    bool readTimedOut() override { return m_snapshot.timedOut; }
    ReadFailure readFailure() override { return m_snapshot.failure; }

  protected:
    std::optional<QByteArray> readData(const QString& type, qsizetype maxBytes) override;

  private:
    // The contents as seen from one owner change to the next.
    struct Snapshot {
        quint64 changes = ~quint64(0);
        xcb_window_t owner = XCB_NONE;
        bool ownedHere = false;
        bool timedOut = false;
        ReadFailure failure = ReadFailure::none; // the first one
        std::optional<QDeadlineTimer> budget;    // from the first request on
        std::optional<QStringList> formats;
        struct Answer {
            std::optional<MimeSource::Read> read;
            qsizetype maxBytes = 0; // what was asked for
        };
        QHash<QString, Answer> answers;
    };
    class SelectionSource;

    // One round trip: catches up with owner changes.
    void sync();
    MimeSource& source();
    void forgetContents();
    bool offer(QMimeData* data);
    void advanceQtTime();

    XcbSelectionReader m_reader;
    std::unique_ptr<QSocketNotifier> m_serverNotifier;
    Snapshot m_snapshot;
    std::unique_ptr<MimeSource> m_source;
};
