// One cluster spot through the spot handling against a 50,000-QSO WWDX log of made-up traffic
// (calls from MASTER.SCP): the line read, band and mode found, the four filters, the country
// look-ups of spotter and station, the multiplier flag and the worked-before test from the
// log's scoring. Prints:
//   cluster_spot_us   the mean time of one spot
// Details (median, 99th percentile) go to the error output.

#include "bench/BenchLog.h"

#include "tarvik/cluster/SpotCheck.h"
#include "tarvik/contest/Scoring.h"

#include "common/country/DXCC.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

constexpr int kSpots = 20000;

} // namespace

int main(int argc, char **argv) {
    QCoreApplication qapp(argc, argv);
    const QStringList calls = bench::LoadCountriesAndCalls(kWWDX);
    if (calls.isEmpty())
        return 1;

    QTemporaryDir dir;
    fw::Database db;
    if (!CreateLog(db, dir.filePath("bench.rsd"), kWWDX))
        return 1;
    Scoring scoring;
    if (!scoring.Open(db, bench::Station(kWWDX)) || !bench::FillLog(db, scoring, calls))
        return 1;

    // Spots of the log's stations and of others, on every band, CW and phone, with comments
    // and time stamps as the nodes and skimmers send them.
    static const double kBase[] = {1820, 3510, 7010, 10110, 14010, 18075, 21010, 24895, 28010, 3700, 14200};
    std::mt19937 rng(99u);
    QStringList lines;
    for (int i = 0; i < kSpots; ++i) {
        const QString call = calls[static_cast<int>(rng() % static_cast<unsigned>(calls.size()))];
        const QString spotter = calls[static_cast<int>(rng() % static_cast<unsigned>(calls.size()))];
        const double kHz = kBase[rng() % std::size(kBase)] + double(rng() % 400) / 10.0;
        const bool skimmer = i % 3 == 0;
        const QString comment = skimmer ? QStringLiteral("CW 21 dB 24 WPM CQ") : QStringLiteral("up 1");
        lines << QStringLiteral("DX de ") + spotter + (skimmer ? "-#:" : ":") +
                     QString::number(kHz, 'f', 1).rightJustified(9) + "  " + call.leftJustified(12) + " " +
                     comment.leftJustified(30) + " " + QString::number(1000 + i % 1200) + "Z\r";
    }

    std::array<bool, 11> band;
    band.fill(true);
    std::array<bool, 3> mode{true, true, true};
    std::array<bool, 7> cont;
    cont.fill(true);
    const cluster::SpotFilters filters = cluster::SpotFilters::FromChecks(band, mode, cont, cont);
    cluster::SpotContext sc;
    sc.scoring = &scoring;
    sc.band = "20m";
    sc.mode = "CW";
    sc.localDate = QDate(2024, 10, 26);
    sc.utc = QDateTime(sc.localDate, QTime(12, 0));

    std::vector<double> us;
    us.reserve(lines.size());
    int flagged = 0, accepted = 0;
    QElapsedTimer total;
    total.start();
    for (const QString &line : lines) {
        QElapsedTimer t;
        t.start();
        const std::optional<cluster::CheckedSpot> s = cluster::CheckSpot(line, filters, sc);
        us.push_back(static_cast<double>(t.nsecsElapsed()) / 1e3);
        if (s) {
            ++accepted;
            flagged += !s->flag.isEmpty();
        }
    }
    const double mean = static_cast<double>(total.nsecsElapsed()) / 1e3 / static_cast<double>(lines.size());
    if (accepted != lines.size()) {
        std::fprintf(stderr, "only %d of %lld spots were read\n", accepted,
                     static_cast<long long>(lines.size()));
        return 1;
    }
    std::fprintf(stderr, "log of %d QSOs, %d spots (%d flagged); per spot: median %.2f us, p99 %.2f us\n",
                 bench::kLogSize, accepted, flagged, bench::Percentile(us, 0.5), bench::Percentile(us, 0.99));
    std::printf("cluster_spot_us: %.2f\n", mean);
    scoring.Close();
    db.Close();
    return 0;
}
