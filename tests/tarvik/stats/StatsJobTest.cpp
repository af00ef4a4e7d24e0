// The statistics job: results reach the main thread only for the newest request, a
// cancelled or replaced computation stops and is never delivered, and the queries of one
// computation see one snapshot of the log.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/stats/StatsLog.h"

#include "tarvik/logdb/StatsQueries.h"
#include "tarvik/stats/CallStats.h"
#include "tarvik/stats/StatsJob.h"

#include <QThread>

#include <atomic>

using namespace tarvik::stats;
using statstest::Row;
using statstest::StatsLog;

namespace {

// A computation that runs until it is cancelled, then returns its tag.
int RunUntilCancelled(const Cancelled &cancelled, std::atomic<int> &started, int tag) {
    ++started;
    while (!cancelled())
        QThread::msleep(1);
    return tag;
}

TEST(StatsJob, ANewerRequestReplacesTheOneUnderWay) {
    StatsLog log;
    StatsJob job;
    std::atomic<int> started{0};
    std::vector<int> delivered;
    job.Start<int>(
        log.Path(), [&](fw::Database &, const Cancelled &c) { return RunUntilCancelled(c, started, 1); },
        [&](int v) { delivered.push_back(v); });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return started == 1; }));
    EXPECT_TRUE(job.Busy());
    job.Start<int>(
        log.Path(), [](fw::Database &db, const Cancelled &) { return db.IsConnected() ? 2 : -2; },
        [&](int v) { delivered.push_back(v); });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !delivered.empty(); }));
    testsupport::PumpUntil([] { return false; }, 50);
    EXPECT_EQ(delivered, std::vector<int>{2}) << "only the newest request, on its own connection";
    EXPECT_FALSE(job.Busy());
}

TEST(StatsJob, CancelledAndClosedJobsDeliverNothing) {
    StatsLog log;
    std::vector<int> delivered;
    {
        StatsJob job;
        job.Start<int>(
            log.Path(), [](fw::Database &, const Cancelled &) { return 1; },
            [&](int v) { delivered.push_back(v); });
        job.Cancel();
        EXPECT_FALSE(job.Busy());
        testsupport::PumpUntil([] { return false; }, 50);
    }
    {
        auto job = std::make_unique<StatsJob>();
        job->Start<int>(
            log.Path(), [](fw::Database &, const Cancelled &) { return 3; },
            [&](int v) { delivered.push_back(v); });
        job->Start<int>(
            log.Path(), [](fw::Database &, const Cancelled &) { return 4; },
            [&](int v) { delivered.push_back(v); });
        job.reset(); // the window closed before the result came
        testsupport::PumpUntil([] { return false; }, 50);
    }
    EXPECT_TRUE(delivered.empty());
}

TEST(StatsJob, ACancelStopsARunningStatement) {
    StatsLog log;
    log.db.BeginTransaction();
    for (int i = 0; i < 2000; ++i)
        log.Add(Row{"2024-10-26 10:00:00", "DL1AA", "20m", "CW"});
    log.db.Commit();
    auto db = log.Reader();
    bool stop = false;
    int rows = 0;
    auto each = [&](const DBModul::StatsQueries::CallQso &) { ++rows; };
    const QStringList bands{"20m"};
    {
        DBModul::StatsQueries q(*db, [&] { return stop; });
        EXPECT_TRUE(q.EachCallQso(std::nullopt, bands, each));
        EXPECT_EQ(rows, 2000);
        stop = true;
        rows = 0;
        EXPECT_FALSE(q.EachCallQso(std::nullopt, bands, each));
        EXPECT_LT(rows, 2000);
        EXPECT_TRUE(q.LastError().contains("interrupt", Qt::CaseInsensitive)) << q.LastError().toStdString();
    }
    // The connection works as before once the queries are gone.
    DBModul::StatsQueries again(*db);
    rows = 0;
    EXPECT_TRUE(again.EachCallQso(std::nullopt, bands, each));
    EXPECT_EQ(rows, 2000);
}

TEST(StatsJob, TheQueriesOfOneComputationSeeOneSnapshot) {
    StatsLog log;
    log.Add(Row{"2024-10-26 10:00:00", "DL1AA", "20m", "CW"});
    // As the job reads the log: a copy, which holds off no writer.
    auto db = std::make_unique<fw::Database>(log.Path());
    ASSERT_TRUE(db->ConnectSnapshot());
    DBModul::StatsQueries q(*db);
    ASSERT_TRUE(q.Snapshot());
    EXPECT_EQ(q.QsoTotal(std::nullopt), 1);
    log.Add(Row{"2024-10-26 10:01:00", "DL2AA", "20m", "CW"}); // logged meanwhile
    EXPECT_EQ(q.QsoTotal(std::nullopt), 1);
    int rows = 0;
    q.EachCallQso(std::nullopt, {"20m"}, [&](const DBModul::StatsQueries::CallQso &) { ++rows; });
    EXPECT_EQ(rows, 1);
    auto fresh = log.Reader();
    DBModul::StatsQueries later(*fresh);
    EXPECT_EQ(later.QsoTotal(std::nullopt), 2);
}

} // namespace
