// The QTC sending window's station check on a 50,000-QSO WAEDC log: the QTCs exchanged with
// the station, the next series number and the oldest QSOs not yet reported, late in the
// contest when most QSOs have been reported already. Prints:
//   qtc_candidates_ms  median time of the three queries and the numbered lines for one station
// Details go to the error output.

#include "bench/BenchSupport.h"

#include "tarvik/contest/QtcRules.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/QtcRows.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kLogSize = bench::Sized(50000, 500);
const int kReported = kLogSize / 50 * 48; // the oldest QSOs are in series already

} // namespace

int main() {
    QTemporaryDir dir;
    fw::Database db(dir.filePath("wae.rsd"));
    if (!db.CreateDatabaseFile())
        return 1;
    db.SQLExecute("PRAGMA synchronous = OFF");
    for (const QString &sql : DBModul::SchemaStatements(5))
        if (!db.SQLExecute(sql))
            return 1;
    db.BeginTransaction();
    {
        fw::Statement qso(db, "INSERT INTO logbook (datetime, callsign, band, mode, numrx, qtc) "
                              "VALUES (?1, ?2, '20m', 'CW', ?3, ?4)");
        fw::Statement qtc(db,
                          "INSERT INTO qtc (datetime, callsign, band, mode, qtcnumber, time, dxcall, num, "
                          "points, trx) VALUES (?1, ?2, '20m', 'CW', ?3, '0000', ?4, '001', 1, 'TX')");
        for (int i = 0; i < kLogSize; ++i) {
            const QString when = QStringLiteral("2026-08-%1 %2:%3:%4")
                                     .arg(8 + i / 86400, 2, 10, QLatin1Char('0'))
                                     .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                                     .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(i % 60, 2, 10, QLatin1Char('0'));
            const QString call = QStringLiteral("K%1AB").arg(i % 9000);
            const QString series =
                i < kReported ? QString::number(i / 10 + 1) + QStringLiteral("/10") : QString();
            qso.Reset();
            qso.BindAll({when, call, QString::number(i % 2000), series});
            qso.Execute();
            if (i < kReported) {
                qtc.Reset();
                qtc.BindAll({when, QStringLiteral("QQ%1AA").arg(i % 7000), series, call});
                qtc.Execute();
            }
        }
    }
    db.Commit();
    QElapsedTimer first;
    first.start();
    DBModul::EnsureQtcIndexes(db); // once, when the window first opens on the log
    std::fprintf(stderr, "indexes made in %.1f ms\n", double(first.nsecsElapsed()) / 1e6);

    std::vector<double> times;
    for (int round = 0; round < bench::Sized(200, 5); ++round) {
        // a station that has some of its ten, or none yet
        const QString station =
            round % 2 ? QStringLiteral("QQ%1AA").arg(round * 37 % 7000) : QStringLiteral("QQ%1ZZ").arg(round);
        QElapsedTimer t;
        t.start();
        const int stored = DBModul::QtcCountFor(db, station).value_or(0);
        const int last = DBModul::LastSentSeries(db).value_or(0);
        const auto qsos = DBModul::QtcCandidates(db, station, tarvik::qtc::Room(stored));
        const auto lines =
            tarvik::qtc::CandidateLines(stored, qsos.value_or(std::vector<DBModul::QtcCandidate>{}));
        const QString series = tarvik::qtc::SeriesText(last, static_cast<int>(lines.size()));
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (round < 2)
            std::fprintf(stderr, "%s: %d stored, series %s, %zu lines\n", qPrintable(station), stored,
                         qPrintable(series), lines.size());
    }
    std::printf("qtc_candidates_ms: %.3f\n", bench::Median(times));
    return 0;
}
