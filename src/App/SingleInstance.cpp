/*
 * Keeps one primary process per user. tryBecomePrimary takes an exclusive, non-blocking flock on a
 * lock file in a private folder, and only the process holding that lock removes any stale socket
 * file and listens on a local socket. A later launch calls askPrimaryToReopen, which connects,
 * writes "reopen\n" and waits for "ok\n". In the primary, acceptWaiting queues each new connection
 * in m_waiting, answer reads one line from it when data arrives or when the idle timer fires, and
 * an exact match emits reopenRequested. The destructor closes the server, removes its socket file
 * and closes the lock descriptor, which releases the lock.
 */
#include "App/SingleInstance.h"

#include "Core/Log.h"
#include "Core/Store/PrivateDirectory.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// answer compares the whole line, newline included, against this value.
const QByteArray reopenRequest = "reopen\n";
const QByteArray reopenAnswer = "ok\n";
// A peer that has buffered more than this many bytes without a newline is aborted, and a line is
// read with a bound of longestRequest + 1 bytes, so an overlong line cannot match reopenRequest.
constexpr qint64 longestRequest = 64;

QString userSuffix()
{
    // The numeric user id goes into every file name, so users who share one temporary folder get
    // distinct lock and socket names.
    return QString::number(::getuid());
}

// A folder no other user can have made or can enter: ours, not a link,
// no access for group or others.
bool isPrivateDirectory(const QString& path)
{
    struct stat info {};
    // lstat reports a symlink as a link rather than following it, so S_ISDIR fails for a link to a
    // directory.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    // The 077 mask covers the group and other permission bits: mode 0700 passes and 0755 fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool preparePrivateDirectory(const QString& path)
{
    // An existing path is only checked, never altered, so a folder with the wrong owner or mode
    // makes this return false.
    if (!QFileInfo::exists(path)) {
        try {
            PrivateDirectory::create(QFile::encodeName(path).toStdString());
        } catch (const std::exception&) {
            // A failed creation counts as not private, so tryBecomePrimary goes on without the
            // check instead of aborting the launch.
            return false;
        }
    }
    return isPrivateDirectory(path);
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : SingleInstance(defaultDirectory(), parent) {}

SingleInstance::SingleInstance(QString directory, QObject* parent) : QObject(parent), m_directory(std::move(directory))
{
}

// Waiting sockets are unhooked first, so their lambdas no longer reach this object while it is
// torn down. The socket file is removed only when this process listened, and closing the
// descriptor releases the flock.
SingleInstance::~SingleInstance()
{
    for (QLocalSocket* socket : std::as_const(m_waiting))
        socket->disconnect(this);
    if (m_server) {
        m_server->close();
        QLocalServer::removeServer(socketPath(m_directory));
    }
    if (m_lockFd >= 0) ::close(m_lockFd);
}

QString SingleInstance::defaultDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it passes the ownership and mode check. Otherwise, for
    // uid 1000, the result is <temp>/kestrova-1000, which tryBecomePrimary creates if it is
    // missing.
    if (!runtime.isEmpty() && isPrivateDirectory(runtime)) return runtime;
    return QDir::tempPath() + QStringLiteral("/kestrova-") + userSuffix();
}

QString SingleInstance::socketPath(const QString& directory)
{
    return directory + QStringLiteral("/kestrova-") + userSuffix() + QStringLiteral(".socket");
}

QString SingleInstance::lockPath(const QString& directory)
{
    return directory + QStringLiteral("/kestrova-") + userSuffix() + QStringLiteral(".lock");
}

bool SingleInstance::tryBecomePrimary()
{
    // A repeated call after success neither reopens the lock nor creates a second server.
    if (m_lockFd >= 0) return true;
    if (!preparePrivateDirectory(m_directory)) {
        Log::write(QStringLiteral("[Kestrova] not checking for another running instance: ") + m_directory +
                   QStringLiteral(" is not a private folder"));
        // Returning true lets the launch go on as an unchecked primary, with no lock and no
        // server.
        return true;
    }
    const QByteArray lock = QFile::encodeName(lockPath(m_directory));
    // O_NOFOLLOW refuses a symlink at the lock path, and O_CLOEXEC keeps the descriptor, and with
    // it the lock, out of programs this process starts.
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log::write(QStringLiteral("[Kestrova] not checking for another running instance: cannot open ") +
                   QFile::decodeName(lock) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
        return true;
    }
    // The kernel drops the lock when its process ends, however it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        // Only this case returns false: another process holds the lock.
        if (error == EWOULDBLOCK) return false;
        Log::write(QStringLiteral("[Kestrova] not checking for another running instance: cannot lock ") +
                   QFile::decodeName(lock) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
        return true;
    }
    // The descriptor stays open for the object's lifetime, and that keeps the lock held.
    m_lockFd = fd;

    // Holding the lock, any socket file left here belongs to a process that died.
    const QString path = socketPath(m_directory);
    // Without removing the leftover file, listen would fail on an address that is already in use.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    // Restricts the socket file to its owner.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        Log::write(QStringLiteral("[Kestrova] cannot listen for reopen requests at ") + path + QStringLiteral(": ") +
                   m_server->errorString());
        // The lock is kept, so this process is still primary, but later launches cannot reach it
        // and their askPrimaryToReopen runs out its deadline and returns false.
        delete m_server;
        m_server = nullptr;
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptWaiting);
    return true;
}

void SingleInstance::acceptWaiting()
{
    // One newConnection signal can stand for several connections, so all pending ones are drained
    // here.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // At the cap the oldest entry is dropped before the append, so m_waiting never grows past
        // maxWaitingConnections: the ninth connection closes the first.
        if (m_waiting.size() >= maxWaitingConnections) drop(m_waiting.first());
        m_waiting.append(socket);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        // The timer uses the socket as its context, so it does not fire once the socket is
        // deleted. The contains check skips a socket that was answered but not yet deleted.
        QTimer::singleShot(m_idleTimeout, socket, [this, socket] {
            if (!m_waiting.contains(socket)) return;
            // A request may have arrived while the main thread was busy.
            socket->waitForReadyRead(0);
            answer(socket);
            drop(socket);
        });
        // Data may already be buffered when the connection is accepted, and it may not raise a new
        // readyRead, so one attempt is made now.
        answer(socket);
    }
}

void SingleInstance::drop(QLocalSocket* socket)
{
    // removeOne makes drop idempotent, which matters because it is reached from the disconnected
    // signal, the timer and the cap.
    if (!m_waiting.removeOne(socket)) return;
    // The signals are cut before abort so that no lambda of this object runs on a socket that is
    // about to be deleted.
    socket->disconnect(this);
    // Closes the descriptor now; the object goes with the next turn of the loop.
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::answer(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        // An incomplete line waits for more data unless the bytes already buffered exceed the
        // limit without a newline.
        if (socket->bytesAvailable() > longestRequest) socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(longestRequest + 1);
    // Any other line still ends the connection, only without a reply.
    const bool isReopen = line == reopenRequest;
    if (isReopen) {
        socket->write(reopenAnswer);
        socket->flush();
    }
    // Answered: no longer waiting, whether or not the other end reads on.
    m_waiting.removeOne(socket);
    socket->disconnect(this);
    // From here the socket cleans itself up. It is already out of m_waiting, so the idle timer
    // leaves it alone.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromServer();
    // Emitted only after the socket has been taken out of m_waiting and handed its own cleanup.
    if (isReopen) emit reopenRequested();
}

bool SingleInstance::askPrimaryToReopen()
{
    return askPrimaryToReopen(defaultDirectory());
}

bool SingleInstance::askPrimaryToReopen(const QString& directory, int timeoutMs)
{
    // Never talk to a socket that another user could have put there.
    if (!isPrivateDirectory(directory)) return false;
    // One deadline covers the connect retries and the wait for the reply; the default is 2000 ms.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketPath(directory));
        if (socket.waitForConnected(int(deadline.remainingTime()))) break;
        if (deadline.hasExpired()) return false;
        // The pause between attempts covers a primary that holds the lock but is not listening
        // yet.
        QThread::msleep(50);
    }
    socket.write(reopenRequest);
    while (!socket.canReadLine()) {
        // Gives up when a wait ends without producing a complete line.
        if (!socket.waitForReadyRead(int(deadline.remainingTime())) && !socket.canReadLine()) return false;
    }
    // Only the exact "ok\n" counts as confirmation.
    return socket.readLine() == reopenAnswer;
}
