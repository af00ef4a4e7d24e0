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

// Why the file at path cannot serve as a country database: OpenProblem's reasons, "the file is
// empty" for a file of no bytes, or the tables it lacks of dxcc and prefix ("it has no table
// prefix"); empty when it can. A file without these tables would make every call unknown.
QString UsableProblem(const QString &path);
// UsableProblem for a file already open.
QString UsableProblem(fw::Database &db);

// What the operator is told of the country file `fileName` that cannot be used for `problem`,
// and the question put: set it aside as `aside` (a file name) and start from the shipped
// database?
QString UnusableText(const QString &fileName, const QString &problem);
QString UnusableQuestion(const QString &fileName, const QString &problem, const QString &aside);

// What a program that cannot run without the country file at `path` tells as it ends: that it
// cannot, and the two ways to get a usable file back (the shipped one, or a good copy).
QString CannotRunText(const QString &program, const QString &path, const QString &aside);

// Sets the file at path aside under `aside` and copies `shipped` (the database that comes
// with the programs) to path. On failure nothing has changed and `error` says why.
bool StartFromShipped(const QString &path, const QString &aside, const QString &shipped, QString *error);

} // namespace CountryDb
