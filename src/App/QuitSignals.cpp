/*
 * Carries SIGTERM and SIGINT into the Qt event loop: the handler writes the signal number as one
 * byte to a socket pair, and the read end's notifier emits quitRequested with it.
 */
#include "App/QuitSignals.h"

#include "Core/Log.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

// Runs inside the signal. It only calls write and restores errno for the interrupted code; on the
// non-blocking socket a failed write is simply lost.
extern "C" void forwardSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    // On failure no handler is installed, and isInstalled reports false.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        Log::write(QStringLiteral("[Kestrova] cannot watch for quit signals"));
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);

    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the signal interrupted resume instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // The default dispositions come back before the sockets close, so no later signal writes to a
    // closed descriptor.
    if (!m_notifier) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void QuitSignals::readSignal()
{
    unsigned char byte = 0;
    // Reads until the non-blocking socket is empty, so several signals queued before the notifier
    // fired each emit once.
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit quitRequested(byte);
}
