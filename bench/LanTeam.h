// The logger's window on a team's log (every QSO known to the LAN) with a station program as its
// partner, and the cost of the LAN's digest per change, for bench_lan.
//
// The team: the window's log of 50,000 CQ WW QSOs, each known to the LAN under an id of this station,
// and the partner's log a copy of it; each holds the other as its partner. The window (a process of
// its own, as bench_memory runs it) pairs with the station program again by the pairing check; then
// the partner logs a QSO every second, 20 stamped after the newest of the log and 20 ten minutes
// before it (clocks apart, a QSO logged late), while a 2 ms timer on the window's thread notes the
// longest it waited.
#pragma once

#include "bench/BenchApp.h"

#include "tarvik/lan/Digest.h"
#include "tarvik/lan/LanLink.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/stats/OperatingTime.h"

#include "framework/core/Thread.h"
#include "framework/core/UdpGroupSocket.h"

#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace bench {

inline const QString kTeamStation = QStringLiteral("Station 1");

// Every row of the log known to the LAN as this station's, its digest counted.
inline bool KnownToTheLan(fw::Database &db) {
    std::vector<LanMarks::State> known;
    fw::Statement st(db, QStringLiteral("SELECT id FROM logbook ORDER BY id"));
    while (st.Step()) {
        LanMarks::State s;
        s.uid = QStringLiteral("r%1").arg(0x1000000 + st.ColumnInt(0), 0, 16);
        s.row = st.ColumnInt(0);
        s.stamp = s.noteStamp = {1700000000000 + st.ColumnInt(0), kTeamStation, QStringLiteral("5eed")};
        known.push_back(s);
    }
    fw::Transaction tx(db);
    if (st.Error() || !LanMarks::PutNew(db, known) || !tx.Commit())
        return false;
    return tarvik::lan::CountDigest(db, int(known.size()) + 1) == 0;
}

// The window's log at log (count QSOs) and the partner's at partnerLog, paired.
inline bool MakeTeamLogs(const QString &log, const QString &partnerLog, int count) {
    if (!MakeContestLog(log, tarvik::kWWDX, count))
        return false;
    fw::Database db(log);
    if (!db.Connect() || !KnownToTheLan(db) || !db.SQLExecute(QStringLiteral("VACUUM INTO ?1"), {partnerLog}))
        return false;
    const QString mine = QFileInfo(log).fileName(), theirs = QFileInfo(partnerLog).fileName();
    const QString toPartner = DBModul::SyncTableName(QStringLiteral("S2"), theirs);
    const QString toMe = DBModul::SyncTableName(kTeamStation, mine);
    fw::Database other(partnerLog);
    return SyncQueries::CreateSyncTable(db, toPartner, theirs, QStringLiteral("S2")) &&
           SyncQueries::SetPartnerAddress(db, toPartner, QStringLiteral("127.0.0.3")) && other.Connect() &&
           SyncQueries::CreateSyncTable(other, toMe, mine, kTeamStation) &&
           SyncQueries::SetPartnerAddress(other, toMe, QStringLiteral("127.0.0.2"));
}

// The longest the window's thread kept a 2 ms timer waiting, from its making to Stop, in ms.
class StallWatch {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, beat_.restart() - 2); });
        beat_.start();
        timer_.start(2);
    }
    qint64 Stop() {
        timer_.stop();
        return longest_;
    }

private:
    QElapsedTimer beat_;
    qint64 longest_ = 0;
    QTimer timer_;
};

// The window's LAN on, as the team's first station (127.0.0.2) in Multi User mode.
inline void StartTeamLan(tarvik::WinMain &w, const QStringList &targets, int port) {
    w.AutoLAN->BindAddress = QHostAddress(QStringLiteral("127.0.0.2"));
    w.AutoLAN->GroupTargets.clear();
    for (const QString &ip : targets)
        w.AutoLAN->GroupTargets.push_back(QHostAddress(ip));
    w.State().own.station = kTeamStation;
    w.State().LAN.LANOn = true;
    w.State().LAN.LanMode = 1;
    w.State().LAN.Port = port;
    w.RestartLan();
}

// Runs the event loop until the start's own counts are done (no worker ran for 2 s), 5 minutes at most
// since waited started.
inline void WaitForTheStartsCounts(const QElapsedTimer &waited) {
    for (int quiet = 0; quiet < 10 && waited.elapsed() < 300000;) {
        Logger::Idle(200);
        quiet = fw::Thread::RunningCount() == 0 ? quiet + 1 : 0;
    }
}

// The second process: the window on the log, the station program on the partner's; prints
//   stall_ms, cpu_in_order_ms, cpu_out_of_order_ms.
inline int RunTeamLogger(int argc, char **argv, const QString &log, const QString &partnerLog, int port) {
    Logger logger(argc, argv, log);
    if (!logger.Ok()) {
        std::fprintf(stderr, "the logger did not open %s\n", qPrintable(log));
        return 1;
    }
    tarvik::WinMain &w = logger.Window();
    QProcess partner;
    partner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    partner.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tarvik-lanstation"),
                  QStringList{"--name", "S2", "--log", partnerLog, "--bind", "127.0.0.3", "--targets",
                              "127.0.0.2,127.0.0.3", "--port", QString::number(port), "--contest",
                              QString::number(tarvik::kWWDX)});
    if (!partner.waitForStarted(10000)) {
        std::fprintf(stderr, "the station program did not start\n");
        return 1;
    }
    StartTeamLan(w, {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}, port);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000 && (!w.Lan() || w.Lan()->Partners().empty()))
        Logger::Idle(100);
    if (!w.Lan() || w.Lan()->Partners().empty()) {
        std::fprintf(stderr, "the window and the station program never paired\n");
        return 1;
    }
    WaitForTheStartsCounts(waited);
    Logger::Idle(Sized(6000, 500));

    StallWatch stalls;
    fw::Database &db = *DBModul::DBase;
    const QDateTime newest =
        tarvik::stats::ParseSqlDateTime(db.SQLScalar("SELECT max(datetime) FROM logbook").StringValue());
    double cpu[2] = {0, 0};
    const int kPartnerQsos = Sized(20, 2);
    for (const bool late : {false, true}) {
        const double before = ProcessCpuMs();
        for (int i = 0; i < kPartnerQsos; ++i) {
            const QDateTime at = newest.addSecs(late ? -600 + i : 60 + i);
            const QString call = QStringLiteral("%1%2TM").arg(late ? "W" : "N").arg(i);
            if (qEnvironmentVariableIsSet("BENCH_STALLS"))
                std::fprintf(stderr, "QSO %s\n", qPrintable(call));
            partner.write(QStringLiteral("log %1 %2 20m CW 5\n")
                              .arg(at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), call)
                              .toUtf8());
            QElapsedTimer came;
            came.start();
            while (came.elapsed() < 10000 &&
                   db.SQLScalar("SELECT count(*) FROM logbook WHERE callsign = ?1", {call}).IntegerValue() ==
                       0)
                Logger::Idle(20);
            Logger::Idle(int(std::max<qint64>(0, 1000 - came.elapsed())));
        }
        cpu[late] = (ProcessCpuMs() - before) / kPartnerQsos;
    }
    const qint64 longest = stalls.Stop();
    partner.write("quit\n");
    partner.waitForFinished(10000);
    std::printf("stall_ms: %lld\ncpu_in_order_ms: %.2f\ncpu_out_of_order_ms: %.2f\n",
                static_cast<long long>(longest), cpu[0], cpu[1]);
    return 0;
}

// The team of three: the window's log as MakeTeamLogs makes it, and the two partners' logs copies of
// it; each of the three holds the two others as its partners (127.0.0.2 to 127.0.0.4).
inline const QStringList kTeam3Names{kTeamStation, QStringLiteral("S2"), QStringLiteral("S3")};
inline bool MakeTeam3Logs(const QStringList &logs, int count) {
    if (logs.size() != 3 || !MakeContestLog(logs[0], tarvik::kWWDX, count))
        return false;
    {
        fw::Database db(logs[0]);
        if (!db.Connect() || !KnownToTheLan(db))
            return false;
        for (int i = 1; i < 3; ++i)
            if (!db.SQLExecute(QStringLiteral("VACUUM INTO ?1"), {logs[i]}))
                return false;
    }
    for (int i = 0; i < 3; ++i) {
        fw::Database db(logs[i]);
        if (!db.Connect())
            return false;
        for (int j = 0; j < 3; ++j) {
            const QString log = QFileInfo(logs[j]).fileName(),
                          table = DBModul::SyncTableName(kTeam3Names[j], log);
            if (j != i &&
                (!SyncQueries::CreateSyncTable(db, table, log, kTeam3Names[j]) ||
                 !SyncQueries::SetPartnerAddress(db, table, QStringLiteral("127.0.0.%1").arg(j + 2))))
                return false;
        }
    }
    return true;
}

// The second process of the team of three: the window on logs[0], station programs on the two
// others. Once they are paired and quiet, the window and the partners log a QSO in turns, one a
// second (the window's typed key by key), while a 2 ms timer on the window's thread notes the longest
// it waited; then every log is awaited to hold every QSO with every queue empty. Prints
//   entries_per_qso (what the three queued, per QSO logged), stall_ms, settle_s (from the last QSO
//   until the three logs hold all of them and nothing waits).
inline int RunTeam3Logger(int argc, char **argv, const QStringList &logs, int port) {
    Logger logger(argc, argv, logs[0]);
    if (!logger.Ok() || !logger.OnBandAndMode()) {
        std::fprintf(stderr, "the logger did not open %s\n", qPrintable(logs[0]));
        return 1;
    }
    tarvik::WinMain &w = logger.Window();
    const QString targets = QStringLiteral("127.0.0.2,127.0.0.3,127.0.0.4");
    std::vector<std::unique_ptr<QProcess>> partners;
    for (int i = 1; i < 3; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tarvik-lanstation"),
                 QStringList{"--name", kTeam3Names[i], "--log", logs[i], "--bind",
                             QStringLiteral("127.0.0.%1").arg(i + 2), "--targets", targets, "--port",
                             QString::number(port), "--contest", QString::number(tarvik::kWWDX)});
        if (!p->waitForStarted(10000)) {
            std::fprintf(stderr, "the station program did not start\n");
            return 1;
        }
        partners.push_back(std::move(p));
    }
    // A station program's state line, read while the window waits (outside the measured part).
    const auto state = [](QProcess &p, const char *key) {
        p.readAllStandardOutput();
        p.write("state\n");
        QElapsedTimer t;
        t.start();
        QByteArray line;
        while (t.elapsed() < 10000 && !line.contains('\n')) {
            Logger::Idle(5);
            line += p.readAllStandardOutput();
        }
        const QByteArray tag = QByteArray(" ") + key + '=';
        const qsizetype at = line.indexOf(tag);
        return at < 0 ? -1 : line.mid(at + tag.size()).split(' ').front().trimmed().toLongLong();
    };
    StartTeamLan(w, targets.split(','), port);
    QElapsedTimer waited;
    waited.start();
    const auto paired = [&] {
        return w.Lan() && w.Lan()->Partners().size() == 2 && state(*partners[0], "partners") == 2 &&
               state(*partners[1], "partners") == 2;
    };
    while (waited.elapsed() < 60000 && !paired())
        Logger::Idle(200);
    if (!paired()) {
        std::fprintf(stderr, "the window and the station programs never paired\n");
        return 1;
    }
    WaitForTheStartsCounts(waited);
    Logger::Idle(Sized(20000, 1000)); // the digests went and were compared
    fw::Database &db = *DBModul::DBase;
    std::vector<std::unique_ptr<fw::Database>> theirs;
    for (int i = 1; i < 3; ++i) {
        theirs.push_back(std::make_unique<fw::Database>(logs[i]));
        if (!theirs.back()->Connect())
            return 1;
    }
    const auto queued = [&] {
        qint64 n = SyncQueries::EntriesQueued(db);
        for (auto &d : theirs)
            n += SyncQueries::EntriesQueued(*d);
        return n;
    };
    const qint64 before = queued();
    const qint64 rowsBefore = db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue();

    StallWatch stalls;
    const QDateTime newest =
        tarvik::stats::ParseSqlDateTime(db.SQLScalar("SELECT max(datetime) FROM logbook").StringValue());
    const int kQsos = Sized(60, 6);
    for (int i = 0; i < kQsos; ++i) {
        QElapsedTimer one;
        one.start();
        const int at = i % 3;
        const QString call = QStringLiteral("%1%2T%3%4")
                                 .arg(at == 0 ? "W" : "K")
                                 .arg(at)
                                 .arg(QChar('A' + i / 26 % 26))
                                 .arg(QChar('A' + i % 26));
        if (at == 0) {
            if (!logger.TypeQso(call, QStringLiteral("14"))) {
                std::fprintf(stderr, "the window did not log %s\n", qPrintable(call));
                return 1;
            }
        } else {
            const QString time = newest.addSecs(60 + i).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            partners[size_t(at - 1)]->write(QStringLiteral("log %1 %2 20m CW 5\n").arg(time, call).toUtf8());
        }
        Logger::Idle(int(std::max<qint64>(0, 1000 - one.elapsed())));
    }
    const qint64 longest = stalls.Stop();
    QElapsedTimer settle;
    settle.start();
    const qint64 all = rowsBefore + kQsos;
    const auto done = [&] {
        if (db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue() != all)
            return false;
        for (const tarvik::lan::PartnerInfo &p : w.Lan()->Partners())
            if (p.pending != 0 || p.inFlight != 0)
                return false;
        for (auto &p : partners)
            if (state(*p, "qsos") != all || state(*p, "queued") != 0)
                return false;
        return true;
    };
    while (settle.elapsed() < 300000 && !done())
        Logger::Idle(500);
    if (!done()) {
        std::fprintf(stderr, "the three logs never held every QSO\n");
        return 1;
    }
    const double settled = settle.elapsed() / 1000.0;
    const double entries = double(queued() - before) / kQsos;
    for (auto &p : partners) {
        p->write("quit\n");
        p->waitForFinished(10000);
    }
    std::printf("entries_per_qso: %.2f\nstall_ms: %lld\nsettle_s: %.1f\n", entries,
                static_cast<long long>(longest), settled);
    return 0;
}

// The CPU of one change of a QSO's marks in a log of `qsos` QSOs the LAN knows, with the digest
// brought up to date and read, in microseconds (the mean of 500 changes).
inline double DigestChangeUs(int qsos) {
    QTemporaryDir dir;
    fw::Database db(dir.filePath(QStringLiteral("digest.rsd")));
    if (!db.CreateDatabaseFile() || !SyncQueries::SetDurable(db, false))
        return -1;
    for (const QString &sql : DBModul::SchemaStatements(tarvik::kWWDX))
        if (!db.SQLExecute(sql))
            return -1;
    {
        fw::Transaction tx(db);
        fw::Statement add(db,
                          QStringLiteral("INSERT INTO logbook (datetime, callsign, band, mode, trcvr) VALUES "
                                         "(?1, ?2, '20m', 'CW', 'Station 1')"));
        for (int i = 0; i < qsos; ++i) {
            add.BindAll({QDateTime(QDate(2024, 3, 16), QTime(0, 0), Qt::UTC)
                             .addSecs(i)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         QStringLiteral("K%1DG").arg(i)});
            if (!add.Execute())
                return -1;
            add.Reset();
        }
        if (!tx.Commit())
            return -1;
    }
    if (!KnownToTheLan(db))
        return -1;
    const int kChanges = Sized(500, 10);
    const double before = ThreadCpuMs();
    for (int i = 0; i < kChanges; ++i) {
        const auto s = LanMarks::FindRow(db, 1 + std::int64_t(i) * 7919 % qsos);
        if (!s || !*s)
            return -1;
        LanMarks::State changed = **s;
        changed.stamp.clock += 1000000 + i;
        fw::Transaction tx(db);
        if (!LanMarks::Put(db, changed) ||
            tarvik::lan::CountDigest(db, tarvik::lan::kCountedWithChange) != 0 || !tx.Commit() ||
            !tarvik::lan::LogDigest(db))
            return -1;
    }
    return (ThreadCpuMs() - before) * 1000 / kChanges;
}

} // namespace bench
