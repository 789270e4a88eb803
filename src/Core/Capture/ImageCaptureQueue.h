#pragma once
#include <functional>
#include <stop_token>

// The one background thread on which captured images are decoded, encoded
// and written, one at a time in the order they were handed in. It belongs to
// the process, not to a monitor, so work in flight outlives the monitor that
// started it. Created on first use; the application object owns it.
//
// A job runs on that thread and gives back the part that must run on the
// main thread (or nothing); that part runs on a later main-loop turn, or at
// once inside drain() and cancel(). It is the main-thread part that decides
// whether its receiver still exists. A job watches its stop token: once a
// stop is requested it gives back nothing and leaves nothing behind.
namespace ImageCaptureQueue {
using MainThreadPart = std::function<void()>;
using Job = std::function<MainThreadPart(std::stop_token)>;

// Main thread only.
void submit(Job job);
// Waits for every job handed in so far, then runs their main-thread parts.
// Main thread only.
void drain();
// Quit: jobs not yet started are dropped, the running one is asked to stop
// and awaited, and the main-thread parts of jobs that finished run. Later
// submissions run as usual. Main thread only.
void cancel();
} // namespace ImageCaptureQueue
