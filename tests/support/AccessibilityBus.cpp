/*
 * Starts a private dbus-daemon session bus and keeps the address it prints, so a program can be
 * pointed at it through addTo(). Every lookup runs the helper script atspi_query.py as a child
 * process, with DISPLAY set to the private X server and this bus. It passes the application name
 * and a subcommand, then works with the script's trimmed standard output. find() polls until a
 * widget with a positive size shows, and click() builds on find() with xdotool. The destructor
 * stops the daemon.
 */
#include "support/AccessibilityBus.h"

#include "support/PrivateXServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

AccessibilityBus::AccessibilityBus(const PrivateXServer& server) : m_server(server)
{
    // --print-address=1 makes the daemon write its address to descriptor 1, which the constructor
    // reads below. --nofork keeps the daemon as this QProcess's own child, so the destructor can
    // stop it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // On a timeout m_address stays empty, so isRunning() reports false.
    if (!m_daemon.waitForReadyRead(10000)) return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

AccessibilityBus::~AccessibilityBus()
{
    // There is nothing to stop when the daemon never started or has already exited.
    if (m_daemon.state() == QProcess::NotRunning) return;
    // The bus launcher and registry it activated end with their bus.
    m_daemon.terminate();
    // The daemon gets 3 s to end after terminate() before it is killed.
    if (!m_daemon.waitForFinished(3000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
}

void AccessibilityBus::addTo(QProcessEnvironment& environment) const
{
    // Each of these overrides any value the environment already holds. The program's accessibility
    // bridge then talks to this bus instead of the user's, and Qt's bridge is switched on even
    // though no screen reader is running.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("0"));
}

std::optional<QString> AccessibilityBus::query(const QStringList& arguments) const
{
    QProcess script;
    // The query starts from the system environment so that PATH and the rest reach the script,
    // then swaps in this server's display and this bus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_server.displayName()));
    addTo(environment);
    script.setProcessEnvironment(environment);
    // The application name comes first, then the subcommand and its role and name.
    script.start(QStringLiteral(KESTROVA_HELPER_SCRIPTS_DIR "/atspi_query.py"), QStringList{m_application} + arguments);
    // A timeout, a crash and a nonzero exit all read as nothing found, and any output from such a
    // run is dropped.
    if (!script.waitForFinished(15000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
}

std::optional<QRect> AccessibilityBus::find(const QString& role, const QString& name, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // The do-while runs at least one query, even when timeoutMs is 0.
    do {
        if (const std::optional<QString> found = query({QStringLiteral("find"), role, name})) {
            const QStringList parts = found->split(u' ');
            // The script answers "x y width height". For example, "10 20 0 30" is rejected because
            // its width is 0, and polling goes on until the widget has a real size.
            if (parts.size() == 4 && parts[2].toInt() > 0 && parts[3].toInt() > 0)
                return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
        }
        // Handles the caller's pending events for up to 50 ms, then sleeps 50 ms before the next
        // try.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

std::optional<QStringList> AccessibilityBus::states(const QString& role, const QString& name) const
{
    const std::optional<QString> found = query({QStringLiteral("state"), role, name});
    if (!found) return std::nullopt;
    // An empty answer becomes an empty list, which is different from nothing returned when the
    // query failed.
    return found->split(u' ', Qt::SkipEmptyParts);
}

QList<std::pair<QRect, QString>> AccessibilityBus::children(const QString& role, const QString& name) const
{
    QList<std::pair<QRect, QString>> result;
    const std::optional<QString> found = query({QStringLiteral("children"), role, name});
    if (!found) return result;
    // Each line reads "x y w h name". section(u' ', 4) keeps the rest of the line, so "0 0 100 20
    // New item" gives the name "New item". A line with exactly four fields gets an empty name.
    for (const QString& line : found->split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ');
        if (parts.size() < 4) continue;
        result.append(
            {QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()), line.section(u' ', 4)});
    }
    return result;
}

std::optional<QString> AccessibilityBus::text(const QString& role, const QString& name) const
{
    return query({QStringLiteral("text"), role, name});
}

bool AccessibilityBus::click(const QString& role, const QString& name) const
{
    // Uses find()'s default wait of 10 s.
    const std::optional<QRect> rect = find(role, name);
    if (!rect) return false;
    const QPoint centre = rect->center();
    // The && means no click is sent if the pointer move failed.
    return m_server.xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())}) &&
           m_server.xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

QStringList AccessibilityBus::texts() const
{
    // A failed query gives an empty list.
    return query({QStringLiteral("texts")}).value_or(QString()).split(u'\n', Qt::SkipEmptyParts);
}

QString AccessibilityBus::dump() const
{
    return query({QStringLiteral("dump")}).value_or(QStringLiteral("(no accessible application)"));
}
