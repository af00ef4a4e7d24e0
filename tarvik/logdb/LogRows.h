#pragma once
// The exports' read of QSOs: rows of `logbook` one by one, from the whole log in time order,
// from one band, or from a query of this layer (the full log's filter). Reads of whole-log
// size are read in pieces (PieceRead.h) and kept until the export has gone through them. A row comes as a
// LogRow value or, for exports that copy the log's text as stored, as a LogRowUtf8 of views
// into the database's own UTF-8 bytes; either way columns are found by name once per query.
// The result columns as the database names them, in their order, and each member by column
// name, serve the formats that list every column (CSV).

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogRow.h"

#include "framework/core/Database.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace DBModul {

// The members of LogRow with their texts as the UTF-8 bytes the log holds. The views stay
// valid until the reader moves to the next row or is closed.
struct LogRowUtf8 {
    std::int64_t id = 0;
    QByteArrayView datetime, callsign, band, mode, dxcc, cnt;
    std::int64_t cq = 0;
    QByteArrayView numrx;
    std::int64_t rsttx = 0;
    QByteArrayView numtx;
    std::int64_t rstrx = 0;
    std::int64_t points = 0;
    QByteArrayView m1, m2, qtc, qrgtx, qrgrx, doub, trcvr, op, note, prefix, callarea, submode;
};

class LogRowReader {
public:
    LogRowReader();
    ~LogRowReader();
    LogRowReader(const LogRowReader &) = delete;
    LogRowReader &operator=(const LogRowReader &) = delete;

    // Every QSO of the log, every column, in time order (datetime, then id).
    bool OpenAll(fw::Database &db);
    // The same with only those of these columns that the log has (a smaller read and sort).
    bool OpenAll(fw::Database &db, const QStringList &columns);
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
    bool Next(LogRowUtf8 &row);
    bool Failed() const { return failed_; }
    QString Error() const { return error_; }

private:
    struct Statement;
    struct Sorted;
    struct Match {
        int column; // of the result
        int member; // LogColumnIndex
    };
    bool Begin(fw::Database &db);
    void MatchColumns(const QStringList &names);
    bool Start(fw::Database &db, const QString &sql, const fw::SqlParams &params);
    bool InTimeOrder(fw::Database &db, const QString &select);
    bool Pieces(fw::Database &db, const PieceQuery &q);
    bool Step();
    bool Advance();
    std::int64_t NumberAt(size_t match) const;
    QByteArrayView TextAt(size_t match) const;
    std::unique_ptr<Statement> st_;
    std::unique_ptr<Sorted> sorted_;
    std::vector<Match> matches_;
    QStringList columns_;
    bool failed_ = false;
    QString error_;
};

// The member that holds a column (letter case ignored); -1 for a name LogRow lacks.
int LogColumnIndex(const QString &name);
// The text of member index of the row (integers in decimal digits); empty for -1.
QString LogColumnText(const LogRow &row, int index);
// A member of a LogRow: a text member's text, or for an integer member its number (text
// null); text null and 0 for -1.
struct LogColumnRef {
    const QString *text = nullptr;
    std::int64_t number = 0;
    bool isNumber = false;
};
LogColumnRef LogColumnOf(const LogRow &row, int index);
// A member of a LogRowUtf8: a text member's view, or for an integer member its number
// (isNumber set); an empty view for -1.
struct LogColumnValue {
    QByteArrayView text;
    std::int64_t number = 0;
    bool isNumber = false;
};
LogColumnValue LogColumnUtf8(const LogRowUtf8 &row, int index);

// Whether the `logbook` of db has a column (letter case ignored).
bool LogHasColumn(fw::Database &db, const QString &name);

} // namespace DBModul
