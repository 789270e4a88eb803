#pragma once
#include <filesystem>

// The headless self-test behind "--smoke": drives the store and the search
// in a throw-away folder, prints "SMOKE OK" and ends the process.
namespace SmokeRunner {
// Returns at once unless an argument is exactly "--smoke"; otherwise runs the
// self-test and never returns.
void runIfRequested(int argc, char** argv);
// Throws DatabaseError (or a filesystem error) from the store; a failed
// expectation throws SmokeRunner::CheckFailed.
void checkDatabase(const std::filesystem::path& directory);
void checkSearchEngine();
void cleanUp(const std::filesystem::path& directory);

struct CheckFailed {
    const char* what;
};
} // namespace SmokeRunner
