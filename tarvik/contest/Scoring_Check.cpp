// The checks of a typed or new QSO: country fill, multiplier marks, band multiplier state
// and the all-band multiplier grid.

#include "tarvik/contest/ScoringImpl.h"

#include "common/country/DXCC.h"

#include <QDateTime>

namespace tarvik {

namespace {

enum class Fill { All, KeepZone, NoITU };

struct FillResult {
    bool ran = false;
    bool nothing = false; // ran, and the call was not placed
    QString dxcc;         // the look-up's entity key
};

// Completes the country fields of q when its continent is empty.
FillResult CountryFill(QSO &q, Fill kind) {
    FillResult r;
    if (!q.Cnt.isEmpty())
        return r;
    const QString date = q.DateTime.isEmpty()
                             ? QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("yyyy-MM-dd"))
                             : q.DateTime.left(10);
    const Country c = DXCC::GetDXCC(q.Callsign, date);
    q.Cnt = c.Cnt;
    if (kind != Fill::KeepZone || q.cq == 0)
        q.cq = c.Zone;
    q.DXCC = c.DXCC;
    q.Country = c.Cntry;
    if (kind != Fill::NoITU)
        q.ITU = c.ITU;
    q.Locator = c.Locator;
    r.ran = true;
    r.nothing = c.DXCC == QLatin1String("??");
    r.dxcc = c.DXCC;
    return r;
}

bool IsWorVE(const QString &dxcc) {
    return Same(dxcc.trimmed(), QStringLiteral("W")) || Same(dxcc.trimmed(), QStringLiteral("VE"));
}

const char *const kBands[11] = {"", "160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
const char *const kModes[4] = {"", "CW", "RTTY", "SSB"};

} // namespace

QSO &Scoring::CheckForMulti(QSO &q, MultiTable &multi) const {
    if (!d->open)
        return q;
    const ContestContext &ctx = d->ctx;
    const int b = ctx.BandIndex;
    // While the log is read the band's state is not known: it stays as it was.
    const bool known = !d->loading;
    auto setState = [&](int s) {
        if (known && b >= 0 && b <= 10)
            multi[0][b] = s;
    };
    const bool band160 = Same(q.Band, QStringLiteral("160m"));

    switch (ctx.Caps().rules) {
    case ContestRules::DXpedition:
    case ContestRules::Unsupported: {
        const FillResult f = CountryFill(q, Fill::All);
        if (known && f.ran && !f.nothing && !d->workedDxcc.contains(WorkedKey(f.dxcc, q.Band, q.Mode)))
            q.m1 = f.dxcc;
        return q;
    }
    case ContestRules::FieldDay:
    case ContestRules::VHF:
        CountryFill(q, Fill::All);
        return q;
    case ContestRules::WWDX:
        if (CountryFill(q, Fill::KeepZone).nothing)
            return q;
        setState(1);
        break;
    case ContestRules::IARU: {
        setState(1);
        const FillResult f = CountryFill(q, Fill::All);
        if (q.NumRX.isEmpty())
            q.NumRX = QString::number(q.ITU);
        if (f.nothing)
            return q;
        break;
    }
    case ContestRules::WAG: {
        setState(1);
        if (band160) {
            q.m1.clear();
            q.m2.clear();
            return q;
        }
        const FillResult f = CountryFill(q, Fill::NoITU);
        if (ctx.DL) {
            if (f.nothing)
                return q;
        } else if (q.NumRX.isEmpty() || Same(q.NumRX, QStringLiteral("NM")) ||
                   !Same(q.DXCC, QStringLiteral("DL"))) {
            return q;
        }
        break;
    }
    case ContestRules::WAEDC:
        setState(1);
        if (band160) {
            q.m1.clear();
            q.m2.clear();
            return q;
        }
        CountryFill(q, Fill::NoITU);
        if (q.DXCC == QLatin1String("??"))
            return q;
        break;
    case ContestRules::WPX:
        CountryFill(q, Fill::NoITU);
        break;
    case ContestRules::ARRLDXSide:
    case ContestRules::ARRLWVESide:
        setState(1);
        CountryFill(q, Fill::All);
        break;
    case ContestRules::Definition:
        CountryFill(q, Fill::All);
        if (!d->Definition())
            return q;
        d->definition->Annotate(ctx, q);
        break;
    }

    // The marks q gets when logged now: the same groups as a re-evaluation of the log. While
    // the log is read no mark is known yet: q gets none, and the scoring gives them once read.
    const LogRow row = DBModul::RowFromQso(q);
    const RowRules rules = d->RowRulesOf(row);
    const bool dupe = !known || d->IsDupeAt(rules.dupeKey, q.DateTime);
    const std::array<ColumnRole, 2> role{d->roles.m1, d->roles.m2};
    std::array<QString *, 2> field{&q.m1, &q.m2};
    bool opened = false;
    for (int c = 0; c < 2; ++c) {
        switch (role[c]) {
        case ColumnRole::Mark:
            if (!dupe && d->Opens(c, rules.mark[c].key, q.DateTime)) {
                *field[c] = rules.mark[c].value;
                opened = true;
            } else {
                field[c]->clear();
            }
            break;
        case ColumnRole::Value:
            *field[c] = rules.value2;
            break;
        case ColumnRole::Empty:
            field[c]->clear();
            break;
        case ColumnRole::Untouched:
            break;
        }
    }
    if (!known || ctx.Caps().rules == ContestRules::WPX || d->Definition())
        return q; // WPX and definition files leave the band state alone
    const ContestRules side = ctx.Caps().rules;
    const bool wrongSide = (side == ContestRules::ARRLDXSide && !IsWorVE(row.dxcc)) ||
                           (side == ContestRules::ARRLWVESide && IsWorVE(row.dxcc));
    if (wrongSide || ExcludedFromMultipliers(ctx, q.Band))
        setState(0);
    else
        setState(opened ? 2 : 1);
    return q;
}

void Scoring::CheckForAllBandMulti(const QString &value, const QString &secondValue,
                                   MultiTable &multi) const {
    const ContestContext &ctx = d->ctx;
    if (!ctx.FullMultiCheck || !d->open || d->loading)
        return;
    const QString v = value.trimmed();

    if (ctx.Caps().entityGrid) {
        for (int band = 1; band <= 10; ++band)
            for (int kind = 1; kind <= 3; ++kind)
                multi[kind][band] = v.isEmpty()
                                        ? 0
                                        : (d->workedDxcc.contains(WorkedKey(v, QLatin1String(kBands[band]),
                                                                            QLatin1String(kModes[kind])))
                                               ? 1
                                               : 2);
        return;
    }

    int first = 1;
    switch (ctx.Caps().rules) {
    case ContestRules::WWDX:
    case ContestRules::IARU:
    case ContestRules::ARRLDXSide:
    case ContestRules::ARRLWVESide:
        break;
    case ContestRules::WAG:
    case ContestRules::WAEDC:
        first = 2;
        break;
    default:
        return;
    }
    // A call without a multiplier value (or, on the W/VE side, a W or VE station) is no
    // multiplier on any band.
    const bool noMultiplier = v.isEmpty() || (ctx.Caps().rules == ContestRules::ARRLWVESide && IsWorVE(v));
    for (int band = first; band <= 9; ++band) {
        const QString name = QLatin1String(kBands[band]);
        if (noMultiplier || ExcludedFromMultipliers(ctx, name)) {
            multi[0][band] = 0;
            continue;
        }
        if (band == ctx.BandIndex)
            continue;
        bool worked = d->markOnBand[0].value(BandValueKey(v, name)) > 0;
        if (worked && ctx.Caps().rules == ContestRules::WWDX)
            worked = d->markOnBand[1].value(BandValueKey(secondValue, name)) > 0;
        multi[0][band] = worked ? 1 : 2;
    }
}

} // namespace tarvik
