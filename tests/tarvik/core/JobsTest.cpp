// A background job is never queued: restarting a running one cancels it first.
#include "tarvik/core/Jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(Jobs, RestartCancelsTheRunningJobAndRunsItAnew) {
    tarvik::StatThread job;
    std::atomic<int> runs{0}, cancelled{0};
    job.Body = [&](fw::Thread &t) {
        ++runs;
        while (t.Sleep(5)) {
        }
        ++cancelled;
    };
    tarvik::Restart(job); // not running: just runs
    EXPECT_EQ(job.State(), fw::Thread::Running);
    tarvik::Restart(job); // running: cancelled, waited for, run again
    EXPECT_EQ(cancelled.load(), 1);
    for (int i = 0; i < 400 && runs.load() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(job.State(), fw::Thread::Running);
    job.Kill();
    ASSERT_TRUE(job.Wait(2000));
    EXPECT_EQ(cancelled.load(), 2);
}

} // namespace
