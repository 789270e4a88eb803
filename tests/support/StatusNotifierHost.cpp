/*
 * Runs a private session bus daemon, connects to it under a per-instance connection name and
 * exports itself as the status-notifier watcher, so a program started with addTo's environment
 * registers its tray item here. RegisterStatusNotifierItem stores the item's service and path, and
 * waitForItem turns the event loop until that has happened. Every later call (menuPath, openMenu,
 * choose, activate) is a blocking D-Bus call to that stored service over the same named
 * connection. openMenu reads the Menu property through menuPath, sends AboutToShow, then
 * GetLayout, and flattens the top level of the returned layout into MenuEntry values.
 */
#include "support/StatusNotifierHost.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QVariantMap>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
// Every blocking call on the item and its menu waits at most five seconds for its reply.
constexpr int callTimeoutMs = 5000;

// One node of a dbusmenu layout: (ia{sv}av), the children as variants.
struct LayoutNode {
    int id = 0;
    QVariantMap properties;
    QList<LayoutNode> children;
};

// Reads one node recursively: each child arrives wrapped in a variant whose payload is another
// QDBusArgument with the same structure, so the operator calls itself on it. The begin and end
// calls must pair up, or the read position is left inside the structure.
const QDBusArgument& operator>>(const QDBusArgument& argument, LayoutNode& node)
{
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        LayoutNode childNode;
        child.variant().value<QDBusArgument>() >> childNode;
        node.children << childNode;
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// The "shortcut" property, aas: one list of key names per chord.
QString shortcutText(const QVariant& property)
{
    // A missing property gives the empty string. Otherwise keys within a chord are joined with
    // plus and chords with commas, so [[Control, v], [Alt, x]] becomes "Control+v,Alt+x".
    if (!property.isValid()) return {};
    QList<QStringList> chords;
    property.value<QDBusArgument>() >> chords;
    QStringList texts;
    for (const QStringList& chord : std::as_const(chords))
        texts << chord.join(u'+');
    return texts.join(u',');
}

} // namespace

StatusNotifierHost::StatusNotifierHost()
{
    // --print-address=1 makes the daemon write its bus address as one line on standard output,
    // which is read next. --nofork keeps it as this child process, so terminate and kill reach it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // If no address appears within ten seconds, construction stops here with the address and
    // connection name empty and m_connected false. isRunning then reports the failure, and the
    // destructor skips the disconnect.
    if (!m_daemon.waitForReadyRead(10000)) return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // The object's address makes the name unique, so several hosts in one process each get their
    // own connection, looked up again by name in every call.
    m_connectionName = QStringLiteral("status-notifier-host-") + QString::number(quintptr(this));
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_connectionName);
    // All three steps must succeed, in this order. Only members marked scriptable are exported:
    // the registration slot and IsStatusNotifierHostRegistered.
    m_connected =
        bus.isConnected() &&
        bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                           QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableProperties) &&
        bus.registerService(watcherService);
}

StatusNotifierHost::~StatusNotifierHost()
{
    // Releases the named connection before stopping the daemon. Terminate is tried first, and kill
    // only if the daemon has not exited within three seconds.
    if (!m_connectionName.isEmpty()) QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon.state() == QProcess::NotRunning) return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(3000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
}

void StatusNotifierHost::addTo(QProcessEnvironment& environment) const
{
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
}

void StatusNotifierHost::RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
{
    // Either a bus name whose item is at the usual path, or a path on the
    // caller's own connection.
    if (service.startsWith(u'/')) {
        // message.service() is the caller's unique bus name, on which a path-only registration is
        // served.
        m_itemService = message.service();
        m_itemPath = service;
    } else {
        m_itemService = service;
        m_itemPath = QStringLiteral("/StatusNotifierItem");
    }
}

bool StatusNotifierHost::waitForItem(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The slot that sets the service only runs while events are processed, hence the loop in
    // ten-millisecond slices until the deadline passes.
    while (m_itemService.isEmpty()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QDBusMessage StatusNotifierHost::callItem(const QString& interface, const QString& method,
                                          const QVariantList& arguments) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_itemService, m_itemPath, interface, method);
    call.setArguments(arguments);
    return QDBusConnection(m_connectionName).call(call, QDBus::Block, callTimeoutMs);
}

QDBusMessage StatusNotifierHost::callMenu(const QString& method, const QVariantList& arguments) const
{
    // The menu path is looked up anew for every menu call, so each one costs an extra
    // Properties.Get round trip to the item.
    QDBusMessage call = QDBusMessage::createMethodCall(m_itemService, menuPath(), menuInterface, method);
    call.setArguments(arguments);
    return QDBusConnection(m_connectionName).call(call, QDBus::Block, callTimeoutMs);
}

QString StatusNotifierHost::menuPath() const
{
    const QDBusMessage reply = callItem(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {itemInterface, QStringLiteral("Menu")});
    // An error reply, or one without arguments, yields the empty path. Otherwise the Get reply's
    // variant is unwrapped to the object path.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
}

std::optional<QList<StatusNotifierHost::MenuEntry>> StatusNotifierHost::openMenu() const
{
    // The panel announces the menu before it reads it, so the program can
    // bring its entries up to date.
    if (callMenu(QStringLiteral("AboutToShow"), {0}).type() != QDBusMessage::ReplyMessage) return std::nullopt;
    // Asks for parent 0 (the root), depth -1 (all levels) and no property filter. The reply is the
    // layout revision followed by the root node, hence the check for exactly two arguments.
    const QDBusMessage reply = callMenu(QStringLiteral("GetLayout"), {0, -1, QStringList()});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) return std::nullopt;
    LayoutNode root;
    reply.arguments().at(1).value<QDBusArgument>() >> root;
    QList<MenuEntry> entries;
    // Only the root's direct children become entries, and submenu contents are not read. A missing
    // enabled or visible property counts as true, and an entry is a separator only when its type
    // equals "separator".
    for (const LayoutNode& node : std::as_const(root.children)) {
        const QVariantMap& p = node.properties;
        entries << MenuEntry{node.id,
                             p.value(QStringLiteral("label")).toString(),
                             shortcutText(p.value(QStringLiteral("shortcut"))),
                             p.value(QStringLiteral("type")).toString() == QLatin1String("separator"),
                             p.value(QStringLiteral("enabled"), true).toBool(),
                             p.value(QStringLiteral("visible"), true).toBool()};
    }
    return entries;
}

bool StatusNotifierHost::choose(int id) const
{
    // The clicked event carries the entry id, a data variant holding 0 and the current time in
    // seconds. Only a normal reply counts as success.
    const QDBusMessage reply =
        callMenu(QStringLiteral("Event"), {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)),
                                           uint(QDateTime::currentSecsSinceEpoch())});
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool StatusNotifierHost::activate() const
{
    // Activate takes the click's screen coordinates, passed here as 0, 0.
    return callItem(itemInterface, QStringLiteral("Activate"), {0, 0}).type() == QDBusMessage::ReplyMessage;
}
