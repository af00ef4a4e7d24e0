#pragma once
// The reads of the exports (Cabrillo and the like): the QSOs of the whole log in time order,
// the rows of a query this layer made (what a list shows), the QTC lines, the stations of the
// log and a prefs value. Columns are found by name. The reads of whole-log size are read in
// pieces (PieceRead.h) and kept here until the export has gone through them; the others row by
// row.

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/FullLogQuery.h"

#include "framework/core/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace DBModul {

class ExportRows {
public:
    // Every QSO of the log in time order (datetime, then id), with those of the columns the
    // log has (Column() gives -1 for the others). false when the log cannot be read.
    bool OpenQsos(fw::Database &db, const QStringList &columns);
    // The rows of a query of this layer (RecentQsos, SameTimeQsos), in its order.
    bool OpenQuery(fw::Database &db, const BoundQuery &query);
    // Every column of the QSOs the full-log window's choice shows, in its order.
    bool OpenShown(fw::Database &db, const LogFilter &shown);
    // Every QTC line of the log (`qtc`, every column) in time order (datetime, then id).
    bool OpenQtcs(fw::Database &db);

    // The result column of that name (letter case ignored; of two equal names the first);
    // -1 when there is none.
    int Column(const QString &name) const;
    // Moves to the next row; false at the end or on a read error (Failed()).
    bool Next();
    // The text of a column of the current row; empty for -1 and for NULL.
    QString Text(int column) const;
    bool Failed() const { return failed_; }
    // The database's text of the failure.
    QString Error() const { return error_; }

private:
    bool Start(fw::Database &db, const QString &sql, const fw::SqlParams &params);
    bool StartPieces(fw::Database &db, const PieceQuery &q);
    void Reset();
    fw::Statement st_;
    QHash<QString, int> columns_;
    // The rows read in pieces, in order: the texts of each row's columns one after the other
    // (a null text as size -1).
    struct Cell {
        qsizetype offset = 0, size = -1;
    };
    bool kept_ = false;
    int width_ = 0;
    std::vector<QChar> texts_;
    std::vector<Cell> cells_;
    std::vector<std::uint32_t> order_;
    size_t next_ = 0, row_ = 0;
    bool failed_ = false;
    QString error_;
};

// The distinct stations (`trcvr`) of the log, in the order of each station's first QSO
// (smallest id), whatever indexes the log has. Nothing, with the database's text in *error,
// when the log cannot be read.
std::optional<QStringList> Transmitters(fw::Database &db, QString *error = nullptr);

// How many QSOs the log holds of each mode, by the mode word as stored (letter case as
// stored). Nothing, with the database's text in *error, when the log cannot be read.
std::optional<QHash<QString, std::int64_t>> ModeCounts(fw::Database &db, QString *error = nullptr);

// The value of a prefs entry; nothing when the entry (or the table) is missing.
std::optional<QString> PrefsValue(fw::Database &db, const QString &entry);

} // namespace DBModul
