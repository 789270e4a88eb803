/*
 * Serves the CLIPBOARD selection directly over an xcb connection instead of through Qt's
 * clipboard, so tests can meet owners whose answers no toolkit would give. handles() picks the
 * modes, Owner's constructor stores the arguments, and run() connects, creates a window, interns
 * atoms, takes and confirms ownership, prints READY and loops on events. Each SelectionRequest
 * goes to answer(), which writes the mode's reply into the requestor's property and sends
 * SelectionNotify. PropertyNotify events go to nextChunk(), which continues the incremental
 * transfer that answer() recorded in m_transfer for dribble.
 */
#pragma once
// Clipboard owners that answer over raw xcb the way hostile or broken
// programs do (clipboard_owner's hand-served modes):
//   stall                 owns the selection and never answers
//   bad-targets           answers TARGETS with atoms the server does not know
//   slow DELAY_MS         offers many targets and answers every request
//                         DELAY_MS late: text targets with slowText(), the
//                         others refused
//   dribble BYTES RATE    offers BYTES of text ('d') as UTF8_STRING, sent
//                         incrementally at RATE bytes per second
//   fresh-targets         every TARGETS answer names 510 atoms never seen
//                         before, beside TARGETS and UTF8_STRING
//   refuse                offers text and refuses every request for it
//   wrong-type-targets    answers TARGETS with its atoms typed INTEGER, not ATOM
//   die                   offers text and quits on the first request for it,
//                         without answering
//   many-targets COUNT [MARKER]
//                         offers COUNT targets: TARGETS, UTF8_STRING (the
//                         secret), fillers, and MARKER last; the marker
//                         x-kde-passwordManagerHint answers "secret", any
//                         other an empty value
#include "ClipboardOwnerContent.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <xcb/xcb.h>

namespace HandServedOwner {

inline const char* slowText()
{
    return "slow owner text";
}

// What the slow owner offers: every target a capture might read, and more
// image types than anyone needs.
inline QList<QByteArray> slowTargets()
{
    // The order matters: answer() treats indexes 0 to 3 as text and offers first() as a text
    // target in several modes.
    return {"text/plain;charset=utf-8",
            "UTF8_STRING",
            "text/plain",
            "STRING",
            "text/rtf",
            "text/richtext",
            "application/rtf",
            "text/html",
            "text/uri-list",
            "text/x-moz-url",
            "x-special/gnome-copied-files",
            "application/x-color",
            "image/png",
            "image/tiff",
            "image/jpeg",
            "image/bmp",
            "image/gif",
            "image/webp",
            "image/x-portable-pixmap",
            "image/x-portable-graymap",
            "image/x-portable-bitmap",
            "image/x-xpixmap",
            "image/x-xbitmap",
            "image/x-icon",
            "image/vnd.microsoft.icon",
            "image/x-bmp",
            "image/x-win-bitmap",
            "image/pjpeg",
            "image/jpg",
            "image/x-png",
            "image/svg+xml",
            "image/x-tga"};
}

class Owner {
  public:
    Owner(const QString& mode, const QList<QByteArray>& arguments) : m_mode(mode)
    {
        // One argument list is read several ways at once, and each mode uses only the fields it
        // needs. value() yields an empty array for a missing index, which converts to 0. For
        // "dribble 65536 1024": m_delayMs and m_dribbleBytes are 65536, m_rate is 1024 and
        // m_marker is "1024". many-targets reads COUNT through m_delayMs.
        m_delayMs = arguments.value(0).toInt();
        m_dribbleBytes = arguments.value(0).toLongLong();
        m_rate = arguments.value(1).toLongLong();
        m_marker = arguments.value(1);
    }

    // Returns 1 when the display cannot be opened or the selection was not taken. Returns 0 once
    // xcb_wait_for_event returns null, which happens when the connection fails or closes.
    int run()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c)) return 1;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        // A 1 by 1 input-only window that is not mapped here; it only has to exist to own the
        // selection.
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = intern("CLIPBOARD");
        m_targets = intern("TARGETS");
        m_utf8 = intern("UTF8_STRING");
        m_incr = intern("INCR");
        // Interned in every mode, because answer() builds isText and textTargets from this list on
        // each request. intern() appends XCB_NONE on failure, so the list keeps all its entries
        // and first() exists.
        for (const QByteArray& name : slowTargets())
            m_slowTargets.append(intern(name));
        // Interned once before taking the selection, so every TARGETS answer repeats the same
        // list.
        if (m_mode == QLatin1String("many-targets")) m_manyTargets = manyTargets();
        xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
        // Setting the owner has no reply, so ownership is confirmed by asking the server; another
        // client may have taken it in between.
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_clipboard), nullptr);
        const bool owns = owner && owner->owner == m_window;
        std::free(owner);
        if (!owns) return 1;
        std::printf("READY\n");
        std::fflush(stdout);

        while (xcb_generic_event_t* event = xcb_wait_for_event(m_c)) {
            // Masking clears the high bit that the server sets on events delivered by SendEvent,
            // so those match as well.
            const int type = event->response_type & 0x7f;
            // In stall mode requests get no SelectionNotify at all. Property events reach
            // nextChunk() in every mode; it ignores them unless a transfer is active.
            if (type == XCB_SELECTION_REQUEST && m_mode != QLatin1String("stall"))
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            else if (type == XCB_PROPERTY_NOTIFY)
                nextChunk(*reinterpret_cast<xcb_property_notify_event_t*>(event));
            std::free(event);
        }
        return 0;
    }

  private:
    // only_if_exists is 0, so the server creates the atom if needed. A missing reply yields
    // XCB_NONE.
    xcb_atom_t intern(const QByteArray& name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, name.size(), name.constData()), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    void setAtoms(const xcb_selection_request_event_t& request, const QList<xcb_atom_t>& atoms)
    {
        // Format 32 with one element per atom.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_ATOM, 32,
                            atoms.size(), atoms.constData());
    }

    void setText(const xcb_selection_request_event_t& request, const QByteArray& text)
    {
        // Typed UTF8_STRING, format 8, so the length is the byte count.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, m_utf8, 8, text.size(),
                            text.constData());
    }

    // Interns names in one go: all requests first, then the replies.
    QList<xcb_atom_t> internAll(const QList<QByteArray>& names)
    {
        // Sending every request before reading any reply costs one round trip instead of one per
        // name. A failed reply is skipped, so the result can be shorter than names and indexes
        // then no longer line up.
        QList<xcb_intern_atom_cookie_t> cookies;
        for (const QByteArray& name : names)
            cookies.append(xcb_intern_atom(m_c, 0, name.size(), name.constData()));
        QList<xcb_atom_t> atoms;
        for (const xcb_intern_atom_cookie_t& cookie : cookies) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_c, cookie, nullptr);
            if (reply) atoms.append(reply->atom);
            std::free(reply);
        }
        return atoms;
    }

    // 510 names never seen before.
    QList<xcb_atom_t> freshAtoms()
    {
        QList<QByteArray> names;
        for (int i = 0; i < 510; ++i)
            names.append("x-kestrova-fresh-" + QByteArray::number(m_fresh++));
        return internAll(names);
    }

    // The many-targets offer: the count is the first argument.
    QList<xcb_atom_t> manyTargets()
    {
        const int count = m_delayMs;
        QList<QByteArray> names{"TARGETS", "UTF8_STRING"};
        // For COUNT 10 with a marker: 10 - 2 - 1 = 7 fillers, giving 10 names. A COUNT below the
        // fixed names makes fillers negative, so the loop adds none.
        const int fillers = count - int(names.size()) - (m_marker.isEmpty() ? 0 : 1);
        for (int i = 0; i < fillers; ++i)
            names.append("x-kestrova-filler-" + QByteArray::number(i));
        if (!m_marker.isEmpty()) names.append(m_marker);
        return internAll(names);
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        // Zero-initialised. property echoes the request's, and XCB_NONE is put there to refuse.
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = request.property;
        // The first four of slowTargets() are the plain-text targets.
        const qsizetype slowIndex = m_slowTargets.indexOf(request.target);
        // Only slow mode uses isText.
        const bool isText = request.target == m_utf8 || (slowIndex >= 0 && slowIndex < 4);
        // TARGETS, UTF8_STRING and the first slow target, offered by refuse, wrong-type-targets
        // and die.
        const QList<xcb_atom_t> textTargets{m_targets, m_utf8, m_slowTargets.first()};
        if (m_mode == QLatin1String("refuse")) {
            if (request.target == m_targets)
                setAtoms(request, textTargets);
            else
                notify.property = XCB_NONE;
        } else if (m_mode == QLatin1String("wrong-type-targets")) {
            if (request.target == m_targets)
                xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_INTEGER,
                                    32, textTargets.size(), textTargets.constData());
            else if (request.target == m_utf8)
                setText(request, "text behind wrongly typed targets");
            else
                notify.property = XCB_NONE;
        } else if (m_mode == QLatin1String("die")) {
            // TARGETS is answered normally. Any other target ends the process before a
            // SelectionNotify is sent, and _Exit skips destructors and atexit handlers.
            if (request.target != m_targets) {
                // Gone mid-transfer: the server drops the selection with the connection.
                xcb_disconnect(m_c);
                std::_Exit(0);
            }
            setAtoms(request, textTargets);
        } else if (m_mode == QLatin1String("bad-targets")) {
            if (request.target == m_targets)
                setAtoms(request, {m_targets, 0x0fffff01, m_utf8, 0x0fffff02});
            else if (request.target == m_utf8)
                setText(request, "plain despite bad targets");
            else
                notify.property = XCB_NONE;
        } else if (m_mode == QLatin1String("slow")) {
            // The sleep blocks the whole event loop and comes before the target is examined, so
            // TARGETS replies and every queued event wait too.
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
            if (request.target == m_targets)
                setAtoms(request, QList<xcb_atom_t>{m_targets} + m_slowTargets);
            else if (isText)
                setText(request, slowText());
            else
                notify.property = XCB_NONE;
        } else if (m_mode == QLatin1String("many-targets")) {
            if (request.target == m_targets)
                setAtoms(request, m_manyTargets);
            else if (request.target == m_utf8)
                setText(request, ClipboardOwnerContent::secret().toUtf8());
            else if (!m_marker.isEmpty() && request.target == m_manyTargets.last())
                setText(request, m_marker == "x-kde-passwordManagerHint" ? "secret" : "");
            else
                notify.property = XCB_NONE;
        } else if (m_mode == QLatin1String("fresh-targets")) {
            if (request.target == m_targets)
                setAtoms(request, QList<xcb_atom_t>{m_targets, m_utf8} + freshAtoms());
            else if (request.target == m_utf8)
                setText(request, "fresh");
            else
                notify.property = XCB_NONE;
        } else if (m_mode == QLatin1String("dribble")) {
            if (request.target == m_targets) {
                setAtoms(request, {m_targets, m_utf8});
            } else if (request.target == m_utf8) {
                // Announce the size, then send a chunk each time the
                // requestor deletes the property.
                const quint32 size = quint32(m_dribbleBytes);
                const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                // The chunk protocol is driven by PropertyNotify on the requestor's window, so the
                // owner selects those events there. They arrive in run() as XCB_PROPERTY_NOTIFY.
                xcb_change_window_attributes(m_c, request.requestor, XCB_CW_EVENT_MASK, &mask);
                xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, m_incr, 32, 1,
                                    &size);
                // Only one transfer is tracked; a new UTF8_STRING request replaces it and resets
                // sent to 0.
                m_transfer = Transfer{request.requestor, request.property, 0, true};
            } else {
                notify.property = XCB_NONE;
            }
        } else {
            notify.property = XCB_NONE;
        }
        // Sent after the property is written, so the requestor finds the data when notified. An
        // empty event mask delivers it to the requestor's creating client.
        xcb_send_event(m_c, 0, request.requestor, 0, reinterpret_cast<const char*>(&notify));
        xcb_flush(m_c);
    }

    void nextChunk(const xcb_property_notify_event_t& event)
    {
        // Only deletion of the transfer's own property advances it; the NEW_VALUE events caused by
        // this owner's writes are ignored.
        if (!m_transfer.active || event.window != m_transfer.requestor || event.atom != m_transfer.property ||
            event.state != XCB_PROPERTY_DELETE)
            return;
        constexpr qint64 chunkBytes = 32 * 1024;
        // Chunks are at most 32 KiB. For BYTES 70000: 32768, 32768 and 4464, then 0 once sent
        // reaches 70000.
        const qint64 length = std::min(chunkBytes, m_dribbleBytes - m_transfer.sent);
        // The wait is length / rate seconds; 32768 bytes at RATE 65536 waits 500000 microseconds.
        // RATE 0 sends without waiting. The sleep blocks the event loop too.
        if (length > 0 && m_rate > 0) std::this_thread::sleep_for(std::chrono::microseconds(length * 1000000 / m_rate));
        const QByteArray chunk(length, 'd');
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_transfer.requestor, m_transfer.property, m_utf8, 8,
                            chunk.size(), chunk.constData());
        m_transfer.sent += length;
        // The zero-length chunk is still written, since that write is what ends the transfer;
        // deletes after it are ignored.
        if (length == 0) m_transfer.active = false; // the empty chunk ends the transfer
        xcb_flush(m_c);
    }

    // The incremental transfer that answer() starts and nextChunk() advances: where the chunks go,
    // how many bytes went, and whether more are due.
    struct Transfer {
        xcb_window_t requestor = XCB_NONE;
        xcb_atom_t property = XCB_NONE;
        qint64 sent = 0;
        bool active = false;
    };

    QString m_mode;
    // Holds the second argument in every mode, whether or not the mode uses it as a marker.
    QByteArray m_marker;
    QList<xcb_atom_t> m_manyTargets;
    // Doubles as the COUNT for many-targets.
    int m_delayMs = 0;
    qint64 m_dribbleBytes = 0;
    qint64 m_rate = 0;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboard = XCB_NONE, m_targets = XCB_NONE, m_utf8 = XCB_NONE, m_incr = XCB_NONE;
    QList<xcb_atom_t> m_slowTargets;
    Transfer m_transfer;
    // Next suffix for freshAtoms(); it only grows.
    qint64 m_fresh = 0;
};

// The program's main sends these modes to Owner and any other mode to its Qt path.
inline bool handles(const QString& mode)
{
    static const QStringList modes{QStringLiteral("stall"),
                                   QStringLiteral("bad-targets"),
                                   QStringLiteral("slow"),
                                   QStringLiteral("dribble"),
                                   QStringLiteral("fresh-targets"),
                                   QStringLiteral("refuse"),
                                   QStringLiteral("wrong-type-targets"),
                                   QStringLiteral("die"),
                                   QStringLiteral("many-targets")};
    return modes.contains(mode);
}

} // namespace HandServedOwner
