#pragma once
// Connections to Kestrova's single-instance socket that never send a whole
// request, as a stray or hostile program of the same user could hold open.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

class SilentConnections {
  public:
    explicit SilentConnections(const QString& socketPath) : m_path(QFile::encodeName(socketPath)) {}
    ~SilentConnections()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    SilentConnections(const SilentConnections&) = delete;
    SilentConnections& operator=(const SilentConnections&) = delete;

    // Connects once more; while the primary's queue is full, lets it take some.
    bool open()
    {
        int connected = -1;
        (void)QTest::qWaitFor([&] { return (connected = connectOnce()) >= 0 || connected == -2; }, 5000);
        if (connected < 0) return false;
        m_fds.push_back(connected);
        return true;
    }
    // Sends on the newest connection.
    bool say(const QByteArray& bytes) const
    {
        return ::write(m_fds.back(), bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // How many of them the primary has closed.
    int closedByThePrimary() const
    {
        int closed = 0;
        for (int fd : m_fds) {
            pollfd state{fd, POLLIN, 0};
            char byte;
            if (::poll(&state, 1, 0) == 1 &&
                ((state.revents & (POLLHUP | POLLERR)) || ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0))
                ++closed;
        }
        return closed;
    }
    int size() const { return int(m_fds.size()); }

  private:
    // The descriptor; -1 while the queue is full; -2 on any other failure.
    int connectOnce() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, m_path.constData(),
                    std::min(size_t(m_path.size()), sizeof(address.sun_path) - 1));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return fd;
        const int error = errno;
        ::close(fd);
        return error == EAGAIN ? -1 : -2;
    }
    QByteArray m_path;
    std::vector<int> m_fds;
};
