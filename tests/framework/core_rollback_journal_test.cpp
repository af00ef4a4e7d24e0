// A "-journal" beside a database: SQLite rolls any hot one back into the file it opens. Here the
// file's own (a writer killed inside a commit) is rolled back; one of another file (the log's own
// journal beside a backup put back over the log, another computer's log of the same name, random
// bytes) is moved aside and told, never rolled in; anything under that name that is no regular
// file (a fifo, a folder, a link) is moved aside and told without any connection waiting on it;
// what cannot be moved is told once and keeps the file from being written while it lies there.
#include "framework/core/Database.h"
#include "framework/core/DatabaseJournal.h"
#include "framework/core/RollbackJournal.h"

#include "tests/common/CutWriter.h"
#include "tests/common/Fifo.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

QStringList Calls(fw::Database &db) {
    QStringList calls;
    fw::RecordSet rs = db.SQLSelect("SELECT call FROM logbook ORDER BY id");
    for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
        calls << rs.Field(0).StringValue();
    return calls;
}

QByteArray Bytes(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Put(const QString &file, const QByteArray &bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class RollbackJournal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (QStandardPaths::findExecutable("sqlite3").isEmpty() || testsupport::KillAtSyncLibrary().isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("sqlite3 or the kill-at-sync library is missing");
        path = dir.filePath("X.rsd");
        own = Make(path, "DL");
        fw::SetForeignJournalHandler([this](const fw::ForeignJournal &f) { told.push_back(f); });
    }
    void TearDown() override { fw::SetForeignJournalHandler(nullptr); }

    // A closed file with a logbook of 100 calls "<prefix>n".
    static QStringList Make(const QString &file, const QString &prefix, int from = 0, int n = 100) {
        fw::Database db(file);
        EXPECT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute("CREATE TABLE IF NOT EXISTS logbook (id INTEGER PRIMARY KEY, call TEXT, note TEXT)");
        fw::Transaction tx(db);
        for (int i = from; i < from + n; ++i)
            db.SQLExecute("INSERT INTO logbook (call, note) VALUES (?, ?)",
                          {prefix + QString::number(i), QString(200, QChar('a' + i % 26))});
        EXPECT_TRUE(tx.Commit());
        return Calls(db);
    }
    // sqlite3 writing sql on file, killed when the database's pages are written: a hot journal.
    static void CutOff(const QString &file, const QString &sql) {
        const testsupport::CutRun r = testsupport::Sqlite3CutAtSync(file, sql, 4);
        ASSERT_TRUE(r.killed) << r.err.toStdString();
        ASSERT_TRUE(testsupport::HotJournalBeside(file));
    }
    QStringList Opened(bool readOnly = false) {
        fw::Database db(path);
        EXPECT_TRUE(readOnly ? db.ConnectReadOnly() : db.Connect()) << db.ErrorMessage().toStdString();
        return Calls(db);
    }
    std::string Check() {
        fw::Database db(path);
        EXPECT_TRUE(db.Connect());
        return db.SQLScalar("PRAGMA integrity_check").StringValue().toStdString();
    }

    QTemporaryDir dir;
    QString path;
    QStringList own;
    std::vector<fw::ForeignJournal> told;
};

// The file's own journal, left by a writer killed before it wrote the file or half-way through its
// pages (its index on the calls then disagrees with its table): rolled back, whoever opens the file
// first; nothing is told. Killed once it wrote its last
// page (at the sync of the file), the file is whole as it stands and rolled back, as it would be
// beside another copy's journal: the journal is set aside as undecided, kept as it was (sqlite3
// still rolls it back), and the file kept as it stands.
TEST_F(RollbackJournal, TheFilesOwnHotJournalIsRolledBack) {
    struct Cut {
        testsupport::CutPoint at;
        bool whole; // the write's pages all in the file
    };
    std::vector<Cut> cuts;
    for (const int sync : {3, 4}) {
        Cut c;
        c.at.sync = sync;
        c.whole = sync == 4;
        cuts.push_back(c);
    }
    for (const int write : {1, 2, 3}) {
        Cut c;
        c.at.write = write;
        c.whole = false;
        cuts.push_back(c);
    }
    for (const Cut &cut : cuts)
        for (const bool readerFirst : {false, true}) {
            SCOPED_TRACE(QString("killed at %1%2")
                             .arg(cut.at.Name())
                             .arg(readerFirst ? ", a reader first" : "")
                             .toStdString());
            told.clear();
            QFile::remove(path);
            own = Make(path, "DL");
            testsupport::Sqlite3(path, "CREATE INDEX calls ON logbook(call);");
            const testsupport::CutRun r =
                testsupport::Sqlite3Cut(path, "UPDATE logbook SET call = 'XX' || id", cut.at);
            ASSERT_TRUE(r.killed);
            ASSERT_TRUE(testsupport::HotJournalBeside(path));
            const QByteArray journal = Bytes(path + "-journal");
            const QByteArray rolledBack = testsupport::RolledBackBySqlite(path, path + "-journal");
            if (readerFirst) {
                fw::Database reader(path);
                reader.ConnectReadOnly(); // can't roll it back: leaves it to the writer
            }
            QStringList written; // the update whole: "XX" and the row's id
            for (qsizetype i = 1; i <= own.size(); ++i)
                written << "XX" + QString::number(i);
            EXPECT_EQ(Opened(), cut.whole ? written : own);
            EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
            EXPECT_EQ(Check(), "ok");
            if (!cut.whole) {
                EXPECT_TRUE(told.empty());
                EXPECT_EQ(Bytes(path), rolledBack) << "as SQLite's rollback leaves it";
                continue;
            }
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0].undecided) << told[0].why.toStdString();
            EXPECT_EQ(Bytes(told[0].fileTo), journal);
            QFile::remove(told[0].fileTo);
        }
}

// Journals that are not the file's own, found before the file is opened or while a connection has
// it open: moved aside as they are (numbered names), told once each, never rolled back into it.
TEST_F(RollbackJournal, AJournalOfAnotherFileIsMovedAsideAndTold) {
    struct Case {
        const char *name;
        std::function<void()> put; // puts the journal beside the file
    };
    const std::vector<Case> cases = {
        {"the log's own journal beside a backup put back over it",
         [this] {
             // As the operator does it: cp X.rsd X.bak, more QSOs, a crash, cp X.bak X.rsd.
             const QString bak = dir.filePath("X.bak");
             EXPECT_EQ(QProcess::execute("cp", {path, bak}), 0);
             Make(path, "K", 100, 30);
             CutOff(path, "INSERT INTO logbook (call) VALUES ('CUT')");
             EXPECT_EQ(QProcess::execute("cp", {bak, path}), 0);
         }},
        {"another computer's journal of a log of the same name, from a whole-table update",
         [this] {
             QDir(dir.path()).mkdir("other");
             const QString other = dir.filePath("other/X.rsd");
             QFile::remove(other);
             for (int i = 0; i < 5; ++i)
                 Make(other, "W", i * 20, 20);
             CutOff(other, "UPDATE logbook SET note = 'other'");
             EXPECT_TRUE(QFile::copy(other + "-journal", path + "-journal"));
             QFile::remove(other + "-journal");
         }},
        {"another computer's journal of a deletion in its log",
         [this] {
             QDir(dir.path()).mkdir("second");
             const QString other = dir.filePath("second/X.rsd");
             QFile::remove(other);
             Make(other, "VE", 0, 150);
             CutOff(other, "DELETE FROM logbook WHERE id > 10");
             EXPECT_TRUE(QFile::copy(other + "-journal", path + "-journal"));
             QFile::remove(other + "-journal");
         }},
        {"random bytes",
         [this] {
             QByteArray bytes(9000, '\0');
             for (int i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 7919 + 13) % 251 + 1);
             Put(path + "-journal", bytes);
         }},
    };
    int n = 0;
    for (const Case &c : cases)
        for (const bool whileOpen : {false, true}) {
            SCOPED_TRACE(std::string(c.name) +
                         (whileOpen ? ", while the file is open" : ", before it is opened"));
            told.clear();
            QFile::remove(path);
            own = Make(path, "DL");
            std::unique_ptr<fw::Database> open;
            if (whileOpen) {
                open = std::make_unique<fw::Database>(path);
                ASSERT_TRUE(open->Connect());
            }
            c.put();
            const QStringList expected = [&] {
                fw::Database plain(path); // the rows as the file holds them, without any journal
                QFile::rename(path + "-journal", path + "-journal.hidden");
                EXPECT_TRUE(plain.ConnectReadOnly());
                QStringList calls = Calls(plain);
                plain.Close();
                QFile::rename(path + "-journal.hidden", path + "-journal");
                return calls;
            }();
            const QByteArray journal = Bytes(path + "-journal");
            ASSERT_FALSE(journal.isEmpty());
            EXPECT_EQ(whileOpen ? Calls(*open) : Opened(n % 2 == 1), expected);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0].rollback);
            EXPECT_EQ(told[0].file, QFileInfo(path).canonicalFilePath() + "-journal");
            EXPECT_TRUE(told[0].error.isEmpty());
            EXPECT_EQ(Bytes(told[0].fileTo), journal) << "kept as it was";
            EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
            if (open) {
                EXPECT_TRUE(open->SQLExecute("INSERT INTO logbook (call) VALUES ('K1NEW')"));
                open.reset();
            }
            EXPECT_EQ(Check(), "ok");
            EXPECT_EQ(told.size(), 1u);
            ++n;
        }
    EXPECT_TRUE(QFileInfo::exists(path + "-journal.foreign"));
    EXPECT_TRUE(QFileInfo::exists(path + "-journal.foreign.2")) << "a name taken gets a number";
}

// A journal whose writer never synced it (cut off before its header was written) is no hot journal:
// SQLite leaves it, and so does this program; nothing is told and the next write goes on.
TEST_F(RollbackJournal, AJournalNeverSyncedIsLeftAlone) {
    const testsupport::CutRun r = testsupport::Sqlite3CutAtSync(path, "UPDATE logbook SET call = 'XX'", 2);
    ASSERT_TRUE(r.killed);
    ASSERT_TRUE(QFileInfo::exists(path + "-journal"));
    ASSERT_FALSE(testsupport::HotJournalBeside(path));
    fw::Database db(path);
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(Calls(db), own);
    EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('K1NEW')"));
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
}

// Anything under the journal's name that is no regular file, put there before the file is opened
// or while it is open: no connection waits on it (a fifo never opened for reading would hold it
// forever; here a helper opens its other end after 3 s, so a wait shows as one of 3 s), it is moved
// aside and told for what it is, and the reads and writes go on.
TEST_F(RollbackJournal, AJournalThatIsNoFileIsMovedAsideAndNothingWaitsOnIt) {
    struct Case {
        const char *name, *what;
        std::function<void(const QString &)> put;
    };
    const std::vector<Case> cases = {
        {"a fifo", "a named pipe (fifo)",
         [](const QString &j) { ASSERT_EQ(::mkfifo(QFile::encodeName(j), 0644), 0); }},
        {"a folder", "a folder", [](const QString &j) { ASSERT_TRUE(QDir().mkdir(j)); }},
        {"a link to a file", "a symbolic link to ",
         [this](const QString &j) { ASSERT_TRUE(QFile::link(dir.filePath("X.bak"), j)); }},
        {"a dangling link", ", which does not exist",
         [this](const QString &j) { ASSERT_TRUE(QFile::link(dir.filePath("nowhere/X.rsd-journal"), j)); }},
    };
    ASSERT_TRUE(QFile::copy(path, dir.filePath("X.bak")));
    int stored = 0;
    for (const Case &c : cases)
        for (const bool whileOpen : {false, true}) {
            SCOPED_TRACE(std::string(c.name) +
                         (whileOpen ? ", while the file is open" : ", before it is opened"));
            told.clear();
            const QString journal = path + "-journal";
            fw::Database db(path);
            if (whileOpen) {
                ASSERT_TRUE(db.Connect());
            }
            c.put(journal);
            std::atomic<bool> done{false};
            int released = 0;
            std::thread unblock([&] { released = testsupport::UnblockFifo(journal, done); });
            if (!whileOpen) {
                EXPECT_TRUE(db.Connect());
            }
            const QStringList calls = Calls(db);
            EXPECT_TRUE(
                db.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {"K" + QString::number(stored)}))
                << db.ErrorMessage().toStdString();
            done = true;
            unblock.join();
            EXPECT_EQ(released, 0) << "waited on the journal";
            EXPECT_EQ(calls, own);
            own << "K" + QString::number(stored++);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0].what.contains(c.what)) << told[0].what.toStdString();
            EXPECT_EQ(told[0].file, QFileInfo(path).canonicalFilePath() + "-journal");
            EXPECT_FALSE(told[0].fileTo.isEmpty());
            const QFileInfo aside(told[0].fileTo);
            EXPECT_TRUE(aside.exists() || aside.isSymLink());
            EXPECT_FALSE(QFileInfo::exists(journal) || QFileInfo(journal).isSymLink());
            EXPECT_EQ(Calls(db), own);
        }
    EXPECT_EQ(Check(), "ok");
}

// A file whose name is near the longest a folder takes: "X-journal" and "X-wal" fit, their names
// aside do not. What lies there is told once however often the file is read and written, reads go
// on, and a rollback journal that is not the file's own keeps the file from being written until it
// is gone; another one put there later is told again.
TEST_F(RollbackJournal, WhatCannotBeMovedAsideIsToldOnceAndARollbackJournalKeepsWritesOff) {
    const QString longPath = dir.filePath(QString(245, 'L'));
    const QStringList longOwn = Make(longPath, "DL");
    ASSERT_EQ(QFileInfo(longPath).fileName().toUtf8().size(), 245);
    struct Case {
        const char *name;
        bool blocks;
        std::function<void()> put;
    };
    QDir(dir.path()).mkdir("other");
    const QString other = dir.filePath("other/" + QString(245, 'L'));
    Make(other, "W", 0, 130);
    CutOff(other, "UPDATE logbook SET note = 'other'");
    const std::vector<Case> cases = {
        {"a fifo as the journal", true,
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(longPath + "-journal"), 0644), 0); }},
        {"another file's journal", true,
         [&] { ASSERT_TRUE(QFile::copy(other + "-journal", longPath + "-journal")); }},
        {"another file's write-ahead log", false, [&] { Put(longPath + "-wal", QByteArray(8192, 'w')); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        fw::Database db(longPath);
        ASSERT_TRUE(db.Connect());
        c.put();
        std::atomic<bool> done{false};
        int released = 0;
        std::thread unblock([&] { released = testsupport::UnblockFifo(longPath + "-journal", done); });
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Calls(db), longOwn);
            const bool written = db.SQLExecute("INSERT INTO logbook (call) VALUES ('K1NEW')");
            EXPECT_EQ(written, !c.blocks);
            if (c.blocks) {
                EXPECT_TRUE(db.ErrorMessage().contains("could not be moved aside") &&
                            db.ErrorMessage().contains("while it lies there"))
                    << db.ErrorMessage().toStdString();
            }
            if (written)
                db.SQLExecute("DELETE FROM logbook WHERE call = 'K1NEW'");
            db.CheckForeignJournal();
            fw::JournalBlocksWrites(db.SqlitePath());
        }
        done = true;
        unblock.join();
        EXPECT_EQ(released, 0) << "waited on the journal";
        ASSERT_EQ(told.size(), 1u) << "told once";
        EXPECT_TRUE(told[0].fileTo.isEmpty());
        EXPECT_TRUE(told[0].error.contains("File name too long")) << told[0].error.toStdString();
        // Gone, and another put there: told again; gone again, the file is written.
        const QString left = c.blocks ? longPath + "-journal" : longPath + "-wal";
        ASSERT_TRUE(QFile::remove(left));
        c.put();
        EXPECT_EQ(Calls(db), longOwn);
        db.SQLExecute("INSERT INTO logbook (call) VALUES ('K1NEW')");
        db.CheckForeignJournal();
        EXPECT_EQ(told.size(), 2u) << "another file there";
        ASSERT_TRUE(QFile::remove(left));
        EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('K2NEW')"))
            << db.ErrorMessage().toStdString();
        EXPECT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE call IN ('K1NEW', 'K2NEW')"));
        EXPECT_EQ(Calls(db), longOwn);
    }
}

// A database opened through a symbolic link (a synced folder linked into the home): the look for a
// write-ahead log of another file is beside the file SQLite opens, so that no program takes one in.
TEST_F(RollbackJournal, TheLookForAForeignWalIsBesideTheFileALinkNames) {
    QDir(dir.path()).mkdir("home");
    const QString link = dir.filePath("home/X.rsd");
    ASSERT_TRUE(QFile::link(path, link));
    // Another file's write-ahead log with rows none of which are in its file.
    const QString other = dir.filePath("other.db");
    {
        fw::Database o(other);
        ASSERT_TRUE(o.CreateDatabaseFile());
        o.SQLExecute("PRAGMA journal_mode=WAL");
        o.SQLExecute("PRAGMA wal_autocheckpoint=0");
        o.SQLExecute("CREATE TABLE logbook (id INTEGER PRIMARY KEY, call TEXT, note TEXT)");
        for (int i = 0; i < 300; ++i)
            o.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {"W" + QString::number(i)});
        Put(path + "-wal", Bytes(other + "-wal"));
    }
    fw::Database db(link);
    ASSERT_TRUE(fw::SetAsideForeignJournal(link).Found());
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(Calls(db), own);
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    EXPECT_TRUE(QFileInfo::exists(path + "-wal.foreign"));
    Put(path + "-wal", Bytes(other + "-wal"));
    EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('K1NEW')"));
    EXPECT_FALSE(QFileInfo::exists(path + "-wal")) << "found before a write";
    db.Close();
    QString out;
    testsupport::Sqlite3(path, "PRAGMA integrity_check; SELECT count(*) FROM logbook;", &out);
    EXPECT_EQ(out, "ok\n101");
}

// Every write transaction of this program's connections carries the commit stamp: page 1 is the first
// record of the journal its commit wrote and holds the stamp of that journal's nonce and record,
// whichever way the write goes (a statement on its own, a transaction, AutoCommit off, a statement
// stepped by its writer after StampTransaction); a read writes nothing. The stamp is read and
// written once per transaction: the statements after the first read nothing of the journal.
TEST(CommitStamp, EveryWriteStampsPageOneWithItsJournalsNonce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fw::Database db(dir.filePath("S.rsd"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE t (a TEXT)"));
    // The journal of the write in progress: its nonce, its first record's page and that page's bytes.
    struct Seen {
        quint32 nonce = 0, firstPage = 0;
        QByteArray page;
    };
    const auto journal = [&db]() -> std::optional<Seen> {
        sqlite3_file *j = nullptr;
        if (sqlite3_file_control(db.Handle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &j) != SQLITE_OK || !j ||
            !j->pMethods)
            return std::nullopt;
        unsigned char h[32] = {};
        QByteArray record(4 + 4096, '\0');
        if (j->pMethods->xRead(j, h, sizeof h, 0) != SQLITE_OK ||
            j->pMethods->xRead(j, record.data(), int(record.size()), 512) != SQLITE_OK)
            return std::nullopt;
        const auto be = [](const unsigned char *p) {
            return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
        };
        return Seen{be(h + 12), be(reinterpret_cast<const unsigned char *>(record.constData())),
                    record.mid(4)};
    };
    const auto stamp = [&db] {
        return std::pair(quint32(db.SQLScalar("PRAGMA user_version").IntegerValue()),
                         quint32(db.SQLScalar("PRAGMA application_id").IntegerValue()));
    };
    struct Case {
        const char *name;
        std::function<void(const std::function<void()> &inside)> write; // inside: while it is open
    };
    const std::vector<Case> cases = {
        {"a transaction",
         [&](const auto &inside) {
             fw::Transaction tx(db);
             db.SQLExecute("INSERT INTO t VALUES ('tx')");
             inside();
             EXPECT_TRUE(tx.Commit());
         }},
        {"AutoCommit off",
         [&](const auto &inside) {
             db.AutoCommit = false;
             db.SQLExecute("UPDATE t SET a = 'off'");
             inside();
             EXPECT_TRUE(db.Commit());
             db.AutoCommit = true;
         }},
        {"a statement stepped by its writer",
         [&](const auto &inside) {
             ASSERT_TRUE(db.BeginTransaction());
             ASSERT_TRUE(db.StampTransaction());
             sqlite3_stmt *st = nullptr;
             ASSERT_EQ(sqlite3_prepare_v2(db.Handle(), "INSERT INTO t VALUES ('raw')", -1, &st, nullptr),
                       SQLITE_OK);
             EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
             sqlite3_finalize(st);
             inside();
             EXPECT_TRUE(db.Commit());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Seen> seen;
        c.write([&] { seen = journal(); });
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->firstPage, 1u) << "page 1 first";
        EXPECT_EQ(stamp(), std::pair(fw::CommitStamp(seen->nonce, seen->page), fw::kCommitStampMark));
    }
    // A statement on its own: one commit, stamped anew.
    const auto before = stamp();
    ASSERT_TRUE(db.SQLExecute("INSERT INTO t VALUES ('alone')"));
    EXPECT_NE(stamp().first, before.first);
    EXPECT_EQ(stamp().second, fw::kCommitStampMark);
    // Reads write nothing.
    const quint32 changes = testsupport::ChangeCounter(dir.filePath("S.rsd"));
    {
        fw::Transaction tx(db);
        db.SQLScalar("SELECT count(*) FROM t");
        EXPECT_TRUE(tx.Commit());
    }
    db.SQLScalar("SELECT count(*) FROM t");
    EXPECT_EQ(testsupport::ChangeCounter(dir.filePath("S.rsd")), changes);
    // 2,000 writes in one transaction: the process's read calls (every thread's) grow by a few.
    const auto reads = [] {
        QFile io("/proc/self/io");
        if (!io.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray &line : io.readAll().split('\n'))
            if (line.startsWith("syscr:"))
                return line.mid(6).trimmed().toLongLong();
        return qint64(-1);
    };
    const qint64 readsBefore = reads();
    ASSERT_GE(readsBefore, 0);
    {
        fw::Transaction tx(db);
        fw::Statement insert(db, "INSERT INTO t VALUES (?1)");
        for (int i = 0; i < 2000; ++i) {
            insert.Bind(1, QString::number(i));
            ASSERT_TRUE(insert.Execute());
            insert.Reset();
        }
        ASSERT_TRUE(tx.Commit());
    }
    EXPECT_LT(reads() - readsBefore, 100) << "the journal read for each statement";
    const auto after = stamp();
    EXPECT_EQ(after.second, fw::kCommitStampMark);
    EXPECT_NE(after.first, before.first);
}

// The judgement on its own: SQLite's rollback journal format, walked as SQLite walks it, beside a
// file of 3 pages of 512 bytes whose page 1 is at change 7 with the stamp 0x5157. Where the pages
// decide, a check stands in for SQLite's: an image is sound where its pages 2 and 3 are alike (a
// mix of two states is damaged).
TEST(RollbackJournalFormat, AJournalIsTheFilesOwnOnlyWhereItShowsIt) {
    const int ps = 512;
    auto put = [](QByteArray &b, int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (24 - 8 * i));
    };
    const std::optional<quint32> none;
    auto page1 = [&](quint32 counter, quint32 pages, std::optional<quint32> stamp) {
        QByteArray p(ps, '\x11');
        p.replace(0, 16, QByteArray("SQLite format 3\0", 16));
        p[16] = 2;
        p[17] = 0;
        p[18] = p[19] = 1;
        put(p, 24, counter);
        put(p, 28, pages);
        put(p, 92, counter);
        put(p, 60, stamp.value_or(0));
        put(p, 68, stamp ? fw::kCommitStampMark : 0);
        return p;
    };
    const quint32 nonce = 0x4e4e;
    auto journal = [&](quint32 records, quint32 pages,
                       const std::vector<std::pair<quint32, QByteArray>> &recs, bool marked = false) {
        QByteArray j(512, '\0');
        if (marked) // as 94a623f marks its journals
            put(j, fw::kNonceStampJournalMark, fw::kCommitStampMark);
        const char magic[8] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
        j.replace(0, 8, QByteArray(magic, 8));
        put(j, 8, records);
        put(j, 12, nonce);
        put(j, 16, pages);
        put(j, 20, 512);
        put(j, 24, ps);
        for (const auto &[pgno, data] : recs) {
            QByteArray r(8 + ps, '\0');
            put(r, 0, pgno);
            r.replace(4, ps, data);
            quint32 sum = nonce;
            for (int i = ps - 200; i > 0; i -= 200)
                sum += static_cast<unsigned char>(data[i]);
            put(r, 4 + ps, sum);
            j += r;
        }
        return j;
    };
    const QByteArray now = page1(7, 3, 0x5157), other = page1(7, 3, 0x07e4);
    const QByteArray kept(ps, '\x33'), changed(ps, '\x22'), another(ps, '\x44');
    const QByteArray unstamped = page1(7, 3, none);
    const QByteArray afterOurs = page1(8, 3, fw::CommitStamp(nonce, now)); // this program's commit
    const QByteArray toolKept = page1(8, 3, 0x5157), toolSet = page1(8, 3, 0x7777);
    QByteArray walMode = page1(6, 3, none); // before a switch from WAL mode
    walMode[18] = walMode[19] = 2;
    const QByteArray whole = kept + kept, half = changed + kept, rewritten = changed + changed;
    struct Case {
        const char *name;
        QByteArray journal;
        fw::JournalOwner owner;
        QByteArray filePage1 = {}; // the file's page 1 when not `now`
        QByteArray body = {};      // its pages 2 and 3 when not kept, kept
    };
    using O = fw::JournalOwner;
    const std::vector<Case> cases = {
        {"this program's write cut off before it wrote anything", journal(2, 3, {{1, now}, {2, kept}}),
         O::Own},
        {"this program's write cut off after page 1 (the stamp of its nonce and copy)",
         journal(2, 3, {{1, now}, {2, kept}}), O::Own, afterOurs, half},
        {"this program's write cut off after its last page", journal(3, 3, {{1, now}, {2, kept}, {3, kept}}),
         O::Own, afterOurs, rewritten},
        {"a journal whose nonce is the file's stamp, with a page of another log",
         journal(2, 3, {{1, now}, {2, another}}), O::Foreign, page1(8, 3, nonce)},
        {"a journal whose nonce is the file's stamp, with every page of another log",
         journal(3, 3, {{1, now}, {2, another}, {3, another}}), O::Undecided, page1(8, 3, nonce)},
        {"a tool's write (the stamp kept) cut off half-way", journal(2, 3, {{1, now}, {2, kept}}), O::Own,
         toolKept, half},
        {"a tool's write (the stamp kept) cut off after its last page",
         journal(3, 3, {{1, now}, {2, kept}, {3, kept}}), O::Undecided, toolKept, rewritten},
        {"a tool's write that set the user version, cut off half-way", journal(2, 3, {{1, now}, {2, kept}}),
         O::Own, toolSet, half},
        {"a tool's write of page 1 alone (the user version)", journal(1, 3, {{1, now}}), O::Own, toolSet},
        {"another copy's journal beside a file written since: rolled back, it damages the file",
         journal(2, 3, {{1, now}, {2, kept}}), O::Foreign, toolKept, rewritten},
        {"page 1 of another history at the same change", journal(1, 3, {{1, other}}), O::Foreign},
        // 94a623f: page 1 stamped with the journal's nonce, its journal marked; unmarked, the same
        // bytes are a journal made up from the file's stamp.
        {"94a623f's write cut off after page 1", journal(2, 3, {{1, now}, {2, kept}}, true), O::Own,
         page1(8, 3, nonce), half},
        {"94a623f's write cut off after its last page", journal(3, 3, {{1, now}, {2, kept}, {3, kept}}, true),
         O::Own, page1(8, 3, nonce), rewritten},
        {"the same journal without the mark", journal(3, 3, {{1, now}, {2, kept}, {3, kept}}), O::Undecided,
         page1(8, 3, nonce), rewritten},
        {"94a623f's write cut off before it wrote anything", journal(2, 3, {{1, now}, {2, kept}}, true),
         O::Own},
        {"94a623f's first write of a new file", journal(0, 0, {}, true), O::Own, page1(1, 3, nonce)},
        {"the first write of a new file stamped with the nonce, no mark", journal(0, 0, {}), O::Foreign,
         page1(1, 3, nonce)},
        {"a marked journal, the file's page 1 two changes on",
         journal(3, 3, {{1, now}, {2, kept}, {3, kept}}, true), O::Foreign, page1(9, 3, nonce), rewritten},
        {"a marked journal, the file stamped with another nonce",
         journal(3, 3, {{1, now}, {2, kept}, {3, kept}}, true), O::Undecided, page1(8, 3, nonce + 1),
         rewritten},
        {"a marked journal of another file, rolled back it damages the file",
         journal(2, 3, {{1, now}, {2, another}}, true), O::Foreign, page1(8, 3, nonce + 1), rewritten},
        {"an earlier release's log (no stamp) cut off before page 1, pages written",
         journal(2, 3, {{1, unstamped}, {2, kept}}), O::Own, unstamped, half},
        {"an earlier release's log, nothing written yet", journal(2, 3, {{1, unstamped}, {2, kept}}), O::Own,
         unstamped},
        {"an earlier release's log one change on", journal(2, 3, {{1, unstamped}, {2, kept}}), O::Own,
         page1(8, 3, none), half},
        {"an earlier release's log two changes on", journal(2, 3, {{1, unstamped}, {2, kept}}), O::Foreign,
         page1(9, 3, none), half},
        {"a switch from WAL mode cut off (page 1's mode and counter alone)", journal(1, 3, {{1, walMode}}),
         O::Own, unstamped},
        {"the file's page 1 first, another file's behind it",
         journal(3, 3, {{1, now}, {2, kept}, {1, other}}), O::Foreign},
        {"the file's page 1 and a size of 262,144 pages", journal(1, 262144, {{1, now}}), O::Foreign},
        {"the file's page 1 and a size of 2 pages", journal(1, 2, {{1, now}}), O::Foreign},
        {"no page 1, a page written back that damages the file", journal(1, 3, {{2, changed}}), O::Foreign},
        {"no page 1, a write cut off half-way (a tool with a small cache)",
         journal(1, 3, {{2, kept}}),
         O::Own,
         {},
         half},
        {"no page 1, the file whole both ways",
         journal(2, 3, {{2, kept}, {3, kept}}),
         O::Undecided,
         {},
         rewritten},
        {"no page 1, nothing written", journal(1, 3, {{2, kept}}), O::Own},
        {"no records, but it cuts the file", journal(0, 1, {}), O::Foreign},
        {"the first write of a new file, stamped", journal(0, 0, {}), O::Own,
         page1(1, 3, fw::CommitStamp(nonce, {}))},
        {"the first write of another file (it would cut the file to nothing)", journal(0, 0, {}), O::Foreign},
        {"the number of records to the end (-1)", journal(0xffffffff, 3, {{1, now}}), O::Own},
        {"fewer records than its header counts", journal(3, 3, {{2, changed}, {1, now}}), O::Foreign},
        {"a bad checksum where SQLite's rollback stops, before another file's page 1",
         [&] {
             QByteArray j = journal(2, 3, {{1, now}, {1, other}});
             j[512 + 2 * (8 + ps) - 1] = char(j[512 + 2 * (8 + ps) - 1] ^ 1);
             return j;
         }(),
         O::Own},
        {"a super-journal named at its end",
         [&] {
             QByteArray j = journal(1, 3, {{1, now}});
             const QByteArray name = "/tmp/x";
             QByteArray tail(4, '\0');
             put(tail, 0, 0x40000000 / ps + 1);
             tail += name;
             QByteArray t(8, '\0');
             put(t, 0, quint32(name.size()));
             quint32 sum = 0;
             for (const char c : name)
                 sum += quint32(c);
             put(t, 4, sum);
             return j + tail + t + QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
         }(),
         O::Foreign},
        // Journals that pass by a stamp alone, made up from the file: their rollback must leave a sound
        // file no bigger than it, never an empty one, and a journal mode SQLite reads.
        {"a marked journal that cuts a file of more than one change to nothing", journal(0, 0, {}, true),
         O::Foreign, page1(8, 3, nonce)},
        {"a stamped first write that cuts a file of more than one change to nothing", journal(0, 0, {}),
         O::Foreign, page1(8, 3, fw::CommitStamp(nonce, {}))},
        {"a marked journal whose copy of page 1 gives 2^31-1 pages",
         journal(1, 0x7fffffff, {{1, page1(7, 0x7fffffff, 0x5157)}}, true), O::Foreign, page1(8, 3, nonce)},
        {"a journal whose copy of page 1 the file's hash stamp was made to fit, another log's pages in it",
         journal(3, 3, {{1, now}, {2, another}, {3, changed}}), O::Foreign, afterOurs, rewritten},
        {"a journal of page 1 alone, byte 19 changed",
         journal(1, 3, {{1, [&] {
                             QByteArray p = page1(7, 3, 0x5157);
                             p[19] = 2;
                             return p;
                         }()}}),
         O::Foreign, toolKept},
        {"a journal of page 1 alone, byte 18 changed",
         journal(1, 3, {{1, [&] {
                             QByteArray p = page1(7, 3, 0x5157);
                             p[18] = 3;
                             p[19] = 3;
                             return p;
                         }()}}),
         O::Foreign, toolKept},
        {"never synced (its header is zeroes)", QByteArray(512 + 8 + ps, '\0'), O::NotHot},
        {"no journal (garbage)", QByteArray(2048, 'g'), O::Foreign},
    };
    const fw::ImageCheck check = [ps](const fw::ReadAt &read, std::int64_t size) {
        QByteArray p2(ps, '\0'), p3(ps, '\0');
        if (size < 3 * ps || !read(ps, p2.data(), ps) || !read(2 * ps, p3.data(), ps))
            return QStringLiteral("too short");
        return p2 == p3 ? QString() : QStringLiteral("pages 2 and 3 of two states");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file =
            (c.filePage1.isEmpty() ? now : c.filePage1) + (c.body.isEmpty() ? whole : c.body);
        const auto reader = [](const QByteArray &bytes) {
            return fw::ReadAt([&bytes](std::int64_t off, char *buf, int n) {
                if (off < 0 || off + n > bytes.size())
                    return false;
                std::memcpy(buf, bytes.constData() + off, size_t(n));
                return true;
            });
        };
        const fw::JournalJudgement j =
            fw::JudgeJournal(reader(c.journal), c.journal.size(), reader(file), file.size(), check);
        EXPECT_EQ(int(j.owner), int(c.owner)) << j.why.toStdString();
        EXPECT_EQ(j.why.isEmpty(), c.owner == O::Own || c.owner == O::NotHot) << j.why.toStdString();
    }
}

} // namespace
