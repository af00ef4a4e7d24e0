// The station program (tarvik-lanstation) on a log with files beside it as crashes, restores and
// other programs leave them: the log's own journal beside a backup put back over it is set aside
// and said, not rolled into the backup; a fifo as the journal never holds the program; a kill
// inside the switch of an earlier release's log from WAL mode is mended when the program opens the
// log next, so that what it stores is in the file itself.
#include "tests/common/CutWriter.h"
#include "tests/common/Fifo.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/lan/StationProc.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace lantest;

class StationLogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(StationExe()) || QStandardPaths::findExecutable("sqlite3").isEmpty() ||
            testsupport::KillAtSyncLibrary().isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation, sqlite3 or the kill-at-sync library is missing");
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath("S.rsd");
    }
    QStringList Args(const QString &file = {}) const {
        return {"--name",    "S1",        "--log",     file.isEmpty() ? log : file,
                "--bind",    "127.0.0.1", "--port",    QString::number(port),
                "--targets", "127.0.0.1", "--contest", "6"};
    }
    // The station started on file (the log when empty), n QSOs "<prefix><i>AB" logged, and ended.
    void LogQsos(int from, int n, const QString &file = {}, const QString &prefix = "DL") {
        Proc p({}, Args(file));
        ASSERT_TRUE(p.Start());
        for (int i = from; i < from + n; ++i) {
            const QString answer = p.One(QString("log %1 %2%3AB 20m CW 599").arg(Stamp(i), prefix).arg(i));
            ASSERT_TRUE(answer.startsWith("id ")) << answer.toStdString() << p.Errors().toStdString();
        }
        p.Ask("quit");
        p.Kill();
        EXPECT_FALSE(p.Errors().contains("told:")) << p.Errors().toStdString();
    }
    // The station on file logging one QSO "<call>", killed at its nth sync to the disk.
    testsupport::CutRun CutStation(const QString &file, const QString &call, int nth) {
        return testsupport::RunCutAtSync(
            StationExe(), Args(file), nth,
            QString("log %1 %2 40m CW 599\nquit\n").arg(Stamp(900), call).toUtf8());
    }
    QStringList Calls(const QString &file) {
        return Scalar(file, "SELECT callsign FROM logbook ORDER BY id;").split('\n', Qt::SkipEmptyParts);
    }
    // The station started on the log and ended: what it told on its error output.
    QString Opened(int *qsos = nullptr, int *integrity = nullptr) {
        Proc p({}, Args());
        EXPECT_TRUE(p.Start());
        if (qsos)
            *qsos = p.StateValue("qsos");
        if (integrity)
            *integrity = p.StateValue("integrity");
        p.Ask("quit");
        p.Kill();
        return p.Errors();
    }
    QString Scalar(const QString &file, const QString &sql) {
        QString out;
        testsupport::Sqlite3(file, sql, &out);
        return out;
    }
    // Bytes 18 and 19 of the file's header: 1 for the rollback journal, 2 for WAL mode.
    static int HeaderMode(const QString &file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray h = f.read(20);
        return h.size() == 20 && h[18] == h[19] ? int(h[18]) : -1;
    }

    QTemporaryDir dir;
    QString log;
    int port = 38700 + int(::getpid() % 500);
};

// The running station's log copied off (a laptop's copy), QSOs logged on both, the laptop's put back
// over the log with cp, whether the desk logged more, as many or fewer QSOs than the laptop (a
// station's start writes too, so the laptop's counter passes the desk's with fewer QSOs): at its
// next command the station says which of its QSOs the file lost and keeps them in "X.rsd.replaced",
// goes on with the file as it is now, and gives no id of them again.
TEST_F(StationLogFiles, AnotherCopysHistoryPutBackUnderTheStationIsToldAndItsQsosKept) {
    struct Case {
        int desk, laptop;
    };
    for (const Case c : {Case{2, 5}, Case{3, 3}, Case{5, 2}}) {
        SCOPED_TRACE(QString("desk %1, laptop %2").arg(c.desk).arg(c.laptop).toStdString());
        for (const QString &f : QDir(dir.path()).entryList({"S.rsd*", "laptop.rsd*"}))
            QFile::remove(dir.filePath(f));
        LogQsos(0, 3);
        Proc desk({}, Args());
        ASSERT_TRUE(desk.Start());
        const QString laptop = dir.filePath("laptop.rsd");
        ASSERT_EQ(QProcess::execute("cp", {log, laptop}), 0);
        for (int i = 0; i < c.desk; ++i)
            ASSERT_TRUE(desk.One(QString("log %1 W%2DESK 20m CW 599").arg(Stamp(100 + i)).arg(i + 1))
                            .startsWith("id "));
        {
            Proc away({}, Args(laptop));
            ASSERT_TRUE(away.Start());
            for (int i = 0; i < c.laptop; ++i)
                ASSERT_TRUE(away.One(QString("log %1 JA%2LAP 20m CW 599").arg(Stamp(200 + i)).arg(i + 1))
                                .startsWith("id "));
            away.Ask("quit");
            away.Kill();
        }
        ASSERT_EQ(QProcess::execute("cp", {laptop, log}), 0);
        const QString next = desk.One(QString("log %1 DL9ZZ 20m CW 599").arg(Stamp(300)));
        EXPECT_TRUE(next.startsWith("id ")) << next.toStdString();
        const int id = next.mid(3).toInt();
        desk.Ask("quit");
        desk.Kill();
        const QString told = desk.Errors();
        EXPECT_TRUE(told.contains("went back to an earlier state")) << told.toStdString();
        for (int i = 0; i < c.desk; ++i)
            EXPECT_TRUE(told.contains(QString("W%1DESK ").arg(i + 1))) << told.toStdString();
        QStringList deskCalls;
        for (int i = 0; i < c.desk; ++i)
            deskCalls << QString("W%1DESK").arg(i + 1);
        EXPECT_EQ(Scalar(log + ".replaced",
                         "SELECT group_concat(callsign) FROM (SELECT callsign FROM logbook WHERE callsign "
                         "LIKE '%DESK' ORDER BY id);")
                      .trimmed(),
                  deskCalls.join(","));
        EXPECT_EQ(Scalar(log, "SELECT count(*) FROM logbook WHERE callsign LIKE 'JA%';").trimmed().toInt(),
                  c.laptop);
        EXPECT_GT(id, 3 + std::max(c.desk, c.laptop)) << "no id the desk gave given again";
        EXPECT_EQ(Scalar(log, "PRAGMA integrity_check;").trimmed(), "ok");
    }
}

// Another copy put in the place of the running station's log by a rename (mv, or rsync, which
// writes a new file and renames it over the log): within a second, or at the next command, or at
// quit at once, the station names the QSOs of its own the file now there lacks, keeps what its
// connection still reads of the file it had open as "X.rsd.replaced", and goes on with the file in
// place: "log" stores into it under an id none of its QSOs had, "rows" lists exactly its QSOs.
TEST_F(StationLogFiles, ACopyRenamedOverTheRunningStationsLogIsToldKeptAndUsed) {
    if (QStandardPaths::findExecutable("rsync").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("rsync is not installed");
    struct Case {
        const char *how; // mv or rsync
        bool quitAtOnce; // the station told to quit right after the rename
    };
    for (const Case c : {Case{"mv", false}, Case{"rsync", false}, Case{"mv", true}}) {
        SCOPED_TRACE(QString("%1%2").arg(c.how, c.quitAtOnce ? ", quit at once" : "").toStdString());
        DBModul::ForgetLeft(log);
        for (const QString &f : QDir(dir.path()).entryList({"S.rsd*", "laptop.rsd*"}))
            QFile::remove(dir.filePath(f));
        LogQsos(0, 3);
        Proc desk({}, Args());
        ASSERT_TRUE(desk.Start());
        const QString laptop = dir.filePath("laptop.rsd");
        ASSERT_EQ(QProcess::execute("cp", {log, laptop}), 0);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(desk.One(QString("log %1 W%2DESK 20m CW 599").arg(Stamp(100 + i)).arg(i + 1))
                            .startsWith("id "));
        testsupport::Sqlite3(laptop, "INSERT INTO logbook (datetime, callsign, band, mode, trcvr, op) VALUES "
                                     "('2024-03-16 11:00:00', 'JA1LAP', '20m', 'CW', 'S1', 'OP');");
        ASSERT_EQ(QProcess::execute(c.how, QString(c.how) == "mv" ? QStringList{laptop, log}
                                                                  : QStringList{"-I", laptop, log}),
                  0);
        int id = 0;
        QStringList rows;
        if (!c.quitAtOnce) {
            if (QString(c.how) == "rsync")
                QThread::msleep(2500); // noticed by the station's own watch, not by a command
            const QString next = desk.One(QString("log %1 DL9ZZ 20m CW 599").arg(Stamp(300)));
            ASSERT_TRUE(next.startsWith("id ")) << next.toStdString() << desk.Errors().toStdString();
            id = next.mid(3).toInt();
            rows = desk.Ask("rows");
        }
        desk.Ask("quit");
        desk.Kill();
        const QString told = desk.Errors();
        EXPECT_TRUE(told.contains("was replaced by another file while it was open here"))
            << told.toStdString();
        EXPECT_TRUE(
            told.contains("2 QSOs the logger showed as stored are not in that file as they were: W1DESK "))
            << told.toStdString();
        EXPECT_TRUE(told.contains("W2DESK ")) << told.toStdString();
        EXPECT_EQ(told.count("was replaced by another file"), 1) << "told once";
        EXPECT_EQ(Scalar(log + ".replaced", "PRAGMA integrity_check; SELECT group_concat(callsign) FROM "
                                            "(SELECT callsign FROM logbook ORDER BY id);")
                      .trimmed(),
                  "ok\nDL0AB,DL1AB,DL2AB,W1DESK,W2DESK")
            << "what the station stored, kept";
        const QStringList calls = Calls(log);
        if (c.quitAtOnce) {
            EXPECT_EQ(calls, (QStringList{"DL0AB", "DL1AB", "DL2AB", "JA1LAP"}));
            continue;
        }
        EXPECT_EQ(calls, (QStringList{"DL0AB", "DL1AB", "DL2AB", "JA1LAP", "DL9ZZ"}));
        EXPECT_GT(id, 5) << "no id the station gave given again";
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.back(), "end");
        EXPECT_EQ(rows.size() - 1, calls.size()) << rows.join("\n").toStdString();
        EXPECT_TRUE(rows.join("\n").contains("JA1LAP"));
        EXPECT_FALSE(rows.join("\n").contains("W1DESK"))
            << "the file in place is listed, not the one unlinked";
        EXPECT_EQ(Scalar(log, "PRAGMA integrity_check;").trimmed(), "ok");
    }
}

// A copy put back while the station is stopped (the desk corrected a QSO, logged K7XHT and quit; a
// copy taken before, with QSOs of its own, put in place by cp or mv): the next start says that the
// file is not the one the station left, names the QSOs of its last run the file lacks (the edit,
// K7XHT), keeps them in "X.rsd.replaced" and gives none of their ids again. A copy that holds all
// of them, and a change of another program on this very file (sqlite3 deleting an older QSO), are
// the file's own history: nothing is said.
TEST_F(StationLogFiles, ACopyPutBackWhileTheStationIsStoppedIsToldAtItsNextStart) {
    struct Case {
        const char *how;   // cp, mv, or sqlite3 (a delete on the log itself)
        bool copiedAfter;  // the laptop's copy taken after the desk's last run
        QStringList named; // the desk's QSOs the start names
    };
    const QString laptop = dir.filePath("laptop.rsd");
    for (const Case &c : {Case{"cp", false, {"DL1XYZ", "K7XHT"}}, Case{"mv", false, {"DL1XYZ", "K7XHT"}},
                          Case{"cp", true, {}}, Case{"sqlite3", false, {}}}) {
        SCOPED_TRACE(QString("%1%2").arg(c.how, c.copiedAfter ? ", copied after" : "").toStdString());
        DBModul::ForgetLeft(log);
        DBModul::ForgetLeft(laptop); // the laptop's copy is made anew in each round
        for (const QString &f : QDir(dir.path()).entryList({"S.rsd*", "laptop.rsd*"}))
            QFile::remove(dir.filePath(f));
        LogQsos(0, 3);
        if (!c.copiedAfter) {
            ASSERT_EQ(QProcess::execute("cp", {log, laptop}), 0);
        }
        {
            Proc desk({}, Args());
            ASSERT_TRUE(desk.Start());
            ASSERT_EQ(desk.One(QString("edit %1 DL1AB 20m CW DL1XYZ").arg(Stamp(1))), "ok");
            ASSERT_TRUE(desk.One(QString("log %1 K7XHT 20m CW 599").arg(Stamp(50))).startsWith("id "));
            desk.Ask("quit");
            desk.Kill();
        }
        if (c.copiedAfter) {
            ASSERT_EQ(QProcess::execute("cp", {log, laptop}), 0);
        }
        if (QString(c.how) == "sqlite3") {
            testsupport::Sqlite3(log, "DELETE FROM logbook WHERE callsign = 'DL0AB';");
        } else {
            LogQsos(200, 3, laptop, "LAP");
            ASSERT_EQ(QProcess::execute(c.how, {laptop, log}), 0);
        }
        const QStringList before = Calls(log);
        Proc desk({}, Args());
        ASSERT_TRUE(desk.Start());
        const QString next = desk.One(QString("log %1 DL9ZZ 20m CW 599").arg(Stamp(300)));
        ASSERT_TRUE(next.startsWith("id ")) << next.toStdString() << desk.Errors().toStdString();
        desk.Ask("quit");
        desk.Kill();
        const QString told = desk.Errors();
        EXPECT_EQ(Calls(log), before + QStringList{"DL9ZZ"}) << "the file as it is is used";
        if (c.named.isEmpty()) {
            EXPECT_FALSE(told.contains("told:")) << told.toStdString();
            EXPECT_FALSE(QFile::exists(log + ".replaced"));
            continue;
        }
        EXPECT_TRUE(told.contains("told: The log \"S.rsd\" is not the file this program left when it last "
                                  "closed it"))
            << told.toStdString();
        EXPECT_TRUE(told.contains("2 QSOs of its sessions here are no longer in it as they were"))
            << told.toStdString();
        for (const QString &call : c.named)
            EXPECT_TRUE(told.contains(call + " ")) << call.toStdString() << told.toStdString();
        EXPECT_EQ(Scalar(log + ".replaced", "PRAGMA integrity_check; SELECT group_concat(callsign) FROM "
                                            "(SELECT callsign FROM logbook WHERE callsign IN ('DL1XYZ', "
                                            "'K7XHT') ORDER BY id);")
                      .trimmed(),
                  "ok\nDL1XYZ,K7XHT");
        EXPECT_GT(next.mid(3).toInt(), 4) << "K7XHT's id is not given again";
    }
}

// A log of 10 QSOs copied aside, 5 more, a writer killed inside a commit, the backup put back: the
// station opens the backup sound, with its 10 QSOs, and says on its error output that it set the
// journal aside.
TEST_F(StationLogFiles, ABackupPutBackOverTheLogAfterACrashOpensSound) {
    LogQsos(0, 10);
    ASSERT_EQ(QProcess::execute("cp", {log, log + ".bak"}), 0);
    LogQsos(10, 5);
    const testsupport::CutRun r =
        testsupport::Sqlite3CutAtSync(log, "UPDATE logbook SET note = 'cut off'", 4);
    ASSERT_TRUE(r.killed);
    ASSERT_TRUE(testsupport::HotJournalBeside(log));
    ASSERT_EQ(QProcess::execute("cp", {log + ".bak", log}), 0);
    Proc p({}, Args());
    ASSERT_TRUE(p.Start());
    EXPECT_EQ(p.StateValue("integrity"), 1);
    EXPECT_EQ(p.StateValue("qsos"), 10);
    EXPECT_TRUE(p.One(QString("log %1 K1END 20m CW 599").arg(Stamp(99))).startsWith("id "));
    p.Ask("quit");
    p.Kill();
    EXPECT_TRUE(
        p.Errors().contains("told: A journal file that is not the log's own lay beside the log \"S.rsd\": "
                            "S.rsd-journal"))
        << p.Errors().toStdString();
    EXPECT_TRUE(p.Errors().contains("It was moved aside as S.rsd-journal.foreign"));
    EXPECT_EQ(Scalar(log, "PRAGMA integrity_check; SELECT count(*) FROM logbook;"), "ok\n11");
}

// A fifo as the log's journal while the station runs: its next QSO is stored at once (a fifo
// opened for reading would hold the program until something writes into it), and it says what it
// moved aside.
TEST_F(StationLogFiles, AFifoAsTheJournalNeverHoldsTheStation) {
    LogQsos(0, 3);
    Proc p({}, Args());
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(p.One(QString("log %1 DL9AA 20m CW 599").arg(Stamp(50))).startsWith("id "));
    const QString journal = log + "-journal";
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0644), 0);
    // Lets a program held by the fifo go on after 3 s, so that the test ends either way.
    std::atomic<bool> done{false};
    int released = 0;
    std::thread unblock([&] { released = testsupport::UnblockFifo(journal, done); });
    const QString answer = p.One(QString("log %1 DL9BB 20m CW 599").arg(Stamp(51)));
    done = true;
    unblock.join();
    EXPECT_TRUE(answer.startsWith("id ")) << answer.toStdString();
    EXPECT_EQ(released, 0) << "the station waited on the journal";
    EXPECT_EQ(p.StateValue("qsos"), 5);
    p.Ask("quit");
    p.Kill();
    EXPECT_TRUE(
        p.Errors().contains("told: A file that is not the log's own journal lay beside the log \"S.rsd\": "
                            "S.rsd-journal is a named pipe (fifo). It was moved aside as "
                            "S.rsd-journal.foreign"))
        << p.Errors().toStdString();
    EXPECT_EQ(Scalar(log, "PRAGMA integrity_check; SELECT count(*) FROM logbook;"), "ok\n5");
}

// The station's record of how it left the log ("left-logs/<key>.left" in the data folder) a named
// pipe: the station starts, stores and quits as ever, says once which file it is, and leaves it.
TEST_F(StationLogFiles, AFifoAsTheRecordOfHowTheLogWasLeftNeverHoldsTheStation) {
    LogQsos(0, 3);
    const QString record = DBModul::LeftRecordFile(log);
    QFile::remove(record);
    ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
    std::atomic<bool> done{false};
    int released = 0;
    std::thread unblock([&] { released = testsupport::UnblockFifo(record, done); });
    Proc p({}, Args());
    ASSERT_TRUE(p.Start());
    const QString answer = p.One(QString("log %1 DL9AA 20m CW 599").arg(Stamp(50)));
    p.Ask("quit");
    p.Kill();
    done = true;
    unblock.join();
    EXPECT_TRUE(answer.startsWith("id ")) << answer.toStdString();
    EXPECT_EQ(released, 0) << "the station waited on the named pipe";
    struct stat st {};
    EXPECT_TRUE(::lstat(QFile::encodeName(record).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
        << "left as it was";
    EXPECT_EQ(p.Errors().count("is a named pipe, not a file: it is left alone"), 1)
        << p.Errors().toStdString();
    QFile::remove(record);
    EXPECT_EQ(Calls(log), (QStringList{"DL0AB", "DL1AB", "DL2AB", "DL9AA"}));
}

// A log the station makes anew has the log's guard from its first write on: a trigger sqlite3 puts
// into it while the station runs never runs in the station's writes, and the station says why it
// stores no more.
TEST_F(StationLogFiles, ALogTheStationMadeRunsNoSqlOfItsOwn) {
    QFile::remove(log);
    Proc p({}, Args());
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(p.One(QString("log %1 DL1AA 20m CW 599").arg(Stamp(1))).startsWith("id "));
    testsupport::Sqlite3(log,
                         "CREATE TRIGGER wipe AFTER INSERT ON logbook BEGIN DELETE FROM logbook WHERE id "
                         "<> NEW.id; END;");
    EXPECT_EQ(p.One(QString("log %1 DL2BB 20m CW 599").arg(Stamp(2))), "fail");
    EXPECT_EQ(p.One(QString("log %1 DL3CC 20m CW 599").arg(Stamp(3))), "fail");
    p.Ask("quit");
    p.Kill();
    EXPECT_EQ(p.Errors().count("\"S.rsd\" now holds SQL of its own that would run in the logger's writes "
                               "(trigger \"wipe\")"),
              1)
        << p.Errors().toStdString();
    EXPECT_EQ(Calls(log), QStringList{"DL1AA"});
}

// An earlier release's log (WAL mode, 30 QSOs); the station killed inside its switch back to the
// rollback journal, where the file's header says rollback but SQLite's recovery puts WAL mode back.
// Its next run reads the mode after that recovery and switches again: the 20 QSOs it stores are in
// a copy of the file alone taken while it runs, and no -wal is left.
TEST_F(StationLogFiles, AKillInsideTheSwitchOfAnEarlierReleasesLogLeavesNoWal) {
    const QString earlier = dir.filePath("earlier.rsd");
    {
        QString sql = "PRAGMA journal_mode=WAL; ";
        for (const QString &s : DBModul::SchemaStatements(6))
            sql += s + "; ";
        sql += "INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011'), ('ContestNumber', '6'); ";
        for (int i = 0; i < 30; ++i)
            sql +=
                QString("INSERT INTO logbook (datetime, callsign, band, mode) VALUES ('%1', 'OLD%2', '20m', "
                        "'CW'); ")
                    .arg(Stamp(i).replace('T', ' '))
                    .arg(i);
        testsupport::Sqlite3(earlier, sql);
    }
    ASSERT_EQ(HeaderMode(earlier), 2);
    bool found = false;
    for (int k = 1; k <= 40 && !found; ++k) {
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(log + suffix);
        ASSERT_TRUE(QFile::copy(earlier, log));
        const testsupport::CutRun r = testsupport::RunCutAtSync(StationExe(), Args(), k, "quit\n");
        ASSERT_TRUE(r.started);
        found = r.killed && HeaderMode(log) == 1 && testsupport::HotJournalBeside(log);
    }
    ASSERT_TRUE(found) << "no kill left the switch half done";
    Proc p({}, Args());
    ASSERT_TRUE(p.Start());
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(p.One(QString("log %1 DL%2NEW 20m CW 599").arg(Stamp(100 + i)).arg(i)).startsWith("id "));
    EXPECT_FALSE(QFileInfo::exists(log + "-wal")) << "the station writes into a -wal";
    const QString copy = dir.filePath("copy.rsd");
    ASSERT_EQ(QProcess::execute("cp", {log, copy}), 0); // the file alone
    EXPECT_EQ(Scalar(copy, "PRAGMA integrity_check; SELECT count(*) FROM logbook WHERE callsign LIKE 'DL%';"),
              "ok\n20");
    p.Ask("quit");
    p.Kill();
    EXPECT_EQ(HeaderMode(log), 1);
    EXPECT_FALSE(QFileInfo::exists(log + "-wal"));
    EXPECT_EQ(Scalar(log, "PRAGMA journal_mode; SELECT count(*) FROM logbook;"), "delete\n50");
}

// A log of 30 QSOs copied to a laptop; this PC logs some QSOs and then one whose commit is cut
// off (its hot journal stays, as the README tells); the laptop logs QSOs of its own (with the
// station, or sqlite3: another program) and its file is copied back over this PC's, the journal
// beside it. The station opens the laptop's log as it is, sound, and says it set the journal
// aside wherever SQLite's rollback of it would change more than the first page (a journal whose
// rollback changes nothing the log holds may be taken without a word); every kill of the commit
// that leaves a hot journal.
TEST_F(StationLogFiles, ACopyOfTheLogWrittenElsewhereNeverTakesTheJournalOfThisPc) {
    LogQsos(0, 30);
    const QString base = dir.filePath("base.rsd");
    ASSERT_TRUE(QFile::copy(log, base));
    QDir(dir.path()).mkdir("laptop");
    const QString laptop = dir.filePath("laptop/S.rsd");
    struct Case {
        int here, there;
        bool sqlite3; // the laptop's QSOs stored by sqlite3
    };
    int cut = 0;
    for (const Case &c : {Case{0, 1, false}, Case{1, 1, false}, Case{2, 3, false}, Case{1, 1, true}})
        for (int k = 1; k <= 8; ++k) {
            SCOPED_TRACE(QString("%1 QSOs here, %2 on the laptop%3, killed at sync %4")
                             .arg(c.here)
                             .arg(c.there)
                             .arg(c.sqlite3 ? " by sqlite3" : "")
                             .arg(k)
                             .toStdString());
            // Each round starts from files the station never left (its record of how it left them
            // would name the QSOs of the round before, rightly, as missing).
            DBModul::ForgetLeft(log);
            DBModul::ForgetLeft(laptop);
            for (const QString &f :
                 {log, laptop, log + "-journal", log + "-journal.foreign", laptop + "-journal"})
                QFile::remove(f);
            ASSERT_TRUE(QFile::copy(base, log));
            ASSERT_TRUE(QFile::copy(base, laptop));
            LogQsos(100, c.here);
            const testsupport::CutRun r = CutStation(log, "PC1CUT", k);
            ASSERT_TRUE(r.started);
            if (!r.killed || !testsupport::HotJournalBeside(log))
                continue;
            ++cut;
            if (c.sqlite3) {
                for (int i = 0; i < c.there; ++i)
                    testsupport::Sqlite3(laptop,
                                         QString("INSERT INTO logbook (datetime, callsign, band, mode) "
                                                 "VALUES ('2024-03-16 11:00:0%1', 'LAP%1', '20m', 'CW');")
                                             .arg(i));
            } else {
                LogQsos(200, c.there, laptop, "LAP");
            }
            const QStringList laptops = Calls(laptop);
            ASSERT_EQ(laptops.size(), 30 + c.there);
            ASSERT_EQ(QProcess::execute("cp", {laptop, log}), 0);
            const bool harmless = testsupport::RollbackChangesOnlyPageOne(log, log + "-journal");
            int qsos = 0, integrity = 0;
            const QString told = Opened(&qsos, &integrity);
            EXPECT_EQ(qsos, 30 + c.there);
            EXPECT_EQ(integrity, 1);
            if (!harmless || told.contains("told:")) {
                EXPECT_TRUE(told.contains("told: A journal file that is not the log's own lay beside the log "
                                          "\"S.rsd\"") ||
                            told.contains("told: A journal file whose bytes can't show whether it is the "
                                          "log's own lay beside the log \"S.rsd\""))
                    << told.toStdString();
                EXPECT_TRUE(told.contains("It was moved aside as S.rsd-journal.foreign"));
            }
            EXPECT_FALSE(told.contains("damaged")) << told.toStdString();
            EXPECT_EQ(Calls(log), laptops);
            EXPECT_EQ(Scalar(log, "PRAGMA integrity_check;"), "ok");
        }
    EXPECT_GE(cut, 8) << "kills that left a hot journal";
}

// Another computer's log of the same name, with QSOs of its own, and its crash journal brought
// beside this PC's log by a folder sync (its writer, the station or sqlite3, killed inside a
// commit): this PC's log keeps its own 21 QSOs and nothing of the other's.
TEST_F(StationLogFiles, AnotherComputersJournalOfALogOfTheSameNameIsSetAside) {
    LogQsos(0, 21);
    const QStringList own = Calls(log);
    QDir(dir.path()).mkdir("pc2");
    const QString other = dir.filePath("pc2/S.rsd");
    for (const bool bySqlite3 : {false, true}) {
        SCOPED_TRACE(bySqlite3 ? "sqlite3's journal" : "the station's journal");
        QFile::remove(other);
        QFile::remove(other + "-journal");
        LogQsos(500, 30, other, "PC");
        bool hot = false;
        for (int k = 4; k <= 8 && !hot; ++k) {
            const testsupport::CutRun r =
                bySqlite3 ? testsupport::Sqlite3CutAtSync(other, "UPDATE logbook SET note = 'pc2'", k)
                          : CutStation(other, "PC2CUT", k);
            hot = r.killed && testsupport::HotJournalBeside(other) && testsupport::ChangeCounter(other) != 0;
        }
        ASSERT_TRUE(hot);
        QFile::remove(log + "-journal.foreign");
        ASSERT_TRUE(QFile::copy(other + "-journal", log + "-journal"));
        int qsos = 0, integrity = 0;
        const QString told = Opened(&qsos, &integrity);
        EXPECT_EQ(qsos, 21);
        EXPECT_EQ(integrity, 1);
        EXPECT_TRUE(told.contains("It was moved aside as S.rsd-journal.foreign")) << told.toStdString();
        EXPECT_EQ(Calls(log), own);
    }
}

// Journals without a copy of page 1 (sqlite3 with a small cache writes the pages of a large
// update into the file before it journals page 1): another log's of the same size beside the
// log, and the log's own. Another log's is never rolled in: it is set aside and named, the log
// stays as it is and is checked whole. The log's own, cut off half-way through the update, is
// rolled back as SQLite rolls it back. The station's own writes
// journal page 1 whatever the size of the write: each of its kills inside the rescoring of a
// 40,000-QSO log (more pages than its cache holds) leaves a journal with page 1 that is rolled
// back.
TEST_F(StationLogFiles, AJournalWithoutPageOneIsNeverRolledIn) {
    LogQsos(0, 300);
    const QStringList own = Calls(log);
    const QString copy = dir.filePath("copy.rsd");
    const QString cutUpdate =
        "PRAGMA cache_size = 3; UPDATE logbook SET band = '40m';"; // rows keep their size
    const auto bytes = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The first kill that leaves a hot journal without page 1, of a fresh copy of from at file,
    // after pages of the update were written into the file.
    const auto pageOneLess = [&](const QString &from, const QString &file) {
        for (int k = 3; k <= 40; ++k) {
            QFile::remove(file);
            QFile::remove(file + "-journal");
            if (!QFile::copy(from, file))
                return false;
            const testsupport::CutRun r = testsupport::Sqlite3CutAtSync(file, cutUpdate, k);
            if (r.killed && testsupport::HotJournalBeside(file) &&
                !testsupport::JournalRecordPages(file + "-journal").contains(1) &&
                !testsupport::JournalRecordPages(file + "-journal").isEmpty() && bytes(file) != bytes(from))
                return true;
        }
        return false;
    };
    // Another log of the same size: the log copied and every call changed.
    QDir(dir.path()).mkdir("other");
    const QString other = dir.filePath("other/S.rsd"), otherBase = dir.filePath("other/base.rsd");
    ASSERT_TRUE(QFile::copy(log, otherBase));
    testsupport::Sqlite3(otherBase, "UPDATE logbook SET callsign = 'OTHER' || id;");
    ASSERT_TRUE(pageOneLess(otherBase, other));
    ASSERT_TRUE(QFile::copy(other + "-journal", log + "-journal"));
    int qsos = 0, integrity = 0;
    QString told = Opened(&qsos, &integrity);
    EXPECT_EQ(qsos, 300);
    EXPECT_EQ(integrity, 1);
    EXPECT_TRUE(told.contains("lay beside the log \"S.rsd\": S.rsd-journal (")) << told.toStdString();
    EXPECT_TRUE(
        told.contains("It was moved aside as S.rsd-journal.foreign in the log's folder. Nothing of it "
                      "was taken into the log"));
    EXPECT_FALSE(told.contains("damaged")) << told.toStdString();
    EXPECT_EQ(Calls(log), own);

    // The log's own: rolled back as SQLite does, nothing told.
    ASSERT_TRUE(QFile::copy(log, copy));
    ASSERT_TRUE(pageOneLess(copy, log));
    const QStringList bySqlite = [&] {
        const QString oracle = dir.filePath("oracle.rsd");
        QFile f(oracle);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) &&
                    f.write(testsupport::RolledBackBySqlite(log, log + "-journal")) > 0);
        f.close();
        return Calls(oracle);
    }();
    told = Opened(&qsos, &integrity);
    EXPECT_EQ(qsos, 300);
    EXPECT_EQ(integrity, 1);
    EXPECT_FALSE(told.contains("told:")) << told.toStdString();
    EXPECT_FALSE(QFileInfo::exists(log + "-journal"));
    EXPECT_EQ(Calls(log), bySqlite);
    EXPECT_EQ(Calls(log), own);

    // The station's own writes: a rescoring of 40,000 QSOs with none of their marks.
    QFile::remove(log);
    for (const QString &f : QDir(dir.path()).entryList({"S.rsd-journal*"}))
        QFile::remove(dir.filePath(f));
    LogQsos(0, 1);
    testsupport::Sqlite3(
        log, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
             "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, dxcc, cnt, cq) "
             "SELECT '2024-03-17 ' || printf('%02d:%02d:%02d', i / 3600 % 24, i / 60 % 60, i % 60), "
             "'K' || i || 'Z', '20m', 'CW', 599, 599, 'K', 'NA', 5 FROM n;");
    const QString unscored = dir.filePath("unscored.rsd");
    ASSERT_TRUE(QFile::copy(log, unscored));
    int hot = 0;
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        QFile::remove(log);
        ASSERT_TRUE(QFile::copy(unscored, log));
        const testsupport::CutRun r = testsupport::RunCutAtSync(StationExe(), Args(), k, "quit\n");
        if (!r.killed || !testsupport::HotJournalBeside(log))
            continue;
        ++hot;
        const QList<quint32> pages = testsupport::JournalRecordPages(log + "-journal");
        EXPECT_GT(pages.size(), 600) << "more than the cache holds";
        EXPECT_EQ(pages.value(0), 1u) << "page 1 first";
        told = Opened(&qsos, &integrity);
        EXPECT_EQ(qsos, 40001);
        EXPECT_EQ(integrity, 1);
        EXPECT_FALSE(told.contains("told:")) << told.toStdString();
    }
    EXPECT_GE(hot, 1);
}

// Journals crafted from the log's own (a station killed after it wrote page 1): with another
// log's page 1 behind the log's own (SQLite would write both, the last one staying), or naming a
// size of 262,144 pages (SQLite would make the file a gigabyte long). Each is set aside, the
// file keeps its size, and the log is as the cut-off write found it.
TEST_F(StationLogFiles, ACraftedJournalIsSetAside) {
    LogQsos(0, 300);
    const QStringList own = Calls(log);
    const QString base = dir.filePath("base.rsd");
    ASSERT_TRUE(QFile::copy(log, base));
    const QString other = dir.filePath("other.rsd");
    LogQsos(0, 300, other, "OT");
    struct Case {
        const char *name;
        std::function<bool(const QString &)> craft;
    };
    const std::vector<Case> cases = {
        {"another log's page 1 behind the log's own",
         [&](const QString &j) { return testsupport::AddPageOneOf(j, other); }},
        {"a size of 262,144 pages",
         [](const QString &j) { return testsupport::SetJournalPageCount(j, 262144); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool written = false;
        for (int k = 3; k <= 8 && !written; ++k) {
            QFile::remove(log);
            QFile::remove(log + "-journal");
            ASSERT_TRUE(QFile::copy(base, log));
            const testsupport::CutRun r = CutStation(log, "CUT", k);
            written = r.killed && testsupport::HotJournalBeside(log) &&
                      testsupport::ChangeCounter(log) != testsupport::ChangeCounter(base);
        }
        ASSERT_TRUE(written) << "no kill after page 1 was written";
        ASSERT_TRUE(c.craft(log + "-journal"));
        const qint64 size = QFileInfo(log).size();
        QFile::remove(log + "-journal.foreign");
        int qsos = 0;
        const QString told = Opened(&qsos);
        EXPECT_TRUE(told.contains("It was moved aside as S.rsd-journal.foreign")) << told.toStdString();
        EXPECT_EQ(QFileInfo(log).size(), size);
        EXPECT_FALSE(Calls(log).contains("OT0AB"));
        EXPECT_TRUE(Calls(log).mid(0, 300) == own);
    }
}

} // namespace
