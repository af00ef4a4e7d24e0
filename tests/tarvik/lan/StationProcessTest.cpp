// Station programs as separate processes on a real network: on 127.0.0.x (each station its
// own loopback address, each losing a fifth of what it sends) and in network namespaces
// joined by a bridge, with nftables dropping 30 % of the UDP datagrams at each station's
// input and the LAN key set. The stations log QSOs and edit and delete their own and each
// other's while two of them are killed and started again, one of them just after another
// station received its QSOs and before the third did; in the end every log holds the same
// QSOs, none twice, none lost, every edit and deletion done, with the same score.
#include "tests/common/ProcUsage.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/lan/StationProc.h"

#include "framework/core/Database.h"
#include "framework/core/UdpGroupSocket.h"
#include "tarvik/lan/Apply.h"
#include "tarvik/lan/LanKey.h"
#include "tarvik/lan/Protocol.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/NewLogRows.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/logging/LanTexts.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_ether.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace lantest;

// Stations at the addresses, each started through prefix(i) (a namespace's "ip netns exec").
class StationNet : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(StationExe()))
            TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is not built");
        ASSERT_TRUE(dir.isValid());
    }

    void Make(const QStringList &addresses, const std::function<QStringList(int)> &prefix,
              const std::function<QStringList(int)> &extra) {
        ips = addresses;
        for (int i = 0; i < ips.size(); ++i) {
            QStringList args{"--name", QString("S%1").arg(i),
                             "--log",  dir.filePath(QString("s%1.rsd").arg(i)),
                             "--port", QString::number(port)};
            args << extra(i);
            procs.push_back(std::make_unique<Proc>(prefix(i), args));
            ASSERT_TRUE(procs.back()->Start());
        }
    }
    Proc &P(int i) { return *procs[size_t(i)]; }
    int N() const { return int(procs.size()); }

    // Every station pairs with every other; a request lost on the way is asked again, as an
    // operator would.
    void PairAll() {
        for (int i = 0; i < N(); ++i)
            ASSERT_TRUE(WaitFor([&] { return P(i).StateValue("members") == N() - 1; }, kMembersMs))
                << "station " << i << Diag();
        std::vector<int> partners(size_t(N()), 0);
        for (int i = 0; i < N(); ++i)
            for (int j = i + 1; j < N(); ++j) {
                ++partners[size_t(i)];
                ++partners[size_t(j)];
                bool paired = false;
                for (int attempt = 0; attempt < 30 && !paired; ++attempt) {
                    ASSERT_EQ(P(i).One("pair " + ips[j]), "ok");
                    paired = WaitFor(
                        [&] {
                            return P(i).StateValue("partners") == partners[size_t(i)] &&
                                   P(j).StateValue("partners") == partners[size_t(j)];
                        },
                        1000);
                }
                ASSERT_TRUE(paired) << i << " with " << j << Diag();
            }
    }

    // Every station does its QSOs in turn; the killed one misses some while it is away and
    // catches up after its restart.
    void RunAndCompare(int qsos, int killed) {
        std::vector<int> next(size_t(N()), 0);
        bool down = false;
        for (int round = 0; round < 2 * qsos; ++round) {
            for (int s = 0; s < N(); ++s) {
                if (s == killed && down)
                    continue;
                for (int k = 0; k < (s == killed ? 2 : 1) && next[size_t(s)] < qsos; ++k)
                    Work(s, next[size_t(s)]++);
            }
            if (round == qsos / 3) {
                P(killed).Kill();
                down = true;
            } else if (round == qsos / 2) {
                ASSERT_TRUE(P(killed).Start());
                down = false;
            }
        }
        for (int s = 0; s < N(); ++s)
            ASSERT_EQ(next[size_t(s)], qsos);
        ASSERT_TRUE(Converged(120000)) << Diag();
        Compare(N() * (qsos - qsos / 15), "/P|", N() * (qsos / 15));
    }

    // Station s logs QSO n of its own; every 15th QSO it also deletes one and edits another.
    void Work(int s, int n) {
        const QString call = QString("K%1Q%2").arg(s).arg(n);
        ASSERT_TRUE(P(s).One(QString("log %1 %2 %3 CW %4").arg(Stamp(s * 1000 + n), call, Band(n)).arg(n))
                        .startsWith("id "));
        if (n % 15 != 14)
            return;
        const int del = n - 10, ed = n - 5;
        EXPECT_EQ(
            P(s).One(
                QString("delete %1 K%2Q%3 %4 CW").arg(Stamp(s * 1000 + del)).arg(s).arg(del).arg(Band(del))),
            "ok");
        EXPECT_EQ(P(s).One(QString("edit %1 K%2Q%3 %4 CW K%2Q%3/P")
                               .arg(Stamp(s * 1000 + ed))
                               .arg(s)
                               .arg(ed)
                               .arg(Band(ed))),
                  "ok");
    }
    static QString Band(int n) { return n % 2 ? "20m" : "40m"; }

    // Every queue is empty and every log holds the same rows (of the first `stations`).
    bool Converged(int ms, int stations = -1) {
        const int n = stations < 0 ? N() : stations;
        return WaitFor(
            [&] {
                for (int s = 0; s < n; ++s)
                    if (P(s).StateValue("queued") != 0)
                        return false;
                const QStringList first = P(0).Ask("rows");
                for (int s = 1; s < n; ++s)
                    if (P(s).Ask("rows") != first)
                        return false;
                return true;
            },
            ms);
    }

    // The logs hold `rows` QSOs, `edited` of them with the mark in their row text, none twice.
    void Compare(int rows, const QString &mark, int edited) {
        const QStringList first = P(0).Ask("rows");
        ASSERT_EQ(first.size(), rows + 1) << Diag();
        for (int s = 0; s < N(); ++s) {
            SCOPED_TRACE(s);
            const QStringList got = P(s).Ask("rows");
            EXPECT_EQ(got, first);
            EXPECT_EQ(QSet<QString>(got.begin(), got.end()).size(), got.size()); // none twice
            EXPECT_EQ(P(s).StateValue("integrity"), 1);
            EXPECT_EQ(P(s).StateValue("score"), P(0).StateValue("score"));
            EXPECT_EQ(got.filter(mark).size(), edited);
            EXPECT_EQ(P(s).StateValue("pending"), 0);
        }
    }

    // a asks b (at its address in at) to sync until a holds partnersA partners and b partnersB,
    // waiting waitMs after each ask, 30 asks at most; whether they came to hold them.
    bool PairUntil(const QStringList &at, int a, int b, int partnersA, int partnersB, int waitMs) {
        const auto paired = [&] {
            return P(a).StateValue("partners") == partnersA && P(b).StateValue("partners") == partnersB;
        };
        for (int attempt = 0; attempt < 30; ++attempt) {
            if (paired())
                return true;
            P(a).One("pair " + at[b]);
            WaitFor(paired, waitMs);
        }
        return false;
    }

    std::string Diag() {
        std::string out;
        for (int s = 0; s < N(); ++s)
            out += "\nstation " + std::to_string(s) + ": " + P(s).One("state").toStdString() + "\n" +
                   P(s).Errors().right(2000).toStdString();
        return out;
    }

    QTemporaryDir dir;
    QStringList ips;
    std::vector<std::unique_ptr<Proc>> procs;
    int port = 20000 + int(getpid() % 20000);
};

// Two stations on their own loopback addresses; each loses a fifth of what it sends.
TEST_F(StationNet, TwoProcessesOnLoopbackConvergeThroughLossAndARestart) {
    const QStringList ips{"127.0.0.2", "127.0.0.3"};
    Make(
        ips, [](int) { return QStringList{}; },
        [&](int i) { return QStringList{"--bind", ips[i], "--targets", ips.join(','), "--loss", "0.2"}; });
    PairAll();
    RunAndCompare(90, 1);
}

// Notes typed or pasted with invisible characters (a soft hyphen, a zero-width space, a direction
// mark, a byte-order mark) at one station are held alike by its partner: every QSO with its note,
// nothing left queued, nothing refused.
TEST_F(StationNet, NotesWithInvisibleCharactersAreStoredAlikeAtEveryStation) {
    const QStringList ips{"127.0.0.4", "127.0.0.5"};
    Make(
        ips, [](int) { return QStringList{}; },
        [&](int i) {
            return QStringList{"--bind", ips[i], "--targets", ips.join(',')};
        });
    PairAll();
    const QString marks[] = {QString(QChar(0xad)), QString(QChar(0x200b)), QString(QChar(0x200f)),
                             QString(QChar(0xfeff))};
    for (int n = 0; n < 4; ++n) {
        const QString call = QString("K%1NN").arg(n);
        ASSERT_TRUE(
            P(0).One(QString("log %1 %2 20m CW %3").arg(Stamp(n), call).arg(n + 1)).startsWith("id "));
        EXPECT_EQ(P(0).One(QString("note %1 %2 20m CW Op%3erator Ali").arg(Stamp(n), call, marks[n])), "ok");
    }
    // A note longer than a stored one is refused where it is typed, and never sent.
    EXPECT_EQ(P(0).One(QString("note %1 K0NN 20m CW %2").arg(Stamp(0), QString(5000, 'x'))), "fail");
    ASSERT_TRUE(Converged(60000)) << Diag();
    const QStringList rows = P(1).Ask("rows");
    EXPECT_EQ(rows.filter("|note=Operator Ali|").size(), 4) << rows.join('\n').toStdString();
    EXPECT_EQ(P(1).StateValue("invalid"), 0);
    EXPECT_EQ(P(0).StateValue("queued"), 0);
}

// Another program changes QSOs in S1's log (sqlite3, as the operator's tools would) while S1 runs:
// the call of one of S0's, the band of one of S1's own, the date-time of a third, the call and then
// the call and report of a fourth; and later, while S1 is down, the call of one and the band of
// another. S1 tells each as its own edit: every log ends alike in every column (the scoring's too),
// holding what the other program wrote.
TEST_F(StationNet, QsosAnotherProgramChangesInALogReachEveryPartner) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed (package sqlite3)");
    const QStringList ips{"127.0.0.6", "127.0.0.7", "127.0.0.8"};
    Make(
        ips, [](int) { return QStringList{}; },
        [&](int i) {
            return QStringList{"--bind", ips[i], "--targets", ips.join(',')};
        });
    PairAll();
    const auto key = [](int owner, int n) {
        return QString("%1 K%2Q%3 %4 CW").arg(Stamp(owner * 1000 + n)).arg(owner).arg(n).arg(Band(n));
    };
    for (int n = 0; n < 8; ++n)
        ASSERT_TRUE(P(0).One("log " + key(0, n) + " 1").startsWith("id "));
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(P(1).One("log " + key(1, n) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    // The row of the call at every station, each alike.
    const auto rowOf = [&](const QString &call) {
        QString row;
        for (int s = 0; s < N(); ++s) {
            const QStringList got = P(s).Ask("rows").filter("|callsign=" + call + "|");
            if (got.size() != 1 || (s > 0 && got.front() != row))
                return QString();
            row = got.front();
        }
        return row;
    };
    const QString log = dir.filePath("s1.rsd");
    testsupport::Sqlite3(log, "PRAGMA busy_timeout = 10000; "
                              "UPDATE logbook SET callsign = 'DL1A002X' WHERE callsign = 'K0Q2'; "
                              "UPDATE logbook SET band = '15m' WHERE callsign = 'K1Q1'; "
                              "UPDATE logbook SET datetime = substr(datetime, 1, length(datetime) - 2) || "
                              "'59' WHERE callsign = 'K0Q3'; "
                              "UPDATE logbook SET callsign = 'DL2B' WHERE callsign = 'K0Q4'; "
                              "UPDATE logbook SET callsign = 'DL2BB', rsttx = 579 WHERE callsign = 'DL2B';");
    ASSERT_TRUE(Converged(60000)) << Diag();
    EXPECT_EQ(P(0).StateValue("qsos"), 12);
    EXPECT_FALSE(rowOf("DL1A002X").isEmpty()) << Diag();
    EXPECT_TRUE(rowOf("K0Q2").isEmpty());
    EXPECT_TRUE(rowOf("K1Q1").contains("|band=15m|")) << rowOf("K1Q1").toStdString();
    EXPECT_TRUE(rowOf("K0Q3").contains(":59|")) << rowOf("K0Q3").toStdString();
    EXPECT_TRUE(rowOf("DL2BB").contains("|rsttx=579|")) << rowOf("DL2BB").toStdString();
    EXPECT_TRUE(rowOf("DL2B").isEmpty());
    EXPECT_TRUE(rowOf("K0Q4").isEmpty());
    // Changed while S1 is down: told once it runs again.
    P(1).Kill();
    testsupport::Sqlite3(log, "UPDATE logbook SET callsign = 'DL3CC' WHERE callsign = 'K0Q5'; "
                              "UPDATE logbook SET band = '10m' WHERE callsign = 'K1Q2';");
    ASSERT_TRUE(P(1).Start());
    ASSERT_TRUE(WaitFor([&] { return !rowOf("DL3CC").isEmpty(); }, 60000)) << Diag();
    ASSERT_TRUE(Converged(60000)) << Diag();
    EXPECT_TRUE(rowOf("K1Q2").contains("|band=10m|")) << rowOf("K1Q2").toStdString();
    EXPECT_TRUE(rowOf("K0Q5").isEmpty());
    for (int s = 0; s < N(); ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(P(s).StateValue("qsos"), 12);
        EXPECT_EQ(P(s).StateValue("score"), P(0).StateValue("score"));
        EXPECT_EQ(P(s).StateValue("pending"), 0);
    }
}

// The state letter of a process in /proc ('t' while a tracer holds it); 0 once it is gone.
char ProcessState(qint64 pid) {
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    const char state = close > 0 && close + 2 < stat.size() ? stat.at(close + 2) : char(0);
    return state == 'Z' || state == 'X' ? char(0) : state;
}

// The QSOs of a log file the burst's calls match, and of those the ones with their points written,
// read from a copy (with the journal beside it: what a write cut off left is rolled back).
std::pair<int, int> BurstRows(const QString &log, const QString &at) {
    for (const char *suffix : {"", "-journal"}) {
        if (QFile::exists(log + suffix)) {
            EXPECT_TRUE(QFile::copy(log + suffix, at + suffix));
        }
    }
    sqlite3 *db = nullptr;
    std::pair<int, int> out{-1, -1};
    if (sqlite3_open_v2(at.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(
                db,
                "SELECT count(*), coalesce(sum(points > 0), 0) FROM logbook WHERE callsign LIKE "
                "'K%BU'",
                -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = {sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)};
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// S0 and S1 paired; a copy of S1's log; S2 joins and pairs with both; S1's log is put back from the
// copy. S1's operator hears which station syncs with it that it does not hold, once, and his one
// answer pairs them again; S0 quits, and S2's next 20 QSOs reach S1; a deletion at each of the
// two of the other's QSO ends at both.
TEST_F(StationNet, ALogPutBackFromBeforeAPartnerJoinedPairsWithItAgainAtOneAnswer) {
    const QStringList ips{"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    Make(
        ips, [](int) { return QStringList{}; },
        [&](int i) {
            return QStringList{"--bind", ips[i], "--targets", ips.join(',')};
        });
    P(2).Kill();
    const auto Key = [](int owner, int n) {
        return QString("%1 K%2Q%3 20m CW").arg(Stamp(owner * 1000 + n)).arg(owner).arg(n);
    };
    const auto pair = [&](int a, int b, int partnersA, int partnersB) {
        return PairUntil(ips, a, b, partnersA, partnersB, 1000);
    };
    // The two logs alike (what they queued for a station that quit waits for it).
    const auto alike = [&](int a, int b, int ms) {
        return WaitFor([&] { return P(a).Ask("rows") == P(b).Ask("rows"); }, ms);
    };
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("members") == 1; }, kMembersMs)) << Diag();
    ASSERT_TRUE(pair(0, 1, 1, 1)) << Diag();
    ASSERT_TRUE(P(0).One("log " + Key(0, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(alike(0, 1, 60000)) << Diag();
    const QString copy = dir.filePath("s1-copy.rsd");
    ASSERT_EQ(P(1).One("copy " + copy), "ok");

    ASSERT_TRUE(P(2).Start());
    ASSERT_TRUE(WaitFor([&] { return P(2).StateValue("members") == 2; }, kMembersMs)) << Diag();
    ASSERT_TRUE(pair(2, 0, 1, 2)) << Diag();
    ASSERT_TRUE(pair(2, 1, 2, 2)) << Diag();
    ASSERT_TRUE(P(2).One("log " + Key(2, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(P(2).One("log " + Key(2, 2) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();

    P(1).Kill();
    const QString log = dir.filePath("s1.rsd");
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(log + suffix);
    ASSERT_TRUE(QFile::copy(copy, log));
    ASSERT_TRUE(P(1).Start());
    const QString asked =
        "asked: The station 'S2' with the log 's2.rsd' at 127.0.0.4 syncs with this log, but "
        "this log does not hold it as its partner";
    EXPECT_TRUE(WaitFor(
        [&] {
            P(1).One("state");
            return P(1).Errors().contains(asked);
        },
        60000))
        << Diag();
    ASSERT_TRUE(WaitFor([&] { return P(1).StateValue("partners") == 2; }, 30000)) << Diag();
    ASSERT_TRUE(Converged(120000)) << Diag();

    P(0).Kill();
    for (int n = 10; n < 30; ++n)
        ASSERT_TRUE(P(2).One("log " + Key(2, n) + " 1").startsWith("id "));
    ASSERT_EQ(P(1).One("delete " + Key(2, 1)), "ok");
    ASSERT_EQ(P(2).One("delete " + Key(1, 1)), "ok");
    ASSERT_TRUE(alike(1, 2, 60000)) << Diag();
    for (int n = 10; n < 30; ++n)
        EXPECT_EQ(P(1).One("has " + Key(2, n)), "yes") << n;
    for (int s = 1; s < 3; ++s) {
        EXPECT_EQ(P(s).One("has " + Key(2, 1)), "no") << s;
        EXPECT_EQ(P(s).One("has " + Key(1, 1)), "no") << s;
        EXPECT_EQ(P(s).StateValue("marks"), 2) << s << Diag();
    }
    EXPECT_EQ(P(1).Errors().count(asked), 1) << Diag();
}

// S1's log holds one QSO twice, as a release between kept it: EA2RPS under the id of that call and,
// logged later with an edit's values, EA2RPL under the id its values give; S0 holds it once as
// EA2RPL under that id. Started on this build, S1 makes them one row (the later, EA2RPL), says so
// once, and the two logs end alike and quiet; an edit at either reaches the other's one row.
TEST_F(StationNet, AQsoAnOlderBuildKeptUnderBothIdsIsOneRow) {
    const QStringList ips{"127.0.0.2", "127.0.0.3"};
    const auto start = [&] {
        Make(
            ips, [](int) { return QStringList{}; },
            [&](int i) {
                return QStringList{"--bind", ips[i], "--targets", ips.join(',')};
            });
    };
    start();
    PairAll();
    const QString at = Stamp(1);
    ASSERT_TRUE(P(0).One("log " + at + " EA2RPL 20m CW 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    for (int s = 0; s < 2; ++s)
        ASSERT_EQ(P(s).One("quit"), "timeout");
    procs.clear();

    const QString dt = QString(at).replace('T', ' ');
    const QString given = tarvik::lan::RowUid(dt, "20m", "CW", "S0");
    const QString called = tarvik::lan::KeyUid(dt, "EA2RPS", "20m", "CW", "S0");
    for (int s = 0; s < 2; ++s) {
        fw::Database db(dir.filePath(QString("s%1.rsd").arg(s)));
        ASSERT_TRUE(db.Connect());
        const std::int64_t row =
            db.SQLScalar("SELECT id FROM logbook WHERE callsign = 'EA2RPL'").IntegerValue();
        ASSERT_GT(row, 0);
        const qint64 clock =
            db.SQLScalar("SELECT clock FROM lanqso WHERE row = ?1", {static_cast<long long>(row)})
                .IntegerValue();
        ASSERT_TRUE(db.SQLExecute("UPDATE lanqso SET uid = ?1, clock = ?2 WHERE row = ?3",
                                  {given, clock + 1000, static_cast<long long>(row)}));
        if (s == 1) {
            ASSERT_TRUE(db.SQLExecute("CREATE TEMP TABLE twin AS SELECT * FROM logbook WHERE id = ?1",
                                      {static_cast<long long>(row)}));
            ASSERT_TRUE(db.SQLExecute("UPDATE twin SET id = NULL, callsign = 'EA2RPS'"));
            ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook SELECT * FROM twin"));
            ASSERT_TRUE(db.SQLExecute("INSERT INTO lanqso (uid, row, deleted, clock, station, noteclock, "
                                      "notestation, run, noterun) "
                                      "SELECT ?1, last_insert_rowid(), 0, ?2, station, noteclock, "
                                      "notestation, run, noterun FROM lanqso "
                                      "WHERE uid = ?3",
                                      {called, clock, given}));
            // As a release between kept the log: nothing of it was looked over yet.
            ASSERT_TRUE(db.SQLExecute("DELETE FROM lanclock WHERE name LIKE 'done %'"));
            ASSERT_EQ(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 2);
        }
    }
    start();
    ASSERT_TRUE(
        WaitFor([&] { return P(0).StateValue("partners") == 1 && P(1).StateValue("partners") == 1; }, 30000))
        << Diag();
    ASSERT_TRUE(Converged(60000)) << Diag();
    EXPECT_EQ(P(1).StateValue("qsos"), 1) << Diag();
    QThread::msleep(12000); // digests go both ways; nothing differs
    EXPECT_EQ(P(0).StateValue("queued"), 0) << Diag();
    EXPECT_EQ(P(1).StateValue("queued"), 0) << Diag();
    EXPECT_EQ(P(0).Ask("rows"), P(1).Ask("rows"));
    P(1).One("state");
    EXPECT_EQ(
        P(1).Errors().count("was in the log twice, under both ids older versions of the logger gave it; "
                            "the copy with EA2RPS is gone, EA2RPL stays"),
        1)
        << Diag();

    ASSERT_EQ(P(0).One("edit " + at + " EA2RPL 20m CW EA2RPA"), "ok");
    ASSERT_TRUE(WaitFor([&] { return P(1).One("has " + at + " EA2RPA 20m CW") == "yes"; }, 30000)) << Diag();
    ASSERT_EQ(P(1).One("edit " + at + " EA2RPA 20m CW EA2RPB"), "ok");
    ASSERT_TRUE(WaitFor([&] { return P(0).One("has " + at + " EA2RPB 20m CW") == "yes"; }, 30000)) << Diag();
    ASSERT_TRUE(Converged(60000)) << Diag();
    EXPECT_EQ(P(0).StateValue("qsos"), 1);
    EXPECT_EQ(P(1).StateValue("qsos"), 1);
}

// A logs a dozen QSOs and pairs with B, which is stopped before they come: they wait in B's socket
// and come as one burst once it goes on. B is killed (kill -9) in that burst's commit, or just past it,
// before it does anything else: its log holds none of them, or all of them with their points, and A holds
// every one still queued (nothing was acknowledged before it was stored). Started again, B gets each of them
// once.
TEST_F(StationNet, AKillAtABurstsCommitLeavesAllOfItOrNoneAndNothingAcknowledgedUnstored) {
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty()) {
        TARVIK_SKIP_WITHOUT_PEER("strace is not installed");
    }
    const QStringList ips{"127.0.0.2", "127.0.0.3"};
    struct Case {
        const char *name;
        QStringList inject; // what strace does to B
        bool stored;        // the burst is in B's log after the kill
    };
    const std::vector<Case> cases = {
        {"in the commit",
         {"-e", "trace=fdatasync,fsync", "-e", "inject=fdatasync,fsync:signal=KILL:when=1"},
         false},
        {"past the commit", {"-e", "trace=unlink", "-e", "inject=unlink:delay_exit=30000000:when=1"}, true},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const Case &k = cases[c];
        SCOPED_TRACE(k.name);
        procs.clear();
        const QString sub = QString("c%1").arg(c);
        ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
        Make( // each case on logs of its own
            ips, [](int) { return QStringList{}; },
            [&](int i) {
                return QStringList{"--bind",    ips[i],
                                   "--targets", ips.join(','),
                                   "--log",     dir.filePath(QString("%1/s%2.rsd").arg(sub).arg(i))};
            });
        // A's QSOs go to B with the pairing, all at once when its paced start is over; B is
        // stopped once its own part of the pairing is done, before they come.
        for (int n = 0; n < 12; ++n)
            ASSERT_TRUE(
                P(0).One(QString("log %1 K%2BU 20m CW %2").arg(Stamp(100 + n)).arg(n)).startsWith("id "));
        PairAll();
        const qint64 b = P(1).Pid();
        const QString log = dir.filePath(sub + "/s1.rsd");
        QThread::msleep(400);
        ASSERT_EQ(::kill(pid_t(b), SIGSTOP), 0);
        ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("queued") == 12; }, 5000));
        QThread::msleep(3000); // A's paced start is over: the twelve are in B's socket
        QProcess tracer;
        tracer.start(strace, QStringList{"-q", "-o", "/dev/null", "-p", QString::number(b)} + k.inject);
        ASSERT_TRUE(tracer.waitForStarted(5000));
        const bool attached = WaitFor(
            [&] {
                QFile f(QString("/proc/%1/status").arg(b));
                return tracer.state() != QProcess::Running ||
                       (f.open(QIODevice::ReadOnly) && !f.readAll().contains("TracerPid:\t0\n"));
            },
            30000);
        if (tracer.state() != QProcess::Running) {
            TARVIK_SKIP_WITHOUT_PEER(
                "strace cannot trace the station: " << tracer.readAllStandardError().trimmed().toStdString());
        }
        ASSERT_TRUE(attached) << "station state " << ProcessState(b)
                              << ", strace: " << tracer.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(b), SIGCONT), 0);
        if (k.stored) {
            // Held by the tracer just past the journal's removal: the commit is done.
            int held = 0;
            ASSERT_TRUE(WaitFor(
                [&] {
                    held = ProcessState(b) == 't' && !QFile::exists(log + "-journal") ? held + 1 : 0;
                    return held >= 3;
                },
                20000));
            ::kill(pid_t(b), SIGKILL);
            tracer.kill(); // the kill takes it once the tracer lets go
        }
        ASSERT_TRUE(WaitFor([&] { return ProcessState(b) == 0; }, 20000));
        tracer.waitForFinished(5000);
        P(1).Kill();

        const auto [rows, scored] = BurstRows(log, dir.filePath(sub + "/copy.rsd"));
        EXPECT_EQ(rows, k.stored ? 12 : 0);
        EXPECT_EQ(scored, rows); // stored with its scoring, in one commit
        EXPECT_EQ(P(0).StateValue("queued"), 12);

        ASSERT_TRUE(P(1).Start());
        ASSERT_TRUE(Converged(60000)) << Diag();
        const QStringList got = P(1).Ask("rows");
        EXPECT_EQ(got.filter("BU").size(), 12);
        EXPECT_EQ(QSet<QString>(got.begin(), got.end()).size(), got.size());
        EXPECT_EQ(P(1).StateValue("integrity"), 1);
        EXPECT_EQ(P(1).StateValue("score"), P(0).StateValue("score"));
    }
}

// Three namespaces on a bridge in a fourth; nftables drops 30 % of the UDP datagrams that
// reach each station. Every name made here carries the test's process id.
class Namespaces : public StationNet {
protected:
    void SetUp() override {
        StationNet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (const QString why = lantest::WhyNoNamespaces(); !why.isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(why.toStdString());
        tag = QString("tvk%1").arg(getpid());
        if (!Run({"ip", "netns", "add", tag + "hub"}))
            TARVIK_SKIP_WITHOUT_PEER("network namespaces cannot be created here");
        made << tag + "hub";
        const QString bridge = tag + "br";
        ASSERT_TRUE(Hub({"ip", "link", "add", bridge, "type", "bridge", "mcast_snooping", "0"}));
        ASSERT_TRUE(Hub({"ip", "link", "set", bridge, "up"}));
        for (int i = 0; i < 3; ++i) {
            AddSpace(i);
            if (HasFatalFailure())
                return;
        }
    }
    // Namespace i on the bridge, at 10.77.0.(i+1), losing lossTenths of the datagrams it receives.
    void AddSpace(int i) {
        const QString ns = tag + QString::number(i);
        ASSERT_TRUE(Run({"ip", "netns", "add", ns}));
        made << ns;
        const QString link = tag + QString("p%1").arg(i);
        ASSERT_TRUE(Hub({"ip", "link", "add", link, "type", "veth", "peer", "name", "eth0", "netns", ns}));
        ASSERT_TRUE(Hub({"ip", "link", "set", link, "master", tag + "br"}));
        ASSERT_TRUE(Hub({"ip", "link", "set", link, "up"}));
        ASSERT_TRUE(In(i, {"ip", "addr", "add", QString("10.77.0.%1/16").arg(i + 1), "dev", "eth0"}));
        ASSERT_TRUE(In(i, {"ip", "link", "set", "eth0", "up"}));
        ASSERT_TRUE(In(i, {"ip", "link", "set", "lo", "up"}));
        ASSERT_TRUE(In(i, {"ip", "route", "add", "224.0.0.0/4", "dev", "eth0"}));
        ASSERT_TRUE(In(i, {"nft", "add", "table", "inet", "lossy"}));
        ASSERT_TRUE(In(i, {"nft", "add", "chain", "inet", "lossy", "input",
                           "{ type filter hook input priority 0 ; policy accept ; }"}));
        ASSERT_TRUE(In(i, {"nft", "add", "rule", "inet", "lossy", "input", "udp", "dport",
                           QString::number(this->port), "numgen", "random", "mod", "10", "<",
                           QString::number(lossTenths), "drop"}));
    }
    void TearDown() override {
        procs.clear();
        for (const QString &ns : made)
            Run({"ip", "netns", "delete", ns});
    }
    // n stations, station i in namespace i at 10.77.0.(i+1), with its extra arguments.
    void MakeInNamespaces(int n, const std::function<QStringList(int)> &extra) {
        QStringList addresses;
        for (int i = 0; i < n; ++i)
            addresses << QString("10.77.0.%1").arg(i + 1);
        Make(
            addresses,
            [&](int i) {
                return QStringList{"ip", "netns", "exec", tag + QString::number(i)};
            },
            extra);
    }
    static bool Run(QStringList cmd) {
        QProcess p;
        const QString program = cmd.takeFirst();
        p.start(program, cmd);
        if (!p.waitForFinished(10000))
            return false;
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "%s %s: %s\n", qPrintable(program), qPrintable(cmd.join(' ')),
                         p.readAllStandardError().constData());
            return false;
        }
        return true;
    }
    bool Hub(const QStringList &cmd) { return Run(QStringList{"ip", "netns", "exec", tag + "hub"} + cmd); }
    bool In(int i, const QStringList &cmd) {
        return Run(QStringList{"ip", "netns", "exec", tag + QString::number(i)} + cmd);
    }
    // Station `to` hears nothing of station `from`, or hears it again.
    bool Block(int to, int from, bool block) {
        if (!block)
            return In(to, {"nft", "delete", "table", "inet", "blocked"});
        return In(to, {"nft", "add", "table", "inet", "blocked"}) &&
               In(to, {"nft", "add", "chain", "inet", "blocked", "input",
                       "{ type filter hook input priority -1 ; policy accept ; }"}) &&
               In(to, {"nft", "add", "rule", "inet", "blocked", "input", "ip", "saddr",
                       QString("10.77.0.%1").arg(from + 1), "drop"});
    }

    static QString Key(int owner, int n) {
        return QString("%1 K%2Q%3 %4 CW").arg(Stamp(owner * 1000 + n)).arg(owner).arg(n).arg(Band(n));
    }

    // Each station logs `qsos` QSOs; every 12 rounds each station edits a QSO of the next
    // station and deletes one of the station after it. Station 1 is killed after station 0,
    // but not station 2, got two new QSOs of it; station 0 edits one and deletes the other
    // while station 1 is down, so station 2 hears of the changes first. Later station 2 is
    // killed. The time from the last change until every log is the same is printed.
    void RunCross(int qsos) {
        struct Change {
            int by, owner, n;
            bool del, done = false;
        };
        std::vector<Change> changes;
        QSet<QPair<int, int>> targeted;
        std::vector<int> next(3, 0);
        std::vector<bool> down(3, false);
        QElapsedTimer clock;
        clock.start();
        qint64 lastChange = 0;
        const auto tryChanges = [&] {
            for (Change &c : changes) {
                if (c.done || down[size_t(c.by)])
                    continue;
                const QString answer = c.del ? P(c.by).One("delete " + Key(c.owner, c.n))
                                             : P(c.by).One("edit " + Key(c.owner, c.n) +
                                                           QString(" K%1Q%2/M").arg(c.owner).arg(c.n));
                if (answer == "ok") {
                    c.done = true;
                    lastChange = clock.elapsed();
                }
            }
        };
        const auto kill = [&](int s) {
            P(s).Kill();
            down[size_t(s)] = true;
        };
        const auto start = [&](int s) {
            ASSERT_TRUE(P(s).Start());
            down[size_t(s)] = false;
        };
        for (int round = 0; round < 2 * qsos; ++round) {
            for (int s = 0; s < 3; ++s) {
                if (down[size_t(s)])
                    continue;
                for (int k = 0; k < 2 && next[size_t(s)] < qsos && (k == 0 || next[size_t(s)] < round); ++k) {
                    const int n = next[size_t(s)]++;
                    ASSERT_TRUE(P(s).One(QString("log %1 K%2Q%3 %4 CW %5")
                                             .arg(Stamp(s * 1000 + n))
                                             .arg(s)
                                             .arg(n)
                                             .arg(Band(n))
                                             .arg(n))
                                    .startsWith("id "));
                    lastChange = clock.elapsed();
                }
            }
            if (round % 12 == 11 && round < qsos) {
                for (int s = 0; s < 3; ++s) {
                    const int edited = (s + 1) % 3, deleted = (s + 2) % 3;
                    for (const auto &[owner, n, del] : {std::tuple{edited, next[size_t(edited)] - 6, false},
                                                        std::tuple{deleted, next[size_t(deleted)] - 8, true}})
                        if (n >= 0 && !targeted.contains({owner, n})) {
                            targeted.insert({owner, n});
                            changes.push_back({s, owner, n, del});
                        }
                }
            }
            tryChanges();
            if (round == qsos / 4) {
                ASSERT_TRUE(Block(2, 1, true));
                for (int n : {990, 991})
                    ASSERT_TRUE(P(1).One("log " + Key(1, n) + " 1").startsWith("id "));
                ASSERT_TRUE(WaitFor(
                    [&] {
                        return P(0).One("has " + Key(1, 990)) == "yes" &&
                               P(0).One("has " + Key(1, 991)) == "yes";
                    },
                    30000))
                    << Diag();
                kill(1);
                EXPECT_EQ(P(0).One("edit " + Key(1, 990) + " K1Q990/M"), "ok");
                EXPECT_EQ(P(0).One("delete " + Key(1, 991)), "ok");
                ASSERT_TRUE(Block(2, 1, false));
                // Station 0 left station 1's QSOs to station 1 (station 2's partner, which did not
                // hear them); station 1 gone, station 0's digest brings them to station 2 once they are
                // on their way no more: station 2 holds the edited one and not the deleted one while
                // station 1 is down.
                const QString edited = QString(Key(1, 990)).replace("K1Q990", "K1Q990/M");
                EXPECT_TRUE(WaitFor(
                    [&] {
                        return P(2).One("has " + edited) == "yes" && P(2).One("has " + Key(1, 991)) == "no";
                    },
                    90000))
                    << Diag();
            } else if (round == qsos / 4 + 10) {
                start(1);
            } else if (round == qsos / 2) {
                kill(2);
            } else if (round == qsos / 2 + 10) {
                start(2);
            }
        }
        for (int s = 0; s < 3; ++s)
            ASSERT_EQ(next[size_t(s)], qsos);
        ASSERT_TRUE(WaitFor(
            [&] {
                tryChanges();
                return std::all_of(changes.begin(), changes.end(), [](const Change &c) { return c.done; });
            },
            60000))
            << Diag();
        const bool converged = Converged(120000);
        const double seconds = (clock.elapsed() - lastChange) / 1000.0;
        std::printf("lan_converge_30pct_cross_s: %.1f\n", seconds);
        std::fflush(stdout);
        ASSERT_TRUE(converged) << Diag();
        const int deleted =
            int(std::count_if(changes.begin(), changes.end(), [](const Change &c) { return c.del; }));
        const int edited = int(changes.size()) - deleted;
        EXPECT_GE(edited, 3 * (qsos / 12 - 1));
        Compare(3 * qsos + 2 - deleted - 1, "/M|", edited + 1);
    }

    // Three stations with one key, each in its namespace.
    void ThreeKeyed() {
        MakeInNamespaces(3, [](int) { return QStringList{"--key", "Team 7"}; });
    }

    QString tag;
    QStringList made;
    int lossTenths = 3; // of the datagrams that reach a station
};

TEST_F(Namespaces, ThreeStationsConvergeThroughLossKillsAndEachOthersChanges) {
    ThreeKeyed();
    PairAll();
    RunCross(150);
}

// The stations edit the call of the same QSO at once, each the QSO as it holds it now and
// each a few times in a row, through the network's loss, QSO after QSO; one deletes a QSO
// the others edit. Every log ends with the same calls, and the deleted QSO is gone everywhere.
TEST_F(Namespaces, AnEditWarEndsAlikeEverywhere) {
    ThreeKeyed();
    PairAll();
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(P(2).One("log " + Key(0, i) + " " + QString::number(i)).startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    // The call station s holds for QSO i now.
    const auto callAt = [&](int s, int i) {
        const QString at = "datetime=" + QString(Stamp(i)).replace('T', ' ') + "|";
        for (const QString &r : P(s).Ask("rows"))
            if (r.contains(at))
                return QRegularExpression("callsign=([^|]*)").match(r).captured(1);
        return QString();
    };
    std::mt19937 rnd(7);
    int made = 0;
    for (int round = 0; round < 64; ++round) {
        std::vector<int> order{0, 1, 2}; // every station, in a random order
        std::shuffle(order.begin(), order.end(), rnd);
        for (const int s : order) {
            const int i = round / 4 % 8;
            const QString call = callAt(s, i);
            if (call.isEmpty())
                continue;
            const QString key = QString("%1 %2 %3 CW").arg(Stamp(i), call, Band(i));
            if (P(s).One(s == 0 && round == 37 ? "delete " + key
                                               : QString("edit %1 K%2W").arg(key).arg(rnd() % 100)) == "ok")
                ++made;
        }
    }
    EXPECT_GE(made, 170);
    EXPECT_TRUE(Converged(120000)) << Diag();
    for (int i = 0; i < 8; ++i)
        for (int s = 1; s < 3; ++s)
            EXPECT_EQ(callAt(s, i).toStdString(), callAt(0, i).toStdString()) << "QSO " << i << " at S" << s;
    EXPECT_EQ(callAt(0, 1).toStdString(), "") << "deleted at S0";
}

// The owner logs a QSO again after deleting it, and edits another QSO onto the key of a
// deleted one; each change reaches every station although the key carries a deletion mark.
TEST_F(Namespaces, TheOwnersLaterChangesWinOverItsDeletions) {
    ThreeKeyed();
    PairAll();
    const auto everywhere = [&](const QString &key, const QString &answer) {
        return WaitFor(
            [&] {
                for (int s = 0; s < N(); ++s)
                    if (P(s).One("has " + key) != answer || P(s).StateValue("queued") != 0)
                        return false;
                return true;
            },
            60000);
    };
    const QString again = Key(0, 1), bbb = Key(0, 5);
    const QString bbc = QString("%1 K0Q6 %2 CW").arg(Stamp(5), Band(5));
    ASSERT_TRUE(P(0).One("log " + again + " 1").startsWith("id "));
    ASSERT_TRUE(P(0).One("log " + bbb + " 5").startsWith("id "));
    ASSERT_TRUE(everywhere(bbb, "yes")) << Diag();
    ASSERT_EQ(P(0).One("delete " + again), "ok");
    ASSERT_EQ(P(0).One("delete " + bbb), "ok");
    ASSERT_TRUE(everywhere(bbb, "no")) << Diag();
    P(1).Kill(); // a restart between the deletion and the change after it
    ASSERT_TRUE(P(1).Start());
    ASSERT_TRUE(P(0).One("log " + again + " 1").startsWith("id "));
    ASSERT_TRUE(P(0).One("log " + bbc + " 6").startsWith("id "));
    ASSERT_TRUE(everywhere(bbc, "yes")) << Diag();
    ASSERT_EQ(P(0).One("edit " + bbc + " K0Q5"), "ok");
    ASSERT_TRUE(everywhere(bbb, "yes")) << Diag();
    ASSERT_TRUE(everywhere(again, "yes")) << Diag();
    ASSERT_TRUE(Converged(60000)) << Diag();
    Compare(2, "K0Q5", 1);
}

// S2's clock runs two hours ahead (S0's clock is pushed along by S2's stamps). A copy of S0's
// log is taken while it runs; S0 edits a QSO twice, which reaches S1 and S2; S0 is killed, its log
// is replaced by the copy and it starts again, and its operator edits the QSO he sees at once (S0's
// clock, from the copy, lies below the stamps of the lost edits). Every log ends with that last
// edit, S1 and S2 hear that S0's log is older, and nothing stays queued.
TEST_F(Namespaces, ALogPutBackWhileAClockIsAheadEndsAlikeEverywhere) {
    MakeInNamespaces(3, [](int i) {
        return i == 2 ? QStringList{"--clock-offset", "7200000"} : QStringList{};
    });
    PairAll();
    ASSERT_TRUE(P(0).One("log " + Key(0, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(P(2).One("log " + Key(2, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    const QString copy = dir.filePath("copy.rsd");
    ASSERT_EQ(P(0).One("copy " + copy), "ok");
    ASSERT_EQ(P(0).One("edit " + Key(0, 1) + " K0Q1/A"), "ok");
    ASSERT_EQ(P(0).One(QString("edit %1 K0Q1/A %2 CW K0Q1/Z").arg(Stamp(1), Band(1))), "ok");
    ASSERT_TRUE(Converged(60000)) << Diag();

    P(0).Kill();
    const QString log = dir.filePath("s0.rsd");
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(log + suffix);
    ASSERT_TRUE(QFile::copy(copy, log));
    ASSERT_TRUE(P(0).Start());
    ASSERT_EQ(P(0).One("edit " + Key(0, 1) + " K0Q1/B"), "ok");
    ASSERT_TRUE(Converged(120000)) << Diag();
    for (int s = 0; s < 3; ++s) {
        const QStringList rows = P(s).Ask("rows");
        EXPECT_EQ(rows.filter("K0Q1/B").size(), 1) << s << ": " << rows.join("\n").toStdString();
    }
    for (int s = 1; s < 3; ++s) // what a station was told goes out after its next answer
        EXPECT_TRUE(WaitFor(
            [&] {
                P(s).One("state");
                return P(s).Errors().contains("The log of the station 'S0' is older");
            },
            10000))
            << Diag();
    Compare(2, "K0Q1/", 1);
}

// S0 is cut off while S2 logs 5 QSOs and edits one of S1's (S1 gets them); S2 is killed with
// its entries for S0 still queued and its log put back from a copy taken before. Once S0 is back,
// every log holds the 5 QSOs and the edit, every queue is empty, and no entry was dropped.
TEST_F(Namespaces, ALogPutBackWithEntriesQueuedForAPartnerOutOfReachCostsItNothing) {
    MakeInNamespaces(3, [](int) { return QStringList{}; });
    PairAll();
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    const QString copy = dir.filePath("copy.rsd");
    ASSERT_EQ(P(2).One("copy " + copy), "ok");

    const auto cut = [&](bool block) {
        return Block(0, 1, block) && (!block || Block(0, 2, true)) && Block(1, 0, block) &&
               Block(2, 0, block);
    };
    ASSERT_TRUE(cut(true));
    for (int n = 1; n <= 5; ++n)
        ASSERT_TRUE(P(2).One("log " + Key(2, n) + " " + QString::number(n)).startsWith("id "));
    ASSERT_EQ(P(2).One("edit " + Key(1, 1) + " K1Q1/E"), "ok");
    ASSERT_TRUE(WaitFor(
        [&] { return P(1).Ask("rows").filter("K1Q1/E").size() == 1 && P(1).StateValue("qsos") == 6; }, 60000))
        << Diag();
    ASSERT_TRUE(WaitFor([&] { return P(2).StateValue("queued") >= 6; }, 30000)) << Diag();

    P(2).Kill();
    const QString log = dir.filePath("s2.rsd");
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(log + suffix);
    ASSERT_TRUE(QFile::copy(copy, log));
    ASSERT_TRUE(P(2).Start());
    ASSERT_TRUE(cut(false));
    ASSERT_TRUE(Converged(120000)) << Diag();
    Compare(6, "K1Q1/E", 1);
    for (int s = 0; s < 3; ++s)
        EXPECT_FALSE(P(s).Errors().contains("dropped")) << s << ": " << P(s).Errors().toStdString();
}

// S0's log is put back from a copy that lacks three of its QSOs its partners hold, and once they
// are back it is put back from the same copy again: each time the three are back within seconds,
// and a partner's operator hears each time that its log is older (the whole log goes to a log put
// back anew however soon after the last time).
TEST_F(Namespaces, ALogPutBackTwiceInARowGetsItsLostQsosBackWithinSecondsEachTime) {
    MakeInNamespaces(3, [](int) { return QStringList{}; });
    PairAll();
    ASSERT_TRUE(P(0).One("log " + Key(0, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    const QString copy = dir.filePath("copy.rsd");
    ASSERT_EQ(P(0).One("copy " + copy), "ok");
    for (int n = 2; n <= 4; ++n)
        ASSERT_TRUE(P(0).One("log " + Key(0, n) + " " + QString::number(n)).startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();

    const QString log = dir.filePath("s0.rsd");
    int toldBefore = 0;
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        P(0).Kill();
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(log + suffix);
        ASSERT_TRUE(QFile::copy(copy, log));
        ASSERT_TRUE(P(0).Start());
        QElapsedTimer back;
        back.start();
        // 30 s: a second time waited two minutes for the partners' next whole log.
        ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("qsos") == 4; }, 30000)) << Diag();
        std::printf("lan_put_back_%d_s: %.1f\n", time, back.elapsed() / 1000.0);
        std::fflush(stdout);
        // A partner heard that S0's log is older, each time. A partner whose question S0 answers
        // only after the other's resend made it whole again has nothing older to hear of; none hears
        // it more often than the log was put back.
        const auto heard = [&](int s) {
            P(s).One("state");
            return int(P(s).Errors().count("The log of the station 'S0' is older"));
        };
        EXPECT_TRUE(WaitFor([&] { return heard(1) + heard(2) >= toldBefore + 1; }, 30000)) << Diag();
        ASSERT_TRUE(Converged(60000)) << Diag();
        for (int s = 1; s < 3; ++s)
            EXPECT_LE(heard(s), time) << s << Diag();
        toldBefore = heard(1) + heard(2);
    }
    Compare(4, "K0Q", 4);
    for (int s = 0; s < 3; ++s)
        EXPECT_FALSE(P(s).Errors().contains("dropped")) << s << ": " << P(s).Errors().toStdString();
}

// S0 asks S1 once to sync while no sync answer of S1 reaches S0: S1's operator is asked once, S1
// holds S0 as its partner and sends it its QSOs, and S0's pairing check shows it that S1 took the
// request: the two pair without the answer and without any operator asked again or of a lost
// pairing, and their QSOs reach each other.
TEST_F(Namespaces, APairingLeftHalfMadeByLostAnswersIsCompletedWithoutAQuestion) {
    MakeInNamespaces(2, [](int) { return QStringList{}; });
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("members") == 1 && P(1).StateValue("members") == 1; },
                        kMembersMs))
        << Diag();
    // The sync answer (command 12) dropped at S0's input: the UDP payload's second word.
    ASSERT_TRUE(In(0, {"nft", "add", "table", "inet", "answers"}));
    ASSERT_TRUE(In(0, {"nft", "add", "chain", "inet", "answers", "input",
                       "{ type filter hook input priority -1 ; policy accept ; }"}));
    ASSERT_TRUE(In(0, {"nft", "add", "rule", "inet", "answers", "input", "udp", "dport",
                       QString::number(port), "@th,96,32", "12", "drop"}));
    ASSERT_EQ(P(0).One("pair 10.77.0.2"), "ok");
    ASSERT_TRUE(WaitFor([&] { return P(1).StateValue("partners") == 1; }, 90000)) << Diag();
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(P(1).One("log " + Key(1, n) + " 1").startsWith("id "));
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("partners") == 1; }, 60000)) << Diag();
    ASSERT_TRUE(In(0, {"nft", "delete", "table", "inet", "answers"}));
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(P(0).One("log " + Key(0, n) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    Compare(6, "Q", 6);
    for (int s = 0; s < 2; ++s) {
        EXPECT_FALSE(P(s).Errors().contains("Sync with it again?")) << s << Diag();
        EXPECT_FALSE(P(s).Errors().contains("did not take your sync data")) << s << Diag();
    }
    EXPECT_EQ(P(1).Errors().count("asked: The station 'S0' at 10.77.0.1 wants to sync with your log"), 1)
        << Diag();
}

// Another program removes QSOs from S1's log, while S1 is down and while it runs (sqlite3, as the
// operator's tools would): the digest the log keeps follows the logbook, and S0 gives them back (the
// second ones within the two minutes and a half that a part sent again lately may wait); S1's operator
// hears that another program removed the one of them logged at S1.
TEST_F(Namespaces, QsosAnotherProgramDeletesFromALogComeBackFromItsPartner) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed (package sqlite3)");
    MakeInNamespaces(2, [](int) { return QStringList{}; });
    PairAll();
    for (int n = 0; n < 25; ++n)
        ASSERT_TRUE(P(0).One("log " + Key(0, n) + " 1").startsWith("id "));
    ASSERT_TRUE(P(1).One("log " + Key(1, 0) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    const QString log = dir.filePath("s1.rsd");
    P(1).Kill();
    testsupport::Sqlite3(log, "DELETE FROM logbook WHERE callsign IN ('K0Q3', 'K0Q7');");
    ASSERT_TRUE(P(1).Start());
    ASSERT_TRUE(WaitFor([&] { return P(1).StateValue("qsos") == 26; }, 60000)) << Diag();
    // One of them logged at S1: S1's operator hears what was seen, not of a log put back.
    testsupport::Sqlite3(log, "PRAGMA busy_timeout = 10000; DELETE FROM logbook WHERE callsign IN ('K0Q11', "
                              "'K0Q18', 'K1Q0');");
    ASSERT_TRUE(WaitFor([&] { return P(1).StateValue("qsos") == 26; }, 150000)) << Diag();
    ASSERT_TRUE(Converged(60000)) << Diag();
    Compare(26, "K", 26);
    ASSERT_TRUE(WaitFor(
        [&] {
            P(1).One("state");
            return P(1).Errors().contains("1 QSO logged at this station that another program removed");
        },
        5000))
        << Diag();
    EXPECT_FALSE(P(1).Errors().contains("older copy")) << Diag();
}

// S0 and S1 paired, S0 holding 400 QSOs logged at S1; S2 starts late and pairs with S0 alone, S0
// allowed to send again only 2 entries a second from its budget: S1's QSOs reach S2 through S0's
// digest within two minutes (the budget alone would take more than three), at 30 % loss.
TEST_F(Namespaces, ALateJoinerGetsItsPartnersQsosOfAnotherAtTheLinksPace) {
    MakeInNamespaces(3, [](int) { return QStringList{"--resend-rate", "2"}; });
    P(2).Kill();
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("members") == 1; }, kMembersMs)) << Diag();
    const auto pair = [&](int a, int b, int partnersA, int partnersB) {
        return PairUntil(ips, a, b, partnersA, partnersB, 2000);
    };
    ASSERT_TRUE(pair(1, 0, 1, 1)) << Diag();
    for (int n = 0; n < 400; ++n)
        ASSERT_TRUE(P(1).One("log " + Key(1, n) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(120000, 2)) << Diag();
    ASSERT_TRUE(P(2).Start());
    ASSERT_TRUE(WaitFor([&] { return P(2).StateValue("members") == 2; }, kMembersMs)) << Diag();
    QElapsedTimer joined;
    joined.start();
    ASSERT_TRUE(pair(2, 0, 1, 2)) << Diag();
    ASSERT_TRUE(WaitFor([&] { return P(2).StateValue("qsos") == 400; }, 120000)) << Diag();
    std::printf("lan_late_joiner_400_s: %.1f\n", joined.elapsed() / 1000.0);
    std::fflush(stdout);
    ASSERT_TRUE(Converged(60000)) << Diag();
}

// Four stations without a key: S0-S2 paired with each other, S3 with S0 alone, once the others
// logged a while. All four log, edit their own calls, note and delete (a seeded order) while S3
// pairs and after; every log ends with every QSO of the team, without a restart.
TEST_F(Namespaces, AStationPairedThroughOnePartnerGetsTheWholeTeamWhileAllLog) {
    AddSpace(3);
    ASSERT_FALSE(HasFatalFailure());
    MakeInNamespaces(4, [](int) { return QStringList{}; });
    P(3).Kill();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WaitFor([&] { return P(i).StateValue("members") == 2; }, kMembersMs)) << Diag();
    ASSERT_TRUE(PairUntil(ips, 0, 1, 1, 1, 2000)) << Diag();
    ASSERT_TRUE(PairUntil(ips, 0, 2, 2, 1, 2000)) << Diag();
    ASSERT_TRUE(PairUntil(ips, 1, 2, 2, 2, 2000)) << Diag();
    std::mt19937 rnd(5);
    std::vector<int> next(4, 0);
    // The QSOs of each station not deleted: their number and call now.
    std::vector<std::vector<std::pair<int, QString>>> alive(4);
    const auto key = [](int s, const std::pair<int, QString> &q) {
        return QString("%1 %2 %3 CW").arg(Stamp(s * 1000 + q.first), q.second, Band(q.first));
    };
    const auto op = [&](int s) {
        const int what = int(rnd() % 10);
        auto &mine = alive[size_t(s)];
        if (what < 5 || mine.size() < 3) {
            const int n = next[size_t(s)]++;
            mine.push_back({n, QString("K%1Q%2").arg(s).arg(n)});
            ASSERT_TRUE(P(s).One("log " + key(s, mine.back()) + " " + QString::number(n)).startsWith("id "));
            return;
        }
        const size_t k = rnd() % mine.size();
        if (what < 7) {
            ASSERT_EQ(P(s).One("note " + key(s, mine[k]) + QString(" note %1").arg(rnd() % 1000)), "ok");
        } else if (what < 9) {
            const QString call = QString("K%1Q%2E%3").arg(s).arg(mine[k].first).arg(rnd() % 100);
            ASSERT_EQ(P(s).One("edit " + key(s, mine[k]) + " " + call), "ok");
            mine[k].second = call;
        } else {
            ASSERT_EQ(P(s).One("delete " + key(s, mine[k])), "ok");
            mine.erase(mine.begin() + std::ptrdiff_t(k));
        }
    };
    for (int round = 0; round < 120; ++round) {
        if (round == 30) {
            ASSERT_TRUE(P(3).Start());
            ASSERT_TRUE(WaitFor([&] { return P(3).StateValue("members") == 3; }, kMembersMs)) << Diag();
            ASSERT_TRUE(PairUntil(ips, 3, 0, 1, 3, 2000)) << Diag();
        }
        for (int s = 0; s < (round < 30 ? 3 : 4); ++s) {
            op(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        QThread::msleep(50);
    }
    int total = 0;
    for (const auto &a : alive)
        total += int(a.size());
    // A difference the digests find goes again at once, or, where its part went to that partner
    // within the last two minutes, after them: some three minutes at most with a loaded machine's
    // delays (a minute alone).
    ASSERT_TRUE(Converged(300000)) << Diag();
    const QStringList first = P(0).Ask("rows");
    EXPECT_EQ(first.size(), total + 1) << Diag();
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(P(s).StateValue("pending"), 0) << s;
}

// The notices each station's operator was told (its standard error's "told: " lines).
QStringList ToldOf(Proc &p) {
    QStringList out;
    for (const QString &line : p.Errors().split('\n'))
        if (line.startsWith("told: "))
            out << line.mid(6);
    return out;
}

// Teams in namespaces at 30 % loss, a full mesh of four and a chain of three: every log ends alike,
// and nobody passes on what a partner can have from its maker (a change goes on only to a partner
// that cannot have it from its maker or its sender). In the mesh a relay would queue six entries a
// QSO beside the maker's three; what the loss has the digests mend comes on top, the more the
// longer a loaded machine keeps the lost entry from going again, and stays below one more entry
// for each other station. The chain passes each QSO on once. (The figures at rest, without the
// loss and its timing: bench_lan's lan_mesh6_entries_per_qso.)
TEST_F(Namespaces, AMeshAndAChainQueueAnEntryPerStationForAQso) {
    AddSpace(3);
    ASSERT_FALSE(HasFatalFailure());
    MakeInNamespaces(4, [](int) { return QStringList{}; });
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(WaitFor([&] { return P(i).StateValue("members") == 3; }, 20000)) << Diag();
    const auto entries = [&](int n) {
        int sum = 0;
        for (int s = 0; s < n; ++s)
            sum += P(s).StateValue("entries");
        return sum;
    };
    const auto run = [&](int n, int base, const char *shape, double most) {
        const int before = entries(n);
        constexpr int kQsos = 24;
        for (int i = 0; i < kQsos; ++i) {
            const int s = i % n;
            ASSERT_TRUE(P(s).One(QString("log %1 K%2M%3 20m CW 5").arg(Stamp(base + i)).arg(s).arg(base + i))
                            .startsWith("id "));
            QThread::msleep(300);
        }
        ASSERT_TRUE(Converged(180000, n)) << shape << Diag();
        const double perQso = double(entries(n) - before) / kQsos;
        std::printf("lan_%s_entries_per_qso_30pct: %.2f\n", shape, perQso);
        std::fflush(stdout);
        EXPECT_LE(perQso, most) << shape;
    };
    int partners[4] = {0, 0, 0, 0};
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            ++partners[a];
            ++partners[b];
            ASSERT_TRUE(PairUntil(ips, a, b, partners[a], partners[b], 2000)) << a << " with " << b << Diag();
        }
    ASSERT_TRUE(Converged(60000)) << Diag();
    QThread::msleep(3000); // the pairing checks after the pairings are answered
    run(4, 0, "mesh4", 6);
    ASSERT_FALSE(HasFatalFailure());

    // A chain of three on fresh logs: S0-S1-S2.
    procs.clear();
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    port += 1;
    MakeInNamespaces(3, [](int) { return QStringList{}; });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WaitFor([&] { return P(i).StateValue("members") == 2; }, 20000)) << Diag();
    ASSERT_TRUE(PairUntil(ips, 0, 1, 1, 1, 2000)) << Diag();
    ASSERT_TRUE(PairUntil(ips, 2, 1, 1, 2, 2000)) << Diag();
    QThread::msleep(3000);
    run(3, 100, "chain3", 3);
}

// A chain S0-S1-S2 at 30 % loss, S2's LAN clock 25 hours behind the others'. Another program writes
// a band nobody takes into 12 of S1's rows; S0 and S2 log 10 QSOs each. S1's operator hears of S0's
// refusals and of S2's once each (with their counts), again only grown after a quiet time; S0 hears
// once per reason that S1's changes cannot be applied, S2 once that S1 sent changes it does not take
// now: no notice per change, per QSO or per partner.
TEST_F(Namespaces, RefusedChangesAndAClockADayOffAreToldOncePerPartnerAndCause) {
    MakeInNamespaces(3, [](int i) {
        return i == 2 ? QStringList{"--clock-offset", QString::number(-25LL * 3600 * 1000)} : QStringList{};
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WaitFor([&] { return P(i).StateValue("members") == 2; }, 20000)) << Diag();
    ASSERT_TRUE(PairUntil(ips, 0, 1, 1, 1, 2000)) << Diag();
    ASSERT_TRUE(PairUntil(ips, 2, 1, 1, 2, 2000)) << Diag();
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(P(1).One(QString("log %1 K1R%2 20m CW 5").arg(Stamp(i)).arg(i)).startsWith("id "));
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("qsos") == 15; }, 60000)) << Diag();
    // Another program, waiting while the station writes.
    testsupport::Sqlite3(dir.filePath("s1.rsd"),
                         "PRAGMA busy_timeout = 20000; UPDATE logbook SET band = '7m' "
                         "WHERE id IN (SELECT id FROM logbook ORDER BY id LIMIT 12)");
    for (int i = 0; i < 10; ++i) {
        for (const int s : {0, 2})
            ASSERT_TRUE(
                P(s).One(QString("log %1 K%2R%3 20m CW 5").arg(Stamp(100 * (s + 1) + i)).arg(s).arg(i))
                    .startsWith("id "));
        QThread::msleep(500);
    }
    // S1 holds for S0 its 12 edits, for S2 its 15 QSOs with their edits and S0's 10 QSOs (an edit
    // of a QSO still queued for S2 may go with it as one change): each refusal is told, once.
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("qsos") == 35; }, 60000)) << Diag();
    const auto join = [](const QStringList &l) { return l.join("\n  ").toStdString(); };
    ASSERT_TRUE(WaitFor(
        [&] {
            const int waiting = P(1).StateValue("waiting");
            P(0).StateValue("waiting"); // a command reads what the station said meanwhile
            P(2).StateValue("waiting");
            const QStringList s0 = ToldOf(P(0)), s1 = ToldOf(P(1)), s2 = ToldOf(P(2));
            return waiting >= 12 + 25 && !s1.filter("The station 'S0' does not take").isEmpty() &&
                   !s1.filter("The station 'S2' does not take").isEmpty() &&
                   !s1.filter("its clock lies 25 hours behind their stamps").isEmpty() &&
                   !s0.filter("from the station 'S1' cannot be applied").isEmpty() &&
                   !s2.filter("The station 'S1' at 10.77.0.2 sent").isEmpty();
        },
        120000))
        << Diag();
    QThread::msleep(5000); // what would come after them
    for (int s = 0; s < 3; ++s)
        P(s).StateValue("waiting");
    const QStringList s0 = ToldOf(P(0)), s1 = ToldOf(P(1)), s2 = ToldOf(P(2));
    EXPECT_EQ(s1.filter("The station 'S0' does not take").size(), 1) << join(s1);
    EXPECT_EQ(s1.filter("The station 'S2' does not take").size(), 1) << join(s1);
    EXPECT_EQ(s1.filter("its clock lies 25 hours behind their stamps").size(), 1) << join(s1);
    EXPECT_EQ(s0.filter("from the station 'S1' cannot be applied").size(), 1) << join(s0);
    EXPECT_EQ(s2.filter("The station 'S1' at 10.77.0.2 sent").size(), 1) << join(s2);
    EXPECT_LE(s0.size() + s1.size() + s2.size(), 8) << join(s0) << "\n" << join(s1) << "\n" << join(s2);
}

// A chain whose two ends both keep the name "Main", at 30 % loss: each end is told of the clash once
// and of nothing else; neither takes the other's QSOs for its own; the middle passes each end's
// QSOs to the other; every log ends alike.
TEST_F(Namespaces, TwoStationsUnderOneNameTellTheClashOnceAndTakeNothingOfEachOther) {
    MakeInNamespaces(3, [](int i) { return i == 1 ? QStringList{} : QStringList{"--name", "Main"}; });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WaitFor([&] { return P(i).StateValue("members") == 2; }, 20000)) << Diag();
    ASSERT_TRUE(PairUntil(ips, 0, 1, 1, 1, 2000)) << Diag();
    ASSERT_TRUE(PairUntil(ips, 2, 1, 1, 2, 2000)) << Diag();
    for (int i = 0; i < 12; ++i) {
        for (const int s : {0, 2})
            ASSERT_TRUE(P(s).One(QString("log %1 K%2N%3 20m CW 5").arg(Stamp(100 * s + i)).arg(s).arg(i))
                            .startsWith("id "));
        QThread::msleep(300);
    }
    ASSERT_TRUE(Converged(120000)) << Diag();
    EXPECT_EQ(P(0).StateValue("qsos"), 24);
    for (const int s : {0, 2}) {
        SCOPED_TRACE(s);
        const QStringList told = ToldOf(P(s));
        EXPECT_EQ(told.filter("Your station name 'Main' is already used in the network!").size(), 1)
            << told.join("\n").toStdString();
        EXPECT_EQ(told.size(), 1) << told.join("\n").toStdString();
    }
    EXPECT_TRUE(ToldOf(P(1)).isEmpty()) << ToldOf(P(1)).join("\n").toStdString();
}

// A station program started on a DX Zaz log the logger made (its prefs name the contest) without
// --contest (the program's default is WPX) takes the QSOs its partner of that contest logs: it
// judges by the log's contest, and nothing is refused.
TEST_F(Namespaces, AStationProgramOnAnExistingLogJudgesByTheLogsContest) {
    for (int i = 0; i < 2; ++i) {
        fw::Database db(dir.filePath(QString("s%1.rsd").arg(i)));
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(0))
            ASSERT_TRUE(db.SQLExecute(sql));
        DBModul::NewLogInput in;
        in.row = 0;
        in.call = "DL1ZAZ";
        ASSERT_TRUE(SetupQueries::StorePrefsRows(db, DBModul::PlanNewLog(in).prefs));
    }
    MakeInNamespaces(2, [](int) { return QStringList{}; });
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(WaitFor([&] { return P(i).StateValue("members") >= 1; }, 20000)) << Diag();
    ASSERT_TRUE(PairUntil(ips, 0, 1, 1, 1, 2000)) << Diag();
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(P(0).One(QString("log %1 DL%2ZZ 20m CW -").arg(Stamp(i)).arg(i)).startsWith("id "));
    ASSERT_TRUE(Converged(120000, 2)) << Diag();
    EXPECT_EQ(P(1).StateValue("qsos"), 8);
    EXPECT_TRUE(ToldOf(P(1)).filter("cannot be applied").isEmpty()) << ToldOf(P(1)).join("\n").toStdString();
}

// S1's log put back from a copy taken before S0 and S1 paired, with the team's key: S0 still syncs
// with it, and the two pair again at once; S1's operator hears so and is asked nothing.
TEST_F(Namespaces, WithTheKeyALogPutBackFromBeforeAPairingPairsAgainWithoutAQuestion) {
    MakeInNamespaces(2, [](int) { return QStringList{"--key", "Team 7"}; });
    ASSERT_TRUE(WaitFor([&] { return P(1).StateValue("members") == 1; }, kMembersMs)) << Diag();
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    const QString copy = dir.filePath("s1-before.rsd");
    ASSERT_EQ(P(1).One("copy " + copy), "ok");
    PairAll();
    for (int n = 2; n < 5; ++n)
        ASSERT_TRUE(P(n % 2).One("log " + Key(n % 2, n) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    P(1).Kill();
    const QString log = dir.filePath("s1.rsd");
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(log + suffix);
    ASSERT_TRUE(QFile::copy(copy, log));
    ASSERT_TRUE(P(1).Start());
    ASSERT_TRUE(WaitFor([&] { return P(1).StateValue("partners") == 1; }, 60000)) << Diag();
    ASSERT_TRUE(P(0).One("log " + Key(0, 9) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(120000)) << Diag();
    Compare(5, "Q", 5);
    EXPECT_FALSE(P(1).Errors().contains("Sync with it again?")) << Diag();
    EXPECT_EQ(P(1).Errors().count("It holds the LAN key"), 1) << Diag();
}

// A host on the stations' bridge (10.77.0.9) that sends datagrams with any source address
// and port through a raw socket, and hears every datagram of the stations (the bridge floods
// everything to it). Its sockets are made in its own namespace.
class Strangers : public Namespaces {
protected:
    Strangers() { lossTenths = 0; }
    // S1's operator logs 5 QSOs: they reach every station, and no station refuses or drops one.
    void FiveQsosOfS1ReachEveryStation() {
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(P(0).One("log " + Key(0, i) + " 1").startsWith("id "));
        ASSERT_TRUE(Converged(60000)) << Diag();
        Compare(5, "K0Q", 5);
        for (int s = 0; s < N(); ++s) {
            EXPECT_EQ(P(s).StateValue("outofbounds"), 0) << Diag();
            EXPECT_FALSE(P(s).Errors().contains("dropped")) << Diag();
        }
    }
    void SetUp() override {
        Namespaces::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString ns = tag + "x";
        ASSERT_TRUE(Run({"ip", "netns", "add", ns}));
        made << ns;
        ASSERT_TRUE(Hub({"ip", "link", "set", tag + "br", "type", "bridge", "ageing_time", "0"}));
        ASSERT_TRUE(
            Hub({"ip", "link", "add", tag + "px", "type", "veth", "peer", "name", "eth0", "netns", ns}));
        ASSERT_TRUE(Hub({"ip", "link", "set", tag + "px", "master", tag + "br"}));
        ASSERT_TRUE(Hub({"ip", "link", "set", tag + "px", "up"}));
        ASSERT_TRUE(Run({"ip", "netns", "exec", ns, "ip", "addr", "add", "10.77.0.9/16", "dev", "eth0"}));
        ASSERT_TRUE(Run({"ip", "netns", "exec", ns, "ip", "link", "set", "eth0", "up"}));
        const int self = ::open("/proc/self/ns/net", O_RDONLY);
        const int there = ::open(("/var/run/netns/" + ns).toLocal8Bit().constData(), O_RDONLY);
        ASSERT_GE(self, 0);
        ASSERT_GE(there, 0);
        ASSERT_EQ(::setns(there, CLONE_NEWNET), 0);
        raw = ::socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
        sniff = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK, htons(ETH_P_IP));
        ASSERT_EQ(::setns(self, CLONE_NEWNET), 0);
        ::close(self);
        ::close(there);
        ASSERT_GE(raw, 0);
        ASSERT_GE(sniff, 0);
    }
    void TearDown() override {
        if (raw >= 0)
            ::close(raw);
        if (sniff >= 0)
            ::close(sniff);
        Namespaces::TearDown();
    }

    // One UDP datagram from any address and port to a station.
    bool Forge(const QString &from, quint16 fromPort, const QString &to, const QByteArray &payload) {
        QByteArray packet(int(sizeof(iphdr) + sizeof(udphdr)), '\0');
        auto *ip = reinterpret_cast<iphdr *>(packet.data());
        ip->version = 4;
        ip->ihl = 5;
        ip->ttl = 64;
        ip->protocol = IPPROTO_UDP;
        ip->saddr = inet_addr(from.toLatin1().constData());
        ip->daddr = inet_addr(to.toLatin1().constData());
        auto *udp = reinterpret_cast<udphdr *>(packet.data() + sizeof(iphdr));
        udp->source = htons(fromPort);
        udp->dest = htons(quint16(port));
        udp->len = htons(quint16(sizeof(udphdr) + size_t(payload.size())));
        const in_addr_t daddr = ip->daddr;
        packet += payload; // may move the packet: its headers are reached anew below
        reinterpret_cast<iphdr *>(packet.data())->tot_len = htons(quint16(packet.size()));
        sockaddr_in dst{};
        dst.sin_family = AF_INET;
        dst.sin_addr.s_addr = daddr;
        return ::sendto(raw, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<sockaddr *>(&dst),
                        sizeof dst) == packet.size();
    }
    // The payloads of the datagrams from `from` to the group port heard since the last call
    // (to `to` when given).
    QList<QByteArray> Heard(const QString &from, const QString &to = {}) {
        QList<QByteArray> out;
        char buffer[70000];
        for (;;) {
            const ssize_t n = ::recv(sniff, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            if (size_t(n) < sizeof(iphdr) + sizeof(udphdr))
                continue;
            const auto *ip = reinterpret_cast<const iphdr *>(buffer);
            if (ip->protocol != IPPROTO_UDP || ip->saddr != inet_addr(from.toLatin1().constData()) ||
                (!to.isEmpty() && ip->daddr != inet_addr(to.toLatin1().constData())))
                continue;
            const auto *udp = reinterpret_cast<const udphdr *>(buffer + ip->ihl * 4);
            if (ntohs(udp->dest) != port)
                continue;
            const qsizetype at = ip->ihl * 4 + qsizetype(sizeof(udphdr));
            out << QByteArray(buffer + at, qsizetype(n) - at);
        }
        return out;
    }
    // What the station was told (it goes out after its next answer).
    bool Told(int s, const QString &text) {
        return WaitFor(
            [&] {
                P(s).One("state");
                return P(s).Errors().contains(text);
            },
            2000);
    }
    static QByteArray Msg(int command, const QString &text) {
        return fw::UdpGroupSocket::Encode(command, text);
    }
    // How often the station was told the text so far.
    int TimesTold(int s, const QString &text) {
        P(s).One("state");
        return int(P(s).Errors().count(text));
    }

    // Two stations with one key, S0 and S1, paired.
    void TwoKeyedPaired() {
        MakeInNamespaces(2, [](int) { return QStringList{"--key", "Team 7"}; });
        PairAll();
    }

    void Three() {
        MakeInNamespaces(3, [](int) { return QStringList{}; });
    }
    void AChangeThatReachesOneStationOnlyEndsAtEveryStation(const QString &key, bool edit);

    int raw = -1, sniff = -1;
};

// Without a key a stranger can speak in any station's name; still it never splits the team,
// never has a malformed record stored, and a partner's flood of changes for QSOs that are
// not there never drops a deletion mark.
TEST_F(Strangers, WithoutAKeyAStrangerNeitherSplitsTheTeamNorSpoilsALog) {
    Three();
    PairAll();
    const QString s0 = "10.77.0.1", s1 = "10.77.0.2";
    const quint16 p = quint16(port);
    ASSERT_TRUE(P(0).One("log " + Key(0, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(30000)) << Diag();

    const auto entry = [](int id, const QString &value) {
        return QString::number(id) + QChar(2) + value + QChar(2) + "0";
    };
    // A sync request in S1's name, from the stranger's address: refused, S1 keeps its table.
    ASSERT_TRUE(Forge("10.77.0.9", p, s0, Msg(-101, {})));
    QThread::msleep(300);
    ASSERT_TRUE(Forge("10.77.0.9", p, s0, Msg(11, QString("S1") + QChar(1) + "s1.rsd")));
    // Malformed records in S1's name.
    const QString huge(1000, 'K'); // one raw datagram is not fragmented
    ASSERT_TRUE(Forge(s1, p, s0,
                      Msg(14, entry(900001, QString("2024-03-16 12:00:00") + QChar(1) + huge + QChar(1) +
                                                "20m" + QChar(1) + "CW" + QChar(1)))));
    ASSERT_TRUE(Forge(s1, p, s0,
                      Msg(14, entry(900002, QString("not a date") + QChar(1) + "K9XX" + QChar(1) + "20m" +
                                                QChar(1) + "CW" + QChar(1)))));
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("invalid") == 2; }, 20000)) << Diag();
    // 400 forged announcements, an empty rejection and a "leaving" in S1's name.
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(Forge(QString("10.77.%1.%2").arg(1 + i / 200).arg(i % 200 + 1), p, s0, Msg(-101, {})));
    QThread::msleep(1000); // the flood is read
    ASSERT_TRUE(Forge(s1, p, s0, Msg(99, {})));
    ASSERT_TRUE(Forge(s1, p, s0, Msg(-102, {})));
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("strangers") > 0; }, 20000)) << Diag();
    EXPECT_TRUE(WaitFor([&] { return Told(0, "announcements from more than 256 stations"); }, 10000))
        << Diag();
    EXPECT_TRUE(Told(0, "syncs with at 10.77.0.2. It was refused")) << Diag();
    EXPECT_TRUE(Told(0, "did not take your sync data")) << Diag();
    EXPECT_FALSE(Told(0, "remove this log")) << Diag();

    // The team goes on: QSOs of every station reach every other.
    for (int s = 0; s < 3; ++s)
        ASSERT_TRUE(P(s).One("log " + Key(s, 2) + " 2").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    Compare(4, "K1Q2", 1);

    // S1's name on 20,300 stamped deletions of QSOs that are not there: 20,000 marks, the rest
    // refused and counted, and the QSO deleted first stays deleted when it is sent again.
    // (A deletion without a stamp of a QSO that is not there leaves nothing.)
    ASSERT_EQ(P(1).One("delete " + Key(1, 2)), "ok");
    ASSERT_TRUE(Converged(60000)) << Diag();
    // A datagram the busy station's socket had no room for is lost: more are sent until the
    // cap is reached (at most twice as many again: a station slowed down by the sanitizers on a
    // slow machine loses more).
    const auto forged = [&](int i) {
        const QString key = QString("2024-03-%1 %2:%3:%4")
                                .arg(17 + i / 86400)
                                .arg(i / 3600 % 24, 2, 10, QChar('0'))
                                .arg(i / 60 % 60, 2, 10, QChar('0'))
                                .arg(i % 60, 2, 10, QChar('0')) +
                            QChar(1) + "K9ZZ" + QChar(1) + "20m" + QChar(1) + "CW";
        const QString stamp = QChar(27) + QString("L1") + QChar(1) + QString("rforged%1").arg(i) + QChar(1) +
                              QString::number(1000 + i) + QChar(1) + "S1";
        return Msg(16, entry(800000 + i, key) + QChar(2) + stamp);
    };
    for (int i = 0; i < 60000; ++i) {
        ASSERT_TRUE(Forge(s1, p, s0, forged(i)));
        if (i % 50 == 49)
            QThread::msleep(50);
        if (i >= 20500 && i % 500 == 499 && WaitFor([&] { return P(0).StateValue("overcap") > 0; }, 5000))
            break;
    }
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("overcap") > 0; }, 120000)) << Diag();
    EXPECT_EQ(P(0).StateValue("marks"), 20001); // 20,000 forged ones and S1's own deletion
    EXPECT_TRUE(Told(0, "more changes of QSOs this log does not hold")) << Diag();
    EXPECT_EQ(P(0).One("has " + Key(1, 2)), "no");
}

// With a key: a datagram recorded on the wire is refused when sent again, from its sender's
// address and port or from the stranger's; a station without the key is told so at both ends.
TEST_F(Strangers, WithAKeyARecordedDatagramIsRefusedWhenSentAgain) {
    MakeInNamespaces(3, [](int i) {
        return i < 2 ? QStringList{"--key", "Team 7"} : QStringList{}; // S2 has no key
    });
    const QString s0 = "10.77.0.1", s1 = "10.77.0.2";
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("members") == 1 && P(1).StateValue("members") == 1; },
                        kMembersMs))
        << Diag();
    ASSERT_EQ(P(0).One("pair " + s1), "ok");
    ASSERT_TRUE(
        WaitFor([&] { return P(0).StateValue("partners") == 1 && P(1).StateValue("partners") == 1; }, 20000))
        << Diag();
    const quint16 p = quint16(port);
    Heard(s1);
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(P(1).One("edit " + Key(1, 1) + " K1Q1/A").startsWith("ok"));
    ASSERT_TRUE(Converged(30000, 2)) << Diag();
    ASSERT_TRUE(
        P(1).One("edit " + QString("%1 K1Q1/A %2 CW").arg(Stamp(1001), Band(1)) + " K1Q1").startsWith("ok"));
    ASSERT_TRUE(Converged(30000, 2)) << Diag();
    QList<QByteArray> recorded = Heard(s1);
    ASSERT_FALSE(recorded.isEmpty());
    const qint64 before = P(0).StateValue("replayed");
    for (const QByteArray &d : recorded) {
        ASSERT_TRUE(Forge(s1, p, s0, d));
        ASSERT_TRUE(Forge("10.77.0.9", p, s0, d));
    }
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("replayed") >= before + 2 * recorded.size(); }, 20000))
        << Diag();
    EXPECT_EQ(P(0).One("has " + Key(1, 1)), "yes");
    EXPECT_EQ(P(0).StateValue("members"), 1) << "the stranger is no member";

    // S0 starts again and hears those recordings from S1's address before anything of S1's own (S1
    // silent meanwhile): S0 knows S1's run no more, and takes none of the changes of a log among
    // them (an edit, the end marks of S1's queue), sealed before it started.
    const qsizetype changes = std::count_if(recorded.begin(), recorded.end(), [](const QByteArray &d) {
        const qint32 command = d.size() >= 8 ? qFromBigEndian<qint32>(d.constData() + 4) : 0;
        return command == tarvik::lan::kAddQso || command == tarvik::lan::kEditQso;
    });
    ASSERT_GT(changes, 0);
    ASSERT_TRUE(In(1, {"nft", "add", "table", "inet", "mute"}));
    ASSERT_TRUE(In(1, {"nft", "add", "chain", "inet", "mute", "output",
                       "{ type filter hook output priority 0 ; policy drop ; }"}));
    P(0).Kill();
    ASSERT_TRUE(P(0).Start());
    ASSERT_EQ(P(0).One("has " + Key(1, 1)), "yes");
    for (const QByteArray &d : recorded)
        ASSERT_TRUE(Forge(s1, p, s0, d));
    EXPECT_TRUE(WaitFor([&] { return P(0).StateValue("replayed") >= changes; }, 10000)) << Diag();
    ASSERT_TRUE(In(1, {"nft", "delete", "table", "inet", "mute"}));
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("partners") == 1; }, 20000)) << Diag();

    // S0 starts again while the stranger sends copies of S1's latest datagram from its own
    // address, some 5,000 a second, and S1 reaches S0 only after S0 took a copy: S1 is heard
    // again at once and its next QSO arrives.
    ASSERT_TRUE(WaitFor([&] { return !(recorded = Heard(s1)).isEmpty(); }, 10000));
    std::atomic<bool> stop = false;
    std::atomic<int> copies = 0;
    std::thread stranger([&, latest = recorded.back()] {
        while (!stop) {
            for (int i = 0; i < 25; ++i)
                copies += Forge("10.77.0.9", p, s0, latest) ? 1 : 0;
            QThread::msleep(5);
        }
    });
    const auto joined = qScopeGuard([&] {
        stop = true;
        stranger.join();
    });
    ASSERT_TRUE(Block(0, 1, true));
    P(0).Kill();
    ASSERT_TRUE(P(0).Start());
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("replayed") > 100; }, 20000))
        << "no copy taken" << Diag();
    ASSERT_TRUE(Block(0, 1, false));
    ASSERT_TRUE(P(1).One("log " + Key(1, 2) + " 2").startsWith("id "));
    EXPECT_TRUE(WaitFor([&] { return P(0).One("has " + Key(1, 2)) == "yes"; }, 20000)) << Diag();
    EXPECT_GT(copies, 1000);

    // S2 without the key.
    ASSERT_TRUE(WaitFor([&] { return Told(0, "datagrams from 10.77.0.3 carry no LAN key"); }, 20000))
        << Diag();
    ASSERT_TRUE(WaitFor([&] { return Told(2, "carry a code: is a LAN key set there?"); },
                        20000)) // once, for either address
        << Diag();
    EXPECT_EQ(P(2).StateValue("partners"), 0);
}

// Digests forged in S1's name from its address and port, unlike S0's log of 640 QSOs in every part,
// each twice in a row, two a second for 20 seconds, while nothing is on its way between the two:
// S0 answers them a part at a time, and all it sends S1 again stays within its resend budget
// (here 4 entries a second), far from the whole log; the team stays whole and alike.
TEST_F(Strangers, ForgedDigestsAreAnsweredAPartAtATimeWithinTheResendBudget) {
    MakeInNamespaces(2, [](int) { return QStringList{"--resend-rate", "4"}; });
    PairAll();
    const QString s0 = "10.77.0.1", s1 = "10.77.0.2";
    for (int i = 0; i < 640; ++i)
        ASSERT_TRUE(P(0).One(QString("log %1 K%2FD 20m CW 5").arg(Stamp(i)).arg(i)).startsWith("id "));
    ASSERT_TRUE(Converged(120000)) << Diag();
    QThread::msleep(6000); // the digests of the two agree
    Heard(s0, s1);
    std::mt19937_64 rng(5);
    int resent = 0, most = 0;
    for (int second = 0; second < 20; ++second) {
        QStringList parts;
        for (int k = 0; k < 64; ++k)
            parts << QString::number(rng(), 16);
        const QByteArray forged = Msg(tarvik::lan::kDigest, parts.join(','));
        for (int twice = 0; twice < 2; ++twice) {
            ASSERT_TRUE(Forge(s1, quint16(port), s0, forged));
            QThread::msleep(500);
            int now = 0;
            for (const QByteArray &d : Heard(s0, s1))
                if (d.size() >= 8 && qFromBigEndian<qint32>(d.constData() + 4) == tarvik::lan::kAddQso)
                    ++now;
            resent += now;
            most = std::max(most, now);
        }
    }
    // The budget's first 30 seconds' worth, 20 seconds of it more, and the part that took it below
    // nothing (a part holds some 10 of the 640 QSOs; a datagram lost goes again).
    EXPECT_LE(resent, 4 * 30 + 4 * 20 + 60) << resent << " QSOs sent again";
    EXPECT_LE(most, 60) << "more than a part went at once";
    ASSERT_TRUE(Converged(60000)) << Diag();
    EXPECT_EQ(P(0).StateValue("partners"), 1) << Diag();
    EXPECT_EQ(P(1).StateValue("partners"), 1) << Diag();
}

// S1 starts again with its clock two minutes ahead: both operators are told, and nothing
// crosses. Once its clock is set right while it runs, the pairing works again within seconds.
TEST_F(Strangers, AClockSetRightWhileTheStationRunsPairsAgainWithinSeconds) {
    TwoKeyedPaired();
    if (HasFatalFailure())
        return;
    P(1).Kill();
    P(1).Args() += QStringList{"--clock-offset", "120000"};
    ASSERT_TRUE(P(1).Start());
    ASSERT_TRUE(P(0).One("log " + Key(0, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    const QString told = "away from this station's clock and are refused. Set the clocks of both stations.";
    EXPECT_TRUE(WaitFor([&] { return Told(0, "datagrams from 10.77.0.2 carry a time 1"); }, 20000)) << Diag();
    EXPECT_TRUE(WaitFor([&] { return Told(1, "datagrams from 10.77.0.1 carry a time -1"); }, 20000))
        << Diag();
    EXPECT_TRUE(Told(0, told) && Told(1, told)) << Diag();
    EXPECT_EQ(P(0).One("has " + Key(1, 1)), "no");
    EXPECT_EQ(P(1).One("has " + Key(0, 1)), "no");

    ASSERT_EQ(P(1).One("clock 0"), "ok");
    ASSERT_TRUE(P(0).One("log " + Key(0, 2) + " 2").startsWith("id "));
    ASSERT_TRUE(P(1).One("log " + Key(1, 2) + " 2").startsWith("id "));
    EXPECT_TRUE(WaitFor(
        [&] { return P(0).One("has " + Key(1, 2)) == "yes" && P(1).One("has " + Key(0, 2)) == "yes"; },
        10000))
        << Diag();
    ASSERT_TRUE(Converged(60000)) << Diag();
    Compare(4, "K1Q", 2);
    EXPECT_EQ(P(0).StateValue("partners"), 1);
    EXPECT_EQ(P(1).StateValue("partners"), 1);
}

// Keyed, S2's clock 50 s behind S1's. S1 starts again while S2 logs on: whatever S2 seals is
// before S1's start by S2's clock. S1 asks S2 whether it is alive, and once S2 answered, its
// QSOs (queued before and typed after the start) are taken, well before S2's clock passes that
// start (45 s is the wait's end, not a speed: without the answer they wait 50 s), and nobody is
// told of refused changes.
TEST_F(Strangers, WithTheKeyAPartnersClockBehindCostsNoQsoAfterAStart) {
    MakeInNamespaces(2, [](int i) {
        QStringList a{"--key", "Team 7"};
        if (i == 1)
            a << "--clock-offset"
              << "-50000";
        return a;
    });
    PairAll();
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    ASSERT_TRUE(Block(0, 1, true));
    ASSERT_TRUE(P(1).One("log " + Key(1, 2) + " 1").startsWith("id ")); // queued while S1 is away
    P(0).Kill();
    ASSERT_TRUE(P(0).Start());
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(Block(0, 1, false));
    for (int n = 3; n < 6; ++n)
        ASSERT_TRUE(P(1).One("log " + Key(1, n) + " 1").startsWith("id "));
    EXPECT_TRUE(WaitFor(
        [&] {
            for (int n = 2; n < 6; ++n)
                if (P(0).One("has " + Key(1, n)) != "yes")
                    return false;
            return true;
        },
        45000 - int(started.elapsed())))
        << Diag();
    EXPECT_FALSE(Told(0, "answers no question")) << Diag();
    ASSERT_TRUE(Converged(60000)) << Diag();
    Compare(5, "K1Q", 5);
}

// Unkeyed announcements from 25,000 forged addresses reach a keyed station: its operator is
// told once, not once per address; its partner's QSOs cross during and after the flood; and
// it keeps nothing per address.
TEST_F(Strangers, AFloodFromForgedAddressesIsToldOnceAndCutsNoPartner) {
    TwoKeyedPaired();
    if (HasFatalFailure())
        return;
    const QString s0 = "10.77.0.1";
    const quint16 p = quint16(port);
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(30000)) << Diag();
    const qint64 pid = P(0).Pid();
    QFile comm(QString("/proc/%1/comm").arg(pid));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QByteArray name = comm.readAll(); // "ip netns exec" runs the station in its own place
    ASSERT_TRUE(name.startsWith("tarvik-lanstat")) << name.constData();
    const double before = testsupport::RssMb(QString::number(pid));
    ASSERT_GT(before, 0);

    constexpr int kForged = 25000;
    for (int i = 0; i < kForged; ++i) {
        ASSERT_TRUE(Forge(QString("10.77.%1.%2").arg(1 + i / 200).arg(i % 200 + 1), p, s0, Msg(-101, {})));
        if (i % 50 == 49)
            QThread::usleep(2000);
        if (i % 1000 == 999) // a slow station (sanitizers) reads the flood before more comes
            WaitFor([&] { return P(0).StateValue("unkeyed") >= (i + 1) * 9 / 10; }, 5000);
        if (i == kForged / 2) {
            ASSERT_TRUE(P(1).One("log " + Key(1, 2) + " 2").startsWith("id "));
        }
    }
    // Nearly all of the flood was read (the station's socket may drop some).
    EXPECT_TRUE(WaitFor([&] { return P(0).StateValue("unkeyed") >= kForged * 8 / 10; }, 30000)) << Diag();
    EXPECT_TRUE(WaitFor([&] { return P(0).One("has " + Key(1, 2)) == "yes"; }, 20000)) << Diag();
    ASSERT_TRUE(P(0).One("log " + Key(0, 3) + " 3").startsWith("id "));
    EXPECT_TRUE(WaitFor([&] { return P(1).One("has " + Key(0, 3)) == "yes"; }, 20000)) << Diag();
    ASSERT_TRUE(Converged(30000)) << Diag();
    EXPECT_EQ(P(0).StateValue("partners"), 1);
    EXPECT_EQ(P(1).StateValue("partners"), 1);

    const int unkeyed = TimesTold(0, "carry no LAN key");
    const int lines = TimesTold(0, "told: ");
    const double after = testsupport::RssMb(QString::number(pid));
    std::printf(
        "lan_forged_flood_read: %d\nlan_forged_flood_told_lines: %d\nlan_forged_flood_rss_growth_mb: %.2f\n",
        P(0).StateValue("unkeyed"), lines, after - before);
    std::fflush(stdout);
    EXPECT_EQ(unkeyed, 1) << P(0).Errors().right(2000).toStdString();
    EXPECT_LE(lines, 5) << P(0).Errors().right(2000).toStdString();
    if (testsupport::RssIsMeaningful()) {
        EXPECT_LT(after - before, 2.0) << "MB more resident memory after the flood";
    }
}

// The LAN id of the QSO of the key in the AddQSO entries heard from the station.
QString UidIn(const QList<QByteArray> &heard, const QString &call) {
    for (const QByteArray &d : heard) {
        if (d.size() < 8 || qFromBigEndian<qint32>(d.constData() + 4) != tarvik::lan::kAddQso)
            continue;
        const tarvik::lan::QueueMessage m = tarvik::lan::ParseQueueMessage(QString::fromUtf8(d.mid(8)));
        if (const auto st = tarvik::lan::ParseStamp(m.stamp); st && m.value.contains(call))
            return st->uid;
    }
    return {};
}

// Without a key a stranger sends both stations an edit in the other's name whose stamp is the
// largest number, a pairing answer with a range no log holds, and a question and an answer in
// S1's name that would plant acknowledgements of changes S0 never made: nothing of it is taken,
// both count it and are told once, S0's correction reaches S1, and neither log is called older,
// also after both started again.
TEST_F(Strangers, NoStampOrRangeFromAStrangerBreaksTheClockOrPlantsAcknowledgements) {
    MakeInNamespaces(2, [](int) { return QStringList{}; });
    PairAll();
    const QString s0 = "10.77.0.1", s1 = "10.77.0.2";
    const quint16 p = quint16(port);
    const QChar f(1), g(2);
    Heard(s0);
    ASSERT_TRUE(P(0).One("log " + Key(0, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(30000)) << Diag();
    const QString uid = UidIn(Heard(s0), "K0Q1");
    ASSERT_FALSE(uid.isEmpty());

    const QString key = QString(Stamp(1)).replace('T', ' ') + f + "K0Q1" + f + Band(1) + f + "CW";
    const QString values = QStringList{QString(Stamp(1)).replace('T', ' '),
                                       "K0Q1X",
                                       Band(1),
                                       "CW",
                                       "599",
                                       "599",
                                       "5",
                                       "K",
                                       "NA",
                                       "S0",
                                       "OP",
                                       "001",
                                       "1"}
                               .join(f);
    const QString stamp = QChar(27) + QString("L1") + f + uid + f + "9223372036854775807" + f + "S1";
    const QString edit = "900001" + QString(g) + key + g + values + g + "1" + g + stamp;
    ASSERT_TRUE(Forge(s1, p, s0, Msg(tarvik::lan::kEditQso, edit)));
    ASSERT_TRUE(Forge(s0, p, s1, Msg(tarvik::lan::kEditQso, edit)));
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(WaitFor([&] { return P(s).StateValue("outofbounds") == 1; }, 10000)) << Diag();
        EXPECT_TRUE(Told(s, "holding a number no log holds")) << Diag();
        EXPECT_EQ(P(s).One("has " + Key(0, 1)), "yes") << "the forged edit was taken";
    }
    ASSERT_EQ(P(0).One("edit " + Key(0, 1) + " K0Q1/C"), "ok");
    ASSERT_TRUE(Converged(30000)) << Diag();
    EXPECT_EQ(P(1).Ask("rows").filter("K0Q1/C").size(), 1);

    // A pairing answer in S1's name with a range no log holds.
    ASSERT_TRUE(
        Forge(s1, p, s0, Msg(13, QString("S1") + f + "s1.rsd" + f + "1" + f + "1-9223372036854775807,5")));
    EXPECT_TRUE(WaitFor([&] { return P(0).StateValue("outofbounds") == 2; }, 10000)) << Diag();

    // A question in S1's name, and the answer to S0's question in S1's name before S1's own
    // (S1 hears nothing of S0 meanwhile).
    QThread::msleep(3000); // nothing came from S1 for a while: S0's question is judged
    ASSERT_TRUE(Block(1, 0, true));
    ASSERT_TRUE(Forge(s1, p, s0, Msg(13, {})));
    QThread::msleep(50);
    ASSERT_TRUE(
        Forge(s1, p, s0, Msg(13, QString("S1") + f + "s1.rsd" + f + "0" + f + "1-9223372036854775807")));
    EXPECT_TRUE(WaitFor([&] { return P(0).StateValue("outofbounds") == 3; }, 10000)) << Diag();
    ASSERT_TRUE(Block(1, 0, false));
    for (int s = 0; s < 2; ++s) {
        P(s).Kill();
        ASSERT_TRUE(P(s).Start());
    }
    ASSERT_TRUE(P(1).One("log " + Key(1, 2) + " 2").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    QThread::msleep(6000); // the pairing checks after the starts are judged
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(TimesTold(s, "is older"), 0) << Diag();
        EXPECT_EQ(TimesTold(s, "at two stations at once"), 0) << Diag();
        EXPECT_EQ(TimesTold(s, "holding a number no log holds"), 1) << Diag();
    }
    Compare(3, "K0Q1/C", 1);
}

// A stranger floods S0 with 40,000 deletions forged from S1's address and port (some 8 s), each with
// an id of 1,400 characters of its own, some 5,000 a second, and then with 20,000 ids of the form
// stations write, each a new one: S0's resident memory grows by less than 20 MB (each id kept
// took some 100 MB in 8 s), and S1's QSOs logged meanwhile reach S0. The 60 s flood is in the
// LAN benchmark.
TEST_F(Strangers, AFloodOfLongIdsInAPartnersNameFillsNoMemory) {
    MakeInNamespaces(2, [](int) { return QStringList{}; });
    PairAll();
    const QString s0 = "10.77.0.1", s1 = "10.77.0.2";
    const quint16 p = quint16(port);
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(30000)) << Diag();
    const qint64 pid = P(0).Pid();
    const double before = testsupport::RssMb(QString::number(pid));
    ASSERT_GT(before, 0);
    double peak = before;
    const QChar f(1), g(2);
    const QString filler(1390, QChar('7'));
    // A flood is a number of datagrams, not a time: a slow build sends them as a fast one does.
    const auto flood = [&](int count, const std::function<QString(int)> &id, int &qsos) {
        QElapsedTimer t, sampled;
        t.start();
        sampled.start();
        for (int i = 0; i < count && t.elapsed() < 120000; ++i) {
            const QString key =
                QString(Stamp(5000 + i % 3000)).replace('T', ' ') + f + "K9ZZ" + f + "20m" + f + "CW";
            ASSERT_TRUE(Forge(s1, p, s0, Msg(tarvik::lan::kDeleteQso, id(i) + g + key + g + "1")));
            if (i % 50 == 49)
                QThread::msleep(10);
            if (sampled.elapsed() >= 1000) {
                sampled.restart();
                peak = std::max(peak, testsupport::RssMb(QString::number(pid)));
                if (qsos < 8) {
                    ASSERT_TRUE(P(1).One("log " + Key(1, 10 + qsos++) + " 1").startsWith("id "));
                }
            }
        }
    };
    int qsos = 0;
    flood(
        40000, [&](int i) { return filler + QString::number(1000000000 + i); }, qsos);
    const int invalid = P(0).StateValue("invalid");
    flood(
        20000, [](int i) { return QString::number(7000000 + i); }, qsos);
    peak = std::max(peak, testsupport::RssMb(QString::number(pid)));
    std::printf("lan_long_id_flood_rss_growth_mb: %.2f\nlan_long_id_flood_refused: %d\n", peak - before,
                invalid);
    std::fflush(stdout);
    EXPECT_GT(invalid, 10000) << Diag();
    if (testsupport::RssIsMeaningful()) {
        EXPECT_LT(peak - before, 20.0) << "MB more resident memory during the flood";
    }
    ASSERT_TRUE(Converged(60000)) << Diag();
    Compare(1 + qsos, "K1Q", 1 + qsos);
}

// ---- stamps far ahead: no partner loses a QSO, and what a partner refuses waits

// A deletion of a QSO nobody holds, in `as`'s name, with a stamp at the clock (ms since 1970).
QByteArray FarDeletion(int id, const QString &as, qint64 clock) {
    const QChar f(1), g(2);
    const QString key = QString(Stamp(7000 + id)).replace('T', ' ') + f + "K9ZZ" + f + "20m" + f + "CW";
    const QString stamp =
        QChar(27) + QString("L1") + f + QString("rfar%1").arg(id) + f + QString::number(clock) + f + as;
    return fw::UdpGroupSocket::Encode(tarvik::lan::kDeleteQso,
                                      QString::number(900000 + id) + g + key + g + "1" + g + stamp);
}

qint64 WallMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// S2 logs DL3OID (S0, S1 and S2 of this build, paired). One change of it in S1's name reaches S0
// only: without a key any host can send it from S1's address and port, with the key S1 itself (its
// own log shows nothing of it). A deletion stamped a second ahead, or an edit stamped 23 hours
// ahead: S0 takes it, and so does every log in the end, S1's too; what S0 was told of it ("every
// log keeps ...") is what every log keeps, and nothing stays queued.
void Strangers::AChangeThatReachesOneStationOnlyEndsAtEveryStation(const QString &key, bool edit) {
    MakeInNamespaces(3, [&](int) { return key.isEmpty() ? QStringList{} : QStringList{"--key", key}; });
    PairAll();
    const QString s0 = "10.77.0.1", s1 = "10.77.0.2", s2 = "10.77.0.3";
    const QString at = QString(Stamp(1)).replace('T', ' '), oid = Stamp(1) + " DL3OID 20m CW";
    Heard(s2);
    ASSERT_TRUE(P(2).One("log " + oid + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(30000)) << Diag();
    tarvik::lan::KeyedDatagrams sealed;
    sealed.SetKey(tarvik::lan::KeyBytes(key));
    QList<QByteArray> heard;
    for (const QByteArray &d : Heard(s2)) {
        const auto opened = sealed.Open(d, s2, quint16(port), WallMs());
        if (opened.verdict == tarvik::lan::KeyedDatagrams::Verdict::Taken)
            heard << opened.body;
    }
    tarvik::lan::ChangeStamp c;
    c.uid = UidIn(heard, "DL3OID");
    ASSERT_FALSE(c.uid.isEmpty());
    c.stamp = {WallMs() + (edit ? 23 * 3600000LL : 1000), "S1"};
    const QString oldKey = tarvik::logging::QsoKey(at, "DL3OID", "20m", "CW");
    const QString value = edit
                              ? tarvik::logging::EditValue(oldKey, {at, "DL3XXX", "20m", "CW", "599", "599",
                                                                    "14", "DL", "EU", "S2", "OP", "001", "1"})
                              : oldKey;
    tarvik::lan::KeyedDatagrams rogue;
    rogue.SetKey(tarvik::lan::KeyBytes(key));
    ASSERT_TRUE(
        Forge(s1, quint16(port), s0,
              rogue.Seal(Msg(edit ? tarvik::lan::kEditQso : tarvik::lan::kDeleteQso,
                             tarvik::lan::BuildQueueMessage(900001, tarvik::lan::WithStamp(value, c), 1)),
                         quint16(port), WallMs())));
    ASSERT_TRUE(WaitFor([&] { return P(0).One("has " + oid) == "no"; }, 20000)) << "S0 took it" << Diag();
    const QString keeps = edit ? "DL3XXX" : "it deleted";
    EXPECT_TRUE(Told(0, "every log keeps " + keeps)) << Diag();
    ASSERT_TRUE(WaitFor(
        [&] {
            for (int s = 0; s < 3; ++s)
                if (P(s).One("has " + oid) != "no")
                    return false;
            return true;
        },
        90000))
        << Diag();
    ASSERT_TRUE(Converged(30000)) << Diag();
    Compare(edit ? 1 : 0, "DL3XXX", edit ? 1 : 0);
    for (int s = 0; s < 3; ++s) {
        static const QRegularExpression kept("every log keeps (.*)\\.");
        for (auto m = kept.globalMatch(P(s).Errors()); m.hasNext();)
            EXPECT_EQ(m.next().captured(1).toStdString(), (edit ? "DL3XXX 20m" : "it deleted")) << s;
    }
}

TEST_F(Strangers, ADeletionInAPartnersNameThatReachesOneStationOnlyEndsAtEveryStation) {
    AChangeThatReachesOneStationOnlyEndsAtEveryStation({}, false);
}

TEST_F(Strangers, WithTheKeyAnEditFarAheadThatReachesOneStationOnlyEndsAtEveryStation) {
    AChangeThatReachesOneStationOnlyEndsAtEveryStation("Team 7", true);
}

// S2's clock 3 hours behind S1's, no key. One datagram reaches S1: a deletion of a QSO nobody
// holds, forged in S2's name, with a stamp 23 hours ahead of S1's clock (within the day's bound).
// S1 takes the stamp only 11 hours ahead into its clock: the 5 QSOs its operator logs next reach
// S2 and S3, and nothing is dropped.
TEST_F(Strangers, AStampForgedFarAheadCostsNoPartnerAQso) {
    MakeInNamespaces(3, [](int i) {
        return i == 1 ? QStringList{"--clock-offset", "-10800000"} : QStringList{};
    });
    PairAll();
    ASSERT_TRUE(
        Forge("10.77.0.2", quint16(port), "10.77.0.1", FarDeletion(1, "S1", WallMs() + 23 * 3600000LL)));
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("marks") == 1; }, 10000)) << Diag();
    FiveQsosOfS1ReachEveryStation();
}

// With the key: S3's PC gone rogue (it holds the key) sends S1, three times, a deletion of a QSO
// nobody holds with a stamp 23 h 59 min 55 s ahead of S1's clock; S2's clock is 30 s behind S1's.
// The 5 QSOs S1's operator logs next reach S2 and S3.
TEST_F(Strangers, WithTheKeyARogueMembersStampFarAheadCostsNoPartnerAQso) {
    MakeInNamespaces(3, [](int i) {
        QStringList a{"--key", "Team 7"};
        if (i == 1)
            a << "--clock-offset"
              << "-30000";
        return a;
    });
    PairAll();
    tarvik::lan::KeyedDatagrams rogue;
    rogue.SetKey(tarvik::lan::KeyBytes("Team 7"));
    const qint64 ahead = (23 * 3600 + 59 * 60 + 55) * 1000LL;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Forge("10.77.0.3", quint16(port), "10.77.0.1",
                          rogue.Seal(FarDeletion(i, "S2", WallMs() + ahead), quint16(port), WallMs())));
        ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("marks") == i + 1; }, 10000)) << Diag();
    }
    FiveQsosOfS1ReachEveryStation();
}

// One pairing-check answer forged in S2's name, carrying a clock 23 hours ahead (no entry at all),
// moves S1's clock nowhere near it: S1's next 5 QSOs reach S2, 3 hours behind.
TEST_F(Strangers, APairingAnswerForgedFarAheadMovesNoClock) {
    MakeInNamespaces(2, [](int i) {
        return i == 1 ? QStringList{"--clock-offset", "-10800000"} : QStringList{};
    });
    PairAll();
    const tarvik::lan::RunState state{WallMs() + 23 * 3600000LL, "a1b2c3", 1, {}};
    ASSERT_TRUE(Forge("10.77.0.2", quint16(port), "10.77.0.1",
                      Msg(tarvik::lan::kPairingCheck,
                          tarvik::lan::PairingAnswer("S1", "s1.rsd", 0, LanMarks::Numbers(), state))));
    QThread::msleep(500);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(P(0).One("log " + Key(0, i) + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    Compare(5, "K0Q", 5);
    EXPECT_EQ(P(1).StateValue("outofbounds"), 0) << Diag();
    EXPECT_FALSE(P(0).Errors().contains("dropped")) << Diag();
}

// No forgery: S1's clock 20 hours ahead, S2's right, S3's 5 hours behind. S1 logs a QSO: S2 takes
// it; S3 does not take it now (its stamp lies 25 hours ahead of S3's clock), it waits at S1, and
// both operators hear which QSO waits and why. S2's 5 QSOs reach S3. Once S3's clock is set right,
// S1's QSO reaches S3 too.
TEST_F(Namespaces, ClocksHoursApartLoseNoQsoAndWhatWaitsGoesWhenItIsTaken) {
    lossTenths = 0;
    MakeInNamespaces(3, [](int i) {
        return i == 0   ? QStringList{"--clock-offset", "72000000"}
               : i == 2 ? QStringList{"--clock-offset", "-18000000"}
                        : QStringList{};
    });
    PairAll();
    ASSERT_TRUE(P(0).One("log " + Key(0, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(WaitFor([&] { return P(1).One("has " + Key(0, 1)) == "yes"; }, 20000)) << Diag();
    // What a station was told goes out after its next answer.
    const auto told = [&](int s, const QString &text) {
        return WaitFor(
            [&] {
                P(s).One("state");
                return P(s).Errors().contains(text);
            },
            20000);
    };
    ASSERT_TRUE(told(0, "The station 'S2' does not take AddQSO K0Q1")) << Diag();
    EXPECT_TRUE(told(0, "its stamp lies 25 hours ahead of that station's clock")) << Diag();
    EXPECT_TRUE(told(2, "with a stamp 25 hours ahead of this station's clock")) << Diag();
    EXPECT_TRUE(WaitFor([&] { return P(0).StateValue("queued") == 1; }, 10000))
        << "S1's QSO waits for S3" << Diag();

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(P(1).One("log " + Key(1, i) + " 1").startsWith("id "));
    EXPECT_TRUE(WaitFor(
        [&] {
            for (int i = 0; i < 5; ++i)
                if (P(2).One("has " + Key(1, i)) != "yes")
                    return false;
            return true;
        },
        30000))
        << Diag();
    EXPECT_EQ(P(2).One("has " + Key(0, 1)), "no");

    ASSERT_EQ(P(2).One("clock 0"), "ok");
    ASSERT_TRUE(Converged(90000)) << Diag();
    Compare(6, "K1Q", 5);
    for (int s = 0; s < 3; ++s)
        EXPECT_FALSE(P(s).Errors().contains("dropped")) << Diag();
}

// Without a key the stranger announces itself from 20 addresses it forges and says from each,
// unasked and again every second under a new name, that it syncs with S0's log (a pairing-check
// answer and a digest), for 20 s: nobody at those addresses answers S0's questions, so S0's
// operator is asked nothing of a lost pairing, nothing pairs, and the team goes on.
TEST_F(Strangers, NamesFromForgedAddressesRaiseNoLostPairingQuestion) {
    Three();
    PairAll();
    const QString s0 = "10.77.0.1";
    const quint16 p = quint16(port);
    QStringList digest;
    for (int i = 0; i < 64; ++i)
        digest << QString::number(i + 1, 16);
    for (int second = 0; second < 20; ++second) {
        for (int k = 0; k < 20; ++k) {
            const QString from = QString("10.77.3.%1").arg(k + 1);
            if (second == 0) {
                ASSERT_TRUE(Forge(from, p, s0, Msg(-101, {})));
            }
            const QString name = QString("X%1N%2").arg(k).arg(second);
            ASSERT_TRUE(Forge(from, p, s0, Msg(tarvik::lan::kPairingCheck, name + QChar(1) + name + ".rsd")));
            ASSERT_TRUE(Forge(from, p, s0, Msg(tarvik::lan::kDigest, digest.join(','))));
        }
        QThread::msleep(1000);
    }
    EXPECT_FALSE(Told(0, "Sync with it again?")) << Diag();
    EXPECT_EQ(P(0).StateValue("partners"), 2) << Diag();
    FiveQsosOfS1ReachEveryStation();
}

// Without a key a stranger sends S0, in S1's name, one deletion a second of a QSO nobody holds,
// each under a run of its own whose number is above S1's count: S1's own answers show its log is
// not older, so S0 tells its operator nothing, queues its 300 QSOs for S1 at most once, and a QSO
// it logs next reaches S1.
TEST_F(Strangers, ClaimsOfRunsInAPartnersNameNeitherToldNorSendTheLogAgain) {
    MakeInNamespaces(2, [](int) { return QStringList{}; });
    PairAll();
    const QString s0 = "10.77.0.1", s1 = "10.77.0.2";
    const quint16 p = quint16(port);
    const QChar f(1), g(2);
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    for (int n = 1; n <= 300; ++n)
        ASSERT_TRUE(P(0).One("log " + Key(0, n) + " " + QString::number(n)).startsWith("id "));
    ASSERT_TRUE(Converged(120000)) << Diag();

    int peak = 0;
    for (int i = 0; i < 10; ++i) {
        tarvik::lan::ChangeStamp c;
        c.uid = QString("k%1").arg(0xabc000 + i, 24, 16, QChar('0'));
        c.run = QString::number(0x5eed00 + i, 16);
        c.number = 50 + 10 * i;
        c.first = i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : c.number; // no first, the first, its own
        c.stamp = {QDateTime::currentMSecsSinceEpoch(), "S1", c.run};
        const QString key =
            QString("2024-03-17 10:%1:00").arg(i, 2, 10, QChar('0')) + f + "K9NB" + f + "20m" + f + "CW";
        ASSERT_TRUE(Forge(s1, p, s0,
                          Msg(tarvik::lan::kDeleteQso, QString::number(700000 + i) + g + key + g + "0" + g +
                                                           tarvik::lan::StampText(c))));
        for (int k = 0; k < 10; ++k) {
            peak = std::max(peak, P(0).StateValue("queued"));
            QThread::msleep(100);
        }
    }
    EXPECT_LT(peak, 2 * 300) << Diag();
    // The log sent again for each claim shows in the queue's peak above; here the QSO arrives.
    ASSERT_TRUE(P(0).One("log " + Key(0, 301) + " 301").startsWith("id "));
    ASSERT_TRUE(WaitFor([&] { return P(1).One("has " + Key(0, 301)) == "yes"; }, 60000)) << Diag();
    ASSERT_TRUE(Converged(60000)) << Diag();
    EXPECT_EQ(TimesTold(0, "is older"), 0) << Diag();
    EXPECT_EQ(TimesTold(1, "is older"), 0) << Diag();
    Compare(302, "K0Q301", 1);
}

} // namespace
