#include "tarvik/contest/ScoreLine.h"

#include "tarvik/contest/BuiltinRules.h"

namespace tarvik {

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
    return BuiltinRulesOf(ctx.Caps()).Score(ctx, t);
}

} // namespace tarvik
