/*
 * Deletes image files that no database row names. The folder is listed first, keeping regular
 * files whose change and modification times are both before a cutoff. Only then are the rows read,
 * over a separate read-only connection. Each candidate covered by no row's name, full-size or
 * thumbnail, is deleted. A stop is checked before the rows are read and before each deletion.
 */
#include "Core/Store/ImageSweep.h"

#include "Core/Log.h"
#include "Core/Store/DatabaseError.h"
#include "Core/Store/ImageStorage.h"
#include "Core/Store/Statement.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace ImageSweep {
namespace {

void log(const QString& message)
{
    Log::write(QStringLiteral("[Kestrova] ") + message);
}

bool isBefore(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The regular files of the folder changed before `before`.
QStringList candidates(const QString& folder, const timespec& before)
{
    QStringList names;
    std::error_code error;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    // An error opening or advancing the iterator ends the listing with the names found so far, or
    // none.
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        struct stat info {};
        // lstat does not follow links, so a symbolic link is never a candidate, even when it
        // points to a regular file.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (!isBefore(info.st_ctim, before) || !isBefore(info.st_mtim, before)) continue;
        names.append(QFile::decodeName(it->path().filename().c_str()));
    }
    return names;
}

// Every file name a row gives, with the full-size and thumbnail names that
// go with it.
QSet<QString> namedFiles(const std::filesystem::path& databaseFile)
{
    sqlite3* db = nullptr;
    // NOFOLLOW refuses a symbolic link as the database path. The unique_ptr below closes the
    // handle, which SQLite may return even when opening fails.
    const int opened = sqlite3_open_v2(databaseFile.c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> connection(db, &sqlite3_close_v2);
    if (opened != SQLITE_OK)
        throw DatabaseError::openFailed(QString::fromStdString(databaseFile.string()), sqliteMessage(db));
    // Waits up to 3000 ms for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db, 3000);
    QSet<QString> named;
    Statement s(db, QStringLiteral("SELECT image_file, thumb_file FROM items "
                                   "WHERE image_file IS NOT NULL OR thumb_file IS NOT NULL;"));
    while (s.step()) {
        for (int column = 0; column < 2; ++column) {
            const std::optional<QString> name = s.text(column);
            if (!name || name->isEmpty()) continue;
            named.insert(*name);
            const QString fullSize = ImageStorage::fullSizeName(*name);
            // Example: a row naming "A-thumb.png" adds "A-thumb.png", "A.png" and again
            // "A-thumb.png"; a row naming "A.png" adds "A.png" and "A-thumb.png". Either name
            // protects both files.
            named.insert(fullSize);
            if (fullSize.endsWith(QStringLiteral(".png")))
                named.insert(fullSize.chopped(4) + QStringLiteral("-thumb.png"));
        }
    }
    return named;
}

} // namespace

int sweep(const std::filesystem::path& databaseFile, const QString& imagesDirectory, const timespec& before,
          std::stop_token stop)
{
    const QStringList files = candidates(imagesDirectory, before);
    if (files.isEmpty() || stop.stop_requested()) return 0;
    QSet<QString> named;
    try {
        named = namedFiles(databaseFile);
    } catch (const DatabaseError& error) {
        log(QStringLiteral("Could not sweep the image folder: ") + error.message());
        return 0;
    }
    int removed = 0;
    for (const QString& name : files) {
        if (stop.stop_requested()) break;
        if (named.contains(name)) continue;
        std::error_code error;
        // A failed removal is not logged. remove returns true only when a file was deleted, so the
        // count holds real deletions.
        if (std::filesystem::remove(QFile::encodeName(imagesDirectory + u'/' + name).toStdString(), error)) ++removed;
    }
    if (removed > 0) log(QStringLiteral("Removed %1 image files that no item names").arg(removed));
    return removed;
}

} // namespace ImageSweep
