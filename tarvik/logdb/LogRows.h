#pragma once
// The exports' read of QSOs: rows of `logbook` one by one as LogRow values (columns found by
// name), from the whole log in time order, from one band, or from a query of this layer (the
// full log's filter). The result columns as the database names them, in their order, and
// each LogRow member by column name, serve the formats that list every column (CSV).

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/RowFill.h"

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

namespace DBModul {

class LogRowReader {
public:
    // Every QSO of the log, every column, in time order (datetime, then id).
    bool OpenAll(fw::Database &db);
    // The QSOs of one band (the band word as stored), in time order.
    bool OpenBand(fw::Database &db, const QString &band);
    // The rows of a query of this layer that selects every column of `logbook`, in its order.
    bool OpenQuery(fw::Database &db, const BoundQuery &query);

    // The result columns, as the database names them, in order.
    const QStringList &Columns() const { return columns_; }
    // Whether the result has a column of that name (letter case ignored).
    bool Has(const QString &name) const { return columns_.contains(name, Qt::CaseInsensitive); }
    // The next row (members without a column empty or 0); false at the end or on a read
    // error (Failed()).
    bool Next(LogRow &row);
    bool Failed() const { return failed_; }
    QString Error() const { return error_; }

private:
    bool Start(fw::Database &db, const QString &sql, const fw::SqlParams &params);
    fw::Statement st_;
    RowFill fill_;
    QStringList columns_;
    bool failed_ = false;
    QString error_;
};

// The LogRow member that holds a column (letter case ignored); -1 for a name LogRow lacks.
int LogColumnIndex(const QString &name);
// The text of member index of the row (integers in decimal digits); empty for -1.
QString LogColumnText(const LogRow &row, int index);

// Whether the `logbook` of db has a column (letter case ignored).
bool LogHasColumn(fw::Database &db, const QString &name);

} // namespace DBModul
