// The logger's start on a 50,000-QSO CQ WW log of made-up traffic (calls from MASTER.SCP) with
// the shipped callsign database, previous QSOs, similar calls and the multiplier check on, as
// the operator starts it: each start a process of its own (offscreen), from its exec until the
// call field has the keyboard and a QSO typed there at once is logged. The log was opened once
// before (what a first open adds to it is done). Prints:
//   startup_cpu_s_50k   the CPU time of the window's thread (the process's first) from the exec
//                       until that QSO is logged: what the operator waits for (median of 5
//                       starts; goal <= 0.5 s). The whole log read for the scores and the
//                       statistics runs on other threads meanwhile.
//   startup_process_cpu_s_50k  the CPU time of the whole process (every thread) from the exec
//                       until the start's work is done: the scoring, the statistics, the calls
//                       read ahead and the log's check in, no job running (median of 5 starts).
//   startup_check_skipped_starts_50k  of those starts, how many counted the log's indexes alone
//                       instead of SQLite's full check (the log as the start before left it sound:
//                       each start ends as the logger's quit does, closing the log).
//   startup_return_p99_ms_200k  on a 200,000-QSO log, QSOs typed one after the other from the
//                       moment the call field has the keyboard for the start's first 10 s: the
//                       99th percentile of the time a Return takes until its QSO is stored, over
//                       3 starts (the same at rest, once the start's work is done, goes to the
//                       error output).
// Details go to the error output: the same at the moment the call field took the keyboard, the
// CPU of every thread and the wall time at both moments, and the CPU of every thread once the
// scoring has read the log. "--start <call> <exchange>" is one start (the preferences of
// TARVIK_HOME name the log); "--returns <calls file> <first>" one start of the Returns, typing
// the calls of the file from line first on.

#include "bench/BenchApp.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/DBModul.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace tarvik;

namespace {

const int kStarts = bench::Sized(5, 1);
const int kBigLog = bench::Sized(200000, 600);
const int kReturnStarts = bench::Sized(3, 1);
const double kTypedSeconds = bench::Sized(10, 2); // from the exec: the start's first seconds
const int kAtRest = bench::Sized(30, 3);          // QSOs typed once the start's work is done
const int kMostPerStart = 400;                    // calls the file holds for each start

// Seconds since the process began (its start time in /proc/self/stat, in clock ticks since boot).
double SecondsSinceExec() {
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = stat.readAll();
    // The fields after the command's closing bracket; the start time is field 22 of the line.
    const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = f.value(19).toDouble();
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return up - startTicks / double(sysconf(_SC_CLK_TCK));
}

// Runs the event loop until the scoring has read the log and no job has run for a moment (the
// statistics, the calls read ahead, the log's check): the start's work is done. False after a
// minute. It looks every 10 ms from a timer of the event loop, which sleeps between events: the
// wait itself costs the process next to no CPU.
bool StartDone(WinMain &w) {
    QElapsedTimer waited, idle;
    waited.start();
    idle.start();
    bool done = false;
    QEventLoop loop;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (!w.LogScoring().IsOpen() || fw::Thread::RunningCount() > 0 || w.Entry().ReadingAhead())
            idle.restart();
        else if (idle.elapsed() >= 300)
            done = true;
        if (done || waited.elapsed() >= 60000)
            loop.quit();
    });
    look.start();
    loop.exec();
    return done;
}

// The logger started as the operator starts it, its window up with the log and the call field
// with the keyboard; null (the reason on the error output) when it did not come up so.
WinMain *Started(App &app) {
    app.Event_Open();
    for (const char *item : bench::kCheckItems)
        if (fw::MenuItem *m = App::MenuEntry(QString::fromLatin1(item)))
            m->SetChecked(true);
    WinMain *w = WinMain::InstanceIfOpen();
    if (!w || !DBModul::DBisConnected) {
        std::fprintf(stderr, "the logger did not open its log\n");
        return nullptr;
    }
    QElapsedTimer waited;
    waited.start();
    while (QApplication::focusWidget() != w->Entry().EditCall && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (QApplication::focusWidget() != w->Entry().EditCall) {
        std::fprintf(stderr, "the call field did not take the keyboard\n");
        return nullptr;
    }
    return w;
}

void PrepareApp() {
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    fw::Application::SetApplicationFont();
    bench::ScriptDialogs();
}

// One start of the Returns: the calls of the file from line first on, typed one QSO after the
// other until kTypedSeconds after the exec, each Return's time printed; then, once the start's
// work is done, kAtRest more.
int Returns(int argc, char **argv, const QString &callsFile, int first) {
    App app(argc, argv);
    PrepareApp();
    app.SetQuitOnLastWindowClose(false);
    WinMain *w = Started(app);
    if (!w)
        return 1;
    const QStringList calls = bench::ReadCalls(callsFile).mid(first, kMostPerStart);
    int next = 0, atStart = 0, atRest = 0;
    // A QSO typed key by key, its Return timed until it is stored.
    const auto typeOne = [&](const char *label, int n) {
        if (next >= calls.size()) {
            std::fprintf(stderr, "not enough fresh calls\n");
            return false;
        }
        const QString call = calls.at(next++);
        const std::uint64_t activity = fw::Database::WriteActivity();
        bench::Logger::TypeQsoInto(*w, call, QStringLiteral("14"), [&](double ms) {
            std::printf("%s_%d: %.3f\n", label, n, ms);
            if (ms > 20)
                std::fprintf(stderr,
                             "a Return of %.1f ms, %.2f s after the exec (%llu writes begun or waiting)\n",
                             ms, SecondsSinceExec(),
                             static_cast<unsigned long long>(fw::Database::WriteActivity() - activity));
        });
        return true;
    };
    while (SecondsSinceExec() < kTypedSeconds)
        if (!typeOne("start_return_ms", atStart++))
            return 1;
    if (!StartDone(*w)) {
        std::fprintf(stderr, "the start's work did not end\n");
        return 1;
    }
    while (atRest < kAtRest)
        if (!typeOne("rest_return_ms", atRest++))
            return 1;
    std::printf("typed: %d\n", next);
    DBModul::Close(); // as the logger's quit closes it
    return 0;
}

int Start(int argc, char **argv, const QString &call, const QString &exchange) {
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    App app(argc, argv);
    PrepareApp();
    app.SetQuitOnLastWindowClose(false);
    WinMain *w = Started(app); // the operator types once the call field has the keyboard
    if (!w)
        return 1;
    const double keyboardCpu = bench::ProcessCpuMs(), keyboardWall = SecondsSinceExec();
    const double keyboardThread = bench::ThreadCpuMs();
    if (!bench::Logger::TypeQsoInto(*w, call, exchange)) {
        std::fprintf(stderr, "the QSO with %s was not logged\n", qPrintable(call));
        return 1;
    }
    const double loggedCpu = bench::ProcessCpuMs(), loggedWall = SecondsSinceExec();
    const double loggedThread = bench::ThreadCpuMs();
    const bool beforeScores = w->LogScoring().IsReading();
    // Then the rest of the start: until the scores are there.
    QElapsedTimer rest;
    rest.start();
    while (!w->LogScoring().IsOpen() && rest.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double settledCpu = bench::ProcessCpuMs();
    if (!w->LogScoring().IsOpen()) {
        std::fprintf(stderr, "the scoring did not read the log\n");
        return 1;
    }
    if (!StartDone(*w)) {
        std::fprintf(stderr, "the start's work did not end\n");
        return 1;
    }
    std::printf("started_cpu_s: %.3f\n", bench::ProcessCpuMs() / 1e3);
    // The check at open counted the indexes alone (the log as the last start left it sound).
    std::printf("check_counted: %d\n", DBModul::LastCheckTaken() == DBModul::CheckTaken::Counted ? 1 : 0);
    std::printf("logged_before_scores: %d\n", beforeScores ? 1 : 0);
    std::printf("keyboard_cpu_s: %.3f\n", keyboardCpu / 1e3);
    std::printf("keyboard_thread_cpu_s: %.3f\n", keyboardThread / 1e3);
    std::printf("keyboard_wall_s: %.3f\n", keyboardWall);
    std::printf("logged_cpu_s: %.3f\n", loggedCpu / 1e3);
    std::printf("logged_thread_cpu_s: %.3f\n", loggedThread / 1e3);
    std::printf("logged_wall_s: %.3f\n", loggedWall);
    std::printf("settled_cpu_s: %.3f\n", settledCpu / 1e3);
    DBModul::Close(); // as the logger's quit closes it: how the log was left is recorded
    return 0;
}

// The 99th percentile of the values (nearest rank).
double P99(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::ceil(0.99 * double(v.size()))) - 1];
}

// The Returns typed from the start on a 200,000-QSO log, as a few starts of their own.
int BigLogReturns(const QTemporaryDir &dir) {
    const QString log = dir.filePath("cqww200k.rsd"), calls = dir.filePath("calls200k.txt");
    QElapsedTimer made;
    made.start();
    if (!bench::MakeContestLog(log, kWWDX, kBigLog) ||
        !bench::WriteFreshCalls(log, calls, 0, (kReturnStarts + 1) * kMostPerStart, 32u))
        return 1;
    std::fprintf(stderr, "the %d-QSO log made in %.1f s\n", kBigLog, double(made.elapsed()) / 1e3);
    bench::Logger::WriteHome(log, true);
    std::vector<double> atStart, atRest;
    for (int i = 0; i <= kReturnStarts; ++i) {
        const std::map<QString, double> got =
            bench::RunSelf({"--returns", calls, QString::number(i * kMostPerStart)});
        if (got.empty())
            return 1;
        if (i == 0) // the first open of the log adds to it once
            continue;
        for (const auto &[label, value] : got) {
            if (label.startsWith(QLatin1String("start_return_ms_")))
                atStart.push_back(value);
            else if (label.startsWith(QLatin1String("rest_return_ms_")))
                atRest.push_back(value);
        }
    }
    const auto median = [](std::vector<double> v) { return v.empty() ? 0.0 : bench::Median(v); };
    std::fprintf(stderr,
                 "Returns on %d QSOs over %d starts: %zu in the start's first %.0f s, median %.1f ms, p99 "
                 "%.1f ms, most %.1f ms; %zu at rest, median %.1f ms, p99 %.1f ms, most %.1f ms\n",
                 kBigLog, kReturnStarts, atStart.size(), kTypedSeconds, median(atStart), P99(atStart),
                 atStart.empty() ? 0.0 : *std::max_element(atStart.begin(), atStart.end()), atRest.size(),
                 median(atRest), P99(atRest),
                 atRest.empty() ? 0.0 : *std::max_element(atRest.begin(), atRest.end()));
    std::printf("startup_return_p99_ms_200k: %.1f\n", P99(atStart));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && QByteArray(argv[1]) == "--start")
        return Start(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && QByteArray(argv[1]) == "--returns")
        return Returns(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString log = dir.filePath("cqww.rsd"), calls = dir.filePath("calls.txt");
    qputenv("TARVIK_HOME", dir.filePath("home").toLocal8Bit());
    if (!dir.isValid() || !bench::MakeContestLog(log, kWWDX, bench::kLogSize) ||
        !bench::WriteFreshCalls(log, calls, 6, kStarts + 1, 31u))
        return 1;
    bench::Logger::WriteHome(log, true);
    const QStringList fresh = bench::ReadCalls(calls);
    std::vector<std::map<QString, double>> runs;
    for (int i = 0; i <= kStarts; ++i) {
        const std::map<QString, double> got = bench::RunSelf({"--start", fresh.at(i), "14"});
        if (got.empty())
            return 1;
        if (i > 0) // the first open of the log adds to it once
            runs.push_back(got);
        else
            std::fprintf(
                stderr,
                "first start of the log: %.3f s CPU of the window's thread until the QSO was logged\n",
                got.at("logged_thread_cpu_s"));
    }
    const auto median = [&](const char *label) {
        std::vector<double> v;
        for (const auto &r : runs)
            v.push_back(r.at(QString::fromLatin1(label)));
        return bench::Median(v);
    };
    std::fprintf(stderr,
                 "start on %d QSOs (median of %d): the call field took the keyboard after %.3f s CPU of "
                 "the window's thread (%.3f s of every thread), %.3f s wall; the QSO typed then was logged "
                 "after %.3f s CPU of the window's thread (%.3f s of every thread), %.3f s wall; %.3f s CPU "
                 "of every thread once the scoring had read the log\n",
                 bench::kLogSize, kStarts, median("keyboard_thread_cpu_s"), median("keyboard_cpu_s"),
                 median("keyboard_wall_s"), median("logged_thread_cpu_s"), median("logged_cpu_s"),
                 median("logged_wall_s"), median("settled_cpu_s"));
    int before = 0;
    for (const auto &r : runs)
        before += r.at(QStringLiteral("logged_before_scores")) > 0;
    std::fprintf(stderr, "the QSO was logged before the scoring had read the log in %d of %d starts\n",
                 before, kStarts);
    int counted = 0;
    for (const auto &r : runs)
        counted += r.at(QStringLiteral("check_counted")) > 0;
    std::fprintf(stderr, "the check at open counted the indexes alone (no full check) in %d of %d starts\n",
                 counted, kStarts);
    std::printf("startup_check_skipped_starts_50k: %d\n", counted);
    std::printf("startup_cpu_s_50k: %.3f\n", median("logged_thread_cpu_s"));
    std::printf("startup_process_cpu_s_50k: %.3f\n", median("started_cpu_s"));
    return BigLogReturns(dir);
}
