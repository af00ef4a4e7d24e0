/*
 * Scores the built-in contests and decides what counts as a multiplier, with one constant object
 * per rule set that BuiltinRulesOf picks by the contest's rules value. For a logged row, Marks
 * writes multiplier groups and column values into RowRules, Points rates the QSO, and Score turns
 * the finished totals into the score line. For a QSO being entered, BeforeMarks runs the caller's
 * steps on it, and Live names what the QSO would bring from the m1 and m2 it then holds. The
 * objects keep no log state, so everything about the log, the station or the spot comes in as an
 * argument.
 */
#include "tarvik/contest/BuiltinRules.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/WPXPrefix.h"

#include "common/country/Calculations.h"
#include "framework/core/Format.h"

#include <algorithm>
#include <array>

namespace tarvik {

namespace {

// Entity key of a row; an unplaced call has none.
QString EntityKey(const QString &dxcc) {
    const QString k = KeyText(dxcc);
    return k == QLatin1String("??") ? QString() : k;
}

bool IsEu(const QString &cnt) {
    return Same(cnt, QStringLiteral("Eu"));
}

// WAG and WAEDC both give 0 points on this band.
bool Band160(const QString &band) {
    return Same(band, QStringLiteral("160m"));
}

// The country's mark of a row on its band.
MarkGroup EntityMark(const QString &entity, const QString &band, const LogRow &row) {
    // The band is part of the key, so one country on 20m and on 40m makes two groups. The value
    // beside it is the row's own trimmed text, not the key.
    return {JoinKey({entity, band}), row.dxcc.trimmed()};
}

// A status naming a mark, none when the mark is empty.
LiveStatus Named(LiveMark mark, const QString &value) {
    return value.isEmpty() ? LiveStatus() : LiveStatus{mark, value};
}

// The spot's country is known.
bool Known(const QSO &q) {
    return !Same(q.DXCC, QStringLiteral("??")) && !q.DXCC.trimmed().isEmpty();
}

// IARU and the German side of WAG let a spot count only in these two modes.
bool CwOrSsb(const QString &mode) {
    return IsOneOf(mode, {"CW", "SSB"});
}

// The score line of points times multipliers.
ScoreLine Product(std::int64_t points, std::int64_t multipliers, const char *pointsWord = " QSO Pts x ") {
    ScoreLine s;
    s.points = points;
    s.multipliers = multipliers;
    s.score = points * multipliers;
    s.text = FormatGrouped(points) + QLatin1String(pointsWord) + FormatGrouped(multipliers) +
             QStringLiteral(" Mpl = ") + FormatGrouped(s.score) + QStringLiteral(" Total");
    s.shown = true;
    return s;
}

// The contests that keep no score: dupes, and the DX pedition's entities worked per band and mode.
class NoScore : public BuiltinRules {
public:
    explicit NoScore(PrevCheck previous = PrevCheck::None) : previous_(previous) {}
    ColumnRoles Roles(const ContestContext &) const override { return {}; }
    ScoreLine Score(const ContestContext &, const ScoreTotals &) const override { return ScoreLine(); }
    bool BeforeMarks(const ContestContext &, QSO &q, const MultiCheckSteps &steps) const override {
        // m1 takes the country only if fill ran, found something, and the country is not yet
        // worked under this band and mode. A country worked on 20m in CW is therefore still new on
        // 20m in SSB, and Live names it from m1.
        const FillResult f = steps.fill(q, Fill::All);
        if (f.ran && !f.nothing && !steps.entityWorked(WorkedKey(f.dxcc, q.Band, q.Mode)))
            q.m1 = f.dxcc;
        return false;
    }
    // Goes with the entityWorked question in BeforeMarks: Undefined, whose BeforeMarks does not
    // ask it, returns false.
    bool KeepsWorkedEntities() const override { return true; }
    LiveStatus Live(const ContestContext &, const QSO &q, const QString &, const QString &) const override {
        return Named(LiveMark::Country, q.m1);
    }
    PrevCheck Previous() const override { return previous_; }
    StatsTable Table() const override { return StatsTable::Modes; }

private:
    PrevCheck previous_;
};

// CQ WW: countries and zones once per band; in a mode whose description says so, the states and
// provinces of its exchange too, and the points of that mode.
class Wwdx : public BuiltinRules {
public:
    // Column one is the country and column two the zone, in the order of mark[0] and mark[1] in
    // Marks and of m1 and m2 in Live.
    ColumnRoles Roles(const ContestContext &) const override {
        return {true, ColumnRole::Mark, ColumnRole::Mark};
    }
    void Marks(const ContestContext &ctx, const LogRow &row, bool counts, RowRules &r) const override {
        if (!counts)
            return;
        const QString band = KeyText(row.band);
        // The three parts below are independent: a row whose call is unplaced gives no country
        // mark but can still bring its zone and its exchange word.
        if (const QString entity = EntityKey(row.dxcc); !entity.isEmpty())
            r.mark[0] = EntityMark(entity, band, row);
        // A zone of 0 or less means none is known and makes no group. Zone 14 counts once on 20m
        // and again on 40m.
        if (row.cq > 0)
            r.mark[1] = {JoinKey({QString::number(row.cq), band}), QString::number(row.cq)};
        if (const QString word = ExchangeMultiplierOf(ctx, row.dxcc, row.mode, row.numrx); !word.isEmpty()) {
            // Both marks are taken by country and zone, so the state or province goes out through
            // the extra pair. It has the band in its key too, and so counts once per band.
            r.extraKey = JoinKey({QStringLiteral("S"), word, band});
            r.extraValue = word;
        }
    }
    std::int64_t Points(const ContestContext &ctx, const QSO &q) const override {
        // A mode without an entry in the contest's description scores nothing.
        const RelationPoints *p = DescriptionOf(ctx, nullptr).PointsIn(q.Mode);
        if (!p)
            return 0;
        // Has to come before the continent tests: a station of the own country shares the
        // continent as well and would otherwise get the continent's points.
        if (Same(q.DXCC, ctx.MyDXCC))
            return p->ownCountry;
        if (!Same(q.Cnt, ctx.MyCnt))
            return p->otherContinent;
        return Same(ctx.MyCnt, QStringLiteral("NA")) ? p->ownContinentNA : p->ownContinent;
    }
    ScoreLine Score(const ContestContext &, const ScoreTotals &t) const override {
        // The counts are added before they are multiplied: 30 points with counts of 5, 4 and 1
        // score 30 x 10 = 300.
        return Product(t.points, t.m1Count + t.m2Count + t.m3Count);
    }
    bool BeforeMarks(const ContestContext &, QSO &q, const MultiCheckSteps &steps) const override {
        // The state is set only after fill has found something. IARU, WAG, WAEDC and ARRL DX set
        // it before they call fill.
        if (steps.fill(q, Fill::KeepZone).nothing)
            return false;
        steps.setState(1);
        return true;
    }
    int AllBandFirst() const override { return 1; }
    bool AllBandBothColumns() const override { return true; }
    LiveStatus Live(const ContestContext &, const QSO &q, const QString &,
                    const QString &newExchange) const override {
        // The double case is tested first, since either single test would also hold for it. A new
        // exchange word is named only when neither country nor zone is new.
        if (!q.m1.isEmpty() && !q.m2.isEmpty())
            return {LiveMark::CountryAndZone, {}};
        if (!q.m1.isEmpty())
            return {LiveMark::Country, q.m1};
        if (!q.m2.isEmpty())
            return {LiveMark::Zone, q.m2};
        return Named(LiveMark::Multi, newExchange);
    }
    SpotMarks Spot(const ContestContext &, const QSO &spot, bool mainMode) const override {
        // A spot can stand for two marks, country and zone. With an unknown country, or outside
        // the main mode, it stands for none.
        return {Known(spot) && mainMode ? 2 : 0, true};
    }
    PrevCheck Previous() const override { return PrevCheck::CountryZone; }
    StatsTable Table() const override { return StatsTable::CountriesZones; }
    Overview OverviewOf(const ContestContext &) const override {
        return {true, OverviewColumn::M2, OverviewColumn::Cq, OverviewBands::Six};
    }
};

// ARRL Field Day: points by mode, the power multiplier; no multipliers of the rows.
class FieldDay : public BuiltinRules {
public:
    ColumnRoles Roles(const ContestContext &) const override {
        // Marks is not overridden here, so the rows bring no groups, and the factor in Score comes
        // from the context alone.
        return {true, ColumnRole::Untouched, ColumnRole::Untouched};
    }
    std::int64_t Points(const ContestContext &, const QSO &q) const override {
        // Every mode text other than FM and SSB scores 2, not just CW.
        return IsOneOf(q.Mode, {"FM", "SSB"}) ? 1 : 2;
    }
    ScoreLine Score(const ContestContext &ctx, const ScoreTotals &t) const override {
        // 200 points with an FDMulti of 2 score 400.
        return Product(t.points, ctx.FDMulti);
    }
    bool BeforeMarks(const ContestContext &, QSO &q, const MultiCheckSteps &steps) const override {
        steps.fill(q, Fill::All);
        return false;
    }
    bool SixMetresScore() const override { return true; }
    LiveStatus Live(const ContestContext &, const QSO &, const QString &, const QString &) const override {
        return {};
    }
    PrevCheck Previous() const override { return PrevCheck::TakeOver; }
    StatsTable Table() const override { return StatsTable::FieldDay; }
};

// IARU Championship: the zones, societies and officials received, once per band each.
class Iaru : public BuiltinRules {
public:
    ColumnRoles Roles(const ContestContext &) const override {
        return {true, ColumnRole::Mark, ColumnRole::Untouched};
    }
    void Marks(const ContestContext &, const LogRow &row, bool counts, RowRules &r) const override {
        const QString numrx = row.numrx.trimmed();
        if (!counts || numrx.isEmpty())
            return;
        // A zone number (as its number, whatever zeros an earlier release kept before it), an
        // HQ society and an official (AC, R1, R2, R3) count once per band each, whatever the
        // entity of the station that sends them.
        const qint64 zone = fw::ValInt(numrx);
        // "08" and "8" on 20m share the key made of Z, 8 and the band, so the second is no new
        // multiplier. Text that ValInt reads as 0 goes under H with its own key text, which keeps
        // societies apart from zones. The value shown stays as received, leading zeros included.
        r.mark[0] = {JoinKey({QLatin1String(zone != 0 ? "Z" : "H"),
                              zone != 0 ? QString::number(zone) : KeyText(numrx), KeyText(row.band)}),
                     numrx};
    }
    std::int64_t Points(const ContestContext &ctx, const QSO &q) const override {
        // The own zone is judged by q.ITU, but a society or official by the received exchange,
        // which reads as 0. Both score 1 whatever the continent, so this test has to precede the 3
        // and 5 points below.
        if (q.ITU == ctx.MyITU || fw::ValInt(q.NumRX) == 0)
            return 1;
        return Same(q.Cnt, ctx.MyCnt) ? 3 : 5;
    }
    ScoreLine Score(const ContestContext &, const ScoreTotals &t) const override {
        return Product(t.points, t.m1Count);
    }
    bool BeforeMarks(const ContestContext &, QSO &q, const MultiCheckSteps &steps) const override {
        steps.setState(1);
        const FillResult f = steps.fill(q, Fill::All);
        // The zone is put in after fill has run, and only where nothing was received, so an
        // exchange already entered is kept.
        if (q.NumRX.isEmpty())
            q.NumRX = QString::number(q.ITU);
        return !f.nothing;
    }
    int AllBandFirst() const override { return 1; }
    LiveStatus Live(const ContestContext &, const QSO &q, const QString &, const QString &) const override {
        // Whatever m1 holds is named under the zone mark, a society or an official included.
        return Named(LiveMark::Zone, q.m1);
    }
    SpotMarks Spot(const ContestContext &, const QSO &spot, bool) const override {
        // The main mode is not asked here: the spot's own mode decides.
        return {Known(spot) && CwOrSsb(spot.Mode) ? 1 : 0, true};
    }
    PrevCheck Previous() const override { return PrevCheck::ReceivedZone; }
    StatsTable Table() const override { return StatsTable::ZonesSocieties; }
    Overview OverviewOf(const ContestContext &) const override {
        return {true, OverviewColumn::M1, OverviewColumn::Numrx, OverviewBands::Six};
    }
};

// Work All Germany: a German station counts countries, one abroad the districts of the DOKs.
class Wag : public BuiltinRules {
public:
    ColumnRoles Roles(const ContestContext &ctx) const override {
        // Abroad the second column shows the district letter that Marks puts into value2; on the
        // German side that column is left alone.
        return {true, ColumnRole::Mark, ctx.DL ? ColumnRole::Untouched : ColumnRole::Value};
    }
    void Marks(const ContestContext &ctx, const LogRow &row, bool counts, RowRules &r) const override {
        const QString entity = EntityKey(row.dxcc), numrx = row.numrx.trimmed(), band = KeyText(row.band);
        if (ctx.DL) {
            if (counts && !entity.isEmpty())
                r.mark[0] = EntityMark(entity, band, row);
            return;
        }
        // The letter is set even for a row that does not count, so the column shows it, while the
        // mark further down needs counts as well. Other countries, 160m, an empty exchange and
        // "NM" leave value2 as it came.
        if (!Band160(row.band) && entity == QLatin1String("DL") && !numrx.isEmpty() &&
            !Same(numrx, QStringLiteral("NM")))
            r.value2 = DistrictLetter(numrx);
        if (counts && !r.value2.isEmpty())
            r.mark[0] = {JoinKey({KeyText(r.value2), band}), r.value2};
    }
    std::int64_t Points(const ContestContext &ctx, const QSO &q) const override {
        if (Band160(q.Band))
            return 0;
        const bool german = Same(q.DXCC, QStringLiteral("DL"));
        // Germany is tested before Europe because it lies in it: on the German side a German
        // station gives 1, the rest of Europe 3 and other continents 5. Abroad only German
        // stations score, with 3.
        if (ctx.DL)
            return german ? 1 : IsEu(q.Cnt) ? 3 : 5;
        return german ? 3 : 0;
    }
    ScoreLine Score(const ContestContext &, const ScoreTotals &t) const override {
        return Product(t.points, t.m1Count);
    }
    bool BeforeMarks(const ContestContext &ctx, QSO &q, const MultiCheckSteps &steps) const override {
        steps.setState(1);
        // Returns before fill is called. m1 and m2 are emptied first, so that nothing left in them
        // from before is named by Live.
        if (Band160(q.Band)) {
            q.m1.clear();
            q.m2.clear();
            return false;
        }
        const FillResult f = steps.fill(q, Fill::NoITU);
        if (ctx.DL)
            return !f.nothing;
        // Abroad these are the conditions Marks puts to a row: a German station with an exchange
        // other than "NM". The band was dealt with above.
        return !q.NumRX.isEmpty() && !Same(q.NumRX, QStringLiteral("NM")) &&
               Same(q.DXCC, QStringLiteral("DL"));
    }
    int AllBandFirst() const override { return 2; }
    LiveStatus Live(const ContestContext &, const QSO &q, const QString &, const QString &) const override {
        return Named(LiveMark::Country, q.m1);
    }
    SpotMarks Spot(const ContestContext &ctx, const QSO &spot, bool) const override {
        // Abroad the multiplier comes from the received exchange, not from the country, so a spot
        // gives 0 there.
        return {ctx.DL && Known(spot) && !Band160(spot.Band) && CwOrSsb(spot.Mode) ? 1 : 0, true};
    }
    PrevCheck Previous() const override { return PrevCheck::District; }
    StatsTable Table() const override { return StatsTable::Districts; }
    Overview OverviewOf(const ContestContext &ctx) const override {
        return ctx.DL ? Overview{true, OverviewColumn::Dxcc, OverviewColumn::Dxcc, OverviewBands::Six}
                      : Overview{true, OverviewColumn::M2, OverviewColumn::M2, OverviewBands::Six};
    }
};

// WAEDC: the WAE countries and call areas worked from the other side of Europe's border (or in
// RTTY), weighted by band; QTC points.
class Waedc : public BuiltinRules {
public:
    ColumnRoles Roles(const ContestContext &) const override {
        return {true, ColumnRole::Mark, ColumnRole::Value};
    }
    void Marks(const ContestContext &ctx, const LogRow &row, bool counts, RowRules &r) const override {
        const QString entity = EntityKey(row.dxcc);
        if (Band160(row.band) || entity.isEmpty())
            return;
        // The continent rule comes before value2 is set, so a row that fails it shows no value in
        // the second column either.
        if (!WaeCounts(ctx.MyCnt, row.cnt, row.mode))
            return;
        // The call goes in beside the country, as a call area cannot be told from the country
        // alone. The value is kept for a row that does not count; only the mark needs counts.
        r.value2 = WaeValue(row.dxcc.trimmed(), row.callsign);
        if (counts)
            r.mark[0] = {JoinKey({KeyText(r.value2), KeyText(row.band)}), r.value2};
    }
    std::int64_t Points(const ContestContext &ctx, const QSO &q) const override {
        if (Band160(q.Band))
            return 0;
        // A QSO brings at most one point. The QTC points are added to the sum in Score.
        return WaeCounts(ctx.MyCnt, q.Cnt, q.Mode) ? 1 : 0;
    }
    ScoreLine Score(const ContestContext &, const ScoreTotals &t) const override {
        // Bands are looked up by their upper-case names, as the keys of m1PerBand are written. A
        // band without an entry counts as 0 multipliers.
        const auto band = [&](const char *b) {
            const auto it = t.m1PerBand.find(QString::fromLatin1(b));
            return it == t.m1PerBand.end() ? std::int64_t(0) : it->second;
        };
        // 5 marks on 80m, 4 on 40m and 3 on 20m weigh 4 x 5 + 3 x 4 + 2 x 3 = 38. With 100 QSO
        // points and 20 QTC points the score is 120 x 38 = 4560. 160m has no term.
        const std::int64_t multipliers =
            4 * band("80M") + 3 * band("40M") + 2 * (band("20M") + band("15M") + band("10M"));
        return Product(t.points + t.qtcPoints, multipliers, "  Pts x ");
    }
    bool BeforeMarks(const ContestContext &, QSO &q, const MultiCheckSteps &steps) const override {
        steps.setState(1);
        if (Band160(q.Band)) {
            q.m1.clear();
            q.m2.clear();
            return false;
        }
        steps.fill(q, Fill::NoITU);
        // The country is read after fill has run on q, and it alone decides: the result of fill is
        // not used.
        return q.DXCC != QLatin1String("??");
    }
    int AllBandFirst() const override { return 2; }
    LiveStatus Live(const ContestContext &ctx, const QSO &q, const QString &mode,
                    const QString &) const override {
        // Judged by the mode handed in, not by q.Mode, because the continent rule depends on it.
        if (WaeCounts(ctx.MyCnt, q.Cnt, mode))
            return Named(LiveMark::Multi, q.m1);
        // An unplaced call has no continent to go by, so it is reported as an unknown country and
        // not as a station that is not allowed.
        return {q.DXCC == QLatin1String("??") ? LiveMark::UnknownCountry : LiveMark::NotAllowed, {}};
    }
    // The continent rule leaves a QSO that cannot count without a group.
    SpotMarks Spot(const ContestContext &, const QSO &spot, bool mainMode) const override {
        return {!Band160(spot.Band) && Known(spot) && mainMode ? 1 : 0, false};
    }
    PrevCheck Previous() const override { return PrevCheck::Qtcs; }
    StatsTable Table() const override { return StatsTable::WaeWeighted; }
    Overview OverviewOf(const ContestContext &ctx) const override {
        return {true, OverviewColumn::M1, IsEu(ctx.MyCnt) ? OverviewColumn::M2 : OverviewColumn::M1,
                OverviewBands::Five};
    }
};

// WPX: the prefixes, once in the whole log; points by band and continent.
class Wpx : public BuiltinRules {
public:
    ColumnRoles Roles(const ContestContext &) const override {
        return {true, ColumnRole::Mark, ColumnRole::Value};
    }
    void Marks(const ContestContext &, const LogRow &row, bool counts, RowRules &r) const override {
        // Set before counts is asked, so each row shows its prefix, also one that adds no
        // multiplier.
        r.value2 = MakePrefix(row.callsign.trimmed());
        // The key is the prefix without a band: a prefix worked on 20m is nothing new on 40m.
        if (counts)
            r.mark[0] = {KeyText(r.value2), r.value2};
    }
    std::int64_t Points(const ContestContext &ctx, const QSO &q) const override {
        const bool low = IsOneOf(q.Band, {"160m", "80m", "40m"});
        const bool otherContinent = !Same(q.Cnt, ctx.MyCnt);
        const bool otherCountry = !Same(q.DXCC, ctx.MyDXCC);
        // RTTY has its own scale, on which the own country also scores double on the low bands: 2
        // on 40m, 1 on 20m. Another country of the same continent gives 4 and 2, another continent
        // 6 and 3.
        if (Same(q.Mode, QStringLiteral("RTTY"))) {
            if (otherContinent)
                return low ? 6 : 3;
            if (otherCountry)
                return low ? 4 : 2;
            return low ? 2 : 1;
        }
        // Stations of one country score 1 on every band; the North American rate holds only
        // between different North American countries.
        if (!otherCountry)
            return 1;
        // Only different countries get this far. Two of them in North America give 4 on 40m and 2
        // on 20m, where two in Europe give 2 and 1.
        if (Same(ctx.MyCnt, QStringLiteral("NA")) && Same(q.Cnt, QStringLiteral("NA")))
            return low ? 4 : 2;
        if (otherContinent)
            return low ? 6 : 3;
        return low ? 2 : 1;
    }
    ScoreLine Score(const ContestContext &, const ScoreTotals &t) const override {
        ScoreLine s = Product(t.points, t.m1Count);
        // The number of prefixes is also handed over by itself, beside the text and the product.
        s.sumCell = t.m1Count;
        return s;
    }
    bool BeforeMarks(const ContestContext &, QSO &q, const MultiCheckSteps &steps) const override {
        steps.fill(q, Fill::NoITU);
        // True even when fill finds nothing, since Marks makes the prefix from the call and needs
        // no country.
        return true;
    }
    // Goes with the key in Marks, which holds no band.
    bool BandState() const override { return false; }
    LiveStatus Live(const ContestContext &, const QSO &q, const QString &, const QString &) const override {
        return Named(LiveMark::Multi, q.m1);
    }
    SpotMarks Spot(const ContestContext &, const QSO &, bool mainMode) const override {
        // An unknown country does not rule a spot out here, for the same reason as in BeforeMarks:
        // the prefix needs only the call.
        return {mainMode ? 1 : 0, true};
    }
    PrevCheck Previous() const override { return PrevCheck::None; }
    StatsTable Table() const override { return StatsTable::Prefixes; }
    Overview OverviewOf(const ContestContext &) const override {
        return {true, OverviewColumn::M1, OverviewColumn::M2, OverviewBands::Six};
    }
};

// ARRL DX: the DX side counts the states and provinces of W/VE stations, the W/VE side the
// countries of the others; 3 points for a QSO with the other side.
class ArrlDx : public BuiltinRules {
public:
    // True for a station outside W/VE, false for one inside. Both sides share this class, and the
    // flag turns round who counts and what is counted.
    explicit ArrlDx(bool dxSide) : dxSide_(dxSide) {}
    ColumnRoles Roles(const ContestContext &) const override {
        return {true, ColumnRole::Mark, ColumnRole::Empty};
    }
    void Marks(const ContestContext &, const LogRow &row, bool counts, RowRules &r) const override {
        const QString entity = EntityKey(row.dxcc), numrx = row.numrx.trimmed();
        if (!counts)
            return;
        // A W/VE row without an exchange gives no mark: the country alone does not tell the state
        // or province.
        if (dxSide_ && IsWorVE(entity) && !numrx.isEmpty())
            r.mark[0] = {JoinKey({KeyText(numrx), KeyText(row.band)}), numrx};
        // An unplaced call has an empty key and gives no mark, although it is not a W or VE
        // station.
        if (!dxSide_ && !entity.isEmpty() && !IsWorVE(entity))
            r.mark[0] = EntityMark(entity, KeyText(row.band), row);
    }
    std::int64_t Points(const ContestContext &, const QSO &q) const override {
        // Three points when the two values agree: a W/VE station for the DX side, or any other for
        // the W/VE side. Two stations of the same side give 0.
        return IsWorVE(q.DXCC) == dxSide_ ? 3 : 0;
    }
    ScoreLine Score(const ContestContext &, const ScoreTotals &t) const override {
        ScoreLine s = Product(t.points, t.m1Count);
        s.sumCell = t.m1Count;
        return s;
    }
    bool BeforeMarks(const ContestContext &, QSO &q, const MultiCheckSteps &steps) const override {
        steps.setState(1);
        steps.fill(q, Fill::All);
        return true;
    }
    // True exactly where Points gives 0, so the two have to change together.
    bool OffSide(const QString &dxcc) const override { return IsWorVE(dxcc) != dxSide_; }
    int AllBandFirst() const override { return 1; }
    // On the W/VE side a W or VE station is no multiplier on any band.
    bool NoMultiplierValue(const QString &value) const override {
        return value.isEmpty() || (!dxSide_ && IsWorVE(value));
    }
    LiveStatus Live(const ContestContext &, const QSO &q, const QString &, const QString &) const override {
        // For the DX side a W/VE station is the normal case and gets no status; only a station it
        // cannot count is reported, with an unknown country told apart.
        if (dxSide_) {
            if (IsWorVE(q.DXCC))
                return {};
            return {q.DXCC == QLatin1String("??") ? LiveMark::UnknownCountry : LiveMark::NotAllowed, {}};
        }
        if (IsWorVE(q.DXCC))
            return {LiveMark::NotAllowed, {}};
        return Named(LiveMark::Multi, q.m1);
    }
    // The W/VE side's unknown country counts as a multiplier no logged QSO holds.
    SpotMarks Spot(const ContestContext &, const QSO &spot, bool mainMode) const override {
        // The DX side counts what the exchange brings, so a spot gives 0 there.
        return {!dxSide_ && !IsWorVE(spot.DXCC) && mainMode ? 1 : 0, true};
    }
    PrevCheck Previous() const override {
        return dxSide_ ? PrevCheck::WorVEStates : PrevCheck::OtherCountries;
    }
    StatsTable Table() const override {
        return dxSide_ ? StatsTable::StatesProvinces : StatsTable::Countries;
    }
    Overview OverviewOf(const ContestContext &) const override {
        if (dxSide_)
            return {};
        return {true, OverviewColumn::Dxcc, OverviewColumn::Dxcc, OverviewBands::Six};
    }

private:
    bool dxSide_;
};

// IARU Region 1 VHF: the distance points; the squares in m1 as the row keeps them.
class Vhf : public BuiltinRules {
public:
    ColumnRoles Roles(const ContestContext &) const override {
        return {true, ColumnRole::Untouched, ColumnRole::Untouched};
    }
    std::int64_t Points(const ContestContext &ctx, const QSO &q) const override {
        // An invalid or missing locator scores 0 and never reaches the distance calculation.
        if (!Calculations::CheckLocatorIsValid(q.Locator))
            return 0;
        return VhfDistancePoints(ctx, ctx.MyLocator, q.Locator);
    }
    ScoreLine Score(const ContestContext &, const ScoreTotals &t) const override {
        ScoreLine s;
        // There is no multiplier, so the score is the sum of the points itself and Product is not
        // used.
        s.points = s.score = t.points;
        s.text = QStringLiteral("Total: ") + FormatGrouped(t.points) + QStringLiteral(" QSO Points");
        s.shown = true;
        return s;
    }
    bool BeforeMarks(const ContestContext &, QSO &q, const MultiCheckSteps &steps) const override {
        steps.fill(q, Fill::All);
        return false;
    }
    LiveStatus Live(const ContestContext &, const QSO &, const QString &, const QString &) const override {
        return {};
    }
    PrevCheck Previous() const override { return PrevCheck::Locator; }
    StatsTable Table() const override { return StatsTable::Distances; }
    Overview OverviewOf(const ContestContext &) const override {
        return {true, OverviewColumn::M1, OverviewColumn::M1, OverviewBands::Ten};
    }
};

// A definition file's rules are its own (DefinitionRules): this stands for none.
class Undefined : public NoScore {
public:
    bool BeforeMarks(const ContestContext &, QSO &q, const MultiCheckSteps &steps) const override {
        steps.fill(q, Fill::All);
        return false;
    }
    bool KeepsWorkedEntities() const override { return false; }
    // The definition's check leaves id 99 on a QSO it does not let count.
    LiveStatus Live(const ContestContext &, const QSO &q, const QString &, const QString &) const override {
        // The refusal comes first, so a QSO that must not count never shows a multiplier still
        // held in m1 or m2. After it m2 goes before m1, and both are named under the country mark.
        if (q.id == 99)
            return {LiveMark::NotAllowed, {}};
        if (!q.m2.isEmpty())
            return {LiveMark::Country, q.m2};
        return Named(LiveMark::Country, q.m1);
    }
    PrevCheck Previous() const override { return PrevCheck::Definition; }
    StatsTable Table() const override { return StatsTable::None; }
};

// The two differ only in what Previous returns: Note for the first, the constructor's default None
// for the second.
const NoScore kDXpedition(PrevCheck::Note), kUnsupported;
const Wwdx kWwdx;
const FieldDay kFieldDayRules;
const Iaru kIaru;
const Wag kWag;
const Waedc kWaedc;
const Wpx kWpx;
const ArrlDx kArrlDxSide(true), kArrlWveSide(false);
const Vhf kVhf;
const Undefined kUndefined;

// One per rule set, in the order of ContestRules.
const std::array<const BuiltinRules *, 12> kRules{&kDXpedition, &kUnsupported, &kWwdx,  &kFieldDayRules,
                                                  &kIaru,       &kWag,         &kWaedc, &kWpx,
                                                  &kArrlDxSide, &kArrlWveSide, &kVhf,   &kUndefined};
// Checks the number of entries, not their order: two swapped entries still build and give each
// contest the other's rules. Definition has to stay the last value of ContestRules, since a value
// after it would pass this check without an entry in the table.
static_assert(static_cast<size_t>(ContestRules::Definition) + 1 == 12, "one rules object per rule set");

} // namespace

// Leaves the RowRules as they came. The rule sets without multiplier groups rely on this: NoScore,
// FieldDay, Vhf and Undefined.
void BuiltinRules::Marks(const ContestContext &, const LogRow &, bool, RowRules &) const {}

std::int64_t BuiltinRules::Points(const ContestContext &, const QSO &) const {
    return 0;
}

// Only ArrlDx overrides this; in the other contests no station is on the wrong side.
bool BuiltinRules::OffSide(const QString &) const {
    return false;
}

LiveStatus BuiltinRules::Live(const ContestContext &, const QSO &, const QString &, const QString &) const {
    return {};
}

// No marks and no flags of its own: what the spots of NoScore, FieldDay, Vhf and Undefined get.
SpotMarks BuiltinRules::Spot(const ContestContext &, const QSO &, bool) const {
    return {};
}

Overview BuiltinRules::OverviewOf(const ContestContext &) const {
    return {};
}

// The rules value is used directly as the index, so it has to be one of the named ContestRules
// values. The reference is to a constant of this file, which the caller does not own and may keep.
// A contest with a definition file gets kUndefined, so there is an object for it too.
const BuiltinRules &BuiltinRulesOf(const ContestType &contest) {
    return *kRules[static_cast<size_t>(contest.rules)];
}

} // namespace tarvik
