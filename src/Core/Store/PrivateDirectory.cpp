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
    // Opened without following a link, so the mode changed is that of the
    // entry itself; non-blocking, so a FIFO in its place cannot hang us.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)) &&
        (info.st_mode & 077) != 0)
        ::fchmod(fd, info.st_mode & 07700);
    ::close(fd);
}

} // namespace PrivateDirectory
