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
    w.AutoLAN->BindAddress = QHostAddress(QStringLiteral("127.0.0.2"));
    w.AutoLAN->GroupTargets = {QHostAddress(QStringLiteral("127.0.0.2")),
                               QHostAddress(QStringLiteral("127.0.0.3"))};
    w.State().own.station = kTeamStation;
    w.State().LAN.LANOn = true;
    w.State().LAN.LanMode = 1;
    w.State().LAN.Port = port;
    w.RestartLan();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000 && (!w.Lan() || w.Lan()->Partners().empty()))
        Logger::Idle(100);
    if (!w.Lan() || w.Lan()->Partners().empty()) {
        std::fprintf(stderr, "the window and the station program never paired\n");
        return 1;
    }
    for (int quiet = 0; quiet < 10 && waited.elapsed() < 300000;) { // the start's own counts are done
        Logger::Idle(200);
        quiet = fw::Thread::RunningCount() == 0 ? quiet + 1 : 0;
    }
    Logger::Idle(Sized(6000, 500));

    // The longest the window's thread kept a 2 ms timer waiting.
    QElapsedTimer beat;
    beat.start();
    qint64 longest = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { longest = std::max(longest, beat.restart() - 2); });
    timer.start(2);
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
    timer.stop();
    partner.write("quit\n");
    partner.waitForFinished(10000);
    std::printf("stall_ms: %lld\ncpu_in_order_ms: %.2f\ncpu_out_of_order_ms: %.2f\n",
                static_cast<long long>(longest), cpu[0], cpu[1]);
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
