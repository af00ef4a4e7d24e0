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
bool ShowQuery(WinMain &w, const DBModul::BoundQuery &query); // false: not shown

} // namespace tarvik::saveui
