#pragma once
#include <QString>
#include <ctime>
#include <filesystem>
#include <stop_token>

// Removes the image files that no row names: what a clear killed between
// its rows and its files leaves behind, or a copy whose row was never
// written. A row whose file is missing is left as it is. Runs off the main
// thread, over a read-only connection of its own.
namespace ImageSweep {

// Only files whose inode changed before `before` (a time of the realtime
// clock, as the file system stamps files) are candidates: a capture writes
// its files before their row, so a file made since the launch may be one
// whose row is still to come. Every row is read after the folder was
// listed. A full-size "<ID>.png" and its thumbnail "<ID>-thumb.png" count
// as named when either is. Nothing is removed when the rows cannot be read.
// Returns how many files were removed.
int sweep(const std::filesystem::path& databaseFile, const QString& imagesDirectory, const timespec& before,
          std::stop_token stop = {});

} // namespace ImageSweep
