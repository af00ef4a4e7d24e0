// Log export and import speed on a 50,000-QSO WPX log (the median of three runs). Prints
//   adif_export_50k_s   the ADIF file built from the log and written to disk (goal 0.3 s)
//   csv_export_50k_s    the CSV file, the same way (goal 0.3 s)
//   adif_import_50k_s   that ADIF file read into an empty log and the log rescored (goal 3 s)
//   adif_import_50k_lan_queue_s  the 50,000 imported QSOs given their LAN ids and queued for two
//                       LAN partners, as the import's reload does it (goal 3 s)

#include "bench/BenchSupport.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/lan/FakeNetwork.h"
#include "tarvik/lan/station/LanStation.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logio/AdifReader.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/LogImport.h"
#include "tarvik/logio/TextExports.h"

#include "common/country/DXCC.h"
#include "framework/core/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tarvik::logio;

namespace {

const int kLogSize = bench::Sized(50000, 500);
const int kRuns = bench::Sized(3, 1);

bool NewLog(fw::Database &db, const QString &path) {
    db.DatabaseFile = path;
    if (!db.CreateDatabaseFile())
        return false;
    for (const QString &sql : DBModul::SchemaStatements(6))
        if (!db.SQLExecute(sql))
            return false;
    return true;
}

bool FillLog(fw::Database &db) {
    const char *const bands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
    const double base[] = {1810, 3500, 7000, 14000, 21000, 28000};
    const char *const modes[] = {"CW", "SSB", "RTTY", "BPSK"};
    const char *const calls[] = {"DL%1ABC", "K%1XY", "G%1ZZ", "JA%1AA", "VK%1QQ", "PY%1BB"};
    fw::Transaction tx(db);
    // Reports as the mode has them (59 in SSB), so that the import takes every QSO.
    fw::Statement insert(db,
                         "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, "
                         "qrgrx, dxcc, cq, op, trcvr) VALUES (?1, ?2, ?3, ?4, ?10, ?5, ?10, ?6, ?7, ?8, ?9, "
                         "'Jörg', 'Run')");
    const char *const dxcc[] = {"DL", "W", "G", "JA", "VK", "PY"};
    for (int i = 0; i < kLogSize; ++i) {
        const int b = i % 6;
        const int seconds = i * 3;
        const QString time = QStringLiteral("2016-05-28 %1:%2:%3")
                                 .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        insert.BindAll({time, QString::fromLatin1(calls[i % 6]).arg(i % 10000), bands[b], modes[i % 4],
                        QString::number(i + 1).rightJustified(3, QLatin1Char('0')),
                        QString::number(i * 7 % 5000 + 1).rightJustified(3, QLatin1Char('0')),
                        QString::number(base[b] + i % 40), dxcc[i % 6], 14,
                        QString::fromLatin1(modes[i % 4]) == QLatin1String("SSB") ? 59 : 599});
        if (!insert.Execute())
            return false;
        insert.Reset();
    }
    return tx.Commit();
}

// Seconds of one export of the log to path.
double Export(const QString &path, const std::function<BytesResult()> &build) {
    QElapsedTimer timer;
    timer.start();
    const BytesResult file = build();
    const QString problem = file.ok() ? WriteBytesFile(path, file.bytes) : file.error;
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

// Seconds the import's reload takes to queue the imported QSOs of the log at path (already
// imported: ids) for two partners; -1 when not every one was queued for both.
double QueueForPartners(const QString &path, const std::vector<std::int64_t> &ids) {
    tarvik::lan::FakeTime time;
    tarvik::lan::FakeNetwork net(time, 1);
    const std::unique_ptr<tarvik::lan::Transport> transport = net.Join(QStringLiteral("10.0.0.1"));
    const std::unique_ptr<tarvik::lan::Clock> clock = time.MakeClock();
    tarvik::lan::LanStation::Config c;
    c.name = QStringLiteral("Run");
    c.logPath = path;
    tarvik::lan::LanStation station(c, *transport, *clock);
    for (const char *partner : {"B", "C"})
        if (!SyncQueries::CreateSyncTable(station.Db(), DBModul::SyncTableName(partner, "log.rsd"),
                                          QStringLiteral("log.rsd"), QString::fromLatin1(partner)))
            return -1;
    QElapsedTimer timer;
    timer.start();
    DBModul::LogWriter(station.Db(), station.Events()).Reloaded(tarvik::LogEvent::Origin::Import, ids);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return station.Queued() == 2 * int(ids.size()) ? seconds : -1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString countries = bench::CountryFile();
    if (countries.isEmpty() || !DXCC::LoadTables(countries).ok()) {
        std::fprintf(stderr, "DXCC.rsd not found (set TARVIK_RESOURCES)\n");
        return 1;
    }
    fw::Database db;
    if (!dir.isValid() || !NewLog(db, dir.filePath("bench.rsd")) || !FillLog(db)) {
        std::fprintf(stderr, "cannot build the log: %s\n", qPrintable(db.ErrorMessage()));
        return 1;
    }
    const ExportJob job{6, QStringLiteral("QX1AA"), std::nullopt};
    const QString adifPath = dir.filePath("QX1AA.ADIF");
    std::vector<double> adif, csv, import, queue;
    for (int run = 0; run < kRuns; ++run) {
        adif.push_back(Export(adifPath, [&] { return AdifText(db, job); }));
        csv.push_back(Export(dir.filePath("QX1AA.csv"), [&] { return CsvText(db, job); }));
    }
    // TARVIK_BENCH_KEEP=folder keeps a copy of both files there.
    const QString keep = qEnvironmentVariable("TARVIK_BENCH_KEEP");
    if (!keep.isEmpty()) {
        QFile::copy(adifPath, keep + "/QX1AA.ADIF");
        QFile::copy(dir.filePath("QX1AA.csv"), keep + "/QX1AA.csv");
    }
    QFile f(adifPath);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray file = f.readAll();
    tarvik::ContestContext ctx;
    ctx.ContestIdx = 6;
    ctx.MyDXCC = QStringLiteral("DL");
    ctx.MyCnt = QStringLiteral("Eu");
    for (int run = 0; run < kRuns; ++run) {
        fw::Database target;
        if (!NewLog(target, dir.filePath(QStringLiteral("in%1.rsd").arg(run))))
            return 1;
        QElapsedTimer timer;
        timer.start();
        ImportSettings s;
        s.contestIdx = 6;
        const ImportOutcome o = ImportAdif(target, file, s);
        const double stored = timer.nsecsElapsed() / 1e9;
        tarvik::Scoring scoring;
        const bool opened = scoring.Open(target, ctx);
        const double open = timer.nsecsElapsed() / 1e9;
        if (o.stored != kLogSize || !opened || scoring.Rebuild() < 0) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(o.Summary()));
            return 1;
        }
        import.push_back(timer.nsecsElapsed() / 1e9);
        std::fprintf(stderr, "stored %.3f, scoring opened %.3f, rescored %.3f\n", stored, open,
                     import.back());
        scoring.Close();
        target.Close();
        queue.push_back(QueueForPartners(dir.filePath(QStringLiteral("in%1.rsd").arg(run)), o.ids));
        if (queue.back() < 0) {
            std::fprintf(stderr, "the imported QSOs were not queued\n");
            return 1;
        }
    }
    for (const auto &[label, runs] : {std::pair{"adif export", &adif}, {"csv export", &csv}}) {
        const auto [low, high] = std::minmax_element(runs->begin(), runs->end());
        std::fprintf(stderr, "%s runs: best %.3f, worst %.3f\n", label, *low, *high);
    }
    std::printf("adif_export_50k_s: %.3f\n", bench::Median(adif));
    std::printf("csv_export_50k_s: %.3f\n", bench::Median(csv));
    std::printf("adif_import_50k_s: %.3f\n", bench::Median(import));
    std::printf("adif_import_50k_lan_queue_s: %.3f\n", bench::Median(queue));
    // One record of many distinct fields whose values are each the end marker as text: the look
    // after each marker stays within a few tags, so the time grows with the file, not its square.
    for (const int fields : {5000, 20000}) {
        QByteArray record = "<EOH>\n<CALL:4>QA1X<QSO_DATE:8>20151124<TIME_ON:4>1201<BAND:3>20M<MODE:2>CW";
        for (int i = 0; i < fields; ++i)
            record += "<APP_X_" + QByteArray::number(i) + ":5><eor>";
        record += "<EOR>\n";
        std::vector<double> scans;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            tarvik::logio::AdifScanner scanner(record);
            tarvik::logio::AdifRecordFields fieldsRead;
            if (!scanner.Next(fieldsRead) || int(fieldsRead.fields.size()) != fields + 5)
                return 1;
            scans.push_back(timer.nsecsElapsed() / 1e9);
        }
        std::printf("adif_scan_record_of_%dk_marker_fields_s: %.4f\n", fields / 1000, bench::Median(scans));
    }
    return 0;
}
