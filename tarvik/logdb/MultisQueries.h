#pragma once
// The one query of the multiplier views: every `logbook` row with the columns the multiplier
// overview, the worked-DXCC table, the definition-file statistics and the real-time windows
// count, read once in the table's order, in pieces (PieceRead). A column the log's layout lacks
// reads as NULL.

#include "framework/core/Database.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace DBModul {

// One stored row as the multiplier views read it. A NULL column is a null QString
// (isNull()), an empty text an empty one; cq and points read as text.
struct MultisRow {
    std::int64_t id = 0;
    QString callsign, band, mode, doub, dxcc, cq, m1, m2, numrx, callarea;
    std::int64_t points = 0;
};

// Hands every row to each, in the table's order. cancelled (may be empty) is asked while the
// rows are read; false, with the reason in *error, when the log cannot be read or the walk was
// cancelled.
bool EachMultisRow(fw::Database &db, const std::function<void(const MultisRow &)> &each,
                   const std::function<bool()> &cancelled, QString *error);

} // namespace DBModul
