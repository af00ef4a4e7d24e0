// Small helpers shared by the files that save, edit and delete QSOs.
#pragma once

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogWriter.h"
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
// What a list row of the log (the recent-QSO or worked-before list) shows of its QSO: an edit or a
// deletion made from it changes the QSO only where the log still holds that.
DBModul::LogWriter::Shown ShownOf(const ListRows &rows, int row);

} // namespace tarvik::saveui
