#include "tarvik/contest/ContestRules.h"

#include "tarvik/contest/WPXPrefix.h"

#include "common/country/Calculations.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr QChar kSep(0x1f);

QString Norm(const QString &s) {
    return KeyText(s);
}

// Entity key of a row; an unplaced call has none.
QString EntityKey(const QString &dxcc) {
    const QString k = Norm(dxcc);
    return k == QLatin1String("??") ? QString() : k;
}

QString Key(std::initializer_list<QString> parts) {
    qsizetype size = 0;
    for (const QString &p : parts)
        size += p.size() + 1;
    QString out;
    out.reserve(size);
    for (const QString &p : parts) {
        if (!out.isEmpty())
            out += kSep;
        out += p;
    }
    return out;
}

bool IsOneOf(const QString &s, std::initializer_list<const char *> list) {
    return std::any_of(list.begin(), list.end(), [&](const char *x) { return Same(s, QLatin1String(x)); });
}

bool IsWorVE(const QString &dxcc) {
    return IsOneOf(dxcc, {"W", "VE"});
}

bool IsEu(const QString &cnt) {
    return Same(cnt, QStringLiteral("Eu"));
}

std::int64_t WpxPoints(const ContestContext &ctx, const QSO &q) {
    const bool low = IsOneOf(q.Band, {"160m", "80m", "40m"});
    const bool otherContinent = !Same(q.Cnt, ctx.MyCnt);
    const bool otherCountry = !Same(q.DXCC, ctx.MyDXCC);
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
    if (Same(ctx.MyCnt, QStringLiteral("NA")) && Same(q.Cnt, QStringLiteral("NA")))
        return low ? 4 : 2;
    if (otherContinent)
        return low ? 6 : 3;
    return low ? 2 : 1;
}

} // namespace

QString KeyText(const QString &s) {
    if (s.isEmpty())
        return s;
    bool plain = !s.front().isSpace() && !s.back().isSpace();
    for (qsizetype i = 0; plain && i < s.size(); ++i)
        plain = !s.at(i).isLower();
    return plain ? s : s.trimmed().toUpper();
}

bool Same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

ColumnRoles RolesOf(const ContestContext &ctx) {
    ColumnRoles r;
    switch (ctx.Caps().rules) {
    case ContestRules::WWDX:
        r = {true, ColumnRole::Mark, ColumnRole::Mark};
        break;
    case ContestRules::FieldDay:
    case ContestRules::VHF:
        r = {true, ColumnRole::Untouched, ColumnRole::Untouched};
        break;
    case ContestRules::IARU:
        r = {true, ColumnRole::Mark, ColumnRole::Untouched};
        break;
    case ContestRules::WAG:
        r = {true, ColumnRole::Mark, ctx.DL ? ColumnRole::Untouched : ColumnRole::Value};
        break;
    case ContestRules::WAEDC:
    case ContestRules::WPX:
        r = {true, ColumnRole::Mark, ColumnRole::Value};
        break;
    case ContestRules::ARRLDXSide:
    case ContestRules::ARRLWVESide:
        r = {true, ColumnRole::Mark, ColumnRole::Empty};
        break;
    default: // DX pedition, unsupported contest: only the dupe mark
        break;
    }
    return r;
}

bool ExcludedFromMultipliers(const ContestContext &ctx, const QString &band) {
    if (IsOneOf(band, {"30m", "17m", "12m", "6m"}))
        return true;
    return !ctx.Caps().band160Counts && Same(band, QStringLiteral("160m"));
}

QString DupeKey(const ContestContext &ctx, const QString &call, const QString &band, const QString &mode) {
    if (ctx.Caps().dupeByBandOnly)
        return Key({Norm(call), Norm(band)});
    return Key({Norm(call), Norm(band), Norm(mode)});
}

QString WorkedKey(const QString &dxcc, const QString &band, const QString &mode) {
    return Key({Norm(dxcc), Norm(band), Norm(mode)});
}

QString BandValueKey(const QString &value, const QString &band) {
    return Key({Norm(value), Norm(band)});
}

QString WaeValue(const QString &dxcc, const QString &call) {
    if (IsOneOf(dxcc, {"W", "JA", "ZS", "VE", "VK", "PY", "ZL"}))
        return dxcc + QString::number(DXCC::GetNumber(call));
    if (Same(dxcc, QStringLiteral("UA9")))
        return QStringLiteral("UA") + QString::number(DXCC::GetNumber(call));
    return dxcc;
}

QString DistrictLetter(const QString &dok) {
    for (const QChar c : dok)
        if (c.unicode() >= 65)
            return QString(c);
    return QString();
}

RowRules RulesOfRow(const ContestContext &ctx, const LogRow &row) {
    RowRules r;
    r.dupeKey = DupeKey(ctx, row.callsign, row.band, row.mode);
    const QString band = Norm(row.band);
    const bool counts = !ExcludedFromMultipliers(ctx, row.band);
    const QString entity = EntityKey(row.dxcc);
    const QString numrx = row.numrx.trimmed();

    switch (ctx.Caps().rules) {
    case ContestRules::WWDX:
        if (!counts)
            break;
        if (!entity.isEmpty())
            r.mark[0] = {Key({entity, band}), row.dxcc.trimmed()};
        if (row.cq > 0)
            r.mark[1] = {Key({QString::number(row.cq), band}), QString::number(row.cq)};
        break;
    case ContestRules::IARU:
        if (!counts || numrx.isEmpty())
            break;
        // A zone number, an HQ society and an official (AC, R1, R2, R3) count once per band
        // each, whatever the entity of the station that sends them.
        r.mark[0] = {Key({QLatin1String(fw::ValInt(numrx) != 0 ? "Z" : "H"), Norm(numrx), band}), numrx};
        break;
    case ContestRules::WAG:
        if (ctx.DL) {
            if (counts && !entity.isEmpty())
                r.mark[0] = {Key({entity, band}), row.dxcc.trimmed()};
            break;
        }
        if (!Same(row.band, QStringLiteral("160m")) && entity == QLatin1String("DL") && !numrx.isEmpty() &&
            !Same(numrx, QStringLiteral("NM")))
            r.value2 = DistrictLetter(numrx);
        if (counts && !r.value2.isEmpty())
            r.mark[0] = {Key({Norm(r.value2), band}), r.value2};
        break;
    case ContestRules::WAEDC: {
        if (Same(row.band, QStringLiteral("160m")) || entity.isEmpty())
            break;
        const bool counting = Same(row.mode, QStringLiteral("RTTY")) || IsEu(ctx.MyCnt) != IsEu(row.cnt);
        if (!counting)
            break;
        r.value2 = WaeValue(row.dxcc.trimmed(), row.callsign);
        if (counts)
            r.mark[0] = {Key({Norm(r.value2), band}), r.value2};
        break;
    }
    case ContestRules::WPX:
        r.value2 = MakePrefix(row.callsign.trimmed());
        if (counts)
            r.mark[0] = {Norm(r.value2), r.value2};
        break;
    case ContestRules::ARRLDXSide:
        if (counts && IsWorVE(entity) && !numrx.isEmpty())
            r.mark[0] = {Key({Norm(numrx), band}), numrx};
        break;
    case ContestRules::ARRLWVESide:
        if (counts && !entity.isEmpty() && !IsWorVE(entity))
            r.mark[0] = {Key({entity, band}), row.dxcc.trimmed()};
        break;
    default:
        break;
    }
    return r;
}

std::int64_t VhfDistancePoints(const ContestContext &ctx, const QString &fromIn, const QString &toIn) {
    const QString from = fromIn.toUpper();
    const QString to = toIn.toUpper();
    if (from.size() != 6 || to.size() != 6)
        return 0;
    constexpr double kPi = 3.141592653589793;
    const double p1 = Calculations::GetLat(from), l1 = Calculations::GetLong(from);
    const double p2 = Calculations::GetLat(to), l2 = Calculations::GetLong(to);
    const double c =
        std::clamp(std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(l2 - l1), -1.0, 1.0);
    double d = std::acos(c) * 111.2 * 180.0 / kPi;
    if (ctx.DistancesIn == 1)
        d /= 1.609344;
    else if (ctx.DistancesIn == 2)
        d /= 1.852;
    return static_cast<std::int64_t>(std::floor(d)) + 1;
}

bool ScoredBand(const ContestContext &ctx, const QString &band) {
    if (ctx.Caps().vhfBands)
        return true;
    if (IsOneOf(band, {"30m", "17m", "12m"}))
        return false;
    return !Same(band, QStringLiteral("6m")) || ctx.Caps().rules == ContestRules::FieldDay;
}

bool OfferedBand(const ContestContext &ctx, const std::array<bool, 11> *allowedBands, int band) {
    if (band < 1 || band > 10)
        return false;
    if (!ctx.Caps().builtin)
        return !allowedBands || (*allowedBands)[static_cast<size_t>(band)];
    if (!RolesOf(ctx).points)
        return true;
    static const char *const kHf[] = {"",    "160m", "80m", "40m", "30m", "20m",
                                      "17m", "15m",  "12m", "10m", "6m"};
    return ScoredBand(ctx, QLatin1String(kHf[band]));
}

std::int64_t MakePoints(const ContestContext &ctx, const QSO &q) {
    if (!ScoredBand(ctx, q.Band))
        return 0;
    const bool dupe = Same(q.doubble, QStringLiteral("double"));
    switch (ctx.Caps().rules) {
    case ContestRules::WWDX:
        if (dupe || Same(q.DXCC, ctx.MyDXCC))
            return 0;
        if (!Same(q.Cnt, ctx.MyCnt))
            return 3;
        return Same(ctx.MyCnt, QStringLiteral("NA")) ? 2 : 1;
    case ContestRules::FieldDay:
        if (dupe)
            return 0;
        return IsOneOf(q.Mode, {"FM", "SSB"}) ? 1 : 2;
    case ContestRules::IARU:
        if (dupe)
            return 0;
        if (q.ITU == ctx.MyITU || fw::ValInt(q.NumRX) == 0)
            return 1;
        return Same(q.Cnt, ctx.MyCnt) ? 3 : 5;
    case ContestRules::WAG:
        if (dupe || Same(q.Band, QStringLiteral("160m")))
            return 0;
        if (ctx.DL) {
            if (Same(q.DXCC, QStringLiteral("DL")))
                return 1;
            return IsEu(q.Cnt) ? 3 : 5;
        }
        return Same(q.DXCC, QStringLiteral("DL")) ? 3 : 0;
    case ContestRules::WAEDC:
        if (dupe || Same(q.Band, QStringLiteral("160m")))
            return 0;
        if (IsEu(ctx.MyCnt) != IsEu(q.Cnt) || Same(q.Mode, QStringLiteral("RTTY")))
            return 1;
        return 0;
    case ContestRules::WPX:
        return dupe ? 0 : WpxPoints(ctx, q);
    case ContestRules::ARRLDXSide:
        return !dupe && IsWorVE(q.DXCC) ? 3 : 0;
    case ContestRules::ARRLWVESide:
        return !dupe && !IsWorVE(q.DXCC) ? 3 : 0;
    case ContestRules::VHF:
        if (dupe || !Calculations::CheckLocatorIsValid(q.Locator))
            return 0;
        return VhfDistancePoints(ctx, ctx.MyLocator, q.Locator);
    default:
        return 0;
    }
}

std::int64_t PointsOfRow(const ContestContext &ctx, const LogRow &row, bool dupe) {
    QSO q = DBModul::QsoFromRow(row, ctx.ContestIdx);
    // The dupe state is the one the scoring decides, not the mark the row holds.
    q.doubble = dupe ? QStringLiteral("double") : QString();
    return MakePoints(ctx, q);
}

} // namespace tarvik
