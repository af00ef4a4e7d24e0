// The full-log window on a 50,000-QSO WPX log of made-up traffic (calls from MASTER.SCP):
// opening it until it is filled and painted, and narrowing it to one country. Prints:
//   fulllog_open_ms    median time from the Full Log command to the window drawn with its rows
//   fulllog_filter_ms  median time from choosing a country (DXCC filter) to the list drawn
// Details go to the error output.

#include "bench/BenchGui.h"
#include "bench/BenchLog.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/FullLogRows.h"
#include "tarvik/windows/WinLog.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

double Ms(const QElapsedTimer &t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    bench::GuiApp app(argc, argv);
    fw::Application::SetApplicationFont();
    const QStringList calls = bench::LoadCountriesAndCalls(kWPX);
    if (calls.isEmpty())
        return 1;

    QTemporaryDir dir;
    const QString logPath = dir.filePath("bench.rsd");
    if (!DBModul::CreateLogFile(logPath, kWPX, {}))
        return 1;
    DBModul::DBInit(logPath);
    fw::Database &db = *DBModul::DBase;
    {
        Scoring filler;
        if (!filler.Open(db, bench::Station(kWPX)) || !bench::FillLog(db, filler, calls))
            return 1;
        db.SQLExecute("UPDATE logbook SET trcvr = 'Station ' || (id % 3), op = 'OP' || (id % 5)");
    }

    LogEvents hub;
    FullLogHost host;
    host.events = &hub;
    host.contestIdx = kWPX;
    host.contest = "WPX";
    host.mainMode = "CW";
    host.myCnt = "Eu";

    std::vector<double> open, filter;
    for (int run = 0; run < bench::Sized(15, 2); ++run) {
        QElapsedTimer t;
        t.start();
        WinLog &w = WinLog::Open(host);
        const double made = Ms(t);
        const QPixmap shown = w.grab(); // laid out and painted with its rows
        open.push_back(Ms(t));
        {
            QElapsedTimer p;
            p.start();
            auto v = DBModul::ReadFilterValues(db);
            const double values = Ms(p);
            p.restart();
            DBModul::FullLogRows rows;
            rows.Load(db, {});
            std::fprintf(stderr,
                         "open %.1f ms (window filled %.1f, drawn %.1f); of it filter items %.1f, ids %.1f\n",
                         open.back(), made, open.back() - made, values, Ms(p));
        }
        if (w.ListLog->ListCount() != bench::kLogSize || shown.isNull()) {
            std::fprintf(stderr, "the window lists %d QSOs\n", w.ListLog->ListCount());
            return 1;
        }
        // Countries one after the other, as the operator picks them from the DXCC filter.
        for (int pick = 0; pick < 4; ++pick) {
            const int index = 1 + (run * 4 + pick) % (w.PopDXCC->ListCount() - 1);
            QElapsedTimer f;
            f.start();
            w.PopDXCC->SetListIndex(index);
            w.grab();
            filter.push_back(Ms(f));
        }
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::fprintf(
        stderr,
        "log of %d QSOs; open: median %.1f ms, fastest %.1f ms, first %.1f ms (makes the indexes); country "
        "filter: median %.1f ms, fastest %.1f ms, max %.1f ms\n",
        bench::kLogSize, bench::Median(open), *std::min_element(open.begin(), open.end()), open.front(),
        bench::Median(filter), *std::min_element(filter.begin(), filter.end()),
        *std::max_element(filter.begin(), filter.end()));
    std::printf("fulllog_open_ms: %.1f\n", bench::Median(open));
    std::printf("fulllog_filter_ms: %.1f\n", bench::Median(filter));
    DBModul::Close();
    return 0;
}
