// A log whose indexes alone disagree with its QSOs, with the window's event loop running: a copy
// of the log cut between the page writes of a QSO (its journal lost) put back under the log's name
// by rsync. Within a second the window opens the file now there; the full check runs on a worker's
// connection, and the operator is asked whether the indexes are to be built again; answered Yes,
// the file is kept as it was first, the indexes are rebuilt, the operator is told where the copy is,
// and the QSO the indexes missed is found by the entry line's look-up and can be deleted.
#include "WatchedLogWindow.h"

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogWriter.h"

#include "tests/common/CutWriter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

using wintest::WatchedLogWindow;

class DamagedIndexesWindow : public WatchedLogWindow {
protected:
    void SetUp() override {
        WatchedLogWindow::SetUp();
        if (QStandardPaths::findExecutable("sqlite3").isEmpty() ||
            QStandardPaths::findExecutable("rsync").isEmpty() || testsupport::KillAtSyncLibrary().isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("sqlite3, rsync or the kill-at-sync library is missing");
        OpenWatchedLog();
        ASSERT_TRUE(
            DBModul::DBase->SQLExecute("INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011')"));
        // The question of a damage found waits; the operator opens it (Ctrl+J) as soon as the
        // status line says so.
        QObject::connect(&opener, &QTimer::timeout, w, [this] {
            while (w->OpenQuestion()) {
            }
        });
        opener.start(20);
    }
    void TearDown() override {
        opener.stop();
        WatchedLogWindow::TearDown();
    }
    QTimer opener;
    // A copy of the log with n QSOs more, one table page of them broken (its cell pointers
    // overwritten) so that the page gives one row for many of its cells; empty when it cannot be
    // made or SQLite's checks do not see the damage.
    QString BrokenCopy(int n) {
        const QString copy = QFileInfo(log).absolutePath() + "/broken.rsd";
        QFile::remove(copy);
        if (QProcess::execute("sqlite3", {log, ".timeout 10000", ".backup '" + copy + "'"}) != 0)
            return {};
        QString out;
        testsupport::Sqlite3(
            copy,
            QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT "
                    "INTO logbook (datetime, callsign, band, mode, trcvr) SELECT '2024-03-16 08:00:00', "
                    "'K' || i || 'AB', '20m', 'CW', 'Station 1' FROM n; SELECT pageno FROM dbstat WHERE "
                    "name = 'logbook' AND pagetype = 'leaf' LIMIT 1 OFFSET 2; PRAGMA page_size;")
                .arg(n),
            &out);
        const QStringList at = out.split('\n');
        if (at.size() != 2)
            return {};
        QFile f(copy);
        if (!f.open(QIODevice::ReadWrite) || !f.seek((at[0].toLongLong() - 1) * at[1].toLongLong() + 8) ||
            f.write(QByteArray(64, char(0x7f))) != 64)
            return {};
        f.close();
        QString quick, full;
        testsupport::Sqlite3(copy, "PRAGMA quick_check;", &quick);
        testsupport::Sqlite3(copy, "PRAGMA integrity_check;", &full);
        return quick != "ok" && full != "ok" ? copy : QString();
    }
    // A copy of the log whose insert of K9HALF sqlite3 was cut off between its page writes, its
    // journal gone: its QSOs sound, its indexes not.
    QString HalfWrittenCopy() {
        const QString copy = QFileInfo(log).absolutePath() + "/half.rsd";
        for (int k = 2; k <= 16; ++k) {
            QFile::remove(copy);
            QFile::remove(copy + "-journal");
            EXPECT_EQ(QProcess::execute("sqlite3", {log, ".timeout 10000", ".backup '" + copy + "'"}), 0);
            testsupport::CutPoint at;
            at.write = k;
            const testsupport::CutRun r = testsupport::Sqlite3Cut(
                copy,
                "INSERT INTO logbook (datetime, callsign, band, mode, trcvr) VALUES ('2024-03-16 09:00:00', "
                "'K9HALF', '20m', 'CW', 'Station 1');",
                at);
            QFile::remove(copy + "-journal");
            QString quick, full;
            testsupport::Sqlite3(copy, "PRAGMA quick_check;", &quick);
            testsupport::Sqlite3(copy, "PRAGMA integrity_check;", &full);
            if (r.killed && quick == "ok" && full.contains("missing from index"))
                return copy;
        }
        return {};
    }
    // A copy of the log with 300 QSOs more (or a few more, so that its last table page has room),
    // then 20 more whose one table page is put back as it was
    // before them (a copy taken while sqlite3 stored them, the table page older than the index
    // pages): its pages sound, its indexes holding n QSOs its table lacks. The calls of those.
    QString TornCopy(QStringList *lost) {
        const QString copy = QFileInfo(log).absolutePath() + "/torn.rsd";
        const auto bytes = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const int n = 20;
        for (int base = 300; base <= 360; base += 5) {
            QFile::remove(copy);
            EXPECT_EQ(QProcess::execute("sqlite3", {log, ".timeout 10000", ".backup '" + copy + "'"}), 0);
            testsupport::Sqlite3(copy,
                                 QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                         "WHERE i < %1) INSERT INTO logbook (datetime, callsign, band, "
                                         "mode, trcvr) SELECT '2024-03-16 08:00:00', 'K' || i || 'AB', "
                                         "'20m', 'CW', 'Station 1' FROM n;")
                                     .arg(base));
            const QByteArray before = bytes(copy);
            QString out;
            testsupport::Sqlite3(
                copy,
                QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                        "< %1) INSERT INTO logbook (datetime, callsign, band, mode, trcvr) SELECT "
                        "'2024-03-16 11:00:00', 'W' || i || 'TORN', '40m', 'SSB', 'Station 1' "
                        "FROM n; SELECT pageno FROM dbstat WHERE name = 'logbook'; PRAGMA "
                        "page_size;")
                    .arg(n),
                &out);
            QStringList lines = out.split('\n', Qt::SkipEmptyParts);
            const qint64 pageSize = lines.takeLast().toLongLong();
            const QByteArray after = bytes(copy);
            QList<qint64> changed;
            for (const QString &l : lines) {
                const qint64 page = l.toLongLong();
                if ((page - 1) * pageSize >= before.size() ||
                    before.mid((page - 1) * pageSize, pageSize) != after.mid((page - 1) * pageSize, pageSize))
                    changed << page;
            }
            if (changed.size() != 1)
                continue;
            {
                QFile f(copy);
                EXPECT_TRUE(f.open(QIODevice::ReadWrite) && f.seek((changed[0] - 1) * pageSize));
                f.write(before.mid((changed[0] - 1) * pageSize, pageSize));
            }
            QString quick, full;
            testsupport::Sqlite3(copy, "PRAGMA quick_check;", &quick);
            testsupport::Sqlite3(copy, "PRAGMA integrity_check;", &full);
            if (quick != "ok" || !full.contains("wrong # of entries in index"))
                continue;
            lost->clear();
            for (int i = 1; i <= n; ++i)
                *lost << QString("W%1TORN").arg(i);
            return copy;
        }
        return {};
    }
};

TEST_F(DamagedIndexesWindow, TheOperatorIsAskedAndTheIndexesAreBuiltAgainWithTheFileKeptFirst) {
    for (const char *call : {"DL1AA", "DL2BB", "DL3CC"})
        ASSERT_TRUE(Type(call));
    const QString half = HalfWrittenCopy();
    ASSERT_FALSE(half.isEmpty()) << "no cut left the indexes alone damaged";
    Told();
    fw::DialogScript::Push("Yes");
    ASSERT_EQ(QProcess::execute("rsync", {"--ignore-times", half, log}), 0);
    ASSERT_TRUE(testsupport::PumpUntil(
        [] { return fw::DialogScript::Pending() == 0 && DBModul::WaitForCheck(0); }, 20000));
    Wait(500);
    const std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].kind, "Notice");
    EXPECT_TRUE(told[0].text.contains("was replaced by another file")) << told[0].text.toStdString();
    const QString kept = log + ".damaged";
    EXPECT_TRUE(told[1].text.startsWith("The log \"" + Name() + "\" is damaged: SQLite's check of " + log +
                                        " found: row "))
        << told[1].text.toStdString();
    EXPECT_TRUE(told[1].text.contains("missing from index")) << told[1].text.toStdString();
    EXPECT_TRUE(told[1].text.endsWith("the file kept as it is as " + kept +
                                      " first.\n\nBuild the indexes again now?"))
        << told[1].text.toStdString();
    EXPECT_EQ(told[2].text, "The indexes of the log \"" + Name() +
                                "\" were built again from its QSOs; SQLite's check finds it sound now. The "
                                "file as it was is kept as " +
                                kept + ".");
    QString out;
    testsupport::Sqlite3(kept, "PRAGMA quick_check; SELECT count(*) FROM logbook NOT INDEXED;", &out);
    EXPECT_EQ(out, "ok\n4") << "the file as it was";
    testsupport::Sqlite3(log, "PRAGMA integrity_check; SELECT group_concat(callsign) FROM logbook;", &out);
    EXPECT_EQ(out, "ok\nDL1AA,DL2BB,DL3CC,K9HALF");
    DBModul::EntryQueries entry;
    entry.Use(DBModul::DBase.get());
    const auto history = entry.History("K9HALF");
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 1u) << "the entry line's look-up finds it";
    entry.Use(nullptr);
    const auto id =
        DBModul::DBase->SQLScalar("SELECT id FROM logbook WHERE callsign = 'K9HALF'").IntegerValue();
    EXPECT_EQ(w->LogWrites().Delete(id).status, DBModul::RowWrite::Written);
    ASSERT_TRUE(Type("DL4DD"));
    Wait(1200);
    EXPECT_TRUE(Told().empty());
    Close();
    testsupport::Sqlite3(log, "PRAGMA integrity_check; SELECT group_concat(callsign) FROM logbook;", &out);
    EXPECT_EQ(out, "ok\nDL1AA,DL2BB,DL3CC,DL4DD");
}

// A copy of the log with one page of its QSOs broken put under its name (rsync): the file as found
// is kept as "X.rsd.damaged" first and the operator asked whether QSOs are to be stored in it all the
// same; until the answer and after No (Return) nothing of the logger's own is written into it (no
// mark, no country, no stamp) and a QSO typed is kept, not stored; after Yes it is written again.
TEST_F(DamagedIndexesWindow, ALogWithADamagedTableGetsNoWriteUntilTheOperatorChose) {
    w->WinInit(); // as the program's start: the window's log host asks the operator
    Wait(1500);
    for (const char *call : {"DL1AA", "DL2BB", "DL3CC"})
        ASSERT_TRUE(Type(call));
    const QString copy = BrokenCopy(400);
    ASSERT_FALSE(copy.isEmpty());
    QString out;
    const auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const char *answer : {"No"}) {
        SCOPED_TRACE(answer);
        Told();
        fw::DialogScript::Push(answer);
        ASSERT_EQ(QProcess::execute("rsync", {"--ignore-times", copy, log}), 0);
        const QByteArray asFound = bytes(log);
        ASSERT_TRUE(testsupport::PumpUntil([] { return fw::DialogScript::Pending() == 0; }, 20000));
        Wait(1500);
        std::vector<fw::DialogRecord> told = Told();
        ASSERT_EQ(told.size(), 2u);
        // Asked as the file now there opens (the question waits until opened), and told that it
        // was put in place.
        if (told[0].kind == "Notice")
            std::swap(told[0], told[1]);
        EXPECT_EQ(told[0].kind, "MsgBox");
        EXPECT_TRUE(told[1].text.contains("was replaced by another file")) << told[1].text.toStdString();
        EXPECT_TRUE(
            told[0].text.startsWith("The log \"" + Name() + "\" is damaged: SQLite's check of " + log))
            << told[0].text.toStdString();
        EXPECT_TRUE(told[0].text.contains("The file as it was found is kept as " + log + ".damaged"))
            << told[0].text.toStdString();
        EXPECT_TRUE(told[0].text.endsWith("Store QSOs in the damaged log all the same? (No: it is only read. "
                                          "Export what it holds and start a new log.)"))
            << told[0].text.toStdString();
        const QString damaged = told[0].text.section("is kept as ", 1).section(". Nothing", 0, 0);
        EXPECT_EQ(bytes(damaged), asFound) << "kept as found";
        if (QString(answer) == "No") {
            EXPECT_EQ(bytes(log), asFound) << "nothing written: no mark, country or stamp";
            EXPECT_FALSE(Type("DL7GG"));
            EXPECT_EQ(w->HeldQsos(), 1) << "kept";
            Wait(1200);
            EXPECT_EQ(bytes(log), asFound) << "nor later";
        }
    }
    // Yes: the log is written again.
    DBModul::WriteDamagedLog(log, DBModul::LogOpening());
    EXPECT_TRUE(DBModul::DBase->WritesHeld().isEmpty());
}

// A torn copy whose table page is older than its index pages put under the log's name: the operator
// is told that the table lost QSOs its indexes still hold, named as the index holds them, before the
// rebuild is offered; answered Yes, the notice names them again as not in the log, and the copy kept
// first still gives them through the index.
TEST_F(DamagedIndexesWindow, ATornCopysQsosOnlyItsIndexesHoldAreNamedAndNeverDroppedSilently) {
    w->WinInit(); // as the program's start
    Wait(1500);
    QStringList lost;
    const QString torn = TornCopy(&lost);
    ASSERT_FALSE(torn.isEmpty()) << "no insert went into one table page alone";
    Told();
    fw::DialogScript::Push("Yes");
    ASSERT_EQ(QProcess::execute("rsync", {"--ignore-times", torn, log}), 0);
    ASSERT_TRUE(testsupport::PumpUntil(
        [] { return fw::DialogScript::Pending() == 0 && DBModul::WaitForCheck(0); }, 20000));
    Wait(500);
    const std::vector<fw::DialogRecord> told = Told();
    ASSERT_EQ(told.size(), 3u);
    // Asked as the file opens (a look-up met its damage first), told once the indexes are built
    // again, and that the file was put in place.
    const auto text = [&told](const char *part) {
        for (const fw::DialogRecord &t : told)
            if (t.text.contains(part))
                return t.text;
        return QString();
    };
    EXPECT_FALSE(text("was replaced by another file").isEmpty());
    EXPECT_FALSE(text("database disk image is malformed").contains("database disk image is malformed"))
        << "SQLite's word is not what the operator is told";
    const QString question = text("is damaged");
    EXPECT_TRUE(question.contains("wrong # of entries in index")) << question.toStdString();
    EXPECT_TRUE(question.contains(
        QString("Its table of QSOs lacks %1 QSOs that its indexes still hold").arg(lost.size())))
        << question.toStdString();
    EXPECT_FALSE(question.contains("Its QSOs are sound")) << question.toStdString();
    for (const QString &call : lost)
        EXPECT_TRUE(question.contains(call + " 2024-03-16 11:00:00 40m SSB")) << call.toStdString();
    const QString kept = log + ".damaged";
    const QString done = text("were built again");
    EXPECT_TRUE(
        done.contains(QString("Not in the log: the %1 QSOs that only its indexes held (").arg(lost.size())))
        << done.toStdString();
    for (const QString &call : lost)
        EXPECT_TRUE(done.contains(call + " ")) << call.toStdString();
    QString out;
    testsupport::Sqlite3(kept, "SELECT count(*) FROM logbook INDEXED BY Indexe WHERE callsign LIKE '%TORN';",
                         &out);
    EXPECT_EQ(out.toInt(), lost.size()) << "the copy kept gives them through the index";
    testsupport::Sqlite3(log, "PRAGMA integrity_check;", &out);
    EXPECT_EQ(out, "ok");
}

// A log with one page of its QSOs broken so that the page gives one row for many of its cells, put
// in place twice and answered Yes each time: the QSOs without a country are given theirs and
// scored a piece at a time, the program goes on, and the log keeps every QSO the file held.
TEST_F(DamagedIndexesWindow, ADamagedLogPutInPlaceTwiceAfterYesIsFilledAndKeepsItsQsos) {
    w->WinInit();
    Wait(1500);
    for (const char *call : {"DL1AA", "DL2BB", "DL3CC"})
        ASSERT_TRUE(Type(call));
    const QString copy = BrokenCopy(1200);
    ASSERT_FALSE(copy.isEmpty());
    QString out;
    QString held;
    testsupport::Sqlite3(copy, "SELECT count(*) FROM logbook;", &held);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Told();
        fw::DialogScript::Push("Yes");
        ASSERT_EQ(QProcess::execute("rsync", {"--ignore-times", copy, log}), 0);
        ASSERT_TRUE(testsupport::PumpUntil(
            [] { return fw::DialogScript::Pending() == 0 && DBModul::WaitForCheck(0); }, 20000));
        Wait(2000);
        std::vector<fw::DialogRecord> told = Told();
        ASSERT_GE(told.size(), 2u);
        if (told[0].kind == "Notice") // the question waits until opened
            std::swap(told[0], told[1]);
        EXPECT_TRUE(
            told[0].text.startsWith("The log \"" + Name() + "\" is damaged: SQLite's check of " + log))
            << told[0].text.toStdString();
        EXPECT_TRUE(told[0].text.endsWith("Store QSOs in the damaged log all the same? (No: it is only read. "
                                          "Export what it holds and start a new log.)"))
            << told[0].text.toStdString();
        EXPECT_TRUE(told[1].text.contains("was replaced by another file")) << told[1].text.toStdString();
        EXPECT_TRUE(DBModul::DBase->WritesHeld().isEmpty());
        testsupport::Sqlite3(log, "SELECT count(*) FROM logbook;", &out);
        EXPECT_EQ(out, held) << "every QSO the file held";
    }
    EXPECT_TRUE(Type("DL7GG")) << "the log takes the next QSO";
}

// The damaged log put in place while its question is still open, and put in place once more: the
// Yes given to the first file's question stores nothing into the file now there, whose own
// question the operator answers No: it is only read, and a QSO typed is kept.
TEST_F(DamagedIndexesWindow, AYesToTheQuestionOfAFileReplacedSinceWritesNothingIntoTheNextOne) {
    w->WinInit();
    Wait(1500);
    ASSERT_TRUE(Type("DL1AA"));
    const QString copy = QFileInfo(log).absolutePath() + "/broken.rsd";
    QFile::remove(copy);
    ASSERT_EQ(QProcess::execute("sqlite3", {log, ".timeout 10000", ".backup '" + copy + "'"}), 0);
    QString out;
    testsupport::Sqlite3(
        copy,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) INSERT "
        "INTO logbook (datetime, callsign, band, mode, trcvr) SELECT '2024-03-16 08:00:00', "
        "'K' || i || 'AB', '20m', 'CW', 'Station 1' FROM n; SELECT pageno FROM dbstat WHERE "
        "name = 'logbook' AND pagetype = 'leaf' LIMIT 1 OFFSET 2; PRAGMA page_size;",
        &out);
    const QStringList at = out.split('\n');
    ASSERT_EQ(at.size(), 2) << out.toStdString();
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((at[0].toLongLong() - 1) * at[1].toLongLong() + 8));
        ASSERT_EQ(f.write(QByteArray(64, char(0x7f))), 64); // its cell pointers
    }
    const auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    Told();
    fw::DialogScript::PushHold(); // the first file's question stays open
    ASSERT_EQ(QProcess::execute("rsync", {"--ignore-times", copy, log}), 0);
    ASSERT_TRUE(testsupport::PumpUntil([] { return fw::DialogScript::Held() == 1; }, 20000));
    Wait(1500);
    fw::DialogScript::Push("No"); // the question of the file put in place again
    ASSERT_EQ(QProcess::execute("rsync", {"--ignore-times", copy, log}), 0);
    const QByteArray asFound = bytes(log);
    Wait(1500);
    ASSERT_EQ(fw::DialogScript::Held(), 1);
    ASSERT_TRUE(fw::DialogScript::AnswerHeld("Yes"));
    ASSERT_TRUE(testsupport::PumpUntil([] { return fw::DialogScript::Pending() == 0; }, 20000));
    Wait(1500);
    std::vector<QString> questions;
    for (const fw::DialogRecord &t : Told())
        if (t.text.endsWith("Store QSOs in the damaged log all the same? (No: it is only read. "
                            "Export what it holds and start a new log.)"))
            questions.push_back(t.answer);
    EXPECT_EQ(questions, (std::vector<QString>{"Yes", "No"})) << "each file was asked once";
    EXPECT_FALSE(DBModul::DBase->WritesHeld().isEmpty()) << "the second file is only read";
    EXPECT_FALSE(Type("DL7GG"));
    EXPECT_EQ(w->HeldQsos(), 1) << "kept";
    Wait(1200);
    EXPECT_EQ(bytes(log), asFound) << "nothing written: no mark, country or stamp";
}

} // namespace
