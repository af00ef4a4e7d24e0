// The history check (LogHistory.h) against real outside actors: another copy of the log put back
// over the open one with cp, another program (sqlite3, another logger of this build) on the very
// file. Every QSO this program stored, changed, deleted or noted since it opened the log is judged
// (not the newest few): a change the copy never saw is named and kept beside the log, whether the
// copy holds more, as many or fewer commits; what a writer that saw the change did with it since is
// that writer's, never named.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/LogWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

using namespace DBModul;

namespace {

// A desk: the log's connection as the station program keeps it, its writer and its history.
struct Desk {
    fw::Database db;
    tarvik::LogEvents hub;
    LogHistory history;
    explicit Desk(const QString &log) {
        QString problem;
        EXPECT_TRUE(ConnectLog(db, log, &problem)) << problem.toStdString();
        history.Listen(hub);
        history.Follow(&db, log);
    }
    LogWriter Writer() { return LogWriter(db, hub, 0); }
    std::int64_t Log(const QString &call, int minute) {
        fw::DatabaseRecord r;
        r.Column("callsign", call);
        r.Column("datetime", QString("2026-01-01 10:%1:00").arg(minute, 2, 10, QChar('0')));
        r.Column("band", "20");
        r.Column("mode", "CW");
        const WriteResult w = Writer().Insert(r);
        EXPECT_TRUE(w.ok) << w.error.toStdString();
        return w.id;
    }
};

fw::DatabaseRecord Columns(std::initializer_list<std::pair<const char *, const char *>> values) {
    fw::DatabaseRecord r;
    for (const auto &[k, v] : values)
        r.Column(k, v);
    return r;
}

void Other(const QString &log, const char *sql) {
    fw::Database o;
    ASSERT_TRUE(ConnectLog(o, log)); // another logger of this build: its commits stamped
    ASSERT_TRUE(o.SQLExecute(sql)) << o.ErrorMessage().toStdString();
}

} // namespace

TEST_F(LogdbTest, EveryQsoThisProgramChangedIsJudgedWhenAnotherCopyIsPutBack) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    struct DeskStep {
        const char *name;
        std::function<void(Desk &)> change;
        std::int64_t id;
        const char *named; // as the notice names it
        const char *kept;  // call:note of the row in the kept copy ("" for none)
    };
    const DeskStep steps[] = {
        {"an older call corrected",
         [](Desk &d) {
             ASSERT_EQ(d.Writer().Update(4, Columns({{"callsign", "DL3DESK"}})).status, RowWrite::Written);
         },
         4, "DL3DESK 2026-01-01 10:04:00 20 CW", "DL3DESK:"},
        {"an older QSO deleted", [](Desk &d) { ASSERT_EQ(d.Writer().Delete(3).status, RowWrite::Written); },
         3, "DL4XD3 2026-01-01 10:03:00 20 CW (deleted here, back in it)", ""},
        {"a note added", [](Desk &d) { ASSERT_EQ(d.Writer().SetNote(5, "QSB").status, RowWrite::Written); },
         5, "DL4XD5 2026-01-01 10:05:00 20 CW", "DL4XD5:QSB"},
    };
    // What the laptop does to its copy: with this build (its commits stamped), or nothing (an
    // earlier copy: fewer commits). Its change of QSOs the copy holds as the desk stored them is
    // its own: never named.
    const struct Laptop {
        const char *name, *sql;
    } laptops[] = {
        {"edits and deletes two other QSOs on purpose",
         "UPDATE logbook SET callsign = 'K1LAP' WHERE id = 10; DELETE FROM logbook WHERE id = 11"},
        {"only opens and quits",
         "INSERT OR REPLACE INTO prefs (entry, value) VALUES ('LastOpened', 'laptop')"},
        {"nothing (an earlier copy)", nullptr},
    };
    const QStringList tools[] = {{"cp"}, {"cp", "-p"}};
    int n = 0;
    for (const DeskStep &step : steps)
        for (const Laptop &lap : laptops)
            for (const QStringList &tool : tools) {
                SCOPED_TRACE(
                    QString("%1; laptop %2; %3").arg(step.name, lap.name, tool.join(' ')).toStdString());
                const QString log = Path(QString("desk%1.rsd").arg(n)),
                              copy = Path(QString("lap%1.rsd").arg(n));
                ++n;
                ASSERT_TRUE(CreateLogFile(log, 0, {}));
                Desk desk(log);
                for (int i = 1; i <= 40; ++i)
                    desk.Log(QString("DL4XD%1").arg(i), i);
                ASSERT_EQ(QProcess::execute("cp", {log, copy}), 0);
                step.change(desk);
                if (lap.sql) {
                    fw::Database other;
                    ASSERT_TRUE(ConnectLog(other, copy));
                    for (const QString &sql : QString(lap.sql).split("; "))
                        ASSERT_TRUE(other.SQLExecute(sql));
                }
                EXPECT_FALSE(desk.db.FileWentBack());
                ASSERT_EQ(QProcess::execute(tool[0], tool.mid(1) + QStringList{copy, log}), 0);
                ASSERT_TRUE(desk.db.FileWentBack()) << "the copy is not this program's history";
                const WentBackKept k = KeepWentBack(desk.db, log, desk.history.Rows());
                ASSERT_TRUE(k.ok) << k.text.toStdString();
                EXPECT_TRUE(k.text.contains(
                    QString("1 QSO the logger showed as stored is no longer in it as it was: ") + step.named +
                    ". "))
                    << k.text.toStdString();
                // The copy kept beside it holds this program's version; the log holds the laptop's.
                EXPECT_EQ(Column(k.kept,
                                 "SELECT coalesce(group_concat(callsign || ':' || coalesce(note, ''), ','), "
                                 "'') FROM logbook WHERE id = " +
                                     QString::number(step.id))
                              .value(0),
                          step.kept);
                EXPECT_EQ(
                    Column(log, "SELECT count(*) FROM logbook WHERE callsign = 'DL3DESK' OR note = 'QSB'"),
                    QStringList{"0"});
            }
}

// A session past ten thousand QSOs and a backup of its first two thousand put back with cp: every
// QSO the backup lacks is counted and kept (not the newest few), the notice names a few and stays
// short, the kept copy holds every one of them.
TEST_F(LogdbTest, EveryRowOfABigSessionIsJudged) {
    const QString log = Path("big.rsd"), backup = Path("backup.rsd");
    ASSERT_TRUE(CreateLogFile(log, 0, {}));
    Desk desk(log);
    constexpr int kStored = 12500, kBackedUp = 2000;
    const auto store = [&](int from, int to) {
        std::vector<fw::DatabaseRecord> rows;
        for (int i = from; i < to; ++i) {
            fw::DatabaseRecord r;
            r.Column("callsign", QString("K%1ZZ").arg(i));
            r.Column("datetime", QString("2026-01-0%1 %2:%3:00")
                                     .arg(1 + i / 1440)
                                     .arg(i / 60 % 24, 2, 10, QChar('0'))
                                     .arg(i % 60, 2, 10, QChar('0')));
            r.Column("band", "20");
            r.Column("mode", "CW");
            rows.push_back(r);
        }
        for (const WriteResult &w : desk.Writer().InsertMany(rows))
            ASSERT_TRUE(w.ok);
    };
    store(0, kBackedUp);
    ASSERT_TRUE(desk.db.SaveCopy(backup));
    for (int at = kBackedUp; at < kStored; at += 1000)
        store(at, std::min(at + 1000, kStored));
    // Two older QSOs noted after the backup: lost too.
    ASSERT_EQ(desk.Writer().SetNote(7, "QRM").status, RowWrite::Written);
    ASSERT_EQ(desk.Writer().SetNote(8, "QSB").status, RowWrite::Written);
    ASSERT_EQ(desk.history.Rows().rows.size(), size_t(kStored));
    ASSERT_EQ(QProcess::execute("cp", {backup, log}), 0);
    ASSERT_TRUE(desk.db.FileWentBack());
    const WentBackKept k = KeepWentBack(desk.db, log, desk.history.Rows());
    ASSERT_TRUE(k.ok) << k.text.left(400).toStdString();
    const int lost = kStored - kBackedUp + 2;
    EXPECT_TRUE(
        k.text.contains(QString("%1 QSOs the logger showed as stored are no longer in it as they were: "
                                "K6ZZ ")
                            .arg(lost)))
        << k.text.left(400).toStdString();
    EXPECT_TRUE(k.text.contains(QString(" and %1 more. ").arg(lost - kNamedMost))) << k.text.toStdString();
    EXPECT_LT(k.text.size(), 2000);
    EXPECT_EQ(Column(k.kept, "SELECT count(*) FROM logbook"), QStringList{QString::number(kStored)});
    EXPECT_EQ(Column(k.kept, "SELECT group_concat(callsign || ':' || note) FROM logbook WHERE note <> ''"),
              QStringList{"K6ZZ:QRM,K7ZZ:QSB"});
}

// sqlite3 on the open log itself (its commits leave the stamp as it was): an older QSO it corrects
// or deletes is its change of this history, never a copy put back.
TEST_F(LogdbTest, AnotherProgramsEditOfTheOpenLogIsNoOtherHistory) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const QString log = Path("own.rsd");
    ASSERT_TRUE(CreateLogFile(log, 0, {}));
    Desk desk(log);
    for (int i = 1; i <= 40; ++i)
        desk.Log(QString("DL%1AA").arg(i), 0);
    EXPECT_FALSE(desk.db.FileWentBack());
    testsupport::Sqlite3(
        log, "UPDATE logbook SET callsign = 'DL4FIX' WHERE id = 4; DELETE FROM logbook WHERE id = 3;");
    EXPECT_FALSE(desk.db.FileWentBack());
}

// Another logger of this build on the same open log (its commits stamped): it corrects QSOs the desk
// stored, sets the desk's correction back as it was, deletes a QSO the desk noted and edits one the
// desk deleted's neighbour: all of it its change of this history, none of it another copy's.
TEST_F(LogdbTest, AnotherLoggersChangesOfTheOpenLogAreNoOtherHistory) {
    const QString log = Path("team.rsd");
    ASSERT_TRUE(CreateLogFile(log, 0, {}));
    Desk desk(log);
    for (int i = 1; i <= 10; ++i)
        desk.Log(QString("DL%1AA").arg(i), i);
    ASSERT_EQ(desk.Writer().Update(7, Columns({{"band", "40"}})).status, RowWrite::Written);
    ASSERT_EQ(desk.Writer().SetNote(8, "QSB").status, RowWrite::Written);
    ASSERT_EQ(desk.Writer().Delete(9).status, RowWrite::Written);
    Other(log, "UPDATE logbook SET callsign = 'DL5TEAM' WHERE id = 5");
    Other(log, "UPDATE logbook SET band = '80' WHERE id = 7");
    EXPECT_FALSE(desk.db.FileWentBack());
    Other(log, "UPDATE logbook SET band = '20' WHERE id = 7"); // the desk's correction set back
    Other(log, "DELETE FROM logbook WHERE id = 8");            // the QSO the desk noted
    EXPECT_FALSE(desk.db.FileWentBack()) << "that program saw the desk's changes: they are its own";
    const auto lost = LostRowsIn(log, desk.history.Rows());
    ASSERT_TRUE(lost.has_value());
    EXPECT_TRUE(lost->empty());
    // The desk writes on; then a copy of the file before the team's changes put back: the desk's
    // changes the copy never saw are named, the team's are not.
    ASSERT_TRUE(desk.db.SaveCopy(Path("teamcopy.rsd")));
    desk.Log("DL11NEW", 11);
    ASSERT_EQ(QProcess::execute("cp", {Path("teamcopy.rsd"), log}), 0);
    ASSERT_TRUE(desk.db.FileWentBack());
    const auto after = LostRowsIn(log, desk.history.Rows());
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*after, std::vector<std::int64_t>{11});
}

// Rows carried from an earlier session (LeftLogs.h): a QSO of the first session that the laptop's
// copy, taken in the second, deleted on purpose is its program's change, not named when the copy is
// put back while the logger is stopped; the second session's QSO the copy never saw is named and
// kept, and a copy taken before the first session's end lacks that session's QSOs too.
TEST_F(LogdbTest, ARowCarriedFromAnEarlierSessionIsJudgedByTheRunThatLeftIt) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "a copy of the first session" : "a copy of the second session");
        const QString log = Path(QString("carried%1.rsd").arg(early)),
                      copy = Path(QString("laptop%1.rsd").arg(early));
        ASSERT_TRUE(CreateLogFile(log, 0, {}));
        const auto session = [&](const std::function<void(Desk &)> &work) {
            const LeftJudged judged = JudgeLeft(log);
            Desk desk(log);
            desk.history.Follow(&desk.db, log, judged.carried);
            work(desk);
            desk.history.RecordLeft();
            return judged;
        };
        session([&](Desk &d) {
            d.Log("K1FIRST", 1);
            d.Log("K2FIRST", 2);
            if (early) {
                ASSERT_EQ(QProcess::execute("cp", {log, copy}), 0);
            }
            d.Log("K3FIRST", 3);
        });
        session([&](Desk &d) {
            if (!early) {
                ASSERT_EQ(QProcess::execute("cp", {log, copy}), 0);
            }
            d.Log("K4SECOND", 4);
        });
        // The laptop deletes a QSO of the first session on purpose and stores one of its own.
        testsupport::Sqlite3(copy,
                             "DELETE FROM logbook WHERE callsign = 'K1FIRST'; INSERT INTO logbook (callsign, "
                             "datetime, band, mode) VALUES ('JA1LAP', '2026-01-01 11:00:00', '20', 'CW');");
        ASSERT_EQ(QProcess::execute("cp", {copy, log}), 0);
        const LeftJudged judged = JudgeLeft(log);
        const QString named = early ? "2 QSOs of its sessions here are no longer in it as they were: K3FIRST "
                                    : "1 QSO of its sessions here is no longer in it as it was: K4SECOND ";
        EXPECT_TRUE(judged.text.contains(named)) << judged.text.toStdString();
        EXPECT_FALSE(judged.text.contains("K1FIRST")) << "the laptop's program deleted it";
        // Kept as left (under their ids, over the laptop's QSO there in the copy), the deleted one not.
        EXPECT_EQ(Column(judged.kept,
                         "SELECT group_concat(callsign) FROM (SELECT callsign FROM logbook ORDER BY id)"),
                  QStringList{"K2FIRST,K3FIRST,K4SECOND"});
        EXPECT_EQ(
            Column(log, "SELECT group_concat(callsign) FROM (SELECT callsign FROM logbook ORDER BY id)"),
            QStringList{early ? "K2FIRST,JA1LAP" : "K2FIRST,K3FIRST,JA1LAP"})
            << "the log as it is now";
    }
}
