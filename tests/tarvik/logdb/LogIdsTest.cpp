// A QSO's id is never given twice in a log: a new log keeps the highest id given (SQLite's
// AUTOINCREMENT), a log of an earlier release is rebuilt to keep it when it is opened (every row,
// every column and every index as they were), and from then on a QSO stored after the newest was
// deleted, by this program or by any other, takes a new id. A station program killed while it
// rebuilds a log leaves every QSO in it.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/QsoWrites.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <limits>
#include <set>
#include <signal.h>
#include <unistd.h>

namespace {

using namespace DBModul;

// The statements an earlier release made a log of the contest with (no AUTOINCREMENT).
QStringList EarlierSchema(int contest) {
    QStringList out;
    for (QString sql : SchemaStatements(contest))
        out << sql.replace("(id AUTOINCREMENT)", "(id)");
    return out;
}

// Every row of a table with each value's type, in id order.
QStringList Rows(fw::Database &db, const QString &table) {
    QStringList out;
    fw::Statement st(db, "SELECT * FROM " + table + " ORDER BY id");
    while (st.Step()) {
        QStringList row;
        for (int c = 0; c < st.ColumnCount(); ++c)
            row << st.ColumnName(c) + "=" + QString::number(int(st.ColumnType(c))) + ":" + st.ColumnText(c);
        out << row.join('|');
    }
    return out;
}

QStringList Indexes(fw::Database &db) {
    QStringList out;
    fw::Statement st(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'logbook' "
                         "ORDER BY name");
    while (st.Step())
        out << st.ColumnText(0) + ": " + st.ColumnText(1);
    return out;
}

QString LogbookSql(fw::Database &db) {
    return db.SQLScalar("SELECT sql FROM sqlite_master WHERE name = 'logbook'").StringValue();
}

class LogIds : public LogdbTest {
protected:
    // A log as an earlier release left it: QSOs under ids with gaps, a column added later and an
    // index of its own.
    QString EarlierLog(int contest, int qsos = 4) {
        const QString path = dir.filePath(QString("earlier%1.rsd").arg(contest));
        fw::Database db(path);
        EXPECT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : EarlierSchema(contest))
            EXPECT_TRUE(db.SQLExecute(sql)) << db.ErrorMessage().toStdString();
        EXPECT_TRUE(db.SQLExecute("INSERT INTO prefs (entry, value) VALUES ('ContestNumber', ?1)",
                                  {QString::number(contest)}));
        EXPECT_TRUE(AddSubmodeColumn(db));
        EXPECT_TRUE(EnsureListIndexes(db));
        db.BeginTransaction();
        for (int i = 0; i < qsos; ++i)
            EXPECT_TRUE(
                db.SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode, rsttx, rstrx, "
                              "doub, dxcc, cq, cnt, trcvr, op, note, submode) VALUES (?1, ?2, ?3, '20m', "
                              "'CW', 599, 579, '', 'K', ?4, 'NA', 'S1', 'OP', ?5, ?6)",
                              {i * 3 + 1, QString("2024-03-16 10:%1:00").arg(i % 60, 2, 10, QChar('0')),
                               QString("K%1AA").arg(i), i % 40 + 1, i % 2 ? QString("a note") : QString(),
                               i % 3 ? fw::SqlValue(fw::SqlNull{}) : fw::SqlValue("PSK31")}))
                << db.ErrorMessage().toStdString();
        db.Commit();
        return path;
    }
    // A QSO stored by the log layer: its id.
    static std::int64_t Store(fw::Database &db, const QString &call) {
        fw::DatabaseRecord r;
        r.Column("datetime", "2024-03-16 11:00:00");
        r.Column("callsign", call);
        r.Column("band", "20m");
        r.Column("mode", "CW");
        const WriteResult w = InsertQso(db, r);
        EXPECT_TRUE(w.ok) << w.error.toStdString();
        return w.id;
    }
};

TEST_F(LogIds, AnEarlierLogIsRebuiltOnceAndKeepsEverything) {
    for (const int contest : {0, 5, 1, 99}) { // plain, QTC and scoring layouts, a definition log
        SCOPED_TRACE(contest);
        const QString path = EarlierLog(contest);
        QStringList rows, indexes, qtc;
        {
            fw::Database before(path);
            ASSERT_TRUE(before.Connect());
            rows = Rows(before, "logbook");
            indexes = Indexes(before);
            if (contest == 5) {
                ASSERT_TRUE(before.SQLExecute("INSERT INTO qtc (datetime, callsign) VALUES ('x', 'y')"));
                qtc = Rows(before, "qtc");
            }
            EXPECT_FALSE(LogbookSql(before).contains("AUTOINCREMENT"));
        }
        DBInit(path); // the log opened as the window opens it
        ASSERT_TRUE(DBisConnected);
        fw::Database &db = *DBase;
        EXPECT_TRUE(LogbookSql(db).contains("PRIMARY KEY (id AUTOINCREMENT)"))
            << LogbookSql(db).toStdString();
        EXPECT_EQ(Rows(db, "logbook"), rows);
        EXPECT_EQ(Indexes(db), indexes);
        EXPECT_EQ(Rows(db, "qtc"), qtc);
        EXPECT_EQ(db.SQLScalar("SELECT seq FROM sqlite_sequence WHERE name = 'logbook'").IntegerValue(), 10);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
        EXPECT_TRUE(DamageFound(db).isEmpty());

        // The newest QSO deleted by another program: its id is not given again, by this program
        // nor by that one.
        fw::Database other(path);
        ASSERT_TRUE(other.Connect());
        ASSERT_TRUE(other.SQLExecute("DELETE FROM logbook WHERE id = 10"));
        EXPECT_EQ(Store(db, "W1AW"), 11);
        ASSERT_TRUE(other.SQLExecute("DELETE FROM logbook WHERE id = 11"));
        ASSERT_TRUE(other.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode) VALUES "
                                     "('2024-03-16 12:00:00', 'W2AW', '20m', 'CW')"));
        EXPECT_EQ(other.LastRowID(), 12);
        other.Close();

        // Opened again: nothing more to do.
        const QString sql = LogbookSql(db);
        const QStringList now = Rows(db, "logbook");
        Close();
        DBInit(path);
        ASSERT_TRUE(DBisConnected);
        EXPECT_EQ(LogbookSql(*DBase), sql);
        EXPECT_EQ(Rows(*DBase, "logbook"), now);
        Close();
    }
}

// What another program added to an earlier log's schema as SQL of its own (a trigger on the table, a
// view of it) never runs in the logger's writes: the log is refused with the reason, the file left
// byte for byte as it was (no rebuild); a log whose id is no rowid is left as it is.
TEST_F(LogIds, AnEarlierLogsOwnTriggersAndViewsAreRefusedAndAnOddOneIsLeftAlone) {
    const QString path = EarlierLog(1);
    {
        fw::Database db(path);
        ASSERT_TRUE(db.Connect());
        ASSERT_TRUE(db.SQLExecute("CREATE TABLE seen (call varchar)"));
        ASSERT_TRUE(db.SQLExecute("CREATE TRIGGER logged AFTER INSERT ON logbook BEGIN INSERT INTO seen "
                                  "VALUES (new.callsign); END"));
        ASSERT_TRUE(db.SQLExecute("CREATE VIEW calls AS SELECT callsign FROM logbook ORDER BY id"));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    fw::DialogScript::Push("OK");
    DBInit(path);
    EXPECT_FALSE(DBisConnected);
    EXPECT_EQ(Messages(),
              QStringList{"The log \"earlier1.rsd\" can't be opened: it holds SQL of its own that "
                          "would run in the logger's writes (trigger \"logged\", view \"calls\"). A "
                          "log file is data: the file is left as it is; open a copy without them."});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    Close();

    const QString odd = dir.filePath("odd.rsd");
    {
        fw::Database db(odd);
        ASSERT_TRUE(db.CreateDatabaseFile());
        QString sql = EarlierSchema(1).first();
        ASSERT_TRUE(db.SQLExecute(sql.replace("id integer", "id varchar")));
        for (const QString &more : EarlierSchema(1).mid(1))
            ASSERT_TRUE(db.SQLExecute(more));
        ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (id, callsign) VALUES ('a', 'K1AA')"));
    }
    DBInit(odd);
    ASSERT_TRUE(DBisConnected);
    EXPECT_FALSE(LogbookSql(*DBase).contains("AUTOINCREMENT"));
    EXPECT_EQ(DBase->SQLScalar("SELECT callsign FROM logbook WHERE id = 'a'").StringValue(), "K1AA");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(LogIds, ANewLogGivesEachIdOnce) {
    const QString path = dir.filePath("new.rsd");
    ASSERT_TRUE(CreateLogFile(path, 1, {}));
    fw::Database db(path);
    ASSERT_TRUE(db.Connect());
    const std::int64_t a = Store(db, "K1AA"), b = Store(db, "K1BB");
    ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?1", {b}));
    EXPECT_GT(Store(db, "K1CC"), b);
    EXPECT_GT(b, a);
}

// Past the greatest id SQLite can give none above it: a QSO stored then takes a free id.
TEST_F(LogIds, AQsoAfterOneAtTheGreatestIdIsStored) {
    const QString path = dir.filePath("top.rsd");
    ASSERT_TRUE(CreateLogFile(path, 1, {}));
    fw::Database db(path);
    ASSERT_TRUE(db.Connect());
    ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode) VALUES "
                              "(9223372036854775807, '2024-03-16 10:00:00', 'K1AA', '20m', 'CW')"));
    std::set<std::int64_t> ids{std::numeric_limits<std::int64_t>::max()};
    for (const char *call : {"K1BB", "K1CC", "K1DD"})
        EXPECT_TRUE(ids.insert(Store(db, call)).second);
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 4);
}

// A station program started on an earlier release's log is killed at moments while it rebuilds
// the log; each time the log holds every QSO as it was (the rebuild is one transaction), and the
// station that runs to the end leaves it rebuilt.
TEST_F(LogIds, AStationKilledWhileItRebuildsTheLogLosesNoQso) {
    const QString station = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation");
    if (!QFile::exists(station))
        TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is not built");
    const QString path = EarlierLog(0, 30000);
    QStringList rows;
    {
        fw::Database db(path);
        ASSERT_TRUE(db.Connect());
        rows = Rows(db, "logbook");
    }
    auto start = [&](QProcess &p) {
        p.start(station, {"--name", "S1", "--log", path, "--port", QString::number(20000 + getpid() % 20000),
                          "--contest", "0"});
        return p.waitForStarted(5000);
    };
    for (const int ms : {20, 60, 100, 120, 140, 160, 180, 200, 230, 300}) {
        SCOPED_TRACE(ms);
        QProcess p;
        ASSERT_TRUE(start(p));
        QThread::msleep(ulong(ms));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(5000);
        fw::Database db(path);
        ASSERT_TRUE(db.Connect()); // rolls back what was cut off
        EXPECT_EQ(Rows(db, "logbook"), rows);
        EXPECT_TRUE(DamageFound(db).isEmpty());
    }
    QProcess p;
    ASSERT_TRUE(start(p));
    p.write("state\n");
    ASSERT_TRUE(p.waitForReadyRead(60000));
    EXPECT_TRUE(p.readLine().startsWith("state ")) << p.readAllStandardError().toStdString();
    p.write("quit\n");
    p.waitForFinished(10000);
    fw::Database db(path);
    ASSERT_TRUE(db.Connect());
    EXPECT_TRUE(LogbookSql(db).contains("AUTOINCREMENT"));
    EXPECT_EQ(Rows(db, "logbook"), rows);
}

} // namespace
