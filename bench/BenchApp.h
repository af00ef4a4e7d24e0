// The logger as the operator runs it, for the benchmarks of the whole program. The benchmark
// makes its log first, then starts itself again with "--logger <log>": that second process
// holds nothing but the logger, as the program starts it (the application object and its main
// window, shown offscreen; a throw-away TARVIK_HOME with the shipped data files, among them
// the callsign database, and preferences that name the log). It is driven through the entry
// line's keys and says what it measured as "label: value" lines, which the first process reads.
#pragma once

#include "bench/BenchGui.h"
#include "bench/BenchLog.h"

#include "tarvik/app/App.h"
#include "tarvik/core/Jobs.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/mainwindow/EntryPanel.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/settings/OptionKeys.h"

#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <random>

namespace bench {

// The band and mode the typed QSOs are logged on.
inline const QString kBand = QStringLiteral("20m"), kMode = QStringLiteral("CW");

// The process's CPU time, every thread, in milliseconds.
inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The calling thread's CPU time in milliseconds.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The process's resident memory in MB (VmRSS), 0 when unknown.
inline double ResidentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// A log of the contest at path, with the rows the new-log dialog writes for a German station
// (WWDX: zone 14, Europe) and count contacts of the contest's traffic (seed 4711). The country
// tables are loaded for the filling. False, with the reason on the error output, on failure.
inline bool MakeContestLog(const QString &path, int contest, int count) {
    const QStringList calls = LoadCountriesAndCalls(contest);
    if (calls.isEmpty())
        return false;
    const QList<DBModul::PrefsRow> rows{
        {"AppName", "Tarvik2011"}, {"MyCall", "DL1ABC"}, {"ContestNumber", "1"}, {"MyInfo_1", "DL"},
        {"MyInfo_2", "14"},        {"MyInfo_3", "Eu"},   {"MyLocator", "JO31AB"}};
    if (!DBModul::CreateLogFile(path, contest, rows))
        return false;
    fw::Database db(path);
    if (!db.Connect())
        return false;
    tarvik::ContestContext ctx = Station(contest);
    ctx.MyITU = 28;
    ctx.MyLocator = "JO31AB";
    tarvik::Scoring scoring;
    tarvik::MultiTable multi{};
    contesttest::Traffic traffic(contest, calls, 4711u, 20000);
    const bool ok = scoring.Open(db, ctx) &&
                    FillLog(db, scoring, multi, count, [&] { return traffic.Next(); }) &&
                    db.SQLExecute("UPDATE logbook SET trcvr = 'Station 1'");
    scoring.Close();
    db.Close();
    DXCC::ClearTables();
    if (!ok)
        std::fprintf(stderr, "the log %s could not be filled\n", qPrintable(path));
    return ok;
}

// Runs this benchmark again with args and reads the "label: value" lines it prints; empty when
// it failed (its error output passes through).
inline std::map<QString, double> RunSelf(const QStringList &args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), args);
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "the logger's run %s failed\n", qPrintable(args.join(' ')));
        return {};
    }
    std::map<QString, double> out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            out[QString::fromLatin1(line.left(colon))] = line.mid(colon + 1).trimmed().toDouble();
    }
    return out;
}

// The logger of the second process.
// Every check the operator sees while typing: previous QSOs, similar calls, multipliers.
inline constexpr const char *kCheckItems[] = {"LogShowprev", "LogShowSimilarly", "LogFullMultiCheck"};

class Logger {
public:
    // Starts the logger on the log at logPath; Ok() says whether its main window came up with the log.
    // seeded, when given, runs once TARVIK_HOME is seeded, before the logger starts.
    Logger(int &argc, char **argv, const QString &logPath, const std::function<void()> &seeded = {})
        : env_(Prepare(home_, logPath, seeded)), app_(argc, argv) {
        QApplication::setApplicationName(QStringLiteral("Tarvik"));
        fw::Application::SetApplicationFont();
        ScriptDialogs();
        app_.SetQuitOnLastWindowClose(false);
        app_.Event_Open();
        for (const char *item : kCheckItems)
            if (fw::MenuItem *m = tarvik::App::MenuEntry(QString::fromLatin1(item)))
                m->SetChecked(true);
        Idle(500);
        // The scoring reads the whole log off the window's thread after the start.
        QElapsedTimer read;
        read.start();
        while (tarvik::WinMain::InstanceIfOpen() && Window().LogScoring().IsReading() &&
               read.elapsed() < 600000)
            Idle(10);
    }

    bool Ok() const { return DBModul::DBisConnected && tarvik::WinMain::InstanceIfOpen(); }
    // The entry line on kBand in kMode; false when the pop-ups do not offer them there.
    bool OnBandAndMode() {
        tarvik::WinMain &w = Window();
        w.Entry().PopBand->SetListIndex(4);
        w.Entry().PopMode->SetListIndex(0);
        return w.EntryBandText() == kBand && w.EntryModeText() == kMode;
    }
    tarvik::WinMain &Window() { return tarvik::WinMain::Instance(); }

    // Runs the event loop for ms.
    static void Idle(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Runs the event loop until the entry line's work is done (SettleEntry).
    void Settle() { SettleEntry(Window()); }

    // Runs the event loop until the entry line's work is done: the partial-call search's
    // timer has fired, its job has ended and its result was shown.
    static void SettleEntry(tarvik::WinMain &w) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const bool pending = w.Entry().TimerCheckPartitial->Mode() != fw::Timer::ModeOff ||
                                 !w.Entry().CheckPartitial1->Wait(0);
            if (!pending) {
                QCoreApplication::processEvents(QEventLoop::AllEvents); // the result it posted
                return;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    // A QSO as the operator types it: the call key by key (each key's checks and partial-call
    // search done before the next), Space (previous QSOs, similar calls), the exchange key by
    // key, Return. False when it was not logged.
    bool TypeQso(const QString &call, const QString &exchange) {
        return TypeQsoInto(Window(), call, exchange);
    }
    // returnMs, when given, is told how long the Return took until the QSO was stored.
    static bool TypeQsoInto(tarvik::WinMain &w, const QString &call, const QString &exchange,
                            const std::function<void(double)> &returnMs = {}) {
        const auto Settle = [&w] { SettleEntry(w); };
        w.Entry().EditCall->SetFocus();
        for (QChar c : call) {
            w.Entry().EditCall->SimulateKey(fw::Key::FromText(QString(c)));
            Settle();
        }
        w.Entry().EditCall->SimulateKey(Qt::Key_Space, QStringLiteral(" "));
        Settle();
        for (QChar c : exchange) {
            w.Entry().EditNumRX->SimulateKey(fw::Key::FromText(QString(c)));
            Settle();
        }
        const qint64 before = w.State().lists.qsoCount;
        QElapsedTimer returned;
        returned.start();
        w.Entry().EditNumRX->SimulateKey(Qt::Key_Return, QStringLiteral("\r"));
        // A QSO held at Return (the log busy) is stored a little later.
        while (returnMs && w.State().lists.qsoCount == before && returned.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        if (returnMs)
            returnMs(double(returned.nsecsElapsed()) / 1e6);
        Settle();
        return w.Entry().EditCall->Text().isEmpty() && w.State().lists.qsoCount == before + 1;
    }

    // The preferences the logger starts with in TARVIK_HOME: the log at logPath and the
    // band's frequencies; the data folder seeded. Also for the program itself (side by side).
    // checks: the program starts with the checks of kCheckItems on.
    static void WriteHome(const QString &logPath, bool checks = false) {
        fw::Paths::SeedDataFolder();
        plist doc(fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist")));
        for (int n = 1; n <= 40; ++n)
            doc.root->SetDouble("QRG" + QString::number(n),
                                DXCC::DefaultQrg((n - 1) / 4 + 1, (n - 1) % 4 + 1));
        doc.root->SetString(QStringLiteral("LogFileName"), logPath);
        if (checks)
            for (const tarvik::OptionKey &k : tarvik::OptionKeys())
                for (const char *item : kCheckItems)
                    if (k.menuItem == QLatin1String(item))
                        doc.root->SetBoolean(k.key, true);
        doc.Save();
    }

private:
    static bool Prepare(const QTemporaryDir &home, const QString &logPath,
                        const std::function<void()> &seeded) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TARVIK_HOME", home.path().toLocal8Bit());
        WriteHome(logPath);
        if (seeded)
            seeded();
        return true;
    }

    QTemporaryDir home_;
    bool env_;
    tarvik::App app_;
};

// The calls of a file WriteFreshCalls wrote.
inline QStringList ReadCalls(const QString &file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Calls for new QSOs on the log at logPath, one a line in file: count calls of MASTER.SCP of
// the length (0: any), in a fixed random order, each once, that the log does not hold on
// kBand in kMode (some it holds on other bands). Chosen here, so that the logger's process
// holds no list of calls of its own; none of a list written to the file before. False when
// there are not enough.
inline bool WriteFreshCalls(const QString &logPath, const QString &file, int length, int count,
                            unsigned seed) {
    QStringList pool;
    for (const QString &c : contesttest::MasterScpCalls())
        if (length <= 0 || c.size() == length)
            pool << c;
    const QStringList taken = ReadCalls(file); // an earlier list in the file
    fw::Database db(logPath);
    QFile out(file);
    if (pool.isEmpty() || !db.ConnectReadOnly() || !out.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    std::mt19937 rng(seed);
    std::shuffle(pool.begin(), pool.end(), rng);
    int written = 0;
    for (const QString &c : pool) {
        if (written == count)
            break;
        if (taken.contains(c))
            continue;
        const fw::SqlValue n =
            db.SQLScalar("SELECT count(*) FROM logbook WHERE callsign = ?1 AND band = ?2 AND mode = ?3",
                         {c, kBand, kMode});
        if (n.IntegerValue() == 0) {
            out.write(c.toLatin1() + '\n');
            ++written;
        }
    }
    return written == count;
}

} // namespace bench
