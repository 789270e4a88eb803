/*
 * Chooses where Kestrova keeps data: a primary folder under the user's generic data location, and
 * a second folder named Kestrova inside XDG_RUNTIME_DIR when that resolves to a private directory,
 * or else inside a per-user kestrova-<uid> folder in the temporary directory. In the fallback case
 * the result carries a callback that creates and checks that per-user folder; standard() itself
 * creates nothing.
 */
#include "App/StorageLocations.h"

#include "Core/Store/PrivateDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// A directory (not a link) owned by this user, closed to everyone else.
bool isPrivateDirectory(const std::filesystem::path& path)
{
    struct stat info {};
    // lstat makes a symlink fail the directory test.
    if (::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// The per-user folder of the temporary directory, "kestrova-<uid>".
std::filesystem::path temporaryFolderPath(const QString& tempRoot)
{
    return toPath(tempRoot) / ("kestrova-" + std::to_string(::getuid()));
}

} // namespace

QString StorageLocations::standardPrimaryDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Used when Qt reports no writable data location.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Kestrova");
}

std::filesystem::path StorageLocations::privateTemporaryFolder(const QString& tempRoot)
{
    const std::filesystem::path folder = temporaryFolderPath(tempRoot);
    struct stat info {};
    // The folder is created only when nothing is at the path; an existing entry is left as it is
    // and only checked.
    if (::lstat(folder.c_str(), &info) != 0) PrivateDirectory::create(folder);
    // A folder owned by another user, or one open to group or others, throws permission_denied
    // here.
    if (!isPrivateDirectory(folder)) {
        throw std::filesystem::filesystem_error("folder is not private to this user", folder,
                                                std::make_error_code(std::errc::permission_denied));
    }
    return folder;
}

StorageLocations StorageLocations::standard()
{
    // A linked runtime folder is as good as the folder it names.
    const QString runtime = QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR")).canonicalFilePath();
    if (!runtime.isEmpty() && isPrivateDirectory(toPath(runtime)))
        return StorageLocations{standardPrimaryDirectory(), toPath(runtime) / "Kestrova", {}};
    const QString temp = QDir::tempPath();
    return StorageLocations{standardPrimaryDirectory(), temporaryFolderPath(temp) / "Kestrova",
                            [temp] { privateTemporaryFolder(temp); }};
}
