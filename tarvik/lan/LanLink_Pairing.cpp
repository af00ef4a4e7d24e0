// Pairing logs: the log query and the sync request of the merge dialog, the first pairing
// (a sync table for the partner, optionally every own QSO queued), the re-pairing of a known
// partner after a pairing check, and the removal of a sync table.
#include "tarvik/lan/LanLink.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SyncQueries.h"

namespace tarvik::lan {

void LanLink::AskForLogs() {
    transport_.SendToGroup(kLogQuery, QString());
}

bool LanLink::RequestSync(const QString &ip) {
    if (!host_.Log())
        return false;
    transport_.SendTo(ip, kSyncRequest, StationLog(host_.Station(), host_.LogName()));
    syncAsked_.insert(ip, Now());
    return true;
}

void LanLink::InitSync(const QString &payload, const QString &ip, std::function<void()> done) {
    Turn t(*this);
    const auto finish = [&done] {
        if (done)
            done();
    };
    const StationAndLog sl = ParseStationLog(payload);
    const QString table = DBModul::SyncTableName(sl.station, sl.log);
    fw::Database *db = host_.Log();
    if (!db) {
        finish();
        return;
    }
    if (const QString held = HeldElsewhere(ip, sl.station, sl.log); !held.isEmpty()) {
        host_.Tell(QStringLiteral("The station '%1' with the log '%2' syncs with this log at %3, not at %4.")
                       .arg(sl.station, sl.log, held, ip));
        finish();
        return;
    }
    QString error;
    if (!SyncQueries::CreateSyncTable(*db, table, sl.log, sl.station, &error)) {
        host_.Tell(error);
        finish();
        return;
    }
    Register(ip, sl.station, sl.log, table);
    SyncQueries::SetPartnerAddress(*db, table, ip);
    if (Member *m = FindMember(ip)) {
        m->dl = QStringLiteral("X");
        Changed();
    }
    std::weak_ptr<bool> alive = alive_;
    host_.Ask(QStringLiteral("Send all logged QSOs?"), [this, alive, ip, table, done](bool ok) {
        if (alive.expired())
            return;
        Turn t(*this);
        fw::Database *db = host_.Log();
        Partner *p = FindPartner(ip);
        if (ok && db && p && p->info.table == table) {
            const int idx = host_.ContestIdx();
            QStringList records;
            if (const auto rows = SyncQueries::QsosOf(*db, host_.Station()))
                for (const RowTexts &r : *rows)
                    records << AddQsoRecord(
                        DBModul::QsoFromRow(DBModul::RowFromColumns(r.names, r.values), idx), idx);
            QString error;
            if (!SyncQueries::EnqueueMany(*db, table, KindText(EntryKind::AddQSO), records, &error))
                Report(QStringLiteral("The logged QSOs could not be queued: ") + error);
            p->queue->Enqueued(int(records.size()));
            p->queue->StartAt(Now() + settings_.send.pacedStartMs);
        }
        if (done)
            done();
    });
}

void LanLink::InitSync2(const QString &ip, const QString &station, const QString &log) {
    Turn t(*this);
    if (Member *m = FindMember(ip)) {
        m->station = station;
        m->log = log;
        Changed();
    }
    fw::Database *db = host_.Log();
    if (!db)
        return;
    const QString table = DBModul::SyncTableName(station, log);
    const auto partner =
        SyncQueries::HasTable(*db, table) ? SyncQueries::PartnerOf(*db, table) : std::nullopt;
    if (!partner || !partner->hasLogname || partner->logname.compare(log, Qt::CaseInsensitive) != 0) {
        if (Member *m = FindMember(ip)) {
            m->dl.clear();
            Changed();
        }
        return;
    }
    // Another address claiming a known partner is not taken for it without the operator.
    const Partner *holder = PartnerOfTable(table);
    const QString before = holder ? holder->info.ip : SyncQueries::PartnerAddress(*db, table);
    const auto take = [this, ip, station, log, table] {
        if (Partner *old = PartnerOfTable(table); old && old->info.ip != ip)
            Unregister(old->info.ip);
        if (fw::Database *d = host_.Log())
            SyncQueries::SetPartnerAddress(*d, table, ip);
        const bool known = FindPartner(ip) && FindPartner(ip)->info.table == table;
        Partner &p = Register(ip, station, log, table);
        if (known) {
            p.queue->Resume(Now()); // it came back: what was on its way goes again now
            Kick(p);
        } else {
            p.queue->StartAt(Now() + settings_.send.pacedStartMs);
        }
        if (Member *m = FindMember(ip)) {
            m->dl = m->ul = QStringLiteral("P");
            Changed();
        }
    };
    if (before.isEmpty() || before.compare(ip, Qt::CaseInsensitive) == 0) {
        take();
        return;
    }
    const QString key = ip + QLatin1Char('|') + table;
    if (asking_.contains(key))
        return;
    asking_.insert(key);
    std::weak_ptr<bool> alive = alive_;
    // The station at the old address may still be there (the new one may be a stranger).
    const Member *old = FindMember(before);
    const QString still = old ? QStringLiteral("\nThe station at %1 still answers.").arg(before) : QString();
    host_.Ask(QStringLiteral("The station '%1' with the log '%2' now answers from %3, not from %4.%5\n"
                             "Sync with the station at %3?")
                  .arg(station, log, ip, before, still),
              [this, alive, key, take](bool ok) {
                  if (alive.expired())
                      return;
                  Turn t(*this);
                  asking_.remove(key);
                  if (ok)
                      take();
              });
}

std::vector<SyncTableInfo> LanLink::SyncTables() const {
    std::vector<SyncTableInfo> out;
    fw::Database *db = host_.Log();
    if (!db)
        return out;
    const auto tables = SyncQueries::SyncTables(*db);
    if (!tables)
        return out;
    for (const QString &table : *tables) {
        const auto p = SyncQueries::PartnerOf(*db, table);
        out.push_back({p ? p->station : QString(), p ? p->logname : QString(), table});
    }
    return out;
}

bool LanLink::DropSyncTable(const QString &table) {
    Turn t(*this);
    fw::Database *db = host_.Log();
    if (!db)
        return false;
    if (Partner *p = PartnerOfTable(table))
        Unregister(p->info.ip);
    QString error;
    bool ok = SyncQueries::DropSyncTable(*db, table, &error);
    // What that partner sent that waits here goes with it; with no partner left, all of it.
    if (ok) {
        const auto left = SyncQueries::SyncTables(*db);
        ok = left && (left->isEmpty() ? LanMarks::ClearAll(*db) : LanMarks::ClearSource(*db, table));
        if (!ok)
            error = db->ErrorMessage();
    }
    if (!ok)
        host_.Tell(error);
    if (options_.LANOn)
        Init();
    return ok;
}

} // namespace tarvik::lan
