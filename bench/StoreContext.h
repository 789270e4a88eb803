// What a history store runs with in the benchmarks besides its database:
// settings over in-memory defaults, a clock at a fixed time and a scheduler
// that runs nothing by itself.
#pragma once

#include "Core/BuildInfo.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/FakeClock.h"
#include "Platform/Fake/ManualScheduler.h"
#include "Platform/Fake/MemoryUserDefaults.h"

struct StoreContext {
    MemoryUserDefaults defaults;
    AppSettings settings{defaults, nullptr, BuildInfo{}};
    FakeClock clock{1'760'000'001.0};
    ManualScheduler scheduler;
};
