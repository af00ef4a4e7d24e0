#pragma once
// The full-log window's list rows: the log layer's FullLogRows, read from the open log for
// as long as it is the log they were read from.

#include "tarvik/logdb/FullLogRows.h"
#include "tarvik/windows/WinLog.h"

struct sqlite3;

namespace tarvik {

class WinLog::Rows : public fw::ListRowSource {
public:
    DBModul::FullLogRows rows;

    // The open log, from now on the one the rows are read from; null when none is open.
    fw::Database *Use();
    // The log the rows were read from while it is the open one, else null.
    fw::Database *Db() const;

    int RowCount() const override { return rows.Count(); }
    QString CellText(int row, int col) const override;
    quint64 RowKey(int row) const override { return quint64(rows.Id(row)); }

private:
    sqlite3 *handle_ = nullptr;
};

} // namespace tarvik
