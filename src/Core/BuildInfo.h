#pragma once
#include <QString>

// What the application knows about its own build. Passed by value to the
// code that needs it, so tests can give any values.
struct BuildInfo {
    QString version;
    QString buildNumber;
    QString identifier;    // empty: the program has no identity of its own
    QString updateFeedURL; // empty: no update feed

    // The values CMake generated for this build.
    static BuildInfo current();
};
