#pragma once
// The scoring's statements on the log: every row's scoring columns, one row by id, the rows of
// a call, the writes of the dupe mark, points and multiplier marks, and the QTC figures.
// Prepared once per connection; values always bound.

#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/RowFill.h"

#include "framework/core/Database.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace DBModul {

class ScoringRows {
public:
    // The columns the scoring writes besides `doub` (where the log has them).
    struct Managed {
        bool points = false;
        bool m1 = false;
        bool m2 = false;
    };
    // Prepares the statements on db. false when the log has no `logbook` or a statement cannot
    // be prepared (LastError says why).
    bool Open(fw::Database &db, Managed managed);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // The log has a `points` column (the DX pedition's has none, nor numrx, m1 and m2).
    bool HasPoints() const { return hasPoints_; }

    // Every row's id, datetime, callsign, band, mode, dxcc, cnt, cq, numrx, doub, points, m1
    // and m2 (those the layout has), in no particular order, read in pieces (PieceRead.h):
    // each is called between them. false on a read error, or when stop (asked after each
    // piece, when given) ended the read.
    bool ReadAll(const std::function<void(const LogRow &)> &each, const std::function<bool()> &stop = {});
    // The row of id; ok false on a read error.
    std::optional<LogRow> Read(std::int64_t id, bool &ok);
    // Ids of the rows of a call (as typed and upper case, served by the log's index).
    std::vector<std::int64_t> IdsOfCall(const QString &call, bool &ok);

    struct Marks {
        std::int64_t id = 0;
        QString doub;
        std::int64_t points = 0;
        QString m1, m2;
    };
    // Writes doub and the managed columns of the rows, in one transaction (or inside the
    // caller's). false when the database refused: nothing of them is written then.
    bool Write(const std::vector<Marks> &rows);

    struct QtcTotals {
        bool ok = false; // the qtc table was read
        std::int64_t points = 0;
        std::int64_t count = 0;
    };
    // Sum of the points and number of the stored QTC lines.
    QtcTotals Qtc();

    QString LastError() const;

private:
    fw::Database *db_ = nullptr;
    bool hasPoints_ = false;
    bool writePoints_ = false, writeM1_ = false, writeM2_ = false;
    QString columns_; // those read
    fw::Statement byId_, byCall_, update_;
    RowFill fill_;
    QString error_;
};

} // namespace DBModul
