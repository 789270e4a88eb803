#pragma once
#include <QString>
#include <filesystem>
#include <functional>

// Where the database lives: the data folder, and the temporary folder used
// for one session when the data folder cannot be opened.
struct StorageLocations {
    // $XDG_DATA_HOME/Kestrova.
    QString primaryDirectory;
    // Known before anything is made, so a failure to make it can name it.
    std::filesystem::path fallbackDirectory;
    // Creates what must exist before the fallback folder itself; throws
    // std::filesystem::filesystem_error when no private folder can be had.
    // Empty when there is nothing to prepare.
    std::function<void()> prepareFallbackDirectory;

    // The folders of this process's environment: the fallback is
    // $XDG_RUNTIME_DIR/Kestrova when the runtime folder is private to this
    // user, else "Kestrova" inside a per-user folder of the temporary
    // directory that is made here with mode 0700.
    static StorageLocations standard();
    static QString standardPrimaryDirectory();
    // The per-user folder in tempRoot ("kestrova-<uid>"), created with mode
    // 0700 when missing. Refuses one that is not a directory of this user
    // with no access for others: another user may have made it first.
    static std::filesystem::path privateTemporaryFolder(const QString& tempRoot);
};
