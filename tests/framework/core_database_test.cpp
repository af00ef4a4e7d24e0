// Database layer: bound parameters, names, LIKE, transactions, WAL reader, edits.
#include "framework/core/Database.h"
#include "framework/core/Thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using testsupport::PumpUntil;

// Runs the database layer and its worker thread against real SQLite files in a temporary folder
// and reads the results back through SQL. The fixture gives each of its tests a new file with an
// empty logbook table, and the tests change and read it through the shared connection. Tests of
// opening files make their own connections, and the plain thread tests use no database at all.
// What a worker sends to the main thread runs only when the main event loop is processed, so those
// tests pump events before they look at the outcome.
class CoreDatabase : public ::testing::Test {
protected:
    // The path has to be set before CreateDatabaseFile, which works on it. A failed ASSERT here
    // keeps the test body from running on a half-made database. As INTEGER PRIMARY KEY, id is
    // SQLite's rowid itself, so rows put in without an id count up from 1, which several tests
    // rely on.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.DatabaseFile = dir.filePath("log.sqlite");
        ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage().toStdString();
        ASSERT_TRUE(db.SQLExecute("CREATE TABLE logbook (id INTEGER PRIMARY KEY, call TEXT, band TEXT, "
                                  "points INTEGER, qrg REAL, note BLOB)"));
    }
    // A table name cannot be a bound parameter, so it goes into the SQL text through
    // SafeIdentifier, which quotes it.
    int Count(const QString &table = "logbook") {
        return static_cast<int>(
            db.SQLScalar("SELECT count(*) FROM " + fw::SafeIdentifier(table)).IntegerValue());
    }
    // Declared before db, so it is destroyed after it: the connection is gone before the folder
    // and the file in it are removed.
    QTemporaryDir dir;
    fw::Database db;
};

// Repeats eight characters that have a meaning in SQL, LIKE or escaping 1280 times, 10240
// characters in all. The index i % 8 stays within the eight and never takes the literal's closing
// zero.
QString HostileLong() {
    QString s;
    for (int i = 0; i < 10240; ++i)
        s += QChar(u"a'\"%_;\\-"[i % 8]);
    return s;
}

// The texts must differ from each other, because the test below expects exactly two rows for each.
// The one with a zero character is joined from pieces, since a plain C string would end at the
// zero.
const QString kHostile[] = {
    "O'Brien",
    "\"quoted\" name",
    "100%",
    "a_b",
    "'); DROP TABLE logbook; --",
    QString("nul") + QChar(0) + QString("inside"),
    "back\\slash",
    QString::fromUtf8("Gr\xc3\xbc\xc3\x9f \xf0\x9f\x93\xbb"),
    "",
    HostileLong(),
};

TEST_F(CoreDatabase, HostileTextSurvivesInsertAndSelect) {
    // Each text goes in by two routes, InsertRecord with band 20m and a bound INSERT with band
    // 40m. Ten texts therefore make 20 rows, and a table that still exists shows that the DROP
    // TABLE text was stored as data.
    for (const QString &text : kHostile) {
        fw::DatabaseRecord rec;
        rec.Column("call", text);
        rec.Column("band", "20m");
        ASSERT_TRUE(db.InsertRecord("logbook", rec)) << db.ErrorMessage().toStdString();
        ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call, band) VALUES (?, ?)", {text, "40m"}));
    }
    EXPECT_TRUE(db.TableExists("logbook"));
    EXPECT_EQ(Count(), 2 * static_cast<int>(std::size(kHostile)));
    for (const QString &text : kHostile) {
        // The text is bound in the WHERE clause too, so it must match itself as a parameter.
        // Ordering by band puts the 20m row of InsertRecord first and the 40m row second; the
        // second MoveNext then leaves the last row and reaches the end.
        fw::RecordSet rs =
            db.SQLSelect("SELECT call, band FROM logbook WHERE call = ? ORDER BY band", {text});
        ASSERT_TRUE(rs.IsValid());
        ASSERT_EQ(rs.RecordCount(), 2) << text.left(40).toStdString();
        EXPECT_EQ(rs.Field("call").StringValue(), text);
        EXPECT_EQ(rs.Field("call").StringValue().size(), text.size());
        // The column was selected as "band": field names are found whatever their case.
        EXPECT_EQ(rs.Field("BAND").StringValue(), "20m");
        rs.MoveNext();
        EXPECT_EQ(rs.Field(0).StringValue(), text);
        rs.MoveNext();
        EXPECT_TRUE(rs.AtEOF());
    }
}

TEST_F(CoreDatabase, ValueTypesRoundTrip) {
    // The length is given because the bytes begin with a zero, at which a constructor without it
    // would stop.
    const QByteArray blob("\x00\x01\xff\x00z", 5);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. If the integer passed through a
    // double anywhere on its way, it would come back as 9007199254740992.
    ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call, points, qrg, note) VALUES (?, ?, ?, ?)",
                              {fw::SqlNull{}, 9007199254740993LL, 14025.5, blob}));
    fw::RecordSet rs = db.SQLSelect("SELECT call, points, qrg, note FROM logbook");
    ASSERT_FALSE(rs.AtEOF());
    EXPECT_TRUE(rs.Field("call").IsNull());
    // NULL reads as empty text, so only IsNull tells it from a stored empty string.
    EXPECT_EQ(rs.Field("call").StringValue(), "");
    EXPECT_EQ(rs.Field("points").IntegerValue(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(rs.Field("qrg").DoubleValue(), 14025.5);
    EXPECT_EQ(rs.Field("note").BlobValue(), blob);
    EXPECT_EQ(rs.FieldCount(), 4);
    EXPECT_EQ(rs.ColumnName(2), "qrg");
    // Unknown names give an empty NULL field instead of a crash.
    EXPECT_TRUE(rs.Field("nosuch").IsNull());
    EXPECT_EQ(rs.Field(17).IntegerValue(), 0);
}

TEST(CoreSqlValue, TextConversions) {
    // Text counts as the number it starts with, after leading spaces: "12abc" is 12 and " -3.5x"
    // is -3.5. Integers are cut towards zero, so -3.5 gives -3 and 2.9 gives 2. The word "true" is
    // true as a boolean although its number is 0, while "abc" is 0 and false.
    struct Case {
        fw::SqlValue v;
        std::int64_t i;
        double d;
        bool b;
    } cases[] = {
        {QString("12abc"), 12, 12, true},
        {QString(" -3.5x"), -3, -3.5, true},
        {QString("abc"), 0, 0, false},
        {QString("true"), 0, 0, true},
        {QString("0"), 0, 0, false},
        {fw::SqlValue(), 0, 0, false},
        {2.9, 2, 2.9, true},
        {7, 7, 7, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.v.IntegerValue(), c.i) << c.v.StringValue().toStdString();
        EXPECT_DOUBLE_EQ(c.v.DoubleValue(), c.d) << c.v.StringValue().toStdString();
        EXPECT_EQ(c.v.BooleanValue(), c.b) << c.v.StringValue().toStdString();
    }
}

TEST_F(CoreDatabase, LikeWithEscapedPatternMatchesLiterally) {
    // Three pairs: beside each call with a special character stands one that an unescaped wildcard
    // would match as well, such as "a_b" beside "aXb".
    for (const char *call : {"100%", "100x", "a_b", "aXb", "back\\slash", "backXslash"})
        ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {call}));
    // Typed "%" must find only "100%"; unescaped, the pattern "%%%" would match all six rows. In
    // the last case the order follows the character codes, X before backslash before underscore,
    // so "aXb" comes before "a_b" and "backXslash" before "back\slash".
    struct Case {
        QString typed;
        QStringList expected;
    } cases[] = {
        {"%", {"100%"}},
        {"_", {"a_b"}},
        {"\\", {"back\\slash"}},
        {"0%", {"100%"}},
        {"a", {"aXb", "a_b", "backXslash", "back\\slash"}},
    };
    for (const auto &c : cases) {
        // The ESCAPE character must be the one EscapeLike puts before wildcards. The outer "%"
        // signs are added after escaping, so they stay wildcards: typed "0%" becomes the pattern
        // "%0\%%", which finds "100%" but not "100x".
        fw::RecordSet rs =
            db.SQLSelect("SELECT call FROM logbook WHERE call LIKE ? ESCAPE '\\' ORDER BY call",
                         {"%" + fw::EscapeLike(c.typed) + "%"});
        ASSERT_TRUE(rs.IsValid()) << db.ErrorMessage().toStdString();
        QStringList got;
        for (; !rs.AtEOF(); rs.MoveNext())
            got << rs.Field("call").StringValue();
        EXPECT_EQ(got, c.expected) << c.typed.toStdString();
    }
}

TEST_F(CoreDatabase, SafeIdentifierMakesUsableNames) {
    // Every character outside ASCII letters, digits and the underscore becomes one underscore, so
    // the quote, semicolon and space after "x" give three. A name that is empty, starts with a
    // digit or starts with "sqlite_", which SQLite reserves for itself, gets an underscore in
    // front.
    struct Case {
        QString in, bare;
    } cases[] = {
        {"DL1ABC", "DL1ABC"},
        {"DL1ABC/P", "DL1ABC_P"},
        {"x\"; DROP TABLE logbook; --", "x___DROP_TABLE_logbook____"},
        {"9A1A", "_9A1A"},
        {"", "_"},
        {"sqlite_master", "_sqlite_master"},
        {QString("a") + QChar(0) + "b", "a_b"},
        {QString::fromUtf8("St\xc3\xa4tion"), "St_tion"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fw::SafeIdentifierBare(c.in), c.bare) << c.in.toStdString();
        EXPECT_EQ(fw::SafeIdentifier(c.in), "\"" + c.bare + "\"");
        const QString t = fw::SafeIdentifier("sync_" + c.in);
        ASSERT_TRUE(
            db.SQLExecute("CREATE TABLE IF NOT EXISTS " + t + " (" + fw::SafeIdentifier(c.in) + " TEXT)"))
            << db.ErrorMessage().toStdString();
        // InsertRecord gets the raw names and must map them just as SafeIdentifier did for CREATE
        // TABLE, or it would miss the table or the column. For "9A1A" the column is "_9A1A" but
        // the table is "sync_9A1A", because there the digit no longer comes first.
        fw::DatabaseRecord rec;
        rec.Column(c.in, "v");
        EXPECT_TRUE(db.InsertRecord("sync_" + c.in, rec)) << db.ErrorMessage().toStdString();
    }
    EXPECT_TRUE(db.TableExists("logbook"));
}

TEST_F(CoreDatabase, ErrorsAreReported) {
    EXPECT_FALSE(db.SQLExecute("INSERT INTO nosuch VALUES (1)"));
    EXPECT_TRUE(db.Error());
    EXPECT_NE(db.ErrorCode(), 0);
    EXPECT_TRUE(db.ErrorMessage().contains("nosuch"));
    // A failed SELECT gives a record set that is not valid but already at its end, so a loop over
    // it does nothing. Only IsValid or the error tells it from a result without rows.
    fw::RecordSet rs = db.SQLSelect("SELECT * FROM nosuch");
    EXPECT_FALSE(rs.IsValid());
    EXPECT_TRUE(rs.AtEOF());
    EXPECT_TRUE(db.Error());
    // The error state belongs to the last statement: one that succeeds clears what the failed
    // SELECT left.
    EXPECT_TRUE(db.SQLExecute("SELECT 1"));
    EXPECT_FALSE(db.Error());
    // Parameter count must match.
    EXPECT_FALSE(db.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {}));
    // Too many values are refused just like too few, and the count of 0 below shows that neither
    // attempt stored a row.
    EXPECT_FALSE(db.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {"a", "b"}));
    EXPECT_FALSE(db.SQLSelect("SELECT * FROM logbook WHERE call = ?").IsValid());
    EXPECT_EQ(Count(), 0);
}

TEST(CoreDatabaseOpen, MissingOrForeignFilesFailToConnect) {
    QTemporaryDir dir;
    // Connect only opens what is there: a missing file is an error and must not be created as an
    // empty database on the way.
    fw::Database db(dir.filePath("missing.sqlite"));
    EXPECT_FALSE(db.Connect());
    EXPECT_TRUE(db.Error());
    EXPECT_FALSE(db.IsConnected());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.sqlite")));

    QFile junk(dir.filePath("junk.rsd"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // SQLite opens a file without reading it, so bytes that are no database show up only at the
    // first access. Connect has to read from the file to be able to fail here.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    fw::Database db2(dir.filePath("junk.rsd"));
    EXPECT_FALSE(db2.Connect());
    EXPECT_FALSE(db2.ErrorMessage().isEmpty());

    // The folder "sub" does not exist yet, so unlike Connect, CreateDatabaseFile makes both the
    // folder and the file.
    fw::Database db3(dir.filePath("sub/new.sqlite"));
    EXPECT_TRUE(db3.CreateDatabaseFile());
    EXPECT_TRUE(db3.SQLExecute("CREATE TABLE t (a)"));
    db3.Close();
    fw::Database ro(dir.filePath("sub/new.sqlite"));
    ASSERT_TRUE(ro.ConnectReadOnly());
    EXPECT_FALSE(ro.SQLExecute("INSERT INTO t VALUES (1)"));
    EXPECT_TRUE(ro.TableExists("T"));
}

TEST_F(CoreDatabase, TransactionGuardRollsBackUnlessCommitted) {
    // The unique index makes the second insert of the same call fail. In SQLite that undoes only
    // the failing statement and leaves the transaction open, so the count of 0 afterwards comes
    // from the guard rolling back the first insert.
    ASSERT_TRUE(db.SQLExecute("CREATE UNIQUE INDEX one_call ON logbook(call)"));
    {
        fw::Transaction tx(db);
        ASSERT_TRUE(tx.IsActive());
        EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {"DL1ABC"}));
        EXPECT_FALSE(db.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {"DL1ABC"})); // constraint
        EXPECT_TRUE(db.Error());
        // no Commit: scope exit rolls back
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Count(), 0);
    {
        fw::Transaction tx(db);
        EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {"DL1ABC"}));
        EXPECT_TRUE(tx.Commit());
    }
    EXPECT_EQ(Count(), 1);
    {
        // The DELETE takes effect inside the transaction, and the explicit Rollback brings the one
        // committed row back before the guard goes out of scope.
        fw::Transaction tx(db);
        EXPECT_TRUE(db.SQLExecute("DELETE FROM logbook"));
        tx.Rollback();
    }
    EXPECT_EQ(Count(), 1);
}

// A guard inside an open transaction is a savepoint: its rollback undoes only its own work,
// its commit keeps it for the outer transaction, which decides what is stored.
TEST_F(CoreDatabase, NestedTransactionGuardIsASavepoint) {
    {
        fw::Transaction outer(db);
        ASSERT_TRUE(outer.IsActive());
        EXPECT_FALSE(outer.IsNested());
        EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('A')"));
        {
            fw::Transaction inner(db);
            ASSERT_TRUE(inner.IsActive());
            EXPECT_TRUE(inner.IsNested());
            EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('B')"));
            inner.Rollback();
        }
        {
            fw::Transaction inner(db);
            EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('C')"));
            EXPECT_TRUE(inner.Commit());
        }
        { // no commit: undone at scope exit, the outer one stays open
            fw::Transaction inner(db);
            EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('D')"));
        }
        EXPECT_TRUE(db.InTransaction());
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_FALSE(db.InTransaction());
    // B was rolled back by hand and D at scope exit, while C was released into the outer
    // transaction and stored with A, which leaves "AC". The ordered subquery fixes the order in
    // which group_concat joins the calls.
    EXPECT_EQ(db.SQLScalar("SELECT group_concat(call, '') FROM (SELECT call FROM logbook ORDER BY call)")
                  .StringValue(),
              "AC");
    {
        fw::Transaction outer(db);
        // Declared after outer, inner is destroyed first, so the savepoint has ended before the
        // transaction around it is rolled back. E is lost despite the inner Commit, and the count
        // stays at 2 for A and C.
        fw::Transaction inner(db);
        EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('E')"));
        EXPECT_TRUE(inner.Commit());
        // the outer one is not committed: the inner work goes with it
    }
    EXPECT_EQ(Count(), 2);
}

// A transaction whose only write was in a savepoint rolled back commits nothing of its own: the
// file is not taken for one that went back, and the next write is stored.
TEST_F(CoreDatabase, ASavepointRolledBackLeavesNoStampBehind) {
    ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('A')"));
    ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('B')"));
    {
        // Nothing is written in the outer transaction before the savepoint opens, so whatever was
        // written along with C goes with its rollback, and the outer Commit stores no change.
        fw::Transaction outer(db);
        {
            fw::Transaction inner(db);
            ASSERT_TRUE(inner.IsNested());
            EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('C')"));
            inner.Rollback();
        }
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_FALSE(db.FileWentBack());
    EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('D')")) << db.ErrorMessage().toStdString();
    {
        fw::Transaction outer(db); // stamped before its savepoint: the stamp stays with it
        EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('E')"));
        {
            fw::Transaction inner(db);
            EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('F')"));
            inner.Rollback();
        }
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_FALSE(db.FileWentBack());
    EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('G')")) << db.ErrorMessage().toStdString();
    // C and F went with their savepoints. E was written before its savepoint and stayed, and D and
    // G show that writing goes on after each of the two commits.
    EXPECT_EQ(db.SQLScalar("SELECT group_concat(call, '') FROM (SELECT call FROM logbook ORDER BY call)")
                  .StringValue(),
              "ABDEG");
}

TEST_F(CoreDatabase, ExplicitCommitAndRollback) {
    // Auto-commit (default): every statement is stored at once; Commit/Rollback are harmless.
    EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('A')"));
    EXPECT_FALSE(db.InTransaction());
    EXPECT_TRUE(db.Commit());
    EXPECT_TRUE(db.Rollback());
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(db.LastRowID(), 1);

    // Without auto-commit the first write opens a transaction that Rollback undoes.
    db.AutoCommit = false;
    EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('B')"));
    EXPECT_TRUE(db.InTransaction());
    EXPECT_TRUE(db.Rollback());
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('C')"));
    EXPECT_TRUE(db.Commit());
    EXPECT_FALSE(db.InTransaction());
    // Close drops whatever is not committed, so reading the file again proves that C was really
    // stored. A and C make 2; B was undone.
    db.Close();
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(Count(), 2);
}

TEST_F(CoreDatabase, CloseRollsBackOpenTransaction) {
    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('A')"));
    db.Close();
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(Count(), 0);
}

TEST_F(CoreDatabase, ReaderThreadReadsBesideAWriteUnderWay) {
    // In this journal mode SQLite lets others read while a writer holds its open transaction, up
    // to the moment it commits. The commit below therefore comes only after the reader has
    // finished.
    EXPECT_EQ(db.JournalMode(), "delete");
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES (?)", {QString("DL%1X").arg(i)}));
    // The writer holds an open write transaction while the reader runs.
    fw::Transaction tx(db);
    ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('UNCOMMITTED')"));

    std::atomic<bool> onMain{false};
    int seen = -1;
    bool finished = false;
    fw::Thread reader;
    reader.DatabasePath = db.DatabaseFile;
    // Body runs on the worker thread with a connection of its own. The posted step runs later on
    // the main thread, when Body's locals are gone, so n and ro are captured by value. In seen, -1
    // means that the step never ran, -2 that the connection was writable, and 11 would mean that
    // the uncommitted row was visible.
    reader.Body = [&](fw::Thread &th) {
        const int n = static_cast<int>(th.DB().SQLScalar("SELECT count(*) FROM logbook").IntegerValue());
        const bool ro = th.DB().IsReadOnly();
        fw::Thread::PostToMain([&, n, ro] {
            onMain = fw::Thread::IsMainThread();
            seen = ro ? n : -2;
        });
    };
    reader.Finished = [&] { finished = true; };
    ASSERT_TRUE(reader.Run());
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    EXPECT_EQ(seen, 10); // committed rows only, not blocked by the writer
    EXPECT_TRUE(onMain);
    EXPECT_EQ(reader.State(), fw::Thread::NotRunning);
    EXPECT_TRUE(tx.Commit());
    EXPECT_EQ(Count(), 11);
}

TEST(CoreThread, KillStopsAtYieldPoint) {
    fw::Thread t;
    std::atomic<int> loops{0};
    // Sleep returns false once the thread is killed, so the loop ends at its next call. Kill only
    // asks for this: a Body that never sleeps or checks Cancelled would run on.
    t.Body = [&](fw::Thread &th) {
        while (th.Sleep(10))
            ++loops;
    };
    ASSERT_TRUE(t.Run());
    EXPECT_EQ(t.State(), fw::Thread::Running);
    EXPECT_FALSE(t.Run()); // already running
    t.Kill();
    EXPECT_TRUE(t.Wait(5000));
    EXPECT_TRUE(t.Cancelled());
    EXPECT_EQ(t.State(), fw::Thread::NotRunning);
    // Runs again after it ended.
    bool ran = false;
    // Body reads the cancel mark at the start of the new run, so this shows that Run clears the
    // one left by Kill.
    t.Body = [&](fw::Thread &th) { ran = !th.Cancelled(); };
    ASSERT_TRUE(t.Run());
    EXPECT_TRUE(t.Wait());
    EXPECT_TRUE(ran);
}

// One worker thread serves every run of a job; Wait() returns once the run's Finished step is
// on its way to the main thread.
TEST(CoreThread, OneWorkerServesEveryRun) {
    fw::Thread t;
    std::vector<std::thread::id> workers;
    int finished = 0;
    t.Body = [&](fw::Thread &) { workers.push_back(std::this_thread::get_id()); };
    t.Finished = [&] { ++finished; };
    for (int run = 1; run <= 3; ++run) {
        ASSERT_TRUE(t.Run());
        ASSERT_TRUE(t.Wait(5000));
        // Wait promises only that Finished is queued for the main thread. Without handling events
        // here, the count would still be that of the run before.
        QCoreApplication::processEvents();
        EXPECT_EQ(finished, run);
    }
    ASSERT_EQ(workers.size(), 3u);
    EXPECT_NE(workers[0], std::this_thread::get_id());
    EXPECT_EQ(workers[1], workers[0]);
    EXPECT_EQ(workers[2], workers[0]);
    // A run started from Finished (the job already ended) is run too.
    t.Finished = [&] {
        // The fourth Finished starts a fifth run, and the fifth starts none because the count is
        // then past 4. That makes two more entries in workers, five in all.
        ++finished;
        if (finished == 4)
            t.Run();
    };
    ASSERT_TRUE(t.Run());
    ASSERT_TRUE(PumpUntil([&] { return finished == 5; }));
    EXPECT_EQ(workers.size(), 5u);
}

TEST_F(CoreDatabase, RecordSetEditUpdateWritesTheRow) {
    for (const char *call : {"DL1ABC", "OH2XYZ", "DL1ABC"})
        ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call, band, points) VALUES (?, '40m', 1)", {call}));
    // The first and third rows hold the same values, and id is not among the selected columns.
    // Update must therefore know the row by its rowid; matching on values would change both rows,
    // and the check below expects only the third to become 20m/0.
    fw::RecordSet rs =
        db.SQLSelect("SELECT call, band, points FROM logbook WHERE call = ? ORDER BY id", {"DL1ABC"});
    ASSERT_EQ(rs.RecordCount(), 2);
    rs.MoveNext(); // second DL1ABC (id 3)
    // Without Edit the setters change nothing.
    rs.Field("band").SetStringValue("80m");
    EXPECT_EQ(rs.Field("band").StringValue(), "40m");
    ASSERT_TRUE(rs.Edit());
    rs.Field("band").SetStringValue("20m");
    rs.Field("points") = 0;
    ASSERT_TRUE(rs.Update()) << db.ErrorMessage().toStdString();
    fw::RecordSet check = db.SQLSelect("SELECT id, band, points FROM logbook ORDER BY id");
    QStringList rows;
    for (; !check.AtEOF(); check.MoveNext())
        rows << check.Field("band").StringValue() + "/" + check.Field("points").StringValue();
    EXPECT_EQ(rows, QStringList({"40m/1", "40m/1", "20m/0"}));
}

TEST_F(CoreDatabase, UpdateFindsRowsByRowidOrPrimaryKey) {
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE plain (call TEXT, band TEXT)"));
    ASSERT_TRUE(db.SQLExecute("INSERT INTO plain VALUES ('A', '1'), ('A', '2')"));
    // A table without a primary key: the hidden rowid tells the rows apart.
    fw::RecordSet rs = db.SQLSelect("SELECT * FROM plain ORDER BY band");
    // The rowid that Update needs is kept out of sight: the caller sees just the table's two
    // columns.
    EXPECT_EQ(rs.FieldCount(), 2);
    rs.MoveNext();
    ASSERT_TRUE(rs.Edit());
    rs.Field("call").SetStringValue("B'; --");
    ASSERT_TRUE(rs.Update()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(db.SQLScalar("SELECT group_concat(call, ',') FROM (SELECT call FROM plain ORDER BY band)")
                  .StringValue(),
              "A,B'; --");

    // An aliased table: the INTEGER PRIMARY KEY column stands in for the rowid.
    ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (id, call) VALUES (5, 'X'), (6, 'Y')"));
    fw::RecordSet al = db.SQLSelect("SELECT l.id, l.call FROM logbook AS l WHERE l.id = 6");
    ASSERT_TRUE(al.Edit());
    al.Field("call").SetStringValue("Z");
    ASSERT_TRUE(al.Update()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(db.SQLScalar("SELECT call FROM logbook WHERE id = 6").StringValue(), "Z");
    EXPECT_EQ(db.SQLScalar("SELECT call FROM logbook WHERE id = 5").StringValue(), "X");

    // Computed columns cannot be written back.
    fw::RecordSet agg = db.SQLSelect("SELECT count(*) AS n FROM logbook");
    ASSERT_TRUE(agg.Edit());
    agg.Field("n").SetIntegerValue(9);
    EXPECT_FALSE(agg.Update());
    EXPECT_TRUE(db.Error());

    // DeleteRecord removes the current row.
    fw::RecordSet del = db.SQLSelect("SELECT call FROM plain WHERE band = '1'");
    ASSERT_TRUE(del.DeleteRecord());
    EXPECT_EQ(Count("plain"), 1);
}

TEST_F(CoreDatabase, PreparedStatementBindStepReset) {
    fw::Statement ins(db, "INSERT INTO logbook (call, points) VALUES (?1, ?2)");
    ASSERT_TRUE(ins.IsValid());
    // Reset has to come before the next round, since SQLite refuses to bind values to a statement
    // that has been run and not reset.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ins.BindAll({QString("K%1'X").arg(i), i}));
        ASSERT_TRUE(ins.Execute()) << ins.ErrorMessage().toStdString();
        ins.Reset();
    }
    fw::Statement sel(db, "SELECT call, points FROM logbook WHERE points >= :min ORDER BY points");
    ASSERT_TRUE(sel.Bind(":min", 3));
    QStringList got;
    while (sel.Step())
        got << sel.ColumnText(0) + "=" + QString::number(sel.ColumnInt(1));
    // Step returns false at the end of the rows and also on a failure, so the error has to be
    // asked for after the loop.
    EXPECT_FALSE(sel.Error());
    EXPECT_EQ(got, QStringList({"K3'X=3", "K4'X=4"}));
    sel.Reset();
    ASSERT_TRUE(sel.Bind(":min", 4));
    ASSERT_TRUE(sel.Step());
    EXPECT_EQ(sel.ColumnName(0), "call");
    EXPECT_FALSE(sel.Bind(":nosuch", 1));
    fw::Statement bad(db, "SELEC nothing");
    EXPECT_FALSE(bad.IsValid());
    EXPECT_TRUE(bad.Error());
}

// A statement of the same SQL as one done with starts afresh (no binding, from the first row,
// the schema as it is now); two at once are each their own; those kept let the table go and the
// file vacuum; one outliving its connection, or the Database, ends cleanly.
TEST_F(CoreDatabase, StatementsOfTheSameSqlStartAfresh) {
    ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call, points) VALUES ('A1', 1), ('B2', 2)"));
    // An unbound parameter is NULL, which makes the condition true for every row. A binding left
    // over from an earlier use would thus show at once: with 2 still bound, only B2 would come
    // back instead of A1 and B2.
    const QString sql = "SELECT call FROM logbook WHERE ?1 IS NULL OR points = ?1 ORDER BY id";
    const auto calls = [](fw::Statement &st) {
        QStringList got;
        while (st.Step())
            got << st.ColumnText(0);
        return got;
    };
    {
        fw::Statement first(db, sql);
        ASSERT_TRUE(first.Bind(1, 2));
        ASSERT_TRUE(first.Step());
        EXPECT_EQ(first.ColumnText(0), "B2");
        // Opened while the first one is in the middle of its rows, so the two must not share one
        // prepared statement, or this would disturb the first one's position and binding.
        fw::Statement beside(db, sql);
        EXPECT_EQ(calls(beside), (QStringList{"A1", "B2"}));
        first.Reset();
        ASSERT_TRUE(first.Bind(1, 1));
        EXPECT_EQ(calls(first), QStringList{"A1"});
        first.Reset();
        ASSERT_TRUE(first.Bind(1, 2));
        ASSERT_TRUE(first.Step()); // given back bound and half read
    }
    for (int i = 0; i < 2; ++i) {
        fw::Statement again(db, sql);
        EXPECT_EQ(calls(again), (QStringList{"A1", "B2"}));
    }
    int columns = 0;
    {
        fw::Statement star(db, "SELECT * FROM logbook");
        ASSERT_TRUE(star.Step());
        columns = star.ColumnCount();
    }
    // The same SELECT * was prepared before this change. Run again, it must report seven columns
    // and not the six it was first prepared with.
    ASSERT_TRUE(db.SQLExecute("ALTER TABLE logbook ADD COLUMN extra TEXT"));
    {
        fw::Statement star(db, "SELECT * FROM logbook");
        ASSERT_TRUE(star.Step());
        EXPECT_EQ(star.ColumnCount(), columns + 1);
    }
    // SQLite refuses VACUUM while a statement is still under way, and DROP TABLE while one is
    // reading. Both succeed only if the statements given back half read, like star after its
    // single Step, were reset.
    ASSERT_TRUE(db.SQLExecute("VACUUM")) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(db.SQLExecute("DROP TABLE logbook")) << db.ErrorMessage().toStdString();
    {
        fw::Statement gone(db, sql);
        EXPECT_FALSE(gone.IsValid());
    }

    // Held by pointer so that the statement can be destroyed after Close, the reverse of the usual
    // order.
    auto outlives = std::make_unique<fw::Statement>(db, "SELECT 1");
    db.Close();
    outlives.reset();
    ASSERT_TRUE(db.Connect());
    fw::Statement reopened(db, "SELECT 1");
    ASSERT_TRUE(reopened.Step());
    EXPECT_EQ(reopened.ColumnInt(0), 1);

    auto other = std::make_unique<fw::Database>(db.DatabaseFile);
    ASSERT_TRUE(other->Connect());
    fw::Statement orphan(*other, "SELECT 2");
    other.reset();
    // It went with its connection, which closed at once instead of staying open for it.
    EXPECT_FALSE(orphan.IsValid());
    EXPECT_FALSE(orphan.Step());
    EXPECT_TRUE(orphan.Error());
}

TEST_F(CoreDatabase, StatementColumnKindsAndBytes) {
    fw::Statement sel(db, "SELECT NULL, 7, 2.5, 'Ünï', x'00ff'");
    // Text comes out as its UTF-8 bytes, five for the three letters here, and the blob keeps its
    // leading zero byte. NULL and numbers give no bytes.
    ASSERT_TRUE(sel.Step());
    using T = fw::SqlValue::Type;
    EXPECT_EQ(sel.ColumnType(0), T::Null);
    EXPECT_EQ(sel.ColumnType(1), T::Integer);
    EXPECT_EQ(sel.ColumnType(2), T::Double);
    EXPECT_EQ(sel.ColumnType(3), T::Text);
    EXPECT_EQ(sel.ColumnType(4), T::Blob);
    EXPECT_TRUE(sel.ColumnBytes(0).isEmpty());
    EXPECT_TRUE(sel.ColumnBytes(1).isEmpty());
    EXPECT_EQ(sel.ColumnBytes(3), QString("Ünï").toUtf8());
    EXPECT_EQ(sel.ColumnBytes(4), QByteArray("\x00\xff", 2));
}

TEST_F(CoreDatabase, SchemaHelpers) {
    EXPECT_TRUE(db.TableExists("LOGBOOK"));
    EXPECT_FALSE(db.TableExists("qtc"));
    EXPECT_EQ(db.TableNames(), QStringList({"logbook"}));
    EXPECT_EQ(db.ColumnNamesOf("logbook"), QStringList({"id", "call", "band", "points", "qrg", "note"}));
    // Four statements in one call share one list of values, so the number of values has to fit the
    // whole script and not a single statement. The sum 1 + 2 = 3 shows that both were stored.
    EXPECT_TRUE(
        db.SQLExecute("CREATE TABLE a (x); CREATE TABLE b (y); INSERT INTO a VALUES (?); INSERT INTO b "
                      "VALUES (?)",
                      {1, 2}));
    EXPECT_EQ(db.SQLScalar("SELECT x + (SELECT y FROM b) FROM a").IntegerValue(), 3);
}

} // namespace

TEST(CoreThread, AFailingBodyEndsAndSaysWhy) {
    fw::Thread t;
    bool finished = false;
    // An exception leaving a thread's function would end the whole process. The worker catches it,
    // keeps its text for LastFailure and still lets Finished run, so that whoever waits for it is
    // not left waiting.
    t.Body = [](fw::Thread &) { throw std::runtime_error("disk on fire"); };
    t.Finished = [&] { finished = true; };
    ASSERT_TRUE(t.Run());
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    EXPECT_EQ(t.LastFailure(), "disk on fire");

    t.Body = [](fw::Thread &) {};
    // Must be reset before Run, or PumpUntil would return at once on the value from the first run.
    // The good second run then has to clear the failure text.
    finished = false;
    ASSERT_TRUE(t.Run());
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    EXPECT_TRUE(t.LastFailure().isEmpty());
}
