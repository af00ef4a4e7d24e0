// The claimed score of a definition-file contest from the running totals of the log.
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/contest/PluginRules.h"

namespace Plugin {

using tarvik::KeyText;
using tarvik::ScoreTotals;

namespace {

// A key that was never counted reads as 0, so callers need not tell an absent entry from an empty
// one.
std::int64_t Get(const std::map<QString, std::int64_t> &m, const QString &key) {
    const auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}

bool EntityWorked(const ScoreTotals &t, const QString &entity) {
    return Get(t.entityRows, KeyText(entity)) > 0;
}

bool EntityWorkedOn(const ScoreTotals &t, const QString &entity, int band) {
    return Get(t.entityOnBand, tarvik::BandValueKey(entity, BandWord(band))) > 0;
}

} // namespace

// Sums the multipliers in one of two ways, by contest totals or band by band with a factor, and
// then joins them with the points by the first formula that applies. It only reads the totals, so
// it can be called again after each change of the log.
tarvik::ScoreLine Engine::Score(const tarvik::ContestContext &, const ScoreTotals &t) const {
    const bool kind1 = !r_.Multi1.isEmpty();
    const bool kind2 = !r_.Multi2.isEmpty();
    const bool multipliers = kind1 || kind2;
    std::array<bool, 11> allowed{};
    bool weighted = false;
    for (int b = 1; b <= 10; ++b) {
        allowed[b] = r_.AllowedBands[b];
        // One allowed band with a factor other than 1 is enough to force the sum per band, as the
        // contest-wide counts no longer tell on which band a multiplier was worked. Without any
        // multiplier kind the sum is dropped later, so no weighting is needed.
        if (allowed[b] && r_.MultiMultiplier[b] != 1)
            weighted = multipliers;
    }
    const QStringList weVe{QStringLiteral("W"), QStringLiteral("VE")};
    const bool weVeTerm = r_.DXCCextraMultiState && (r_.StatesExtraM1 || r_.StatesExtraM2);
    const bool areaTerm = r_.DXCCextraMultiArea;

    std::int64_t m = 0;
    if (!weighted) {
        if (kind1)
            m += t.m1Count;
        if (kind2)
            m += t.m2Count;
        // Adds 1 for each entity worked at all, or 1 for each allowed band it was worked on when
        // multipliers count per band. An entity worked on three allowed bands gives 1 or 3.
        auto term = [&](const QStringList &entities) {
            for (const QString &e : entities) {
                if (!r_.MultiOnEachBand) {
                    m += EntityWorked(t, e) ? 1 : 0;
                    continue;
                }
                for (int b = 1; b <= 10; ++b)
                    m += allowed[b] && EntityWorkedOn(t, e, b) ? 1 : 0;
            }
        };
        if (weVeTerm)
            term(weVe);
        if (areaTerm)
            term(r_.UsedCallAreas);
    } else {
        for (int b = 1; b <= 10; ++b) {
            if (!allowed[b])
                continue;
            // The factor applies to each multiplier of the band: 3 on a band with factor 2 and 5
            // on a band with factor 1 make 11.
            const std::int64_t w = r_.MultiMultiplier[b];
            const QString band = KeyText(BandWord(b));
            if (kind1)
                m += w * Get(t.m1PerBand, band);
            if (kind2)
                m += w * Get(t.m2PerBand, band);
            if (weVeTerm)
                for (const QString &e : weVe)
                    m += EntityWorkedOn(t, e, b) ? w : 0;
            if (areaTerm && r_.MultiOnEachBand)
                for (const QString &e : r_.UsedCallAreas)
                    m += EntityWorkedOn(t, e, b) ? w : 0;
        }
        // Call-area entities counted once for the contest: each once when worked at all.
        if (areaTerm && !r_.MultiOnEachBand)
            for (const QString &e : r_.UsedCallAreas)
                m += EntityWorked(t, e) ? 1 : 0;
    }

    std::int64_t continents = 0;
    // At most six continents count, as Antarctica is not among them. The names are looked up
    // without KeyText, so their upper case has to match the keys of continentRows.
    if (r_.CntAsSupermulti)
        for (const char *c : {"AF", "AS", "EU", "NA", "OC", "SA"})
            continents += Get(t.continentRows, QLatin1String(c)) > 0 ? 1 : 0;

    tarvik::ScoreLine s;
    s.shown = true;
    s.points = t.points;
    s.multipliers = m;
    const QString points = tarvik::FormatGrouped(t.points) +
                           (r_.CntAsSupermulti ? QStringLiteral(" Pts") : QStringLiteral(" QSO Pts"));
    const QString mpl = tarvik::FormatGrouped(m);
    // The order of these branches matters: a definition without multiplier kinds scores its points
    // alone, even if extra entity terms were summed above, and adding multipliers takes precedence
    // over the continent factor.
    if (!multipliers) {
        s.multipliers = 0;
        s.score = t.points;
        s.text = points;
    } else if (r_.AddMultiForSum) {
        s.score = t.points + m;
        s.text = points + QStringLiteral(" + ") + mpl + QStringLiteral(" Mpl = ") +
                 tarvik::FormatGrouped(s.score) + QStringLiteral(" Total");
    } else if (r_.CntAsSupermulti) {
        // 100 points, 20 multipliers and 4 continents give 8000. While no continent is counted,
        // the score stays 0.
        s.score = t.points * m * continents;
        s.text = points + QStringLiteral(" x ") + mpl + QStringLiteral(" Mpl x ") +
                 QString::number(continents) + QStringLiteral(" Cnt = ") + tarvik::FormatGrouped(s.score) +
                 QStringLiteral(" Total");
    } else {
        s.score = t.points * m;
        s.text = points + QStringLiteral(" x ") + mpl + QStringLiteral(" Mpl = ") +
                 tarvik::FormatGrouped(s.score) + QStringLiteral(" Total");
    }
    return s;
}

} // namespace Plugin
