#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

// A private xcb connection to the display Qt uses, with cached atoms.
// Kestrova's X11 services each keep one, so that their requests (and their
// waits) never interfere with Qt's own connection.
class XcbClient {
  public:
    XcbClient();
    ~XcbClient();
    XcbClient(const XcbClient&) = delete;
    XcbClient& operator=(const XcbClient&) = delete;

    bool isConnected() const;
    xcb_connection_t* connection() const { return m_connection; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen ? m_screen->root : XCB_NONE; }
    int screenNumber() const { return m_screenNumber; }

    // Atoms and names are cached both ways, at most maxCachedAtoms of them:
    // other programs' offers name atoms without end, and a server never
    // forgets one, so the cache starts over when full.
    static constexpr qsizetype maxCachedAtoms = 4096;

    xcb_atom_t atom(const QByteArray& name);
    // The name of an atom; empty for an atom the server does not know.
    QByteArray atomName(xcb_atom_t atom);
    // Many names in one round trip each way.
    QByteArrayList atomNames(const QList<xcb_atom_t>& atoms);

    // A window property, at most maxBytes of it; nothing when absent.
    std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type = XCB_ATOM_ANY,
                                       quint32 maxBytes = 65536);
    std::optional<quint32> cardinalProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
    bool windowExists(xcb_window_t window);

    qsizetype cachedAtomCount() const { return m_names.size(); }

    // Waits until the server has handled every request sent so far.
    void sync();

    // The window was created by this process's Qt connection (Qt owns the
    // clipboard through such a window, and Kestrova's own windows are such).
    static bool isQtWindow(xcb_window_t window);
    // Qt's own connection; none off X11. Requests about Qt's windows sent
    // there come after what Qt has queued for them.
    static xcb_connection_t* qtConnection();

  private:
    void remember(xcb_atom_t atom, const QByteArray& name);

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    int m_screenNumber = 0;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    QHash<xcb_atom_t, QByteArray> m_names;
};

// Frees xcb replies and events.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbPtr = std::unique_ptr<T, XcbFree>;
