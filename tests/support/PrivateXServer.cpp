/*
 * Starts Xvfb on a free display, which it learns through -displayfd, then optionally starts
 * openbox and trayer on it. It waits for each one to be ready by polling with X client tools.
 * run() starts any X client against this display and reports whether it succeeded. If Xvfb fails
 * to start or never reports a number, the constructor returns early and m_display stays empty, so
 * isRunning() is false. The destructor stops the clients before the server.
 */
#include "support/PrivateXServer.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

PrivateXServer::PrivateXServer(Options options)
{
    // Xvfb picks a free display and writes its number to standard output once it accepts clients.
    m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error is thrown away, and standard output stays separate because it carries the
    // display number.
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    // -displayfd 1 writes the chosen display number to standard output. -nolisten tcp leaves only
    // local connections, and -noreset stops the server from resetting when its last client
    // disconnects. With the default options the screen is "640x480x24".
    QStringList arguments{QStringLiteral("-displayfd"),
                          QStringLiteral("1"),
                          QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"),
                          QStringLiteral("-noreset"),
                          QStringLiteral("-screen"),
                          QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(options.screen.width()).arg(options.screen.height())};
    // Leaving out XTEST means no client can synthesize input on this server.
    if (!options.xtest) arguments << QStringLiteral("-extension") << QStringLiteral("XTEST");
    m_xvfb.start(QStringLiteral("Xvfb"), arguments);
    if (!m_xvfb.waitForStarted(10000)) return;
    const QDeadlineTimer deadline(10000);
    // Waits for a whole line so that a partly written number is never read. The loop gives up if
    // the deadline passes or Xvfb exits.
    while (!m_xvfb.canReadLine()) {
        if (deadline.hasExpired() || m_xvfb.state() != QProcess::Running) return;
        // Waits only for the time left, so the whole wait stays within 10 s.
        m_xvfb.waitForReadyRead(int(deadline.remainingTime()));
    }
    const QByteArray number = m_xvfb.readLine().trimmed();
    if (number.isEmpty()) return;
    // For example, an output of "5\n" becomes ":5".
    m_display = ':' + number;
    if (options.windowManager) {
        // If the window manager is not ready within 10 s, the loop simply stops. The server still
        // counts as running.
        startClient(m_windowManager, QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // EWMH is ready once the window manager names its check window.
        const QDeadlineTimer ready(10000);
        while (
            !ready.hasExpired() &&
            !run(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QStringLiteral("xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'")}))
            QThread::msleep(50);
    }
    if (options.tray) {
        // trayer sits at the top right of the screen, 200 by 24 pixels.
        startClient(m_tray, QStringLiteral("trayer"),
                    {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                     QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                     QStringLiteral("--width"), QStringLiteral("200"), QStringLiteral("--height"),
                     QStringLiteral("24")});
        // The tray announces itself by owning its selection.
        const QDeadlineTimer ready(10000);
        // Polls until a window named "trayer" shows in the root window's tree, or until 10 s have
        // passed.
        while (!ready.hasExpired() &&
               !run(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("xwininfo -root -tree | grep -q '\"trayer\"'")}))
            QThread::msleep(50);
    }
}

void PrivateXServer::startClient(QProcess& process, const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The client gets the system environment, with DISPLAY pointed at this server.
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // This only waits for the program to launch. The caller polls separately for it to be ready.
    process.waitForStarted(5000);
}

PrivateXServer::~PrivateXServer()
{
    // The tray and then the window manager are stopped while the server is still running. Each
    // gets 3 s after terminate() before it is killed.
    for (QProcess* client : {&m_tray, &m_windowManager}) {
        if (client->state() == QProcess::NotRunning) continue;
        client->terminate();
        if (!client->waitForFinished(3000)) client->kill();
        client->waitForFinished(3000);
    }
    if (m_xvfb.state() == QProcess::NotRunning) return;
    m_xvfb.terminate();
    if (!m_xvfb.waitForFinished(5000)) {
        m_xvfb.kill();
        m_xvfb.waitForFinished(5000);
    }
}

bool PrivateXServer::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    process.setProcessEnvironment(environment);
    // The client's output shows up in the test's own output.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // A client still running after 10 s is killed, waited for, and counted as a failure.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // Only a normal exit with status 0 counts as success. A crash or a nonzero status returns
    // false.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
