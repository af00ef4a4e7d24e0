// Opening a 50,000-QSO WPX log of made-up traffic (calls from MASTER.SCP), as the logger does at
// start: the open with its schema check, and SQLite's quick check of the file's pages; and the
// whole check (indexes against their tables) that follows a journal rolled back or set aside.
// Prints:
//   log_open_ms         median time of the open without the quick check
//   log_quick_check_ms  median time of the quick check on the open log
//   log_full_check_ms   median time of the whole check on the open log
//   log_open_check_cpu_ms  the CPU of the check the open runs on a worker's read-only connection
//                       (every index against its table), median
//   log_open_window_ms  the time the open as the window runs it (DBInit) keeps its thread, median
// Details go to the error output.

#include "bench/BenchLog.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

double Ms(const QElapsedTimer &t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The CPU this thread has used, in ms.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList calls = bench::LoadCountriesAndCalls(kWPX);
    if (calls.isEmpty())
        return 1;

    QTemporaryDir dir;
    const QString logPath = dir.filePath("bench.rsd");
    if (!bench::MakeLog(logPath, kWPX, calls))
        return 1;

    std::vector<double> open, check, full;
    for (int run = 0; run < bench::Sized(15, 2); ++run) {
        QElapsedTimer t;
        t.start();
        QString problem;
        auto db = DBModul::OpenLog(logPath, &problem);
        open.push_back(Ms(t));
        if (!db) {
            std::fprintf(stderr, "the log did not open: %s\n", qPrintable(problem));
            return 1;
        }
        t.restart();
        const QString found = DBModul::DamageFound(*db);
        check.push_back(Ms(t));
        if (!found.isEmpty()) {
            std::fprintf(stderr, "the quick check found: %s\n", qPrintable(found));
            return 1;
        }
        if (run < 5) {
            t.restart();
            if (const QString whole = DBModul::DamageFound(*db, true); !whole.isEmpty()) {
                std::fprintf(stderr, "the whole check found: %s\n", qPrintable(whole));
                return 1;
            }
            full.push_back(Ms(t));
        }
        db->Close();
    }
    // The check at open: its CPU on a read-only connection, and the window's thread meanwhile.
    std::vector<double> checkCpu, window;
    for (int run = 0; run < 5; ++run) {
        {
            fw::Database ro(logPath);
            if (!ro.ConnectReadOnly())
                return 1;
            const double cpu = ThreadCpuMs();
            if (DBModul::CheckLog(ro).Damaged())
                return 1;
            checkCpu.push_back(ThreadCpuMs() - cpu);
        }
        QElapsedTimer t;
        t.start();
        DBModul::DBInit(logPath);
        window.push_back(Ms(t));
        if (!DBModul::DBisConnected || !DBModul::WaitForCheck(60000))
            return 1;
        DBModul::Close();
    }
    std::fprintf(stderr,
                 "log of %d QSOs, %.1f MB; open: median %.1f ms; quick check: median %.1f ms, first %.1f ms, "
                 "slowest %.1f ms\n",
                 bench::kLogSize, double(QFileInfo(logPath).size()) / 1e6, bench::Median(open),
                 bench::Median(check), check.front(), *std::max_element(check.begin(), check.end()));
    std::printf("log_open_ms: %.1f\n", bench::Median(open));
    std::printf("log_quick_check_ms: %.1f\n", bench::Median(check));
    std::printf("log_full_check_ms: %.1f\n", bench::Median(full));
    std::printf("log_open_check_cpu_ms: %.1f\n", bench::Median(checkCpu));
    std::printf("log_open_window_ms: %.1f\n", bench::Median(window));
    return 0;
}
