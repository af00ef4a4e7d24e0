#include "tarvik/logging/CountryFill.h"

#include "common/country/ContestTypes.h"

namespace tarvik::logging {

namespace {

// An exchange that took the country's zone when the QSO was logged: empty, or the zone 0 of
// a call the country file did not place.
bool ZoneOfCountry(const QString &numrx) {
    const QString t = numrx.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

} // namespace

std::vector<CountryFix> CountryFixes(const std::vector<DBModul::LogRow> &rows, const LogOwner &owner,
                                     const Plugin::Rules &rules, const CountryLookup &lookup) {
    std::vector<CountryFix> out;
    const ContestType &contest = ContestCaps(owner.contestIdx);
    const bool zoneExchange = contest.builtin && contest.exchange && contest.zone != ZoneKind::None;
    for (const DBModul::LogRow &row : rows) {
        if (!row.dxcc.trimmed().isEmpty())
            continue;
        const QString call = row.callsign.trimmed();
        const Country country = lookup(call, row.datetime.left(10));
        if (country.DXCC.isEmpty() || country.DXCC == QLatin1String("??"))
            continue;
        const bool zoneTaken = zoneExchange && ZoneOfCountry(row.numrx);
        EditFields f;
        f.datetime = row.datetime;
        f.call = row.callsign;
        f.band = row.band;
        f.mode = row.mode;
        f.rstTX = QString::number(row.rsttx);
        f.rstRX = QString::number(row.rstrx);
        f.cq = QString::number(row.cq);
        f.numTX = row.numtx;
        f.numRX = zoneTaken ? QString() : row.numrx;
        f.station = row.trcvr;
        f.op = row.op;
        // The QSO was stored as it stands: it is not judged again, and a definition's question on
        // its exchange is not asked.
        const EditPlan plan = PlanEdit(
            f, owner, country, rules, [](Question) { return true; }, false);
        if (plan.declined)
            continue;
        CountryFix fix;
        fix.id = row.id;
        for (const char *name : {"dxcc", "cnt", "cq", "m1", "m2", "callarea"})
            if (plan.columns.Has(QLatin1String(name)))
                fix.columns.Set(QLatin1String(name), plan.columns.Value(QLatin1String(name)));
        if (zoneTaken && plan.columns.Has(QStringLiteral("numrx")))
            fix.columns.Set(QStringLiteral("numrx"), plan.columns.Value(QStringLiteral("numrx")));
        out.push_back(std::move(fix));
    }
    return out;
}

} // namespace tarvik::logging
