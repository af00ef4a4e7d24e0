// Helpers the benchmarks share.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace bench {

// The built country database: TARVIK_RESOURCES first, then the build tree next to the
// benchmark, then the usual build folders seen from the source tree.
inline QString CountryFile() {
    QStringList candidates;
    const QByteArray res = qgetenv("TARVIK_RESOURCES");
    if (!res.isEmpty())
        candidates << QString::fromLocal8Bit(res) + "/DXCC.rsd";
    candidates << QFileInfo("/proc/self/exe").canonicalPath() + "/../resources/DXCC.rsd"
               << "resources/DXCC.rsd"
               << "../resources/DXCC.rsd"
               << "build/resources/DXCC.rsd"
               << "build-bench/resources/DXCC.rsd";
    for (const QString &c : candidates)
        if (QFileInfo::exists(c))
            return c;
    return QString();
}

} // namespace bench
