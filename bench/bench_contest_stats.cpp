// The statistics list below the entry line on a 50,000-QSO log of made-up traffic (calls
// from MASTER.SCP, WAEDC, whose rows carry every column the tables read). Prints:
//   stats_full_ms       a full recount of the table, from the request on the main thread to
//                       the table shown: one walk over the log on the worker, then the slowest
//                       contest's table (median)
//   stats_after_qso_ms  main-thread time to show the statistics after one logged QSO: the
//                       counts take its row and the table is worked out again (median; the
//                       slowest run goes to the error output)
// Details (the worker's processor time, every contest's table from the counts) go to the
// error output.

#include "bench/BenchGui.h"
#include "bench/BenchLog.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/stats/ContestStatistics.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

const int kRuns = bench::Sized(25, 2);

bool Settle(const stats::ContestStatistics &s) {
    QElapsedTimer t;
    t.start();
    while (s.Counting() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return !s.Counting();
}

} // namespace

int main(int argc, char **argv) {
    bench::GuiApp app(argc, argv);
    const QStringList calls = bench::LoadCountriesAndCalls(kWAEDC);
    if (calls.isEmpty())
        return 1;

    QTemporaryDir dir;
    const QString logPath = dir.filePath("bench.rsd");
    if (!DBModul::CreateLogFile(logPath, kWAEDC, {}))
        return 1;
    DBModul::DBInit(logPath);
    fw::Database &db = *DBModul::DBase;
    ContestContext ctx = bench::Station(kWAEDC);
    ctx.MyDXCC = "W";
    ctx.MyCnt = "NA";
    Scoring scoring;
    MultiTable multi{};
    Traffic traffic(kWAEDC, calls, 4711u, 20000);
    if (!scoring.Open(db, ctx) ||
        !bench::FillLog(db, scoring, multi, bench::kLogSize, [&] { return traffic.Next(); }))
        return 1;
    db.SQLExecute("UPDATE logbook SET qtc = '1/10' WHERE id % 4 = 0");

    StatisticsTable table;
    stats::ContestStatistics model(table);
    stats::StatsSettings settings{kDXpedition, false, stats::kViewTotal, nullptr};
    model.LogPath = [&] { return logPath; };
    model.Settings = [&] { return settings; };

    // Which table takes longest to work out from the counts.
    model.Recount();
    if (!Settle(model) || !model.HasCounts())
        return 1;
    int slowest = 0;
    int slowestView = 0;
    double slowestMs = 0;
    for (int contest = 0; contest <= 10; ++contest)
        for (int view = 0; view <= (contest == kDXpedition || contest == kUnsupported ? 6 : 0); ++view) {
            settings = {contest, false, view, nullptr};
            std::vector<double> ms;
            for (int i = 0; i < kRuns; ++i) {
                QElapsedTimer t;
                t.start();
                model.Show();
                ms.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            if (contest == kVHF) { // the VHF counts read the VHF band table: a walk of their own
                Settle(model);
                continue;
            }
            std::fprintf(stderr, "table of contest %d, view %d from the counts: %.3f ms\n", contest, view,
                         bench::Median(ms));
            if (bench::Median(ms) > slowestMs) {
                slowestMs = bench::Median(ms);
                slowest = contest;
                slowestView = view;
            }
        }
    settings = {slowest, false, slowestView, nullptr};

    // The parts of a walk, on the main thread's connection: reading the rows, and counting them.
    {
        std::vector<double> read, count;
        for (int i = 0; i < bench::Sized(5, 1); ++i) {
            QElapsedTimer t;
            t.start();
            DBModul::EachContestStatsRow(
                db, [](const DBModul::ContestStatsRow &) {}, {}, nullptr);
            read.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            stats::LogTally tally(false);
            DBModul::EachContestStatsRow(
                db, [&](const DBModul::ContestStatsRow &r) { tally.Put(r); }, {}, nullptr);
            count.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::fprintf(stderr, "walk: reading the rows %.2f ms, reading and counting %.2f ms\n",
                     bench::Median(read), bench::Median(count));
    }

    // The full recount, from the request to the table shown.
    std::vector<double> full;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        model.Recount();
        if (!Settle(model))
            return 1;
        full.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::fprintf(stderr, "full recount of contest %d, view %d: median %.2f ms, fastest %.2f ms\n", slowest,
                 slowestView, bench::Median(full), *std::min_element(full.begin(), full.end()));

    // One logged QSO: the event as the log layer publishes it, then the model follows.
    LogEvents events;
    auto follow = events.Subscribe([&](const LogEvent &e) { model.Follow(e); });
    DBModul::LogWriter writer(db, events);
    std::vector<double> after;
    for (int i = 0; i < bench::Sized(200, 5); ++i) {
        const Prepared p =
            PrepareContact(scoring, bench::NextHeld(scoring, multi, [&] { return traffic.Next(); }), multi);
        fw::DatabaseRecord row = p.record;
        const DBModul::WriteResult w = DBModul::InsertQso(db, row);
        if (!w.ok)
            return 1;
        LogEvent e;
        e.kind = LogEvent::Kind::QsoLogged;
        e.row.names.clear();
        fw::Statement st(db, "SELECT * FROM logbook WHERE id = ?1");
        st.Bind(1, static_cast<long long>(w.id));
        if (!st.Step())
            return 1;
        for (int c = 0; c < st.ColumnCount(); ++c) {
            e.row.names << st.ColumnName(c);
            e.row.values << (st.ColumnIsNull(c) ? QString() : st.ColumnText(c));
        }
        QElapsedTimer t;
        t.start();
        events.Publish(e);
        after.push_back(double(t.nsecsElapsed()) / 1e6);
        if (model.Counting())
            return 1; // a logged QSO must not walk the log
    }
    std::fprintf(stderr, "after one QSO: median %.4f ms, slowest %.4f ms\n", bench::Median(after),
                 *std::max_element(after.begin(), after.end()));

    std::printf("stats_full_ms: %.2f\n", bench::Median(full));
    std::printf("stats_after_qso_ms: %.4f\n", bench::Median(after));
    CountryEnv::SetEnvironment(nullptr);
    return 0;
}
