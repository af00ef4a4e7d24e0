#include "tarvik/contest/ContestRules.h"

#include "tarvik/contest/BuiltinRules.h"

#include "common/country/Calculations.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr QChar kSep(0x1f);

} // namespace

bool IsOneOf(const QString &s, std::initializer_list<const char *> list) {
    return std::any_of(list.begin(), list.end(), [&](const char *x) { return Same(s, QLatin1String(x)); });
}

bool IsWorVE(const QString &dxcc) {
    return IsOneOf(dxcc.trimmed(), {"W", "VE"});
}

QString JoinKey(std::initializer_list<QString> parts) {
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
    return BuiltinRulesOf(ctx.Caps()).Roles(ctx);
}

bool ExcludedFromMultipliers(const ContestContext &ctx, const QString &band) {
    if (IsOneOf(band, {"30m", "17m", "12m", "6m"}))
        return true;
    return !ctx.Caps().band160Counts && Same(band, QStringLiteral("160m"));
}

QString DupeKey(const ContestContext &ctx, const QString &call, const QString &band, const QString &mode) {
    if (ctx.Caps().dupeByBandOnly)
        return JoinKey({KeyText(call), KeyText(band)});
    return JoinKey({KeyText(call), KeyText(band), KeyText(mode)});
}

QString WorkedKey(const QString &dxcc, const QString &band, const QString &mode) {
    return JoinKey({KeyText(dxcc), KeyText(band), KeyText(mode)});
}

QString BandValueKey(const QString &value, const QString &band) {
    return JoinKey({KeyText(value), KeyText(band)});
}

QString WaeValue(const QString &dxcc, const QString &call) {
    if (IsOneOf(dxcc, {"W", "JA", "ZS", "VE", "VK", "PY", "ZL"}))
        return dxcc + QString::number(DXCC::GetNumber(call));
    if (Same(dxcc, QStringLiteral("UA9")))
        return QStringLiteral("UA") + QString::number(DXCC::GetNumber(call));
    return dxcc;
}

namespace {

bool InEurope(const QString &cnt) {
    return Same(cnt, QStringLiteral("Eu"));
}

} // namespace

bool WaeCounts(const QString &myCnt, const QString &cnt, const QString &mode) {
    return Same(mode, QStringLiteral("RTTY")) || InEurope(myCnt) != InEurope(cnt);
}

QtcWay WaeQtcWay(const QString &myCnt, const QString &cnt, bool unknown, const QString &mode) {
    if (Same(mode, QStringLiteral("RTTY")))
        return !Same(cnt, myCnt) || unknown ? QtcWay::Exchange : QtcWay::NotAllowed;
    if (InEurope(myCnt) && (!InEurope(cnt) || unknown))
        return QtcWay::Receive;
    if (!InEurope(myCnt) && (InEurope(cnt) || unknown))
        return QtcWay::Send;
    return QtcWay::None;
}

QString WaeCountedValue(const QSO &q, const QString &mode, const QString &myCnt) {
    if (q.DXCC == QLatin1String("??") || !WaeCounts(myCnt, q.Cnt, mode))
        return QString();
    return WaeValue(q.DXCC, q.Callsign);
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
    BuiltinRulesOf(ctx.Caps()).Marks(ctx, row, !ExcludedFromMultipliers(ctx, row.band), r);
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
    return !Same(band, QStringLiteral("6m")) || BuiltinRulesOf(ctx.Caps()).SixMetresScore();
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
    if (!ScoredBand(ctx, q.Band) || Same(q.doubble, QStringLiteral("double")))
        return 0;
    return BuiltinRulesOf(ctx.Caps()).Points(ctx, q);
}

std::int64_t PointsOfRow(const ContestContext &ctx, const LogRow &row, bool dupe) {
    QSO q = DBModul::QsoFromRow(row, ctx.ContestIdx);
    // The dupe state is the one the scoring decides, not the mark the row holds.
    q.doubble = dupe ? QStringLiteral("double") : QString();
    return MakePoints(ctx, q);
}

} // namespace tarvik
