/*
 * Counts the log under a definition file's rules and turns the resulting number grid into list
 * cells. StatisticAllBands reads the rows and has DefinitionGridOf build the grid, or gives
 * nothing when reading fails; DefinitionCells then writes it out as text.
 */
#include "tarvik/stats/DefinitionStats.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/stats/MultiViews.h"

namespace tarvik::stats {

std::optional<DefinitionGrid> StatisticAllBands(fw::Database &db, const Plugin::Rules &rules,
                                                const Cancelled &cancelled) {
    QString error;
    const std::optional<Rows> rows = ReadRows(db, cancelled, &error);
    if (!rows)
        return std::nullopt;
    return DefinitionGridOf(*rows, rules);
}

TableCells DefinitionCells(const DefinitionGrid &grid, const Plugin::Rules &rules) {
    TableCells out;
    std::array<std::array<QString, 6>, 12> text;
    for (int r = 0; r <= 11; ++r)
        for (int c = 1; c <= 5; ++c) {
            const int v = grid[size_t(r)][size_t(c)];
            text[size_t(r)][size_t(c)] = v == -1 ? QString() : QString::number(v);
            out.cells.push_back({r, c, text[size_t(r)][size_t(c)]});
        }
    std::vector<int> marked;
    switch (rules.QSOListMode) {
    case 1:
        marked = {4};
        break;
    case 3:
        marked = {3, 4};
        break;
    case 4:
        marked = {3};
        break;
    case 6:
        marked = {2, 3};
        break;
    case 7:
        marked = {2};
        break;
    default:
        break;
    }
    for (int c : marked)
        for (int b = 1; b <= 10; ++b) {
            const int factor = rules.MultiMultiplier[size_t(b)];
            if (!rules.AllowedBands[size_t(b)] || factor == 1)
                continue;
            QString &t = text[size_t(b - 1)][size_t(c)];
            t += QLatin1Char('x') + QString::number(factor);
            // This cell goes out a second time, now as "12x2" for a count of 12 and factor 2. It
            // has to come after the plain text, so that applying the cells in order ends on the
            // weighted one.
            out.cells.push_back({b - 1, c, t});
        }
    return out;
}

} // namespace tarvik::stats
