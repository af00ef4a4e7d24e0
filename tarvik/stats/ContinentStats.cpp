/*
 * Fills a table of QSO counts by band and continent with one query, then derives totals and shares
 * from it. If the query fails, ok and error say so and the totals and shares are not worked out.
 */
#include "tarvik/stats/ContinentStats.h"

#include "tarvik/logdb/StatsQueries.h"

#include "framework/core/Format.h"

namespace tarvik::stats {

const QStringList &ContinentCodes() {
    static const QStringList codes{"Eu", "As", "NA", "SA", "Af", "Oc", "An"};
    return codes;
}

ContinentTable CountContinents(fw::Database &db, const QStringList &bandWords,
                               const std::optional<QString> &mode, const Cancelled &cancelled) {
    ContinentTable t;
    DBModul::StatsQueries q(db, cancelled);
    if (!q.ContinentCounts(mode, bandWords, ContinentCodes(), t.counts)) {
        t.ok = false;
        t.error = q.LastError();
        return t;
    }
    for (size_t r = 0; r < 10; ++r)
        for (size_t c = 0; c < 7; ++c) {
            t.rowTotal[r] += t.counts[r][c];
            t.columnTotal[c] += t.counts[r][c];
            t.columnTotal[7] += t.counts[r][c];
        }
    // Runs after the loop, because a share needs the finished grand total; columnTotal[7] divided
    // by itself gives "100.0%". On an empty log the shares stay empty.
    if (t.Grand() > 0) {
        for (size_t r = 0; r < 10; ++r)
            t.rowShare[r] = Share(t.rowTotal[r], t.Grand());
        for (size_t c = 0; c < 8; ++c)
            t.columnShare[c] = Share(t.columnTotal[c], t.Grand());
    }
    return t;
}

QString Share(int part, int whole) {
    if (whole <= 0)
        return QString();
    return fw::Format(static_cast<double>(part) / whole, QStringLiteral("###.0%"));
}

} // namespace tarvik::stats
