#include "Platform/X11/XcbClient.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>

namespace {

QNativeInterface::QX11Application* qtX11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

QByteArray qtDisplayName()
{
    if (QNativeInterface::QX11Application* x11 = qtX11()) {
        if (Display* display = x11->display()) return QByteArray(DisplayString(display));
    }
    return {};
}

} // namespace

XcbClient::XcbClient()
{
    const QByteArray display = qtDisplayName();
    m_connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &m_screenNumber);
    if (xcb_connection_has_error(m_connection)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; it.rem && i < m_screenNumber; ++i)
        xcb_screen_next(&it);
    m_screen = it.rem ? it.data : nullptr;
}

XcbClient::~XcbClient()
{
    xcb_disconnect(m_connection);
}

bool XcbClient::isConnected() const
{
    return m_screen && !xcb_connection_has_error(m_connection);
}

xcb_atom_t XcbClient::atom(const QByteArray& name)
{
    if (const auto it = m_atoms.constFind(name); it != m_atoms.constEnd()) return *it;
    if (!isConnected()) return XCB_NONE;
    XcbPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, name.size(), name.constData()), nullptr));
    if (!reply) return XCB_NONE;
    remember(reply->atom, name);
    return reply->atom;
}

void XcbClient::remember(xcb_atom_t atom, const QByteArray& name)
{
    // Callers keep the atoms they use often in members, so starting over
    // costs at most a few round trips.
    if (m_names.size() >= maxCachedAtoms) {
        m_names.clear();
        m_atoms.clear();
    }
    m_names.insert(atom, name);
    m_atoms.insert(name, atom);
}

QByteArray XcbClient::atomName(xcb_atom_t atom)
{
    return atomNames({atom}).value(0);
}

QByteArrayList XcbClient::atomNames(const QList<xcb_atom_t>& atoms)
{
    // Cached names are taken first: remembering the new ones may start the
    // cache over.
    QByteArrayList names(atoms.size());
    QList<std::optional<xcb_get_atom_name_cookie_t>> cookies(atoms.size());
    const bool connected = isConnected();
    for (qsizetype i = 0; i < atoms.size(); ++i) {
        if (const auto it = m_names.constFind(atoms[i]); it != m_names.constEnd())
            names[i] = *it;
        else if (connected && atoms[i] != XCB_NONE)
            cookies[i] = xcb_get_atom_name(m_connection, atoms[i]);
    }
    for (qsizetype i = 0; i < atoms.size(); ++i) {
        if (!cookies[i]) continue;
        // An atom the server does not know (garbage from another program)
        // gives an error instead of a reply.
        xcb_generic_error_t* error = nullptr;
        XcbPtr<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(m_connection, *cookies[i], &error));
        std::free(error);
        if (!reply) continue;
        names[i] = QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
        remember(atoms[i], names[i]);
    }
    return names;
}

std::optional<QByteArray> XcbClient::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                              quint32 maxBytes)
{
    if (!isConnected() || window == XCB_NONE || property == XCB_NONE) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, (maxBytes + 3) / 4), &error));
    std::free(error);
    if (!reply || reply->type == XCB_NONE) return std::nullopt;
    if (type != XCB_ATOM_ANY && reply->type != type) return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::optional<quint32> XcbClient::cardinalProperty(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const std::optional<QByteArray> value = property(window, name, type, 4);
    if (!value || value->size() < 4) return std::nullopt;
    quint32 number;
    std::memcpy(&number, value->constData(), 4);
    return number;
}

bool XcbClient::windowExists(xcb_window_t window)
{
    if (!isConnected() || window == XCB_NONE) return false;
    xcb_generic_error_t* error = nullptr;
    XcbPtr<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), &error));
    std::free(error);
    return bool(reply);
}

void XcbClient::sync()
{
    if (!isConnected()) return;
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

xcb_connection_t* XcbClient::qtConnection()
{
    QNativeInterface::QX11Application* x11 = qtX11();
    return x11 ? x11->connection() : nullptr;
}

bool XcbClient::isQtWindow(xcb_window_t window)
{
    QNativeInterface::QX11Application* x11 = qtX11();
    if (!x11 || !x11->connection() || window == XCB_NONE) return false;
    const xcb_setup_t* setup = xcb_get_setup(x11->connection());
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}
