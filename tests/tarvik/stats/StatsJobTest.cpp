// The statistics job: results reach the main thread only for the newest request, a
// cancelled or replaced computation stops and is never delivered, and a reading of the log
// never holds off another connection's commit for long.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/stats/StatsLog.h"

#include "tarvik/logdb/StatsQueries.h"
#include "tarvik/stats/CallStats.h"
#include "tarvik/stats/StatsJob.h"

#include <QThread>

#include <atomic>
#include <thread>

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

// The reading holds the log a piece at a time: a commit from another connection gets through
// within its busy time (1 s) while a slow reading (a millisecond a row, 3 s in all) goes on, and
// the reading then sees every row that stayed in the log.
TEST(StatsJob, AnotherConnectionsCommitGetsThroughWhileAReadingGoesOn) {
    StatsLog log;
    log.db.BeginTransaction();
    for (int i = 0; i < 3000; ++i)
        log.Add(Row{"2024-10-26 10:00:00", "DL1AA", "20m", "CW"});
    log.db.Commit();
    auto db = log.Reader();
    DBModul::StatsQueries q(*db);
    std::atomic<bool> written{false}, failed{false};
    std::thread writer;
    int rows = 0, afterWrite = 0;
    const bool ok = q.EachCallQso(std::nullopt, {"20m"}, [&](const DBModul::StatsQueries::CallQso &) {
        if (++rows == 300) // inside the reading's second piece
            writer = std::thread([&] {
                fw::Database w(log.Path());
                w.SetBusyTimeout(1000);
                const bool stored =
                    w.Connect() && w.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode) "
                                                "VALUES ('2024-10-26 10:01:00', 'DL2AA', '20m', 'CW')");
                (stored ? written : failed) = true;
            });
        if (written)
            ++afterWrite;
        QThread::msleep(1);
    });
    writer.join();
    EXPECT_TRUE(ok) << q.LastError().toStdString();
    EXPECT_TRUE(written) << "the commit waited for the whole reading";
    EXPECT_GT(afterWrite, 1000) << "the reading went on past the commit";
    EXPECT_GE(rows, 3000);
}

} // namespace
