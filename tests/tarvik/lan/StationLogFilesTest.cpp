// The station program (tarvik-lanstation) on a log with files beside it as crashes, restores and
// other programs leave them: the log's own journal beside a backup put back over it is set aside
// and said, not rolled into the backup; a fifo as the journal never holds the program; a kill
// inside the switch of an earlier release's log from WAL mode is mended when the program opens the
// log next, so that what it stores is in the file itself.
#include "tests/common/CutWriter.h"
#include "tests/common/Fifo.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/lan/StationProc.h"

#include "tarvik/logdb/LogSchema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace lantest;

class StationLogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(StationExe()) || QStandardPaths::findExecutable("sqlite3").isEmpty() ||
            testsupport::KillAtSyncLibrary().isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation, sqlite3 or the kill-at-sync library is missing");
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath("S.rsd");
    }
    QStringList Args() const {
        return {"--name",    "S1",        "--log",     log,
                "--bind",    "127.0.0.1", "--port",    QString::number(port),
                "--targets", "127.0.0.1", "--contest", "6"};
    }
    // The station started, n QSOs logged, and ended.
    void LogQsos(int from, int n) {
        Proc p({}, Args());
        ASSERT_TRUE(p.Start());
        for (int i = from; i < from + n; ++i)
            ASSERT_TRUE(p.One(QString("log %1 DL%2AB 20m CW 599").arg(Stamp(i)).arg(i)).startsWith("id "));
        p.Ask("quit");
        p.Kill();
        EXPECT_FALSE(p.Errors().contains("told:")) << p.Errors().toStdString();
    }
    QString Scalar(const QString &file, const QString &sql) {
        QString out;
        testsupport::Sqlite3(file, sql, &out);
        return out;
    }
    // Bytes 18 and 19 of the file's header: 1 for the rollback journal, 2 for WAL mode.
    static int HeaderMode(const QString &file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray h = f.read(20);
        return h.size() == 20 && h[18] == h[19] ? int(h[18]) : -1;
    }

    QTemporaryDir dir;
    QString log;
    int port = 38700 + int(::getpid() % 500);
};

// A log of 10 QSOs copied aside, 5 more, a writer killed inside a commit, the backup put back: the
// station opens the backup sound, with its 10 QSOs, and says on its error output that it set the
// journal aside.
TEST_F(StationLogFiles, ABackupPutBackOverTheLogAfterACrashOpensSound) {
    LogQsos(0, 10);
    ASSERT_EQ(QProcess::execute("cp", {log, log + ".bak"}), 0);
    LogQsos(10, 5);
    const testsupport::CutRun r =
        testsupport::Sqlite3CutAtSync(log, "UPDATE logbook SET note = 'cut off'", 4);
    ASSERT_TRUE(r.killed);
    ASSERT_TRUE(testsupport::HotJournalBeside(log));
    ASSERT_EQ(QProcess::execute("cp", {log + ".bak", log}), 0);
    Proc p({}, Args());
    ASSERT_TRUE(p.Start());
    EXPECT_EQ(p.StateValue("integrity"), 1);
    EXPECT_EQ(p.StateValue("qsos"), 10);
    EXPECT_TRUE(p.One(QString("log %1 K1END 20m CW 599").arg(Stamp(99))).startsWith("id "));
    p.Ask("quit");
    p.Kill();
    EXPECT_TRUE(
        p.Errors().contains("told: A journal file that is not the log's own lay beside the log \"S.rsd\": "
                            "S.rsd-journal"))
        << p.Errors().toStdString();
    EXPECT_TRUE(p.Errors().contains("It was moved aside as S.rsd-journal.foreign"));
    EXPECT_EQ(Scalar(log, "PRAGMA integrity_check; SELECT count(*) FROM logbook;"), "ok\n11");
}

// A fifo as the log's journal while the station runs: its next QSO is stored at once (a fifo
// opened for reading would hold the program until something writes into it), and it says what it
// moved aside.
TEST_F(StationLogFiles, AFifoAsTheJournalNeverHoldsTheStation) {
    LogQsos(0, 3);
    Proc p({}, Args());
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(p.One(QString("log %1 DL9AA 20m CW 599").arg(Stamp(50))).startsWith("id "));
    const QString journal = log + "-journal";
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0644), 0);
    // Lets a program held by the fifo go on after 3 s, so that the test ends either way.
    std::atomic<bool> done{false};
    std::thread unblock([&] { testsupport::UnblockFifo(journal, done); });
    QElapsedTimer t;
    t.start();
    const QString answer = p.One(QString("log %1 DL9BB 20m CW 599").arg(Stamp(51)));
    const qint64 ms = t.elapsed();
    done = true;
    unblock.join();
    EXPECT_TRUE(answer.startsWith("id ")) << answer.toStdString();
    EXPECT_LT(ms, 2000) << "the station waited on the journal";
    EXPECT_EQ(p.StateValue("qsos"), 5);
    p.Ask("quit");
    p.Kill();
    EXPECT_TRUE(
        p.Errors().contains("told: A file that is not the log's own journal lay beside the log \"S.rsd\": "
                            "S.rsd-journal is a named pipe (fifo). It was moved aside as "
                            "S.rsd-journal.foreign"))
        << p.Errors().toStdString();
    EXPECT_EQ(Scalar(log, "PRAGMA integrity_check; SELECT count(*) FROM logbook;"), "ok\n5");
}

// An earlier release's log (WAL mode, 30 QSOs); the station killed inside its switch back to the
// rollback journal, where the file's header says rollback but SQLite's recovery puts WAL mode back.
// Its next run reads the mode after that recovery and switches again: the 20 QSOs it stores are in
// a copy of the file alone taken while it runs, and no -wal is left.
TEST_F(StationLogFiles, AKillInsideTheSwitchOfAnEarlierReleasesLogLeavesNoWal) {
    const QString earlier = dir.filePath("earlier.rsd");
    {
        QString sql = "PRAGMA journal_mode=WAL; ";
        for (const QString &s : DBModul::SchemaStatements(6))
            sql += s + "; ";
        sql += "INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011'), ('ContestNumber', '6'); ";
        for (int i = 0; i < 30; ++i)
            sql +=
                QString("INSERT INTO logbook (datetime, callsign, band, mode) VALUES ('%1', 'OLD%2', '20m', "
                        "'CW'); ")
                    .arg(Stamp(i).replace('T', ' '))
                    .arg(i);
        testsupport::Sqlite3(earlier, sql);
    }
    ASSERT_EQ(HeaderMode(earlier), 2);
    bool found = false;
    for (int k = 1; k <= 40 && !found; ++k) {
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(log + suffix);
        ASSERT_TRUE(QFile::copy(earlier, log));
        const testsupport::CutRun r = testsupport::RunCutAtSync(StationExe(), Args(), k, "quit\n");
        ASSERT_TRUE(r.started);
        found = r.killed && HeaderMode(log) == 1 && testsupport::HotJournalBeside(log);
    }
    ASSERT_TRUE(found) << "no kill left the switch half done";
    Proc p({}, Args());
    ASSERT_TRUE(p.Start());
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(p.One(QString("log %1 DL%2NEW 20m CW 599").arg(Stamp(100 + i)).arg(i)).startsWith("id "));
    EXPECT_FALSE(QFileInfo::exists(log + "-wal")) << "the station writes into a -wal";
    const QString copy = dir.filePath("copy.rsd");
    ASSERT_EQ(QProcess::execute("cp", {log, copy}), 0); // the file alone
    EXPECT_EQ(Scalar(copy, "PRAGMA integrity_check; SELECT count(*) FROM logbook WHERE callsign LIKE 'DL%';"),
              "ok\n20");
    p.Ask("quit");
    p.Kill();
    EXPECT_EQ(HeaderMode(log), 1);
    EXPECT_FALSE(QFileInfo::exists(log + "-wal"));
    EXPECT_EQ(Scalar(log, "PRAGMA journal_mode; SELECT count(*) FROM logbook;"), "delete\n50");
}

} // namespace
