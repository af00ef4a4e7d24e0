#include "tarvik/contest/ScoreLine.h"

namespace tarvik {

namespace {

std::int64_t BandCount(const ScoreTotals &t, const char *band) {
    const auto it = t.m1PerBand.find(QString::fromLatin1(band));
    return it == t.m1PerBand.end() ? 0 : it->second;
}

QString Line(std::int64_t p, const char *pointsWord, std::int64_t m, std::int64_t s) {
    return FormatGrouped(p) + QLatin1String(pointsWord) + FormatGrouped(m) + QStringLiteral(" Mpl = ") +
           FormatGrouped(s) + QStringLiteral(" Total");
}

} // namespace

QString FormatGrouped(std::int64_t value) {
    if (value == 0)
        return QString();
    const bool negative = value < 0;
    // Digits from the right; the magnitude of INT64_MIN does not fit an int64.
    std::uint64_t v = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    QString digits;
    int n = 0;
    while (v > 0) {
        if (n > 0 && n % 3 == 0)
            digits.prepend(QLatin1Char(','));
        digits.prepend(QLatin1Char(static_cast<char>('0' + v % 10)));
        v /= 10;
        ++n;
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

ScoreLine ScoreOf(const ContestContext &ctx, const ScoreTotals &t) {
    ScoreLine s;
    s.points = t.points;
    switch (ctx.Caps().rules) {
    case ContestRules::WWDX:
        s.multipliers = t.m1Count + t.m2Count;
        break;
    case ContestRules::FieldDay:
        s.multipliers = ctx.FDMulti;
        break;
    case ContestRules::IARU:
    case ContestRules::WAG:
        s.multipliers = t.m1Count;
        break;
    case ContestRules::WPX:
    case ContestRules::ARRLDXSide:
    case ContestRules::ARRLWVESide:
        s.multipliers = t.m1Count;
        s.sumCell = t.m1Count;
        break;
    case ContestRules::WAEDC:
        s.points = t.points + t.qtcPoints;
        s.multipliers = 4 * BandCount(t, "80M") + 3 * BandCount(t, "40M") +
                        2 * (BandCount(t, "20M") + BandCount(t, "15M") + BandCount(t, "10M"));
        s.score = s.points * s.multipliers;
        s.text = Line(s.points, "  Pts x ", s.multipliers, s.score);
        s.shown = true;
        return s;
    case ContestRules::VHF:
        s.score = s.points;
        s.text = QStringLiteral("Total: ") + FormatGrouped(s.points) + QStringLiteral(" QSO Points");
        s.shown = true;
        return s;
    default:
        return ScoreLine();
    }
    s.score = s.points * s.multipliers;
    s.text = Line(s.points, " QSO Pts x ", s.multipliers, s.score);
    s.shown = true;
    return s;
}

} // namespace tarvik
