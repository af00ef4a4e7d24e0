#pragma once
// Reading a table of a country database file (DXCC.rsd, WAE.rsd) to its end, or knowing
// that it could not be: a damaged file must never pass for a shorter one.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace fw {
class Database;
}

namespace CountryDb {

struct TableRows {
    QStringList columns;
    std::vector<QStringList> rows; // what could be read, in stored order; NULL reads as ""
    bool missing = false;          // the file has no such table: no rows, nothing lost
    QString error;                 // the table exists but could not be read to its end
    bool Complete() const { return error.isEmpty(); }
};

// All rows of table `table` ("select *"), fields as text by position.
TableRows ReadTable(fw::Database &db, const QString &table);
// The same, each row handed to sink as it is read and not kept (rows stays empty): a large
// table is never held twice. The columns are known before the first row.
using RowSink = std::function<void(const QStringList &columns, const QStringList &row)>;
TableRows ReadTable(fw::Database &db, const QString &table, const RowSink &sink);
// The table's row count; -1 when it cannot be counted.
qint64 CountRows(fw::Database &db, const QString &table);
// The rows of `area` that are sub-areas, without the zone rows of one call or prefix
// (labels "=CALL" and "PREFIX*"), which are most of the table.
TableRows ReadSubAreas(fw::Database &db);

// Why the file at path cannot be opened as an SQLite database ("file is not a database",
// ...); empty when it opens. A missing file gives "not found".
QString OpenProblem(const QString &path);

} // namespace CountryDb
