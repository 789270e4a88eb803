// Measures how long the running program's main thread takes to answer, from
// outside: every 50 ms it connects to the single-instance socket, sends a
// line that is not a reopen request and times until the program hangs up
// (it answers such a line by closing the connection, on its main thread).
// A stalled main thread shows as one long answer.
//
//   stall_probe [--socket PATH] [--seconds N] [--interval-ms N] [--slow-ms N]
//
// Prints every answer slower than --slow-ms (default 100) as it happens, with
// the time since the start, and a summary at the end.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The program's own choice of folder: $XDG_RUNTIME_DIR when it is private,
// else a folder of the user's in /tmp.
std::string defaultSocketPath()
{
    const std::string uid = std::to_string(::getuid());
    std::string directory;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat info {};
        if (::lstat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
            (info.st_mode & 077) == 0)
            directory = runtime;
    }
    if (directory.empty()) {
        const char* temp = std::getenv("TMPDIR");
        directory = std::string(temp && *temp ? temp : "/tmp") + "/kestrova-" + uid;
    }
    return directory + "/kestrova-" + uid + ".socket";
}

// One probe: milliseconds until the program closed the connection, or a
// negative value when it could not be reached.
double probe(const std::string& path, int timeoutMs)
{
    const Clock::time_point start = Clock::now();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    static const char line[] = "stall-probe\n";
    if (::write(fd, line, sizeof(line) - 1) != ssize_t(sizeof(line) - 1)) {
        ::close(fd);
        return -1;
    }
    char buffer[64];
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const int left = timeoutMs - int(millisecondsSince(start));
        if (left <= 0 || ::poll(&waiting, 1, left) <= 0) break;
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got == 0 || (got < 0 && errno != EINTR)) break; // closed: answered
    }
    ::close(fd);
    return millisecondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    std::string path = defaultSocketPath();
    double seconds = 10;
    int intervalMs = 50;
    double slowMs = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--socket")
            path = argv[i + 1];
        else if (option == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (option == "--interval-ms")
            intervalMs = std::atoi(argv[i + 1]);
        else if (option == "--slow-ms")
            slowMs = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: %s [--socket PATH] [--seconds N] [--interval-ms N] [--slow-ms N]\n", argv[0]);
            return 2;
        }
    }

    std::vector<double> answers;
    int unreachable = 0;
    const Clock::time_point start = Clock::now();
    while (millisecondsSince(start) < seconds * 1000) {
        const Clock::time_point sent = Clock::now();
        const double ms = probe(path, 30'000);
        if (ms < 0) {
            ++unreachable;
        } else {
            answers.push_back(ms);
            if (ms >= slowMs)
                std::printf("slow answer at %.2f s: %.1f ms\n", std::chrono::duration<double>(sent - start).count(),
                            ms);
            std::fflush(stdout);
        }
        std::this_thread::sleep_until(sent + std::chrono::milliseconds(intervalMs));
    }
    if (answers.empty()) {
        std::printf("no answer from %s (%d attempts)\n", path.c_str(), unreachable);
        return 1;
    }
    std::vector<double> sorted = answers;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%zu answers, %d unreachable: median %.2f ms, 99th percentile %.1f ms, longest %.1f ms\n",
                sorted.size(), unreachable, sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back());
    return 0;
}
