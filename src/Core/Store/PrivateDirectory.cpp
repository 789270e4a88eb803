#include "Core/Store/PrivateDirectory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateDirectory {

void create(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    const fs::path absolute = fs::absolute(path);
    fs::path current;
    for (const fs::path& part : absolute) {
        current /= part;
        if (::mkdir(current.c_str(), 0700) == 0) continue;
        const int error = errno;
        if (error == EEXIST && fs::is_directory(current)) continue;
        throw fs::filesystem_error("Could not create folder", current, std::error_code(error, std::generic_category()));
    }
    tighten(absolute);
}

void createPrivateFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

void tighten(const std::filesystem::path& path)
{
    // By path, never through a descriptor of our own: closing any descriptor
    // of a file drops every POSIX lock the process holds on it, and SQLite's
    // locks on the database, -wal and -shm of an open connection are among
    // them. Without its lock on the -shm another program's connection takes
    // the shared memory for abandoned and truncates it under our mapping.
    // The entry itself is changed, never what a link points to; a FIFO or a
    // device is left alone.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return;
    if (info.st_uid != ::geteuid() || !(S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)) || (info.st_mode & 077) == 0)
        return;
    ::fchmodat(AT_FDCWD, path.c_str(), info.st_mode & 07700, AT_SYMLINK_NOFOLLOW);
}

} // namespace PrivateDirectory
