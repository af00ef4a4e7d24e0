// The main of the benchmarks written with Google Benchmark: every benchmark runs (each for its
// least time in the small run), and the program fails when one of them reported an error, so
// that a benchmark that cannot run is not taken for one that ran.
#pragma once

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace bench {

// The console's report, noting whether a run failed.
class FailureNoting : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs)
            if (r.error_occurred) {
                failed = true;
                std::fprintf(stderr, "%s failed: %s\n", r.benchmark_name().c_str(), r.error_message.c_str());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed = false;
};

inline int RunBenchmarks(int argc, char **argv) {
    std::vector<char *> args(argv, argv + argc);
    static char least[] = "--benchmark_min_time=0.001";
    if (Small())
        args.push_back(least);
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;
    FailureNoting report;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return report.failed || ran == 0 ? 1 : 0;
}

} // namespace bench

#define TARVIK_BENCHMARK_MAIN()                                                                              \
    int main(int argc, char **argv) {                                                                        \
        return bench::RunBenchmarks(argc, argv);                                                             \
    }
