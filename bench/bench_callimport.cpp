// Import of Debian's MASTER.SCP (about 85,000 contest calls) into Callvault.rsd:
// into a new file, and once more over a file that already holds every call.
#include "bench/BenchMain.h"

#include "callimport/core/CallDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace callimport;

namespace {

// Times CallDatabase::ImportFile on one installed call list, first into a freshly prepared
// database in each round, then into a database filled once before the loop. Both benchmarks work
// in a temporary directory and are skipped with an error when the list is not installed.
const char *const kMasterScp = "/usr/share/hamradio-files/MASTER.SCP";

void BM_ImportMasterScpNewFile(benchmark::State &state) {
    if (!QFileInfo::exists(kMasterScp)) {
        state.SkipWithError("MASTER.SCP not installed (hamradio-files)");
        // SkipWithError only marks the benchmark as failed; the return is what leaves the
        // function.
        return;
    }
    QTemporaryDir dir;
    const QString db = dir.path() + "/Callvault.rsd";
    int lines = 0;
    for (auto _ : state) {
        // Deleting and preparing the database stay outside the measured time, yet must run each
        // round so that the import meets no earlier calls.
        state.PauseTiming();
        QFile::remove(db);
        CallDatabase::Prepare(db, nullptr);
        state.ResumeTiming();
        const auto r = CallDatabase::ImportFile(db, CallDatabase::ListKind::Contest, kMasterScp);
        if (r.status != CallDatabase::ImportResult::Status::Imported)
            state.SkipWithError(r.error.toUtf8().constData());
        lines = r.records + r.skipped;
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ImportMasterScpNewFile)->Unit(benchmark::kMillisecond);

// The untimed import under DX puts the calls in place; the timed rounds import the same list under
// Contest without resetting the file, so later rounds also follow an earlier Contest import.
void BM_ImportMasterScpExistingFile(benchmark::State &state) {
    if (!QFileInfo::exists(kMasterScp)) {
        state.SkipWithError("MASTER.SCP not installed (hamradio-files)");
        return;
    }
    QTemporaryDir dir;
    const QString db = dir.path() + "/Callvault.rsd";
    CallDatabase::Prepare(db, nullptr);
    CallDatabase::ImportFile(db, CallDatabase::ListKind::DX, kMasterScp);
    for (auto _ : state) {
        const auto r = CallDatabase::ImportFile(db, CallDatabase::ListKind::Contest, kMasterScp);
        if (r.status != CallDatabase::ImportResult::Status::Imported)
            state.SkipWithError(r.error.toUtf8().constData());
    }
}
BENCHMARK(BM_ImportMasterScpExistingFile)->Unit(benchmark::kMillisecond);

} // namespace

TARVIK_BENCHMARK_MAIN()
