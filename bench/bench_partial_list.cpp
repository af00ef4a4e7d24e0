// The partial-call list as it grows, on the 50,000-QSO CQ WW log of bench_qso with the shipped
// callsign database and, added to it, four sets of calls that the texts QX1, QX2, QX3 and QX4
// match: 10, 300, 1,000 and 6,000 calls (a fifth of them portable, a seventh with a prefix
// before a "/"). The main window is shown (offscreen) with previous QSOs, similar calls and the
// multiplier check on. Prints:
//   partial_keystroke_cpu_ms_<n>       the logger's CPU time (all its threads) for the keystroke
//                                      that makes the call field's text one that n calls match:
//                                      its live check, the search, the list set and painted and
//                                      what the event loop does for it in the next 20 ms, with the
//                                      background jobs it starts; less what the idle logger uses
//                                      in the same time (mean of 20, after each set was typed
//                                      three times); no job runs before it
//   partial_keystroke_instructions_<n> the instructions of the same keystroke, all threads,
//                                      counted by valgrind's callgrind (mean of 4)
//   partial_keystroke_instructions_1000_to_10   those at 1,000 calls over those at 10
//   partial_keystroke_instructions_per_listed_call  the instructions a keystroke takes more for
//                                      each further call listed (from 1,000 to 6,000 calls)
//   qso_cycle_instructions             the instructions of one QSO typed as bench_qso types it
//                                      (each key's checks and search done before the next) and
//                                      of the background jobs it starts, counted by callgrind
//                                      (mean of 10)
// The instruction counts are left out, with a word on the error output, where valgrind is not
// installed (package valgrind). "--logger <log> <calls> cpu|instructions" is the logger's part.

#include "bench/BenchApp.h"
#include "bench/Callgrind.h"

#include "framework/core/Database.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <vector>

using namespace tarvik;

namespace {

constexpr int kSizes[] = {10, 300, 1000, 6000};
const int kCpuKeys = bench::Sized(20, 2), kCountedKeys = bench::Sized(4, 1), kWarmUp = bench::Sized(3, 1),
          kCountedQsos = bench::Sized(10, 1);

// The text that the calls of set k match.
QString Fragment(int k) {
    return QStringLiteral("QX") + QChar('1' + k);
}

// Adds the calls of the four sets to the callsign database of TARVIK_HOME.
bool AddCallSets() {
    fw::Database db(fw::Paths::DataFile(QStringLiteral("Callvault.rsd")));
    if (!db.Connect())
        return false;
    const char *prefixes[] = {"DL", "K", "OK1", "G", "JA", "VE3", "F", "I"};
    db.BeginTransaction();
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < kSizes[k]; ++i) {
            QString call = prefixes[i % 8] + QString::number(i % 10) + Fragment(k);
            for (int n = i, d = 0; d < 3; ++d, n /= 26)
                call += QChar('A' + n % 26);
            if (i % 5 == 0)
                call += QStringLiteral("/P");
            else if (i % 7 == 0)
                call = QStringLiteral("EA8/") + call;
            if (!db.SQLExecute(
                    "INSERT OR IGNORE INTO data (callsign, locator, dx, contest) VALUES (?1, '', 0, 1)",
                    {call})) {
                db.Rollback();
                return false;
            }
        }
    return db.Commit();
}

// Runs the event loop until no background job runs (the statistics of the log as it opened, of
// a logged QSO) and what they handed back is shown.
void Quiet() {
    QElapsedTimer t;
    t.start();
    while (fw::Thread::RunningCount() > 0 && t.elapsed() < 10 * 60 * 1000)
        bench::Logger::Idle(5);
    QCoreApplication::processEvents();
}

// Marks the end of a counted stretch: callgrind writes what was counted since the last mark.
void Mark(const char *label) {
#ifdef BENCH_HAS_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(label);
#else
    (void)label;
#endif
}

class Bench {
public:
    Bench(bench::Logger &logger) : logger_(logger), w_(logger.Window()) {}

    // The call field holds the fragment's first two characters; the list is empty.
    bool Start(int k) {
        w_.Entry().EditCall->SetFocus();
        w_.Entry().EditCall->SetText(Fragment(k).left(2));
        logger_.Settle();
        return w_.Entry().EditMaster->IsEmpty();
    }
    // The fragment's last character typed and everything it sets off.
    void Key(int k) {
        w_.Entry().EditCall->SimulateKey(fw::Key::FromText(Fragment(k).right(1)));
        logger_.Settle();
        bench::Logger::Idle(20);
        Quiet();
    }
    // The list shows the set's calls.
    bool Shown(int k) const { return w_.Entry().EditMaster->Text().count(' ') == kSizes[k]; }
    // Back to two characters.
    bool Back() {
        w_.Entry().EditCall->SimulateKey(Qt::Key_Backspace, QStringLiteral("\b"));
        logger_.Settle();
        return w_.Entry().EditMaster->IsEmpty();
    }

private:
    bench::Logger &logger_;
    WinMain &w_;
};

QString ZoneOf(const QString &call) {
    const int zone = DXCC::GetDXCC(call, QDateTime::currentDateTimeUtc()).Zone;
    return QString::number(zone > 0 ? zone : 14);
}

int Logger(int argc, char **argv, const QString &logPath, const QString &callsFile, bool counted) {
    const QStringList calls = bench::ReadCalls(callsFile);
    bench::Logger logger(argc, argv, logPath, [] {
        if (!AddCallSets())
            std::fprintf(stderr, "the calls could not be added to the callsign database\n");
    });
    if (!logger.Ok() || !logger.OnBandAndMode() || calls.size() < kWarmUp + kCountedQsos) {
        std::fprintf(stderr, "the logger did not open %s\n", qPrintable(logPath));
        return 1;
    }
    WinMain &w = logger.Window();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    Bench b(logger);
    const int keys = counted ? kCountedKeys : kCpuKeys;
    for (int k = 0; k < 4; ++k) { // every set once before any is measured
        if (!b.Start(k))
            return 1;
        for (int i = 0; i < kWarmUp; ++i)
            if (b.Key(k), !b.Shown(k) || !b.Back()) {
                std::fprintf(stderr, "%s does not list %d calls: %d\n", qPrintable(Fragment(k)), kSizes[k],
                             int(w.Entry().EditMaster->Text().count(' ')));
                return 1;
            }
    }
    for (int k = 0; k < 4; ++k) {
        if (!b.Start(k))
            return 1;
        const QByteArray label = "partial_keystroke_instructions_" + QByteArray::number(kSizes[k]);
        double cpu = 0, wall = 0;
        for (int i = 0; i < keys; ++i) {
            Quiet();
            Mark("start");
            QElapsedTimer t;
            t.start();
            const double c0 = bench::ProcessCpuMs();
            b.Key(k);
            cpu += bench::ProcessCpuMs() - c0;
            wall += double(t.nsecsElapsed()) / 1e6;
            Mark(label.constData());
            if (!b.Shown(k) || !b.Back())
                return 1;
        }
        if (!counted) {
            const double i0 = bench::ProcessCpuMs();
            QElapsedTimer idleTime;
            idleTime.start();
            bench::Logger::Idle(int(wall));
            const double idle =
                (bench::ProcessCpuMs() - i0) / std::max<double>(1, double(idleTime.elapsed())) * wall;
            std::fprintf(stderr, "%d calls: CPU %.2f ms gross per key, %.2f ms of it idle, %.1f ms wall\n",
                         kSizes[k], cpu / keys, idle / keys, wall / keys);
            std::printf("partial_keystroke_cpu_ms_%d: %.3f\n", kSizes[k], (cpu - idle) / keys);
        }
    }
    if (!counted)
        return 0;
    w.Entry().EditCall->SetText({});
    int next = 0;
    for (int i = 0; i < kWarmUp + kCountedQsos; ++i) {
        const QString call = calls.at(next++);
        const QString zone = ZoneOf(call);
        Quiet();
        Mark("start");
        const bool logged = logger.TypeQso(call, zone);
        Quiet();
        if (i >= kWarmUp)
            Mark("qso_cycle_instructions");
        if (!logged) {
            std::fprintf(stderr, "the QSO with %s was not logged\n", qPrintable(call));
            return 1;
        }
    }
    return 0;
}

// Sums callgrind's dumps in folder by the label each was written at: per label the total of
// instructions and the number of dumps.
std::map<QString, std::pair<double, int>> ReadDumps(const QString &folder) {
    std::map<QString, std::pair<double, int>> out;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
        QFile in(f.filePath());
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QString label;
        double total = -1;
        for (const QByteArray &line : in.readAll().split('\n')) {
            if (line.startsWith("desc: Trigger: Client Request: "))
                label = QString::fromLatin1(line.mid(31).trimmed());
            else if (line.startsWith("summary:") || line.startsWith("totals:"))
                total = line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toDouble();
        }
        if (!label.isEmpty() && label != QLatin1String("start") && total >= 0) {
            out[label].first += total;
            ++out[label].second;
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 5 && QByteArray(argv[1]) == "--logger")
        return Logger(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                      QByteArray(argv[4]) == "instructions");
    QTemporaryDir dir;
    const QString log = dir.filePath("cqww.rsd"), calls = dir.filePath("calls.txt");
    if (!bench::MakeContestLog(log, kWWDX, bench::kLogSize) ||
        !bench::WriteFreshCalls(log, calls, 6, kWarmUp + kCountedQsos, 99u))
        return 1;
    const std::map<QString, double> cpu = bench::RunSelf({"--logger", log, calls, "cpu"});
    if (cpu.empty())
        return 1;
    for (const auto &[label, value] : cpu)
        std::printf("%s: %.3f\n", qPrintable(label), value);
    std::fflush(stdout);

    const QString valgrind = bench::CallgrindProgram();
    if (valgrind.isEmpty())
        return 0;
    const QString dumps = dir.filePath("callgrind");
    QDir().mkpath(dumps);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(valgrind, {"--tool=callgrind", "--callgrind-out-file=" + dumps + "/out", "--dump-line=no",
                       QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), "--logger", log,
                       calls, "instructions"});
    if (!p.waitForFinished(60 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "the logger's run under callgrind failed\n");
        return 1;
    }
    std::map<QString, double> counts;
    for (const auto &[label, sum] : ReadDumps(dumps))
        std::printf("%s: %.0f\n", qPrintable(label), counts[label] = sum.first / sum.second);
    const auto at = [&counts](int n) {
        return counts["partial_keystroke_instructions_" + QString::number(n)];
    };
    if (at(10) > 0 && at(1000) > 0 && at(6000) > 0) {
        std::printf("partial_keystroke_instructions_1000_to_10: %.2f\n", at(1000) / at(10));
        std::printf("partial_keystroke_instructions_per_listed_call: %.0f\n", (at(6000) - at(1000)) / 5000);
    }
    return 0;
}
