// Scoring speed of a definition-file contest (the shipped "Helvetia Contest") on a
// 50,000-QSO log of made-up traffic (calls from MASTER.SCP). Prints:
//   defscore_check_ms   dupe test, multiplier check and points of one new QSO (mean)
//   defscore_update_ms  working one logged QSO into the scoring and the score line (mean)
//   defscore_rebuild_s  full re-evaluation of the whole log, every row to be rewritten
// An optional argument names another definition file of the shipped Plugins folder.

#include "bench/BenchLog.h"

#include "tarvik/contest/PluginEngine.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

const int kSamples = bench::Sized(1000, 20);

// Swiss stations send their canton after the serial number, everyone else the number.
class Exchanges {
public:
    QString For(const Contact &c) {
        static const QStringList cantons{"AG", "BE", "ZH", "GE", "TI", "VS", "LU", "SG", "GR", "be"};
        const QString serial = QString::number(++serial_).rightJustified(3, QLatin1Char('0'));
        if (!c.call.startsWith(QLatin1String("HB")) && pick_(rng_) > 5)
            return serial;
        return serial + QLatin1Char(' ') + cantons.at(pick_(rng_) % cantons.size());
    }

private:
    std::mt19937 rng_{1291};
    std::uniform_int_distribution<int> pick_{0, 99};
    int serial_ = 0;
};

} // namespace

int main(int argc, char **argv) {
    const QString resources = bench::ResourceFolder({"DXCC.rsd", "Plugins"});
    if (resources.isEmpty() || !DXCC::LoadTables(resources + "/DXCC.rsd").ok()) {
        std::fprintf(stderr, "DXCC.rsd and Plugins not found (set TARVIK_RESOURCES)\n");
        return 1;
    }
    const QString name =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Helvetia Contest.plist");
    if (!Plugin::Init(name, resources + "/Plugins").ok()) {
        std::fprintf(stderr, "%s not loaded\n", qPrintable(name));
        return 1;
    }
    auto engine = std::make_shared<Plugin::Engine>(Plugin::Model());
    const QStringList calls = MasterScpCalls();
    if (calls.size() < 10000) {
        std::fprintf(stderr, "MASTER.SCP not found at %s\n", qPrintable(MasterScpPath()));
        return 1;
    }

    QTemporaryDir dir;
    fw::Database db;
    if (!CreateLog(db, dir.filePath("bench.rsd"), kDefinitionFile))
        return 1;
    Scoring scoring;
    scoring.SetDefinitionRules(engine);
    if (!scoring.Open(db, bench::Station(kDefinitionFile)))
        return 1;
    MultiTable multi{};
    Traffic traffic(kDefinitionFile, calls, 4799u, 20000);
    Exchanges exchanges;
    auto next = [&] {
        Contact c = traffic.Next();
        c.rx = exchanges.For(c);
        return c;
    };

    if (!bench::FillLog(db, scoring, multi, bench::kLogSize, next))
        return 1;

    // Checks of new QSOs, as the saving asks them.
    std::vector<Contact> fresh;
    for (int i = 0; i < kSamples; ++i)
        fresh.push_back(bench::NextHeld(scoring, multi, next));
    std::vector<QSO> typed;
    for (const Contact &c : fresh) {
        QSO q;
        q.DateTime = c.time;
        q.Callsign = c.call;
        q.Band = c.band;
        q.Mode = c.mode;
        q.NumRX = c.rx;
        const Country country = DXCC::GetDXCC(c.call, c.time);
        q.DXCC = country.DXCC;
        q.Cnt = country.Cnt;
        q.cq = country.Zone;
        typed.push_back(q);
    }
    QElapsedTimer timer;
    timer.start();
    std::int64_t sink = 0;
    for (QSO q : typed) {
        if (scoring.IsDupe(q))
            q.doubble = QStringLiteral("double");
        scoring.CheckForMulti(q, multi);
        sink += scoring.MakePoints(q) + q.m1.size();
    }
    const double checkMs = timer.nsecsElapsed() / 1e6 / kSamples;

    // Logging them: the scoring's part after the insert is timed.
    double updateNs = 0, updateMaxNs = 0;
    for (const Contact &c : fresh) {
        const Prepared p = PrepareContact(scoring, c, multi);
        if (!db.InsertRecord("logbook", p.record))
            return 1;
        const std::int64_t id = db.LastRowID();
        timer.restart();
        scoring.Refresh(id);
        sink += scoring.TotalPoints().score;
        const double ns = static_cast<double>(timer.nsecsElapsed());
        updateNs += ns;
        updateMaxNs = std::max(updateMaxNs, ns);
    }
    const double updateMs = updateNs / 1e6 / kSamples;

    // Full re-evaluation with every row wrong.
    db.SQLExecute("UPDATE logbook SET doub = CASE WHEN id % 3 = 0 THEN 'double' ELSE 'x' END, points = -1, "
                  "m1 = 'junk', m2 = 'junk'");
    timer.restart();
    const int written = scoring.Rebuild();
    const double rebuildS = timer.nsecsElapsed() / 1e9;
    std::fprintf(stderr, "%s: update max %.3f ms, %d rows rewritten, %s (%lld)\n", qPrintable(name),
                 updateMaxNs / 1e6, written, qPrintable(scoring.TotalPoints().text),
                 static_cast<long long>(sink & 0));
    std::printf("defscore_check_ms: %.4f\n", checkMs);
    std::printf("defscore_update_ms: %.4f\n", updateMs);
    std::printf("defscore_rebuild_s: %.3f\n", rebuildS);
    return written > 0 ? 0 : 1;
}
