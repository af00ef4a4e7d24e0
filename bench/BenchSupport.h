// Helpers the benchmarks share.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace bench {

// The run CI makes of every benchmark (TARVIK_BENCH_SMALL set): each program once, at a small
// size, to its end, so that one that fails is seen; its figures mean nothing.
inline bool Small() {
    static const bool small = qEnvironmentVariableIsSet("TARVIK_BENCH_SMALL");
    return small;
}

// n, or small in the small run.
inline int Sized(int n, int small) {
    return Small() ? small : n;
}

// The built resources folder that holds every one of names: TARVIK_RESOURCES first, then the
// build tree next to the benchmark, then the usual build folders seen from the source tree.
// Empty when none holds them.
inline QString ResourceFolder(const QStringList &names) {
    QStringList candidates;
    const QByteArray res = qgetenv("TARVIK_RESOURCES");
    if (!res.isEmpty())
        candidates << QString::fromLocal8Bit(res);
    candidates << QFileInfo("/proc/self/exe").canonicalPath() + "/../resources"
               << "resources"
               << "../resources"
               << "build/resources"
               << "build-bench/resources";
    for (const QString &c : candidates)
        if (std::all_of(names.begin(), names.end(),
                        [&c](const QString &n) { return QFileInfo::exists(c + '/' + n); }))
            return c;
    return QString();
}

// The value at fraction p of the sorted values (0.5 the median, 1 the largest); 0 for none.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The median (the upper middle one of an even count); 0 for none.
inline double Median(std::vector<double> v) {
    return Percentile(std::move(v), 0.5);
}

// The built country database (see ResourceFolder); empty when not found.
inline QString CountryFile() {
    const QString folder = ResourceFolder({QStringLiteral("DXCC.rsd")});
    return folder.isEmpty() ? folder : folder + QStringLiteral("/DXCC.rsd");
}

} // namespace bench
