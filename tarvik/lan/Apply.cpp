#include "tarvik/lan/Apply.h"

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/WPXPrefix.h"
#include "tarvik/lan/Protocol.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SyncQueries.h"

#include "framework/core/Format.h"

#include <QSet>

namespace tarvik::lan {

namespace {

bool Has(const QStringList &columns, const char *name) {
    return columns.contains(QLatin1String(name), Qt::CaseInsensitive);
}

bool Same(const QString &a, const char *b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Work All Germany at a station abroad: the district letter of a German station's exchange.
QString WagLetter(const QString &numRX, const QString &dxcc, bool dl) {
    if (dl || numRX.isEmpty() || Same(numRX, "NM") || !Same(dxcc, "DL"))
        return {};
    return DistrictLetter(numRX);
}

// The locator square of the VHF contest's exchange.
QString Square(const QString &numRX) {
    return numRX.right(6).left(4);
}

ApplyOutcome Outcome(Applied r, const QString &reason = {}) {
    return {r, reason};
}

ApplyOutcome FromWrite(const DBModul::UpdateResult &u) {
    switch (u.status) {
    case DBModul::RowWrite::Written:
        return Outcome(Applied::Done);
    case DBModul::RowWrite::Missing:
        return Outcome(Applied::Impossible, QStringLiteral("the QSO is not in the log"));
    case DBModul::RowWrite::Incompatible:
        return Outcome(Applied::Impossible, QStringLiteral("the log has no column for a value"));
    case DBModul::RowWrite::Failed:
        break;
    }
    return Outcome(Applied::Failed, u.error);
}

// Tells the log's followers that the changes they heard of (in that order) were rolled back:
// each is undone by the event of its opposite, latest first.
void Undo(fw::Database &db, LogEvents &events, const std::vector<LogEvent> &heard) {
    DBModul::LogWriter writer(db, events);
    for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
        LogEvent e = *it;
        switch (e.kind) {
        case LogEvent::Kind::QsoLogged:
            e.kind = LogEvent::Kind::QsoDeleted;
            events.Publish(e);
            break;
        case LogEvent::Kind::QsoDeleted:
            writer.Announce({e.qso.id}, LogEvent::Origin::Lan); // the row is back as it was
            break;
        case LogEvent::Kind::QsoEdited:
            std::swap(e.qso, e.before);
            std::swap(e.row, e.beforeRow);
            events.Publish(e);
            break;
        case LogEvent::Kind::NoteAdded:
        case LogEvent::Kind::QsoRescored:
            writer.Rescored({e.qso.id}); // the row as it is stored again
            break;
        case LogEvent::Kind::LogOpened:
        case LogEvent::Kind::LogReloaded:
            break;
        }
    }
}

} // namespace

Applier::Applier(fw::Database &db, LogEvents &events, ApplyContext ctx)
    : db_(db), events_(events), ctx_(std::move(ctx)), columns_(db.ColumnNamesOf(QStringLiteral("logbook"))) {}

fw::DatabaseRecord Applier::RowOf(const QSO &q, const ApplyContext &ctx, const QStringList &columns) {
    fw::DatabaseRecord r;
    const ContestType &contest = ContestCaps(ctx.contestIdx);
    const QString dxcc = q.DXCC == QLatin1String("??") ? QString() : q.DXCC;
    r.Column("datetime", q.DateTime);
    r.Column("callsign", q.Callsign);
    r.Column("mode", q.Mode);
    r.Column("band", q.Band);
    r.IntegerColumn("rstrx", q.rstRX);
    r.IntegerColumn("rsttx", q.rstTX);
    r.Column("qrgrx", q.QRGRX);
    r.Column("qrgtx", q.QRGTX);
    r.Column("doub", QString());
    r.Column("dxcc", dxcc);
    r.Column("cnt", q.Cnt);
    r.IntegerColumn("cq", q.cq);
    r.Column("trcvr", q.trcvr);
    r.Column("op", q.op);
    r.Column("note", q.note);
    if (contest.exchange) {
        r.Column("numrx", q.NumRX);
        r.Column("numtx", q.NumTX);
        QString m1, m2;
        if (contest.m2Value == ValueColumn::District)
            m2 = WagLetter(q.NumRX, dxcc, ctx.dl);
        else if (contest.m2Value == ValueColumn::WaeArea && !dxcc.isEmpty())
            m2 = WaeValue(dxcc, q.Callsign);
        else if (contest.m2Value == ValueColumn::Prefix)
            m2 = MakePrefix(q.Callsign);
        else if (contest.locator)
            m1 = Square(q.NumRX);
        r.Column("m1", m1);
        r.Column("m2", m2);
        // The values the sender stored, so that both logs hold the same row.
        r.Column("prefix", q.WPXPrefix);
        r.Column("callarea", q.CallArea);
        r.Column("qtc", q.QTC);
    }
    fw::DatabaseRecord out;
    for (int i = 0; i < r.Count(); ++i)
        if (columns.contains(r.Name(i), Qt::CaseInsensitive))
            out.Set(r.Name(i), r.ValueAt(i));
    return out;
}

std::vector<ApplyOutcome> Applier::AddQsos(const QStringList &records) {
    std::vector<ApplyOutcome> out(size_t(records.size()));
    std::vector<fw::DatabaseRecord> rows;
    std::vector<size_t> rowOf; // the record of each row
    QSet<QString> batch;
    for (int i = 0; i < records.size(); ++i) {
        const QSO q = ParseQsoRecord(records[i], ctx_.contestIdx);
        if (q.DateTime.isEmpty() || q.Callsign.isEmpty() || q.Band.isEmpty()) {
            out[size_t(i)] = Outcome(Applied::Impossible, QStringLiteral("an incomplete QSO"));
            continue;
        }
        const QString key = QStringList{q.DateTime, q.Callsign, q.Band, q.Mode, q.trcvr}.join(QChar(1));
        const auto there = SyncQueries::HasQso(db_, q.DateTime, q.Callsign, q.Band, q.Mode, q.trcvr);
        if (!there) {
            out[size_t(i)] = Outcome(Applied::Failed, db_.ErrorMessage());
            continue;
        }
        if (*there || batch.contains(key)) {
            out[size_t(i)] = Outcome(Applied::AlreadyDone);
            continue;
        }
        batch.insert(key);
        rows.push_back(RowOf(q, ctx_, columns_));
        rowOf.push_back(size_t(i));
    }
    if (rows.empty())
        return out;
    const auto written = DBModul::LogWriter(db_, events_).InsertMany(rows, LogEvent::Origin::Lan);
    for (size_t r = 0; r < written.size(); ++r)
        out[rowOf[r]] = written[r].ok ? Outcome(Applied::Done) : Outcome(Applied::Failed, written[r].error);
    return out;
}

std::vector<ApplyOutcome> Applier::Burst(const std::vector<Received> &entries) {
    std::vector<ApplyOutcome> out(entries.size());
    if (entries.empty())
        return out;
    db_.ClearError();
    std::vector<LogEvent> heard;
    LogEvents::Subscription recording =
        events_.Subscribe([&heard](const LogEvent &e) { heard.push_back(e); });
    fw::Transaction tx(db_);
    if (!tx.IsActive()) {
        const QString error = db_.ErrorMessage();
        for (ApplyOutcome &o : out)
            o = Outcome(Applied::Failed, error);
        return out;
    }
    for (size_t i = 0; i < entries.size();) {
        if (entries[i].kind != EntryKind::AddQSO) {
            const QString &v = entries[i].value;
            switch (entries[i].kind) {
            case EntryKind::DeleteQSO:
                out[i] = Delete(v);
                break;
            case EntryKind::EditQSO:
                out[i] = Edit(v);
                break;
            case EntryKind::AddNote:
                out[i] = Note(v);
                break;
            case EntryKind::AddQSO:
                break;
            }
            ++i;
            continue;
        }
        // A run of QSOs goes in together.
        size_t end = i;
        QStringList records;
        while (end < entries.size() && entries[end].kind == EntryKind::AddQSO)
            records << entries[end++].value;
        const std::vector<ApplyOutcome> added = AddQsos(records);
        std::copy(added.begin(), added.end(), out.begin() + std::ptrdiff_t(i));
        i = end;
    }
    if (tx.Commit())
        return out;
    const QString error =
        db_.ErrorMessage().isEmpty() ? QStringLiteral("the log could not be written") : db_.ErrorMessage();
    tx.Rollback();
    recording.Cancel();
    Undo(db_, events_, heard);
    for (ApplyOutcome &o : out) // nothing is answered: each comes again and finds the log as it was
        o = Outcome(Applied::Failed, error);
    return out;
}

ApplyOutcome Applier::Delete(const QString &key) {
    const QsoKey k = ParseQsoKey(key);
    if (k.datetime.isEmpty() || k.call.isEmpty() || k.band.isEmpty())
        return Outcome(Applied::Impossible, QStringLiteral("an incomplete key"));
    const auto ids = SyncQueries::QsoIds(db_, k.datetime, k.call, k.band, k.mode);
    if (!ids)
        return Outcome(Applied::Failed, db_.ErrorMessage());
    if (ids->empty())
        return Outcome(Applied::AlreadyDone);
    DBModul::LogWriter writer(db_, events_);
    for (std::int64_t id : *ids) {
        const DBModul::UpdateResult u = writer.Delete(id, LogEvent::Origin::Lan);
        if (u.status == DBModul::RowWrite::Failed)
            return Outcome(Applied::Failed, u.error);
    }
    return Outcome(Applied::Done);
}

ApplyOutcome Applier::Edit(const QString &value) {
    const auto e = ParseEditEntry(value);
    if (!e || e->old.datetime.isEmpty() || e->old.call.isEmpty() || e->Value(1).isEmpty() ||
        e->Value(2).isEmpty())
        return Outcome(Applied::Impossible, QStringLiteral("an incomplete edit"));
    const auto ids = SyncQueries::QsoIds(db_, e->old.datetime, e->old.call, e->old.band, e->old.mode);
    if (!ids)
        return Outcome(Applied::Failed, db_.ErrorMessage());
    if (ids->empty()) {
        // Already edited here when the QSO stands under its new key.
        const auto now = SyncQueries::QsoIds(db_, e->Value(1), e->Value(2), e->Value(3), e->Value(4));
        if (!now)
            return Outcome(Applied::Failed, db_.ErrorMessage());
        return now->empty() ? Outcome(Applied::Impossible, QStringLiteral("the QSO is not in the log"))
                            : Outcome(Applied::AlreadyDone);
    }
    const ContestType &contest = ContestCaps(ctx_.contestIdx);
    const QString call = e->Value(2);
    const QString dxcc = e->Value(8) == QLatin1String("??") ? QString() : e->Value(8);
    const QString numRX = e->Value(13);
    fw::DatabaseRecord c;
    c.Column("datetime", e->Value(1));
    c.Column("callsign", call);
    c.Column("band", e->Value(3));
    c.Column("mode", e->Value(4));
    c.IntegerColumn("rsttx", fw::ValInt(e->Value(5)));
    c.IntegerColumn("rstrx", fw::ValInt(e->Value(6)));
    c.IntegerColumn("cq", contest.zone == ZoneKind::CQ ? fw::ValInt(numRX) : fw::ValInt(e->Value(7)));
    c.Column("dxcc", dxcc);
    c.Column("cnt", e->Value(9));
    c.Column("trcvr", e->Value(10));
    c.Column("op", e->Value(11));
    if (contest.exchange) {
        c.Column("numtx", e->Value(12));
        c.Column("numrx", numRX);
        if (contest.builtin) {
            QString m2;
            if (contest.m2Value == ValueColumn::District)
                m2 = WagLetter(numRX, dxcc, ctx_.dl);
            else if (contest.m2Value == ValueColumn::WaeArea && !dxcc.isEmpty())
                m2 = WaeValue(dxcc, call);
            else if (contest.m2Value == ValueColumn::Prefix)
                m2 = MakePrefix(call);
            if (contest.locator)
                c.Column("m1", Square(numRX));
            else if (contest.m2Value != ValueColumn::District || !m2.isEmpty())
                c.Column("m2", m2);
        } else if (Has(columns_, "callarea")) {
            c.Column("callarea", ctx_.callAreaValue ? ctx_.callAreaValue(dxcc, call) : QString());
        }
    }
    return FromWrite(DBModul::LogWriter(db_, events_).Update(ids->front(), c, LogEvent::Origin::Lan));
}

ApplyOutcome Applier::Note(const QString &value) {
    const auto n = ParseNoteEntry(value);
    if (!n || n->key.datetime.isEmpty() || n->key.call.isEmpty())
        return Outcome(Applied::Impossible, QStringLiteral("an incomplete note"));
    const auto ids = SyncQueries::QsoIds(db_, n->key.datetime, n->key.call, n->key.band, std::nullopt);
    if (!ids)
        return Outcome(Applied::Failed, db_.ErrorMessage());
    if (ids->empty())
        return Outcome(Applied::Impossible, QStringLiteral("the QSO is not in the log"));
    if (DBModul::QsoNote(db_, ids->front()) == n->note)
        return Outcome(Applied::AlreadyDone);
    return FromWrite(DBModul::LogWriter(db_, events_).SetNote(ids->front(), n->note, LogEvent::Origin::Lan));
}

} // namespace tarvik::lan
