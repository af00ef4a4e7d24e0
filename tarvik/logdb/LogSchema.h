#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace fw {
class Database;
}

// Layout of a contest log file and the names of its per-partner sync tables.
//
// The header's user version and application id of a log are not the schema's: they hold the commit
// stamp every write of the suite puts into it (framework/core/RollbackJournal.h), by which a
// journal beside the log shows it is the log's own. No schema version or other value is kept there,
// and the layout is told by the tables and columns alone (LogCheck.h).
namespace DBModul {

// Contest index of a log made from a contest-definition file.
inline constexpr int kPluginContest = 99;

// The create statements of a new log for the contest, in the order they run:
// logbook, (WAEDC only) qtc and QTCIndex, Indexe, prefs.
QStringList SchemaStatements(int contestIndex);

// The table in which each run of this program on a log counts its commits (LogHistory.h), made
// with a run's first write into the log.
QString LogRunsStatement();

// A QSO's id is never given twice in a log: `logbook` keys its rows with AUTOINCREMENT, so SQLite
// keeps the highest id it ever gave in the log (`sqlite_sequence`) and every new row, whichever
// program stores it, goes above that one, also after the newest QSOs were deleted. A log made
// before (its table without it) is rebuilt once: the table's own definition with AUTOINCREMENT,
// every row under its id, the same indexes, in one transaction (a crash keeps the log as it
// was); the highest id it holds then counts as the highest given. Nothing is done to a log that
// has it already, is read only, damaged or not of this layout; false (with the database's text)
// when the rebuild failed, the log then as it was.
bool GiveIdsOnce(fw::Database &db, QString *error = nullptr);

// The highest id given counted as at least id (a log put back from an earlier copy: the ids of the
// QSOs it lost are not given again). False (with the database's text) when it can't be written.
bool GiveIdsAbove(fw::Database &db, std::int64_t id, QString *error = nullptr);

// The id for the next QSO where SQLite can give none above the highest one given (a row at the
// greatest id there is, stored by another program): one no row holds, chosen at random from the
// whole range as SQLite does without AUTOINCREMENT. Nothing while SQLite gives the next id, or
// when the log cannot be read.
std::optional<std::int64_t> IdPastTheTop(fw::Database &db);

// The columns of the `logbook` layout of the contest, in table order (what SchemaStatements
// creates): plain (0), QTC (5) or scoring layout (any other index).
QStringList LayoutColumns(int contestIndex);
// The columns of the `qtc` table of a WAEDC log, in table order.
QStringList QtcColumns();

// The column `submode` (the ADIF submode of imported QSOs) beside the layout: a log is made
// without it and gains it from its first import. Adds it when `logbook` lacks it; false with
// the database's text.
bool AddSubmodeColumn(fw::Database &db, QString *error = nullptr);

// Outside text made into a table name by the framework's one sanitising function: every
// character other than A-Z, a-z, 0-9 and "_" becomes "_".
QString SafeTableName(const QString &text);

// Name of the sync table of a LAN partner: "x" + station + "_" + logname, made safe.
QString SyncTableName(const QString &station, const QString &logname);

// The name quoted as an SQL identifier (the name is made safe first).
QString QuotedTableName(const QString &name);

} // namespace DBModul
