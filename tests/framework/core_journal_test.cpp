// A connection whose journal another program took away: on Linux, closing any descriptor of a
// file drops the process's POSIX locks on it, SQLite's included, and another program then
// checkpoints and removes the write-ahead log and its index while the file is open here.
#include "framework/core/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"

#include <fcntl.h>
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
    other.start(sqlite, {path});
    ASSERT_TRUE(other.waitForStarted());
    other.write("PRAGMA quick_check;\nINSERT INTO logbook (call) VALUES ('DL1OTH');\nSELECT 'written';\n");
    QByteArray out;
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
            out += other.readAllStandardOutput();
            return out.contains("written");
        },
        20000));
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

} // namespace
