// A log file is data: a trigger or view it brings of its own is refused at open (the file left byte
// for byte as it was), the digest's triggers another build made are replaced, and one put into the
// file while it is open runs in none of the program's writes.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/logdb/LanMarks.h"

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
        EXPECT_EQ(problem, "The log \"" + QFileInfo(log).fileName() +
                               "\" can't be opened: it holds SQL of its own that would run in the logger's "
                               "writes (" +
                               c.shown +
                               "). A log file is data: the file is left as it is; open a copy "
                               "without them.");
        // The station's connection (no probe first) refuses it alike.
        fw::Database station;
        EXPECT_FALSE(ConnectLog(station, log, &problem));
        EXPECT_TRUE(problem.contains(c.shown)) << problem.toStdString();
        EXPECT_EQ(FileAsItIs(log), before) << "the file is left as it was";
        EXPECT_FALSE(QFile::exists(log + "-journal"));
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
    EXPECT_EQ(Column(log, "SELECT callsign || ' ' || band FROM logbook ORDER BY id"), QStringList{"K1OLD 40"});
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
