// The checks of a typed or new QSO: country fill, multiplier marks, band multiplier state
// and the all-band multiplier grid.

#include "framework/core/Clock.h"
#include "tarvik/contest/ScoringImpl.h"

#include "tarvik/contest/BuiltinRules.h"

#include "common/country/DXCC.h"

#include <QDateTime>

namespace tarvik {

namespace {

// Completes the country fields of q when its continent is empty.
FillResult CountryFill(QSO &q, Fill kind) {
    FillResult r;
    if (!q.Cnt.isEmpty())
        return r;
    const QString date = q.DateTime.isEmpty() ? fw::NowUtc().date().toString(QStringLiteral("yyyy-MM-dd"))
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
    const BuiltinRules *builtin = d->Builtin() ? &BuiltinRulesOf(ctx.Caps()) : nullptr;
    if (builtin) {
        const MultiCheckSteps steps{CountryFill, setState, [this, known](const QString &key) {
                                        return !known || d->workedDxcc.contains(key);
                                    }};
        if (!builtin->BeforeMarks(ctx, q, steps))
            return q;
    } else {
        CountryFill(q, Fill::All);
        if (!d->Definition())
            return q;
        d->definition->Annotate(ctx, q);
    }

    // The marks q gets when logged now: the same groups as a re-evaluation of the log. While
    // the log is read no mark is known yet: q gets none, and the scoring gives them once read.
    const LogRow row = DBModul::RowFromQso(q);
    const RowRules rules = d->RowRulesOf(row);
    const bool dupe =
        !known || d->IsDupeAt(rules.dupeKey, q.DateTime) || d->HeldDupe(rules.dupeKey, q.DateTime);
    const std::array<ColumnRole, 2> role{d->roles.m1, d->roles.m2};
    std::array<QString *, 2> field{&q.m1, &q.m2};
    bool opened = false;
    for (int c = 0; c < 2; ++c) {
        switch (role[c]) {
        case ColumnRole::Mark:
            if (!dupe && d->Opens(c, rules.mark[c].key, q.DateTime) && !d->HeldMark(c, rules.mark[c].key)) {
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
    // A multiplier no column holds is new as the marks are.
    if (!dupe && !rules.extraKey.isEmpty() && d->extraGroups.value(rules.extraKey) == 0 &&
        !d->HeldExtra(rules.extraKey))
        opened = true;
    if (!known || !builtin || !builtin->BandState())
        return q; // definition files and WPX leave the band state alone
    if (builtin->OffSide(row.dxcc) || ExcludedFromMultipliers(ctx, q.Band))
        setState(0);
    else
        setState(opened ? 2 : 1);
    return q;
}

QString Scoring::NewExchangeMultiplier(const QSO &q) const {
    if (!d->open || d->loading || !d->Builtin())
        return QString();
    const RowRules rules = d->RowRulesOf(DBModul::RowFromQso(q));
    if (rules.extraKey.isEmpty() || d->IsDupeAt(rules.dupeKey, q.DateTime) ||
        d->HeldDupe(rules.dupeKey, q.DateTime) || d->extraGroups.value(rules.extraKey) > 0 ||
        d->HeldExtra(rules.extraKey))
        return QString();
    return rules.extraValue;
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

    const BuiltinRules &rules = BuiltinRulesOf(ctx.Caps());
    const int first = rules.AllBandFirst();
    if (!d->Builtin() || first == 0)
        return;
    // A call without a multiplier value (or, on the W/VE side, a W or VE station) is no
    // multiplier on any band.
    const bool noMultiplier = rules.NoMultiplierValue(v);
    for (int band = first; band <= 9; ++band) {
        const QString name = QLatin1String(kBands[band]);
        if (noMultiplier || ExcludedFromMultipliers(ctx, name)) {
            multi[0][band] = 0;
            continue;
        }
        if (band == ctx.BandIndex)
            continue;
        bool worked = d->markOnBand[0].value(BandValueKey(v, name)) > 0;
        if (worked && rules.AllBandBothColumns())
            worked = d->markOnBand[1].value(BandValueKey(secondValue, name)) > 0;
        multi[0][band] = worked ? 1 : 2;
    }
}

bool Scoring::Impl::HeldDupe(const QString &dupeKey, const QString &datetime) const {
    for (const LogRow &h : held)
        if (RowRulesOf(h).dupeKey == dupeKey &&
            (datetime.isEmpty() || TimeKey(h.datetime).Compare(datetime) <= 0))
            return true;
    return false;
}

// A held dupe joins no multiplier group.
bool Scoring::Impl::HeldMark(int column, const QString &key) const {
    if (key.isEmpty() || column < 0 || column > 1)
        return false;
    for (const LogRow &h : held)
        if (!Same(h.doub, QStringLiteral("double")) && RowRulesOf(h).mark[column].key == key)
            return true;
    return false;
}

bool Scoring::Impl::HeldExtra(const QString &key) const {
    for (const LogRow &h : held)
        if (!Same(h.doub, QStringLiteral("double")) && RowRulesOf(h).extraKey == key)
            return true;
    return false;
}

bool Scoring::Impl::HeldWorked(const QString &workedKey) const {
    for (const LogRow &h : held)
        if (RowRulesOf(h).workedKey == workedKey)
            return true;
    return false;
}

} // namespace tarvik
