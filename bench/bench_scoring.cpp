// Scoring speed on a 50,000-QSO log of made-up traffic (calls from MASTER.SCP), for every
// built-in contest. Prints the slowest contest's figures:
//   score_check_ms   dupe test, multiplier check and points of one new QSO (mean)
//   score_update_ms  working one logged QSO into the scoring and the score line (mean)
//   score_rebuild_s  full re-evaluation of the whole log, every row to be rewritten
// Per-contest figures go to the error output.

#include "bench/BenchLog.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

const int kSamples = bench::Sized(1000, 20);

ContestContext ContextOf(int contest) {
    ContestContext ctx;
    ctx.ContestIdx = contest;
    ctx.MyDXCC = contest == kARRLWVESide ? "W" : "DL";
    ctx.MyCnt = contest == kARRLWVESide ? "NA" : "Eu";
    ctx.MyITU = 28;
    ctx.MyLocator = "JO31AB";
    ctx.FDMulti = 2;
    ctx.BandIndex = 5;
    ctx.FullMultiCheck = true;
    return ctx;
}

// The QSO the saving hands to the checks: call, band, mode, time and its country fields.
QSO AsTyped(const Contact &c) {
    QSO q;
    q.DateTime = c.time;
    q.Callsign = c.call;
    q.Band = c.band;
    q.Mode = c.mode;
    q.NumRX = c.rx;
    const Country country = DXCC::GetDXCC(c.call, c.time);
    q.DXCC = country.DXCC == QLatin1String("??") ? QString() : country.DXCC;
    q.Cnt = country.Cnt;
    q.cq = country.Zone;
    q.ITU = country.ITU;
    return q;
}

struct Figures {
    double checkMs = 0, updateMs = 0, updateMaxMs = 0, rebuildS = 0;
};

bool Measure(int contest, const QStringList &calls, Figures &out) {
    QTemporaryDir dir;
    fw::Database db;
    if (!CreateLog(db, dir.filePath("bench.rsd"), contest))
        return false;
    Scoring scoring;
    if (!scoring.Open(db, ContextOf(contest)))
        return false;
    MultiTable multi{};
    Traffic traffic(contest, calls, 4711u + static_cast<unsigned>(contest), 20000);
    if (!bench::FillLog(db, scoring, multi, bench::kLogSize, [&] { return traffic.Next(); }))
        return false;

    // Checks of new QSOs, as the saving and the entry line ask them.
    std::vector<Contact> next;
    for (int i = 0; i < kSamples; ++i)
        next.push_back(bench::NextHeld(scoring, multi, [&] { return traffic.Next(); }));
    std::vector<QSO> typed;
    for (const Contact &c : next)
        typed.push_back(AsTyped(c));
    QElapsedTimer timer;
    timer.start();
    std::int64_t sink = 0;
    for (QSO q : typed) {
        if (scoring.IsDupe(q))
            q.doubble = QStringLiteral("double");
        scoring.CheckForMulti(q, multi);
        sink += scoring.MakePoints(q) + q.m1.size();
    }
    out.checkMs = timer.nsecsElapsed() / 1e6 / kSamples;

    // Logging them: the checks and the insert are the saving's; the scoring's part after the
    // insert is timed (a late arrival among them rewrites the rows it moves marks from).
    double updateNs = 0, updateMaxNs = 0;
    for (const Contact &c : next) {
        const Prepared p = PrepareContact(scoring, c, multi);
        if (!db.InsertRecord("logbook", p.record))
            return false;
        const std::int64_t id = db.LastRowID();
        timer.restart();
        scoring.Refresh(id);
        sink += scoring.TotalPoints().score;
        const double ns = static_cast<double>(timer.nsecsElapsed());
        updateNs += ns;
        updateMaxNs = std::max(updateMaxNs, ns);
    }
    out.updateMs = updateNs / 1e6 / kSamples;
    out.updateMaxMs = updateMaxNs / 1e6;

    // Full re-evaluation with every row wrong.
    const ColumnRoles roles = RolesOf(scoring.Context());
    QStringList sets{"doub = CASE WHEN id % 3 = 0 THEN 'double' ELSE 'x' END"};
    if (roles.points)
        sets << "points = -1";
    if (roles.m1 != ColumnRole::Untouched)
        sets << "m1 = 'junk'";
    if (roles.m2 != ColumnRole::Untouched)
        sets << "m2 = 'junk'";
    db.SQLExecute("UPDATE logbook SET " + sets.join(", "));
    timer.restart();
    const int written = scoring.Rebuild();
    out.rebuildS = timer.nsecsElapsed() / 1e9;
    std::fprintf(
        stderr,
        "contest %2d: check %.4f ms, update %.4f ms (max %.3f), rebuild %.3f s (%d rows), score %lld\n",
        contest, out.checkMs, out.updateMs, out.updateMaxMs, out.rebuildS, written,
        static_cast<long long>(scoring.TotalPoints().score + (sink & 0)));
    scoring.Close();
    db.Close();
    return written > 0;
}

} // namespace

// An optional argument measures one contest only.
int main(int argc, char **argv) {
    const QString countries = bench::CountryFile();
    if (countries.isEmpty() || !DXCC::LoadTables(countries).ok()) {
        std::fprintf(stderr, "DXCC.rsd not found (set TARVIK_RESOURCES)\n");
        return 1;
    }
    const QStringList calls = MasterScpCalls();
    if (calls.size() < 10000) {
        std::fprintf(stderr, "MASTER.SCP not found at %s\n", qPrintable(MasterScpPath()));
        return 1;
    }
    Figures worst;
    const int only = argc > 1 ? std::atoi(argv[1]) : -1;
    for (int contest = kDXpedition; contest <= kVHF; ++contest) {
        if (only >= 0 && contest != only)
            continue;
        Figures f;
        if (!Measure(contest, calls, f)) {
            std::fprintf(stderr, "contest %d: the benchmark log could not be built\n", contest);
            return 1;
        }
        worst.checkMs = std::max(worst.checkMs, f.checkMs);
        worst.updateMs = std::max(worst.updateMs, f.updateMs);
        worst.rebuildS = std::max(worst.rebuildS, f.rebuildS);
    }
    std::printf("score_check_ms: %.4f\n", worst.checkMs);
    std::printf("score_update_ms: %.4f\n", worst.updateMs);
    std::printf("score_rebuild_s: %.3f\n", worst.rebuildS);
    return 0;
}
