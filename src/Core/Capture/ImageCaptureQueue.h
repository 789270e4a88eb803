#pragma once
#include <functional>

// The one background thread on which captured images are decoded, encoded
// and written, one at a time in the order they were handed in. It belongs to
// the process, not to a monitor, so work in flight outlives the monitor that
// started it. Created on first use; the application object owns it and waits
// for its work when it goes.
//
// A job runs on that thread and gives back the part that must run on the
// main thread (or nothing); that part runs on a later main-loop turn, or at
// once inside drain(). It is the main-thread part that decides whether its
// receiver still exists.
namespace ImageCaptureQueue {
using MainThreadPart = std::function<void()>;
using Job = std::function<MainThreadPart()>;

// Main thread only.
void submit(Job job);
// Waits for every job handed in so far, then runs their main-thread parts.
// The shell calls this before it destroys whatever receives the results.
// Main thread only.
void drain();
} // namespace ImageCaptureQueue
