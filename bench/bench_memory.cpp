// The logger's resident memory with its main window open (offscreen) on a CQ WW log of 5,000
// and of 50,000 made-up QSOs (calls from MASTER.SCP) with the shipped callsign database, after
// five QSOs typed as the operator types them (previous QSOs, similar calls and the multiplier
// check on), so that what the checks keep in memory is there. Prints:
//   rss_5k_mb               on the 5,000-QSO log
//   rss_50k_mb              on the 50,000-QSO log
//   rss_growth_100_qso_mb   what 100 more typed QSOs add on the 50,000-QSO log

#include "bench/BenchApp.h"

#include <cstdio>

using namespace tarvik;

namespace {

constexpr int kFirst = 5;
constexpr int kMore = 100;

int Logger(int argc, char **argv, const QString &logPath, const QString &callsFile) {
    const QStringList calls = bench::ReadCalls(callsFile);
    bench::Logger logger(argc, argv, logPath);
    if (!logger.Ok() || !logger.OnBandAndMode() || calls.size() < kFirst + kMore) {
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
        bench::Logger::Idle(1500);
        return true;
    };
    if (!type(kFirst))
        return 1;
    const double open = bench::ResidentMb();
    std::printf("rss_mb: %.1f\n", open);
    std::fflush(stdout);
    if (!type(kMore))
        return 1;
    std::printf("rss_growth_mb: %.1f\n", bench::ResidentMb() - open);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--logger")
        return Logger(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    const QString small = dir.filePath("cqww5k.rsd"), large = dir.filePath("cqww50k.rsd");
    const QString smallCalls = dir.filePath("calls5k.txt"), largeCalls = dir.filePath("calls50k.txt");
    if (!bench::MakeContestLog(small, kWWDX, 5000) || !bench::MakeContestLog(large, kWWDX, bench::kLogSize) ||
        !bench::WriteFreshCalls(small, smallCalls, 6, kFirst + kMore, 99u) ||
        !bench::WriteFreshCalls(large, largeCalls, 6, kFirst + kMore, 99u))
        return 1;
    const std::map<QString, double> five = bench::RunSelf({"--logger", small, smallCalls});
    const std::map<QString, double> fifty = bench::RunSelf({"--logger", large, largeCalls});
    if (!five.count("rss_mb") || !fifty.count("rss_growth_mb"))
        return 1;
    std::fprintf(stderr, "5,000-QSO log: 100 more QSOs add %.1f MB\n", five.at("rss_growth_mb"));
    std::printf("rss_5k_mb: %.1f\n", five.at("rss_mb"));
    std::printf("rss_50k_mb: %.1f\n", fifty.at("rss_mb"));
    std::printf("rss_growth_100_qso_mb: %.1f\n", fifty.at("rss_growth_mb"));
    return 0;
}
