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
// ...); empty when it opens. A missing file gives "not found", a link to a file that is not
// there says so, and so does anything that is no regular file ("it is a named pipe, not a
// database"), which is never opened.
QString OpenProblem(const QString &path);

// The tables a country database cannot serve without: every call would be unknown.
inline const QStringList kCountryTables{QStringLiteral("dxcc"), QStringLiteral("prefix")};

// Why the file at path cannot serve as a database with `tables` (a country database by
// default): OpenProblem's reasons, "the file is empty" for a file of no bytes, a file whose
// first page cannot be read (cut short, not a database), or the tables it lacks ("it has no
// table prefix"); empty when it can.
QString UsableProblem(const QString &path, const QStringList &tables = kCountryTables);
// UsableProblem for a file already open.
QString UsableProblem(fw::Database &db, const QStringList &tables = kCountryTables);
// A file that was opened but could not be read to its end ("prefix: database disk image is
// malformed", one for each table) cannot serve whole.
QString DamagedProblem(const QStringList &damaged);

// What the operator is told of the file `fileName` that cannot be used as `what` (a country
// database, a callsign database) for `problem`, and the question put: set it aside as `aside`
// (a file name) and start from the shipped database?
QString UnusableText(const QString &fileName, const QString &problem,
                     const QString &what = "country database");
QString UnusableQuestion(const QString &fileName, const QString &problem, const QString &aside,
                         const QString &what = "country database");

// What a program that cannot run without the country file at `path` tells as it ends: that it
// cannot, and the two ways to get a usable file back (the shipped one, or a good copy).
QString CannotRunText(const QString &program, const QString &path, const QString &aside);

// Sets the file at path aside under `aside` and copies `shipped` (the database that comes
// with the programs) to path. On failure nothing has changed and `error` says why.
bool StartFromShipped(const QString &path, const QString &aside, const QString &shipped, QString *error);

} // namespace CountryDb
