// The open log's checkpoints: no commit copies the write-ahead log into the log file, every
// committed QSO is in the files on the disk at once all the same, and once nothing is
// written for a moment the write-ahead log is copied into the log file.
#include "LogdbTestSupport.h"

#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/LogCheckpoint.h"
#include "tarvik/logdb/LogWriter.h"

#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace {

class LogCheckpoint : public LogdbTest {
protected:
    void SetUp() override {
        LogdbTest::SetUp();
        log = Path("cp.rsd");
        ASSERT_TRUE(DBModul::CreateLogFile(log, 6, {}));
        DBModul::DBInit(log);
        ASSERT_TRUE(DBModul::DBisConnected);
        ASSERT_TRUE(DBModul::Checkpoints());
    }

    // n QSOs logged one by one, each in its own commit, as the entry line logs them.
    void LogQsos(int n) {
        tarvik::LogEvents events;
        DBModul::LogWriter writer(*DBModul::DBase, events);
        for (int i = 0; i < n; ++i) {
            fw::DatabaseRecord r;
            r.Column("datetime", "2024-03-16 10:00:00");
            r.Column("callsign", QString("DL%1ABC").arg(logged++));
            r.Column("band", "20m");
            r.Column("mode", "CW");
            r.Column("note", QString(300, QLatin1Char('x'))); // a page or more per QSO
            ASSERT_TRUE(writer.Insert(r).ok);
        }
    }

    // The QSOs in a copy of the files as they are on the disk now (the log file alone, or
    // with its write-ahead log): what a crash would leave.
    qint64 QsosOnDisk(bool withJournal) {
        const QString copy = Path(QString("copy%1.rsd").arg(++copies));
        if (!QFile::copy(log, copy))
            return -1;
        if (withJournal && !QFile::copy(log + "-wal", copy + "-wal"))
            return -1;
        fw::Database db(copy);
        if (!db.Connect())
            return -1;
        return db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue();
    }

    QString log;
    int logged = 0;
    int copies = 0;
};

TEST_F(LogCheckpoint, CommitsLeaveTheCopyToTheIdleTimer) {
    LogQsos(600);
    // SQLite's own checkpoint comes in the commit that brings the write-ahead log to 1000
    // pages; here the write-ahead log has grown beyond that without one.
    EXPECT_GT(DBModul::Checkpoints()->Pending(), 1000);
    EXPECT_GT(QFileInfo(log + "-wal").size(), 1000 * 4096);
    EXPECT_EQ(QsosOnDisk(true), 600); // every committed QSO is in the files
    EXPECT_EQ(QsosOnDisk(false), 0);  // none copied into the log file yet

    // Nothing written for a moment: the write-ahead log goes into the log file.
    ASSERT_TRUE(testsupport::PumpUntil([] { return DBModul::Checkpoints()->Pending() == 0; },
                                       3 * DBModul::LogCheckpoints::kIdleMs));
    EXPECT_EQ(QsosOnDisk(false), 600);

    // The next QSOs write the write-ahead log from its start again.
    LogQsos(5);
    EXPECT_LT(DBModul::Checkpoints()->Pending(), 100);
    EXPECT_EQ(QsosOnDisk(true), 605);
}

TEST_F(LogCheckpoint, GoWithTheLog) {
    LogQsos(3);
    DBModul::DBInit(log); // the same log again: a new connection with checkpoints of its own
    ASSERT_TRUE(DBModul::Checkpoints());
    LogQsos(2);
    EXPECT_EQ(QsosOnDisk(true), 5);
    DBModul::Close();
    EXPECT_FALSE(DBModul::Checkpoints());
    // Closed, the log file holds every QSO by itself.
    EXPECT_FALSE(QFileInfo::exists(log + "-wal"));
    EXPECT_EQ(QsosOnDisk(false), 5);
}

} // namespace
