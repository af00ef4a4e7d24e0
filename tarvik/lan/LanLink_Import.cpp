// The QSOs an import stored go to the partners as QSOs logged here: each gets its LAN id and
// stamp as a typed QSO does and is queued for every partner log, all in one transaction.
#include "tarvik/lan/LanLink.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/SyncQueries.h"

#include <QRandomGenerator>

namespace tarvik::lan {

void LanLink::QueueImported(const std::vector<std::int64_t> &ids) {
    Turn t(*this);
    lastImport_ = {};
    fw::Database *db = host_.Log();
    if (!db || ids.empty())
        return;
    const auto tables = SyncQueries::SyncTables(*db);
    if (!tables) {
        lastImport_.error = db->ErrorMessage();
        return;
    }
    if (tables->isEmpty())
        return; // no partner: as for a typed QSO, nothing is kept for the LAN
    for (const QString &table : *tables)
        if (const auto p = SyncQueries::PartnerOf(*db, table))
            lastImport_.partners << p->station;
    const int idx = host_.ContestIdx();
    const auto refused = [db] {
        return db->ErrorMessage().isEmpty() ? QStringLiteral("the log refused the LAN's stamps")
                                            : db->ErrorMessage();
    };
    // The imported QSOs are backlog: what is logged here meanwhile goes ahead of them.
    QHash<QString, std::int64_t> before;
    for (const QString &table : *tables)
        if (const auto last = SyncQueries::LastId(*db, table))
            before.insert(table, *last);
    fw::Transaction tx(*db);
    QString error = tx.IsActive() ? QString() : refused();
    std::vector<QSO> qsos;
    qsos.reserve(ids.size());
    for (size_t i = 0; i < ids.size() && error.isEmpty(); ++i)
        if (const std::optional<DBModul::LogRow> row = DBModul::ReadLogRow(*db, ids[i], &error))
            qsos.push_back(DBModul::QsoFromRow(*row, idx)); // a row gone since is left out
    // Each a QSO logged here: a new LAN id, the next stamp and the next number of the log's own
    // changes.
    const qint64 n = qint64(qsos.size());
    const auto run = error.isEmpty() && n > 0 ? RunOf(*db) : std::nullopt;
    const auto clock = run ? LanMarks::TickMany(*db, WallNow(), n) : std::nullopt;
    const auto number = clock ? LanMarks::NextChanges(*db, n) : std::nullopt;
    if (error.isEmpty() && n > 0 && !number)
        error = refused();
    std::vector<LanMarks::State> states;
    QStringList records;
    for (qint64 i = 0; number && i < n; ++i) {
        LanMarks::State s;
        const quint64 r = settings_.random ? settings_.random() : QRandomGenerator::system()->generate64();
        s.uid = QStringLiteral("r") + QString::number(r, 16);
        s.row = qsos[size_t(i)].id;
        s.stamp = s.noteStamp = {*clock + i, host_.Station(), run->id};
        ChangeStamp c;
        c.uid = s.uid;
        c.number = *number + i;
        c.run = run->id;
        c.first = run->first;
        c.stamp = c.note = s.stamp;
        states.push_back(s);
        records << WithStamp(AddQsoRecord(qsos[size_t(i)], idx), c);
    }
    if (error.isEmpty() && !LanMarks::PutNew(*db, states, TermOfState))
        error = refused();
    for (const QString &table : *tables)
        if (error.isEmpty())
            SyncQueries::EnqueueMany(*db, table, KindText(EntryKind::AddQSO), records, &error);
    if (!error.isEmpty() || !tx.Commit()) {
        if (error.isEmpty())
            error = refused();
        tx.Rollback();
        lastImport_.error = error; // the import's report says it
        return;
    }
    lastImport_.qsos = int(records.size());
    for (Partner &p : partners_) {
        p.queue->Enqueued(lastImport_.qsos);
        if (const auto last = SyncQueries::LastId(*db, p.info.table); last && before.contains(p.info.table))
            p.queue->Backlog(before.value(p.info.table), *last);
        Kick(p);
    }
}

QString ImportQueuedText(const LanLink::ImportQueued &q) {
    if (!q.error.isEmpty())
        return QStringLiteral("The imported QSOs could not be queued for the LAN partners: ") + q.error;
    if (q.qsos == 0 || q.partners.isEmpty())
        return {};
    const QString partners = q.partners.join(QStringLiteral(", "));
    if (q.qsos == 1)
        return QStringLiteral("The imported QSO is sent to the LAN partners: %1.").arg(partners);
    return QStringLiteral("The %1 imported QSOs are sent to the LAN partners: %2.").arg(q.qsos).arg(partners);
}

} // namespace tarvik::lan
