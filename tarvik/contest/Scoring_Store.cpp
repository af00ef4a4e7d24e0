// The scoring's reads and writes of the log file, through the log layer.

#include "tarvik/contest/ScoringImpl.h"

#include "tarvik/logdb/LogWriter.h"

namespace tarvik {

bool LogStore::Open(fw::Database &db, const ColumnRoles &roles) {
    return rows_.Open(db,
                      {roles.points, roles.m1 != ColumnRole::Untouched, roles.m2 != ColumnRole::Untouched});
}

void LogStore::Close() {
    rows_.Close();
}

std::optional<StoredRow> LogStore::Read(std::int64_t id, bool &ok) {
    const std::optional<LogRow> row = rows_.Read(id, ok);
    if (!row)
        return std::nullopt;
    return Stored(*row);
}

bool LogStore::Write(const std::vector<const ScoredQSO *> &rows, fw::Database &db, LogEvents &events) {
    std::vector<DBModul::ScoringRows::Marks> marks;
    marks.reserve(rows.size());
    for (const ScoredQSO *q : rows)
        marks.push_back({q->row.id, q->doub, q->points, q->m[0], q->m[1]});
    return DBModul::LogWriter(db, events).Rescore(rows_, marks);
}

QtcFigures LogStore::Qtc() {
    const DBModul::ScoringRows::QtcTotals t = rows_.Qtc();
    QtcFigures f;
    f.ok = t.ok;
    f.points = t.points;
    f.count = t.count;
    return f;
}

} // namespace tarvik
