// A 50,000-QSO WPX log in SQLite's rollback journal (synchronous=FULL): the time from Return to
// the QSO on the disk (the log writer's insert and its commit), beside the same one-row commit by
// a bare SQLite connection in rollback mode with synchronous=FULL in the same folder, measured in
// the same run, turn about; then the same while the statistics job reads the whole log again and
// again on a connection of its own, and while another program exports the whole log again and
// again (ADIF and Cabrillo, in turn); and the cost of the look for a foreign write-ahead log that
// runs before each write. Prints:
//   log_qso_ms                 mean, Return to durable
//   log_qso_p999_ms            99.9th percentile
//   sqlite_commit_ms           mean of the bare commit
//   sqlite_commit_p999_ms      its 99.9th percentile
//   log_qso_ratio              log_qso_ms / sqlite_commit_ms (goal <= 1.5)
//   log_qso_stats_ms           mean while the statistics job reads
//   log_qso_stats_p999_ms      its 99.9th percentile (goal <= 3x sqlite_commit_ms)
//   log_qso_stats_p999_ratio   log_qso_stats_p999_ms / sqlite_commit_ms
//   log_qso_stats_p999_to_bare_p999  log_qso_stats_p999_ms / the p99.9 of the bare commits made
//                              turn about with them (the same disk at the same time; goal <= 1.5)
//   log_qso_export_ms          mean while the exports read
//   log_qso_export_p999_ms     its 99.9th percentile
//   log_qso_export_p999_to_bare_p999  the same while the exports read
//   foreign_journal_stat_us    one look for X.rsd-wal (a stat)
// Details go to the error output.

#include "bench/BenchLog.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/CabrilloWriter.h"
#include "tarvik/stats/CallStats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

double Mean(const std::vector<double> &v) {
    double s = 0;
    for (double x : v)
        s += x;
    return v.empty() ? 0 : s / double(v.size());
}

// The bare connection's one-row commit.
struct Bare {
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    bool Open(const QString &path) {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
            return false;
        sqlite3_exec(
            db,
            "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; CREATE TABLE t (id INTEGER PRIMARY KEY, "
            "datetime TEXT, callsign TEXT, band TEXT, mode TEXT)",
            nullptr, nullptr, nullptr);
        return sqlite3_prepare_v2(db,
                                  "INSERT INTO t (datetime, callsign, band, mode) VALUES (?, ?, '20m', 'CW')",
                                  -1, &insert, nullptr) == SQLITE_OK;
    }
    bool Commit(const QByteArray &call) {
        sqlite3_bind_text(insert, 1, "2024-05-25 12:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, call.constData(), int(call.size()), SQLITE_TRANSIENT);
        const bool ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        return ok;
    }
    ~Bare() {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList calls = bench::LoadCountriesAndCalls(kWPX);
    if (calls.isEmpty())
        return 1;
    // On the disk, not in memory: the syncs are what is measured.
    QTemporaryDir dir(QDir::currentPath() + "/bench-journal-XXXXXX");
    const QString logPath = dir.filePath("bench.rsd");
    if (!bench::MakeLog(logPath, kWPX, calls))
        return 1;
    DBModul::DBInit(logPath);
    if (!DBModul::DBisConnected || !DBModul::DBase->IsRollback())
        return 1;
    Bare bare;
    if (!bare.Open(dir.filePath("bare.db")))
        return 1;

    LogEvents events;
    int n = 0;
    // Turn about, so that both meet the same disk.
    auto measure = [&](int count, std::vector<double> &log, std::vector<double> &commit) {
        for (int i = 0; i < count; ++i, ++n) {
            fw::DatabaseRecord r;
            r.Column("datetime", "2024-05-25 12:00:00");
            r.Column("callsign", calls.value(n % calls.size()));
            r.Column("band", "20m");
            r.Column("mode", "CW");
            QElapsedTimer t;
            t.start();
            if (!DBModul::LogWriter(*DBModul::DBase, events, kWPX).Insert(r).ok)
                return false;
            log.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            if (!bare.Commit(calls.value(n % calls.size()).toUtf8()))
                return false;
            commit.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        return true;
    };
    const int kQsos = bench::Sized(3000, 20); // per part
    std::vector<double> log, commit;
    if (!measure(kQsos, log, commit))
        return 1;

    // The statistics job: the call statistics of the whole log, again and again.
    std::atomic<bool> stop{false};
    std::atomic<int> scans{0};
    // Each run reads the log as the statistics job does: on a read-only connection of its own,
    // in pieces.
    std::thread job([&] {
        const QStringList bands{"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "70cm", "23cm"};
        while (!stop) {
            fw::Database db(logPath);
            if (!db.ConnectReadOnly())
                return;
            stats::CountCalls(db, bands, std::nullopt, [&] { return stop.load(); });
            ++scans;
        }
    });
    std::vector<double> logStats, commitStats;
    const bool ok = measure(kQsos, logStats, commitStats);
    stop = true;
    job.join();
    if (!ok)
        return 1;

    // Another program exports the whole log, on a connection of its own.
    stop = false;
    std::atomic<int> exports{0};
    std::thread exporter([&] {
        fw::Database db(logPath);
        if (!db.ConnectReadOnly())
            return;
        logio::ExportJob adif;
        adif.contestIdx = kWPX;
        adif.myCall = "DL1XX";
        logio::CabrilloJob cabrillo;
        cabrillo.contestIdx = kWPX;
        cabrillo.myCall = "DL1XX";
        while (!stop) {
            const bool done = exports % 2 == 0 ? !logio::AdifText(db, adif).bytes.isEmpty()
                                               : logio::CabrilloText(db, cabrillo).ok();
            if (!done)
                return;
            ++exports;
        }
    });
    std::vector<double> logExport, commitExport;
    const bool exported = measure(kQsos, logExport, commitExport);
    stop = true;
    exporter.join();
    if (!exported || exports < 2)
        return 1;

    QElapsedTimer t;
    t.start();
    const int kLooks = bench::Sized(100000, 1000);
    for (int i = 0; i < kLooks; ++i)
        DBModul::DBase->CheckForeignJournal();
    const double statUs = double(t.nsecsElapsed()) / 1e3 / kLooks;
    DBModul::Close();

    const double sqliteMs = Mean(commit);
    std::fprintf(stderr,
                 "log of %d QSOs; %d QSOs each; the statistics job read the whole log %d times meanwhile; "
                 "bare commit while it read: mean %.3f ms, p99.9 %.2f ms; %d exports meanwhile, bare commit "
                 "then: mean %.3f ms, p99.9 %.2f ms\n",
                 bench::kLogSize, kQsos, scans.load(), Mean(commitStats),
                 bench::Percentile(commitStats, 0.999), exports.load(), Mean(commitExport),
                 bench::Percentile(commitExport, 0.999));
    for (const auto &[label, v] : {std::pair{"quiet", &log}, std::pair{"statistics", &logStats},
                                   std::pair{"exports", &logExport}, std::pair{"bare", &commit}})
        std::fprintf(stderr, "%s: p50 %.2f, p99 %.2f, p99.9 %.2f, max %.2f ms\n", label,
                     bench::Percentile(*v, 0.5), bench::Percentile(*v, 0.99), bench::Percentile(*v, 0.999),
                     bench::Percentile(*v, 1.0));
    const auto toBare = [](const std::vector<double> &log, const std::vector<double> &bare) {
        const double p = bench::Percentile(bare, 0.999);
        return p > 0 ? bench::Percentile(log, 0.999) / p : 0.0;
    };
    std::printf("log_qso_ms: %.3f\n", Mean(log));
    std::printf("log_qso_p999_ms: %.2f\n", bench::Percentile(log, 0.999));
    std::printf("sqlite_commit_ms: %.3f\n", sqliteMs);
    std::printf("sqlite_commit_p999_ms: %.2f\n", bench::Percentile(commit, 0.999));
    std::printf("log_qso_ratio: %.2f\n", sqliteMs > 0 ? Mean(log) / sqliteMs : 0.0);
    std::printf("log_qso_stats_ms: %.3f\n", Mean(logStats));
    std::printf("log_qso_stats_p999_ms: %.2f\n", bench::Percentile(logStats, 0.999));
    std::printf("log_qso_stats_p999_ratio: %.2f\n",
                sqliteMs > 0 ? bench::Percentile(logStats, 0.999) / sqliteMs : 0.0);
    std::printf("log_qso_stats_p999_to_bare_p999: %.2f\n", toBare(logStats, commitStats));
    std::printf("log_qso_export_ms: %.3f\n", Mean(logExport));
    std::printf("log_qso_export_p999_ms: %.2f\n", bench::Percentile(logExport, 0.999));
    std::printf("log_qso_export_p999_to_bare_p999: %.2f\n", toBare(logExport, commitExport));
    std::printf("foreign_journal_stat_us: %.2f\n", statUs);
    return 0;
}
