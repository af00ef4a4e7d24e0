// The logger's resident memory with its main window open (offscreen) on a CQ WW log of 5,000
// and of 50,000 made-up QSOs (calls from MASTER.SCP) with the shipped callsign database, after
// five QSOs typed as the operator types them (previous QSOs, similar calls and the multiplier
// check on), so that what the checks keep in memory is there; then, on a log of 200,000, the
// same at rest and once more after each of the six statistics windows is opened (Rate, Best
// Times, Continents, DXCCs, Multis, Calls) and has counted the log. Prints:
//   rss_5k_mb               on the 5,000-QSO log
//   rss_50k_mb              on the 50,000-QSO log (goal <= 90)
//   rss_growth_100_qso_mb   what 100 more typed QSOs add on the 50,000-QSO log
//   rss_200k_mb             on the 200,000-QSO log at rest after the start (goal <= 170)
//   rss_200k_windows_mb     the highest of it at rest after a statistics window opened and
//                           counted the log, each window on its own (goal <= 170)
//   rss_200k_all_windows_mb at rest with all six open at once
//   rss_200k_peak_mb        the highest resident memory of that run (VmHWM)
//   rss_50k_send_all_before_mb  the logger on a 50,000-QSO log at rest, before a station program
//                               asks to pair with it
//   rss_50k_send_all_mb         the same at rest once the pairing's "Send all logged QSOs?",
//                               answered OK, has sent all 50,000 to it
//   country_fill_200k_s         the logger started on a 200,000-QSO log whose QSOs have no country
//                               (written by another program): the time until every QSO has its own
//   country_fill_200k_peak_mb   the highest resident memory of that run (VmHWM)
//   country_fill_200k_rest_mb   its memory at rest afterwards
//   country_fill_200k_stall_ms  the longest the window's event loop did not answer meanwhile

#include "bench/BenchApp.h"

#include "tarvik/lan/LanLink.h"

#include "framework/core/UdpGroupSocket.h"
#include "framework/gui/Dialogs.h"

#include <QProcess>
#include <QTimer>

#include "framework/core/Thread.h"
#include "framework/gui/Menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unistd.h>

using namespace tarvik;

namespace {

constexpr int kFirst = 5;
const int kMore = bench::Sized(100, 5);
const int kHuge = bench::Sized(200000, 1000);
const int kSmallLog = bench::Sized(5000, 100);

// The statistics windows, by their Window menu items.
constexpr const char *kStatisticsWindows[] = {"WindowRate", "WindowBestTimes", "WindowContinents",
                                              "WindowDXCC", "WindowMulti",     "WindowCalls"};

// Runs the event loop until no background job has run for half a second (at most 5 minutes),
// then a second more: the statistics have counted and handed their results over.
void Rest() {
    QElapsedTimer t;
    t.start();
    for (int quiet = 0; quiet < 5 && t.elapsed() < 5 * 60 * 1000;) {
        bench::Logger::Idle(100);
        quiet = fw::Thread::RunningCount() == 0 ? quiet + 1 : 0;
    }
    bench::Logger::Idle(bench::Sized(1000, 100));
}

// Closes every window but the main window.
void CloseOthers(fw::Window &main) {
    for (fw::Window *w : fw::Window::OpenWindows())
        if (w != &main)
            w->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Rest();
}

// A value of /proc/self/status in MB (VmHWM: the highest resident memory so far).
double StatusMb(const char *key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// windows: the statistics windows are opened after the first QSOs, in turn.
int Logger(int argc, char **argv, const QString &logPath, const QString &callsFile, bool windows) {
    const QStringList calls = bench::ReadCalls(callsFile);
    bench::Logger logger(argc, argv, logPath);
    if (!logger.Ok() || !logger.OnBandAndMode() || calls.size() < kFirst + (windows ? 0 : kMore)) {
        std::fprintf(stderr, "the logger did not open %s\n", qPrintable(logPath));
        return 1;
    }
    int next = 0;
    auto type = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const QString &call = calls.at(next++);
            const int zone = DXCC::GetDXCC(call, QDateTime::currentDateTimeUtc()).Zone;
            if (!logger.TypeQso(call, QString::number(zone > 0 ? zone : 14))) {
                std::fprintf(stderr, "the QSO with %s was not logged\n", qPrintable(call));
                return false;
            }
        }
        bench::Logger::Idle(bench::Sized(1500, 100));
        return true;
    };
    if (!type(kFirst))
        return 1;
    if (windows)
        Rest();
    const double open = bench::ResidentMb();
    std::printf("rss_mb: %.1f\n", open);
    std::fflush(stdout);
    if (windows) {
        // Each window on its own (opened, counted, closed again), then all six open at once.
        double highest = 0;
        for (const bool together : {false, true}) {
            for (const char *item : kStatisticsWindows) {
                if (!fw::MenuBar::Instance().Choose(QString::fromLatin1(item))) {
                    std::fprintf(stderr, "the window of %s did not open\n", item);
                    return 1;
                }
                Rest();
                const double rss = bench::ResidentMb();
                std::fprintf(stderr, "200,000-QSO log, %s opened%s: %.1f MB at rest\n", item,
                             together ? " beside the others" : "", rss);
                if (!together) {
                    highest = std::max(highest, rss);
                    CloseOthers(logger.Window());
                }
            }
        }
        std::printf("rss_windows_mb: %.1f\n", highest);
        std::printf("rss_all_windows_mb: %.1f\n", bench::ResidentMb());
        std::printf("rss_peak_mb: %.1f\n", StatusMb("VmHWM:"));
        return 0;
    }
    if (!type(kMore))
        return 1;
    std::printf("rss_growth_mb: %.1f\n", bench::ResidentMb() - open);
    return 0;
}

// The logger on the log; a station program on a log of its own asks to pair with it, and the
// operator answers OK to both questions; once the station holds every QSO, the memory at rest.
int SendAll(int argc, char **argv, const QString &logPath, int port) {
    bench::Logger logger(argc, argv, logPath);
    if (!logger.Ok())
        return 1;
    tarvik::WinMain &w = logger.Window();
    w.AutoLAN->BindAddress = QHostAddress(QStringLiteral("127.0.0.2"));
    w.AutoLAN->GroupTargets = {QHostAddress(QStringLiteral("127.0.0.2")),
                               QHostAddress(QStringLiteral("127.0.0.3"))};
    w.State().own.station = QStringLiteral("Station 1"); // the QSOs' station (MakeContestLog)
    w.State().LAN.LANOn = true;
    w.State().LAN.LanMode = 1;
    w.State().LAN.Port = port;
    w.RestartLan();
    Rest();
    std::printf("rss_before_mb: %.1f\n", bench::ResidentMb());
    std::fflush(stdout);
    QTemporaryDir dir;
    QProcess partner;
    partner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    partner.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tarvik-lanstation"),
                  QStringList{"--name", "S2", "--log", dir.filePath("s2.rsd"), "--bind", "127.0.0.3",
                              "--targets", "127.0.0.2,127.0.0.3", "--port", QString::number(port),
                              "--contest", QString::number(kWWDX)});
    if (!partner.waitForStarted(10000))
        return 1;
    const auto ask = [&partner](const QString &command) {
        partner.write((command + "\n").toUtf8());
        QElapsedTimer t;
        t.start();
        while (!partner.canReadLine() && t.elapsed() < 10000)
            bench::Logger::Idle(20);
        return QString::fromUtf8(partner.readLine()).trimmed();
    };
    // What the partner refuses is told, and waits; the made-up log holds only QSOs it takes.
    bool told = false;
    fw::DialogScript::SetFailureHook([&told](const QString &text) {
        told = true;
        std::fprintf(stderr, "told: %s\n", qPrintable(text.left(200)));
    });
    fw::DialogScript::Push(QStringLiteral("OK")); // "... wants to sync with your log"
    fw::DialogScript::Push(QStringLiteral("OK")); // "Send all logged QSOs?"
    // The questions wait: the operator opens them (Ctrl+J) as they come.
    const auto answerWaiting = [&w] {
        while (w.OpenQuestion()) {
        }
    };
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000 && (!w.Lan() || w.Lan()->Partners().empty())) {
        ask(QStringLiteral("pair 127.0.0.2"));
        bench::Logger::Idle(1000);
        answerWaiting();
    }
    // Sent: the partner holds every QSO, and nothing is left in the queue.
    const auto sent = [&w] {
        const auto partners = w.Lan() ? w.Lan()->Partners() : std::vector<tarvik::lan::PartnerInfo>();
        return partners.empty() || (partners.front().pending == 0 && partners.front().inFlight == 0);
    };
    const QString holds = QStringLiteral("qsos=") + QString::number(bench::kLogSize);
    QString state;
    while (t.elapsed() < 10 * 60 * 1000 && !(state.split(QLatin1Char(' ')).contains(holds) && sent())) {
        bench::Logger::Idle(bench::Sized(1000, 100));
        answerWaiting();
        state = ask(QStringLiteral("state"));
    }
    std::fprintf(stderr, "the partner holds %s\n", qPrintable(state));
    if (told || !state.split(QLatin1Char(' ')).contains(holds)) {
        std::fprintf(stderr, "the partner does not hold all %d QSOs\n", bench::kLogSize);
        return 1;
    }
    Rest();
    std::printf("rss_sent_mb: %.1f\n", bench::ResidentMb());
    partner.write("quit\n");
    partner.waitForFinished(10000);
    return 0;
}

// The logger started on a log whose QSOs have no country: until every QSO has its own, the longest
// wait of a timer of the window's event loop, then the memory.
int Countries(int argc, char **argv, const QString &logPath) {
    QElapsedTimer t;
    t.start();
    bench::Logger logger(argc, argv, logPath);
    if (!logger.Ok())
        return 1;
    const auto left = [] {
        return DBModul::DBase
                   ? DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE dxcc = ''").IntegerValue()
                   : -1;
    };
    QElapsedTimer tick;
    tick.start();
    qint64 stall = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { stall = std::max(stall, tick.restart()); });
    beat.start(20);
    // Done once the number left (calls the country file can't place) stays for two seconds.
    std::int64_t last = left();
    qint64 changed = t.elapsed();
    while (t.elapsed() - changed < 2000 && t.elapsed() < 10 * 60 * 1000) {
        bench::Logger::Idle(200);
        if (const std::int64_t now = left(); now != last) {
            last = now;
            changed = t.elapsed();
        }
    }
    if (last < 0 || t.elapsed() - changed < 2000) {
        std::fprintf(stderr, "%lld QSOs still without a country\n", static_cast<long long>(last));
        return 1;
    }
    std::fprintf(stderr, "%lld QSOs of calls the country file can't place\n", static_cast<long long>(last));
    std::printf("fill_s: %.1f\n", double(changed) / 1000.0);
    std::printf("fill_stall_ms: %lld\n", static_cast<long long>(stall));
    beat.stop();
    Rest();
    std::printf("fill_rest_mb: %.1f\n", bench::ResidentMb());
    std::printf("fill_peak_mb: %.1f\n", StatusMb("VmHWM:"));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--countries")
        return Countries(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && QByteArray(argv[1]) == "--sendall")
        return SendAll(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 4 && (QByteArray(argv[1]) == "--logger" || QByteArray(argv[1]) == "--windows"))
        return Logger(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                      QByteArray(argv[1]) == "--windows");
    QTemporaryDir dir;
    const QString small = dir.filePath("cqww5k.rsd"), large = dir.filePath("cqww50k.rsd"),
                  huge = dir.filePath("cqww200k.rsd");
    const QString smallCalls = dir.filePath("calls5k.txt"), largeCalls = dir.filePath("calls50k.txt"),
                  hugeCalls = dir.filePath("calls200k.txt");
    if (!bench::MakeContestLog(small, kWWDX, kSmallLog) ||
        !bench::MakeContestLog(large, kWWDX, bench::kLogSize) || !bench::MakeContestLog(huge, kWWDX, kHuge) ||
        !bench::WriteFreshCalls(small, smallCalls, 6, kFirst + kMore, 99u) ||
        !bench::WriteFreshCalls(large, largeCalls, 6, kFirst + kMore, 99u) ||
        !bench::WriteFreshCalls(huge, hugeCalls, 6, kFirst, 99u))
        return 1;
    const std::map<QString, double> five = bench::RunSelf({"--logger", small, smallCalls});
    const std::map<QString, double> fifty = bench::RunSelf({"--logger", large, largeCalls});
    const std::map<QString, double> most = bench::RunSelf({"--windows", huge, hugeCalls});
    if (!five.count("rss_mb") || !fifty.count("rss_growth_mb") || !most.count("rss_peak_mb"))
        return 1;
    std::fprintf(stderr, "5,000-QSO log: 100 more QSOs add %.1f MB\n", five.at("rss_growth_mb"));
    std::printf("rss_5k_mb: %.1f\n", five.at("rss_mb"));
    std::printf("rss_50k_mb: %.1f\n", fifty.at("rss_mb"));
    std::printf("rss_growth_100_qso_mb: %.1f\n", fifty.at("rss_growth_mb"));
    std::printf("rss_200k_mb: %.1f\n", most.at("rss_mb"));
    std::printf("rss_200k_windows_mb: %.1f\n", most.at("rss_windows_mb"));
    std::printf("rss_200k_all_windows_mb: %.1f\n", most.at("rss_all_windows_mb"));
    std::printf("rss_200k_peak_mb: %.1f\n", most.at("rss_peak_mb"));
    std::fflush(stdout);
    // The 200,000-QSO log again, its countries taken away as another program might leave them.
    {
        fw::Database db(huge);
        if (!db.Connect() || !db.SQLExecute(QStringLiteral("UPDATE logbook SET dxcc = ''")))
            return 1;
    }
    const std::map<QString, double> filled = bench::RunSelf({"--countries", huge});
    if (!filled.count("fill_peak_mb"))
        return 1;
    std::printf("country_fill_200k_s: %.1f\n", filled.at("fill_s"));
    std::printf("country_fill_200k_peak_mb: %.1f\n", filled.at("fill_peak_mb"));
    std::printf("country_fill_200k_rest_mb: %.1f\n", filled.at("fill_rest_mb"));
    std::printf("country_fill_200k_stall_ms: %.0f\n", filled.at("fill_stall_ms"));
    const QString sendAllLog = dir.filePath("cqww50k-sendall.rsd");
    const std::map<QString, double> sent =
        bench::MakeContestLog(sendAllLog, kWWDX, bench::kLogSize)
            ? bench::RunSelf({"--sendall", sendAllLog, QString::number(41000 + int(getpid() % 20000))})
            : std::map<QString, double>();
    if (!sent.count("rss_sent_mb"))
        return 1;
    std::printf("rss_50k_send_all_before_mb: %.1f\n", sent.at("rss_before_mb"));
    std::printf("rss_50k_send_all_mb: %.1f\n", sent.at("rss_sent_mb"));
    std::fflush(stdout);
    return 0;
}
