#include "tarvik/bandmap/SpotTable.h"

#include "framework/core/Format.h"

namespace tarvik::bandmap {

QString FormatKHz(double kHz) {
    return fw::Format(kHz, QStringLiteral("#.0"));
}

std::vector<QStringList> TableRows(const SpotStore &store) {
    std::vector<QStringList> rows;
    const std::vector<const StoredSpot *> all = store.All();
    rows.reserve(all.size());
    for (const StoredSpot *s : all)
        rows.push_back(
            {s->spot.callsign, FormatKHz(s->spot.qrg), s->time.toString(QStringLiteral("HH:mm:ss"))});
    return rows;
}

int CompareFrequencyTexts(const QString &a, const QString &b) {
    const double x = fw::Val(a), y = fw::Val(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace tarvik::bandmap
