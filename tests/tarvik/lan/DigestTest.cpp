// The digest's sums the log keeps: whatever writes the LAN's marks (this build's, a build that keeps
// no sums, a transaction rolled back), once the rows waiting are counted the sums are the ones the
// rows give read whole; a log of an older build is counted a piece at a time; a change costs the
// same whatever the size of the log.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/Digest.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"

#include <sqlite3.h>

#include <random>

namespace digesttest {

using namespace tarvik::lan;

QString At(int i) {
    return QString("2024-03-16 %1:%2:%3")
        .arg(10 + i / 3600, 2, 10, QChar('0'))
        .arg(i / 60 % 60, 2, 10, QChar('0'))
        .arg(i % 60, 2, 10, QChar('0'));
}

class Digests : public ::testing::Test {
protected:
    void SetUp() override { Open("log.rsd"); }
    void Open(const QString &name) {
        db.Close();
        db.DatabaseFile = dir.filePath(name);
        ASSERT_TRUE(db.CreateDatabaseFile());
        ASSERT_TRUE(SyncQueries::SetDurable(db, false)); // nothing kills the test
        for (const QString &sql : DBModul::SchemaStatements(6))
            ASSERT_TRUE(db.SQLExecute(sql));
    }
    std::int64_t AddRow(int second, const QString &call, const QString &station = "A") {
        EXPECT_TRUE(db.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, trcvr) VALUES "
                                  "(?1, ?2, '20m', 'CW', ?3)",
                                  {At(second), call, station}));
        return db.SQLScalar("SELECT last_insert_rowid()").IntegerValue();
    }
    static LanMarks::State StateOf(const QString &uid, std::int64_t row, qint64 clock) {
        LanMarks::State s;
        s.uid = uid;
        s.row = row;
        s.stamp = {clock, "A", "run1"};
        s.noteStamp = {clock, "A", "run1"};
        return s;
    }
    // The kept digest once every row waiting is counted, against the one read whole.
    void Alike(const char *when) {
        SCOPED_TRACE(when);
        const auto kept = lantest::KeptDigest(db), whole = lantest::WholeDigest(db);
        ASSERT_TRUE(kept && whole);
        EXPECT_EQ(*kept, *whole);
    }
    QTemporaryDir dir;
    fw::Database db;
};

// Random writes of the marks, by this build and as a build that keeps no sums writes them (its own
// column list replacing a row, stamps and rows updated, rows deleted), inside transactions that
// commit or roll back, and edits of the logbook rows the ids of older builds are made from: after
// each step the sums counted are the ones the rows give.
TEST_F(Digests, EveryWriteOfTheMarksKeepsTheSumsTheRowsGive) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Open(QString("log%1.rsd").arg(seed));
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        std::vector<std::int64_t> rows;
        for (int i = 0; i < 30; ++i)
            rows.push_back(AddRow(i, QString("K%1AA").arg(i)));
        const auto uidOf = [&](int i) {
            // Every third an id an older build made from its values (its identity follows the row).
            return i % 3 == 0 ? RowUid(At(i), "20m", "CW", "A") : QString("r%1").arg(i);
        };
        ASSERT_TRUE(LanMarks::Ensure(db));
        qint64 clock = 1000;
        for (int step = 0; step < 120; ++step) {
            const int i = pick(int(rows.size()));
            const int what = pick(100);
            const bool inTx = pick(4) == 0;
            const bool rollBack = inTx && pick(2) == 0;
            std::optional<fw::Transaction> tx;
            if (inTx)
                tx.emplace(db);
            if (what < 30) {
                ASSERT_TRUE(LanMarks::Put(db, StateOf(uidOf(i), rows[size_t(i)], ++clock)));
            } else if (what < 40) {
                ASSERT_TRUE(LanMarks::RowGone(db, rows[size_t(i)]));
            } else if (what < 45) {
                ASSERT_TRUE(LanMarks::Drop(db, uidOf(i)));
            } else if (what < 50) {
                ASSERT_TRUE(LanMarks::ClearRowless(db));
            } else if (what < 60) {
                // A build that keeps no sums replaces the row with its own columns.
                ASSERT_TRUE(db.SQLExecute(
                    "INSERT OR REPLACE INTO lanqso (uid, row, deleted, clock, station, "
                    "noteclock, notestation, run, noterun) VALUES (?1, ?2, 0, ?3, 'B', ?3, "
                    "'B', 'old', 'old')",
                    {uidOf(i), static_cast<long long>(rows[size_t(i)]), static_cast<long long>(++clock)}));
            } else if (what < 65) {
                ASSERT_TRUE(db.SQLExecute("UPDATE lanqso SET clock = ?1 WHERE uid = ?2",
                                          {static_cast<long long>(++clock), uidOf(i)}));
            } else if (what < 68) {
                ASSERT_TRUE(db.SQLExecute("UPDATE lanqso SET row = NULL WHERE uid = ?1", {uidOf(i)}));
            } else if (what < 71) {
                ASSERT_TRUE(db.SQLExecute("DELETE FROM lanqso WHERE uid = ?1", {uidOf(i)}));
            } else if (what < 80) {
                // The row's values change (the id of an older build is made from them), as an edit
                // here tells the marks.
                ASSERT_TRUE(
                    db.SQLExecute("UPDATE logbook SET band = ?1 WHERE id = ?2",
                                  {pick(2) ? "40m" : "20m", static_cast<long long>(rows[size_t(i)])}));
                ASSERT_TRUE(LanMarks::Uncount(db, rows[size_t(i)]));
            } else if (what < 85) {
                std::vector<LanMarks::State> many;
                for (int k = 0; k < 3; ++k) {
                    const int j = pick(int(rows.size()));
                    many.push_back(StateOf(uidOf(j) + "n", rows[size_t(j)], ++clock));
                }
                ASSERT_TRUE(LanMarks::PutNew(db, many));
            } else {
                ASSERT_TRUE(CountDigest(db, 1 + pick(4)).has_value());
            }
            if (tx) {
                if (rollBack)
                    tx->Rollback();
                else
                    ASSERT_TRUE(tx->Commit());
            }
            if (step % 10 == 9)
                Alike("after a step");
        }
        Alike("at the end");
    }
}

// The tables an older build made, with rows: the sums start from nothing, the rows wait and are
// counted a piece at a time. Tables of the LAN dropped and made again start the sums anew too.
TEST_F(Digests, ALogOfAnOlderBuildIsCountedAPieceAtATime) {
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE lanqso (uid VarChar PRIMARY KEY, row INTEGER, deleted INTEGER, "
                              "clock INTEGER, station VarChar, baseclock INTEGER, basestation VarChar, "
                              "noteclock INTEGER, notestation VarChar, notebaseclock INTEGER, "
                              "notebasestation VarChar, vals VarChar, hasnote INTEGER, note VarChar, "
                              "source VarChar, qsokey VarChar)"));
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE lanclock (name VarChar PRIMARY KEY, value INTEGER)"));
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE lanpeer (source VarChar PRIMARY KEY, changes INTEGER, "
                              "clock INTEGER, acked INTEGER)"));
    for (int i = 0; i < 25; ++i) {
        const std::int64_t row = AddRow(i, QString("K%1AB").arg(i));
        ASSERT_TRUE(
            db.SQLExecute("INSERT INTO lanqso (uid, row, deleted, clock, station, noteclock, notestation) "
                          "VALUES (?1, ?2, 0, ?3, 'B', ?3, 'B')",
                          {QString("r%1").arg(i), static_cast<long long>(row), 100 + i}));
    }
    EXPECT_EQ(LogDigest(db), std::nullopt) << "rows wait";
    EXPECT_EQ(CountDigest(db, 10), 2); // more wait
    EXPECT_EQ(LogDigest(db), std::nullopt);
    EXPECT_EQ(CountDigest(db, 10), 2);
    EXPECT_EQ(CountDigest(db, 10), 0);
    EXPECT_EQ(LogDigest(db), lantest::WholeDigest(db));
    EXPECT_NE(*LogDigest(db), Digest(size_t(kDigestParts), 0));

    for (const char *sql : {"DROP TABLE lanqso", "DROP TABLE lanclock", "DROP TABLE lanpeer"})
        ASSERT_TRUE(db.SQLExecute(sql));
    ASSERT_TRUE(LanMarks::Put(db, StateOf("r1", 1, 5000)));
    Alike("made again");
}

// A change of a QSO's marks, with its digest counted and read, runs about the same number of SQLite
// steps in a log of 200 QSOs and in one of 20,000.
TEST_F(Digests, AChangeCostsTheSameWhateverTheSizeOfTheLog) {
    const auto steps = [this](int qsos) {
        fw::Transaction tx(db);
        db.SQLExecute("DELETE FROM logbook");
        db.SQLExecute("DELETE FROM lanqso");
        std::vector<LanMarks::State> all;
        for (int i = 0; i < qsos; ++i)
            all.push_back(StateOf(QString("r%1").arg(i), AddRow(i, QString("K%1AC").arg(i)), 10 + i));
        EXPECT_TRUE(LanMarks::PutNew(db, all));
        EXPECT_TRUE(tx.Commit());
        EXPECT_EQ(CountDigest(db, qsos), 0);
        EXPECT_TRUE(LogDigest(db).has_value());
        long long count = 0;
        sqlite3_progress_handler(
            db.Handle(), 1,
            [](void *n) {
                ++*static_cast<long long *>(n);
                return 0;
            },
            &count);
        for (int i = 0; i < 20; ++i) {
            LanMarks::State s = all[size_t(i * 7 % qsos)];
            s.stamp.clock += 100000 + i;
            EXPECT_TRUE(LanMarks::Put(db, s));
            EXPECT_EQ(CountDigest(db, kCountedWithChange), 0);
            EXPECT_TRUE(LogDigest(db).has_value());
        }
        sqlite3_progress_handler(db.Handle(), 0, nullptr, nullptr);
        Alike("after the changes");
        return count;
    };
    ASSERT_TRUE(LanMarks::Ensure(db));
    const long long small = steps(200), large = steps(20000);
    EXPECT_LT(large, small * 2) << small << " steps at 200 QSOs, " << large << " at 20,000";
}

} // namespace digesttest
