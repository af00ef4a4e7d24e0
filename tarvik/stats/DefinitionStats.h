#pragma once
// The statistics list of a contest from a definition file: the grid the definition's band
// statistics count, shown cell by cell, with the band weight behind the multiplier counts.

#include "tarvik/stats/ContestTables.h"
#include "tarvik/stats/StatsJob.h"

#include "framework/core/Database.h"

#include <array>
#include <optional>

namespace Plugin {
struct Rules;
}

namespace tarvik::stats {

// Rows 0 to 12 and columns 0 to 5 with the meaning of the list's rows and columns; rows 0 to
// 11 and columns 1 to 5 are shown, and -1 stands for a cell shown empty.
using DefinitionGrid = std::array<std::array<int, 6>, 13>;

// Plugin.StatisticAllBands: the grid of the whole log under the definition's rules, counted
// on a worker's connection. Nothing when there is none to show.
std::optional<DefinitionGrid> StatisticAllBands(fw::Database &db, const Plugin::Rules &rules,
                                                const Cancelled &cancelled);

// The cells of the grid: -1 empty, any other value its decimal text; then, in the columns
// that hold multiplier counts by the layout (QSOListMode), the band's factor behind the
// count ("12x2") on every allowed band whose factor is not 1.
TableCells DefinitionCells(const DefinitionGrid &grid, const Plugin::Rules &rules);

} // namespace tarvik::stats
