// A connection whose journal another program took away: on Linux, closing any descriptor of a
// file drops the process's POSIX locks on it, SQLite's included, and another program then
// checkpoints and removes the write-ahead log and its index while the file is open here.
#include "framework/core/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"

#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace {

class JournalTaken : public ::testing::Test {
protected:
    void SetUp() override {
        sqlite = QStandardPaths::findExecutable("sqlite3");
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("X.rsd");
        main.DatabaseFile = path;
        ASSERT_TRUE(main.CreateDatabaseFile());
        ASSERT_TRUE(main.EnableWAL());
        ASSERT_TRUE(main.SQLExecute("CREATE TABLE logbook (id INTEGER PRIMARY KEY, call TEXT)"));
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(main.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {QString("DL%1AA").arg(i)}));
    }

    // The sqlite3 program on the log, open until it is told to end: true once it has run sql
    // and printed `done`.
    bool StartOther(QProcess &other, const QByteArray &sql, const QByteArray &done) {
        other.start(sqlite, {path});
        if (!other.waitForStarted())
            return false;
        other.write(sql);
        QByteArray out;
        return testsupport::PumpUntil(
            [&] {
                out += other.readAllStandardOutput();
                return out.contains(done);
            },
            20000);
    }

    // What a file dialog's type guess does: open and close a descriptor of the file.
    void ForeignOpenAndClose(const QString &file) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }

    QString sqlite;
    QTemporaryDir dir;
    QString path;
    fw::Database main;
};

TEST_F(JournalTaken, AWorkerDoesNotWriteIntoANewJournalBesideTheOldIndexAndClosingCopiesNothingWrong) {
    if (sqlite.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    fw::Database reader(path); // a statistics job's connection, open all along
    ASSERT_TRUE(reader.ConnectReadOnly());
    ForeignOpenAndClose(path + "-shm");
    ForeignOpenAndClose(path);
    testsupport::Sqlite3(path, "PRAGMA quick_check");
    ASSERT_FALSE(QFileInfo::exists(path + "-wal")) << "the other program should have believed it was alone";

    EXPECT_FALSE(main.JournalIntact());
    fw::Database worker(path); // an import's connection, opened after the journal was taken
    ASSERT_TRUE(worker.Connect());
    {
        fw::Transaction tx(worker);
        for (int i = 0; i < 5; ++i)
            worker.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {QString("DL%1IM").arg(i)});
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_TRUE(worker.ErrorMessage().contains("removed the journal of \"X.rsd\""))
        << worker.ErrorMessage().toStdString();
    EXPECT_FALSE(main.SQLExecute("INSERT INTO logbook (call) VALUES ('DL9ZZ')"));
    EXPECT_TRUE(main.ErrorMessage().contains("removed the journal")) << main.ErrorMessage().toStdString();
    worker.Close();
    reader.Close();
    main.Close();

    const auto [check, rows] = testsupport::ClosedLogCheck(path);
    EXPECT_EQ(check, "ok");
    EXPECT_EQ(rows, 20) << "every row committed before the journal was taken, and no other";

    // Opened again, the file takes writes as before.
    fw::Database again(path);
    ASSERT_TRUE(again.Connect());
    EXPECT_TRUE(again.JournalIntact());
    EXPECT_TRUE(again.SQLExecute("INSERT INTO logbook (call) VALUES ('DL1NEW')"))
        << again.ErrorMessage().toStdString();
    again.Close();
    EXPECT_EQ(testsupport::ClosedLogCheck(path), std::make_pair(std::string("ok"), 21));
}

TEST_F(JournalTaken, AnotherProgramThatStaysOpenAndWritesLosesNothingOfEither) {
    if (sqlite.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    ForeignOpenAndClose(path);
    ForeignOpenAndClose(path + "-shm");
    QProcess other;
    ASSERT_TRUE(StartOther(
        other, "PRAGMA quick_check;\nINSERT INTO logbook (call) VALUES ('DL1OTH');\nSELECT 'written';\n",
        "written"));
    // Both write while the other program is open; its end then takes the journal away.
    const bool wroteHere = main.SQLExecute("INSERT INTO logbook (call) VALUES ('DL1HER')");
    other.write(".quit\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(20000));
    const bool wroteAfter = main.SQLExecute("INSERT INTO logbook (call) VALUES ('DL1AFT')");
    main.Close();

    const auto [check, rows] = testsupport::ClosedLogCheck(path);
    EXPECT_EQ(check, "ok");
    EXPECT_EQ(rows, 20 + 1 + (wroteHere ? 1 : 0) + (wroteAfter ? 1 : 0));
    EXPECT_TRUE(wroteHere);
}

// The process's descriptors of the file and of its journals, deleted ones included.
int DescriptorsOf(const QString &file) {
    const QByteArray canonical = QFile::encodeName(QFileInfo(file).canonicalFilePath());
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int n = 0;
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t len =
            ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        n += len > 0 && QByteArray(target, int(len)).startsWith(canonical);
    }
    return n;
}

void RemoveInChild(const QStringList &files) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("rm"), QStringList{"-f"} + files), 0);
}

// A statement held past its connection's close (the entry line keeps its queries prepared)
// goes with it: the connection is closed at once, instead of staying open with its view of the
// journal beside the next connection to the file.
TEST_F(JournalTaken, ClosingAConnectionClosesItWithTheStatementsItStillHas) {
    fw::Statement held(main, "SELECT count(*) FROM logbook WHERE call = ?1");
    ASSERT_TRUE(held.Bind(1, "DL1AA"));
    ASSERT_TRUE(held.Step());
    ASSERT_GT(DescriptorsOf(path), 0);
    main.Close();
    EXPECT_EQ(DescriptorsOf(path), 0) << "a descriptor of the closed log is left";
    EXPECT_FALSE(held.IsValid());
    EXPECT_FALSE(held.Step());
    EXPECT_TRUE(held.Error());
    EXPECT_EQ(fw::ConnectionsTo(path), 0);
}

// What the journal holds that the file does not: the rows changed since the last checkpoint
// that copied the whole write-ahead log, by this connection and by others of the process.
TEST_F(JournalTaken, TheRowsChangedSinceTheLastWholeCheckpointAreKnown) {
    ASSERT_TRUE(main.Checkpoint());
    EXPECT_TRUE(main.UnsavedRows().empty());
    ASSERT_TRUE(main.SQLExecute("UPDATE logbook SET call = 'DL9UP' WHERE id = 3"));
    ASSERT_TRUE(main.SQLExecute("DELETE FROM logbook WHERE id = 4"));
    {
        fw::Transaction tx(main);
        ASSERT_TRUE(main.SQLExecute("INSERT INTO logbook (call) VALUES ('DL9RB')"));
    } // rolled back: only what was committed counts, or more
    fw::Database worker(path);
    ASSERT_TRUE(worker.Connect());
    ASSERT_TRUE(worker.SQLExecute("INSERT INTO logbook (call) VALUES ('DL9IM')"));
    const auto rows = [&] {
        std::set<std::pair<QByteArray, std::int64_t>> out;
        for (const fw::ChangedRow &r : main.UnsavedRows())
            out.insert({r.table, r.rowid});
        return out;
    };
    EXPECT_EQ(rows(), (std::set<std::pair<QByteArray, std::int64_t>>{
                          {"logbook", 3}, {"logbook", 4}, {"logbook", 21}}));
    // A whole checkpoint by this connection saves its own rows, not those of one still open.
    ASSERT_TRUE(main.Checkpoint());
    EXPECT_EQ(rows(), (std::set<std::pair<QByteArray, std::int64_t>>{{"logbook", 21}}));
    worker.Close();
    ASSERT_TRUE(main.Checkpoint());
    EXPECT_TRUE(main.UnsavedRows().empty());
}

// Two programs on one log, and another takes its write-ahead log away: the index left beside
// it describes a write-ahead log that is gone. Once the last connection here has closed, the
// log opened anew reads the file through an index of its own, not through the one the other
// program still holds open.
TEST_F(JournalTaken, TheLogOpenedAnewDoesNotReadTheIndexOfAJournalTakenAway) {
    if (sqlite.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    ASSERT_TRUE(main.Checkpoint());
    QProcess other; // a second program on the log, open all along
    ASSERT_TRUE(StartOther(other, "SELECT 'open', count(*) FROM logbook;\n", "open"));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(main.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {QString("DL%1WL").arg(i)}));
    RemoveInChild({path + "-wal"});
    EXPECT_FALSE(main.JournalIntact());
    EXPECT_EQ(main.JournalTaken(), QStringList{"X.rsd-wal"});
    main.Close();
    EXPECT_FALSE(QFileInfo::exists(path + "-shm")) << "the index of the journal taken away is left";

    fw::Database again(path);
    ASSERT_TRUE(again.Connect());
    EXPECT_TRUE(again.JournalIntact());
    EXPECT_EQ(again.SQLScalar("PRAGMA quick_check").StringValue(), "ok")
        << again.ErrorMessage().toStdString();
    EXPECT_EQ(again.SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 20);
    EXPECT_TRUE(again.SQLExecute("INSERT INTO logbook (call) VALUES ('DL1NEW')"))
        << again.ErrorMessage().toStdString();
    other.write(".quit\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(20000));
    again.Close();
    EXPECT_EQ(testsupport::ClosedLogCheck(path), std::make_pair(std::string("ok"), 21));
}

} // namespace
