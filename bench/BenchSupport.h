// Helpers the benchmarks share.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace bench {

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

// The built country database (see ResourceFolder); empty when not found.
inline QString CountryFile() {
    const QString folder = ResourceFolder({QStringLiteral("DXCC.rsd")});
    return folder.isEmpty() ? folder : folder + QStringLiteral("/DXCC.rsd");
}

} // namespace bench
