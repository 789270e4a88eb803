#pragma once
#include "Platform/Pasteboard.h"
#include "Platform/X11/XcbClient.h"

#include <QDeadlineTimer>
#include <functional>

// Reads the CLIPBOARD selection of another program over a private xcb
// connection. Every wait has a deadline, so an owner that never answers (or
// answers slowly) costs at most a fixed time instead of freezing the caller;
// large transfers (INCR) are cut at a byte cap. A transfer that runs out of
// time gives nothing: a prefix of unknown length is no copy; neither does one
// whose owner quits, which ends the wait at once. Also counts owner changes
// (XFixes selection notifications).
struct SelectionReadLimits {
    int stepMs = 250;   // longest wait for any one answer of the owner
    int totalMs = 1000; // longest time all reads of one copy may take together
    qsizetype maxBytes = Pasteboard::maxReadBytes;
};

class XcbSelectionReader {
  public:
    using Limits = SelectionReadLimits;
    enum class Status { ok, refused, failed };
    struct Result {
        Status status = Status::failed;
        QByteArray data;
        xcb_atom_t type = XCB_NONE;
        bool truncated = false; // more was offered than maxBytes allowed
        bool timedOut = false;  // a deadline ran out (the status is then failed)
    };

    explicit XcbSelectionReader(Limits limits = {});
    ~XcbSelectionReader();

    bool isConnected() const { return m_x.isConnected(); }
    const Limits& limits() const { return m_limits; }

    // The current owner (one round trip); owner changes that arrived on the
    // way are counted.
    xcb_window_t owner();
    // Owner changes seen so far.
    quint64 changes() const { return m_changes; }
    // Called for each owner change the server reports, as soon as the
    // reader sees it (processEvents, or any other call that waits for the
    // server). Not when the server cannot report them (no XFixes).
    void setChangeObserver(std::function<void()> observer) { m_observer = std::move(observer); }
    // The server reports owner changes (it has XFixes).
    bool reportsOwnerChanges() const { return m_hasXFixes; }
    // The connection's socket: readable when the server has sent something.
    int fileDescriptor() const;
    // Takes in what the server sent, without waiting.
    void processEvents();

    // At most maxBytes (and never more than the limits allow), finished
    // before the deadline (at most totalMs from now when none is given).
    Result convert(const QByteArray& target, qsizetype maxBytes, std::optional<QDeadlineTimer> deadline = {});
    // The server's current time; nothing when it does not answer in time.
    std::optional<xcb_timestamp_t> serverTime();
    // The TARGETS the owner offers, by name (unknown atoms dropped). Read
    // whole or not at all: a list longer than the reader takes (as many as
    // the atom cache holds) fails.
    Result targets(QByteArrayList* names, std::optional<QDeadlineTimer> deadline = {});

    // Atom names cached on the reader's connection.
    qsizetype cachedAtomCount() const { return m_x.cachedAtomCount(); }

  private:
    using Event = XcbPtr<xcb_generic_event_t>;
    Event waitFor(const std::function<bool(const xcb_generic_event_t*)>& matches, const QDeadlineTimer& deadline);
    void noteEvent(const xcb_generic_event_t* event);
    // The owner quit or its window was destroyed: no answer will come.
    bool isOwnerGone(const xcb_generic_event_t* event) const;
    void createRequestor();
    QDeadlineTimer stepDeadline(const QDeadlineTimer& total) const;
    Result readIncremental(Result result, qsizetype maxBytes, const QDeadlineTimer& total);

    Limits m_limits;
    XcbClient m_x;
    xcb_window_t m_watch = XCB_NONE;     // receives the owner-change notifications
    xcb_window_t m_requestor = XCB_NONE; // receives the data; replaced after a failed transfer
    xcb_atom_t m_clipboard = XCB_NONE, m_property = XCB_NONE, m_incr = XCB_NONE, m_timestamp = XCB_NONE;
    quint8 m_xfixesFirstEvent = 0;
    bool m_hasXFixes = false;
    quint64 m_changes = 0;
    xcb_window_t m_lastOwner = XCB_NONE;
    std::function<void()> m_observer;
};
