#include "Platform/X11/XcbSelectionReader.h"

#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <xcb/xfixes.h>

namespace {
// As many targets as the atom cache holds names. The list is read whole or
// not at all: a marker of concealed content may stand anywhere in it.
constexpr quint32 maxTargets = quint32(XcbClient::maxCachedAtoms);
} // namespace

XcbSelectionReader::XcbSelectionReader(Limits limits) : m_limits(limits)
{
    if (!m_x.isConnected()) return;
    xcb_connection_t* c = m_x.connection();
    m_clipboard = m_x.atom("CLIPBOARD");
    m_property = m_x.atom("KESTROVA_SELECTION");
    m_incr = m_x.atom("INCR");
    m_timestamp = m_x.atom("KESTROVA_TIMESTAMP");

    m_watch = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_watch, m_x.root(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    createRequestor();

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        XcbPtr<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        if (version && version->major_version >= 1) {
            m_hasXFixes = true;
            m_xfixesFirstEvent = xfixes->first_event;
            xcb_xfixes_select_selection_input(c, m_watch, m_clipboard,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    m_x.sync();
}

XcbSelectionReader::~XcbSelectionReader()
{
    if (!m_x.isConnected()) return;
    xcb_destroy_window(m_x.connection(), m_requestor);
    xcb_destroy_window(m_x.connection(), m_watch);
    xcb_flush(m_x.connection());
}

void XcbSelectionReader::createRequestor()
{
    xcb_connection_t* c = m_x.connection();
    if (m_requestor != XCB_NONE) xcb_destroy_window(c, m_requestor);
    // A fresh window: late answers and chunks of an abandoned transfer go
    // to the old one, which no longer exists.
    m_requestor = xcb_generate_id(c);
    const quint32 values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_requestor, m_x.root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      values);
    xcb_flush(c);
}

void XcbSelectionReader::noteEvent(const xcb_generic_event_t* event)
{
    if (m_hasXFixes && (event->response_type & 0x7f) == m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != m_clipboard) return;
        ++m_changes;
        if (m_observer) m_observer();
    }
}

bool XcbSelectionReader::isOwnerGone(const xcb_generic_event_t* event) const
{
    if (!m_hasXFixes || (event->response_type & 0x7f) != m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    return notify->selection == m_clipboard && (notify->subtype == XCB_XFIXES_SELECTION_EVENT_SELECTION_CLIENT_CLOSE ||
                                                notify->subtype == XCB_XFIXES_SELECTION_EVENT_SELECTION_WINDOW_DESTROY);
}

int XcbSelectionReader::fileDescriptor() const
{
    return m_x.isConnected() ? xcb_get_file_descriptor(m_x.connection()) : -1;
}

void XcbSelectionReader::processEvents()
{
    if (m_x.isConnected()) waitFor(nullptr, QDeadlineTimer(0));
}

XcbSelectionReader::Event XcbSelectionReader::waitFor(const std::function<bool(const xcb_generic_event_t*)>& matches,
                                                      const QDeadlineTimer& deadline)
{
    xcb_connection_t* c = m_x.connection();
    while (true) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
            Event event(raw);
            noteEvent(event.get());
            if (matches && matches(event.get())) return event;
        }
        if (xcb_connection_has_error(c)) return nullptr;
        const qint64 left = deadline.remainingTime();
        if (left == 0) return nullptr;
        pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
        if (::poll(&pfd, 1, int(left)) < 0 && errno != EINTR) return nullptr;
    }
}

xcb_window_t XcbSelectionReader::owner()
{
    if (!m_x.isConnected()) return XCB_NONE;
    xcb_connection_t* c = m_x.connection();
    XcbPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_clipboard), nullptr));
    // Notifications sent before the reply are in by now.
    waitFor(nullptr, QDeadlineTimer(0));
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    if (!m_hasXFixes && owner != m_lastOwner) ++m_changes;
    m_lastOwner = owner;
    return owner;
}

std::optional<xcb_timestamp_t> XcbSelectionReader::serverTime()
{
    if (!m_x.isConnected()) return std::nullopt;
    xcb_connection_t* c = m_x.connection();
    // Appending nothing to a property of our own window makes the server
    // report its current time (the ICCCM way to get a timestamp).
    const xcb_window_t requestor = m_requestor;
    xcb_change_property(c, XCB_PROP_MODE_APPEND, requestor, m_timestamp, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(c);
    const Event event = waitFor(
        [&](const xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            return notify->window == requestor && notify->atom == m_timestamp;
        },
        QDeadlineTimer(m_limits.stepMs, Qt::PreciseTimer));
    if (!event) return std::nullopt;
    return reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
}

QDeadlineTimer XcbSelectionReader::stepDeadline(const QDeadlineTimer& total) const
{
    return QDeadlineTimer(std::min<qint64>(m_limits.stepMs, total.remainingTime()), Qt::PreciseTimer);
}

XcbSelectionReader::Result XcbSelectionReader::convert(const QByteArray& target, qsizetype maxBytes,
                                                       std::optional<QDeadlineTimer> deadline)
{
    maxBytes = std::clamp<qsizetype>(maxBytes, 0, m_limits.maxBytes);
    Result result;
    if (!m_x.isConnected()) return result;
    xcb_connection_t* c = m_x.connection();
    const QDeadlineTimer total = deadline.value_or(QDeadlineTimer(m_limits.totalMs, Qt::PreciseTimer));
    const xcb_atom_t targetAtom = m_x.atom(target);
    const xcb_window_t requestor = m_requestor;
    xcb_convert_selection(c, requestor, m_clipboard, targetAtom, m_property, XCB_CURRENT_TIME);
    xcb_flush(c);

    const Event event = waitFor(
        [&](const xcb_generic_event_t* e) {
            if (isOwnerGone(e)) return true;
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            return notify->requestor == requestor && notify->selection == m_clipboard && notify->target == targetAtom;
        },
        stepDeadline(total));
    if (!event) {
        result.timedOut = !xcb_connection_has_error(c);
        createRequestor();
        return result;
    }
    if (isOwnerGone(event.get())) {
        createRequestor();
        return result;
    }
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property == XCB_NONE) {
        result.status = Status::refused;
        return result;
    }

    // One extra unit tells whether more than the cap was offered.
    const quint32 units = quint32(maxBytes / 4 + 1);
    XcbPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, requestor, m_property, XCB_ATOM_ANY, 0, units), nullptr));
    xcb_delete_property(c, requestor, m_property);
    xcb_flush(c);
    if (!reply) return result;
    result.type = reply->type;
    if (reply->type == m_incr) {
        // The INCR property holds a lower bound of the size: room for that
        // much (never past the cap) spares the copies of a growing buffer.
        if (xcb_get_property_value_length(reply.get()) >= 4) {
            quint32 size = 0;
            std::memcpy(&size, xcb_get_property_value(reply.get()), 4);
            result.data.reserve(std::min<qsizetype>(size, maxBytes));
        }
        return readIncremental(result, maxBytes, total);
    }

    result.data = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
    if (reply->bytes_after > 0 || result.data.size() > maxBytes) {
        result.truncated = true;
        result.data.truncate(maxBytes);
    }
    result.status = Status::ok;
    return result;
}

XcbSelectionReader::Result XcbSelectionReader::readIncremental(Result result, qsizetype maxBytes,
                                                               const QDeadlineTimer& total)
{
    // The deletion above asked for the first chunk; every chunk is a new
    // value of the property, deleted to ask for the next; an empty one ends.
    xcb_connection_t* c = m_x.connection();
    const xcb_window_t requestor = m_requestor;
    result.type = XCB_NONE;
    while (true) {
        const Event event = waitFor(
            [&](const xcb_generic_event_t* e) {
                if (isOwnerGone(e)) return true;
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                return notify->window == requestor && notify->atom == m_property &&
                       notify->state == XCB_PROPERTY_NEW_VALUE;
            },
            stepDeadline(total));
        if (!event || isOwnerGone(event.get())) {
            // What arrived is a prefix of unknown length: nothing is kept.
            result.timedOut = !event && !xcb_connection_has_error(c);
            result.data.clear();
            createRequestor();
            return result;
        }
        const quint32 units = quint32((maxBytes - result.data.size()) / 4 + 1);
        XcbPtr<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, requestor, m_property, XCB_ATOM_ANY, 0, units), nullptr));
        if (!reply) {
            createRequestor();
            return result;
        }
        const int length = xcb_get_property_value_length(reply.get());
        if (length == 0 && reply->bytes_after == 0) {
            xcb_delete_property(c, requestor, m_property);
            xcb_flush(c);
            // An owner whose size hint was too large leaves no idle room.
            if (result.data.capacity() - result.data.size() > 65536) result.data.squeeze();
            result.status = Status::ok;
            return result;
        }
        if (result.type == XCB_NONE) result.type = reply->type;
        const bool overCap = reply->bytes_after > 0 || result.data.size() + length > maxBytes;
        if (!overCap) {
            // Asked for first: the owner sends the next chunk while this
            // one is copied.
            xcb_delete_property(c, requestor, m_property);
            xcb_flush(c);
        }
        result.data.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        if (overCap) {
            // Keep the prefix and abandon the transfer.
            result.data.truncate(maxBytes);
            result.truncated = true;
            result.status = Status::ok;
            createRequestor();
            return result;
        }
    }
}

XcbSelectionReader::Result XcbSelectionReader::targets(QByteArrayList* names, std::optional<QDeadlineTimer> deadline)
{
    names->clear();
    Result result = convert("TARGETS", maxTargets * 4, deadline);
    if (result.status != Status::ok) return result;
    // Some owners answer with the type TARGETS instead of ATOM. A list cut
    // at the cap is no list: what it leaves out may mark the copy concealed.
    if ((result.type != XCB_ATOM_ATOM && result.type != m_x.atom("TARGETS")) || result.truncated) {
        result.status = Status::failed;
        return result;
    }
    QList<xcb_atom_t> atoms;
    QSet<xcb_atom_t> seen;
    const qsizetype count = result.data.size() / 4;
    for (qsizetype i = 0; i < count; ++i) {
        xcb_atom_t atom;
        std::memcpy(&atom, result.data.constData() + i * 4, 4);
        if (atom != XCB_NONE && !seen.contains(atom)) {
            seen.insert(atom);
            atoms.append(atom);
        }
    }
    const QByteArrayList atomNames = m_x.atomNames(atoms);
    // Names lost with the connection would make a list with gaps.
    if (xcb_connection_has_error(m_x.connection())) {
        result.status = Status::failed;
        return result;
    }
    for (const QByteArray& name : atomNames) {
        if (!name.isEmpty()) names->append(name);
    }
    return result;
}
