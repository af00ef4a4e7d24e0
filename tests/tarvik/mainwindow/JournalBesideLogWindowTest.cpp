// The files beside the open log, as other programs and the operator's tools leave them, with the
// window's event loop (and so its one-second timer) running: a rollback journal that is not the
// log's own (the log's journal beside a backup put back over it after a crash, another computer's
// journal of a log of the same name) is moved aside and told, never rolled into the log; anything
// under the journal's name that is no regular file never holds Return; what cannot be moved aside
// is told once; the look is beside the file a link names.
#include "LogFileDialogs.h"
#include "WatchedLogWindow.h"

#include "tests/common/CutWriter.h"
#include "tests/common/Fifo.h"

#include "framework/core/DatabaseJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using wintest::WatchedLogWindow;

class JournalBesideLog : public WatchedLogWindow {
protected:
    void SetUp() override {
        WatchedLogWindow::SetUp();
        if (QStandardPaths::findExecutable("sqlite3").isEmpty() || testsupport::KillAtSyncLibrary().isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("sqlite3 or the kill-at-sync library is missing");
        OpenWatchedLog();
    }
    static QStringList Calls(const QString &file) {
        QString out;
        testsupport::Sqlite3(file, "SELECT callsign FROM logbook ORDER BY id;", &out);
        return out.split('\n', Qt::SkipEmptyParts);
    }
    // The log started again (the logger's start opens it).
    void Start() {
        DBModul::DBInit(log);
        ASSERT_TRUE(DBModul::DBisConnected);
        w->LogChangedElsewhere(); // the window reads the log again
        Wait(100);
    }
    // Another computer's log of the same name, in a folder of its own, with QSOs of its own, and
    // the journal of a whole-table update on it that was cut off as it wrote the file.
    QString OtherComputersJournal() {
        const QString folder = QFileInfo(log).absolutePath() + "/other-pc";
        QDir().mkpath(folder);
        const QString other = folder + "/" + QFileInfo(log).fileName();
        {
            fw::Database o(other);
            EXPECT_TRUE(o.CreateDatabaseFile());
            for (const QString &sql : DBModul::SchemaStatements(6))
                o.SQLExecute(sql);
            for (int i = 0; i < 40; ++i)
                o.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode) VALUES "
                             "('2024-03-16 10:00:00', ?, '20m', 'CW')",
                             {"OTHER" + QString::number(i)});
        }
        const testsupport::CutRun r =
            testsupport::Sqlite3CutAtSync(other, "UPDATE logbook SET note = 'whole table'", 4);
        EXPECT_TRUE(r.killed && testsupport::HotJournalBeside(other));
        return other + "-journal";
    }
    void CloseAndCheck() {
        Close();
        EXPECT_EQ(testsupport::ClosedLogCheck(log).first, "ok");
        EXPECT_EQ(Calls(log), shown);
    }
    // The station program on file, storing one QSO of call (commands "log ..."), to its end or
    // killed at its nth sync.
    static testsupport::CutRun Station(const QString &file, const QString &call, int nth = 1000) {
        const QString station = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation");
        return testsupport::RunCutAtSync(
            station,
            {"--name", "S9", "--log", file, "--bind", "127.0.0.1", "--port",
             QString::number(38600 + ::getpid() % 90), "--targets", "127.0.0.1", "--contest", "6"},
            nth, QString("log 2024-03-16T12:00:00 %1 20m CW 599\nquit\n").arg(call).toUtf8());
    }
    // The station killed inside the commit of a QSO on the closed log, after it wrote the log's
    // page 1: its hot journal stays beside the log.
    static bool CutAfterPageOne(const QString &file) {
        const QString before = file + ".before";
        QFile::remove(before);
        if (!QFile::copy(file, before))
            return false;
        for (int k = 3; k <= 8; ++k) {
            QFile::remove(file);
            QFile::remove(file + "-journal");
            if (!QFile::copy(before, file))
                return false;
            const testsupport::CutRun r = Station(file, "CUT1AB", k);
            if (r.killed && testsupport::HotJournalBeside(file) &&
                testsupport::ChangeCounter(file) != testsupport::ChangeCounter(before))
                return true;
        }
        return false;
    }
};

// A log of 10 QSOs copied aside (cp X.rsd X.bak), 5 more, a writer killed inside a commit (its
// journal stays, as the README tells), the backup put back (cp X.bak X.rsd), the logger started:
// the log is the backup, sound, the journal is moved aside and told, the QSOs of the last session
// the backup lacks are named and kept beside it, the next QSO goes in.
TEST_F(JournalBesideLog, ABackupPutBackOverTheLogAfterACrashOpensAsTheBackup) {
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Type(QString("DL%1ABC").arg(i)));
    const QStringList backup = shown;
    Close();
    const QString bak = QFileInfo(log).absolutePath() + "/X.bak";
    ASSERT_EQ(QProcess::execute("cp", {log, bak}), 0);
    Start();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Type(QString("K%1NEW").arg(i)));
    Close();
    const testsupport::CutRun r =
        testsupport::Sqlite3CutAtSync(log,
                                      "INSERT INTO logbook (datetime, callsign, band, mode) VALUES "
                                      "('2024-03-16 12:00:00', 'CUT', '20m', 'CW')",
                                      4);
    ASSERT_TRUE(r.killed);
    ASSERT_TRUE(testsupport::HotJournalBeside(log));
    ASSERT_EQ(QProcess::execute("cp", {bak, log}), 0);
    Told();
    Start();
    const std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 2u) << "the journal's box and the backup's, none of a damaged log: " << [&] {
        std::string texts;
        for (const fw::DialogRecord &d : told)
            texts += d.text.toStdString() + "\n";
        return texts;
    }();
    EXPECT_EQ(told[0].kind, "Notice");
    EXPECT_EQ(told[0].text,
              "A journal file that is not the log's own lay beside the log \"" + Name() + "\": " + Name() +
                  "-journal (a journal of another file or of another copy of the log, left by a "
                  "copy, a restore or another computer). It was moved aside as " +
                  Name() +
                  "-journal.foreign in the log's folder. Nothing of it was taken into the log: the "
                  "log's own QSOs are all kept.");
    EXPECT_TRUE(QFileInfo::exists(log + "-journal.foreign"));
    // The backup is not the file the logger left: the QSOs of its last session it lacks are named
    // and kept.
    EXPECT_TRUE(told[1].text.startsWith("The log \"" + Name() +
                                        "\" is not the file this program left when it last closed it"))
        << told[1].text.toStdString();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(told[1].text.contains(QString("K%1NEW ").arg(i))) << told[1].text.toStdString();
    QString kept;
    testsupport::Sqlite3(log + ".replaced", "SELECT count(*) FROM logbook WHERE callsign LIKE 'K_NEW';",
                         &kept);
    EXPECT_EQ(kept.trimmed(), "5");
    shown = backup;
    EXPECT_EQ(Column("callsign"), shown);
    EXPECT_TRUE(Type("DL9END"));
    EXPECT_TRUE(Told().empty());
    CloseAndCheck();
}

// Another computer's journal of a log of the same name (a whole-table update cut off), copied
// beside the open log by a sync or restore tool: the next Return moves it aside and tells it; the
// log keeps its own QSOs, none of the other's.
TEST_F(JournalBesideLog, AnotherComputersJournalCopiedBesideTheOpenLogIsMovedAside) {
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Type(QString("DL%1AA").arg(i)));
    const QString journal = OtherComputersJournal();
    ASSERT_TRUE(QFile::copy(journal, log + "-journal"));
    Wait(200);
    EXPECT_TRUE(Type("DL7END"));
    const std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 1u) << [&] {
        std::string texts;
        for (const fw::DialogRecord &r : told)
            texts += r.text.toStdString() + " | ";
        return texts;
    }();
    EXPECT_TRUE(told[0].text.contains("It was moved aside as " + Name() + "-journal.foreign"))
        << told[0].text.toStdString();
    EXPECT_EQ(Column("callsign"), shown);
    Wait(1500);
    EXPECT_TRUE(Told().empty());
    CloseAndCheck();
}

// A fifo, a folder or a dangling link under the name of the log's journal: Return stores the QSO at
// once (a fifo opened for reading would hold it until something writes into it), and what lay
// there is moved aside and named for what it is.
TEST_F(JournalBesideLog, NoFileUnderTheJournalsNameHoldsReturn) {
    struct Case {
        const char *name;
        std::string what;
        std::function<void(const QString &)> put;
    };
    const std::vector<Case> cases = {
        {"a fifo", "is a named pipe (fifo).",
         [](const QString &j) { ASSERT_EQ(::mkfifo(QFile::encodeName(j).constData(), 0644), 0); }},
        {"a folder", "is a folder.", [](const QString &j) { ASSERT_TRUE(QDir().mkdir(j)); }},
        {"a dangling link", "is a symbolic link to " + QFileInfo(log).absolutePath().toStdString(),
         [](const QString &j) { ASSERT_TRUE(QFile::link(j + ".nowhere/x", j)); }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Type(QString("DL%1AA").arg(n)));
        c.put(log + "-journal");
        std::atomic<bool> done{false};
        int released = 0;
        std::thread unblock([&] { released = testsupport::UnblockFifo(log + "-journal", done); });
        const bool stored = Type(QString("DL%1BB").arg(n));
        done = true;
        unblock.join();
        EXPECT_TRUE(stored);
        EXPECT_EQ(released, 0) << "Return waited on the journal";
        const std::vector<fw::DialogRecord> told = Told();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, "Notice");
        EXPECT_TRUE(told[0].text.contains(Name() + "-journal " + QString::fromStdString(c.what)))
            << told[0].text.toStdString();
        if (c.what.find("link") != std::string::npos) {
            EXPECT_TRUE(told[0].text.contains("-journal.nowhere/x, which does not exist."));
        }
        EXPECT_TRUE(told[0].text.contains("It was moved aside as " + Name() + "-journal.foreign"));
        EXPECT_FALSE(QFileInfo::exists(log + "-journal") || QFileInfo(log + "-journal").isSymLink());
        EXPECT_EQ(Column("callsign"), shown);
        ++n;
    }
    CloseAndCheck();
}

// What cannot be moved aside (a name near the longest a folder takes, so that ".foreign" is too
// long): another log's write-ahead log is told once in 3 s of the timer and three QSOs, which are
// stored; a fifo as the journal is told once, every Return meanwhile is refused at once and says
// why, the QSO stays in the entry line and is stored once the fifo is gone.
TEST_F(JournalBesideLog, WhatCannotBeMovedAsideIsToldOnce) {
    Close();
    const QString longLog = QFileInfo(log).absolutePath() + "/" + QString(240, 'L') + ".rsd";
    ASSERT_EQ(QProcess::execute("mv", {log, longLog}), 0);
    log = longLog;
    Start();
    ASSERT_TRUE(wintest::WriteFileBytes(log + "-wal", OtherWal())); // 30 QSOs of another log
    Told();
    Wait(3500);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Type(QString("DL%1AA").arg(i)));
    std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 1u) << "told once";
    EXPECT_TRUE(told[0].text.contains("It could not be moved aside (can't move " + Name() +
                                      "-wal: File name too long); remove it from the log's folder"))
        << told[0].text.toStdString();
    EXPECT_EQ(Column("callsign"), shown);
    ASSERT_TRUE(QFile::remove(log + "-wal"));

    ASSERT_EQ(::mkfifo(QFile::encodeName(log + "-journal").constData(), 0644), 0);
    std::atomic<bool> done{false};
    int released = 0;
    std::thread unblock([&] { released = testsupport::UnblockFifo(log + "-journal", done); });
    Wait(2500);
    EXPECT_FALSE(Type("DL8REF"));
    EXPECT_FALSE(Type("DL9REF")); // typed on: a QSO of its own, kept behind the first
    done = true;
    unblock.join();
    EXPECT_EQ(released, 0) << "Return waited on the journal";
    told = Told();
    ASSERT_EQ(told.size(), 1u) << "the timer's notice once; the kept QSOs' word is in the status line";
    EXPECT_EQ(told[0].kind, "Notice");
    EXPECT_TRUE(
        told[0].text.contains(Name() + "-journal is a named pipe (fifo). It could not be moved aside"))
        << told[0].text.toStdString();
    EXPECT_TRUE(told[0].text.contains("no QSO can be stored in the log while it lies there"));
    EXPECT_TRUE(w->State().entry.status.startsWith("\"" + Name() + "-journal\" beside \"" + Name() +
                                                   "\" is a named pipe (fifo)"))
        << w->State().entry.status.toStdString();
    EXPECT_TRUE(w->State().entry.status.endsWith("the last DL9REF")) << w->State().entry.status.toStdString();
    EXPECT_EQ(w->Entry().EditCall->Text(), "") << "ready for the next QSO";
    EXPECT_EQ(w->HeldQsos(), 2);
    ASSERT_TRUE(QFile::remove(log + "-journal"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 10000))
        << "stored once the log takes them";
    shown << "DL8REF"
          << "DL9REF";
    EXPECT_EQ(Column("callsign"), shown);
    EXPECT_TRUE(Told().empty());
    CloseAndCheck();
}

// A log opened through a symbolic link (a synced folder linked into the home): another log's
// write-ahead log beside the real file is moved aside within a second, so that sqlite3 opening the
// real file next finds the log's own QSOs only.
TEST_F(JournalBesideLog, ALogOpenedThroughALinkHasAForeignWalBesideTheRealFileMovedAside) {
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Type(QString("DL%1AA").arg(i)));
    Close();
    const QString home = QFileInfo(log).absolutePath() + "/home";
    QDir().mkpath(home);
    const QString link = home + "/" + Name();
    ASSERT_TRUE(QFile::link(log, link));
    DBModul::DBInit(link);
    ASSERT_TRUE(DBModul::DBisConnected);
    w->LogChangedElsewhere();
    ASSERT_TRUE(wintest::WriteFileBytes(log + "-wal", OtherWal()));
    Told();
    Wait(1500);
    const std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 1u) << [&] {
        std::string texts;
        for (const fw::DialogRecord &r : told)
            texts += r.text.toStdString() + " | ";
        return texts;
    }();
    EXPECT_TRUE(told[0].text.contains("It was moved aside as " + Name() + "-wal.foreign"));
    EXPECT_FALSE(QFileInfo::exists(log + "-wal"));
    EXPECT_EQ(Calls(log), shown) << "as another program sees the real file";
    EXPECT_TRUE(Type("DL9END"));
    CloseAndCheck();
}

// A log of 30 QSOs copied to a laptop; here one more QSO, then a station killed inside its
// commit (its journal stays beside the log); the laptop stores a QSO of its own and its file is
// copied back over the log. The logger opens the laptop's log, its QSOs all there, tells once
// that the journal was moved aside, and once that the file lacks the QSO of its last session here
// (kept beside it), and the next QSO goes in.
TEST_F(JournalBesideLog, ACopyOfTheLogWrittenOnALaptopOpensAsItIs) {
    if (!QFileInfo(QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation"))
             .isExecutable())
        TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is not built");
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(Type(QString("DL%1ABC").arg(i)));
    Close();
    const QString laptop = QFileInfo(log).absolutePath() + "/laptop.rsd";
    ASSERT_TRUE(QFile::copy(log, laptop));
    Start();
    ASSERT_TRUE(Type("PC1ONE"));
    Close();
    ASSERT_TRUE(CutAfterPageOne(log));
    const testsupport::CutRun there = Station(laptop, "LAP1AB");
    ASSERT_FALSE(there.killed);
    ASSERT_EQ(QProcess::execute("cp", {laptop, log}), 0);
    Told();
    Start();
    const std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 2u) << "the journal's box and the copy's, none of a damaged log";
    EXPECT_EQ(told[0].kind, "Notice");
    EXPECT_TRUE(
        told[0].text.startsWith("A journal file that is not the log's own lay beside the log \"" + Name()))
        << told[0].text.toStdString();
    EXPECT_TRUE(told[0].text.contains("It was moved aside as " + Name() + "-journal.foreign"));
    EXPECT_TRUE(told[1].text.startsWith("The log \"" + Name() +
                                        "\" is not the file this program left when it last closed it"))
        << told[1].text.toStdString();
    EXPECT_TRUE(told[1].text.contains("1 QSO of its sessions here is no longer in it as it was: PC1ONE "))
        << told[1].text.toStdString();
    QString kept;
    testsupport::Sqlite3(log + ".replaced", "SELECT count(*) FROM logbook WHERE callsign = 'PC1ONE';", &kept);
    EXPECT_EQ(kept.trimmed(), "1");
    shown = Calls(laptop);
    ASSERT_EQ(shown.size(), 31);
    EXPECT_EQ(shown.back(), "LAP1AB");
    EXPECT_EQ(Column("callsign"), shown);
    EXPECT_TRUE(Type("DL9END"));
    EXPECT_TRUE(Told().empty());
    CloseAndCheck();
}

// Beside the open log, the journal of another log of the same size that holds no copy of page 1
// (sqlite3 with a small cache wrote pages of a large update into its file first): the next read
// sets it aside (rolled back, its pages would damage the log) and tells it; the log keeps its QSOs
// and is checked whole (no damage box).
TEST_F(JournalBesideLog, AJournalWithoutPageOneIsSetAsideAndTheLogKept) {
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(Type(QString("DL%1ABC").arg(i)));
    const QString other = QFileInfo(log).absolutePath() + "/other-pc/" + Name();
    QDir().mkpath(QFileInfo(other).absolutePath());
    bool made = false;
    for (int k = 3; k <= 40 && !made; ++k) {
        QFile::remove(other);
        QFile::remove(other + "-journal");
        ASSERT_TRUE(QFile::copy(log, other));
        testsupport::Sqlite3(other, "UPDATE logbook SET callsign = 'OTHER' || id;");
        const testsupport::CutRun r = testsupport::Sqlite3CutAtSync(
            other, "PRAGMA cache_size = 3; UPDATE logbook SET band = '40m';", k);
        const QList<quint32> pages = testsupport::JournalRecordPages(other + "-journal");
        made = r.killed && testsupport::HotJournalBeside(other) && !pages.isEmpty() && !pages.contains(1);
    }
    ASSERT_TRUE(made) << "no journal without page 1";
    Told();
    ASSERT_TRUE(QFile::copy(other + "-journal", log + "-journal"));
    Wait(1500);
    std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 1u);
    // Rolled back, its pages would leave the log damaged: another file's.
    EXPECT_EQ(
        told[0].text,
        "A journal file that is not the log's own lay beside the log \"" + Name() + "\": " + Name() +
            "-journal (a journal of another file or of another copy of the log, left by a copy, a restore "
            "or another computer). It was moved aside as " +
            Name() +
            "-journal.foreign in the log's folder. Nothing of it was taken into the log: the log's "
            "own QSOs are all kept.");
    EXPECT_EQ(Column("callsign"), shown);
    EXPECT_TRUE(Type("DL9END"));
    Wait(1200);
    EXPECT_TRUE(Told().empty()) << "the log is sound";
    CloseAndCheck();
}

// A log whose index on the calls lacks rows (SQLite's quick check does not look there): the
// logger's open finds it by the whole check on a worker's connection and tells it once that check
// ends; with a station killed inside the commit of a QSO on it, the open rolls the station's
// journal back and checks the log whole at once.
TEST_F(JournalBesideLog, ALogIsCheckedWholeAfterItsJournalWasRolledBack) {
    if (!QFileInfo(QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation"))
             .isExecutable())
        TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is not built");
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Type(QString("DL%1ABC").arg(i)));
    Close();
    // The index of the calls hidden from SQLite while 5 QSOs go in, then put back.
    QString index;
    testsupport::Sqlite3(log,
                         "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'logbook' AND "
                         "sql LIKE '%callsign%' LIMIT 1;",
                         &index);
    ASSERT_FALSE(index.isEmpty());
    testsupport::Sqlite3(log, "CREATE TABLE kept AS SELECT * FROM sqlite_master WHERE name = '" + index +
                                  "'; PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE name = '" +
                                  index + "';");
    testsupport::Sqlite3(log,
                         "INSERT INTO logbook (datetime, callsign, band, mode) SELECT '2024-03-16 11:00:00', "
                         "'HID' || id, '20m', 'CW' FROM logbook LIMIT 5;");
    testsupport::Sqlite3(
        log, "PRAGMA writable_schema = ON; INSERT INTO sqlite_master SELECT * FROM kept; DROP TABLE "
             "kept;");
    QString check;
    testsupport::Sqlite3(log, "PRAGMA quick_check;", &check);
    ASSERT_EQ(check, "ok");
    testsupport::Sqlite3(log, "PRAGMA integrity_check;", &check);
    ASSERT_NE(check, "ok");
    Told();
    fw::DialogScript::Push("OK");
    Start();
    ASSERT_TRUE(testsupport::PumpUntil([] { return DBModul::WaitForCheck(0); }, 20000));
    Wait(100);
    std::vector<fw::DialogRecord> found = Told();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].text.startsWith("The log \"" + Name() + "\" is damaged: SQLite's check of "))
        << found[0].text.toStdString();
    EXPECT_TRUE(found[0].text.contains("missing from index " + index)) << found[0].text.toStdString();
    Close();
    ASSERT_TRUE(CutAfterPageOne(log));
    fw::DialogScript::Push("OK");
    Start();
    const std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 1u) << [&] {
        std::string texts;
        for (const fw::DialogRecord &r : told)
            texts += r.text.toStdString() + " | ";
        return texts;
    }();
    EXPECT_TRUE(told[0].text.startsWith("The log \"" + Name() + "\" is damaged: SQLite's check of "))
        << told[0].text.toStdString();
    EXPECT_TRUE(told[0].text.contains("missing from index " + index)) << told[0].text.toStdString();
    Close();
}

} // namespace
