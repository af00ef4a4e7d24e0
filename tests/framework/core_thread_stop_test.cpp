// Stopping all background work before the program ends: every job is cancelled and waited
// for, and Qt's global thread pool has no thread left running.
#include "framework/core/Thread.h"

#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

TEST(ThreadStopAll, CancelsAndWaitsForEveryJobAndThePool) {
    const int before = fw::Thread::Count();
    std::vector<std::unique_ptr<fw::Thread>> jobs;
    std::atomic<int> ended{0};
    for (int i = 0; i < 3; ++i) {
        jobs.push_back(std::make_unique<fw::Thread>([&ended](fw::Thread &th) {
            while (th.Sleep(5)) {
            }
            ++ended;
        }));
        ASSERT_TRUE(jobs.back()->Run());
    }
    // One job that was never started, one that already ended.
    jobs.push_back(std::make_unique<fw::Thread>());
    fw::Thread done([](fw::Thread &) {});
    ASSERT_TRUE(done.Run());
    ASSERT_TRUE(done.Wait(5000));
    EXPECT_EQ(fw::Thread::Count(), before + 5);
    std::atomic<bool> poolTaskEnded{false};
    QThreadPool::globalInstance()->start([&poolTaskEnded] {
        QThread::msleep(50);
        poolTaskEnded = true;
    });

    fw::Thread::StopAll();
    EXPECT_EQ(ended, 3);
    for (const auto &job : jobs)
        EXPECT_EQ(job->State(), fw::Thread::NotRunning);
    EXPECT_TRUE(poolTaskEnded);
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);

    jobs.clear();
    EXPECT_EQ(fw::Thread::Count(), before + 1);
}

} // namespace
