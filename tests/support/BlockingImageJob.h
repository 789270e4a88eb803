#pragma once
// An image-thread job that runs until it is asked to stop, as a large image
// would for seconds; what is queued behind it waits. The deadline only keeps
// a queue that never asks from hanging a test.
#include "Core/Capture/ImageCaptureQueue.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct BlockingImageJob {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool started = false;
    bool sawStop = false;

    ImageCaptureQueue::Job job()
    {
        return [this](std::stop_token stop) -> ImageCaptureQueue::MainThreadPart {
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait_for(lock, stop, std::chrono::seconds(30), [] { return false; });
            sawStop = stop.stop_requested();
            return {};
        };
    }
    bool waitUntilStarted()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return started; });
    }
};
