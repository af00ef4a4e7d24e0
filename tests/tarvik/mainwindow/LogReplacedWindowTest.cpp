// The open log and other programs, with the window's event loop (its one-second timer) running:
// an earlier release that switches the open log to WAL mode is told once, and the log becomes one
// file again once that program lets go of it; a log put back under its name while open (rsync
// writes a new file and renames it over the log) is noticed within a second: what the log held is
// kept beside it, the file now there is opened as the log, and the operator is told.
#include "WatchedLogWindow.h"

#include "framework/core/DatabaseJournal.h"
#include "framework/core/Paths.h"
#include "tarvik/logdb/LogWriter.h"
#include "tests/common/FullDisk.h"
#include "tests/tarvik/lan/StationProc.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include <sys/mount.h>
#include <sys/stat.h>

namespace {

using wintest::WatchedLogWindow;

class LogReplaced : public WatchedLogWindow {
protected:
    void SetUp() override {
        WatchedLogWindow::SetUp();
        if (QStandardPaths::findExecutable("sqlite3").isEmpty() ||
            QStandardPaths::findExecutable("rsync").isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("sqlite3 or rsync is not installed");
        OpenWatchedLog();
        ASSERT_TRUE(
            DBModul::DBase->SQLExecute("INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011')"));
    }
    // The texts the operator was told since the last call (not the file dialogs answered).
    static QStringList Said() {
        QStringList out;
        for (const fw::DialogRecord &r : Told())
            if (!r.text.isEmpty())
                out << r.text;
        return out;
    }
    static QString Sql(const QString &file, const QString &sql) {
        QString out;
        testsupport::Sqlite3(file, sql, &out);
        return out;
    }
};

// An earlier release opening the log while this one has it switches it to WAL mode (as sqlite3 does
// here, keeping it open): told once in 3 s, the QSOs typed meanwhile are stored, and once that
// program has quit the log is back in the rollback journal within a second, one file.
TEST_F(LogReplaced, AnEarlierReleaseSwitchingTheOpenLogToWalIsTold) {
    ASSERT_TRUE(Type("DL1AA"));
    QProcess earlier;
    earlier.start(QStandardPaths::findExecutable("sqlite3"), {log});
    ASSERT_TRUE(earlier.waitForStarted());
    earlier.write("PRAGMA journal_mode=WAL; SELECT count(*) FROM logbook;\n");
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (out.count('\n') < 2 && t.elapsed() < 10000 && earlier.waitForReadyRead(1000))
        out += earlier.readAllStandardOutput();
    ASSERT_EQ(out, "wal\n1\n");
    Wait(3000);
    ASSERT_TRUE(Type("DL2BB"));
    Wait(1200);
    std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 1u) << "told once";
    EXPECT_EQ(told[0].kind, "Notice");
    EXPECT_EQ(told[0].text,
              "The log \"" + Name() +
                  "\" is open in another program that keeps it in WAL mode (an earlier release of the "
                  "logger?). It is used as it is and becomes one file again as soon as no other "
                  "program has it open. Run the same version on every station of a log.");
    earlier.write(".quit\n");
    earlier.closeWriteChannel();
    ASSERT_TRUE(earlier.waitForFinished(10000));
    Wait(1500);
    EXPECT_EQ(fw::JournalOfFile(log), fw::FileJournal::Rollback);
    EXPECT_FALSE(QFileInfo::exists(log + "-wal"));
    ASSERT_TRUE(Type("DL3CC"));
    EXPECT_TRUE(Told().empty());
    Close();
    EXPECT_EQ(Sql(log, "PRAGMA journal_mode; SELECT group_concat(callsign) FROM logbook;"),
              "delete\nDL1AA,DL2BB,DL3CC");
}

// A log put back by rsync while open (a new file renamed over its name), and Return pressed at once:
// the QSO is refused and kept, the entry line ready for the next; within a second the window says
// what happened, keeps what the log held as "X.rsd.replaced" and opens the file now under the name,
// and the kept QSO is stored there.
TEST_F(LogReplaced, ALogReplacedUnderItsNameWhileOpenIsOpenedAgain) {
    for (const char *call : {"DL1AA", "DL2BB", "DL3CC"})
        ASSERT_TRUE(Type(call));
    ASSERT_TRUE(QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner)); // 0600, kept by the copy
    const QString backup = QFileInfo(log).absolutePath() + "/backup.rsd";
    Sql(log, ".backup '" + backup + "'");
    for (const char *call : {"DL4DD", "DL5EE"})
        ASSERT_TRUE(Type(call));
    // How the operator is told of a QSO: call, time, band and mode, as the log held it.
    std::map<QString, QString> named;
    for (const QString call : {"DL4DD", "DL5EE"})
        named[call] =
            Sql(log, "SELECT callsign || ' ' || datetime || ' ' || band || ' ' || mode FROM logbook "
                     "WHERE callsign = '" +
                         call + "';")
                .trimmed();
    const auto QsoNamed = [&named](const QString &call) { return named[call]; };
    Told();
    ASSERT_EQ(QProcess::execute("rsync", {"--ignore-times", backup, log}), 0);
    EXPECT_FALSE(Type("DL6FF"));
    EXPECT_EQ(w->HeldQsos(), 1);
    EXPECT_EQ(w->Entry().EditCall->Text(), "") << "the entry line is ready for the next QSO";
    Wait(1500);
    const std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 1u) << "the kept QSO is told in the status line";
    EXPECT_EQ(w->State().entry.status,
              "\"" + Name() +
                  "\" was replaced by another file while it was open here: nothing is written to it "
                  "until it is opened again: 1 QSO waits to be stored, the last DL6FF");
    EXPECT_EQ(told[0].kind, "Notice");
    EXPECT_EQ(told[0].text,
              "The log \"" + Name() +
                  "\" was replaced by another file while it was open here (a restore or a sync tool?). "
                  "2 QSOs the logger showed as stored are not in that file as they were: " +
                  QsoNamed("DL4DD") + ", " + QsoNamed("DL5EE") +
                  ". The logger opened the file now under that name. What the log held is kept as " + log +
                  ".replaced.");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 10000))
        << "stored once the log takes it";
    EXPECT_EQ(Column("callsign"), (QStringList{"DL1AA", "DL2BB", "DL3CC", "DL6FF"}));
    EXPECT_EQ(Sql(log + ".replaced", "PRAGMA integrity_check; SELECT group_concat(callsign) FROM logbook;"),
              "ok\nDL1AA,DL2BB,DL3CC,DL4DD,DL5EE");
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                   QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::WriteGroup |
                                   QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(log + ".replaced") & all,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        << "the log's mode";
    Wait(1200);
    EXPECT_TRUE(Told().empty());
    Close();
    EXPECT_EQ(Sql(log, "PRAGMA integrity_check; SELECT group_concat(callsign) FROM logbook;"),
              "ok\nDL1AA,DL2BB,DL3CC,DL6FF");
}

// A backup put back over the open log with cp (the same file, written in place) or restored into it
// with sqlite3's .restore, and Return pressed at once: the QSO is refused and kept; within a second
// the window says that the log went back, names the QSOs it no longer holds, keeps what the window
// holds of them in "X.rsd.replaced" (the log as it is now, with them in it), and goes on with the log
// as it is now, where the kept QSO is stored, under an id none of the lost QSOs had.
TEST_F(LogReplaced, ALogPutBackInPlaceFromAnEarlierCopyIsToldAndWhatItLostKept) {
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "sqlite3 .restore" : "cp");
        if (restore) {
            Close();
            QFile::remove(log);
            for (const QString &f : QDir(QFileInfo(log).absolutePath()).entryList({"*.replaced*"}))
                QFile::remove(QFileInfo(log).absolutePath() + "/" + f);
            OpenWatchedLog();
            ASSERT_TRUE(DBModul::DBase->SQLExecute(
                "INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011')"));
        }
        for (const char *call : {"DL1AA", "DL2BB", "DL3CC"})
            ASSERT_TRUE(Type(call));
        const QString backup = QFileInfo(log).absolutePath() + "/backup.rsd";
        QFile::remove(backup);
        Sql(log, ".backup '" + backup + "'");
        for (const char *call : {"DL4DD", "DL5EE", "DL6FF"})
            ASSERT_TRUE(Type(call));
        const QStringList lost = {"DL4DD", "DL5EE", "DL6FF"};
        Told();
        struct stat before {
        }, after{};
        ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &before), 0);
        if (restore)
            Sql(log, ".restore '" + backup + "'");
        else
            ASSERT_EQ(QProcess::execute("cp", {backup, log}), 0);
        ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &after), 0);
        ASSERT_EQ(before.st_ino, after.st_ino) << "the same file, written in place";
        EXPECT_FALSE(Type("DL7GG"));
        EXPECT_EQ(w->HeldQsos(), 1);
        Wait(1500);
        const std::vector<fw::DialogRecord> told = Told();
        ASSERT_EQ(told.size(), 1u) << "the kept QSO is told in the status line";
        EXPECT_EQ(w->State().entry.status,
                  "\"" + Name() +
                      "\" went back to an earlier state while it was open here (an earlier copy "
                      "put back over it): nothing is written to it until it is opened "
                      "again: 1 QSO waits to be stored, the last DL7GG");
        EXPECT_EQ(told[0].kind, "Notice");
        const QString &notice = told[0].text;
        EXPECT_TRUE(
            notice.startsWith("The log \"" + Name() +
                              "\" went back to an earlier state while it was open here (an earlier copy "
                              "put back over it?). 3 QSOs the logger showed as stored are no longer in "
                              "it as they were: DL4DD "))
            << notice.toStdString();
        for (const QString &call : lost)
            EXPECT_TRUE(notice.contains(call + " ")) << call.toStdString();
        EXPECT_TRUE(
            notice.endsWith("What the logger holds of them is kept in " + log +
                            ".replaced (the log as it is now, with them in it as the logger held them). "
                            "The logger opened the log as it is now."))
            << notice.toStdString();
        EXPECT_EQ(Column("callsign"), (QStringList{"DL1AA", "DL2BB", "DL3CC"}));
        EXPECT_EQ(Sql(log + ".replaced", "PRAGMA integrity_check; SELECT group_concat(callsign) FROM (SELECT "
                                         "callsign FROM logbook ORDER BY id);"),
                  "ok\nDL1AA,DL2BB,DL3CC,DL4DD,DL5EE,DL6FF");
        EXPECT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 10000))
            << "stored once the log takes it";
        Wait(1200);
        EXPECT_TRUE(Told().empty());
        Close();
        EXPECT_EQ(Sql(log,
                      "PRAGMA integrity_check; SELECT group_concat(callsign || ' ' || id) FROM (SELECT * "
                      "FROM logbook ORDER BY id);"),
                  "ok\nDL1AA 1,DL2BB 2,DL3CC 3,DL7GG 7")
            << "no id of a lost QSO given again";
        DBModul::DBInit(log);
        ASSERT_TRUE(DBModul::DBisConnected);
        w->LogChangedElsewhere();
        shown.clear();
    }
}

// Another copy of the log (a laptop's, copied off while both went on logging) put back over the open
// log with cp, whether it holds more, as many or fewer commits than the desk's: within a second the
// window names the desk's QSOs that the file no longer holds, keeps them in "X.rsd.replaced", lists
// exactly the file's rows (the laptop's QSOs under the ids the desk's had), and the next QSO goes in
// under an id none of them had. The laptop writes as sqlite3 does, a commit per QSO.
TEST_F(LogReplaced, AnotherCopysHistoryPutBackOverTheOpenLogIsToldAndTheDesksQsosKept) {
    struct Case {
        int desk, laptop;
    };
    const QString laptop = QFileInfo(log).absolutePath() + "/laptop.rsd";
    for (const Case c : {Case{2, 5}, Case{3, 3}, Case{5, 2}, Case{1, 1}}) {
        SCOPED_TRACE(QString("desk %1, laptop %2").arg(c.desk).arg(c.laptop).toStdString());
        Close();
        QFile::remove(log);
        for (const QString &f : QDir(QFileInfo(log).absolutePath()).entryList({"*.replaced*"}))
            QFile::remove(QFileInfo(log).absolutePath() + "/" + f);
        OpenWatchedLog();
        ASSERT_TRUE(
            DBModul::DBase->SQLExecute("INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011')"));
        for (const char *call : {"DL1AA", "DL2BB", "DL3CC"})
            ASSERT_TRUE(Type(call));
        QFile::remove(laptop);
        ASSERT_EQ(QProcess::execute("cp", {log, laptop}), 0);
        QStringList desk;
        for (int i = 1; i <= c.desk; ++i) {
            desk << QString("W%1DESK").arg(i);
            ASSERT_TRUE(Type(desk.back()));
        }
        QStringList away;
        for (int i = 1; i <= c.laptop; ++i) {
            away << QString("JA%1LAP").arg(i);
            Sql(laptop, "INSERT INTO logbook (datetime, callsign, band, mode, numrx, trcvr, op) SELECT "
                        "'2024-03-16 12:0" +
                            QString::number(i) + ":00', '" + away.back() +
                            "', band, mode, numrx, trcvr, op FROM logbook WHERE id = 1;");
        }
        Wait(1200);
        Told();
        ASSERT_EQ(QProcess::execute("cp", {laptop, log}), 0);
        Wait(1500);
        const std::vector<fw::DialogRecord> told = Told();
        ASSERT_EQ(told.size(), 1u);
        const QString &notice = told[0].text;
        EXPECT_TRUE(notice.startsWith("The log \"" + Name() + "\" went back to an earlier state"))
            << notice.toStdString();
        EXPECT_TRUE(
            notice.contains(QString::number(c.desk) + (c.desk == 1 ? " QSO the logger" : " QSOs the logger")))
            << notice.toStdString();
        for (const QString &call : desk)
            EXPECT_TRUE(notice.contains(call + " ")) << call.toStdString();
        EXPECT_EQ(Sql(log + ".replaced", "PRAGMA integrity_check; SELECT group_concat(callsign) FROM (SELECT "
                                         "callsign FROM logbook WHERE callsign LIKE '%DESK' ORDER BY id);"),
                  "ok\n" + desk.join(","));
        // The window lists exactly the file's rows.
        const QString rows = Sql(log, "SELECT group_concat(id || ' ' || callsign, ',') FROM (SELECT * FROM "
                                      "logbook ORDER BY id);");
        QStringList listed;
        for (int r = 0; r < w->RecentRows().Count(); ++r)
            listed << w->RecentRows().Cell(r, 0) + " " + w->RecentRows().Cell(r, 2);
        std::sort(listed.begin(), listed.end(), [](const QString &a, const QString &b) {
            return a.section(' ', 0, 0).toInt() < b.section(' ', 0, 0).toInt();
        });
        EXPECT_EQ(listed.join(","), rows);
        ASSERT_TRUE(Type("DL9ZZ"));
        const QString top = Sql(log, "SELECT max(id) FROM logbook WHERE callsign <> 'DL9ZZ';");
        EXPECT_GT(Sql(log, "SELECT id FROM logbook WHERE callsign = 'DL9ZZ';").toInt(),
                  std::max(top.toInt(), 3 + c.desk))
            << "no id the desk gave is given again";
        EXPECT_EQ(Sql(log, "SELECT count(*) FROM logbook WHERE callsign LIKE 'JA%';").toInt(), c.laptop);
    }
}

// A copy put back while the logger is stopped: the desk corrected DL2BB, deleted DL3CC and logged
// K7XHT, then quit; a laptop's copy taken before, with QSOs of its own, put in place by cp or mv. The
// next Log > Open says that the file is not the one the logger left, names the QSOs of its last
// session the file no longer holds as it left them (the deleted one back too), keeps them in
// "X.rsd.replaced" as the logger held them, lists the file's rows and gives none of their ids
// again. A copy that holds all of them, and sqlite3 deleting an older QSO of the file itself, are
// the file's own history: nothing is said.
TEST_F(LogReplaced, ACopyPutBackWhileTheLoggerIsStoppedIsToldAtTheNextOpen) {
    struct Case {
        const char *how;  // cp, mv, or sqlite3 (a delete on the log itself)
        bool copiedAfter; // the laptop's copy taken after the desk's last session
        bool named;
    };
    const QString laptop = QFileInfo(log).absolutePath() + "/laptop.rsd";
    for (const Case c : {Case{"cp", false, true}, Case{"mv", false, true}, Case{"cp", true, false},
                         Case{"sqlite3", false, false}}) {
        SCOPED_TRACE(QString("%1%2").arg(c.how, c.copiedAfter ? ", copied after" : "").toStdString());
        Close();
        QFile::remove(log);
        for (const QString &f : QDir(QFileInfo(log).absolutePath()).entryList({"*.replaced*"}))
            QFile::remove(QFileInfo(log).absolutePath() + "/" + f);
        OpenWatchedLog();
        ASSERT_TRUE(
            DBModul::DBase->SQLExecute("INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011')"));
        for (const char *call : {"DL1AA", "DL2BB", "DL3CC"})
            ASSERT_TRUE(Type(call));
        Close(); // the first session
        QFile::remove(laptop);
        if (!c.copiedAfter) {
            ASSERT_EQ(QProcess::execute("cp", {log, laptop}), 0);
        }
        fw::DialogScript::PushFile(log);
        ASSERT_TRUE(w->_LogOpen_Action());
        ASSERT_TRUE(DBModul::DBisConnected);
        EXPECT_TRUE(Said().empty()) << "the file as the logger left it";
        fw::DatabaseRecord cols;
        cols.Column("callsign", "DL2XYZ");
        ASSERT_EQ(w->LogWrites().Update(2, cols).status, DBModul::RowWrite::Written);
        ASSERT_EQ(w->LogWrites().Delete(3).status, DBModul::RowWrite::Written);
        ASSERT_TRUE(Type("K7XHT"));
        const int k7 = Sql(log, "SELECT id FROM logbook WHERE callsign = 'K7XHT';").toInt();
        Close(); // the second
        if (c.copiedAfter) {
            ASSERT_EQ(QProcess::execute("cp", {log, laptop}), 0);
        }
        if (QString(c.how) == "sqlite3") {
            Sql(log, "DELETE FROM logbook WHERE callsign = 'DL1AA';");
        } else {
            for (int i = 1; i <= 3; ++i)
                Sql(laptop, "INSERT INTO logbook (datetime, callsign, band, mode, numrx, trcvr, op) SELECT "
                            "'2024-03-16 12:0" +
                                QString::number(i) + ":00', 'JA" + QString::number(i) +
                                "LAP', band, mode, numrx, trcvr, op FROM logbook WHERE id = 1;");
            ASSERT_EQ(QProcess::execute(c.how, {laptop, log}), 0);
        }
        fw::DialogScript::PushFile(log);
        ASSERT_TRUE(w->_LogOpen_Action());
        ASSERT_TRUE(DBModul::DBisConnected);
        const QStringList told = Said();
        // The window lists exactly the file's rows.
        const QString rows = Sql(log, "SELECT group_concat(id || ' ' || callsign, ',') FROM (SELECT * FROM "
                                      "logbook ORDER BY id);");
        QStringList listed;
        for (int r = 0; r < w->RecentRows().Count(); ++r)
            listed << w->RecentRows().Cell(r, 0) + " " + w->RecentRows().Cell(r, 2);
        std::sort(listed.begin(), listed.end(), [](const QString &a, const QString &b) {
            return a.section(' ', 0, 0).toInt() < b.section(' ', 0, 0).toInt();
        });
        EXPECT_EQ(listed.join(","), rows);
        ASSERT_TRUE(Type("DL9ZZ"));
        EXPECT_GT(Sql(log, "SELECT id FROM logbook WHERE callsign = 'DL9ZZ';").toInt(), k7);
        if (!c.named) {
            EXPECT_TRUE(told.empty()) << told.join("\n").toStdString();
            EXPECT_FALSE(QFile::exists(log + ".replaced"));
            continue;
        }
        ASSERT_EQ(told.size(), 1) << told.join("\n").toStdString();
        const QString &notice = told[0];
        EXPECT_TRUE(notice.startsWith("The log \"" + Name() +
                                      "\" is not the file this program left when it last closed it"))
            << notice.toStdString();
        EXPECT_TRUE(notice.contains("3 QSOs of its sessions here are no longer in it as they were"))
            << notice.toStdString();
        for (const char *call : {"DL2XYZ ", "K7XHT "})
            EXPECT_TRUE(notice.contains(call)) << call;
        EXPECT_TRUE(notice.contains(QRegularExpression("DL3CC [^,]*\\(deleted here, back in it\\)")))
            << notice.toStdString();
        EXPECT_EQ(Sql(log + ".replaced", "PRAGMA integrity_check; SELECT group_concat(callsign) FROM (SELECT "
                                         "callsign FROM logbook WHERE callsign NOT LIKE 'JA%' ORDER BY id);"),
                  "ok\nDL1AA,DL2XYZ,K7XHT")
            << "kept as the logger left them, the deleted QSO deleted";
    }
}

// Seeded: other copies of any history put back under the running window (more, as many or fewer
// commits than the desk; cp in place, rsync -I and mv putting a new file in its place), then an edit
// through the edit page while another program may change the row it shows. The model: every QSO the
// desk stored is in the log or in a copy kept beside it, the window lists exactly the file's rows,
// and no edit changes a row other than as the page showed it.
TEST_F(LogReplaced, OtherCopiesPutBackAtRandomNeverLoseAQsoNorEditOneNotShown) {
    const int seeds = qEnvironmentVariableIsSet("TARVIK_PUTBACK_SEEDS")
                          ? qEnvironmentVariableIntValue("TARVIK_PUTBACK_SEEDS")
                          : 8;
    const QString folder = QFileInfo(log).absolutePath();
    const QString laptop = folder + "/laptop.rsd";
    for (int seed = 1; seed <= seeds; ++seed) {
        std::mt19937 rng{quint32(seed)};
        const auto uniform = [&rng](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(rng);
        };
        const int desk = uniform(0, 4), away = uniform(0, 4), tool = uniform(0, 2);
        const char *const tools[] = {"cp", "rsync -I", "mv"};
        SCOPED_TRACE(QString("seed %1: desk %2, laptop %3, %4")
                         .arg(seed)
                         .arg(desk)
                         .arg(away)
                         .arg(tools[tool])
                         .toStdString());
        Close();
        QFile::remove(log);
        for (const QString &f : QDir(folder).entryList({"*.replaced*", "laptop*"}))
            QFile::remove(folder + "/" + f);
        OpenWatchedLog();
        ASSERT_TRUE(
            DBModul::DBase->SQLExecute("INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011')"));
        QStringList stored;
        for (int i = 0, n = uniform(1, 3); i < n; ++i) {
            stored << QString("DL%1S%2").arg(i).arg(seed);
            ASSERT_TRUE(Type(stored.back()));
        }
        ASSERT_EQ(QProcess::execute("cp", {log, laptop}), 0);
        for (int i = 0; i < desk; ++i) {
            stored << QString("W%1D%2").arg(i).arg(seed);
            ASSERT_TRUE(Type(stored.back()));
        }
        for (int i = 0; i < away; ++i)
            Sql(laptop,
                QString("INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numtx, numrx, "
                        "trcvr, op) SELECT '2024-03-17 0%1:00:00', 'JA%1L%2', band, mode, rsttx, rstrx, "
                        "numtx, numrx, trcvr, op FROM logbook WHERE id = 1;")
                    .arg(i)
                    .arg(seed));
        if (uniform(0, 1))
            Sql(laptop, "UPDATE prefs SET value = value WHERE entry = 'AppName';"); // a commit without a QSO
        Wait(1100);
        Told();
        if (tool == 0)
            ASSERT_EQ(QProcess::execute("cp", {laptop, log}), 0);
        else if (tool == 1)
            ASSERT_EQ(QProcess::execute("rsync", {"-I", laptop, log}), 0);
        else
            ASSERT_TRUE(::rename(QFile::encodeName(laptop).constData(), QFile::encodeName(log).constData()) ==
                        0);
        Wait(1500);
        Told();
        ASSERT_TRUE(DBModul::DBisConnected);
        // Every QSO the desk stored: in the log, or in a copy kept beside it.
        QStringList kept = Column("callsign");
        for (const QString &f : QDir(folder).entryList({"*.replaced*"}))
            kept += Sql(folder + "/" + f, "SELECT callsign FROM logbook;").split('\n');
        for (const QString &call : stored)
            EXPECT_TRUE(kept.contains(call)) << call.toStdString() << " lost";
        // The window lists exactly the file's rows.
        const auto listed = [&] {
            QStringList out;
            for (int r = 0; r < w->RecentRows().Count(); ++r)
                out << w->RecentRows().Cell(r, 0) + " " + w->RecentRows().Cell(r, 2);
            std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
                return a.section(' ', 0, 0).toInt() < b.section(' ', 0, 0).toInt();
            });
            return out.join(",");
        };
        EXPECT_EQ(listed(),
                  Sql(log,
                      "SELECT group_concat(id || ' ' || callsign, ',') FROM (SELECT * FROM logbook ORDER BY "
                      "id);"));
        // An edit on the edit page, another program changing the row meanwhile or not.
        if (w->ListLog->ListCount() == 0)
            continue;
        const int row = uniform(0, w->ListLog->ListCount() - 1);
        const QString id = w->RecentRows().Cell(row, 0), shownCall = w->RecentRows().Cell(row, 2);
        w->ListLog->SetListIndex(row);
        w->PagePanel1->SetValue(1);
        w->EditEditCall->SetText("K9EDIT");
        const bool elsewhere = uniform(0, 1);
        if (elsewhere)
            Sql(log, "UPDATE logbook SET callsign = 'N0OTHER' WHERE id = " + id + ";");
        fw::DialogScript::ClearShown();
        fw::DialogScript::Push("OK");
        w->PushSave->Push();
        const QString said = fw::DialogScript::Last().text;
        fw::DialogScript::Clear();
        const QString now = Sql(log, "SELECT callsign FROM logbook WHERE id = " + id + ";");
        EXPECT_EQ(now, elsewhere ? QString("N0OTHER") : QString("K9EDIT"))
            << "shown " << shownCall.toStdString() << ", told: " << said.toStdString();
        if (w->PagePanel1->Value() == 1)
            w->PushCancel->Push();
        Wait(1100);
        Told();
        EXPECT_EQ(listed(),
                  Sql(log,
                      "SELECT group_concat(id || ' ' || callsign, ',') FROM (SELECT * FROM logbook ORDER BY "
                      "id);"));
    }
}

// The open log removed or moved away (rm, mv) and Return pressed at once: the QSO is refused and
// kept; within a second the window says that the log is gone from its folder and keeps what it
// held whole as "X.rsd.replaced" beside it, named in full; no log is open then. Once the operator
// puts the log back and opens it, the kept QSO is stored in it.
TEST_F(LogReplaced, ALogGoneFromItsFolderIsToldAsGoneAndKept) {
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "removed");
        if (moved) {
            DBModul::DBInit(log);
            ASSERT_TRUE(DBModul::DBisConnected);
            w->LogChangedElsewhere();
            EXPECT_TRUE(w->StoreHeldQsos());
            EXPECT_EQ(w->HeldQsos(), 0);
            EXPECT_TRUE(Column("callsign").contains("DL6FF")) << "the QSO kept, stored in its log put back";
            shown.clear();
        }
        for (const char *call : {"DL1AA", "DL2BB"})
            ASSERT_TRUE(Type(call));
        const QStringList kept = Column("callsign");
        Told();
        const QString elsewhere = QFileInfo(log).absolutePath() + "/moved-away.rsd";
        QFile::remove(elsewhere);
        ASSERT_TRUE(moved ? QFile::rename(log, elsewhere) : QFile::remove(log));
        EXPECT_FALSE(Type("DL6FF"));
        Wait(1500);
        const std::vector<fw::DialogRecord> told = Told();
        ASSERT_EQ(told.size(), 1u) << "the kept QSO is told in the status line";
        EXPECT_TRUE(w->State().entry.status.startsWith("\"" + Name() + "\" is no longer in its folder"))
            << w->State().entry.status.toStdString();
        EXPECT_TRUE(w->State().entry.status.endsWith(": 1 QSO waits to be stored, the last DL6FF"))
            << w->State().entry.status.toStdString();
        const QString copy = log + (moved ? ".replaced2" : ".replaced");
        EXPECT_EQ(told[0].kind, "Notice");
        EXPECT_EQ(told[0].text,
                  "The log \"" + Name() + "\" is no longer in its folder " + QFileInfo(log).absolutePath() +
                      " (removed, moved, or its disk unmounted) while it was open here. What the "
                      "log held is kept as " +
                      copy + ". Open a log with Log > Open.");
        QStringList sorted = kept;
        sorted.sort();
        EXPECT_EQ(Sql(copy,
                      "PRAGMA integrity_check; SELECT group_concat(callsign) FROM (SELECT callsign FROM "
                      "logbook ORDER BY callsign);"),
                  "ok\n" + sorted.join(","));
        EXPECT_FALSE(DBModul::DBisConnected);
        EXPECT_EQ(w->Entry().EditCall->Text(), "") << "the entry line is ready for the next QSO";
        EXPECT_EQ(w->HeldQsos(), 1) << "the refused QSO is kept";
        ASSERT_TRUE(QFile::copy(copy, log)); // the operator puts it back
    }
}

// The open log on a stick unmounted under it (umount -l): the copy of what it held does not go into
// the empty mount point, which the stick's next mount hides, but into the data folder, named in
// full.
TEST_F(LogReplaced, ALogWhoseDiskIsUnmountedUnderItIsKeptInTheDataFolder) {
    testsupport::FullDisk stick(8192);
    TARVIK_REQUIRE_FULL_DISK(stick);
    Close();
    const QString onStick = stick.File("stick.rsd");
    ASSERT_TRUE(QFile::copy(log, onStick));
    log = onStick;
    DBModul::DBInit(log);
    ASSERT_TRUE(DBModul::DBisConnected);
    w->LogChangedElsewhere();
    shown.clear();
    for (const char *call : {"DL1AA", "DL2BB", "DL3CC"})
        ASSERT_TRUE(Type(call));
    const QStringList kept = Column("callsign");
    Told();
    ASSERT_EQ(::umount2(QFile::encodeName(stick.Path()).constData(), MNT_DETACH), 0);
    Wait(1500);
    const std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 1u);
    const QString copy = fw::Paths::DataFile("stick.rsd.replaced");
    EXPECT_EQ(told[0].text,
              "The log \"stick.rsd\" is no longer in its folder " + stick.Path() +
                  " (removed, moved, or its disk unmounted) while it was open here. What the log held "
                  "is kept as " +
                  copy +
                  " (not in the log's folder, which is no longer on the log's disk). Open a log "
                  "with Log > Open.");
    QStringList sorted = kept;
    sorted.sort();
    EXPECT_EQ(Sql(copy,
                  "PRAGMA integrity_check; SELECT group_concat(callsign) FROM (SELECT callsign FROM logbook "
                  "ORDER BY callsign);"),
              "ok\n" + sorted.join(","));
    EXPECT_TRUE(
        QDir(stick.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty())
        << "nothing in the mount point";
    QFile::remove(copy);
}

// A serial contest whose log goes away while open (a pulled stick): the serial sent counts on
// from the log's last one and the held ones, and so does the QSO number; put back and opened
// again, the log holds every QSO once with the serial it was sent.
TEST_F(LogReplaced, TheSerialCountsOnWhileTheLogIsGone) {
    for (const char *call : {"K1AA", "K2AA", "K3AA"})
        ASSERT_TRUE(Type(call));
    ASSERT_EQ(w->Entry().EditNumTX->Text(), "004");
    const QString opened = DBModul::DBfile.Path();
    ASSERT_TRUE(QFile::rename(log, log + ".away"));
    EXPECT_FALSE(Type("K5AA"));
    Wait(1500); // told gone
    EXPECT_FALSE(DBModul::DBisConnected);
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "005");
    EXPECT_FALSE(Type("K6AA"));
    EXPECT_FALSE(Type("K7AA"));
    EXPECT_EQ(w->HeldQsos(), 3);
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "007");
    EXPECT_EQ(w->Entry().StaticId->Text(), "7") << "the held QSOs count";
    Told();

    QFile::remove(log);
    ASSERT_TRUE(QFile::rename(log + ".away", log)); // put back, and opened again
    DBModul::DBInit(opened);
    ASSERT_TRUE(DBModul::DBisConnected);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 10000));
    EXPECT_EQ(
        Sql(log,
            "SELECT group_concat(callsign || ' ' || numtx, ', ') FROM (SELECT * FROM logbook ORDER BY id)"),
        "K1AA 001, K2AA 002, K3AA 003, K5AA 004, K6AA 005, K7AA 006");
}

} // namespace

namespace {

// What was logged of a QSO and its note (what the history check compares), one text per row.
const char *const kLoggedSql =
    "coalesce(datetime,'')||'|'||coalesce(callsign,'')||'|'||coalesce(band,'')||'|'||coalesce(mode,'')||'|'||"
    "coalesce(rsttx,'')||'|'||coalesce(rstrx,'')||'|'||coalesce(numtx,'')||'|'||coalesce(numrx,'')||'|'||"
    "coalesce(trcvr,'')||'|'||coalesce(op,'')||'|'||coalesce(note,'')";

// Every row of the file: id -> what was logged of it.
std::map<qint64, QString> LoggedRows(const QString &file) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("sqlite3"),
            {"-batch", file, QString("SELECT id || char(9) || %1 FROM logbook;").arg(kLoggedSql)});
    p.waitForFinished(60000);
    std::map<qint64, QString> out;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        out[line.section('\t', 0, 0).toLongLong()] = line.section('\t', 1);
    return out;
}

} // namespace

// Seeded: the window's session (a few QSOs, or past ten thousand), a copy of the log taken, then the
// desk stores, corrects, deletes and notes QSOs old and new; beside it a second logger on the very
// file (tarvik-lanstation) and sqlite3 change QSOs the desk stored and noted: the window says
// nothing of them. Then the copy, changed on the laptop (its own QSOs, a desk QSO it deletes on
// purpose), is put back with cp, rsync or mv while the window runs or while it is stopped, or not at
// all. The oracle: the desk's rows it left after the copy was taken that the copy does not hold as
// left, and nothing else, are counted and named, and kept as the desk left them; the window lists
// exactly the file's rows.
TEST_F(LogReplaced, SeededPutBacksNameExactlyWhatTheCopyLostOfTheWindowsSession) {
    const QString station = lantest::StationExe();
    if (!QFileInfo(station).isExecutable())
        TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is not built");
    const int seeds = qEnvironmentVariableIsSet("TARVIK_PUTBACK_SEEDS")
                          ? qEnvironmentVariableIntValue("TARVIK_PUTBACK_SEEDS")
                          : 4;
    const QString folder = QFileInfo(log).absolutePath();
    const QString laptop = folder + "/laptop.rsd";
    for (int seed = 1; seed <= seeds; ++seed) {
        std::mt19937 rng{quint32(1000 + seed)};
        const auto uniform = [&rng](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(rng);
        };
        const bool big = seed % 6 == 3;
        const int when = uniform(0, 2); // put back while running, while stopped, or not at all
        const char *const tools[] = {"cp", "rsync -I --inplace", "rsync -I", "mv"};
        const QString tool = tools[uniform(0, when == 1 ? 1 : 3)];
        SCOPED_TRACE(QString("seed %1%2: %3")
                         .arg(seed)
                         .arg(big ? ", big" : "")
                         .arg(when == 2 ? QString("nothing put back")
                                        : tool + (when ? " while stopped" : " while open"))
                         .toStdString());
        Close();
        QFile::remove(log);
        for (const QString &f : QDir(folder).entryList({"*.replaced*", "laptop*"}))
            QFile::remove(folder + "/" + f);
        DBModul::ForgetLeft(log);
        OpenWatchedLog();
        ASSERT_TRUE(
            DBModul::DBase->SQLExecute("INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011')"));
        // What the desk left of each row and whether after the copy: the oracle.
        struct Left {
            QString logged; // as left (deleted: as it was)
            bool deleted = false, afterCopy = false;
        };
        std::map<qint64, Left> left;
        bool copied = false;
        const auto leftNow = [&](qint64 id, bool deleted, const QString &before = {}) {
            left[id] = {deleted ? before : LoggedRows(log)[id], deleted, copied};
        };
        const auto idOf = [&](const QString &call) {
            return Sql(log, "SELECT id FROM logbook WHERE callsign = '" + call + "';").toLongLong();
        };
        for (int i = 0, n = uniform(6, 8); i < n; ++i) {
            const QString call = QString("DL%1S%2").arg(i).arg(seed);
            ASSERT_TRUE(Type(call));
            leftNow(idOf(call), false);
        }
        if (big) {
            std::vector<fw::DatabaseRecord> rows;
            for (int i = 0; i < 10050; ++i) {
                fw::DatabaseRecord r;
                r.Column("datetime", QString("2024-03-16 %1:%2:%3")
                                         .arg(i / 3600 % 24, 2, 10, QChar('0'))
                                         .arg(i / 60 % 60, 2, 10, QChar('0'))
                                         .arg(i % 60, 2, 10, QChar('0')));
                r.Column("callsign", QString("W%1BIG").arg(i));
                r.Column("band", "20m");
                r.Column("mode", "CW");
                r.Column("rsttx", "599");
                r.Column("rstrx", "599");
                r.Column("numrx", "5");
                r.Column("trcvr", "Station 1");
                rows.push_back(r);
            }
            for (const DBModul::WriteResult &r : w->LogWrites().InsertMany(rows))
                ASSERT_TRUE(r.ok) << r.error.toStdString();
            for (const auto &[id, logged] : LoggedRows(log))
                if (!left.count(id))
                    left[id] = {logged, false, false};
        }
        ASSERT_EQ(QProcess::execute("cp", {log, laptop}), 0);
        copied = true;
        // The desk after the copy: new QSOs, an older QSO corrected, one deleted, one noted.
        std::vector<qint64> older;
        for (const auto &[id, l] : left)
            if (!l.deleted)
                older.push_back(id);
        std::shuffle(older.begin(), older.end(), rng);
        for (int i = 0, n = uniform(0, 3); i < n; ++i) {
            const QString call = QString("W%1D%2").arg(i).arg(seed);
            ASSERT_TRUE(Type(call));
            leftNow(idOf(call), false);
        }
        if (uniform(0, 1)) {
            fw::DatabaseRecord cols;
            cols.Column("callsign", QString("K%1FIX").arg(seed));
            ASSERT_EQ(w->LogWrites().Update(older[0], cols).status, DBModul::RowWrite::Written);
            leftNow(older[0], false);
        }
        if (uniform(0, 1)) {
            const QString before = LoggedRows(log)[older[1]];
            ASSERT_EQ(w->LogWrites().Delete(older[1]).status, DBModul::RowWrite::Written);
            leftNow(older[1], true, before);
        }
        if (uniform(0, 1)) {
            ASSERT_EQ(w->LogWrites().SetNote(older[2], QString("QSB %1").arg(seed)).status,
                      DBModul::RowWrite::Written);
            leftNow(older[2], false);
        }
        // Another logger on the very file changes QSOs the desk stored and noted, and sqlite3 too:
        // their changes, not a copy put back.
        {
            QStringList commands;
            const auto key = [&](qint64 id) {
                const QStringList f = LoggedRows(log)[id].split('|');
                QString at = f.value(0);
                at.replace(' ', 'T');
                return QString("%1 %2 %3 %4").arg(at, f.value(1), f.value(2), f.value(3));
            };
            if (uniform(0, 1))
                commands << "edit " + key(older[3]) + QString(" N%1TEAM").arg(seed);
            if (uniform(0, 1) && left.count(older[2]) && !left[older[2]].deleted)
                commands << "delete " + key(older[2]);
            if (uniform(0, 1))
                commands << "note " + key(older[4]) + " noted by the second logger";
            commands << "log 2024-03-18T09:00:00 JA1TEAM 20m CW 599";
            lantest::Proc second({}, {"--name", "S2", "--log", log, "--bind", "127.0.0.1", "--port",
                                      QString::number(39500 + int(::getpid() % 400) * 8 + seed % 8),
                                      "--targets", "127.0.0.1", "--contest", "6"});
            ASSERT_TRUE(second.Start());
            for (const QString &c : commands)
                EXPECT_NE(second.One(c), "fail") << c.toStdString() << second.Errors().toStdString();
            second.Ask("quit");
            second.Kill();
            EXPECT_FALSE(second.Errors().contains("told:")) << second.Errors().toStdString();
            if (uniform(0, 1))
                Sql(log, QString("UPDATE logbook SET note = 'by sqlite3' WHERE id = %1;").arg(older[0]));
        }
        Wait(1200);
        EXPECT_TRUE(Said().empty()) << "another writer's changes are no copy put back: "
                                    << Said().join("\n").toStdString();
        ASSERT_TRUE(DBModul::DBisConnected);
        EXPECT_EQ(w->HeldQsos(), 0);
        if (when == 2)
            continue;
        // The laptop: a QSO of its own, and one of the desk's older QSOs deleted on purpose.
        Sql(laptop,
            "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numtx, numrx, trcvr, op) "
            "SELECT '2024-03-19 10:00:00', 'VK1LAP', band, mode, rsttx, rstrx, numtx, numrx, trcvr, op FROM "
            "logbook WHERE callsign LIKE 'DL%S%' LIMIT 1;");
        if (uniform(0, 1))
            Sql(laptop, QString("DELETE FROM logbook WHERE id = %1;").arg(older[5]));
        const std::map<qint64, QString> there = LoggedRows(laptop);
        std::set<QString> lostCalls;
        int lost = 0;
        for (const auto &[id, l] : left) {
            if (!l.afterCopy)
                continue;
            const auto t = there.find(id);
            const bool gone =
                l.deleted ? t != there.end() && t->second.section('|', 1, 1) == l.logged.section('|', 1, 1)
                          : t == there.end() || t->second != l.logged;
            if (gone) {
                ++lost;
                lostCalls.insert(l.logged.section('|', 1, 1));
            }
        }
        Told();
        const QStringList keptBefore = QDir(folder).entryList({"*.replaced*"});
        if (when == 1)
            Close();
        const QString moved = folder + "/moving.rsd";
        QFile::remove(moved);
        ASSERT_TRUE(QFile::copy(laptop, moved));
        if (tool == "mv")
            ASSERT_EQ(QProcess::execute("mv", {moved, log}), 0);
        else if (tool.startsWith("rsync"))
            ASSERT_EQ(QProcess::execute("rsync", tool.split(' ').mid(1) + QStringList{moved, log}), 0);
        else
            ASSERT_EQ(QProcess::execute("cp", {moved, log}), 0);
        if (when == 1) {
            fw::DialogScript::PushFile(log);
            ASSERT_TRUE(w->_LogOpen_Action());
        } else {
            Wait(1500);
        }
        ASSERT_TRUE(DBModul::DBisConnected);
        const QStringList said = Said();
        QString notice;
        for (const QString &s : said)
            if (s.contains("went back to an earlier state") || s.contains("was replaced by another file") ||
                s.contains("is not the file this program left"))
                notice = s;
        const bool renamed = when == 0 && (tool == "mv" || tool == "rsync -I");
        if (lost == 0 && !renamed) {
            EXPECT_TRUE(notice.isEmpty() || notice.contains("Every QSO the logger holds is in it as it was"))
                << notice.toStdString();
        } else {
            ASSERT_FALSE(notice.isEmpty()) << said.join("\n").toStdString();
            const QRegularExpression counted(
                " (\\d+) QSOs? (the logger showed as stored|of its sessions here) ");
            const QRegularExpressionMatch m = counted.match(notice);
            EXPECT_EQ(m.hasMatch() ? m.captured(1).toInt() : 0, lost) << notice.toStdString();
            // Each QSO named as its call, date-time, band and mode.
            static const QRegularExpression named("(?:^|, )(\\S+) \\d{4}-\\d\\d-\\d\\d ");
            if (m.hasMatch())
                for (auto it =
                         named.globalMatch(notice.mid(m.capturedEnd()).section(": ", 1).section(". ", 0, 0));
                     it.hasNext();) {
                    const QString call = it.next().captured(1);
                    EXPECT_TRUE(lostCalls.count(call)) << "named, not lost: " << call.toStdString();
                }
        }
        // Kept as the desk left them (in a copy of the file now with them put in it; a file renamed
        // over the log keeps the one it replaced whole).
        QString kept;
        for (const QString &f : QDir(folder).entryList({"*.replaced*"}))
            if (!keptBefore.contains(f))
                kept = folder + "/" + f;
        if (lost > 0 && !renamed) {
            ASSERT_FALSE(kept.isEmpty());
            const std::map<qint64, QString> keptRows = LoggedRows(kept);
            for (const auto &[id, l] : left) {
                const auto t = there.find(id);
                if (!l.afterCopy ||
                    !(l.deleted ? t != there.end() : t == there.end() || t->second != l.logged))
                    continue;
                const auto k = keptRows.find(id);
                if (l.deleted)
                    EXPECT_TRUE(k == keptRows.end() ||
                                k->second.section('|', 1, 1) != l.logged.section('|', 1, 1))
                        << id;
                else
                    EXPECT_TRUE(k != keptRows.end() && k->second == l.logged) << id;
            }
        }
        // The window lists exactly the file's rows.
        Wait(1200);
        Said();
        QStringList listed;
        for (int r = 0; r < w->RecentRows().Count(); ++r)
            listed << w->RecentRows().Cell(r, 0) + " " + w->RecentRows().Cell(r, 2);
        std::sort(listed.begin(), listed.end(), [](const QString &a, const QString &b) {
            return a.section(' ', 0, 0).toInt() < b.section(' ', 0, 0).toInt();
        });
        // (The list shows this station's QSOs: not the second logger's.)
        if (!big) {
            EXPECT_EQ(
                listed.join(","),
                Sql(log,
                    "SELECT group_concat(id || ' ' || callsign, ',') FROM (SELECT * FROM logbook WHERE trcvr "
                    "<> 'S2' ORDER BY id);"));
        }
        ASSERT_TRUE(Type(QString("DL9Z%1").arg(seed))) << "the log goes on";
    }
}
