#pragma once
// One row of the log's `logbook` table as a value, and the one conversion between such a row
// and the `QSO` record. Every part that turns a stored row into a QSO (the scoring, the
// definition-file rules, the log events) goes through QsoFromRow, so all of them see the same
// QSO for the same row. The QSO record has no submode: it stays in the row.

#include "common/country/Records.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace fw {
class Database;
class DatabaseRecord;
} // namespace fw

namespace DBModul {

// Every column of `logbook` in its three layouts. A column the log's layout lacks (or a NULL)
// reads as empty text, or 0 for the integer columns. The first nine members are listed first
// because the scoring reads only those.
struct LogRow {
    std::int64_t id = 0;
    QString datetime; // UTC "YYYY-MM-DD HH:MM:SS"
    QString callsign;
    QString band; // band word ("20m")
    QString mode; // mode word ("CW")
    QString dxcc; // country key; empty for a call the look-up did not place
    QString cnt;  // continent code
    std::int64_t cq = 0;
    // Received exchange. IARU Championship: the ITU zone or the HQ society; IARU Region 1 VHF:
    // the serial number, a blank and the locator.
    QString numrx;
    std::int64_t rsttx = 0;
    QString numtx;
    std::int64_t rstrx = 0;
    std::int64_t points = 0;
    QString m1, m2;
    QString qtc; // WAEDC: the QTC series the QSO was sent in
    QString qrgtx, qrgrx;
    QString doub; // "double" for a dupe
    QString trcvr, op, note;
    QString prefix, callarea;
    QString submode; // the ADIF submode of an imported QSO (a column logs gain on import)
};

// A whole locator in capitals: a square of 4 characters (two letters A to R, two digits), a
// locator of 6 (and two letters A to X) or an extended one of 8 (and two digits).
bool WholeLocator(const QString &text);
// The received locator of a VHF exchange: the word after its serial number, in capitals, when
// it is a whole locator ("001 JO31AB", "001JO31AB", "JO31AB" and "001 jo31ab" give JO31AB,
// "004 IO91" gives IO91; "002 ", "012 X", "012 JO3" and "2A EPA" nothing). Its first four
// characters are the QSO's square.
QString VhfLocator(const QString &numrx);

// The QSO of a stored row of a log of contest contestIdx (99, or any index outside 0 to 10,
// for a definition-file contest). Every column goes to its field as stored (`doub` to
// doubble, `prefix` to WPXPrefix, `callarea` to CallArea; an unplaced call keeps its empty
// DXCC). The row has no ITU zone, locator or country name: ITU is the number the exchange
// begins with in the IARU Championship (0 for an HQ society) and 0 elsewhere; Locator is
// VhfLocator of the exchange in IARU Region 1 VHF and empty elsewhere; Country stays
// empty.
QSO QsoFromRow(const LogRow &row, int contestIdx);

// The row a QSO is stored as: every field that has a column, "??" (unplaced) stored as the
// empty DXCC. ITU, Locator and Country have no column and are dropped.
LogRow RowFromQso(const QSO &q);

// The `logbook` row of id, read by column name whatever the log's layout; nothing when there
// is no such row or it cannot be read (*error then holds the database's text, when given).
std::optional<LogRow> ReadLogRow(fw::Database &db, std::int64_t id, QString *error = nullptr);
// A row given as column names and texts (any order, names in any letter case; columns of
// other names are left out, columns the row lacks stay empty or 0).
LogRow RowFromColumns(const QStringList &names, const QStringList &values);
// The row a record of column values (about to be inserted or set) describes, as RowFromColumns.
LogRow RowFromRecord(const fw::DatabaseRecord &record);

} // namespace DBModul
