// The window while another program holds the log (the sqlite3 program: BEGIN EXCLUSIVE, then
// BEGIN IMMEDIATE with a write of its own, each for a few seconds), on a 50,000-QSO CQ WW log:
// QSOs typed key by key as the operator types them, each Return holding its QSO, and the
// window's event loop watched between the keys while the retry runs. Prints:
//   held_lock_window_stall_ms   the longest the window's thread was away from its event loop
//                               (one key's handling, or a gap between 5-ms ticks while idle)
//                               while the lock was held
// The QSOs held are checked stored, once each, once the lock is gone. Details go to the error
// output.

#include "bench/BenchApp.h"
#include "tests/tarvik/app/SqliteHolder.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

using namespace tarvik;

namespace {

const int kQsos = bench::Sized(10, 3);
const int kIdleMs = bench::Sized(4000, 700);

// The longest gap between 5-ms ticks of the window's event loop over ms.
double LongestGap(int ms) {
    QElapsedTimer t, since;
    t.start();
    since.start();
    double longest = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, static_cast<double>(since.nsecsElapsed()) / 1e6 - 5);
        since.restart();
        if (t.elapsed() >= ms)
            loop.quit();
    });
    tick.start();
    loop.exec();
    return longest;
}

// Types a QSO key by key; the longest single key's handling.
double TypeQso(WinMain &w, const QString &call, const QString &exchange) {
    double longest = 0;
    auto key = [&](fw::Control *c, const fw::Key &k) {
        QElapsedTimer t;
        t.start();
        c->SimulateKey(k);
        longest = std::max(longest, static_cast<double>(t.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    };
    w.Entry().EditCall->SetFocus();
    for (QChar c : call)
        key(w.Entry().EditCall, fw::Key::FromText(QString(c)));
    key(w.Entry().EditCall, fw::Key{Qt::Key_Space, QStringLiteral(" ")});
    for (QChar c : exchange)
        key(w.Entry().EditNumRX, fw::Key::FromText(QString(c)));
    key(w.Entry().EditNumRX, fw::Key{Qt::Key_Return, QStringLiteral("\r")});
    return longest;
}

int Logger(int argc, char **argv, const QString &logPath, const QString &callsFile) {
    const QStringList calls = bench::ReadCalls(callsFile);
    bench::Logger logger(argc, argv, logPath);
    if (!logger.Ok() || !logger.OnBandAndMode() || calls.size() < 2 * kQsos) {
        std::fprintf(stderr, "the logger did not open %s\n", qPrintable(logPath));
        return 1;
    }
    WinMain &w = logger.Window();
    const qint64 before = w.State().lists.qsoCount;
    int next = 0;
    double stall = 0;
    for (const QByteArray &begin : {QByteArray("BEGIN EXCLUSIVE"), QByteArray("BEGIN IMMEDIATE")}) {
        apptest::SqliteHolder other(DBModul::DBfile.Path(), begin);
        if (!other.Holding()) {
            std::fprintf(stderr, "sqlite3 did not take the lock\n");
            return 1;
        }
        double keys = 0;
        for (int i = 0; i < kQsos; ++i) {
            const QString call = calls.at(next++);
            keys = std::max(keys, TypeQso(w, call, QStringLiteral("14")));
            if (!w.Entry().EditCall->Text().isEmpty()) {
                std::fprintf(stderr, "the QSO with %s stayed in the entry line\n", qPrintable(call));
                return 1;
            }
        }
        const double idle = LongestGap(kIdleMs); // the retries run meanwhile
        std::fprintf(stderr, "%s: %d QSOs held, longest key %.1f ms, longest gap while idle %.1f ms\n",
                     begin.constData(), w.HeldQsos(), keys, idle);
        stall = std::max({stall, keys, idle});
        other.Release();
        QElapsedTimer t;
        t.start();
        while (w.HeldQsos() > 0 && t.elapsed() < 20000)
            bench::Logger::Idle(10);
        if (w.HeldQsos() > 0) {
            std::fprintf(stderr, "%d QSOs were not stored once the lock was gone\n", w.HeldQsos());
            return 1;
        }
    }
    if (w.State().lists.qsoCount != before + 2 * kQsos) {
        std::fprintf(stderr, "%lld QSOs stored, %d typed\n", w.State().lists.qsoCount - before, 2 * kQsos);
        return 1;
    }
    std::printf("held_lock_window_stall_ms: %.1f\n", stall);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--logger")
        return Logger(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    const QString log = dir.filePath("cqww.rsd"), calls = dir.filePath("calls.txt");
    if (!bench::MakeContestLog(log, kWWDX, bench::kLogSize) ||
        !bench::WriteFreshCalls(log, calls, 6, 2 * kQsos, 31u))
        return 1;
    const std::map<QString, double> got = bench::RunSelf({"--logger", log, calls});
    if (got.empty())
        return 1;
    for (const auto &[label, value] : got)
        std::printf("%s: %.1f\n", qPrintable(label), value);
    return 0;
}
