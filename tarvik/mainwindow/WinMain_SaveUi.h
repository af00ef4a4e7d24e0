// Small helpers shared by the files that save, edit and delete QSOs.
#pragma once

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logging/NewQso.h"
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik::saveui {

// A log is open and connected.
bool LogOpen();
// The log's contest and this station, as the logging decisions read them.
logging::LogOwner OwnerOf(const MainState &s);
// Asks a definition contest's question (caution, OK and Cancel); true for OK.
bool Ask(logging::Question q);
// Fills the recent-QSO list with a query's rows (every column as a cell); a failing query
// is reported and leaves the rows.
void ShowQuery(WinMain &w, const DBModul::BoundQuery &query);
// Adds `by` to the statistics list's cells.
void BumpStatistics(WinMain &w, const std::vector<logging::Cell> &cells, int by);
// Restarts the statistics job for one band.
void RestartBandStatistics(WinMain &w, const QString &band);

} // namespace tarvik::saveui
