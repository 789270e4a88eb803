#pragma once
#include <filesystem>

// Folders and files that hold what users copy are private to the user.
namespace PrivateDirectory {
// Creates the folder and any missing parents with mode 0700; an existing
// folder of this user's loses any access for others (parents that existed are
// left as they are). Throws std::filesystem::filesystem_error.
void create(const std::filesystem::path& path);
// Creates an empty file with mode 0600 when none exists yet; does nothing
// when it exists or cannot be created (the caller's open reports that).
void createPrivateFile(const std::filesystem::path& path);
// Takes group and other access from a folder or regular file of this user's,
// as a launch after an earlier version, a restored backup or another umask
// may have left them. Works by path and never opens the file, so it is safe
// on files SQLite holds open (a close() would drop SQLite's locks). Never
// follows a symbolic link; does nothing for what is missing or belongs to
// someone else.
void tighten(const std::filesystem::path& path);
} // namespace PrivateDirectory
