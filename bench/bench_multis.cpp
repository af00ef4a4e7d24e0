// The multiplier views on a 50,000-QSO log of made-up traffic. Prints:
//   multis_overview_ms      the multiplier overview of the slowest contest (every built-in
//                           tally and a definition with exchange, state and second multipliers,
//                           per band and mode), on the worker's connection from the request to
//                           the result on the main thread, median
//   multis_live_update_us   following one logged, edited or deleted QSO in the model of the
//                           three real-time windows (their grid rows and words included), median
// Details (each contest's overview, the worked-DXCC table, the first walk of the real-time
// model) go to the error output.

#include "bench/BenchSupport.h"

#include "tarvik/logdb/LogSchema.h"
#include "tarvik/stats/MultiViews.h"
#include "tarvik/stats/RealTimeMultis.h"
#include "tarvik/stats/StatsJob.h"

#include "framework/core/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace tarvik;

namespace {

// main numbers the live QSOs from kLogSize + 1, so that their ids go on after the rows it inserts.
const int kLogSize = bench::Sized(50000, 500);
const int kRuns = bench::Sized(15, 2);

const char *const kBands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "30m"};
// CW stands twice, so a third of the QSOs are CW and a sixth each are SSB, RTTY, BPSK and FM.
const char *const kModes[] = {"CW", "CW", "SSB", "RTTY", "BPSK", "FM"};

// A definition with a state-and-word exchange: "serial state word" with the multiplier in the
// last word, states of W/VE as first multiplier, DXCC second, 120 zones, per band and mode.
Plugin::Rules SlowRules() {
    Plugin::Rules r;
    r.loaded = true;
    r.NumberOfModes = 3;
    r.NumberOfMultis = 2;
    r.Multi1 = "rprt";
    r.Multi2 = "DXCC";
    r.RxNumberType = 2;
    r.WhichPartIsMulti = 5;
    r.WhichPartOfNumIsState = 0;
    r.StatesExtraM1 = r.StatesExtraM2 = true;
    r.MultiOnEachBand = r.MultiInEachMode = true;
    r.UseCallAreas = true;
    r.UsedCallAreas = {"W", "VE", "JA"};
    r.MultiTableName = "CQ zones (internal)";
    r.MultiTableTwoName = "ITU zones (internal)";
    // Both arrays take the same band indices; a band left out keeps the defaults of Rules in both.
    for (int b : {1, 2, 3, 5, 7, 9, 10}) {
        r.AllowedBands[size_t(b)] = true;
        r.MultiMultiplier[size_t(b)] = 1;
    }
    r.QSOListMode = 1;
    return r;
}

// The random part of one QSO, in one form for both uses: main binds it to the INSERT that fills
// the log, and RowOf turns it into a row for the live changes.
struct Made {
    QString band, mode, dxcc, m1, m2, numrx, call, callarea;
};

// Takes its values straight from the generator by remainder. A draw added, dropped or moved shifts
// the values of every later QSO, so times taken before and after such a change belong to different
// logs.
Made MakeQso(std::mt19937 &rng, int i) {
    static const char *const dxccs[] = {"DL", "W", "VE", "G", "JA", "I", "F", "EA", "K", "UA"};
    static const char *const states[] = {"NY", "TX", "CA", "ON", "QC", "BC", "MA", "OH", "FL", "WA"};
    Made m;
    m.band = kBands[rng() % std::size(kBands)];
    m.mode = kModes[rng() % std::size(kModes)];
    m.dxcc = dxccs[rng() % std::size(dxccs)];
    const QString state = states[rng() % std::size(states)];
    // With i = 1234, state TX and draws giving 7 and 12 this is "234 TX7 12"; the serial starts
    // again at 0 every 1,000 QSOs.
    m.numrx = QString::number(i % 1000) + " " + state + QString::number(rng() % 10) + " " +
              QString::number(rng() % 40 + 1);
    // One QSO in four has a first multiplier: the state already used in numrx for W and VE,
    // otherwise a number from 1 to 90. K counts among the others here.
    m.m1 = rng() % 4 == 0 ? (m.dxcc == "W" || m.dxcc == "VE" ? state : QString::number(rng() % 90 + 1))
                          : QString();
    m.m2 = rng() % 5 == 0 ? m.dxcc + QString::number(rng() % 10) : QString();
    // The number at the end repeats every 5,000 QSOs, so a long log can hold the same call more
    // than once: i = 12345 with DL and 4 gives "DL42345".
    m.call = m.dxcc + QString::number(rng() % 10) + QString::number(i % 5000);
    // Has a digit of its own, which need not be the one in the call.
    m.callarea = m.dxcc + QString::number(rng() % 10);
    return m;
}

// Runs compute kRuns times, one after the other on the same job, and returns the median in
// milliseconds. Callers have to name R, as it can't be deduced from a lambda.
template <class R>
double OnJob(const char *what, const QString &log,
             const std::function<R(fw::Database &, const stats::Cancelled &)> &compute) {
    stats::StatsJob job;
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QEventLoop loop;
        QElapsedTimer t;
        t.start();
        // The result has to arrive while exec() runs: a quit() before it would have no effect and
        // the loop would go on waiting.
        job.Start<R>(log, compute, [&](R) { loop.quit(); });
        loop.exec();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    // min_element is dereferenced, so kRuns must be at least 1.
    std::fprintf(stderr, "%s: median %.2f ms, fastest %.2f ms\n", what, bench::Median(ms),
                 *std::min_element(ms.begin(), ms.end()));
    return bench::Median(ms);
}

// The caller gives the id, because a live QSO goes only to main's list and the model, not into the
// database.
DBModul::MultisRow RowOf(const Made &m, std::int64_t id) {
    DBModul::MultisRow r;
    r.id = id;
    r.band = m.band;
    r.mode = m.mode;
    r.dxcc = m.dxcc;
    r.m1 = m.m1;
    r.m2 = m.m2;
    r.numrx = m.numrx;
    r.callsign = m.call;
    r.callarea = m.callarea;
    r.doub = QStringLiteral("");
    return r;
}

LogEvent EventOf(LogEvent::Kind kind, const DBModul::MultisRow &r) {
    LogEvent e;
    e.kind = kind;
    // Names and values are matched by position, so both lists must keep the same order and length.
    // The exchange, call and call area are not passed on.
    e.row.names = {"id", "band", "mode", "dxcc", "m1", "m2"};
    e.row.values = {QString::number(r.id), r.band, r.mode, r.dxcc, r.m1, r.m2};
    return e;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("multis.rsd");
    // A fixed seed, so that runs can be compared. The same generator later makes the live changes,
    // which therefore depend on how many draws the log took.
    std::mt19937 rng(4711);
    {
        // The block ends this writing connection before the jobs and the reader use the file.
        fw::Database db(path);
        if (!db.CreateDatabaseFile())
            return 1;
        for (const QString &sql : DBModul::SchemaStatements(99))
            if (!db.SQLExecute(sql))
                return 1;
        // One transaction for all rows; otherwise each INSERT would be committed by itself, which
        // takes far longer.
        db.BeginTransaction();
        for (int i = 0; i < kLogSize; ++i) {
            const Made m = MakeQso(rng, i);
            db.SQLExecute(
                "INSERT INTO logbook (datetime, callsign, band, mode, dxcc, m1, m2, numrx, callarea, "
                "doub, points, cq) VALUES ('2024-10-26 10:00:00', ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)",
                {m.call, m.band, m.mode, m.dxcc, m.m1, m.m2, m.numrx, m.callarea,
                 i % 50 == 0 ? QStringLiteral("double") : QString(""), int(rng() % 40 + 1)});
        }
        db.Commit();
    }
    // The QSOs use eight of these ten bands; 17m and 12m stay without any.
    const QStringList hf{"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    // Shared and const: the jobs and the real-time model read the same object and none of them can
    // change it.
    auto rules = std::make_shared<const Plugin::Rules>(SlowRules());

    // Every contest's overview; the slowest counts.
    double slowest = OnJob<stats::ViewTable>("definition overview (states, words, two multipliers)", path,
                                             [rules](fw::Database &d, const stats::Cancelled &c) {
                                                 QString e;
                                                 // Read anew in every run, so reading the log is part
                                                 // of the measured time.
                                                 const auto rows = stats::ReadRows(d, c, &e);
                                                 return stats::DefinitionOverview(*rows, *rules, "CW");
                                             });
    for (int contest : {1, 3, 4, 5, 6, 7, 8}) {
        stats::TallySettings s;
        s.contestIdx = contest;
        s.bands = hf;
        s.myCnt = "Eu";
        // One area per line, its three parts divided by "#". Of these states NY, TX and ON occur
        // in the made-up QSOs, ME does not.
        s.statesText = "W1#Maine#ME\nW2#New York#NY\nW5#Texas#TX\nVE3#Ontario#ON\n";
        const QString what = QStringLiteral("built-in overview of contest %1").arg(contest);
        slowest = std::max(slowest, OnJob<stats::ViewTable>(qPrintable(what), path,
                                                            [s](fw::Database &d, const stats::Cancelled &c) {
                                                                QString e;
                                                                const auto rows = stats::ReadRows(d, c, &e);
                                                                return stats::BuiltInOverview(*rows, s);
                                                            }));
    }
    // The medians of this table and of the grid below are not kept, so they don't affect
    // multis_overview_ms.
    OnJob<stats::ViewTable>("worked-DXCC table, Total", path,
                            [hf](fw::Database &d, const stats::Cancelled &c) {
                                QString e;
                                return stats::WorkedDxcc(*stats::ReadRows(d, c, &e), "", hf);
                            });
    OnJob<stats::Grid>("definition statistics grid", path,
                       [rules](fw::Database &d, const stats::Cancelled &c) {
                           QString e;
                           return stats::DefinitionGridOf(*stats::ReadRows(d, c, &e), *rules);
                       });

    // The real-time model: a walk, then one change at a time.
    fw::Database reader(path);
    reader.ConnectReadOnly();
    QString error;
    const std::optional<stats::Rows> rows = stats::ReadRows(reader, {}, &error);
    if (!rows)
        return 1;
    stats::RtSettings s;
    s.rules = rules;
    s.pluginContest = true;
    s.bands = hf;
    // The same ten prefixes that MakeQso draws from, in alphabetical order.
    for (const char *e : {"DL", "EA", "F", "G", "I", "JA", "K", "UA", "VE", "W"})
        s.entities << e;
    stats::RealTimeMultis model(s);
    model.SetBandMode("20m", "CW");
    QElapsedTimer walk;
    walk.start();
    model.Reset(*rows);
    std::fprintf(stderr, "real-time model's first walk over the rows: %.2f ms\n",
                 static_cast<double>(walk.nsecsElapsed()) / 1e6);
    // Follows what the model has been told, so that edits and deletions name a QSO it still holds.
    std::vector<DBModul::MultisRow> log = *rows;
    std::vector<double> us;
    std::int64_t next = kLogSize + 1;
    for (int i = 0; i < bench::Sized(20000, 200); ++i) {
        // 0 to 5 logs a QSO, 6 to 8 edits one and 9 deletes one. The list thus grows by about one
        // QSO every two changes and doesn't run empty, which the remainder by its size below
        // relies on.
        const unsigned op = rng() % 10;
        LogEvent e;
        if (op < 6) {
            const DBModul::MultisRow r = RowOf(MakeQso(rng, int(next)), next);
            ++next;
            log.push_back(r);
            e = EventOf(LogEvent::Kind::QsoLogged, r);
        } else {
            const size_t k = rng() % log.size();
            if (op < 9) {
                // Three edits in four leave the QSO without a first multiplier, so multipliers are
                // lost as well as won.
                log[k].m1 = MakeQso(rng, 0).m1;
                log[k].band = kBands[rng() % std::size(kBands)];
                e = EventOf(LogEvent::Kind::QsoEdited, log[k]);
            } else {
                // The event must be made first, as the next line overwrites the entry with the
                // last one. That avoids moving the rest; the order doesn't matter, since the id
                // identifies the QSO.
                e = EventOf(LogEvent::Kind::QsoDeleted, log[k]);
                log[k] = log.back();
                log.pop_back();
            }
        }
        // Started only now, so making the QSO and changing the list are not counted.
        QElapsedTimer t;
        t.start();
        const stats::RtChange c = model.Follow(e);
        us.push_back(static_cast<double>(t.nsecsElapsed()) / 1e3);
        (void)c;
    }
    // Sorts a copy and takes the entry at 99 percent of its size: index 19,800 of 20,000.
    std::fprintf(stderr, "live update: median %.1f us, 99th percentile %.1f us\n", bench::Median(us), [&] {
        std::vector<double> v = us;
        std::sort(v.begin(), v.end());
        return v[v.size() * 99 / 100];
    }());

    std::printf("multis_overview_ms: %.1f\n", slowest);
    std::printf("multis_live_update_us: %.1f\n", bench::Median(us));
    return 0;
}
