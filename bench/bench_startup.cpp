// The logger's start on a 50,000-QSO CQ WW log of made-up traffic (calls from MASTER.SCP) with
// the shipped callsign database, previous QSOs, similar calls and the multiplier check on, as
// the operator starts it: each start a process of its own (offscreen), from its exec until the
// call field has the keyboard and a QSO typed there at once is logged. The log was opened once
// before (what a first open adds to it is done). Prints:
//   startup_cpu_s_50k   the CPU time of the window's thread (the process's first) from the exec
//                       until that QSO is logged: what the operator waits for (median of 5
//                       starts; goal <= 0.5 s). The whole log read for the scores and the
//                       statistics runs on other threads meanwhile.
// Details go to the error output: the same at the moment the call field took the keyboard, the
// CPU of every thread and the wall time at both moments, and the CPU of every thread once the
// scoring has read the log. "--start <call> <exchange>" is one start (the preferences of
// TARVIK_HOME name the log).

#include "bench/BenchApp.h"

#include "tarvik/contest/Scoring.h"

#include <QApplication>

#include <cstdio>
#include <vector>

using namespace tarvik;

namespace {

const int kStarts = bench::Sized(5, 1);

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

int Start(int argc, char **argv, const QString &call, const QString &exchange) {
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    App app(argc, argv);
    fw::Application::SetApplicationFont();
    fw::DialogScript::SetScripted(true);
    fw::DialogScript::SetFailureHook([](const QString &msg) {
        std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(msg));
        std::exit(1);
    });
    app.SetQuitOnLastWindowClose(false);
    app.Event_Open();
    for (const char *item : bench::kCheckItems)
        if (fw::MenuItem *m = App::MenuEntry(QString::fromLatin1(item)))
            m->SetChecked(true);
    WinMain *w = WinMain::InstanceIfOpen();
    if (!w || !DBModul::DBisConnected) {
        std::fprintf(stderr, "the logger did not open its log\n");
        return 1;
    }
    // The operator types once the call field has the keyboard.
    QElapsedTimer waited;
    waited.start();
    while (QApplication::focusWidget() != w->Entry().EditCall && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (QApplication::focusWidget() != w->Entry().EditCall) {
        std::fprintf(stderr, "the call field did not take the keyboard\n");
        return 1;
    }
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
    std::printf("logged_before_scores: %d\n", beforeScores ? 1 : 0);
    std::printf("keyboard_cpu_s: %.3f\n", keyboardCpu / 1e3);
    std::printf("keyboard_thread_cpu_s: %.3f\n", keyboardThread / 1e3);
    std::printf("keyboard_wall_s: %.3f\n", keyboardWall);
    std::printf("logged_cpu_s: %.3f\n", loggedCpu / 1e3);
    std::printf("logged_thread_cpu_s: %.3f\n", loggedThread / 1e3);
    std::printf("logged_wall_s: %.3f\n", loggedWall);
    std::printf("settled_cpu_s: %.3f\n", settledCpu / 1e3);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && QByteArray(argv[1]) == "--start")
        return Start(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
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
    std::printf("startup_cpu_s_50k: %.3f\n", median("logged_thread_cpu_s"));
    return 0;
}
