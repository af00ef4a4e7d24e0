#pragma once
// Inside the exports: opening the QSOs a job asks for, and the common messages.

#include "tarvik/logio/ExportJob.h"

#include "tarvik/logdb/FullLogQuery.h"
#include "tarvik/logdb/LogRows.h"

namespace tarvik::logio::detail {

inline QString ReadFailure(const QString &detail) {
    return QStringLiteral("The log could not be read: ") + detail;
}

inline QString MissingColumnText(const QString &name) {
    return QStringLiteral("The log has no column \"%1\" for this export.").arg(name);
}

// Opens the job's QSOs (the whole log: only the columns named, when any); false with
// out.error set.
template <class Result>
bool OpenJobRows(fw::Database &db, const ExportJob &job, DBModul::LogRowReader &rows, Result &out,
                 const QStringList &columns = {}) {
    const bool opened = job.rows            ? rows.OpenQuery(db, DBModul::FilteredQsos(*job.rows))
                        : columns.isEmpty() ? rows.OpenAll(db)
                                            : rows.OpenAll(db, columns);
    if (!opened)
        out.error = ReadFailure(rows.Error());
    return opened;
}

// After the loop: a read error fails the export.
inline bool Finished(const DBModul::LogRowReader &rows, TextResult &out) {
    if (!rows.Failed())
        return true;
    out.error = ReadFailure(rows.Error());
    out.text.clear();
    return false;
}
inline bool Finished(const DBModul::LogRowReader &rows, BytesResult &out) {
    if (!rows.Failed())
        return true;
    out.error = ReadFailure(rows.Error());
    out.bytes.clear();
    return false;
}

} // namespace tarvik::logio::detail
