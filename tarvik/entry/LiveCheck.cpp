/*
 * Works out what the entry line shows while a call or an exchange is being typed. RunLiveCheck and
 * RunExchangeCheck each fill a trial QSO, let EntryChecks complete it with CheckForMulti, ask
 * StatusFor for the contest's verdict and look for a dupe only if that verdict is empty. Nothing
 * is stored here: the caller gets a result to display. The order matters, since the later steps
 * read what CheckForMulti put into the QSO.
 */
#include "tarvik/entry/LiveCheck.h"

#include "tarvik/entry/EntryChecks.h"
#include "tarvik/entry/Esm.h"

#include "tarvik/contest/BuiltinRules.h"
#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/core/MainState.h"

#include "common/country/Calculations.h"
#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"

namespace tarvik::entry {

namespace {

constexpr double kSunAltitude = -0.8333333333;
// Compared with the table names in a plugin's rules, so the wording must match theirs, letter case
// aside.
const QString kItuTable = QStringLiteral("ITU zones (internal)");

// The typed QSO is a dupe of the log.
bool IsDupe(const QSO &q, EntryChecks &checks) {
    const MainState &st = checks.State();
    // A plugin contest asks its scorer for dupes, other contests search the log. Both test LogOpen
    // first, so a closed log gives no dupe and is not searched.
    if (st.contest.PluginContest)
        return checks.LogOpen() && checks.Score().IsOpen() && checks.Score().IsDupe(q);
    return checks.LogOpen() &&
           checks.HasQso(q.Callsign, q.Band, q.Mode, ContestCaps(st.contest.ContestIdx).dupeByBandOnly);
}

} // namespace

StatusText StatusFor(int contestIdx, const QSO &q, const QString &mode, const QString &myCnt,
                     const QString &newExchange) {
    ContestContext ctx;
    ctx.ContestIdx = contestIdx;
    ctx.MyCnt = myCnt;
    const LiveStatus s = BuiltinRulesOf(ctx.Caps()).Live(ctx, q, mode, newExchange);
    switch (s.mark) {
    case LiveMark::None:
        // Leads to the empty status at the end, which the callers take as leave to test for a
        // dupe.
        break;
    case LiveMark::Country:
        return {NeededCountry(s.value), {}};
    case LiveMark::Zone:
        return {NeededZone(s.value), {}};
    case LiveMark::CountryAndZone:
        return {kCqAndDxccMulti, {}};
    case LiveMark::Multi:
        return {NeededMulti(s.value), {}};
    case LiveMark::NotAllowed:
        return {kNotAllowed, kRed};
    case LiveMark::UnknownCountry:
        return {kDxccUnknown, kOlive};
    }
    return {};
}

int ZoneShown(int contestIdx, const QSO &q, bool pluginCountsItu) {
    const ContestType &contest = ContestCaps(contestIdx);
    // The plugin's wish counts only where the contest is not built in; a built-in contest goes by
    // its own zone kind.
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
    // The radio reports kHz, the result holds Hz: "14025" becomes 14025000.
    r.lastCheckedQrg = LeadingNumber(links.AVFOQRG()) * 1000.0;
    // A text shorter than three characters is compared whole, so "OP" still gets the ">" mask and
    // loses it once the colon is typed.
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
        // Up to here q holds just the time, call, band and mode. Country, locator and zones are
        // read from it below, so this call must come first.
        checks.CheckForMulti(q);

        // An unknown country has no place to measure to: heading and distance line keep their
        // defaults and no map is drawn.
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
        // A zone below 1 means none is known and shows as an empty text, not as 0.
        r.zone = zone >= 1 ? QString::number(zone) : QString();
        const ZoneKind received = ContestCaps(st.contest.ContestIdx).zone;
        // The received exchange is filled in only where the contest's zone kind says so, whereas
        // the zone shown above falls back to the CQ zone in other contests.
        if (received == ZoneKind::CQ && q.cq >= 1)
            r.numRx = QString::number(q.cq);
        if (received == ZoneKind::ITU && q.ITU >= 1)
            r.numRx = QString::number(q.ITU);
        r.status = StatusFor(st.contest.ContestIdx, q, in.mode, st.own.MyCnt);

        // A multiplier or a refusal takes precedence: the log is then not asked, and r.dupe stays
        // false.
        if (r.status.text.isEmpty()) {
            r.dupe = IsDupe(q, checks);
            if (r.dupe)
                r.status = {DupeText(in.call), kRed};
        }
    }
    // One character more than the check needs: "DL" is checked, but its list is cleared and the
    // search starts with the third character.
    r.armSearch = in.call.size() >= 3;
    r.clearList = !r.armSearch;
    return r;
}

ExchangeResult RunExchangeCheck(const ExchangeInput &in, EntryChecks &checks) {
    ExchangeResult r;
    const MainState &st = checks.State();
    // Each early return hands back the default result, with checked false. The open log is tested
    // before the scorer's context is used below.
    if (st.contest.PluginContest || !checks.LogOpen() || !IsCheckedText(in.call))
        return r;
    const ContestContext &ctx = checks.Score().Context();
    const ContestDescription &d = DescriptionOf(ctx, nullptr);
    // A contest that names no mode for its extra multiplier, or names another one, has nothing to
    // check here.
    if (!d.extra.mode || !Same(in.mode, QLatin1String(d.extra.mode)))
        return r;
    QSO &q = r.q;
    q.DateTime = SqlDateTime(in.utc);
    q.Callsign = in.call;
    q.Band = in.band;
    q.Mode = in.mode;
    // The first ten characters of DateTime are the date. The country is looked up ahead of
    // CheckForMulti because the form of the exchange depends on it.
    const Country c = DXCC::GetDXCC(in.call, q.DateTime.left(10));
    const ExchangeForm &form = d.Received(ctx, c.DXCC, in.mode);
    q.NumRX = TypedExchange(form, in.numRx, IsPhone(in.mode), ZoneFill{c.Zone, c.ITU});
    if (ExchangeWordOf(form, q.NumRX, d.extra.word).isEmpty()) {
        // Clears the half-filled QSO, so that an unchecked result carries none of its fields.
        q = QSO();
        return r; // no whole exchange with a multiplier of its own yet
    }
    // Set before CheckForMulti so that a zone typed in the exchange is in place when the QSO is
    // completed; toInt gives 0 when there is no such word.
    q.cq = ExchangeWordOf(form, q.NumRX, WordKind::CqZone).toInt(); // 0: the country's
    checks.CheckForMulti(q);
    r.checked = true;
    // The new multiplier is both marked in the result and passed to StatusFor, which lets the
    // contest's rules word the status from it.
    const QString fresh = checks.Score().NewExchangeMultiplier(q);
    r.exchangeMark = !fresh.isEmpty();
    r.status = StatusFor(st.contest.ContestIdx, q, in.mode, st.own.MyCnt, fresh);
    if (r.status.text.isEmpty()) {
        r.dupe = IsDupe(q, checks);
        if (r.dupe)
            r.status = {DupeText(in.call), kRed};
    }
    return r;
}

} // namespace tarvik::entry
