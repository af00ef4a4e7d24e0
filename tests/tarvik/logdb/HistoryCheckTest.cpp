// Another copy of the log put back over the open one: every QSO this program stored, changed,
// deleted or noted since it opened the log is compared with the file (not the newest few), so an
// older QSO's edit, deletion or note that the copy lacks is named and kept beside the log, whether
// the copy holds more, as many or fewer commits; a change another program made on this very file
// (sqlite3, which leaves the commit stamp as it was) stays that program's own.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

using namespace DBModul;

namespace {

// The row as stored, every column as text, as the log writer hands it on.
void HoldRow(fw::Database &db, HeldRows &held, std::int64_t id, bool deleted = false) {
    fw::Statement st(db, "SELECT * FROM logbook WHERE id = ?1");
    st.Bind(1, static_cast<long long>(id));
    ASSERT_TRUE(st.Step());
    QStringList names, values;
    for (int i = 0; i < st.ColumnCount(); ++i) {
        names << st.ColumnName(i);
        values << st.ColumnText(i);
    }
    if (deleted)
        held.LetGo(id, names, values);
    else
        held.Hold(names, values);
}

struct DeskStep {
    const char *name, *sql; // on the desk's connection, then the row held (or let go)
    std::int64_t id;
    bool deletes;
    const char *named; // as the notice names it
};

} // namespace

TEST_F(LogdbTest, EveryQsoThisProgramChangedIsJudgedWhenAnotherCopyIsPutBack) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const DeskStep steps[] = {
        {"an older call corrected", "UPDATE logbook SET callsign = 'DL3DESK' WHERE id = 4", 4, false,
         "DL3DESK 2026-01-01 10:04:00 20 CW"},
        {"an older QSO deleted", "DELETE FROM logbook WHERE id = 3", 3, true,
         "DL4XD3 2026-01-01 10:03:00 20 CW (deleted here, back in it)"},
        {"a note added", "UPDATE logbook SET note = 'QSB' WHERE id = 5", 5, false,
         "DL4XD5 2026-01-01 10:05:00 20 CW"},
    };
    // What the laptop does to its copy: with this program (its commits stamped: opening alone writes),
    // or nothing (an earlier copy: fewer commits).
    const struct Laptop {
        const char *name, *sql;
    } laptops[] = {
        {"edits two other QSOs",
         "UPDATE logbook SET callsign = 'K1LAP' WHERE id = 10; DELETE FROM logbook WHERE "
         "id = 11"},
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
                fw::Database desk;
                QString problem;
                ASSERT_TRUE(ConnectLog(desk, log, &problem)) << problem.toStdString();
                auto held = std::make_shared<HeldRows>();
                desk.SetHistoryCheck(HeldCheck(held));
                for (int i = 1; i <= 40; ++i) {
                    ASSERT_TRUE(desk.SQLExecute(
                        "INSERT INTO logbook (callsign, datetime, band, mode) VALUES (?1, ?2, '20', 'CW')",
                        {QString("DL4XD%1").arg(i),
                         QString("2026-01-01 10:%1:00").arg(i, 2, 10, QChar('0'))}));
                    HoldRow(desk, *held, i);
                }
                ASSERT_EQ(QProcess::execute("cp", {log, copy}), 0);
                if (step.deletes)
                    HoldRow(desk, *held, step.id, true);
                ASSERT_TRUE(desk.SQLExecute(step.sql));
                if (!step.deletes)
                    HoldRow(desk, *held, step.id);
                if (lap.sql) {
                    fw::Database other(copy);
                    ASSERT_TRUE(other.Connect());
                    for (const QString &sql : QString(lap.sql).split("; "))
                        ASSERT_TRUE(other.SQLExecute(sql));
                }
                EXPECT_FALSE(desk.FileWentBack());
                ASSERT_EQ(QProcess::execute(tool[0], tool.mid(1) + QStringList{copy, log}), 0);
                ASSERT_TRUE(desk.FileWentBack()) << "the copy is not this program's history";
                const WentBackKept k = KeepWentBack(desk, log, *held);
                ASSERT_TRUE(k.ok) << k.text.toStdString();
                // The laptop's own changes of QSOs the desk stored are named too: the desk left them
                // otherwise.
                QStringList named{step.named};
                if (lap.sql && QString(lap.sql).contains("K1LAP")) {
                    named << "DL4XD10 2026-01-01 10:10:00 20 CW"
                          << "DL4XD11 2026-01-01 10:11:00 20 CW";
                }
                std::sort(named.begin(), named.end(), [](const QString &a, const QString &b) {
                    return a.section(' ', 0, 0).mid(5).toInt() < b.section(' ', 0, 0).mid(5).toInt();
                });
                const QString count =
                    named.size() == 1
                        ? QString(" QSO the logger showed as stored is no longer in it as it was: ")
                        : QString(" QSOs the logger showed as stored are no longer in it as "
                                  "they were: ");
                EXPECT_TRUE(k.text.contains(QString::number(named.size()) + count + named.join(", ") + ". "))
                    << k.text.toStdString();
                // The copy kept beside it holds this program's version; the log holds the laptop's.
                const QString kept = Column(k.kept, "SELECT coalesce(group_concat(callsign || ':' || "
                                                    "coalesce(note, ''), ','), '') FROM logbook WHERE id = " +
                                                        QString::number(step.id))
                                         .value(0);
                if (step.deletes)
                    EXPECT_EQ(kept, "");
                else if (step.id == 4)
                    EXPECT_EQ(kept, "DL3DESK:");
                else
                    EXPECT_EQ(kept, "DL4XD5:QSB");
                EXPECT_EQ(
                    Column(log, "SELECT count(*) FROM logbook WHERE callsign = 'DL3DESK' OR note = 'QSB'"),
                    QStringList{"0"});
                desk.Close();
            }
}

// sqlite3 on the open log itself (its commits leave the stamp as it was): an older QSO it corrects
// or deletes is its change of this history, never a copy put back.
TEST_F(LogdbTest, AnotherProgramsEditOfTheOpenLogIsNoOtherHistory) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const QString log = Path("own.rsd");
    ASSERT_TRUE(CreateLogFile(log, 0, {}));
    fw::Database desk;
    QString problem;
    ASSERT_TRUE(ConnectLog(desk, log, &problem)) << problem.toStdString();
    auto held = std::make_shared<HeldRows>();
    desk.SetHistoryCheck(HeldCheck(held));
    for (int i = 1; i <= 40; ++i) {
        ASSERT_TRUE(desk.SQLExecute("INSERT INTO logbook (callsign, datetime, band, mode) VALUES (?1, "
                                    "'2026-01-01 10:00:00', '20', 'CW')",
                                    {QString("DL%1AA").arg(i)}));
        HoldRow(desk, *held, i);
    }
    EXPECT_FALSE(desk.FileWentBack());
    testsupport::Sqlite3(
        log, "UPDATE logbook SET callsign = 'DL4FIX' WHERE id = 4; DELETE FROM logbook WHERE id = 3;");
    EXPECT_FALSE(desk.FileWentBack());
}
