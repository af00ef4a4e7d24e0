// Log replication between two stations in one process, each on its own LAN socket on a
// loopback address (127.0.0.2 and 127.0.0.3), logs on the disk with every commit synced.
// Station A holds 1,000 QSOs and pairs with B, sending all of them; once the two know each
// other, the time runs from the pairing request until B holds all of them and A's queue is
// empty (asked every 5 ms); then the two logs are compared whole. Each run goes once without
// and once with a LAN key.
// A live team: A and B, paired, each log 300 QSOs in turns, as fast as their logs take them.
// Then a stranger floods A while A logs on. Prints:
//   lan_sync_qso_per_s             QSOs replicated per second without loss (no key): a burst's rate
//   lan_sync_commits_per_qso       B's commits that wrote (each a durable commit on the disk) per
//                                  QSO of that burst
//   lan_team_sync_qso_per_s        QSOs per second a live team syncs on the disk: from the first QSO
//                                  logged until both logs hold all 600 and both queues are empty
//   lan_team_commits_per_qso       the two logs' commits that wrote, per QSO logged (its own commit
//                                  and its scoring's where it is logged, the partner's that stores
//                                  it, the one that takes it off the queue)
//   lan_converge_20pct_loss_s      seconds until 1,000 QSOs converge when each station loses a
//                                  fifth of the messages it sends (no key)
//   lan_sync_qso_per_s_key         the same with a LAN key set at both stations
//   lan_converge_20pct_loss_s_key
//   lan_flood_rss_before_mb        resident memory of the process before the flood
//   lan_flood_rss_mb               the most resident memory seen during a flood of 100,000
//                                  datagrams (requests, announcements, entries of a host that
//                                  is no partner, broken lengths, the partner's address on a
//                                  wrong port) and of 4,000 partial 60,000-byte datagrams from
//                                  4,000 addresses
//   lan_flood_logged               QSOs A logged during the flood that reached B (of 50)
//   lan_flood_refused              datagrams A's socket refused
//   lan_flood_rss_growth_mb        how much the resident memory grows while B's address and port
//                                  send A, for 60 s (LAN_FLOOD_S), some 5,000 deletions a second
//                                  of QSOs nobody holds, each with an id of 1,400 characters of
//                                  its own, while B logs a QSO a second
//   lan_long_id_flood_refused      of those, the entries A refused as malformed
//   lan_long_id_flood_logged       B's QSOs logged during that flood
//   lan_long_id_flood_reached      of those, the QSOs that reached A
//   lan_long_id_flood_slowest_s    the longest any of them took to reach A
//   lan_sync_instructions_per_qso  the instructions the receiving station runs for one QSO
//                                  synced (300 QSOs logged one after the other at its partner,
//                                  on a LAN in memory; LanSyncCost.h), counted by valgrind's
//                                  callgrind (the release before stamps, fadf640, counted
//                                  alike: 1,781,746); left out, with a word on the error output,
//                                  where valgrind is not installed
//   lan_late_joiner_one_partner_10k_s  seconds until a station that joins late and pairs with one
//                                  partner holds the 10,000 QSOs that partner holds of another
//                                  station: they reach it only through the partner's digest (each
//                                  station losing a tenth of what it sends)
//   lan_digest_change_us_1k        the CPU of one change of a QSO's marks with the digest brought up
//   lan_digest_change_us_50k       to date and read, in a log of 1,000, 50,000 and 200,000 QSOs the
//   lan_digest_change_us_200k      LAN knows (LanTeam.h)
//   lan_partner_stall_ms_50k       the longest the logger's window thread waited while its partner
//                                  (the station program) logged a QSO a second into a team's log of
//                                  50,000 QSOs
//   partner_qso_cpu_ms_50k_in_order      the logger's CPU (every thread) per partner QSO there,
//   partner_qso_cpu_ms_50k_out_of_order  stamped after the newest of the log, and ten minutes before
//   lan_team3_entries_per_qso_50k  three stations, each paired with the two others, each holding the
//                                  same 50,000 QSOs, on a LAN in memory without loss: each logs a QSO
//                                  every 1-5 s in turns, 150 in all, what the first sends the third
//                                  held up for about a minute meanwhile; the entries the three queued
//                                  (for both partners: 2 at least) per QSO logged, until every log
//                                  holds all of them and every queue is empty (-1: they never did)
//   lan_team3_entries_per_qso_50k_loss20  the same, every link losing a fifth of what it carries
//                                  while the three log and until they settle
//   lan_team3_window_entries_per_qso_50k  the same team with the logger's window as the first station
//   lan_team3_window_stall_ms_50k         and two station programs on the loopback: the window and the
//   lan_team3_window_settle_s_50k         two log a QSO a second in turns, 60 in all (the window's typed):
//                                  the entries the three queued per QSO logged, the longest the
//                                  window's thread waited meanwhile, and the seconds from the last
//                                  QSO until every log holds all of them and every queue is empty
//   lan_mesh6_entries_per_qso      six stations, each paired with every other, on a LAN in memory
//                                  without loss: each logs a QSO every 1-5 s in turns, 60 in all; the
//                                  entries every station queued to its partners per QSO logged, until
//                                  every log holds all of them (goal: 6 at most, five deliveries and at
//                                  most one more; -1: they never did)
//   lan_mesh6_entries_per_qso_loss25  the same, every link losing a quarter of what it carries while
//                                  they log
//   lan_fresh_qso_wait_entries_50k  a partner's queue sends a log of 50,000 QSOs again, the partner
//                                  answering one entry at a time; a QSO logged here meanwhile: the
//                                  entries that went before it (0: it went at the next free place)
// "--instructions" is the counted run alone (under callgrind); "--fresh-qso" the fresh QSO's run alone;
// "--late-joiner" the late joiner's run alone; "--team3" the three stations' alone; "--mesh6" the mesh of six
// alone; "--team" the logger's window of the team (LanTeam.h), which with BENCH_STALLS set names each stall
// over 30 ms and each partner QSO; "--team3-window" the window of the team of three (LanTeam.h).

#include "bench/LanSyncCost.h"
#include "bench/LanTeam.h"

#include "tarvik/lan/FakeNetwork.h"
#include "tarvik/lan/LanSocket.h"
#include "tarvik/lan/SendQueue.h"
#include "tarvik/lan/station/LanStation.h"

#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/logdb/SyncQueries.h"

#include "framework/core/UdpGroupSocket.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

using namespace tarvik::lan;

namespace {

const int kQsos = bench::Sized(1000, 50);

// Runs the event loop until pred holds, asking it every 5 ms (the stations' work is timed,
// not the asking).
bool Pump(const std::function<bool()> &pred, int ms) {
    QElapsedTimer t, asked;
    t.start();
    asked.start();
    bool held = pred();
    while (!held && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (asked.elapsed() >= 5) {
            held = pred();
            asked.restart();
        }
    }
    return held || pred();
}

QString Time(int i) {
    return QString("2024-03-16 %1:%2:%3")
        .arg(10 + i / 3600, 2, 10, QChar('0'))
        .arg(i / 60 % 60, 2, 10, QChar('0'))
        .arg(i % 60, 2, 10, QChar('0'));
}

struct Side {
    Side(const QString &ip, const QString &name, const QString &dir, int port, double loss,
         const QString &key, const QStringList &targets = {"127.0.0.2", "127.0.0.3"}) {
        socket.BindAddress = QHostAddress(ip);
        for (const QString &target : targets)
            socket.GroupTargets << QHostAddress(target);
        group = std::make_unique<LanSocketTransport>(socket);
        Transport *t = group.get();
        if (loss > 0) {
            LossyTransport::Rates r;
            r.loss = loss;
            lossy = std::make_unique<LossyTransport>(*group, r, 4711u);
            t = lossy.get();
        }
        LanStation::Config c;
        c.name = name;
        c.logPath = dir + "/" + name + ".rsd";
        c.port = port;
        LanLink::Settings settings;
        settings.send.pacedStartMs = 0; // the fill goes out at once
        station = std::make_unique<LanStation>(c, *t, clock, settings);
        station->SetKey(key);
        station->Link().Init();
    }
    LanSocket socket;
    std::unique_ptr<LanSocketTransport> group;
    std::unique_ptr<LossyTransport> lossy;
    EventLoopClock clock;
    std::unique_ptr<LanStation> station;
};

// A pairs with B (asking again while the request or its answer is lost).
bool Pair(Side &a, Side &b) {
    if (!Pump([&] { return a.station->Link().GetRowNumber("127.0.0.3") >= 0; }, 20000))
        return false;
    for (int attempt = 0; attempt < 20 && a.station->Link().Partners().empty(); ++attempt) {
        a.station->Link().RequestSync("127.0.0.3");
        Pump([&] { return !a.station->Link().Partners().empty() && !b.station->Link().Partners().empty(); },
             1000);
    }
    return !a.station->Link().Partners().empty();
}

// A pairs with B at ip, B with A, whatever partners either has (asking again while the request or
// its answer is lost).
bool PairAt(Side &a, Side &b, const QString &ip) {
    if (!Pump([&] { return a.station->Link().GetRowNumber(ip) >= 0; }, 20000))
        return false;
    const auto paired = [&] {
        const auto has = [](Side &s, const QString &at) {
            const auto partners = s.station->Link().Partners();
            return std::any_of(partners.begin(), partners.end(),
                               [&](const PartnerInfo &p) { return p.ip == at; });
        };
        const QString aIp = a.socket.BindAddress.toString();
        return has(a, ip) && has(b, aIp);
    };
    for (int attempt = 0; attempt < 20 && !paired(); ++attempt) {
        a.station->Link().RequestSync(ip);
        Pump(paired, 1000);
    }
    return paired();
}

// S1 and S2 paired, S1 holding the 10,000 QSOs logged at S2; S3, empty, pairs with S1 alone: S2's
// QSOs reach S3 only through S1's digest. The seconds from that pairing until S3 holds all of them,
// each station losing a tenth of what it sends; -1 when they never were.
const int kLateJoinerQsos = bench::Sized(10000, 200);
double RunLateJoiner(int port) {
    QTemporaryDir dir;
    const QStringList all{"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    Side s1("127.0.0.2", "S1", dir.path(), port, 0.1, {}, all);
    Side s2("127.0.0.3", "S2", dir.path(), port, 0.1, {}, all);
    for (Side *s : {&s1, &s2})
        SyncQueries::SetDurable(s->station->Db(), false); // the logs are filled fast
    for (int i = 0; i < kLateJoinerQsos; ++i)
        s2.station->LogQso(QString("K%1LJ").arg(i), Time(i), i % 2 ? "20m" : "40m", "CW", "5");
    const auto holds = [](Side &s) { return SetupQueries::QsoCount(s.station->Db(), {}) == kLateJoinerQsos; };
    if (!PairAt(s1, s2, "127.0.0.3") || !Pump([&] { return holds(s1) && s2.station->Queued() == 0; }, 600000))
        return -1;
    for (Side *s : {&s1, &s2})
        SyncQueries::SetDurable(s->station->Db(), true);
    Side s3("127.0.0.4", "S3", dir.path(), port, 0.1, {}, all);
    QElapsedTimer t;
    t.start();
    if (!PairAt(s3, s1, "127.0.0.2") || !Pump([&] { return holds(s3); }, 1200000))
        return -1;
    return t.elapsed() / 1000.0;
}

// The commits of a log that wrote something, counted by SQLite's commit hook.
struct CommitCount {
    explicit CommitCount(fw::Database &db) : db_(db), changes_(sqlite3_total_changes64(db.Handle())) {
        sqlite3_commit_hook(
            db.Handle(),
            [](void *self) {
                auto *c = static_cast<CommitCount *>(self);
                const sqlite3_int64 now = sqlite3_total_changes64(c->db_.Handle());
                if (now != c->changes_)
                    ++c->n;
                c->changes_ = now;
                return 0;
            },
            this);
    }
    ~CommitCount() { sqlite3_commit_hook(db_.Handle(), nullptr, nullptr); }
    CommitCount(const CommitCount &) = delete;
    CommitCount &operator=(const CommitCount &) = delete;
    long long n = 0;

private:
    fw::Database &db_;
    sqlite3_int64 changes_;
};

// Seconds until kQsos logged at A are at B and A's queue is empty; -1 when they never were.
// commits: B's commits that wrote, per QSO.
double Run(double loss, int port, const QString &key, double *commits = nullptr) {
    QTemporaryDir dir;
    Side a("127.0.0.2", "A", dir.path(), port, loss, key);
    Side b("127.0.0.3", "B", dir.path(), port, loss, key);
    for (int i = 0; i < kQsos; ++i)
        a.station->LogQso(QString("K%1ZZ").arg(i), Time(i), "20m", "CW", "5");
    // The pairing queues every QSO of A for B ("Send all logged QSOs?" is answered yes); the
    // time runs from the pairing until B holds them all. The two know each other first (an
    // announcement lost behind A's notices of its QSOs is made good by the next one, seconds
    // later; that wait is not replication).
    if (!Pump(
            [&] {
                return a.station->Link().GetRowNumber("127.0.0.3") >= 0 &&
                       b.station->Link().GetRowNumber("127.0.0.2") >= 0;
            },
            20000))
        return -1;
    QElapsedTimer t;
    t.start();
    CommitCount written(b.station->Db());
    if (!Pair(a, b))
        return -1;
    if (!Pump(
            [&] { return a.station->Queued() == 0 && SetupQueries::QsoCount(b.station->Db(), {}) == kQsos; },
            120000))
        return -1;
    const double seconds = t.elapsed() / 1000.0;
    if (commits)
        *commits = double(written.n) / kQsos;
    if (LogRows(a.station->Db()) != LogRows(b.station->Db())) {
        std::fprintf(stderr, "the two logs differ\n");
        return -1;
    }
    return seconds;
}

struct Team {
    double perSecond = 0;     // QSOs synced per second (0 when they never were)
    double commitsPerQso = 0; // commits of both logs per QSO logged
};

// A and B, paired, log kTeamQsos QSOs each, in turns as fast as their logs take them, each
// station's event loop running between two of its QSOs (what arrived meanwhile is applied); the
// time runs from the first QSO until each log holds all of them and both queues are empty.
const int kTeamQsos = bench::Sized(300, 10);
Team RunTeam(int port) {
    Team out;
    QTemporaryDir dir;
    Side a("127.0.0.2", "A", dir.path(), port, 0, {});
    Side b("127.0.0.3", "B", dir.path(), port, 0, {});
    if (!Pair(a, b) || !Pump([&] { return a.station->Queued() == 0 && b.station->Queued() == 0; }, 10000))
        return out;
    for (int i = 0; i < 20; ++i) // the pairing's own work is done
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    CommitCount ca(a.station->Db()), cb(b.station->Db());
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kTeamQsos; ++i) {
        a.station->LogQso(QString("K%1AA").arg(i), Time(i), "20m", "CW", "5");
        QCoreApplication::processEvents();
        b.station->LogQso(QString("K%1BB").arg(i), Time(i), "40m", "CW", "5");
        QCoreApplication::processEvents();
    }
    const auto all = [&](LanStation &s) { return SetupQueries::QsoCount(s.Db(), {}) == 2 * kTeamQsos; };
    if (!Pump(
            [&] {
                return all(*a.station) && all(*b.station) && a.station->Queued() == 0 &&
                       b.station->Queued() == 0;
            },
            120000))
        return out;
    const double seconds = t.elapsed() / 1000.0;
    if (LogRows(a.station->Db()) != LogRows(b.station->Db())) {
        std::fprintf(stderr, "the two logs differ\n");
        return out;
    }
    out.perSecond = 2 * kTeamQsos / seconds;
    out.commitsPerQso = double(ca.n + cb.n) / (2 * kTeamQsos);
    return out;
}

// Three stations of one team's log of `size` QSOs (LanTeam.h), each paired with the others, on a LAN
// in memory, losing the share `loss` of each link's datagrams while they log: the entries they queue
// per QSO logged (lan_team3_entries_per_qso_50k, _loss20).
double Team3EntriesPerQso(int size, double loss = 0) {
    QTemporaryDir dir;
    const QStringList names{bench::kTeamStation, "S2", "S3"};
    QStringList logs;
    for (const QString &n : names)
        logs << dir.filePath(QString(n).remove(' ') + ".rsd");
    if (!bench::MakeContestLog(logs[0], tarvik::kWWDX, size))
        return -1;
    {
        fw::Database db(logs[0]);
        if (!db.Connect() || !bench::KnownToTheLan(db))
            return -1;
        for (int i = 1; i < 3; ++i)
            if (!db.SQLExecute(QStringLiteral("VACUUM INTO ?1"), {logs[i]}))
                return -1;
    }
    for (int i = 0; i < 3; ++i) {
        fw::Database db(logs[i]);
        if (!db.Connect())
            return -1;
        for (int j = 0; j < 3; ++j) {
            const QString log = QFileInfo(logs[j]).fileName(), table = DBModul::SyncTableName(names[j], log);
            if (j != i && (!SyncQueries::CreateSyncTable(db, table, log, names[j]) ||
                           !SyncQueries::SetPartnerAddress(db, table, QString("10.0.0.%1").arg(j + 1))))
                return -1;
        }
    }
    tarvik::lan::FakeTime time;
    tarvik::lan::FakeNetwork net(time, 7);
    struct Node {
        std::unique_ptr<Transport> transport;
        std::unique_ptr<tarvik::lan::Clock> clock;
        std::unique_ptr<LanStation> station;
    };
    std::vector<Node> nodes(3);
    for (int i = 0; i < 3; ++i) {
        Node &n = nodes[size_t(i)];
        n.transport = net.Join(QString("10.0.0.%1").arg(i + 1));
        n.clock = time.MakeClock();
        LanStation::Config c;
        c.name = names[i];
        c.logPath = logs[i];
        c.contestIdx = tarvik::kWWDX;
        c.durable = false;
        LanLink::Settings settings;
        settings.wallClock = [&time] { return 1710583200000 + time.Now(); };
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, settings);
        n.station->Link().Init();
    }
    const auto partners = [&] {
        return std::all_of(nodes.begin(), nodes.end(),
                           [](Node &n) { return n.station->Link().Partners().size() == 2; });
    };
    const auto queued = [&] {
        qint64 n = 0;
        for (Node &node : nodes) // the ids each partner's queue gave
            n += SyncQueries::EntriesQueued(node.station->Db());
        return n;
    };
    const auto settled = [&] {
        const QStringList first = LogRows(nodes[0].station->Db());
        return std::all_of(nodes.begin(), nodes.end(), [&](Node &n) {
            return n.station->Queued() == 0 && LogRows(n.station->Db()) == first;
        });
    };
    if (!time.RunUntil(partners, 120000) || !time.RunUntil(settled, 120000))
        return -1;
    time.Advance(20000); // the digests went and were compared
    const qint64 before = queued();
    net.rates.loss = loss;
    const int qsos = bench::Sized(150, 15);
    std::mt19937 rnd(11);
    for (int i = 0; i < qsos; ++i) {
        // For a while what the first station sends the third is on its way long (a busy link, a
        // send-all before it): the second holds it, and its digest and the third's differ.
        if (i == qsos / 3 || i == qsos / 3 + qsos / 8)
            net.CutLink("10.0.0.1", "10.0.0.3", i == qsos / 3);
        nodes[size_t(i % 3)].station->LogQso(QString("K%1T%2").arg(i % 3).arg(i), Time(40000 + i), "20m",
                                             "CW", "5");
        time.Advance(1000 + rnd() % 4000);
    }
    if (!time.RunUntil(settled, 600000))
        return -1;
    return double(queued() - before) / qsos;
}

// Six stations, each paired with every other (a full mesh), on a LAN in memory losing the share
// `loss` of each link's datagrams: each logs a QSO every 1-5 s in turns, 60 in all; the entries every
// station queued to its partners per QSO logged, until every log holds all of them and every queue is
// empty (lan_mesh6_entries_per_qso, _loss25; -1: they never did).
double Mesh6EntriesPerQso(double loss = 0) {
    QTemporaryDir dir;
    tarvik::lan::FakeTime time;
    tarvik::lan::FakeNetwork net(time, 11);
    struct Node {
        std::unique_ptr<Transport> transport;
        std::unique_ptr<tarvik::lan::Clock> clock;
        std::unique_ptr<LanStation> station;
    };
    constexpr int kStations = 6;
    std::vector<Node> nodes(kStations);
    for (int i = 0; i < kStations; ++i) {
        Node &n = nodes[size_t(i)];
        n.transport = net.Join(QString("10.0.0.%1").arg(i + 1));
        n.clock = time.MakeClock();
        LanStation::Config c;
        c.name = QString("S%1").arg(i + 1);
        c.logPath = dir.filePath(c.name + ".rsd");
        c.durable = false;
        LanLink::Settings settings;
        settings.wallClock = [&time] { return 1710583200000 + time.Now(); };
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, settings);
        n.station->Link().Init();
    }
    const auto registered = [&](int a, int b) {
        const auto partners = nodes[size_t(a)].station->Link().Partners();
        return std::any_of(partners.begin(), partners.end(),
                           [&](const PartnerInfo &p) { return p.ip == QString("10.0.0.%1").arg(b + 1); });
    };
    for (int a = 0; a < kStations; ++a)
        for (int b = a + 1; b < kStations; ++b) {
            bool paired = false;
            for (int tries = 0; tries < 10 && !paired; ++tries) {
                time.RunUntil(
                    [&] {
                        return nodes[size_t(a)].station->Link().GetRowNumber(
                                   QString("10.0.0.%1").arg(b + 1)) >= 0;
                    },
                    10000);
                nodes[size_t(a)].station->Link().RequestSync(QString("10.0.0.%1").arg(b + 1));
                paired = time.RunUntil([&] { return registered(a, b) && registered(b, a); }, 5000);
            }
            if (!paired)
                return -1;
        }
    const auto queued = [&] {
        qint64 n = 0;
        for (Node &node : nodes) // the ids each partner's queue gave
            n += SyncQueries::EntriesQueued(node.station->Db());
        return n;
    };
    const auto settled = [&] {
        const QStringList first = LogRows(nodes[0].station->Db());
        return std::all_of(nodes.begin(), nodes.end(), [&](Node &n) {
            return n.station->Queued() == 0 && LogRows(n.station->Db()) == first;
        });
    };
    if (!time.RunUntil(settled, 120000))
        return -1;
    time.Advance(20000); // the pairing checks and the digests went
    const qint64 before = queued();
    net.rates.loss = loss;
    const int qsos = bench::Sized(60, 12);
    std::mt19937 rnd(13);
    for (int i = 0; i < qsos; ++i) {
        nodes[size_t(i % kStations)].station->LogQso(QString("K%1M%2").arg(i % kStations).arg(i),
                                                     Time(40000 + i), "20m", "CW", "5");
        time.Advance(1000 + rnd() % 4000);
    }
    net.rates.loss = std::min(loss, 0.1);
    if (!time.RunUntil(settled, 600000))
        return -1;
    return double(queued() - before) / qsos;
}

// Resident memory of the process in MB.
double RssMb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

QByteArray Promise(qint32 length, int have) {
    QByteArray b(8, '\0');
    qToBigEndian<qint32>(length, b.data());
    qToBigEndian<qint32>(14, b.data() + 4);
    return b + QByteArray(have, 'x');
}

// The flood: datagrams of strangers and forged ones, and partial datagrams, each from its own
// address; A logs a QSO every 4,000 of the first and every 160 of the second.
const int kFloodDatagrams = bench::Sized(100000, 4000), kPartials = bench::Sized(4000, 160);
const int kFloodQsos = kFloodDatagrams / 4000 + kPartials / 160;

struct Flood {
    double before = 0, peak = 0;
    int logged = 0;
    qint64 refused = 0;
};

Flood RunFlood(int port) {
    Flood out;
    QTemporaryDir dir;
    Side a("127.0.0.2", "A", dir.path(), port, 0, {});
    Side b("127.0.0.3", "B", dir.path(), port, 0, {});
    if (!Pair(a, b))
        return out;
    Pump([&] { return a.station->Queued() == 0; }, 5000);
    out.before = out.peak = RssMb();
    const QHostAddress target("127.0.0.2");
    int logged = 0;
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        out.peak = std::max(out.peak, RssMb());
    };
    const auto logOne = [&] {
        a.station->LogQso(QString("DL%1FL").arg(logged), Time(5000 + logged), "40m", "CW", "7");
        ++logged;
    };

    // 100,000 datagrams of a host that is no partner, and of the partner's address on a wrong port.
    QUdpSocket stranger, spoof;
    stranger.bind(QHostAddress("127.0.0.9"), 0);
    spoof.bind(QHostAddress("127.0.0.3"), 0);
    const QByteArray kinds[] = {
        fw::UdpGroupSocket::Encode(1, {}),
        fw::UdpGroupSocket::Encode(fw::UdpGroupSocket::kHere, {}),
        fw::UdpGroupSocket::Encode(kAddQso, "1\x02" + QString(300, 'r') + "\x02" + "1"),
        Promise(1 << 30, 100),
        fw::UdpGroupSocket::Encode(kDeleteQso, "2\x02"
                                               "2024-03-16 10:00:01\x01K0ZZ\x01"
                                               "20m\x02"
                                               "1"),
    };
    for (int i = 0; i < kFloodDatagrams; ++i) {
        QUdpSocket &from = i % 5 == 4 ? spoof : stranger;
        from.writeDatagram(kinds[i % 5], target, quint16(port));
        if (i % 50 == 49)
            settle();
        if (i % 4000 == 3999)
            logOne();
    }
    // 4,000 partial 60,000-byte datagrams, each from its own address.
    const QByteArray partial = Promise(65000, 60000 - 8);
    for (int i = 0; i < kPartials; ++i) {
        QUdpSocket s;
        if (s.bind(QHostAddress(QString("127.0.%1.%2").arg(16 + i / 250).arg(1 + i % 250)), 0))
            s.writeDatagram(partial, target, quint16(port));
        if (i % 2 == 1)
            settle();
        if (i % 160 == 159)
            logOne();
    }
    settle();
    Pump([&] { return a.station->Queued() == 0; }, 30000);
    out.peak = std::max(out.peak, RssMb());
    out.logged = int(
        b.station->Db().SQLScalar("SELECT count(*) FROM logbook WHERE callsign LIKE 'DL%FL'").IntegerValue());
    const Refusals r = a.station->Link().Refused();
    out.refused = r.unkeyed + r.wrongPort + r.malformed + r.partials + r.strangers;
    return out;
}

struct LongIdFlood {
    double before = 0, peak = 0, slowest = 0;
    int logged = 0, reached = 0;
    qint64 refused = 0;
};

// Deletions forged with B's address and port (they leave from B's own socket) flood A, each with
// an id of 1,400 characters, while B logs a QSO a second.
LongIdFlood RunLongIdFlood(int port, int seconds) {
    LongIdFlood out;
    QTemporaryDir dir;
    Side a("127.0.0.2", "A", dir.path(), port, 0, {});
    Side b("127.0.0.3", "B", dir.path(), port, 0, {});
    if (!Pair(a, b))
        return out;
    Pump([&] { return a.station->Queued() == 0 && b.station->Queued() == 0; }, 5000);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    out.before = out.peak = RssMb();
    const QChar f(1), g(2);
    const QString filler(1390, QChar('7'));
    const auto reached = [&] {
        return int(a.station->Db()
                       .SQLScalar("SELECT count(*) FROM logbook WHERE callsign LIKE 'DL%LI'")
                       .IntegerValue());
    };
    std::vector<qint64> loggedAt;
    QElapsedTimer t, sampled;
    t.start();
    sampled.start();
    const auto arrivals = [&] {
        for (int n = reached(); out.reached < n; ++out.reached)
            out.slowest = std::max(out.slowest, (t.elapsed() - loggedAt[size_t(out.reached)]) / 1000.0);
    };
    for (int i = 0; t.elapsed() < seconds * 1000; ++i) {
        const QString key = Time(20000 + i % 3000) + f + "K9ZZ" + f + "20m" + f + "CW";
        b.group->SendTo("127.0.0.2", kDeleteQso,
                        filler + QString::number(1000000000 + i) + g + key + g + "1");
        if (i % 50 == 49) { // some 5,000 a second
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            while (t.elapsed() * 5 < i + 1) {
                QThread::usleep(200);
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            out.peak = std::max(out.peak, RssMb());
        }
        if (sampled.elapsed() >= 1000) {
            sampled.restart();
            b.station->LogQso(QString("DL%1LI").arg(out.logged), Time(10000 + out.logged), "40m", "CW", "7");
            loggedAt.push_back(t.elapsed());
            ++out.logged;
            arrivals();
        }
    }
    Pump([&] { return reached() == out.logged; }, 30000);
    arrivals();
    out.peak = std::max(out.peak, RssMb());
    out.refused = a.station->Link().Refused().invalid;
    return out;
}

// Records the queued entries' ids as they go.
class IdsSent : public Transport {
public:
    bool Start(int) override { return true; }
    void Stop() override {}
    bool IsStarted() const override { return true; }
    bool SendToGroup(int, const QString &) override { return true; }
    bool SendTo(const QString &, int, const QString &text) override {
        ids.push_back(ParseQueueMessage(text).id);
        return true;
    }
    void Announce() override {}
    QStringList OwnAddresses() const override { return {}; }
    std::vector<QString> ids;
};

// lan_fresh_qso_wait_entries_50k: the entries a queue sends before a QSO logged while it sends
// the whole log again (-1: it never went).
int FreshQsoWaitEntries(int logSize) {
    QTemporaryDir dir;
    fw::Database db;
    db.DatabaseFile = dir.filePath("log.rsd");
    const QString table = QStringLiteral("xB_b_rsd");
    if (!db.CreateDatabaseFile() || !SyncQueries::CreateSyncTable(db, table, "b.rsd", "B"))
        return -1;
    SyncQueries::SetDurable(db, false);
    IdsSent net;
    SendQueue queue("10.0.0.2", table, SendSettings());
    SendContext c{&db, net, 0, {}};
    QStringList all;
    for (int i = 0; i < logSize; ++i)
        all << QStringLiteral("QSO %1").arg(i);
    const auto before = SyncQueries::LastId(db, table);
    if (!before || !SyncQueries::EnqueueMany(db, table, QStringLiteral("AddQSO"), all))
        return -1;
    queue.Enqueued(logSize);
    queue.Backlog(*before, SyncQueries::LastId(db, table).value_or(*before));
    queue.StartAt(0);
    queue.Pump(c);
    size_t answered = 0;
    QString fresh;
    size_t queuedAt = 0;
    for (int turn = 0; answered < net.ids.size(); ++turn) {
        c.now = turn;
        if (turn == 200) {
            if (!SyncQueries::Enqueue(db, {table}, QStringLiteral("AddQSO"), QStringLiteral("fresh QSO")))
                return -1;
            fresh = QString::number(SyncQueries::LastId(db, table).value_or(-1));
            queuedAt = net.ids.size();
            queue.Enqueued(1);
            queue.Pump(c);
        }
        for (size_t i = queuedAt; turn >= 200 && i < net.ids.size(); ++i)
            if (net.ids[i] == fresh)
                return int(i - queuedAt);
        queue.Acknowledge(c, net.ids[answered++]);
        if (turn % 64 == 0)
            queue.Flush(c);
        queue.Pump(c);
    }
    return -1;
}

const int kCountedQsos = bench::Sized(300, 5);

// The instructions the receiving station runs per synced QSO, counted by callgrind in a run of
// this program with --instructions; -1 when they cannot be counted.
double InstructionsPerQso() {
    const QString valgrind = bench::CallgrindProgram();
    if (valgrind.isEmpty())
        return -1;
    QTemporaryDir dir;
    const QString out = dir.filePath("callgrind.out");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(valgrind,
            {"--tool=callgrind", "--collect-atstart=no", "--callgrind-out-file=" + out, "--dump-line=no",
             QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), "--instructions"});
    if (!p.waitForFinished(60 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "the counted run under callgrind failed\n");
        return -1;
    }
    QFile in(out);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : in.readAll().split('\n'))
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toDouble() / kCountedQsos;
    return -1;
}

// The team of three with the logger's window (LanTeam.h), run in a process of its own.
std::map<QString, double> Team3Window(int port) {
    QTemporaryDir dir;
    const QStringList logs{dir.filePath("w1.rsd"), dir.filePath("s2.rsd"), dir.filePath("s3.rsd")};
    if (!bench::MakeTeam3Logs(logs, bench::kLogSize))
        return {};
    return bench::RunSelf({"--team3-window", logs[0], logs[1], logs[2], QString::number(port)});
}

void PrintTeam3Window(const std::map<QString, double> &run) {
    if (!run.count("entries_per_qso"))
        return;
    std::printf("lan_team3_window_entries_per_qso_50k: %.2f\n", run.at("entries_per_qso"));
    std::printf("lan_team3_window_stall_ms_50k: %.0f\n", run.at("stall_ms"));
    std::printf("lan_team3_window_settle_s_50k: %.1f\n", run.at("settle_s"));
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 6 && QByteArray(argv[1]) == "--team3-window")
        return bench::RunTeam3Logger(argc, argv,
                                     {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                      QString::fromLocal8Bit(argv[4])},
                                     QByteArray(argv[5]).toInt());
    if (argc == 5 && QByteArray(argv[1]) == "--team")
        return bench::RunTeamLogger(argc, argv, QString::fromLocal8Bit(argv[2]),
                                    QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt());
    QCoreApplication app(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--instructions")
        return bench::SyncCounted(kCountedQsos) ? 0 : 1;
    const int port = 40000 + int(getpid() % 20000);
    if (argc == 2 && QByteArray(argv[1]) == "--team3") {
        const double team3 = Team3EntriesPerQso(bench::kLogSize);
        std::printf("lan_team3_entries_per_qso_50k: %.2f\n", team3);
        std::fflush(stdout);
        const double team3Loss = Team3EntriesPerQso(bench::kLogSize, 0.2);
        std::printf("lan_team3_entries_per_qso_50k_loss20: %.2f\n", team3Loss);
        return team3 > 0 && team3Loss > 0 ? 0 : 1;
    }
    if (argc == 2 && QByteArray(argv[1]) == "--mesh6") {
        const double mesh6 = Mesh6EntriesPerQso();
        std::printf("lan_mesh6_entries_per_qso: %.2f\n", mesh6);
        std::fflush(stdout);
        const double mesh6Loss = Mesh6EntriesPerQso(0.25);
        std::printf("lan_mesh6_entries_per_qso_loss25: %.2f\n", mesh6Loss);
        return mesh6 > 0 && mesh6Loss > 0 ? 0 : 1;
    }
    if (argc == 2 && QByteArray(argv[1]) == "--team3-window") {
        const std::map<QString, double> team3Window = Team3Window(port + 9);
        PrintTeam3Window(team3Window);
        return team3Window.count("entries_per_qso") ? 0 : 1;
    }
    if (argc == 2 && QByteArray(argv[1]) == "--fresh-qso") {
        const int wait = FreshQsoWaitEntries(bench::kLogSize);
        std::printf("lan_fresh_qso_wait_entries_50k: %d\n", wait);
        return wait >= 0 ? 0 : 1;
    }
    if (argc == 2 && QByteArray(argv[1]) == "--late-joiner") {
        const double lateJoiner = RunLateJoiner(port + 8);
        std::printf("lan_late_joiner_one_partner_10k_s: %.1f\n", lateJoiner);
        return lateJoiner > 0 ? 0 : 1;
    }
    QTemporaryDir teamDir;
    const QString teamLog = teamDir.filePath("team50k.rsd"), partnerLog = teamDir.filePath("s2.rsd");
    const std::map<QString, double> team =
        bench::MakeTeamLogs(teamLog, partnerLog, bench::kLogSize)
            ? bench::RunSelf({"--team", teamLog, partnerLog, QString::number(port + 7)})
            : std::map<QString, double>();
    const std::map<QString, double> team3Window = Team3Window(port + 9);
    const double digest1k = bench::DigestChangeUs(1000), digest50k = bench::DigestChangeUs(bench::kLogSize),
                 digest200k = bench::DigestChangeUs(bench::Sized(200000, 2000));
    std::printf("lan_digest_change_us_1k: %.1f\n", digest1k);
    std::printf("lan_digest_change_us_50k: %.1f\n", digest50k);
    std::printf("lan_digest_change_us_200k: %.1f\n", digest200k);
    std::printf("lan_fresh_qso_wait_entries_50k: %d\n", FreshQsoWaitEntries(bench::kLogSize));
    if (team.count("stall_ms")) {
        std::printf("lan_partner_stall_ms_50k: %.0f\n", team.at("stall_ms"));
        std::printf("partner_qso_cpu_ms_50k_in_order: %.2f\n", team.at("cpu_in_order_ms"));
        std::printf("partner_qso_cpu_ms_50k_out_of_order: %.2f\n", team.at("cpu_out_of_order_ms"));
    }
    PrintTeam3Window(team3Window);
    std::fflush(stdout);
    const double team3 = Team3EntriesPerQso(bench::kLogSize);
    std::printf("lan_team3_entries_per_qso_50k: %.2f\n", team3);
    std::fflush(stdout);
    const double team3Loss = Team3EntriesPerQso(bench::kLogSize, 0.2);
    std::printf("lan_team3_entries_per_qso_50k_loss20: %.2f\n", team3Loss);
    std::fflush(stdout);
    const double mesh6 = Mesh6EntriesPerQso();
    std::printf("lan_mesh6_entries_per_qso: %.2f\n", mesh6);
    std::fflush(stdout);
    const double mesh6Loss = Mesh6EntriesPerQso(0.25);
    std::printf("lan_mesh6_entries_per_qso_loss25: %.2f\n", mesh6Loss);
    std::fflush(stdout);
    const Team teamRun = RunTeam(port + 6);
    double burstCommits = 0;
    const double clean = Run(0, port, {}, &burstCommits);
    const double lossy = Run(0.2, port + 1, {});
    const double cleanKey = Run(0, port + 2, "Team 7");
    const double lossyKey = Run(0.2, port + 3, "Team 7");
    const Flood flood = RunFlood(port + 4);
    const int floodSeconds = qEnvironmentVariableIsSet("LAN_FLOOD_S")
                                 ? qEnvironmentVariableIntValue("LAN_FLOOD_S")
                                 : bench::Sized(60, 3);
    const LongIdFlood longIds = RunLongIdFlood(port + 5, floodSeconds);
    const double lateJoiner = RunLateJoiner(port + 8);
    std::printf("lan_sync_qso_per_s: %.0f\n", clean > 0 ? kQsos / clean : 0.0);
    std::printf("lan_sync_commits_per_qso: %.3f\n", burstCommits);
    std::printf("lan_team_sync_qso_per_s: %.0f\n", teamRun.perSecond);
    std::printf("lan_team_commits_per_qso: %.2f\n", teamRun.commitsPerQso);
    std::printf("lan_converge_20pct_loss_s: %.2f\n", lossy);
    std::printf("lan_sync_qso_per_s_key: %.0f\n", cleanKey > 0 ? kQsos / cleanKey : 0.0);
    std::printf("lan_converge_20pct_loss_s_key: %.2f\n", lossyKey);
    std::printf("lan_flood_rss_before_mb: %.1f\n", flood.before);
    std::printf("lan_flood_rss_mb: %.1f\n", flood.peak);
    std::printf("lan_flood_logged: %d\n", flood.logged);
    std::printf("lan_flood_refused: %lld\n", static_cast<long long>(flood.refused));
    std::printf("lan_flood_rss_growth_mb: %.1f\n", longIds.peak - longIds.before);
    std::printf("lan_long_id_flood_refused: %lld\n", static_cast<long long>(longIds.refused));
    std::printf("lan_long_id_flood_logged: %d\n", longIds.logged);
    std::printf("lan_long_id_flood_reached: %d\n", longIds.reached);
    std::printf("lan_long_id_flood_slowest_s: %.1f\n", longIds.slowest);
    std::printf("lan_late_joiner_one_partner_10k_s: %.1f\n", lateJoiner);
    std::fflush(stdout);
    if (const double instructions = InstructionsPerQso(); instructions > 0)
        std::printf("lan_sync_instructions_per_qso: %.0f\n", instructions);
    return clean > 0 && teamRun.perSecond > 0 && digest1k > 0 && digest50k > 0 && digest200k > 0 &&
                   team.count("stall_ms") && lossy > 0 && cleanKey > 0 && lossyKey > 0 &&
                   flood.logged == kFloodQsos && longIds.logged > 0 && longIds.reached == longIds.logged &&
                   lateJoiner > 0 && team3 > 0 && team3Loss > 0 && mesh6 > 0 && mesh6Loss > 0
               ? 0
               : 1;
}
