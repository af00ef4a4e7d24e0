// Every writer that can leave a journal beside a log, cut off before each of its writes into the log
// and at each of its syncs, and the log then opened by this build (its connection judges the
// journal before SQLite sees it). SQLite's own rollback of the same two files, copied to a folder of
// their own and opened there by sqlite3, is the oracle:
// - a journal that is the log's own (this build's, the previous release's on its own logs) leaves
//   the log exactly as SQLite's rollback does, and nothing is told;
// - one of a tool on a log this build stamped (sqlite3 setting the user version, restoring a copy
//   onto the log, spilling its cache; the previous release after a downgrade) is rolled back as
//   SQLite does, or, where its bytes can't show it, set aside as undecided (never as another
//   history), the log kept as it stands and the journal kept as it was, so that SQLite's rollback
//   of it is still there to be had;
// - another copy's journal (two copies each written once by sqlite3, a sync tool carrying the
//   laptop's cut-off journal to the desk) never rolls a committed QSO out of the log;
// - a journal crafted from the log's stamp is never rolled in.
#include "tests/common/CutWriter.h"
#include "tests/common/EarlierStation.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/logdb/LogSchema.h"

#include "framework/core/DatabaseJournal.h"
#include "framework/core/RollbackJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <optional>

namespace {

using testsupport::CutPoint;
using testsupport::CutRun;

QByteArray Bytes(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Put(const QString &file, const QByteArray &bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

quint32 Be32(const QByteArray &b, int at) {
    const auto *u = reinterpret_cast<const unsigned char *>(b.constData()) + at;
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
}

// What a writer is: how the log it starts from is made, what it writes, and what must hold of the
// journals it leaves.
enum class Whose {
    Own,          // the log's own: rolled back as SQLite does, nothing told
    OwnUndecided, // the log's own: as SQLite does, or set aside as undecided
    AnotherCopy,  // another copy's: the log keeps every committed row
};

struct Writer {
    const char *name;
    Whose whose;
    // Makes the log at path the writer starts from.
    std::function<void(const QString &path)> make;
    // Runs the writer on the log at path (or on a copy beside it: AnotherCopy), cut at `at`, and
    // leaves its journal beside path.
    std::function<CutRun(const QString &path, const CutPoint &at)> write;
    // Kill points: writes into the log 1..most (every step-th after the first few), syncs 1..most.
    int mostWrites = 60, writeStep = 1, mostSyncs = 12;
};

class JournalWriters : public LogdbTest {
protected:
    void SetUp() override {
        LogdbTest::SetUp();
        sqlite3 = QStandardPaths::findExecutable("sqlite3");
        if (sqlite3.isEmpty() || testsupport::KillAtSyncLibrary().isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("sqlite3 or the kill-at-sync library is missing");
        station = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation");
        if (!QFileInfo(station).isExecutable())
            TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is not built");
        fw::SetForeignJournalHandler([this](const fw::ForeignJournal &f) { told.push_back(f); });
    }
    void TearDown() override {
        fw::SetForeignJournalHandler(nullptr);
        LogdbTest::TearDown();
    }

    // A station program on the log at path with commands, to their end or cut at `at`.
    CutRun Station(const QString &exe, const QString &path, const QStringList &commands, const CutPoint &at) {
        CutPoint point = at;
        point.file = path;
        const QStringList args{"--name",    "S1",        "--log",     path,
                               "--bind",    "127.0.0.1", "--port",    QString::number(30000 + port++ % 20000),
                               "--targets", "127.0.0.1", "--contest", "6"};
        const QByteArray input = (commands.join('\n') + "\nquit\n").toUtf8();
        if (!at.sync && !at.write) {
            CutRun r;
            QProcess p;
            p.start(exe, args);
            r.started = p.waitForStarted(10000);
            p.write(input);
            p.closeWriteChannel();
            r.started = r.started && p.waitForFinished(60000);
            r.exitCode = p.exitCode();
            r.out = p.readAllStandardOutput();
            r.err = p.readAllStandardError();
            return r;
        }
        return testsupport::RunCut(exe, args, point, input);
    }
    static QStringList LogCommands(int from, int n) {
        QStringList out;
        for (int i = from; i < from + n; ++i)
            out << QString("log 2024-03-16T10:%1:00 DL%2AA 20m CW 599").arg(i % 60, 2, 10, QChar('0')).arg(i);
        return out;
    }
    // A log of this build with n QSOs, every write stamped.
    void MakeStamped(const QString &path, int n) {
        ASSERT_TRUE(DBModul::CreateLogFile(path, 6, {{"AppName", "Tarvik2011"}, {"ContestNumber", "6"}}));
        fw::Database db(path);
        ASSERT_TRUE(db.Connect());
        for (int i = 0; i < n; i += 50) {
            fw::Transaction tx(db);
            for (int k = i; k < std::min(n, i + 50); ++k)
                ASSERT_TRUE(
                    db.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, note) VALUES "
                                  "(?, ?, '20m', 'CW', ?)",
                                  {QString("2024-03-16 10:%1:00").arg(k % 60, 2, 10, QChar('0')),
                                   "DL" + QString::number(k) + "AA", QString(40, QChar('a' + k % 26))}));
            ASSERT_TRUE(tx.Commit());
        }
    }

    // One writer at every kill point (the failures are reported).
    void RunWriter(const Writer &w) {
        const QString folder = dir.filePath(QString("w%1").arg(++writers));
        QDir().mkpath(folder);
        const QString base = folder + "/base.rsd";
        w.make(base);
        ASSERT_TRUE(QFileInfo::exists(base)) << w.name;
        std::vector<CutPoint> points;
        for (int k = 1; k <= w.mostWrites; k += k < 4 ? 1 : w.writeStep) {
            CutPoint p;
            p.write = k;
            points.push_back(p);
        }
        for (int n = 1; n <= w.mostSyncs; ++n) {
            CutPoint p;
            p.sync = n;
            points.push_back(p);
        }
        int hot = 0, rolledBack = 0, setAside = 0;
        bool writesEnded = false;
        for (const CutPoint &at : points) {
            if (at.write && writesEnded)
                continue;
            SCOPED_TRACE(std::string(w.name) + ", cut at " + at.Name().toStdString());
            const QString run = folder + "/" + at.Name().replace(' ', '-');
            QDir().mkpath(run);
            const QString log = run + "/L.rsd", journal = log + "-journal";
            ASSERT_TRUE(QFile::copy(base, log));
            const CutRun r = w.write(log, at);
            ASSERT_TRUE(r.started) << r.err.toStdString();
            if (!r.killed) {
                writesEnded = writesEnded || at.write;
                continue;
            }
            if (!testsupport::HotJournalBeside(log))
                continue;
            ++hot;
            QString oracleCheck;
            const QByteArray oracle = testsupport::RolledBackBySqlite(log, journal, &oracleCheck);
            ASSERT_FALSE(oracle.isEmpty());
            ASSERT_TRUE(Put(run + "/oracle.rsd", oracle));
            const QStringList byOracle = testsupport::RowsOf(run + "/oracle.rsd");
            const QByteArray journalBytes = Bytes(journal);
            ASSERT_TRUE(QFile::copy(log, run + "/asis.rsd"));
            const QStringList asIs = testsupport::RowsOf(run + "/asis.rsd");
            told.clear();
            {
                fw::Database db(log);
                ASSERT_TRUE(db.Connect()) << db.ErrorMessage().toStdString();
                db.SQLScalar("SELECT count(*) FROM logbook");
            }
            const QStringList found = testsupport::RowsOf(log);
            QString check;
            testsupport::Sqlite3(log, "PRAGMA integrity_check;", &check);
            ASSERT_LE(told.size(), 1u);
            const std::optional<fw::ForeignJournal> aside =
                told.empty() ? std::nullopt : std::optional(told.front());
            switch (w.whose) {
            case Whose::Own:
                EXPECT_FALSE(aside) << aside->why.toStdString();
                EXPECT_EQ(found, byOracle) << "as SQLite's rollback leaves it";
                EXPECT_EQ(check, oracleCheck);
                break;
            case Whose::OwnUndecided:
                if (!aside) {
                    EXPECT_EQ(found, byOracle) << "as SQLite's rollback leaves it";
                    EXPECT_EQ(check, oracleCheck);
                    break;
                }
                EXPECT_TRUE(aside->undecided) << "never another history: " << aside->why.toStdString();
                EXPECT_EQ(found, asIs) << "the log as it stands";
                EXPECT_EQ(Bytes(aside->fileTo), journalBytes) << "the journal kept as it was";
                break;
            case Whose::AnotherCopy:
                EXPECT_EQ(found.filter("'DESK1'").size(), 1) << "the desk's committed QSO is kept";
                EXPECT_EQ(found, asIs) << "nothing of the other copy's journal";
                EXPECT_EQ(check, "ok");
                break;
            }
            (aside ? setAside : rolledBack)++;
        }
        EXPECT_GT(hot, 3) << w.name << ": too few hot journals made";
        std::cout << w.name << ": " << hot << " hot journals, " << rolledBack << " rolled back, " << setAside
                  << " set aside\n";
    }
    QString sqlite3, station;
    std::vector<fw::ForeignJournal> told;
    int writers = 0, port = 0;
};

TEST_F(JournalWriters, ThisBuildsAndThePreviousReleasesOwnJournalsAreRolledBackAsSqliteDoes) {
    const testsupport::BuiltStation previous = testsupport::EarlierStation(testsupport::kPreviousRelease);
    if (previous.exe.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(previous.problem.toStdString());
    const QStringList changes =
        LogCommands(31, 3) + QStringList{"edit 2024-03-16T10:31:00 DL31AA 20m CW DL31AB",
                                         "note 2024-03-16T10:32:00 DL32AA 20m CW a note",
                                         "delete 2024-03-16T10:33:00 DL33AA 20m CW"};
    const std::vector<Writer> writers = {
        {"this build's station: three QSOs, an edit, a note, a deletion", Whose::Own,
         [&](const QString &path) { Station(station, path, LogCommands(1, 30), {}); },
         [&](const QString &path, const CutPoint &at) { return Station(station, path, changes, at); }},
        {"the previous release's station on its own log: three QSOs, an edit, a deletion", Whose::Own,
         [&](const QString &path) { Station(previous.exe, path, LogCommands(1, 30), {}); },
         [&](const QString &path, const CutPoint &at) {
             QStringList mine = changes;
             mine.removeAt(4); // it has no note command
             return Station(previous.exe, path, mine, at);
         }},
        {"the previous release opening a 20,000-QSO log of a release before it (its rebuild spills its "
         "cache)",
         Whose::Own,
         [&](const QString &path) {
             QStringList sql;
             for (QString s : DBModul::SchemaStatements(6))
                 sql << s.replace("(id AUTOINCREMENT)", "(id)");
             sql << "INSERT INTO prefs VALUES ('AppName', 'Tarvik2011'), ('ContestNumber', '6'), ('MyCall', "
                    "'DL1TST')"
                 << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) INSERT "
                    "INTO "
                    "logbook (datetime, callsign, band, mode, rsttx, rstrx, numrx, trcvr, note) SELECT "
                    "printf('2024-03-16 %02d:%02d:%02d', (i / 3600) % 24, (i / 60) % 60, i % 60), 'DL' || i "
                    "|| "
                    "'AA', '20m', 'CW', 599, 599, '001', 'S1', 'a note of some length ' || i FROM n";
             testsupport::Sqlite3(path, sql.join(";\n") + ";");
         },
         [&](const QString &path, const CutPoint &at) { return Station(previous.exe, path, {"state"}, at); },
         3000, 331, 24},
    };
    for (const Writer &w : writers)
        RunWriter(w);
}

TEST_F(JournalWriters, AToolsJournalOnAStampedLogIsRolledBackAsSqliteDoesOrSetAsideAsUndecided) {
    const testsupport::BuiltStation previous = testsupport::EarlierStation(testsupport::kPreviousRelease);
    if (previous.exe.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(previous.problem.toStdString());
    const auto sqlite3Cut = [](const QString &sql) {
        return
            [sql](const QString &path, const CutPoint &at) { return testsupport::Sqlite3Cut(path, sql, at); };
    };
    const std::vector<Writer> writers = {
        {"sqlite3 setting the user version as it doubles the log", Whose::OwnUndecided,
         [&](const QString &path) { MakeStamped(path, 267); },
         sqlite3Cut(
             "BEGIN; PRAGMA user_version = 5; INSERT INTO logbook (datetime, callsign, band, mode, note) "
             "SELECT datetime, callsign || '/P', band, mode, note FROM logbook; COMMIT;")},
        {"sqlite3 restoring a copy with fewer QSOs onto the log", Whose::OwnUndecided,
         [&](const QString &path) {
             MakeStamped(path, 60);
             testsupport::Sqlite3(path,
                                  ".backup '" + QFileInfo(path).absolutePath() + "/copy.rsd'"); // beside it
             fw::Database db(path);
             ASSERT_TRUE(db.Connect());
             for (int i = 0; i < 200; ++i)
                 db.SQLExecute("INSERT INTO logbook (datetime, callsign) VALUES ('2024-03-17 10:00:00', ?)",
                               {"K" + QString::number(i)});
         },
         [](const QString &path, const CutPoint &at) {
             return testsupport::Sqlite3Cut(
                 path, {}, at, ".restore '" + QFileInfo(path).absolutePath().toUtf8() + "/../copy.rsd'\n");
         }},
        {"sqlite3 with a cache of three pages updating every QSO (its writes before page 1)",
         Whose::OwnUndecided, [&](const QString &path) { MakeStamped(path, 300); },
         sqlite3Cut("PRAGMA cache_size = 3; UPDATE logbook SET band = '40m';")},
        {"the previous release writing a log this build wrote (a downgrade)", Whose::OwnUndecided,
         [&](const QString &path) { MakeStamped(path, 30); },
         [&](const QString &path, const CutPoint &at) {
             return Station(previous.exe, path,
                            LogCommands(31, 3) + QStringList{"delete 2024-03-16T10:01:00 DL1AA 20m CW"}, at);
         }},
    };
    for (const Writer &w : writers)
        RunWriter(w);
}

// Two copies of a log each written once by sqlite3: the desk's write committed (its QSO DESK1), the
// laptop's cut off, and its journal carried to the desk's folder by a sync tool.
TEST_F(JournalWriters, AnotherCopysJournalNeverRollsACommittedQsoOut) {
    const auto laptop = [](const QString &sql) {
        return [sql](const QString &path, const CutPoint &at) {
            const QString folder = QFileInfo(path).absolutePath() + "/laptop";
            QDir().mkpath(folder);
            const QString copy = folder + "/L.rsd";
            QFile::remove(copy);
            QFile::remove(copy + "-journal");
            QFile::copy(path, copy);
            testsupport::Sqlite3(path, "INSERT INTO logbook (datetime, callsign, band, mode) VALUES "
                                       "('2024-03-17 08:00:00', 'DESK1', '20m', 'CW');");
            CutPoint point = at;
            point.file = copy;
            const CutRun r = testsupport::Sqlite3Cut(copy, sql, point);
            if (QFileInfo::exists(copy + "-journal"))
                QFile::copy(copy + "-journal", path + "-journal");
            return r;
        };
    };
    const std::vector<Writer> writers = {
        {"the laptop's sqlite3 inserting a QSO", Whose::AnotherCopy,
         [&](const QString &path) { MakeStamped(path, 30); },
         laptop(
             "INSERT INTO logbook (datetime, callsign, band, mode) VALUES ('2024-03-17 09:00:00', 'LAPTOP1', "
             "'20m', 'CW');")},
        {"the laptop's sqlite3 updating every QSO", Whose::AnotherCopy,
         [&](const QString &path) { MakeStamped(path, 300); }, laptop("UPDATE logbook SET note = 'laptop';")},
    };
    for (const Writer &w : writers)
        RunWriter(w);
}

// A journal made up from the log alone: another log's journal with the log's stamp as its nonce, and
// with the log's own page 1 as its copy of it; never rolled in, the log as it stands.
TEST_F(JournalWriters, AJournalCraftedFromTheLogsStampIsNeverRolledIn) {
    const QString log = dir.filePath("L.rsd"), other = dir.filePath("other/L.rsd");
    MakeStamped(log, 300);
    QDir().mkpath(dir.filePath("other"));
    MakeStamped(other, 300);
    testsupport::Sqlite3(other, "UPDATE logbook SET callsign = 'OTHER' || id;");
    const testsupport::CutRun r = testsupport::Sqlite3CutAtSync(other, "UPDATE logbook SET band = '80m'", 4);
    ASSERT_TRUE(r.killed);
    const QByteArray theirs = Bytes(other + "-journal"), file = Bytes(log);
    const quint32 stamp = Be32(file, 60), pageSize = Be32(theirs, 24), sector = Be32(theirs, 20);
    const QStringList asIs = testsupport::RowsOf(log);
    for (const bool ownPage1 : {false, true}) {
        SCOPED_TRACE(ownPage1 ? "with the log's page 1" : "with the other log's page 1");
        QByteArray j = theirs;
        for (int i = 0; i < 4; ++i)
            j[12 + i] = char(stamp >> (24 - 8 * i));
        // Every record's checksum made anew with that nonce; page 1's bytes the log's where asked.
        for (qsizetype at = sector; at + 8 + pageSize <= quint32(j.size()); at += 8 + pageSize) {
            if (ownPage1 && Be32(j, int(at)) == 1)
                j.replace(at + 4, pageSize, file.left(pageSize));
            quint32 sum = stamp;
            for (qsizetype i = pageSize - 200; i > 0; i -= 200)
                sum += static_cast<unsigned char>(j[at + 4 + i]);
            for (int i = 0; i < 4; ++i)
                j[at + 4 + pageSize + i] = char(sum >> (24 - 8 * i));
        }
        ASSERT_TRUE(Put(log + "-journal", j));
        told.clear();
        {
            fw::Database db(log);
            ASSERT_TRUE(db.Connect());
            db.SQLScalar("SELECT count(*) FROM logbook");
        }
        EXPECT_EQ(testsupport::RowsOf(log), asIs);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_FALSE(told[0].why.isEmpty());
        QFile::remove(told[0].fileTo);
    }
}

} // namespace
