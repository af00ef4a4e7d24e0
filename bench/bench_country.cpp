// Country look-up speed on the generated DXCC.rsd: GetDXCC for 10,000 calls of
// MASTER.SCP (one iteration = all 10,000 calls), and a full table load.
// DXCC.rsd is taken from $TARVIK_RESOURCES, else from resources/ beside the
// bench folder of the build tree.

#include "bench/BenchMain.h"
#include "common/country/DXCC.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// Returns at most n calls in file order, and an empty list when the file can't be opened; the
// benchmark tests for that before it measures.
QStringList MasterCalls(int n) {
    QStringList calls;
    QFile f("/usr/share/hamradio-files/MASTER.SCP");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return calls;
    while (!f.atEnd() && calls.size() < n) {
        const QString line = QString::fromLatin1(f.readLine()).trimmed();
        // Blank lines and '#' comment lines are skipped before the append, so they don't use up
        // any of the n places.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        calls << line;
    }
    return calls;
}

// The static is set by running the lambda on the first call, so the tables are loaded once however
// often the benchmark function is entered. A failure is kept too: later calls return false without
// trying again.
bool LoadOnce() {
    static const bool ok = [] {
        const QString path = bench::CountryFile();
        if (path.isEmpty())
            return false;
        return DXCC::LoadTables(path).ok();
    }();
    return ok;
}

void BM_GetDXCC_MasterScp10k(benchmark::State &state) {
    if (!LoadOnce()) {
        state.SkipWithError("DXCC.rsd not found (set TARVIK_RESOURCES)");
        return;
    }
    // The library may enter this function several times while it settles the iteration count; the
    // static keeps the file from being read again each time.
    static const QStringList calls = MasterCalls(10000);
    if (calls.isEmpty()) {
        state.SkipWithError("MASTER.SCP not readable");
        return;
    }
    const QString date = QStringLiteral("2023-06-01");
    int unknown = 0;
    for (auto _ : state) {
        // Starting from zero in each iteration makes the counter hold the unknown calls of one
        // pass, not a sum that grows with the iteration count.
        unknown = 0;
        for (const QString &call : calls) {
            const Country c = DXCC::GetDXCC(call, date);
            if (c.DXCC == QLatin1String("??"))
                ++unknown;
            benchmark::DoNotOptimize(c.Zone);
        }
    }
    state.counters["calls"] = calls.size();
    state.counters["unknown"] = unknown;
    // The rate is calls per second and kInvert turns it into seconds per call: 10,000 calls over 5
    // iterations in 0.1 s are 500,000 per second, shown as 2 us.
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(calls.size()) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetDXCC_MasterScp10k)->Unit(benchmark::kMillisecond);

void BM_LoadTables(benchmark::State &state) {
    const QString path = bench::CountryFile();
    if (path.isEmpty()) {
        state.SkipWithError("DXCC.rsd not found (set TARVIK_RESOURCES)");
        return;
    }
    // Loads directly and not through LoadOnce, which would do the work only the first time.
    for (auto _ : state)
        benchmark::DoNotOptimize(DXCC::LoadTables(path).ok());
    state.counters["rows"] = DXCC::prefixcount + DXCC::FullCallCount + DXCC::dxcount;
}
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMillisecond);

} // namespace

TARVIK_BENCHMARK_MAIN()
