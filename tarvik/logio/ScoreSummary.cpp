/*
 * Builds the sheet from top to bottom in one string that the lambdas append to, so the order of
 * the calls is the order on the page. Header rows come from the form, the table from the
 * statistics in the facts. Heading, rule and cells are separate pieces whose widths have to agree.
 */
#include "tarvik/logio/ScoreSummary.h"

#include "common/country/ContestTypes.h"
#include "common/country/Stringfunktionen.h"
#include "framework/core/Format.h"

namespace tarvik::logio {

namespace {

constexpr int kTagWidth = 25;
constexpr int kLabelWidth = 6;
constexpr int kCellWidth = 10;
constexpr int kStatisticsColumn = 5; // a band row is listed when this cell holds a value
constexpr int kBandRows = 10;
constexpr int kSumRow = 11;

} // namespace

QString OperatingTimeText(double hours) {
    return fw::Format(hours, QStringLiteral("#.0"));
}

QString SummarySheetText(const CabrilloForm &form, const SummaryFacts &facts) {
    using Stringfunktionen::FillLeft;
    const QString le = form.LineEnd();
    const StatisticsTable &stats = facts.statistics;
    QString out;
    auto line = [&](const QString &tag, const QString &value) {
        out += FillLeft(tag, kTagWidth) + QLatin1Char(' ') + value + le;
    };
    // An empty field gives no line at all, tag included.
    auto row = [&](int i) {
        if (!form.field[static_cast<size_t>(i)].isEmpty())
            line(RowTag(i), form.Value(i));
    };
    // Adds no line end, since the totals row closes the sheet without one.
    auto cells = [&](int r) {
        out += QString(5, QLatin1Char(' ')) + FillLeft(stats.Cell(r, 0), kLabelWidth);
        for (int j = 1; j < stats.ColumnCount(); ++j)
            out += FillLeft(stats.Cell(r, j), kCellWidth);
    };

    out += QString(24, QLatin1Char(' ')) + QStringLiteral("Score Summary Sheet") + le + le;
    row(1);
    row(2);
    if (form.contestChosen)
        line(RowTag(kContestRow), form.Value(kContestRow));
    for (int i = kFirstCategoryRow; i <= kLastCategoryRow; ++i)
        row(i);
    row(12);
    for (int i = 14; i <= kLastHeaderRow; ++i)
        row(i);
    line(QStringLiteral("OPERATING TIME:"), facts.operatingTime + QStringLiteral(" hours"));
    if (ContestCaps(facts.contestIdx).scoreLine)
        out += le + FillLeft(QStringLiteral("Result:"), kTagWidth) + QLatin1Char(' ') + facts.result;
    out += le + le + le;

    // Eleven characters, as wide as the five blanks and the six-wide label in cells; the rule
    // below ends at 7 + 54 = 61, which fits five value columns of ten.
    out += QStringLiteral("       Band");
    for (int j = 1; j < stats.ColumnCount(); ++j)
        out += FillLeft(stats.headings[j], kCellWidth);
    out += le;
    out += QString(7, QLatin1Char(' ')) + QString(54, QLatin1Char('-')) + le;
    for (int r = 0; r < kBandRows; ++r) {
        // One cell decides for the whole row. Row 10 is outside the loop, and the totals in row 11
        // are printed even when no band is.
        if (stats.Cell(r, kStatisticsColumn).isEmpty())
            continue;
        cells(r);
        out += le;
    }
    out += le;
    cells(kSumRow);
    return out;
}

} // namespace tarvik::logio
