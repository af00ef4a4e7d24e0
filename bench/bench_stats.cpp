// The statistics windows on a 50,000-QSO WWDX log of made-up traffic (calls from
// MASTER.SCP over 13 days, three operators on two stations). Each count runs on the
// statistics job's worker with its own read-only connection, as the windows run it, and is
// timed from the request to the result on the main thread. Prints:
//   rate_window_ms      the rate window's count when it opens (operator, station and date
//                       lists and the first page of dates), median
//   besttime_query_ms   the best-time histogram, the slower of all QSOs and one entity, median
// Details (each count's fastest run and the worker's processor time, a check on a busy
// machine; the hour chart, filtered counts, the other windows' counts; the windows from
// opening to their counts shown; the main thread's drawing of the charts) go to the error
// output.

#include "bench/BenchGui.h"
#include "bench/BenchLog.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/stats/BestTime.h"
#include "tarvik/stats/CallStats.h"
#include "tarvik/stats/ContinentStats.h"
#include "tarvik/stats/RateStats.h"
#include "tarvik/windows/WinBestTime.h"
#include "tarvik/windows/WinCallStat.h"
#include "tarvik/windows/WinRate.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

const int kRuns = bench::Sized(25, 2);

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Median time of compute on the job, from the request to the result on the main thread (the
// worker's processor time to the error output, as a check on a busy machine).
template <class R>
double OnJob(const char *what, const QString &log,
             const std::function<R(fw::Database &, const stats::Cancelled &)> &compute) {
    stats::StatsJob job;
    std::vector<double> ms, cpu;
    for (int i = 0; i < kRuns; ++i) {
        QEventLoop loop;
        QElapsedTimer t;
        t.start();
        job.Start<R>(
            log,
            [&](fw::Database &db, const stats::Cancelled &c) {
                const double start = ThreadCpuMs();
                R r = compute(db, c);
                cpu.push_back(ThreadCpuMs() - start);
                return r;
            },
            [&](R) { loop.quit(); });
        loop.exec();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::fprintf(stderr, "%s: median %.2f ms, fastest %.2f ms, worker's processor time %.2f ms\n", what,
                 bench::Median(ms), *std::min_element(ms.begin(), ms.end()), bench::Median(cpu));
    return bench::Median(ms);
}

template <class W> bool Settle(W &w) {
    QElapsedTimer t;
    t.start();
    while (w.Counting() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !w.Counting();
}

double DrawMs(charts::ChartCanvas &c) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        c.Render();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return bench::Median(ms);
}

} // namespace

int main(int argc, char **argv) {
    bench::GuiApp app(argc, argv);
    const QStringList calls = bench::LoadCountriesAndCalls(kWWDX);
    if (calls.isEmpty())
        return 1;

    QTemporaryDir dir;
    const QString logPath = dir.filePath("bench.rsd");
    if (!DBModul::CreateLogFile(logPath, kWWDX, {}))
        return 1;
    DBModul::DBInit(logPath);
    fw::Database &db = *DBModul::DBase;
    {
        Scoring filler;
        if (!filler.Open(db, bench::Station(kWWDX)) || !bench::FillLog(db, filler, calls))
            return 1;
        db.SQLExecute("UPDATE logbook SET op = CASE id % 3 WHEN 0 THEN 'DL1ABC' WHEN 1 THEN 'DL2XYZ' "
                      "ELSE 'DK9ZZ' END, trcvr = CASE id % 2 WHEN 0 THEN 'Run' ELSE 'Mult' END");
    }
    const QStringList bands = StatWindow::BandWords();

    // The rate window's counts.
    stats::RateRequest open;
    open.withLists = true;
    const double rateOpen = OnJob<stats::RateCounts>(
        "rate window opening", logPath,
        [open](fw::Database &d, const stats::Cancelled &c) { return stats::CountRate(d, open, c); });
    stats::RateRequest hours;
    hours.hours = true;
    hours.choice.second = "CW";
    OnJob<stats::RateCounts>(
        "rate hours with a second mode", logPath,
        [hours](fw::Database &d, const stats::Cancelled &c) { return stats::CountRate(d, hours, c); });
    stats::RateRequest filtered = hours;
    filtered.choice = {"DL1ABC", "Run", "20m", "Eu", "CW", "2024-10-27, Sun", ""};
    OnJob<stats::RateCounts>(
        "rate with every filter", logPath,
        [filtered](fw::Database &d, const stats::Cancelled &c) { return stats::CountRate(d, filtered, c); });

    // The best-time counts.
    const auto all = stats::BestTimeFilter(1, "All", "", 0);
    const double bestAll = OnJob<stats::BestTimeResult>(
        "best times of all QSOs", logPath, [all, bands](fw::Database &d, const stats::Cancelled &c) {
            return stats::CountBestTimes(d, all, stats::BestTimeBands::Low, bands, c);
        });
    const auto entity = stats::BestTimeFilter(0, "Select:", "K", 5);
    const double bestEntity = OnJob<stats::BestTimeResult>(
        "best times of one entity", logPath, [entity, bands](fw::Database &d, const stats::Cancelled &c) {
            return stats::CountBestTimes(d, entity, stats::BestTimeBands::High, bands, c);
        });

    // The other two windows' counts.
    OnJob<stats::CallStats>("call statistics", logPath, [bands](fw::Database &d, const stats::Cancelled &c) {
        return stats::CountCalls(d, bands, std::nullopt, c);
    });
    OnJob<stats::ContinentTable>("continents", logPath, [bands](fw::Database &d, const stats::Cancelled &c) {
        return stats::CountContinents(d, bands, std::nullopt, c);
    });

    // The windows themselves: opening to the first chart shown, and the main thread's drawing.
    QElapsedTimer t;
    t.start();
    WinRate &rate = WinRate::Open("WWDX");
    if (!Settle(rate))
        return 1;
    const double rateWindowOpen = static_cast<double>(t.nsecsElapsed()) / 1e6;
    rate.TabPanel1->SetValue(0);
    if (!Settle(rate))
        return 1;
    const double drawHours = DrawMs(*rate.HourChart);
    rate.Close();
    WinBestTime &best = WinBestTime::Open();
    best.PopAll->SetListIndex(1);
    if (!Settle(best))
        return 1;
    const double drawGrid = DrawMs(*best.Grid);
    best.Close();
    t.restart();
    WinCallStat &callWin = WinCallStat::Open();
    if (!Settle(callWin))
        return 1;
    const double callWindow = static_cast<double>(t.nsecsElapsed()) / 1e6;
    callWin.Close();

    std::fprintf(
        stderr,
        "log of %lld QSOs on %lld dates; from opening to the counts shown: rate window %.2f ms, call "
        "statistics window %.2f ms; main thread drawing: hour chart %.2f ms, best-time grid %.2f ms\n",
        static_cast<long long>(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue()),
        static_cast<long long>(
            db.SQLScalar("SELECT count(DISTINCT substr(datetime, 1, 10)) FROM logbook").IntegerValue()),
        rateWindowOpen, callWindow, drawHours, drawGrid);
    std::printf("rate_window_ms: %.2f\n", rateOpen);
    std::printf("besttime_query_ms: %.2f\n", std::max(bestAll, bestEntity));
    DBModul::Close();
    return 0;
}
