#include "tarvik/stats/CallStats.h"

#include "tarvik/logdb/StatsQueries.h"

#include "framework/core/Format.h"

#include <map>

namespace tarvik::stats {

namespace {

// Band index 1..10 of a band word, 0 for none.
int BandIndex(const QStringList &words, const QString &band) {
    for (int i = 0; i < words.size() && i < 10; ++i)
        if (!band.isEmpty() && words.at(i).compare(band, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

} // namespace

CallStats CountCalls(fw::Database &db, const QStringList &bandWords, const std::optional<QString> &entity,
                     const Cancelled &cancelled) {
    CallStats out;
    DBModul::StatsQueries q(db, cancelled);
    auto fail = [&] {
        out = CallStats();
        out.ok = false;
        out.error = q.LastError();
        return out;
    };
    if (!q.Snapshot())
        return fail();
    const std::optional<int> total = q.QsoTotal(entity);
    if (!total)
        return fail();
    out.total = *total;
    CallRow *row = nullptr;
    bool first = true;
    const bool ok = q.EachCallQso(
        entity, [&](const QString &call, const QString &band, const QString &mode, const QString &doub) {
            if (first || call != row->call) {
                out.rows.emplace_back();
                row = &out.rows.back();
                row->call = call;
                first = false;
            }
            if (doub.compare(QLatin1String("double"), Qt::CaseInsensitive) == 0)
                return;
            ++row->qsos;
            const int b = BandIndex(bandWords, band);
            if (b > 0 && !mode.isEmpty())
                row->bands[static_cast<size_t>(b - 1)] += mode.at(0);
        });
    if (!ok)
        return fail();
    std::map<int, int> byQsos;
    for (CallRow &r : out.rows) {
        for (const QString &cell : r.bands)
            if (!cell.isEmpty())
                ++r.bandCount;
        if (r.bandCount > 0)
            ++out.byBands[static_cast<size_t>(r.bandCount - 1)];
        if (r.qsos > 0)
            ++byQsos[r.qsos];
    }
    out.byQsos.assign(byQsos.begin(), byQsos.end());
    return out;
}

QString TotalText(int total) {
    return QStringLiteral("Total QSOs: ") + QString::number(total);
}

QString CallsText(int calls) {
    return QStringLiteral("Different Calls: ") + QString::number(calls);
}

QString BandCountText(int bands, int calls) {
    return QString::number(bands) + QStringLiteral("-Band QSOs: ") + QString::number(calls);
}

int CompareQsoCells(const QString &a, const QString &b) {
    const double x = fw::Val(a), y = fw::Val(b);
    return x > y ? 1 : (x < y ? -1 : 0);
}

} // namespace tarvik::stats
