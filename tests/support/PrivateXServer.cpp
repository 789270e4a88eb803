#include "support/PrivateXServer.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

PrivateXServer::PrivateXServer()
{
    // Xvfb picks a free display and writes its number to standard output once it accepts clients.
    m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("640x480x24")});
    if (!m_xvfb.waitForStarted(10000)) return;
    const QDeadlineTimer deadline(10000);
    while (!m_xvfb.canReadLine()) {
        if (deadline.hasExpired() || m_xvfb.state() != QProcess::Running) return;
        m_xvfb.waitForReadyRead(int(deadline.remainingTime()));
    }
    const QByteArray number = m_xvfb.readLine().trimmed();
    if (!number.isEmpty()) m_display = ':' + number;
}

PrivateXServer::~PrivateXServer()
{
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
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
