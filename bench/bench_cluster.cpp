// A node that floods the link: 300,000 spots of distinct calls, 10,000 a second of arrival
// time, through the spot feed (link, line receiver, spot reading, the kept transcript) to the
// DX list's rows and the band map's store, which then age out. Prints, in MB and spots:
//   cluster_flood_idle_rss_mb           resident memory before the flood (country tables loaded)
//   cluster_flood_peak_rss_mb           the highest resident memory during the flood
//   cluster_flood_after_ageing_rss_mb   resident memory once the spots aged out
//   cluster_flood_stored_spots          spots in the band map's store at the end of the flood
//   cluster_flood_spots_per_s           spots handled per second of CPU time (wall clock)
// Then one cluster spot through the spot handling against a 50,000-QSO WWDX log of made-up
// traffic (calls from MASTER.SCP): the line read, band and mode found, the four filters, the
// country look-ups of spotter and station, the multiplier flag and the worked-before test from
// the log's scoring. Prints:
//   cluster_spot_us   the mean time of one spot
// Details (median, 99th percentile) go to the error output.

#include "bench/BenchLog.h"

#include "tarvik/bandmap/SpotStore.h"
#include "tarvik/cluster/SpotCheck.h"
#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/cluster/SpotList.h"
#include "tarvik/contest/Scoring.h"

#include "common/country/DXCC.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

const int kSpots = bench::Sized(20000, 200);
const int kFloodSpots = bench::Sized(300000, 3000); // sent 100 at a time

double StatusMb(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(field))
            return l.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Sets the peak back to the present figure.
void ResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The node's end of the link: what the bench sends arrives at once.
class FloodLink : public cluster::Link {
public:
    void Connect(const QString &, int) override {}
    bool IsConnected() const override { return true; }
    bool IsBusy() const override { return true; }
    void Write(const QByteArray &) override {}
    QByteArray Read(qint64 max) override {
        const QByteArray out = inbox.left(max);
        inbox.remove(0, out.size());
        return out;
    }
    bool HasData() const override { return !inbox.isEmpty(); }
    void Disconnect() override {}
    void Abort() override {}
    void Send(const QByteArray &bytes) {
        inbox += bytes;
        if (DataAvailable)
            DataAvailable();
    }
    QByteArray inbox;
};

class IdleTicker : public cluster::Ticker {
public:
    void Start(int, bool) override {}
    void Stop() override {}
    bool Running() const override { return false; }
    int Period() const override { return 0; }
    void SetPeriod(int) override {}
    void Restart() override {}
};

class FloodLogger : public cluster::Host {
public:
    QString MyCall() const override { return "DL1ABC"; }
    int UtcOffset() const override { return 0; }
    QString Band() const override { return "20m"; }
    QString Mode() const override { return "CW"; }
    const Scoring *LogScoring() const override { return nullptr; }
    bool PluginContest() const override { return false; }
    int PluginQSOsPerModeOrBand() const override { return 0; }
    bool LanUseDX() const override { return false; }
    LogEvents *Events() override { return nullptr; }
    void QRGInput(double) override {}
    void TakeCall(const QString &) override {}
    void FocusEntry() override {}
    void SettingsOnClusterPage() override {}
};

// A distinct call for each i: prefix, digit and three letters.
QString FloodCall(int i) {
    static const char *const kPrefix[] = {"K",  "W",  "N",  "DL", "G",  "F",  "I",  "JA", "VK", "PY",
                                          "EA", "OH", "SP", "OK", "HA", "UA", "VE", "LU", "ZS", "ON"};
    QString call = QLatin1String(kPrefix[i % 20]) + QString::number((i / 20) % 10);
    int rest = i / 200;
    for (int k = 0; k < 3; ++k, rest /= 26)
        call += QChar('A' + rest % 26);
    return call;
}

bool Flood() {
    FloodLogger logger;
    FloodLink link;
    IdleTicker keepAlive, pause, connectWait;
    QDateTime now(QDate(2024, 10, 26), QTime(12, 0), Qt::UTC);
    cluster::SpotFeed feed(logger, link, keepAlive, pause, connectWait, [&now] { return now; });
    cluster::SpotList rows;
    bandmap::SpotStore store([&now] { return now; });
    int largest = 0;
    const cluster::Subscription toList = feed.OnSpot([&rows](const cluster::CheckedSpot &spot) {
        rows.Insert({spot.line.time, spot.line.call, spot.cls.modeText, spot.line.qrgText, spot.flag,
                     spot.cls.bandWord});
    });
    const cluster::Subscription toMap = feed.OnSpot([&](const cluster::CheckedSpot &spot) {
        if (spot.ForBandMap())
            store.Place(bandmap::ClusterPlacement(spot));
        largest = std::max(largest, store.Count());
    });

    static const double kBase[] = {1820, 3510, 7010, 10110, 14010, 18075, 21010, 24895, 28010, 50100};
    std::mt19937 rng(7u);
    const double idle = StatusMb("VmRSS:");
    ResetPeak();
    QElapsedTimer t;
    t.start();
    QByteArray batch;
    for (int i = 0; i < kFloodSpots; ++i) {
        const double kHz = kBase[rng() % std::size(kBase)] + double(rng() % 500) / 10.0;
        const QString line = QStringLiteral("DX de %1-#:").arg(FloodCall(int(rng() % 5000))) +
                             QString::number(kHz, 'f', 1).rightJustified(9) + "  " +
                             FloodCall(i).leftJustified(12) + " CW 21 dB 24 WPM CQ             " +
                             now.toString("HHmm") + "Z\r\n";
        batch += line.toLatin1();
        if (i % 100 == 99) { // 100 spots in one arrival, every 10 ms
            now = now.addMSecs(10);
            link.Send(batch);
            batch.clear();
        }
    }
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    const int stored = store.Count();
    const double peak = StatusMb("VmHWM:");
    now = now.addSecs(3600);
    store.AgeOut(30);
    const double after = StatusMb("VmRSS:");
    std::fprintf(
        stderr, "flood: %d spots in %.1f s, store at most %d, DX list %d rows, transcript %lld chars\n",
        kFloodSpots, seconds, largest, rows.Count(), static_cast<long long>(feed.Transcript().size()));
    std::printf("cluster_flood_idle_rss_mb: %.1f\n", idle);
    std::printf("cluster_flood_peak_rss_mb: %.1f\n", peak);
    std::printf("cluster_flood_after_ageing_rss_mb: %.1f\n", after);
    std::printf("cluster_flood_stored_spots: %d\n", stored);
    std::printf("cluster_flood_spots_per_s: %.0f\n", kFloodSpots / seconds);
    return largest <= bandmap::SpotStore::kMaxSpots && store.Count() == 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication qapp(argc, argv);
    const QStringList calls = bench::LoadCountriesAndCalls(kWWDX);
    if (calls.isEmpty())
        return 1;
    if (!Flood())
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
                     comment.leftJustified(30) + " " + QString::number(1000 + (i % 12) * 100 + i % 60) +
                     "Z\r";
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
