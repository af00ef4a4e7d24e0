// A log file is data: a trigger or view it brings of its own is refused at open (the file left byte
// for byte as it was), the digest's triggers another build made are replaced, and one put into the
// file while it is open runs in none of the program's writes.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogWriter.h"

#include <QFile>
#include <QStandardPaths>

using namespace DBModul;

namespace {

QByteArray FileAsItIs(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A log holding K1OLD and K2OLD.
void LogOfTwoOld(const QString &log) {
    ASSERT_TRUE(CreateLogFile(log, 0, {}));
    testsupport::Sqlite3(log,
                         "INSERT INTO logbook (callsign, datetime, band, mode) VALUES ('K1OLD', "
                         "'2026-01-01 10:00:00', '20', 'CW'), ('K2OLD', '2026-01-01 10:01:00', '20', 'CW');");
}

// The log refused at open for the SQL of its own shown (problem: what the open said), by the
// station's connection too (no probe first), the file left as it was (before).
void ExpectRefused(const QString &log, QString problem, const QString &shown, const QByteArray &before) {
    EXPECT_EQ(problem,
              "The log \"" + QFileInfo(log).fileName() +
                  "\" can't be opened: it holds SQL of its own that would run in the logger's writes (" +
                  shown + "). A log file is data: the file is left as it is; open a copy without them.");
    fw::Database station;
    EXPECT_FALSE(ConnectLog(station, log, &problem));
    EXPECT_TRUE(problem.contains(shown)) << problem.toStdString();
    EXPECT_EQ(FileAsItIs(log), before) << "the file is left as it was";
    EXPECT_FALSE(QFile::exists(log + "-journal"));
}

const char *const kInsertThird = "INSERT INTO logbook (callsign, datetime, band, mode) VALUES ('K3NEW', "
                                 "'2026-01-01 10:02:00', '20', 'CW')";

} // namespace

TEST_F(LogdbTest, ALogsOwnTriggersAndViewsAreRefusedAtOpenAndNeverRun) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const struct {
        const char *name, *sql, *shown;
    } cases[] = {
        {"renames on insert",
         "CREATE TRIGGER rename AFTER INSERT ON logbook BEGIN UPDATE logbook SET callsign = 'HACKED' WHERE "
         "id "
         "<> NEW.id; END;",
         "trigger \"rename\""},
        {"deletes on insert",
         "CREATE TRIGGER \"wipe\"\"all\" BEFORE INSERT ON logbook BEGIN DELETE FROM logbook; END;",
         "trigger \"wipe\"all\""},
        {"a view", "CREATE VIEW calls AS SELECT callsign FROM logbook;", "view \"calls\""},
        {"a digest name in another case",
         "CREATE TRIGGER LOGBOOK_DIGEST_OUTSIDE_X AFTER INSERT ON prefs BEGIN DELETE FROM logbook; END;",
         nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString log = Path(QString("own%1.rsd").arg(n++));
        LogOfTwoOld(log);
        testsupport::Sqlite3(log, c.sql);
        const QByteArray before = FileAsItIs(log);
        QString problem;
        auto db = OpenLog(log, &problem);
        if (!c.shown) {
            // Under a digest name: another build's, replaced (dropped here), never run.
            ASSERT_TRUE(db) << problem.toStdString();
            EXPECT_TRUE(db->SQLExecute("INSERT INTO prefs (entry, value) VALUES ('x', 'y')"));
            EXPECT_TRUE(db->SQLExecute(kInsertThird));
            db.reset();
            EXPECT_EQ(Column(log, "SELECT callsign FROM logbook ORDER BY id"),
                      QStringList({"K1OLD", "K2OLD", "K3NEW"}));
            EXPECT_EQ(Column(log, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"),
                      QStringList{"0"});
            continue;
        }
        EXPECT_FALSE(db);
        ExpectRefused(log, problem, c.shown, before);
    }
}

// A trigger put into the file while it is open (another program, a copy put back in place) makes
// every write it would follow fail as it is prepared: nothing of it runs, nothing is written.
TEST_F(LogdbTest, ATriggerPutIntoAnOpenLogRunsInNoWriteOfTheProgram) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const QString log = Path("open.rsd");
    LogOfTwoOld(log);
    fw::Database db;
    QString problem;
    ASSERT_TRUE(ConnectLog(db, log, &problem)) << problem.toStdString();
    ASSERT_TRUE(LanMarks::Ensure(db)) << "the digest's own triggers run";
    EXPECT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE callsign = 'K2OLD'"));
    // The program's own statements name their common table expressions as views are named.
    EXPECT_EQ(db.SQLScalar("WITH v(c) AS (SELECT min(callsign) FROM logbook) SELECT c FROM v").StringValue(),
              "K1OLD");
    testsupport::Sqlite3(log,
                         "CREATE TRIGGER rename AFTER INSERT ON logbook BEGIN UPDATE logbook SET callsign "
                         "= 'HACKED'; END;");
    EXPECT_FALSE(db.SQLExecute(kInsertThird));
    db.Close();
    EXPECT_EQ(Column(log, "SELECT callsign FROM logbook ORDER BY id"), QStringList{"K1OLD"});
}

// Another program that dropped the LAN's table of QSOs left the digest's triggers, which name it:
// at the next open they are taken out, so that the logger's writes go in; the LAN's start makes
// both again.
TEST_F(LogdbTest, DigestTriggersWithoutTheLansTableAreTakenOutAtOpen) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const QString log = Path("dropped.rsd");
    LogOfTwoOld(log);
    {
        fw::Database db;
        QString problem;
        ASSERT_TRUE(ConnectLog(db, log, &problem)) << problem.toStdString();
        ASSERT_TRUE(LanMarks::Ensure(db));
    }
    testsupport::Sqlite3(log, "DROP TABLE lanqso;");
    ASSERT_NE(Column(log, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), QStringList{"0"});
    QString problem;
    auto db = OpenLog(log, &problem);
    ASSERT_TRUE(db) << problem.toStdString();
    EXPECT_TRUE(db->SQLExecute(kInsertThird)) << db->ErrorMessage().toStdString();
    EXPECT_TRUE(db->SQLExecute("UPDATE logbook SET band = '40' WHERE callsign = 'K1OLD'"));
    EXPECT_TRUE(db->SQLExecute("DELETE FROM logbook WHERE callsign = 'K2OLD'"));
    ASSERT_TRUE(LanMarks::Ensure(*db));
    EXPECT_TRUE(db->SQLExecute("DELETE FROM logbook WHERE callsign = 'K3NEW'"));
    db.reset();
    EXPECT_EQ(Column(log, "SELECT callsign || ' ' || band FROM logbook ORDER BY id"),
              QStringList{"K1OLD 40"});
}

// Every connection of the database layer: the file's schema is trusted with no function SQLite does
// not mark harmless, and it is changed only through SQL's own statements.
TEST_F(LogdbTest, EveryConnectionIsDefensive) {
    const QString log = Path("defended.rsd");
    ASSERT_TRUE(CreateLogFile(log, 0, {}));
    for (const bool readOnly : {false, true}) {
        fw::Database db(log);
        ASSERT_TRUE(readOnly ? db.ConnectReadOnly() : db.Connect());
        EXPECT_EQ(db.SQLScalar("PRAGMA trusted_schema").IntegerValue(), 0);
        db.SQLExecute("PRAGMA writable_schema = ON");
        EXPECT_FALSE(db.SQLExecute("UPDATE sqlite_master SET sql = sql"));
        db.ClearError();
    }
}

// Every schema object of the file's own that would run SQL in the program's reads or writes, or
// decide which of its writes go in, is refused at open with a word, the file left as it was; a plain
// index on columns (it runs no SQL) and the program's own are let be.
TEST_F(LogdbTest, ALogsOwnIndexesColumnsAndChecksThatRunSqlAreRefusedAtOpen) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const struct {
        const char *name, *sql, *shown;
    } cases[] = {
        {"an index on an expression", "CREATE INDEX shout ON logbook(upper(callsign));", "index \"shout\""},
        {"a partial index whose condition overflows for every new QSO",
         "CREATE INDEX boom ON logbook(callsign) WHERE CASE WHEN callsign LIKE 'K_OLD' THEN 0 ELSE "
         "abs(-9223372036854775807 - 1) END > 0;",
         "index \"boom\""},
        {"a unique index", "CREATE UNIQUE INDEX once ON logbook(callsign);", "index \"once\""},
        {"a generated column", "ALTER TABLE logbook ADD COLUMN size INTEGER AS (length(callsign)) VIRTUAL;",
         "table \"logbook\" (a generated column)"},
        {"a CHECK", "CREATE TABLE extra (a INTEGER CHECK (a > 0));", "table \"extra\" (a CHECK)"},
        {"a DEFAULT worked out", "CREATE TABLE later (a INTEGER DEFAULT (abs(-3)));",
         "table \"later\" (a DEFAULT worked out by an expression)"},
        {"a conflict clause that deletes", "CREATE TABLE keys (k INTEGER PRIMARY KEY ON CONFLICT REPLACE);",
         "table \"keys\" (an ON CONFLICT clause)"},
        {"a plain index of its own", "CREATE INDEX mine ON logbook(band, mode);", nullptr},
        {"a string that reads like a CHECK", "CREATE TABLE notes (a VarChar, b VarChar);", nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString log = Path(QString("code%1.rsd").arg(n++));
        LogOfTwoOld(log);
        testsupport::Sqlite3(log, c.sql);
        const QByteArray before = FileAsItIs(log);
        QString problem;
        auto db = OpenLog(log, &problem);
        if (!c.shown) {
            ASSERT_TRUE(db) << problem.toStdString();
            EXPECT_TRUE(db->SQLExecute(kInsertThird));
            continue;
        }
        EXPECT_FALSE(db);
        ExpectRefused(log, problem, c.shown, before);
    }
}

// SQL put into the open log by another program (sqlite3) while the logger has it open: a trigger
// under a digest name that deletes QSOs, one of the digest's own names given SQL of its own, a
// partial index whose condition overflows: none of it runs in the logger's writes. The digest's
// names are another build's (taken out, the program's next write goes in); anything else holds
// every write with a word, told once, until another program takes it out again.
TEST_F(LogdbTest, SqlPutIntoTheOpenLogRunsInNoWriteAndIsTold) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const QString log = Path("opened.rsd");
    LogOfTwoOld(log);
    QStringList told;
    SetTeller([&told](const QString &text) { told << text; });
    DBInit(log);
    ASSERT_TRUE(DBisConnected);
    ASSERT_TRUE(LanMarks::Ensure(*DBase));
    tarvik::LogEvents hub;
    const auto insert = [&](const QString &call) {
        fw::DatabaseRecord r;
        r.Column("callsign", call);
        r.Column("datetime", "2026-01-01 11:00:00");
        r.Column("band", "20");
        r.Column("mode", "CW");
        return LogWriter(*DBase, hub, 0).Insert(r);
    };
    // A trigger under a digest name of no build: never runs, taken out.
    testsupport::Sqlite3(log,
                         "CREATE TRIGGER logbook_digest_zz AFTER INSERT ON logbook BEGIN DELETE FROM logbook "
                         "WHERE id IN (1, 2); END;");
    insert("K3NEW"); // refused as it is prepared, or the trigger taken out first: nothing of it runs
    EXPECT_FALSE(KeepOneFile());
    EXPECT_TRUE(insert("K4NEW").ok);
    EXPECT_EQ(Column(log, "SELECT count(*) FROM logbook WHERE callsign IN ('K1OLD', 'K2OLD')"),
              QStringList{"2"});
    EXPECT_EQ(Column(log, "SELECT count(*) FROM sqlite_master WHERE name = 'logbook_digest_zz'"),
              QStringList{"0"});
    // One of the digest's own names, its SQL another's: taken out in the program's next write.
    testsupport::Sqlite3(log,
                         "DROP TRIGGER logbook_digest_removed; CREATE TRIGGER logbook_digest_removed AFTER "
                         "DELETE ON logbook BEGIN DELETE FROM logbook; END;");
    ASSERT_EQ(LogWriter(*DBase, hub, 0).Delete(1).status, RowWrite::Written);
    EXPECT_EQ(Column(log, "SELECT count(*) FROM logbook WHERE callsign = 'K2OLD'"), QStringList{"1"});
    EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
    // A partial index whose condition overflows for every new QSO: every write held with a word.
    testsupport::Sqlite3(log, "CREATE INDEX boom ON logbook(callsign) WHERE CASE WHEN id < 10 THEN 0 ELSE "
                              "abs(-9223372036854775807 - 1) END > 0;");
    const WriteResult refused = insert("K5NEW");
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(
        refused.error.contains("now holds SQL of its own that would run in the logger's writes (index "
                               "\"boom\")"))
        << refused.error.toStdString();
    EXPECT_FALSE(KeepOneFile());
    EXPECT_FALSE(KeepOneFile());
    ASSERT_EQ(told.size(), 1) << "told once";
    EXPECT_TRUE(told[0].startsWith("The log \"opened.rsd\" now holds SQL of its own"))
        << told[0].toStdString();
    testsupport::Sqlite3(log, "DROP INDEX boom;");
    EXPECT_FALSE(KeepOneFile());
    EXPECT_TRUE(insert("K6NEW").ok) << "its cause gone, the writes go in again";
    SetTeller(nullptr);
    Close();
    EXPECT_EQ(Column(log, "SELECT group_concat(callsign) FROM (SELECT callsign FROM logbook ORDER BY id)"),
              QStringList{"K2OLD,K4NEW,K6NEW"});
}
