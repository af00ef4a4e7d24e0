// QSOs through the logger as the operator works them, on a 50,000-QSO CQ WW log of made-up
// traffic (calls from MASTER.SCP) with the shipped callsign database, the main window shown
// (offscreen) with previous QSOs, similar calls and the multiplier check on. Prints:
//   qso_cycle_cpu_ms   the logger's CPU time (all its threads) for one QSO: a 6-character
//                      call typed key by key, each key's live check and partial-call search
//                      done before the next, Space (previous QSOs, similar calls), the exchange
//                      key by key, Return and everything that follows the logged QSO; less what
//                      the idle logger uses in the same time (mean of 100 QSOs)
//   shortcut_cpu_ms    the logger's CPU time for one menu shortcut pressed in the call field
//                      through Qt's key handling: Ctrl+W (clear masks) and a band change
//                      (Ctrl+U band up, Ctrl+D band down) in turn, each with what it repaints;
//                      less idle (mean of 200 presses)
//   log_qso_p999_ms    Return to the stored QSO: the key's handler with the insert (committed
//                      to the disk) and everything that hears of the QSO, 99.9th percentile
//                      of 5,000 QSOs (the call and exchange put into the fields, the event
//                      loop run between QSOs)
// Details (gross and idle CPU, the slowest stores) go to the error output. For a profiler:
// "--make-log <file> [QSOs]" makes the log; "--logger <file> <calls> [stores]" runs the logger's
// part on it with the calls of a file WriteFreshCalls wrote (5,000 stores unless given). For
// the side-by-side script: "--make-home <log> [checks]" writes the preferences of TARVIK_HOME
// that open the log (with "checks": previous QSOs, similar calls and the multiplier check on), and
// "--fresh-calls <log> <file> <count>" writes count calls the log does not hold on 20 m CW.

#include "bench/BenchApp.h"

#include <QApplication>
#include <QtTest/QTest>

#include <cstdio>
#include <vector>

using namespace tarvik;

namespace {

const int kWarmUp = bench::Sized(5, 1);
const int kCycles = bench::Sized(100, 3);
const int kStores = bench::Sized(5000, 20);
const int kShortcutRounds = bench::Sized(50, 2);

// CPU per shortcut (less idle at idlePerMs CPU ms per wall ms); negative when a band key did
// not change the band.
double Shortcuts(bench::Logger &logger, double idlePerMs) {
    WinMain &w = logger.Window();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    w.Entry().EditCall->SetFocus();
    bench::Logger::Idle(100);
    struct Press {
        Qt::Key key;
        double cpu = 0;
        int count = 0;
    };
    Press presses[] = {{Qt::Key_W}, {Qt::Key_U}, {Qt::Key_W}, {Qt::Key_D}};
    double total = 0;
    int count = 0;
    for (int round = 0; round < kShortcutRounds; ++round)
        for (Press &p : presses) {
            const QString band = w.EntryBandText();
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                return -1;
            QElapsedTimer t;
            t.start();
            const double c0 = bench::ProcessCpuMs();
            QTest::keyClick(focus, p.key, Qt::ControlModifier);
            logger.Settle();
            const double cpu =
                bench::ProcessCpuMs() - c0 - idlePerMs * static_cast<double>(t.nsecsElapsed()) / 1e6;
            if (p.key != Qt::Key_W && w.EntryBandText() == band)
                return -1;
            p.cpu += cpu;
            ++p.count;
            total += cpu;
            ++count;
        }
    std::fprintf(stderr, "shortcuts: Ctrl+W %.3f ms, band up/down %.3f ms (CPU less idle, mean)\n",
                 (presses[0].cpu + presses[2].cpu) / (presses[0].count + presses[2].count),
                 (presses[1].cpu + presses[3].cpu) / (presses[1].count + presses[3].count));
    w.Entry().EditCall->SetFocus();
    return total / count;
}

QString ZoneOf(const QString &call) {
    const int zone = DXCC::GetDXCC(call, QDateTime::currentDateTimeUtc()).Zone;
    return QString::number(zone > 0 ? zone : 14);
}

int Logger(int argc, char **argv, const QString &logPath, const QString &callsFile, int stores) {
    const QStringList calls = bench::ReadCalls(callsFile);
    bench::Logger logger(argc, argv, logPath);
    if (!logger.Ok() || !logger.OnBandAndMode() || calls.size() < kWarmUp + kCycles + stores) {
        std::fprintf(stderr, "the logger did not open %s\n", qPrintable(logPath));
        return 1;
    }
    WinMain &w = logger.Window();
    int next = 0;

    for (int i = 0; i < kWarmUp; ++i) {
        const QString call = calls.at(next++);
        if (!logger.TypeQso(call, ZoneOf(call))) {
            std::fprintf(stderr, "the QSO with %s was not logged\n", qPrintable(call));
            return 1;
        }
    }
    double cpu = 0, wall = 0;
    for (int i = 0; i < kCycles; ++i) {
        const QString call = calls.at(next++);
        const QString zone = ZoneOf(call);
        QElapsedTimer t;
        t.start();
        const double c0 = bench::ProcessCpuMs();
        const bool logged = logger.TypeQso(call, zone);
        cpu += bench::ProcessCpuMs() - c0;
        wall += static_cast<double>(t.nsecsElapsed()) / 1e6;
        if (!logged) {
            std::fprintf(stderr, "the QSO with %s was not logged\n", qPrintable(call));
            return 1;
        }
    }
    // What the logger uses when nobody types, over as long a time.
    const double i0 = bench::ProcessCpuMs();
    QElapsedTimer idleTime;
    idleTime.start();
    bench::Logger::Idle(static_cast<int>(wall));
    const double idle = (bench::ProcessCpuMs() - i0) / std::max<double>(1, double(idleTime.elapsed())) * wall;
    std::fprintf(stderr, "per QSO: CPU %.2f ms gross, %.2f ms of it idle, %.1f ms wall\n", cpu / kCycles,
                 idle / kCycles, wall / kCycles);
    std::printf("qso_cycle_cpu_ms: %.2f\n", (cpu - idle) / kCycles);
    std::fflush(stdout);

    const double shortcut = Shortcuts(logger, idle / std::max(1.0, wall));
    if (shortcut < 0) {
        std::fprintf(stderr, "a band key did not change the band\n");
        return 1;
    }
    std::printf("shortcut_cpu_ms: %.3f\n", shortcut);
    std::fflush(stdout);
    if (!logger.OnBandAndMode()) // the stores on kBand again
        return 1;
    if (stores == 0)
        return 0;

    // Storing: Return with the fields filled in, the event loop run between QSOs.
    std::vector<double> ms;
    std::vector<std::pair<double, double>> wallAndCpu; // of each store, for the slowest
    ms.reserve(size_t(stores));
    for (int i = 0; i < stores; ++i) {
        const QString call = calls.at(next++);
        w.Entry().EditCall->SetFocus();
        w.Entry().EditCall->SetText(call);
        w.Entry().EditNumRX->SetText(ZoneOf(call));
        w.Entry().EditNumRX->SetFocus();
        const qint64 before = w.State().lists.qsoCount;
        QElapsedTimer t;
        t.start();
        const double cpu0 = bench::ThreadCpuMs();
        w.Entry().EditNumRX->SimulateKey(Qt::Key_Return, QStringLiteral("\r"));
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        wallAndCpu.emplace_back(ms.back(), bench::ThreadCpuMs() - cpu0);
        if (w.State().lists.qsoCount != before + 1) {
            std::fprintf(stderr, "the QSO with %s was not logged\n", qPrintable(call));
            return 1;
        }
        QCoreApplication::processEvents();
    }
    std::sort(wallAndCpu.rbegin(), wallAndCpu.rend());
    std::vector<double> storeCpu;
    for (const auto &[wallMs, cpuMs] : wallAndCpu)
        storeCpu.push_back(cpuMs);
    std::fprintf(stderr, "storing %d QSOs: median %.2f ms (CPU %.2f ms), p99 %.2f ms; CPU p99.9 %.2f ms\n",
                 stores, bench::Percentile(ms, 0.5), bench::Percentile(storeCpu, 0.5),
                 bench::Percentile(ms, 0.99), bench::Percentile(storeCpu, 0.999));
    std::fprintf(stderr, "the slowest (ms, CPU of it):");
    for (size_t i = 0; i < 8 && i < wallAndCpu.size(); ++i)
        std::fprintf(stderr, " %.1f (%.1f)", wallAndCpu[i].first, wallAndCpu[i].second);
    std::fprintf(stderr, "\n");
    std::printf("log_qso_p999_ms: %.2f\n", bench::Percentile(ms, 0.999));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if ((argc == 3 || argc == 4) && QByteArray(argv[1]) == "--make-home") {
        QCoreApplication app(argc, argv);
        bench::Logger::WriteHome(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath(),
                                 argc == 4 && QByteArray(argv[3]) == "checks");
        return 0;
    }
    if (argc == 5 && QByteArray(argv[1]) == "--fresh-calls") {
        if (bench::WriteFreshCalls(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), 6,
                                   QByteArray(argv[4]).toInt(), 5u))
            return 0;
        return 1;
    }
    if ((argc == 4 || argc == 5) && QByteArray(argv[1]) == "--logger")
        return Logger(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                      argc == 5 ? QByteArray(argv[4]).toInt() : kStores);
    // For a profiler: makes the log alone, to run "--logger <log>" on it.
    if ((argc == 3 || argc == 4) && QByteArray(argv[1]) == "--make-log")
        return bench::MakeContestLog(QString::fromLocal8Bit(argv[2]), kWWDX,
                                     argc == 4 ? QByteArray(argv[3]).toInt() : bench::kLogSize)
                   ? 0
                   : 1;
    QTemporaryDir dir;
    const QString log = dir.filePath("cqww.rsd"), calls = dir.filePath("calls.txt");
    if (!bench::MakeContestLog(log, kWWDX, bench::kLogSize) ||
        !bench::WriteFreshCalls(log, calls, 6, kWarmUp + kCycles, 99u) ||
        !bench::WriteFreshCalls(log, calls, 0, kStores, 7u))
        return 1;
    const std::map<QString, double> got = bench::RunSelf({"--logger", log, calls});
    if (got.empty())
        return 1;
    for (const auto &[label, value] : got)
        std::printf("%s: %.2f\n", qPrintable(label), value);
    return 0;
}
