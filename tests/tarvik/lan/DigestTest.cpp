// The digest's sums the log keeps: whatever writes the LAN's marks (this build's, a build that keeps
// no sums, a transaction rolled back) or the logbook (another program deleting or editing rows),
// once the rows waiting are counted the sums are the ones the rows give read whole; a log of an
// older build is counted a piece at a time, and so is one whose triggers another build made; a
// change costs the same whatever the size of the log.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/Digest.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"

#include <sqlite3.h>

#include <QStandardPaths>

#include <random>
#include <set>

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

// Another program on the log while this one writes the marks: a connection of its own (no code of
// this build) deletes logbook rows, changes their date-time, band, mode, station, id or call,
// inserts rows, replaces rows (INSERT OR REPLACE) or deletes and inserts them again under their id
// with other values, in transactions that commit or roll back. After each step the kept sums, once the
// rows waiting are counted, are the ones the rows the log holds give read whole.
TEST_F(Digests, AnotherProgramsWritesOfTheLogbookKeepTheSumsTheRowsGive) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Open(QString("other%1.rsd").arg(seed));
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        std::vector<std::int64_t> rows;
        for (int i = 0; i < 30; ++i)
            rows.push_back(AddRow(i, QString("K%1OP").arg(i), i % 2 ? "A" : "B"));
        const auto uidOf = [&](int i) {
            return i % 3 == 0 ? RowUid(At(i), "20m", "CW", i % 2 ? "A" : "B") : QString("r%1").arg(i);
        };
        ASSERT_TRUE(LanMarks::Ensure(db));
        qint64 clock = 1000;
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(PutState(db, StateOf(uidOf(i), rows[size_t(i)], ++clock)));
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(db.DatabaseFile.toUtf8().constData(), &other), SQLITE_OK);
        const auto run = [other](const QString &sql) {
            char *error = nullptr;
            const int rc = sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, &error);
            EXPECT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << (error ? error : "");
            sqlite3_free(error);
        };
        for (int step = 0; step < 80; ++step) {
            const std::int64_t row = rows[size_t(pick(int(rows.size())))];
            const int what = pick(100);
            const bool inTx = pick(4) == 0;
            if (inTx)
                run("BEGIN");
            if (what < 20) {
                run(QString("DELETE FROM logbook WHERE id = %1").arg(row));
            } else if (what < 30) {
                run(QString("UPDATE logbook SET band = '%1' WHERE id = %2")
                        .arg(pick(2) ? "40m" : "20m")
                        .arg(row));
            } else if (what < 36) {
                run(QString("UPDATE logbook SET mode = '%1', trcvr = '%2' WHERE id = %3")
                        .arg(pick(2) ? "SSB" : "CW", pick(2) ? "A" : "C")
                        .arg(row));
            } else if (what < 42) {
                run(QString("UPDATE logbook SET datetime = '%1' WHERE id = %2")
                        .arg(At(100 + pick(30)))
                        .arg(row));
            } else if (what < 48) {
                run(QString("UPDATE logbook SET callsign = 'DL%1XX', note = 'n' WHERE id = %2")
                        .arg(step)
                        .arg(row));
            } else if (what < 52) {
                run(QString("UPDATE logbook SET id = %1 WHERE id = %2").arg(100000 + step).arg(row));
            } else if (what < 58) {
                run(QString(
                        "INSERT INTO logbook (datetime, callsign, band, mode, trcvr) VALUES ('%1', 'G%2X', "
                        "'20m', 'CW', 'A')")
                        .arg(At(200 + step))
                        .arg(step));
            } else if (what < 62) {
                // No delete trigger follows the row a REPLACE takes out.
                run(QString(
                        "INSERT OR REPLACE INTO logbook (id, datetime, callsign, band, mode, trcvr) SELECT "
                        "id, datetime, callsign, '%1', mode, trcvr FROM logbook WHERE id = %2")
                        .arg(pick(2) ? "40m" : "20m")
                        .arg(row));
            } else if (what < 66) {
                run(QString(
                        "CREATE TEMP TABLE IF NOT EXISTS keep AS SELECT * FROM logbook WHERE 0; DELETE FROM "
                        "keep; INSERT INTO keep SELECT * FROM logbook WHERE id = %1; DELETE FROM logbook "
                        "WHERE id = %1; UPDATE keep SET mode = '%2'; INSERT INTO logbook SELECT * FROM keep")
                        .arg(row)
                        .arg(pick(2) ? "SSB" : "CW"));
            } else if (what < 80) {
                // This build writes the marks meanwhile, of rows that may be gone.
                const int i = pick(int(rows.size()));
                ASSERT_TRUE(PutState(db, StateOf(uidOf(i), rows[size_t(i)], ++clock)));
            } else if (what < 90) {
                ASSERT_TRUE(LanMarks::RowGone(db, row));
            } else {
                ASSERT_TRUE(CountDigest(db, 1 + pick(4)).has_value());
            }
            if (inTx)
                run(pick(2) ? "ROLLBACK" : "COMMIT");
            if (step % 8 == 7)
                Alike("after a step");
        }
        sqlite3_close(other);
        Alike("at the end");
    }
}

// The sqlite3 program deletes two QSOs of a log and moves one an older build stored to another
// band: the digest shows it at once (the parts of the QSOs gone, and the two parts of the one moved,
// differ from what they were), and it is the one the rows give.
TEST_F(Digests, TheSqliteProgramsDeletionsAndEditsShowInTheDigest) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed (package sqlite3)");
    std::vector<std::int64_t> rows;
    for (int i = 0; i < 25; ++i)
        rows.push_back(AddRow(i, QString("K%1SQ").arg(i)));
    const auto uidOf = [&](int i) {
        return i == 7 ? RowUid(At(i), "20m", "CW", "A") : QString("r%1").arg(i);
    };
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(PutState(db, StateOf(uidOf(i), rows[size_t(i)], 100 + i)));
    const auto before = lantest::KeptDigest(db);
    ASSERT_TRUE(before);
    ASSERT_EQ(*before, lantest::WholeDigest(db));
    db.Close();
    testsupport::Sqlite3(dir.filePath("log.rsd"), "DELETE FROM logbook WHERE callsign IN ('K3SQ', 'K11SQ'); "
                                                  "UPDATE logbook SET band = '40m' WHERE callsign = 'K7SQ';");
    ASSERT_TRUE(db.Connect());
    auto after = LogDigest(db);
    if (!after)
        after = lantest::KeptDigest(db);
    ASSERT_TRUE(after);
    const auto kept = lantest::KeptDigest(db);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, lantest::WholeDigest(db));
    std::set<int> differ;
    for (int part = 0; part < kDigestParts; ++part)
        if ((*before)[size_t(part)] != (*after)[size_t(part)])
            differ.insert(part);
    std::set<int> moved{DigestPart(uidOf(3)), DigestPart(uidOf(11)),
                        DigestPart(RowUid(At(7), "20m", "CW", "A")),
                        DigestPart(RowUid(At(7), "40m", "CW", "A"))};
    EXPECT_EQ(differ, moved);
}

// A log whose digest triggers carry the digest's names with another build's SQL, with sums the
// logbook's deletions left stale: a trigger of this build's name that did less, an older build's
// set (its own replaced trigger, no logbook triggers), a trigger a later build names that this one
// does not make. This build replaces them all, counts every row again, and the sums are the ones the
// rows give; a log whose triggers are this build's is not counted again by a new connection.
TEST_F(Digests, TriggersAnotherBuildMadeAreReplacedByTheirSqlNotOnlyTheirNames) {
    std::vector<std::int64_t> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back(AddRow(i, QString("K%1TR").arg(i)));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(PutState(db, StateOf(QString("r%1").arg(i), rows[size_t(i)], 100 + i)));
    ASSERT_EQ(lantest::KeptDigest(db), lantest::WholeDigest(db));
    const auto reopened = [this](const char *when) {
        SCOPED_TRACE(when);
        db.Close();
        ASSERT_TRUE(db.Connect());
        ASSERT_TRUE(LanMarks::Ensure(db));
    };
    ASSERT_NO_FATAL_FAILURE(reopened("this build's"));
    EXPECT_EQ(CountDigest(db, 0), 0) << "this build's triggers were taken for another's";

    // The name of this build's, the SQL of a build whose trigger did less.
    ASSERT_TRUE(db.SQLExecute("DROP TRIGGER logbook_digest_removed"));
    ASSERT_TRUE(
        db.SQLExecute("CREATE TRIGGER logbook_digest_removed AFTER DELETE ON logbook BEGIN SELECT 1; END"));
    ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?1", {static_cast<long long>(rows[2])}));
    ASSERT_NO_FATAL_FAILURE(reopened("the same names"));
    EXPECT_GT(CountDigest(db, 0).value_or(0), 0) << "the rows were not counted again";
    Alike("the same names");

    // An older build's set, and a trigger of a later one.
    ASSERT_TRUE(db.SQLExecute("DROP TRIGGER lanqso_digest_replaced"));
    ASSERT_TRUE(db.SQLExecute("DROP TRIGGER logbook_digest_removed"));
    ASSERT_TRUE(db.SQLExecute("DROP TRIGGER logbook_digest_identity"));
    ASSERT_TRUE(db.SQLExecute(
        "CREATE TRIGGER lanqso_digest_replaced BEFORE INSERT ON lanqso BEGIN "
        "UPDATE lanclock SET value = value - (SELECT coalesce(dlo, 0) FROM lanqso WHERE uid = NEW.uid) "
        "WHERE name = 'dlo' || (SELECT dpart FROM lanqso WHERE uid = NEW.uid); "
        "UPDATE lanclock SET value = value - (SELECT coalesce(dhi, 0) FROM lanqso WHERE uid = NEW.uid) "
        "WHERE name = 'dhi' || (SELECT dpart FROM lanqso WHERE uid = NEW.uid); END"));
    ASSERT_TRUE(
        db.SQLExecute("CREATE TRIGGER logbook_digest_later AFTER INSERT ON logbook BEGIN SELECT 1; END"));
    ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?1", {static_cast<long long>(rows[9])}));
    ASSERT_NO_FATAL_FAILURE(reopened("other names"));
    EXPECT_GT(CountDigest(db, 0).value_or(0), 0) << "the rows were not counted again";
    Alike("other names");
    EXPECT_EQ(
        db.SQLScalar("SELECT count(*) FROM sqlite_master WHERE name = 'logbook_digest_later'").IntegerValue(),
        0);
    // What another program does from now on is followed.
    ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?1", {static_cast<long long>(rows[4])}));
    Alike("followed");
}

// The terms of a part travel as the part and its terms; only that text is taken.
TEST(PartTermsText, TravelsAndRefusesWhatNoStationWrites) {
    using tarvik::lan::ParsePartTerms;
    using tarvik::lan::PartTerms;
    const PartTerms t{63, false, {0, 1, 0xffffffffffffffffull, 0x1234}};
    const auto back = ParsePartTerms(tarvik::lan::PartTermsText(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->part, 63);
    EXPECT_FALSE(back->answer);
    EXPECT_EQ(back->terms, t.terms);
    const auto answer = ParsePartTerms("5=");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->answer && answer->part == 5 && answer->terms.empty());
    for (const char *bad : {"", ":", "64:1", "-1:1", "+1:1", "1", "1;2", "1:x", "1:1,,2", "1:-1", "1:+1",
                            "1:12345678901234567", "123:1", " 1:1", "1: 1"})
        EXPECT_FALSE(ParsePartTerms(bad)) << bad;
    QStringList many;
    for (int i = 0; i <= tarvik::lan::kMostTerms; ++i)
        many << "1";
    EXPECT_FALSE(ParsePartTerms("1:" + many.join(',')));
    many.removeLast();
    EXPECT_TRUE(ParsePartTerms("1:" + many.join(',')));
}

} // namespace digesttest
