// The log is one file, whatever other programs do beside it: the window with its event loop
// running, so that its one-second timer is the real one. A write-ahead log of another file put
// beside the log (renamed over, copied in place, left there before the log is opened, an empty
// file, one that appears while a big import runs) is never taken in: it is moved aside and the
// operator told in a box that leaves the keyboard to the entry line. A copy of the log file alone
// holds the QSO stored just before; a second logger killed in the middle of its writes and the
// sqlite3 program writing at the same time cost no QSO.
#include "WatchedLogWindow.h"

#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/LogImport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <thread>

namespace {

using wintest::WatchedLogWindow;

class ForeignJournalWindow : public WatchedLogWindow {
protected:
    void SetUp() override {
        WatchedLogWindow::SetUp();
        OpenWatchedLog();
    }
    // Another program puts it there: written beside and renamed over, or written in place.
    void Put(const QByteArray &bytes, bool renamed) {
        const QString tmp = QFileInfo(log).absolutePath() + "/incoming.tmp";
        QFile f(renamed ? tmp : log + "-wal");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        if (renamed) {
            ASSERT_EQ(QProcess::execute("mv", {tmp, log + "-wal"}), 0);
        }
    }
    void ExpectToldOnce() {
        const std::vector<fw::DialogRecord> told = Told();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, "Notice") << "leaves the keyboard to the entry line";
        const QString name = QFileInfo(log).fileName();
        EXPECT_EQ(told[0].text,
                  "A journal file that is not the log's own lay beside the log \"" + name + "\": " + name +
                      "-wal (left by another program, a copy or a restore). It was moved aside as " + name +
                      "-wal.foreign in the log's folder. Nothing of it was taken into the "
                      "log: the log's own QSOs are all kept.");
        EXPECT_FALSE(QFileInfo::exists(log + "-wal"));
        EXPECT_TRUE(QFileInfo::exists(log + "-wal.foreign"));
        QFile::remove(log + "-wal.foreign");
    }
    QStringList ClosedLogCalls(const QString &file) {
        fw::Database db(file);
        EXPECT_TRUE(db.ConnectReadOnly());
        QStringList calls;
        fw::RecordSet rs = db.SQLSelect("SELECT callsign FROM logbook ORDER BY id");
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            calls << rs.Field(0).StringValue();
        return calls;
    }
    void CloseAndCheck() {
        Close();
        EXPECT_EQ(testsupport::ClosedLogCheck(log).first, "ok");
        EXPECT_EQ(ClosedLogCalls(log), shown);
    }
};

// Renamed over or copied in place while the logger runs: the timer finds it within a second, or
// the next QSO does; the QSOs stored before and after are the log's, the other log's are not.
TEST_F(ForeignJournalWindow, AForeignJournalBesideTheOpenLogIsMovedAsideAndTold) {
    const QByteArray other = OtherWal();
    int n = 0;
    for (const bool renamed : {true, false})
        for (const bool byTimer : {true, false}) {
            SCOPED_TRACE(std::string(renamed ? "renamed over" : "copied in place") +
                         (byTimer ? ", found by the timer" : ", found by the next QSO"));
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(Type(QString("DL%1AA%2").arg(n).arg(QChar('A' + i))));
            Wait(200);
            Put(other, renamed);
            if (byTimer) {
                Wait(1500);
                ExpectToldOnce();
                EXPECT_TRUE(Type(QString("DL%1BB").arg(n)));
            } else {
                EXPECT_TRUE(Type(QString("DL%1BB").arg(n)));
                ExpectToldOnce();
            }
            EXPECT_EQ(Column("callsign"), shown);
            ++n;
        }
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    CloseAndCheck();
}

// Left beside the log before it is opened (a restore of another log's files): moved aside before
// the log is opened; the log opens with its own QSOs only.
TEST_F(ForeignJournalWindow, AForeignJournalLeftBesideTheLogBeforeItOpensIsMovedAside) {
    for (const char *call : {"DL1AA", "DL2BB", "DL3CC", "DL4DD", "DL5EE", "DL6FF", "DL7GG", "DL8HH"})
        ASSERT_TRUE(Type(call));
    const QByteArray other = OtherWal();
    Close();
    Put(other, false);
    Told();
    DBModul::DBInit(log); // as the logger's start does
    ASSERT_TRUE(DBModul::DBisConnected);
    w->LogChangedElsewhere(); // the window reads the log again
    Wait(100);
    ExpectToldOnce();
    EXPECT_EQ(Column("callsign"), shown);
    EXPECT_TRUE(Type("DL9II"));
    CloseAndCheck();
}

// A journal emptied in place (": > X.rsd-wal", "truncate -s 0") 0.2 s after Return: that QSO is in
// the log after Quit, and the empty file is moved aside like any other.
TEST_F(ForeignJournalWindow, AJournalEmptiedInPlaceCostsNoQso) {
    for (const char *how : {"sh -c : > ", "truncate -s 0 "}) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(Type(QString("K%1AB").arg(shown.size())));
        Wait(200);
        const QStringList words = QString(how).split(' ', Qt::SkipEmptyParts);
        if (words[0] == "sh")
            ASSERT_EQ(QProcess::execute("sh", {"-c", ": > \"$1\"", "sh", log + "-wal"}), 0);
        else
            ASSERT_EQ(QProcess::execute("truncate", {"-s", "0", log + "-wal"}), 0);
        Wait(1500);
        ExpectToldOnce();
    }
    CloseAndCheck();
}

// The log file copied alone 0.1 s after Return (a copy onto a stick while logging) holds that QSO.
TEST_F(ForeignJournalWindow, TheLogFileCopiedAloneJustAfterReturnHoldsThatQso) {
    const QString copy = QFileInfo(log).absolutePath() + "/stick.rsd";
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Type(QString("OK%1XY").arg(i)));
        Wait(100);
        QFile::remove(copy);
        ASSERT_EQ(QProcess::execute("cp", {log, copy}), 0);
        EXPECT_FALSE(QFileInfo::exists(log + "-wal")) << "nothing of the log lives beside it";
        EXPECT_EQ(testsupport::ClosedLogCheck(copy).first, "ok");
        EXPECT_EQ(ClosedLogCalls(copy), shown);
    }
    EXPECT_TRUE(Told().empty());
    CloseAndCheck();
}

// A second logger (the station program) killed with SIGKILL in the middle of its writes leaves a
// hot journal; the sqlite3 program writes at the same time as both loggers. Every QSO a program
// said it stored is in the log, the log is sound, and the window stores its QSOs meanwhile.
TEST_F(ForeignJournalWindow, TwoLoggersAndSqlite3WritingAtOnceAndAKilledWriterCostNoQso) {
    const QString station = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation");
    const QString sqlite = QStandardPaths::findExecutable("sqlite3");
    if (sqlite.isEmpty() || !QFileInfo(station).isExecutable())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 or tarvik-lanstation is missing");
    QStringList stationCalls;
    for (int round = 0; round < 2; ++round) {
        const bool kill = round == 1;
        QProcess other;
        other.start(station, {"--name", "S2", "--log", log, "--bind", "127.0.0.1", "--port",
                              QString::number(39200 + round), "--targets", "127.0.0.1", "--contest", "6"});
        ASSERT_TRUE(other.waitForStarted());
        QString commands;
        QStringList calls;
        for (int i = 0; i < 40; ++i) {
            calls << QString("SP%1R%2").arg(round).arg(QChar('A' + i % 26)) + QString::number(i);
            commands += QString("log 2024-03-16T11:%1:00 %2 20m CW 599\n")
                            .arg(i % 60, 2, 10, QChar('0'))
                            .arg(calls.last());
        }
        other.write(commands.toUtf8());
        QProcess tool;
        QString sql = "BEGIN; ";
        for (int i = 0; i < 20; ++i)
            sql +=
                QString("INSERT INTO logbook (datetime, callsign, band, mode) VALUES ('2024-03-16 12:00:00', "
                        "'SQL%1X%2', '40m', 'SSB'); ")
                    .arg(round)
                    .arg(i);
        tool.start(sqlite, {"-batch", "-bail", "-cmd", ".timeout 20000", log, sql + "COMMIT;"});
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(Type(QString("DL%1W%2").arg(round).arg(QChar('A' + i))));
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && out.count('\n') < (kill ? 10 : 40)) {
            other.waitForReadyRead(20);
            out += other.readAllStandardOutput();
        }
        if (kill)
            other.kill();
        else
            other.write("quit\n");
        ASSERT_TRUE(other.waitForFinished(30000));
        out += other.readAllStandardOutput();
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QStringList replies = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
        for (int i = 0; i < replies.size() && i < calls.size(); ++i)
            if (replies[i].startsWith("id "))
                stationCalls << calls[i];
        EXPECT_GE(replies.size(), kill ? 10 : 40);
        // The window's next QSO after the kill: stored at once (SQLite rolls back what was cut off).
        EXPECT_TRUE(Type(QString("DL%1END").arg(round)));
    }
    Close();
    EXPECT_EQ(testsupport::ClosedLogCheck(log).first, "ok");
    const QStringList all = ClosedLogCalls(log);
    for (const QString &c : shown + stationCalls)
        EXPECT_EQ(all.count(c), 1) << c.toStdString();
    EXPECT_EQ(all.filter("SQL").size(), 40);
    EXPECT_LE(all.size(), shown.size() + stationCalls.size() + 40 + 1)
        << "at most the one cut off by the kill";
    EXPECT_TRUE(Told().empty());
}

// One appearing while a 50,000-QSO import writes on its own connection: moved aside at the import's
// next write and told; the import stores every QSO.
TEST_F(ForeignJournalWindow, AForeignJournalWhileABigImportRunsCostsNoQso) {
    QByteArray adif = "made for a test\n<eoh>\n";
    for (int i = 0; i < 50000; ++i)
        adif += tarvik::logio::AdifField("call", QString("W%1X%2").arg(i % 10).arg(i)).toUtf8() +
                QString("<qso_date:8>202403%1<time_on:6>%2<band:3>20M<mode:2>CW<srx:1>1<eor>\n")
                    .arg(16 + i / 43200)
                    .arg(QString("%1%2%3")
                             .arg((i / 3600) % 12 + (i / 43200) * 12, 2, 10, QChar('0'))
                             .arg((i / 60) % 60, 2, 10, QChar('0'))
                             .arg(i % 60, 2, 10, QChar('0')))
                    .toUtf8();
    const QByteArray other = OtherWal();
    ASSERT_TRUE(Type("DL1AA"));
    std::atomic<bool> done{false};
    tarvik::logio::ImportOutcome out;
    std::thread worker([&] {
        fw::Database db(log);
        if (db.Connect()) {
            tarvik::logio::ImportSettings settings;
            settings.contestIdx = 6;
            out = tarvik::logio::ImportAdif(db, adif, settings);
        }
        done = true;
    });
    Wait(300);
    Put(other, true);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return done.load(); }, 120000));
    worker.join();
    Wait(1500);
    EXPECT_EQ(out.stored, 50000) << out.error.toStdString();
    ExpectToldOnce();
    Close();
    EXPECT_EQ(testsupport::ClosedLogCheck(log), std::make_pair(std::string("ok"), 50001));
    EXPECT_EQ(ClosedLogCalls(log).filter("OTHER").size(), 0);
}

} // namespace
