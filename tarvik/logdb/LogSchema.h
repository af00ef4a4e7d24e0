#pragma once

#include <QString>
#include <QStringList>

namespace fw {
class Database;
}

// Layout of a contest log file and the names of its per-partner sync tables.
namespace DBModul {

// Contest index of a log made from a contest-definition file.
inline constexpr int kPluginContest = 99;

// The create statements of a new log for the contest, in the order they run:
// logbook, (WAEDC only) qtc and QTCIndex, Indexe, prefs.
QStringList SchemaStatements(int contestIndex);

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
