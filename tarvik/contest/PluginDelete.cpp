// Deleting a logged QSO of a definition-file contest.
#include "tarvik/contest/PluginDelete.h"

#include "tarvik/logdb/QsoWrites.h"

#include "framework/core/Database.h"
#include "framework/core/Report.h"

namespace Plugin {

std::optional<DeletedQSO> DeletedFromRow(const Rules &r, const QStringList &cells) {
    if (cells.size() < 23)
        return std::nullopt;
    bool ok = false;
    const std::int64_t id = cells[0].trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    DeletedQSO d;
    d.id = id;
    d.q.id = id;
    d.q.DateTime = cells[1];
    d.q.Callsign = cells[2];
    d.q.Band = cells[3];
    d.q.Mode = cells[4];
    d.q.NumRX = cells[8];
    d.q.m1 = cells[10];
    d.q.m2 = cells[11];
    d.q.DXCC = r.UseCallAreas ? cells[22] : cells[15];
    d.q.Cnt = cells[17];
    d.key = QSOKey(d.q);
    return d;
}

QString QSOKey(const QSO &q) {
    const QChar sep(1);
    return q.DateTime + sep + q.Callsign + sep + q.Band + sep + q.Mode;
}

bool DeleteQSO(fw::Database &db, tarvik::Scoring &scoring, std::int64_t id) {
    const DBModul::UpdateResult d = DBModul::DeleteQso(db, id);
    if (d.status == DBModul::RowWrite::Failed) {
        fw::ReportError(d.error);
        return false;
    }
    scoring.Refresh(id);
    return true;
}

} // namespace Plugin
