#pragma once
#include <filesystem>

// Folders that hold what users copy are private to the user.
namespace PrivateDirectory {
// Creates the folder and any missing parents with mode 0700; an existing
// folder is left as it is. Throws std::filesystem::filesystem_error.
void create(const std::filesystem::path& path);
// Creates an empty file with mode 0600 when none exists yet; does nothing
// when it exists or cannot be created (the caller's open reports that).
void createPrivateFile(const std::filesystem::path& path);
} // namespace PrivateDirectory
