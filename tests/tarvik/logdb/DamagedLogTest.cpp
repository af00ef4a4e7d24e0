// A log whose pages are damaged opens, and the operator is told before the first QSO goes in; one
// whose indexes alone disagree with its QSOs (a write cut off between its page writes, its journal
// lost) is found by the full check on a worker's connection and offered the rebuild of its indexes.
#include "tests/common/CutWriter.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/LogWriter.h"

#include "framework/core/Paths.h"
#include "framework/core/SafeSave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

using namespace DBModul;

namespace {

// Overwrites page `page` (1-based) of the file with bytes that are no b-tree page.
bool SpoilPage(const QString &path, qint64 page, qint64 pageSize) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize))
        return false;
    QByteArray junk(pageSize, '\0');
    for (qint64 i = 0; i < pageSize; ++i)
        junk[i] = char(0x5A ^ (i * 7));
    return f.write(junk) == pageSize;
}

// A log of 2,000 QSOs, closed and without journal files, and where its parts lie.
struct Layout {
    qint64 pageSize = 0, indexRoot = 0, tableRoot = 0, lastTablePage = 0;
};

QByteArray FileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Layout MakeLog(const QString &path) {
    Layout l;
    if (!CreateLogFile(path, 0, {}))
        return l;
    fw::Database db(path);
    if (!db.Connect())
        return l;
    db.BeginTransaction();
    for (int i = 0; i < 2000; ++i)
        db.SQLExecute(
            "INSERT INTO logbook (callsign, datetime, band, mode) VALUES (?1, ?2, '20', 'CW')",
            {QString("DL%1ABC").arg(i), QString("2026-01-01 10:%1:00").arg(i % 60, 2, 10, QChar('0'))});
    db.Commit();
    l.pageSize = db.SQLScalar("PRAGMA page_size").IntegerValue();
    l.indexRoot = db.SQLScalar("SELECT rootpage FROM sqlite_master WHERE name = 'Indexe'").IntegerValue();
    l.tableRoot = db.SQLScalar("SELECT rootpage FROM sqlite_master WHERE name = 'logbook'").IntegerValue();
    l.lastTablePage = db.SQLScalar("PRAGMA page_count").IntegerValue();
    db.Close();
    return l;
}

} // namespace

// The whole check of a big log holds its read lock for as long as it reads; a write of this
// program that meets it (a Return) does not wait for its end: the check stops and starts again
// once the log is left alone, comes to its end and tells nothing of a sound log (a check that
// stopped is no damage).
TEST_F(LogdbTest, TheWholeCheckGivesWayToAWriteOfThisProgram) {
    const QString log = Path("Big.rsd");
    ASSERT_TRUE(CreateLogFile(log, 0, {}));
    {
        fw::Database db(log);
        ASSERT_TRUE(db.Connect());
        db.BeginTransaction();
        for (int i = 0; i < 150000; ++i)
            db.SQLExecute(
                "INSERT INTO logbook (callsign, datetime, band, mode) VALUES (?1, ?2, '20', 'CW')",
                {QString("DL%1ABC").arg(i), QString("2026-01-01 10:%1:00").arg(i % 60, 2, 10, QChar('0'))});
        db.Commit();
    }
    DBInit(log);
    ASSERT_TRUE(DBisConnected);
    const std::uint64_t before = fw::Database::WriteActivity();
    QElapsedTimer running;
    running.start();
    int writes = 0;
    // Writes one after the other while the check runs, each its own transaction.
    while (!WaitForCheck(0) && running.elapsed() < 60000 && writes < 5) {
        ASSERT_TRUE(DBase->SQLExecute("INSERT INTO logbook (callsign, datetime, band, mode) VALUES ('K1ABC', "
                                      "'2026-01-02 10:00:00', '20', 'CW')"));
        ++writes;
        QThread::msleep(20);
    }
    const bool stillChecking = !WaitForCheck(0);
    EXPECT_GT(fw::Database::WriteActivity(), before) << "no write was seen";
    EXPECT_TRUE(stillChecking) << "the writes waited for the whole check";
    EXPECT_TRUE(WaitForCheck(120000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Messages().isEmpty());
}

// Damage to an index or to the QSO rows: the log opens (what it holds can be read and exported)
// and one message names the file and what SQLite's check found.
TEST_F(LogdbTest, DamagedLogOpensWithAMessage) {
    const struct {
        const char *name;
        qint64 Layout::*page;
    } cases[] = {
        {"index root page", &Layout::indexRoot},
        {"table root page", &Layout::tableRoot},
        {"last page", &Layout::lastTablePage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString log = Path(QString("Damaged %1.rsd").arg(c.name));
        const Layout l = MakeLog(log);
        ASSERT_GT(l.pageSize, 0);
        ASSERT_GT(l.*c.page, 1);
        ASSERT_TRUE(SpoilPage(log, l.*c.page, l.pageSize));

        QFile::remove(log + ".damaged");
        const QByteArray asFound = FileBytes(log);
        fw::DialogScript::Push("OK");
        DBInit(log);
        EXPECT_TRUE(DBisConnected);
        const QStringList shown = Messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith("The log \"" + QFileInfo(log).fileName() +
                                        "\" is damaged: SQLite's check of "))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains("start a new log")) << shown[0].toStdString();
        // Kept as found first, and nothing of the logger's own written into it: no QSO, no mark,
        // no stamp.
        EXPECT_EQ(FileBytes(log + ".damaged"), asFound);
        tarvik::LogEvents events;
        fw::DatabaseRecord row;
        row.Column("callsign", "DL9NEW");
        row.Column("datetime", "2026-01-02 10:00:00");
        const WriteResult w = LogWriter(*DBase, events).Insert(row);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.error, DamagedWritesHeldText(log));
        EXPECT_FALSE(DBase->SQLExecute("UPDATE logbook SET doub = 'double' WHERE id = 1"));
        EXPECT_EQ(FileBytes(log), asFound) << "nothing written";
        // The operator's choice to store QSOs in it all the same.
        WriteDamagedLog(log, LogOpening());
        EXPECT_TRUE(DBase->WritesHeld().isEmpty());
        Close();
    }
}

// A sound log, freshly made or full, opens without a word; a log opened from the menu is
// checked as well.
TEST_F(LogdbTest, SoundLogOpensSilently) {
    const QString log = Path("Sound.rsd");
    ASSERT_GT(MakeLog(log).pageSize, 0);
    DBInit(log);
    EXPECT_TRUE(DBisConnected);
    EXPECT_TRUE(WaitForCheck(30000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(DamageFound(*DBase), QString());

    const QString other = Path("Other.rsd");
    const Layout l = MakeLog(other);
    ASSERT_TRUE(SpoilPage(other, l.indexRoot, l.pageSize));
    QString problem;
    auto db = OpenLog(other, &problem);
    ASSERT_TRUE(db) << problem.toStdString();
    fw::DialogScript::Push("OK");
    Adopt(std::move(db), other);
    EXPECT_EQ(Messages().size(), 1);
}

namespace {

// Copies of a 40-QSO log each cut off between the page writes of sqlite3's insert of one QSO, its
// journal lost (a laptop's log copied back without it, a copy of the folder taken meanwhile), whose
// QSOs are sound and whose indexes miss the QSO or hold it without its row.
QStringList HalfWritten(const QString &folder, const QString &made) {
    QStringList out;
    for (int k = 2; k <= 12; ++k) {
        const QString log = folder + QString("/half%1.rsd").arg(k);
        QFile::remove(log);
        QFile::copy(made, log);
        testsupport::CutPoint at;
        at.write = k;
        const testsupport::CutRun r = testsupport::Sqlite3Cut(
            log,
            "INSERT INTO logbook (datetime, callsign, band, mode) VALUES ('2026-01-02 10:00:00', 'K9HALF', "
            "'20', 'CW');",
            at);
        QFile::remove(log + "-journal");
        QString quick, full;
        testsupport::Sqlite3(log, "PRAGMA quick_check;", &quick);
        testsupport::Sqlite3(log, "PRAGMA integrity_check;", &full);
        if (r.killed && quick == "ok" && full.contains(" index "))
            out << log;
        else
            QFile::remove(log);
    }
    return out;
}

} // namespace

// Such a log opens without holding the window's thread for its check: the full check runs on a
// worker's read-only connection and its finding reaches the program's handler on the main thread
// once, marked as damage of the indexes alone. Their rebuild keeps the file as it was first, and
// afterwards the log is sound, the QSO its indexes missed found by the dupe check, every QSO kept.
TEST_F(LogdbTest, ALogWhoseIndexesAloneAreDamagedIsFoundAtOpenAndItsIndexesRebuilt) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty() || testsupport::KillAtSyncLibrary().isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 or the kill-at-sync library is missing");
    const QString made = Path("made.rsd");
    ASSERT_TRUE(CreateLogFile(made, 0, {}));
    {
        fw::Database db(made);
        ASSERT_TRUE(db.Connect());
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(db.SQLExecute(
                "INSERT INTO logbook (callsign, datetime, band, mode) VALUES (?1, ?2, '20', "
                "'CW')",
                {QString("DL%1ABC").arg(i), QString("2026-01-01 10:%1:00").arg(i, 2, 10, QChar('0'))}));
    }
    const QStringList halves = HalfWritten(dir.path(), made);
    ASSERT_FALSE(halves.isEmpty()) << "no cut left the indexes alone damaged";
    std::vector<std::pair<QString, LogDamage>> handled;
    SetDamageHandler([&handled](const QString &path, const LogDamage &d) { handled.emplace_back(path, d); });
    for (const QString &log : halves) {
        SCOPED_TRACE(QFileInfo(log).fileName().toStdString());
        handled.clear();
        const QStringList rows = Column(log, "SELECT callsign || ' ' || datetime FROM logbook ORDER BY id");
        QString findings;
        testsupport::Sqlite3(log, "PRAGMA integrity_check;", &findings);
        DBInit(log);
        ASSERT_TRUE(DBisConnected);
        EXPECT_TRUE(handled.empty()) << "not before the check has run";
        ASSERT_TRUE(WaitForCheck(30000));
        QCoreApplication::processEvents();
        ASSERT_EQ(handled.size(), 1u);
        EXPECT_EQ(handled[0].first, log);
        EXPECT_TRUE(handled[0].second.indexesOnly) << handled[0].second.found.toStdString();
        EXPECT_TRUE(handled[0].second.found.contains(" index ")) << handled[0].second.found.toStdString();
        const QString done = RebuildIndexes();
        const QString kept = log + ".damaged";
        EXPECT_EQ(done,
                  "The indexes of the log \"" + QFileInfo(log).fileName() +
                      "\" were built again from its QSOs; SQLite's check finds it sound now. The file as it "
                      "was is kept as " +
                      kept + ".");
        QString keptFindings;
        testsupport::Sqlite3(kept, "PRAGMA integrity_check;", &keptFindings);
        EXPECT_EQ(keptFindings, findings) << "kept as it was, damage and all";
        EXPECT_EQ(Column(kept, "SELECT callsign || ' ' || datetime FROM logbook ORDER BY id"), rows);
        EXPECT_EQ(DamageFound(*DBase, true), QString());
        EXPECT_EQ(Column(log, "SELECT callsign || ' ' || datetime FROM logbook ORDER BY id"), rows);
        EntryQueries entry;
        entry.Use(DBase.get());
        for (const QString &call : {QString("DL7ABC"), QString("K9HALF")}) {
            const auto history = entry.History(call);
            ASSERT_TRUE(history);
            EXPECT_EQ(int(history->size()), rows.filter(call + " ").size()) << call.toStdString();
        }
        entry.Use(nullptr);
        Close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(handled.size() == 1u) << "told once";
    }
    // A log opened through a link is told by the name it was opened by.
    handled.clear();
    const QString real = Path("real.rsd"), link = Path("link.rsd");
    ASSERT_TRUE(QFile::copy(halves[0] + ".damaged", real));
    ASSERT_TRUE(QFile::link(real, link));
    DBInit(link);
    ASSERT_TRUE(DBisConnected);
    ASSERT_TRUE(WaitForCheck(30000));
    QCoreApplication::processEvents();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].first, link);
    Close();
    SetDamageHandler(nullptr);
    // Without a handler the operator is told in a message.
    QFile::copy(halves[0] + ".damaged", Path("again.rsd"));
    fw::DialogScript::Push("OK");
    DBInit(Path("again.rsd"));
    ASSERT_TRUE(WaitForCheck(30000));
    QCoreApplication::processEvents();
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("The log \"again.rsd\" is damaged: SQLite's check of "))
        << shown[0].toStdString();
}

// A log this program left sound (closed after its own writes) opens with its indexes counted
// against its table instead of SQLite's full check; an index page put back from an earlier state
// under the same header (a torn copy: the quick check finds nothing) makes them disagree, and the
// full check then finds and tells it as on any other log.
TEST_F(LogdbTest, ALogLeftSoundIsCountedAndAnIndexOlderThanItsTableStillFound) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const QString log = Path("left.rsd");
    ASSERT_GT(MakeLog(log).pageSize, 0);
    const QByteArray before = FileBytes(log);
    std::vector<LogDamage> handled;
    SetDamageHandler([&handled](const QString &, const LogDamage &d) { handled.push_back(d); });
    DBInit(log);
    ASSERT_TRUE(DBisConnected);
    ASSERT_TRUE(WaitForCheck(30000));
    QCoreApplication::processEvents();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(DBase->SQLExecute("INSERT INTO logbook (callsign, datetime, band, mode) VALUES (?1, "
                                      "'2026-01-02 10:00:00', '20', 'CW')",
                                      {QString("K%1NEW").arg(i)}));
    Close();
    EXPECT_TRUE(handled.empty());
    // Left sound as this session's writes left it.
    const QString left = QString::fromUtf8(FileBytes(fw::Paths::DataFile("sound-logs")));
    EXPECT_TRUE(left.contains(QString("%1 ").arg(QFileInfo(log).size()))) << left.toStdString();
    EXPECT_TRUE(left.contains(QFileInfo(log).canonicalFilePath())) << left.toStdString();
    // The index pages the 5 QSOs changed, put back as they were.
    QString out;
    testsupport::Sqlite3(log, "SELECT pageno FROM dbstat WHERE name = 'Indexe'; PRAGMA page_size;", &out);
    QStringList pages = out.split('\n', Qt::SkipEmptyParts);
    const qint64 ps = pages.takeLast().toLongLong();
    QByteArray after = FileBytes(log);
    int restored = 0;
    for (const QString &p : pages) {
        const qint64 at = (p.toLongLong() - 1) * ps;
        if (at + ps <= before.size() && before.mid(at, ps) != after.mid(at, ps)) {
            after.replace(at, ps, before.mid(at, ps));
            ++restored;
        }
    }
    ASSERT_EQ(restored, 1) << "one index page changed";
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(after), after.size());
    }
    testsupport::Sqlite3(log, "PRAGMA quick_check;", &out);
    ASSERT_EQ(out, "ok");
    DBInit(log);
    ASSERT_TRUE(DBisConnected);
    ASSERT_TRUE(WaitForCheck(30000));
    QCoreApplication::processEvents();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_TRUE(handled[0].indexesOnly);
    EXPECT_TRUE(handled[0].found.contains("Indexe")) << handled[0].found.toStdString();
    EXPECT_TRUE(IndexCountsAgree(*DBase) == false);
    Close();
    SetDamageHandler(nullptr);
}

// The check at open skips SQLite's full check only for a file byte for byte as this program left
// it sound, its index counts agreeing (the prefs table's automatic index among them); a table or
// index changed outside, or one call changed in a table cell with page 1 and the size kept (every
// index count still equal), gets the full check, which finds the cell before the first QSO goes in.
// The record of how logs were left is rewritten in place, without backup copies.
TEST_F(LogdbTest, TheFullCheckIsSkippedOnlyForALogAsThisProgramLeftIt) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    std::vector<LogDamage> handled;
    SetDamageHandler([&handled](const QString &, const LogDamage &d) { handled.push_back(d); });
    const QString log = Path("skip.rsd");
    ASSERT_GT(MakeLog(log).pageSize, 0);
    QString out;
    testsupport::Sqlite3(log, "SELECT name FROM sqlite_master WHERE name LIKE 'sqlite_autoindex_prefs%';",
                         &out);
    ASSERT_EQ(out, "sqlite_autoindex_prefs_1");
    const auto open = [&](const char *what) {
        SCOPED_TRACE(what);
        DBInit(log);
        EXPECT_TRUE(DBisConnected);
        EXPECT_TRUE(WaitForCheck(30000));
        QCoreApplication::processEvents();
        return LastCheckTaken();
    };
    EXPECT_EQ(open("never checked"), CheckTaken::Full);
    Close();
    EXPECT_EQ(open("left sound"), CheckTaken::Counted);
    EXPECT_TRUE(IndexCountsAgree(*DBase));
    ASSERT_TRUE(DBase->SQLExecute("INSERT INTO logbook (callsign, datetime, band, mode) VALUES ('K1NEW', "
                                  "'2026-01-02 10:00:00', '20', 'CW')"));
    Close();
    EXPECT_EQ(open("left after its own write"), CheckTaken::Counted);
    Close();
    struct Outside {
        const char *name, *sql;
    };
    for (const Outside &o :
         {Outside{"a table changed outside", "UPDATE logbook SET band = '40' WHERE id = 7;"},
          Outside{"an index changed outside", "DROP INDEX Indexe; CREATE INDEX Indexe ON logbook (callsign, "
                                              "datetime, band, mode);"}}) {
        testsupport::Sqlite3(log, o.sql, &out);
        EXPECT_EQ(open(o.name), CheckTaken::Full);
        Close();
        EXPECT_EQ(open("left sound again"), CheckTaken::Counted);
        Close();
    }
    EXPECT_TRUE(handled.empty());
    // One call changed in its table cell, the file's size and page 1 as they were.
    testsupport::Sqlite3(log, "PRAGMA page_size; SELECT pageno FROM dbstat WHERE name = 'logbook';", &out);
    QStringList pages = out.split('\n', Qt::SkipEmptyParts);
    const qint64 pageSize = pages.takeFirst().toLongLong();
    QByteArray bytes = FileBytes(log);
    qsizetype at = -1;
    for (const QString &p : pages) {
        const qsizetype found = bytes.indexOf("DL1234ABC", (p.toLongLong() - 1) * pageSize);
        if (found >= 0 && found < p.toLongLong() * pageSize)
            at = found;
    }
    ASSERT_GT(at, 0) << "the call is in a page of the table";
    bytes[at + 6] = 'X';
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(at + 6));
        ASSERT_EQ(f.write("X", 1), 1);
    }
    ASSERT_EQ(FileBytes(log), bytes);
    testsupport::Sqlite3(log, "PRAGMA quick_check;", &out);
    ASSERT_EQ(out, "ok");
    EXPECT_EQ(open("a cell changed, the counts equal"), CheckTaken::Full);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_TRUE(handled[0].indexesOnly);
    EXPECT_TRUE(handled[0].found.contains("Indexe")) << handled[0].found.toStdString();
    EXPECT_TRUE(IndexCountsAgree(*DBase)) << "every count still equal";
    Close();
    SetDamageHandler(nullptr);
    const QString record = fw::Paths::DataFile("sound-logs");
    EXPECT_TRUE(QFileInfo(record).isFile());
    EXPECT_TRUE(fw::Backups(record).isEmpty()) << fw::Backups(record).join(' ').toStdString();
}
