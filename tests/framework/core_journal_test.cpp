// A database in rollback mode with a write-ahead log of another file beside it: SQLite would take
// any "X-wal" in at the next transaction and make it permanent with the next write. Here no
// connection reads it, the next write moves it aside and the handler is told; a file that another
// program switched to WAL mode keeps its own write-ahead log; two writers wait for each other.
#include "framework/core/Database.h"
#include "framework/core/DatabaseJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"

#include <thread>
#include <vector>

namespace {

class ForeignJournal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("X.rsd");
        main.DatabaseFile = path;
        ASSERT_TRUE(main.CreateDatabaseFile());
        ASSERT_TRUE(main.SQLExecute("CREATE TABLE logbook (id INTEGER PRIMARY KEY, call TEXT)"));
        for (int i = 0; i < 7; ++i)
            ASSERT_TRUE(main.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {QString("DL%1AA").arg(i)}));
        fw::SetForeignJournalHandler([this](const fw::ForeignJournal &f) { told.push_back(f); });
    }
    void TearDown() override { fw::SetForeignJournalHandler(nullptr); }

    // The write-ahead log of another file with a table of the same name and 200 rows, none of
    // them copied into that file: what a restore or sync tool may leave beside the log.
    QByteArray OtherWal() {
        const QString other = dir.filePath("other.db");
        fw::Database o(other);
        EXPECT_TRUE(o.CreateDatabaseFile());
        EXPECT_TRUE(o.SQLExecute("PRAGMA journal_mode=WAL"));
        EXPECT_TRUE(o.SQLExecute("PRAGMA wal_autocheckpoint=0"));
        EXPECT_TRUE(o.SQLExecute("CREATE TABLE logbook (id INTEGER PRIMARY KEY, call TEXT)"));
        fw::Transaction tx(o);
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(o.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {QString("W%1ZZ").arg(i)}));
        EXPECT_TRUE(tx.Commit());
        QFile f(other + "-wal");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_GT(bytes.size(), 4096);
        return bytes;
    }
    static void Put(const QString &file, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QStringList Calls(fw::Database &db) {
        QStringList calls;
        fw::RecordSet rs = db.SQLSelect("SELECT call FROM logbook ORDER BY id");
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            calls << rs.Field(0).StringValue();
        return calls;
    }
    QStringList Own() const {
        QStringList calls;
        for (int i = 0; i < 7; ++i)
            calls << QString("DL%1AA").arg(i);
        return calls;
    }

    QTemporaryDir dir;
    QString path;
    fw::Database main;
    std::vector<fw::ForeignJournal> told;
};

// Renamed over, copied in place, or there before the file was opened: read by no connection, moved
// aside with its index at the next write, told once; the file holds its own rows and only them.
TEST_F(ForeignJournal, IsNeverTakenInAndMovedAsideAtTheNextWrite) {
    const QByteArray wal = OtherWal();
    for (const char *how : {"renamed over", "copied in place", "there before the open"}) {
        SCOPED_TRACE(how);
        told.clear();
        const QString name(how);
        fw::Database reader(path);
        if (name == "there before the open")
            main.Close();
        if (name == "renamed over") {
            Put(dir.filePath("tmp-wal"), wal);
            ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath("tmp-wal")).constData(),
                                  QFile::encodeName(path + "-wal").constData()),
                      0);
        } else {
            Put(path + "-wal", wal);
        }
        Put(path + "-shm", QByteArray(32768, '\0'));
        if (name == "there before the open") {
            ASSERT_TRUE(main.Connect());
        }
        ASSERT_TRUE(reader.ConnectReadOnly());
        EXPECT_EQ(Calls(reader), Own()) << "a reader";
        EXPECT_EQ(Calls(main), Own()) << "the writer, before it writes";
        EXPECT_TRUE(told.empty());
        ASSERT_TRUE(main.SQLExecute("INSERT INTO logbook (call) VALUES ('K1NEW')"));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].file, path + "-wal");
        EXPECT_FALSE(told[0].fileTo.isEmpty());
        EXPECT_EQ(told[0].shm, path + "-shm");
        EXPECT_TRUE(told[0].error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
        EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
        QFile moved(told[0].fileTo);
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_EQ(moved.readAll(), wal) << "kept as it was";
        EXPECT_EQ(Calls(reader), Own() << "K1NEW");
        ASSERT_TRUE(main.SQLExecute("DELETE FROM logbook WHERE call = 'K1NEW'"));
        reader.Close();
    }
    EXPECT_TRUE(QFileInfo::exists(path + "-wal.foreign"));
    EXPECT_TRUE(QFileInfo::exists(path + "-wal.foreign.2")) << "a name taken gets a number";
    main.Close();
    // As another program sees the file afterwards.
    fw::Database again(path);
    ASSERT_TRUE(again.Connect());
    EXPECT_EQ(again.SQLScalar("PRAGMA integrity_check").StringValue(), "ok");
    EXPECT_EQ(Calls(again), Own());
    EXPECT_EQ(again.JournalMode(), "delete");
}

// A file's journal is its own when its header says it is in WAL mode (another program switched
// it): never moved. It goes back to the rollback journal only when no other connection has it open,
// and asking does not wait.
TEST_F(ForeignJournal, AFileInWalModeKeepsItsJournalAndGoesBackToRollbackWhenAlone) {
    ASSERT_TRUE(main.SQLExecute("PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(main.SQLExecute("INSERT INTO logbook (call) VALUES ('K1WAL')"));
    ASSERT_TRUE(QFileInfo::exists(path + "-wal"));
    EXPECT_EQ(fw::JournalOfFile(path), fw::FileJournal::Wal);
    EXPECT_FALSE(main.CheckForeignJournal());
    EXPECT_FALSE(main.IsRollback());
    EXPECT_FALSE(fw::SetAsideForeignJournal(path).Found());
    EXPECT_TRUE(QFileInfo::exists(path + "-wal"));
    {
        fw::Database other(path);
        ASSERT_TRUE(other.ConnectReadOnly());
        ASSERT_EQ(Calls(other).size(), 8);
        // Were it to wait for the other connection, it would wait ten minutes: it is judged to
        // have waited only past one, which no load comes near.
        main.SetBusyTimeout(600000);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(main.UseRollbackJournal()) << "another connection has it open";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "it waited";
        main.SetBusyTimeout(5000);
        EXPECT_EQ(main.JournalMode(), "wal");
    }
    EXPECT_TRUE(main.UseRollbackJournal());
    EXPECT_TRUE(main.IsRollback());
    EXPECT_EQ(main.JournalMode(), "delete");
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    EXPECT_EQ(fw::JournalOfFile(path), fw::FileJournal::Rollback);
    EXPECT_EQ(Calls(main).size(), 8);
    EXPECT_TRUE(told.empty());
}

// Two connections writing one file at once, each in transactions that read before they write:
// each waits for the other's commit, none is refused.
TEST_F(ForeignJournal, TwoWritersWaitForEachOther) {
    main.Close();
    std::vector<std::thread> writers;
    std::atomic<int> refused{0};
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            fw::Database db(path);
            if (!db.Connect()) {
                ++refused;
                return;
            }
            for (int i = 0; i < 100; ++i) {
                fw::Transaction tx(db);
                const qint64 n = db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue();
                if (!tx.IsActive() ||
                    !db.SQLExecute("INSERT INTO logbook (call) VALUES (?)",
                                   {QString("W%1N%2").arg(w).arg(n)}) ||
                    !tx.Commit())
                    ++refused;
            }
        });
    for (std::thread &t : writers)
        t.join();
    EXPECT_EQ(refused, 0);
    ASSERT_TRUE(main.Connect());
    EXPECT_EQ(Calls(main).size(), 207);
}

} // namespace
