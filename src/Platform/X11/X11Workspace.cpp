#include "Platform/X11/X11Workspace.h"

#include "Platform/TerminalEmulators.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <qpa/qplatformwindow_p.h>

namespace {
const QString ownIdentifier = QStringLiteral("local.kestrova");
const QString ownName = QStringLiteral("Kestrova");

// A process that has exited but not yet been reaped by its parent still
// answers kill(0): /proc says it is a zombie ('Z') or dead ('X').
bool hasExited(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    // "pid (name) state ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.read(4096);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size()) return false;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X';
}

QString utf8Property(XcbClient& x, xcb_window_t window, const QByteArray& name)
{
    const std::optional<QByteArray> value = x.property(window, x.atom(name));
    if (!value) return {};
    QByteArray text = *value;
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0) text.truncate(nul);
    return QString::fromUtf8(text);
}
} // namespace

X11Workspace::X11Workspace(std::unique_ptr<DesktopEntries> entries)
    : m_entries(entries ? std::move(entries) : std::make_unique<DesktopEntries>())
{
}

WindowApplicationHints X11Workspace::hintsOf(xcb_window_t window)
{
    WindowApplicationHints hints;
    hints.gtkApplicationId = utf8Property(m_x, window, "_GTK_APPLICATION_ID");
    hints.kdeDesktopFile = utf8Property(m_x, window, "_KDE_NET_WM_DESKTOP_FILE");
    if (const std::optional<QByteArray> wmClass = m_x.property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        // "instance\0class\0", in Latin-1.
        const QList<QByteArray> parts = wmClass->split('\0');
        hints.wmClassInstance = QString::fromLatin1(parts.value(0));
        hints.wmClassClass = QString::fromLatin1(parts.value(1));
    }
    return hints;
}

bool X11Workspace::isOwnWindow(xcb_window_t window)
{
    if (XcbClient::isQtWindow(window)) return true;
    return m_x.cardinalProperty(window, m_x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL) == currentProcessIdentifier();
}

bool X11Workspace::isShownAndFocused(xcb_window_t window)
{
    xcb_connection_t* c = m_x.connection();
    XcbPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
    // The focus is on the window or inside it.
    XcbPtr<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_window_t inside = focus ? focus->focus : XCB_NONE;
    while (inside != XCB_NONE && inside != XCB_INPUT_FOCUS_POINTER_ROOT && inside != m_x.root()) {
        if (inside == window) return true;
        XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, inside), nullptr));
        if (!tree) break;
        inside = tree->parent;
    }
    return false;
}

RunningApplication X11Workspace::applicationForWindow(xcb_window_t window)
{
    RunningApplication application;
    application.window = window;
    const xcb_atom_t pidAtom = m_x.atom("_NET_WM_PID");
    application.processIdentifier = m_x.cardinalProperty(window, pidAtom, XCB_ATOM_CARDINAL).value_or(0);
    if (application.processIdentifier == currentProcessIdentifier() || XcbClient::isQtWindow(window)) {
        application.processIdentifier = currentProcessIdentifier();
        application.bundleIdentifier = ownIdentifier;
        application.localizedName = ownName;
        return application;
    }
    WindowApplicationHints hints = hintsOf(window);
    // A dialog may name its application only on its main window.
    xcb_window_t named = window;
    for (int hop = 0; hop < 4 && hints.gtkApplicationId.isEmpty() && hints.kdeDesktopFile.isEmpty() &&
                      hints.wmClassClass.isEmpty() && hints.wmClassInstance.isEmpty();
         ++hop) {
        const std::optional<quint32> parent = m_x.cardinalProperty(named, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        if (!parent || *parent == XCB_NONE || *parent == named) break;
        named = *parent;
        hints = hintsOf(named);
        if (application.processIdentifier == 0)
            application.processIdentifier = m_x.cardinalProperty(named, pidAtom, XCB_ATOM_CARDINAL).value_or(0);
    }
    application.bundleIdentifier = ApplicationId::forWindow(hints, *m_entries);
    application.windowNames = ApplicationId::windowNames(hints, m_entries->applicationDirs());
    if (application.bundleIdentifier) application.windowNames.removeAll(*application.bundleIdentifier);
    const DesktopEntry* entry = application.bundleIdentifier ? m_entries->find(*application.bundleIdentifier) : nullptr;
    if (entry) application.localizedName = entry->name;
    application.isTerminal = TerminalEmulators::isTerminal(entry, hints);
    if (!application.localizedName && !hints.wmClassClass.isEmpty()) application.localizedName = hints.wmClassClass;
    return application;
}

xcb_window_t X11Workspace::focusedTopLevel()
{
    // Without an EWMH window manager: climb from the focus window to the
    // top-level window below the root.
    xcb_connection_t* c = m_x.connection();
    XcbPtr<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_window_t window = focus ? focus->focus : XCB_NONE;
    while (window != XCB_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT && window != m_x.root()) {
        if (const std::optional<QByteArray> wmClass = m_x.property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
            // A window manager keeps the focus on a window of its own, named
            // by an empty class, when no application has it: no one is in front.
            if (QByteArray(*wmClass).replace('\0', QByteArray()).isEmpty()) return XCB_NONE;
            return window;
        }
        XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) break;
        window = tree->parent;
    }
    return XCB_NONE;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    if (!m_x.isConnected()) return std::nullopt;
    xcb_window_t window =
        m_x.cardinalProperty(m_x.root(), m_x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW).value_or(XCB_NONE);
    // A hidden shelf stays the active window when no other window takes
    // over, and the property can be stale: Kestrova is in front only while
    // its window is shown and has the focus. Otherwise the focus decides.
    if (window != XCB_NONE && isOwnWindow(window) && !isShownAndFocused(window)) window = XCB_NONE;
    if (window == XCB_NONE) window = focusedTopLevel();
    if (window == XCB_NONE || !m_x.windowExists(window)) return std::nullopt;
    return applicationForWindow(window);
}

xcb_window_t X11Workspace::windowOfProcess(qint64 pid)
{
    if (pid <= 0) return XCB_NONE;
    const std::optional<QByteArray> list =
        m_x.property(m_x.root(), m_x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 64 * 1024);
    if (!list) return XCB_NONE;
    // The list runs from the oldest window to the newest: take the newest.
    for (qsizetype i = list->size() / 4 - 1; i >= 0; --i) {
        xcb_window_t window;
        std::memcpy(&window, list->constData() + i * 4, 4);
        if (m_x.cardinalProperty(window, m_x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL) == quint32(pid)) return window;
    }
    return XCB_NONE;
}

bool X11Workspace::activate(const RunningApplication& application)
{
    if (!m_x.isConnected()) return false;
    xcb_window_t window = xcb_window_t(application.window);
    if (!m_x.windowExists(window)) window = windowOfProcess(application.processIdentifier);
    if (window == XCB_NONE) return false;

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_x.atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // from a pager: the window manager honours it without focus-stealing rules
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_connection_t* c = m_x.connection();
    xcb_send_event(c, 0, m_x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    if (!m_x.property(m_x.root(), m_x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)) {
        // No window manager to ask: raise and focus the window directly.
        const quint32 above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    }
    m_x.sync();
    return true;
}

bool X11Workspace::isTerminated(const RunningApplication& application)
{
    // kill(0) and kill(-1) would ask about process groups: a window without
    // a process id is judged by its window.
    const auto window = xcb_window_t(application.window);
    if (application.processIdentifier > 0) {
        const auto pid = pid_t(application.processIdentifier);
        if (::kill(pid, 0) != 0) return errno == ESRCH;
        if (hasExited(pid)) return true;
        // A process can outlive its window (a program winding up after its
        // window closed, a daemon): with that window gone and no other of
        // the process left, nothing of it can take a keystroke.
        if (window == XCB_NONE || !m_x.isConnected() || m_x.windowExists(window)) return false;
        return windowOfProcess(application.processIdentifier) == XCB_NONE;
    }
    return !m_x.windowExists(window);
}

bool X11Workspace::openURL(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool X11Workspace::openSystemSettings(const QUrl& pane)
{
    Q_UNUSED(pane);
    return false; // no settings pane governs what Kestrova needs on X11
}

std::optional<ApplicationInfo> X11Workspace::applicationInfo(const QString& bundleIdentifier)
{
    // Items captured before the id was derived as now may hold another name.
    const DesktopEntry* entry = m_entries->findForName(bundleIdentifier);
    if (!entry) return std::nullopt;
    return ApplicationInfo{entry->name, entry->icon()};
}

bool X11Workspace::isNamedBy(const RunningApplication& application, const QString& name)
{
    if (!application.bundleIdentifier) return false;
    return ApplicationId::isNamedBy(name, *application.bundleIdentifier, application.windowNames, *m_entries);
}

qint64 X11Workspace::currentProcessIdentifier() const
{
    return QCoreApplication::applicationPid();
}

void X11Workspace::keepInPlace(quint64 window)
{
    if (!m_x.isConnected() || window == 0) return;
    // Qt gives a frameless window every Motif function, so window managers
    // let the user drag, resize or maximise it (Alt+drag, the window menu).
    constexpr quint32 functionsAndDecorations = 1 | 2, closeOnly = 1u << 5, noDecorations = 0;
    const quint32 hints[5] = {functionsAndDecorations, closeOnly, noDecorations, 0, 0};
    const xcb_atom_t motif = m_x.atom("_MOTIF_WM_HINTS");
    // On Qt's connection: there it follows the window's creation and the
    // hints Qt queued with it, which it would otherwise overwrite.
    xcb_connection_t* qt = XcbClient::qtConnection();
    xcb_connection_t* c = qt ? qt : m_x.connection();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window), motif, motif, 32, 5, hints);
    xcb_flush(c);
}

void X11Workspace::markAsPanel(quint64 window, PanelRole role)
{
    if (!m_x.isConnected() || window == 0) return;
    // The type goes through Qt, which writes the window's type again whenever
    // its flags change (the card's do as the pointer crosses its link), from
    // the window property its xcb plugin keeps for it: it is set too.
    using QtXcbWindow = QNativeInterface::Private::QXcbWindow;
    const QtXcbWindow::WindowTypes type =
        role == PanelRole::notification ? QtXcbWindow::Notification : QtXcbWindow::Utility;
    for (QWindow* qtWindow : QGuiApplication::allWindows()) {
        if (!qtWindow->handle() || quint64(qtWindow->winId()) != window) continue;
        qtWindow->setProperty("_q_xcb_wm_window_type", int(type));
        if (auto* xcb = qtWindow->nativeInterface<QtXcbWindow>()) xcb->setWindowType(type);
    }

    // The state on Qt's connection, before the map Qt queues: Qt adds its
    // own states to those it finds there.
    xcb_connection_t* qt = XcbClient::qtConnection();
    xcb_connection_t* c = qt ? qt : m_x.connection();
    const xcb_window_t id = xcb_window_t(window);
    const xcb_atom_t state = m_x.atom("_NET_WM_STATE");
    const xcb_atom_t skipped[] = {m_x.atom("_NET_WM_STATE_SKIP_TASKBAR"), m_x.atom("_NET_WM_STATE_SKIP_PAGER")};
    XcbPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (!attributes) return;
    if (attributes->map_state != XCB_MAP_STATE_UNMAPPED && !attributes->override_redirect &&
        m_x.property(m_x.root(), m_x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)) {
        // On screen the window manager owns the state: it is asked.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = 1; // add
        event.data.data32[1] = skipped[0];
        event.data.data32[2] = skipped[1];
        event.data.data32[3] = 1; // from an application
        xcb_send_event(c, 0, m_x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c);
        return;
    }
    XcbPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr));
    QList<xcb_atom_t> atoms;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        atoms = QList<xcb_atom_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (const xcb_atom_t atom : skipped)
        if (!atoms.contains(atom)) atoms.append(atom);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, quint32(atoms.size()),
                        atoms.constData());
    xcb_flush(c);
}

bool X11Workspace::isCompositing()
{
    if (!m_x.isConnected()) return false;
    const xcb_atom_t selection = m_x.atom("_NET_WM_CM_S" + QByteArray::number(m_x.screenNumber()));
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(m_x.connection(), xcb_get_selection_owner(m_x.connection(), selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    free(reply);
    return owned;
}
