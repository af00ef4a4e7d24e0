#include "tarvik/entry/LiveCheck.h"

#include "tarvik/entry/EntryChecks.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/core/MainState.h"

#include "common/country/Calculations.h"
#include "common/country/ContestTypes.h"

namespace tarvik::entry {

namespace {

constexpr double kSunAltitude = -0.8333333333;
const QString kItuTable = QStringLiteral("ITU zones (internal)");

bool IsWorVE(const QString &dxcc) {
    return Same(dxcc, QStringLiteral("W")) || Same(dxcc, QStringLiteral("VE"));
}

bool InEurope(const QString &cnt) {
    return Same(cnt, QStringLiteral("Eu"));
}

} // namespace

StatusText StatusFor(int contestIdx, const QSO &q, const QString &mode, const QString &myCnt) {
    const bool m1 = !q.m1.isEmpty(), m2 = !q.m2.isEmpty();
    const bool unknown = q.DXCC == QLatin1String("??");
    switch (ContestCaps(contestIdx).rules) {
    case ContestRules::DXpedition:
    case ContestRules::WAG:
    case ContestRules::Unsupported:
        return {m1 ? NeededCountry(q.m1) : QString(), {}};
    case ContestRules::WWDX:
        if (m1 && m2)
            return {kCqAndDxccMulti, {}};
        if (m1)
            return {NeededCountry(q.m1), {}};
        if (m2)
            return {NeededZone(q.m2), {}};
        return {};
    case ContestRules::FieldDay:
    case ContestRules::VHF:
        return {};
    case ContestRules::IARU:
        return {m1 ? NeededZone(q.m1) : QString(), {}};
    case ContestRules::WAEDC: {
        if (Same(mode, QStringLiteral("RTTY")))
            return {m1 ? NeededMulti(q.m1) : QString(), {}};
        const bool allowed = InEurope(myCnt) != InEurope(q.Cnt);
        if (allowed)
            return {m1 ? NeededMulti(q.m1) : QString(), {}};
        if (unknown)
            return {kDxccUnknown, kOlive};
        return {kNotAllowed, kRed};
    }
    case ContestRules::WPX:
        return {m1 ? NeededMulti(q.m1) : QString(), {}};
    case ContestRules::ARRLDXSide:
        if (IsWorVE(q.DXCC))
            return {};
        if (unknown)
            return {kDxccUnknown, kOlive};
        return {kNotAllowed, kRed};
    case ContestRules::ARRLWVESide:
        if (IsWorVE(q.DXCC))
            return {kNotAllowed, kRed};
        return {m1 ? NeededMulti(q.m1) : QString(), {}};
    case ContestRules::Definition:
        break;
    }
    // A contest from a definition file.
    if (q.id == 99)
        return {kNotAllowed, kRed};
    if (m2)
        return {NeededCountry(q.m2), {}};
    if (m1)
        return {NeededCountry(q.m1), {}};
    return {};
}

int ZoneShown(int contestIdx, const QSO &q, bool pluginCountsItu) {
    const ContestType &contest = ContestCaps(contestIdx);
    if (contest.zone == ZoneKind::ITU || (!contest.builtin && pluginCountsItu))
        return q.ITU;
    return q.cq;
}

QString DistanceLine(int distance, const QString &unit, int heading, const QString &sunrise,
                     const QString &sunset) {
    return QString::number(distance) + unit + "   " + QString::number(heading) + "deg   SR: " + sunrise +
           "   SS: " + sunset;
}

LiveResult RunLiveCheck(const LiveInput &in, EntryChecks &checks) {
    const MainState &st = checks.State();
    EntryLinks &links = checks.Links();
    LiveResult r;
    const QString unit = UnitText(st.times.DistancesIn);
    if (in.call.isEmpty())
        r.status.color = kGreen;
    r.lastCheckedQrg = LeadingNumber(links.AVFOQRG()) * 1000.0;
    const bool opCommand = in.call.left(3).compare(QLatin1String("OP:"), Qt::CaseInsensitive) == 0;
    r.mask =
        (opCommand ? QString() : QStringLiteral(">")) + QString(CallText::kCallFieldPlaces, QLatin1Char('&'));

    r.checked = IsCheckedText(in.call);
    if (!r.checked) {
        r.clearStatus2 = true;
    } else {
        QSO &q = r.q;
        q.DateTime = SqlDateTime(in.utc);
        q.Callsign = in.call;
        q.Band = in.band;
        q.Mode = in.mode;
        checks.CheckForMulti(q);

        if (q.DXCC != QLatin1String("??")) {
            const int distance = Calculations::CalcDist(st.own.MyLocator, q.Locator);
            const int heading = Calculations::CalcHeading(st.own.MyLocator, q.Locator);
            r.heading = heading;
            r.distLine = DistanceLine(distance, unit, heading,
                                      Calculations::CalcSunRise(q.Locator, in.utc, kSunAltitude),
                                      Calculations::CalcSunSet(q.Locator, in.utc, kSunAltitude));
            r.drawMap = true;
        }

        r.cnt = q.Cnt;
        r.cntry = q.Country;
        r.dxcc = q.DXCC;
        const Plugin::Rules &rules = Plugin::Model();
        const bool itu = Plugin::Loaded() &&
                         (Same(rules.MultiTableName, kItuTable) || Same(rules.MultiTableTwoName, kItuTable));
        const int zone = ZoneShown(st.contest.ContestIdx, q, itu);
        r.zone = zone >= 1 ? QString::number(zone) : QString();
        const ZoneKind received = ContestCaps(st.contest.ContestIdx).zone;
        if (received == ZoneKind::CQ && q.cq >= 1)
            r.numRx = QString::number(q.cq);
        if (received == ZoneKind::ITU && q.ITU >= 1)
            r.numRx = QString::number(q.ITU);
        r.status = StatusFor(st.contest.ContestIdx, q, in.mode, st.own.MyCnt);

        if (r.status.text.isEmpty()) {
            if (st.contest.PluginContest)
                r.dupe = checks.LogOpen() && checks.Score().IsOpen() && checks.Score().IsDupe(q);
            else if (checks.LogOpen())
                r.dupe = checks.HasQso(q.Callsign, q.Band, q.Mode,
                                       ContestCaps(st.contest.ContestIdx).dupeByBandOnly);
            if (r.dupe)
                r.status = {DupeText(in.call), kRed};
        }
    }
    r.armSearch = in.call.size() >= 3;
    r.clearList = !r.armSearch;
    return r;
}

} // namespace tarvik::entry
