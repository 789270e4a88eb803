/*
 * Checks ImageCaptureQueue's cancel, where each job takes a stop_token and hands back a part to
 * run on the main thread. One job finishes, one blocks until stopped, and three wait behind it.
 * Cancel must stop the blocker, drop the waiting three unrun and still deliver the finished job's
 * part.
 */
#include "Core/Capture/ImageCaptureQueue.h"
#include "support/BlockingImageJob.h"

#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>

namespace {

using ImageCaptureQueue::MainThreadPart;

TEST(ImageCaptureQueueTest, CancelDropsWaitingJobsStopsTheRunningOneAndDeliversTheFinished)
{
    QStringList delivered;
    std::atomic<int> waitingJobsRun = 0;
    BlockingImageJob blocker;
    ImageCaptureQueue::submit([&](std::stop_token) -> MainThreadPart { return [&] { delivered << "finished"; }; });
    ImageCaptureQueue::submit(blocker.job());
    for (int i = 0; i < 3; ++i) {
        ImageCaptureQueue::submit([&](std::stop_token) -> MainThreadPart {
            ++waitingJobsRun;
            return [&] { delivered << "waiting"; };
        });
    }
    // Once the blocker runs, the first job has finished and the three others are still queued
    // behind it.
    ASSERT_TRUE(blocker.waitUntilStarted());

    ImageCaptureQueue::cancel();

    EXPECT_TRUE(blocker.sawStop);
    EXPECT_EQ(waitingJobsRun, 0);
    EXPECT_EQ(delivered, QStringList{"finished"});

    // Work handed in after a cancel runs as usual, with no stop requested.
    bool stopped = true;
    ImageCaptureQueue::submit([&](std::stop_token stop) -> MainThreadPart {
        stopped = stop.stop_requested();
        return [&] { delivered << "later"; };
    });
    ImageCaptureQueue::drain();
    EXPECT_FALSE(stopped);
    EXPECT_EQ(delivered, (QStringList{"finished", "later"}));
}

} // namespace
