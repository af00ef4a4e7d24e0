// The statistics job: results reach the main thread only for the newest request, a
// cancelled or replaced computation stops and is never delivered, and a reading of the log
// never holds off another connection's commit for long.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/app/SqliteHolder.h"
#include "tests/tarvik/stats/StatsLog.h"

#include "tarvik/logdb/StatsQueries.h"
#include "tarvik/stats/CallStats.h"
#include "tarvik/stats/StatsJob.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

using namespace tarvik::stats;
using statstest::Row;
using statstest::StatsLog;

namespace {

// A count of the log's QSOs as the windows make it: nullopt when the reading failed.
std::optional<int> QsoTotal(fw::Database &db, const Cancelled &c) {
    DBModul::StatsQueries q(db, c);
    return q.QsoTotal(std::nullopt);
}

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

// Another program holds the log (sqlite3 in BEGIN EXCLUSIVE): a reading that meets the lock is
// told as a wait, never delivered as a failure, and counts once the lock is gone. The lock is
// there before the reading starts, or comes between two of its pieces; a cancel ends the wait.
TEST(StatsJob, AReadingThatMeetsAnotherProgramsLockWaitsAndCountsOnceItIsGone) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed (package sqlite3)");
    enum class Lock { BeforeTheReading, BetweenTwoPieces, CancelledWhileWaiting };
    for (const Lock lock : {Lock::BeforeTheReading, Lock::BetweenTwoPieces, Lock::CancelledWhileWaiting}) {
        SCOPED_TRACE(static_cast<int>(lock));
        StatsLog log;
        log.db.BeginTransaction();
        for (int i = 0; i < 600; ++i) // three pieces
            log.Add(Row{"2024-10-26 10:00:00", "DL1AA", "20m", "CW"});
        log.db.Commit();
        StatsJob job;
        std::vector<bool> waits;
        job.Waiting = [&](bool on) { waits.push_back(on); };
        std::vector<std::optional<int>> delivered;
        std::unique_ptr<apptest::SqliteHolder> other;
        std::atomic<bool> firstPieceRead{false}, lockHeld{false};
        auto compute = [&](fw::Database &db, const Cancelled &c) -> std::optional<int> {
            if (lock != Lock::BetweenTwoPieces || firstPieceRead)
                return QsoTotal(db, c);
            // The first reading stops after its first piece until the other program holds the log.
            int n = 0;
            DBModul::StatsQueries q(db, [&] {
                if (!firstPieceRead.exchange(true))
                    while (!lockHeld && !c())
                        QThread::msleep(1);
                return c();
            });
            return q.EachCallQso(std::nullopt, {"20m"}, [&](const DBModul::StatsQueries::CallQso &) { ++n; })
                       ? std::optional<int>(n)
                       : std::nullopt;
        };
        if (lock != Lock::BetweenTwoPieces) {
            other = std::make_unique<apptest::SqliteHolder>(log.Path(), "BEGIN EXCLUSIVE");
            ASSERT_TRUE(other->Holding());
        }
        job.Start<std::optional<int>>(log.Path(), compute,
                                      [&](std::optional<int> n) { delivered.push_back(n); });
        if (lock == Lock::BetweenTwoPieces) {
            ASSERT_TRUE(testsupport::PumpUntil([&] { return firstPieceRead.load(); }, 20000));
            other = std::make_unique<apptest::SqliteHolder>(log.Path(), "BEGIN EXCLUSIVE");
            ASSERT_TRUE(other->Holding());
            lockHeld = true;
        }
        // The connection waits for the lock as long as its busy wait lasts, then the job says so.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !waits.empty(); }, 60000));
        EXPECT_EQ(waits, std::vector<bool>{true});
        EXPECT_TRUE(delivered.empty()) << "a reading that met a lock is no result";
        EXPECT_TRUE(job.Busy());
        if (lock == Lock::CancelledWhileWaiting) {
            job.Cancel();
            EXPECT_EQ(waits, (std::vector<bool>{true, false}));
            other->Release();
            testsupport::PumpUntil([] { return false; }, 300);
            EXPECT_TRUE(delivered.empty());
            continue;
        }
        other->Release();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !delivered.empty(); }, 60000));
        EXPECT_EQ(waits, (std::vector<bool>{true, false}));
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(delivered[0], std::optional<int>(600)) << "every QSO, counted once the lock is gone";
        EXPECT_FALSE(job.Busy());
    }
}

// A failure that is no lock (a file that is no database) ends the request at once: delivered
// as the failure it is, with no wait told.
TEST(StatsJob, AFailureThatIsNoLockIsDeliveredAsItIs) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/text.rsd";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    StatsJob job;
    std::vector<bool> waits;
    job.Waiting = [&](bool on) { waits.push_back(on); };
    std::vector<std::optional<int>> delivered;
    job.Start<std::optional<int>>(path, QsoTotal, [&](std::optional<int> n) { delivered.push_back(n); });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !delivered.empty(); }, 20000));
    EXPECT_EQ(delivered[0], std::nullopt);
    EXPECT_TRUE(waits.empty());
}

} // namespace
