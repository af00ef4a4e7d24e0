#include "tarvik/lan/Apply.h"

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/WPXPrefix.h"
#include "tarvik/lan/Protocol.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

#include "framework/core/Format.h"

#include <QScopeGuard>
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
    return {r, reason, false};
}

ApplyOutcome Malformed(const QString &problem) {
    return {Applied::Impossible, problem, true};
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
    : db_(db), events_(events), ctx_(std::move(ctx)), columns_(db.ColumnNamesOf(QStringLiteral("logbook"))),
      marks_(LanMarks::HasMarks(db).value_or(true)), pending_(LanMarks::HasPending(db).value_or(true)) {}

ApplyOutcome Applier::Full() {
    return Outcome(Applied::Full, QStringLiteral("the log keeps no more changes for QSOs it does not hold"));
}

bool Applier::NoRoomForMarks(const QString &source) {
    return !source.isEmpty() && marks_ && LanMarks::MarksFull(db_, source);
}

ApplyOutcome Applier::Failed() {
    return Outcome(Applied::Failed, db_.ErrorMessage().isEmpty() ? QStringLiteral("the log could not be read")
                                                                 : db_.ErrorMessage());
}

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
    std::vector<Received> received;
    for (const QString &r : records)
        received.push_back({EntryKind::AddQSO, r, {}, std::nullopt});
    return AddQsos(received);
}

std::vector<ApplyOutcome> Applier::AddQsos(const std::vector<Received> &records) {
    std::vector<ApplyOutcome> out(records.size());
    std::vector<fw::DatabaseRecord> rows;
    std::vector<size_t> rowOf; // the record of each row
    std::vector<QSO> qsos;
    std::vector<bool> over; // the QSO comes back over a mark of its key
    QSet<QString> batch;
    for (size_t i = 0; i < records.size(); ++i) {
        const QSO q = ParseQsoRecord(records[i].value, ctx_.contestIdx);
        if (q.DateTime.isEmpty() || q.Callsign.isEmpty() || q.Band.isEmpty()) {
            out[i] = Outcome(Applied::Impossible, QStringLiteral("an incomplete QSO"));
            continue;
        }
        if (const QString problem = RecordProblem(q); !problem.isEmpty()) {
            out[i] = Malformed(problem);
            continue;
        }
        const QString key = QStringList{q.DateTime, q.Callsign, q.Band, q.Mode, q.trcvr}.join(QChar(1));
        const auto there = SyncQueries::HasQso(db_, q.DateTime, q.Callsign, q.Band, q.Mode, q.trcvr);
        if (!there) {
            out[i] = Outcome(Applied::Failed, db_.ErrorMessage());
            continue;
        }
        if (*there || batch.contains(key)) {
            out[i] = Outcome(Applied::AlreadyDone);
            continue;
        }
        if (marks_) {
            // Deleted here, or moved on by an edit: it comes back only as a change made after that.
            const auto mark = LanMarks::Find(db_, Key{q.DateTime, q.Callsign, q.Band, q.Mode});
            if (!mark) {
                out[i] = Failed();
                continue;
            }
            if (*mark && !(*mark)->MadeBefore(records[i].source, records[i].seq)) {
                out[i] = Outcome(Applied::AlreadyDone);
                continue;
            }
            over.push_back(mark->has_value());
        } else {
            over.push_back(false);
        }
        batch.insert(key);
        rows.push_back(RowOf(q, ctx_, columns_));
        rowOf.push_back(i);
        qsos.push_back(q);
    }
    if (rows.empty())
        return out;
    const auto written = DBModul::LogWriter(db_, events_).InsertMany(rows, LogEvent::Origin::Lan);
    for (size_t r = 0; r < written.size(); ++r) {
        out[rowOf[r]] = written[r].ok ? Outcome(Applied::Done) : Outcome(Applied::Failed, written[r].error);
        if (written[r].ok && (pending_ || marks_)) {
            const QSO &q = qsos[r];
            const Key key{q.DateTime, q.Callsign, q.Band, q.Mode};
            const Received &from = records[rowOf[r]];
            // Back over a mark: a change from before it, sent again, finds it newer.
            if (!Live(key) || (over[r] && from.seq &&
                               (!WriteApplied() ||
                                !LanMarks::SetHere(db_, key, from.source, LanMarks::Stamp{from.seq, true}))))
                out[rowOf[r]] = Failed();
        }
    }
    Drain();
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
    // A change the sender numbered counts as applied once it is done, found done, or kept.
    // (Written before the next mark is made, which keeps the numbers applied up to then.)
    const auto applied = [this](const Received &r, const ApplyOutcome &o) {
        if (r.seq && !r.source.isEmpty() &&
            (o.result == Applied::Done || o.result == Applied::AlreadyDone || o.result == Applied::Kept)) {
            qint64 &n = appliedNow_[r.source];
            n = std::max(n, *r.seq);
        }
    };
    for (size_t i = 0; i < entries.size();) {
        if (entries[i].kind != EntryKind::AddQSO) {
            if (!WriteApplied()) {
                out[i++] = Failed();
                continue;
            }
            const QString &v = entries[i].value;
            const QString &from = entries[i].source;
            from_ = from;
            seq_ = entries[i].seq;
            switch (entries[i].kind) {
            case EntryKind::DeleteQSO:
                out[i] = Delete(v, from);
                break;
            case EntryKind::EditQSO:
                out[i] = Edit(v, from);
                break;
            case EntryKind::AddNote:
                out[i] = Note(v, from);
                break;
            case EntryKind::AddQSO:
                break;
            }
            from_.clear();
            seq_.reset();
            applied(entries[i], out[i]);
            ++i;
            continue;
        }
        // A run of QSOs goes in together.
        size_t end = i;
        while (end < entries.size() && entries[end].kind == EntryKind::AddQSO)
            ++end;
        const std::vector<Received> run(entries.begin() + std::ptrdiff_t(i),
                                        entries.begin() + std::ptrdiff_t(end));
        const std::vector<ApplyOutcome> added = AddQsos(run);
        for (size_t k = 0; k < added.size(); ++k) {
            out[i + k] = added[k];
            applied(run[k], added[k]);
        }
        i = end;
    }
    if (WriteApplied() && tx.Commit())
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

// ---- deletions, edits and notes -------------------------------------------------------------

Applier::Found Applier::Follow(const Key &key) {
    Found f;
    Key k = key;
    for (int hop = 0; hop < 16; ++hop) {
        const auto ids = SyncQueries::QsoIds(db_, k.datetime, k.call, k.band, k.mode);
        if (!ids) {
            f.error = true;
            return f;
        }
        if (!ids->empty()) {
            f.id = ids->front();
            f.key = k;
            return f;
        }
        f.path.push_back(k);
        if (!marks_)
            return f;
        const auto mark = LanMarks::Find(db_, k);
        if (!mark) {
            f.error = true;
            return f;
        }
        if (!*mark || (*mark)->kind == LanMarks::Mark::Kind::Deleted)
            return f;
        k = (*mark)->to;
    }
    return f;
}

bool Applier::Live(const Key &key) {
    if (marks_ && !LanMarks::ClearKey(db_, key))
        return false;
    if (pending_)
        live_.push_back(key);
    return true;
}

// The kept changes of the keys that became live, oldest first; what they make live follows.
void Applier::Drain() {
    if (draining_)
        return; // the loop below goes on with what the change made live
    draining_ = true;
    const QString from = from_;
    const std::optional<qint64> seq = seq_;
    from_.clear(); // a kept change is applied without its number
    seq_.reset();
    const auto done = qScopeGuard([this, from, seq] {
        draining_ = false;
        from_ = from;
        seq_ = seq;
    });
    for (int steps = 0; !live_.empty() && steps < 1000; ++steps) {
        const Key key = live_.front();
        live_.pop_front();
        const auto due = LanMarks::PendingFor(db_, key);
        if (!due)
            continue; // they stay kept
        for (const LanMarks::Pending &p : *due) {
            if (!LanMarks::Forget(db_, p.id))
                break;
            const std::optional<EntryKind> kind = KindOfText(p.kind);
            ApplyOutcome o = Outcome(Applied::Impossible);
            if (kind == EntryKind::EditQSO)
                o = Edit(p.value, p.source);
            else if (kind == EntryKind::AddNote)
                o = Note(p.value, p.source);
            if (o.result == Applied::Failed ||
                o.result == Applied::Full) // kept for the next time its QSO shows
                LanMarks::Keep(db_, p.kind, p.key, p.value, p.source);
        }
    }
}

ApplyOutcome Applier::Keep(EntryKind kind, const Key &key, const QString &value, const QString &source) {
    if (!source.isEmpty() && LanMarks::PendingFull(db_, source))
        return Full();
    if (!LanMarks::Keep(db_, KindText(kind), key, value, source))
        return Failed();
    pending_ = true;
    return Outcome(Applied::Kept);
}

// The QSO found (when it is here) goes; every key named is marked deleted, and what was kept
// for those keys goes with them.
ApplyOutcome Applier::DeleteAt(const Found &f, std::vector<Key> keys, const QString &source) {
    if (f.id >= 0) {
        const DBModul::UpdateResult u = DBModul::LogWriter(db_, events_).Delete(f.id, LogEvent::Origin::Lan);
        if (u.status == DBModul::RowWrite::Failed)
            return Outcome(Applied::Failed, u.error);
        keys.push_back(f.key);
    }
    for (const Key &k : keys)
        if (!LanMarks::SetDeleted(db_, k, source, Stamp(f.id >= 0 && k == f.key)) ||
            !LanMarks::ForgetKey(db_, k))
            return Failed();
    marks_ = true;
    return Outcome(f.id >= 0 ? Applied::Done : Applied::AlreadyDone);
}

std::optional<bool> Applier::MarkedDeleted(const Key &key) {
    if (!marks_)
        return false;
    const auto mark = LanMarks::Find(db_, key);
    if (!mark)
        return std::nullopt;
    return *mark && (*mark)->kind == LanMarks::Mark::Kind::Deleted;
}

bool Applier::WriteApplied() {
    for (auto it = appliedNow_.constBegin(); it != appliedNow_.constEnd(); ++it)
        if (!LanMarks::Applied(db_, it.key(), it.value()))
            return false;
    appliedNow_.clear();
    return true;
}

std::optional<bool> Applier::Stale(const Key &key) {
    if (!marks_ || !seq_ || from_.isEmpty())
        return false;
    const auto here = LanMarks::FindHere(db_, key);
    if (!here)
        return std::nullopt;
    return *here && (*here)->MadeAfter(from_, seq_);
}

bool Applier::Here(const Key &key) {
    if (!seq_ || from_.isEmpty())
        return true;
    marks_ = true;
    return LanMarks::SetHere(db_, key, from_, Stamp(true));
}

std::optional<bool> Applier::DeletedBefore(const Key &key) {
    if (!marks_)
        return false;
    const auto mark = LanMarks::Find(db_, key);
    if (!mark)
        return std::nullopt;
    return *mark && (*mark)->kind == LanMarks::Mark::Kind::Deleted && !(*mark)->MadeBefore(from_, seq_);
}

// What is addressed to the key of an edit that lost goes to `to`; what was kept for it follows.
bool Applier::Redirect(const Key &key, const Key &to, const QString &source) {
    if (!LanMarks::SetLost(db_, key, to, source, Stamp(false)))
        return false;
    marks_ = true;
    if (pending_)
        live_.push_back(key);
    return true;
}

ApplyOutcome Applier::Delete(const QString &key, const QString &source) {
    const QsoKey k = ParseQsoKey(key);
    if (k.datetime.isEmpty() || k.call.isEmpty() || k.band.isEmpty())
        return Outcome(Applied::Impossible, QStringLiteral("an incomplete key"));
    if (const QString problem = KeyProblem(k); !problem.isEmpty())
        return Malformed(problem);
    const Key mk{k.datetime, k.call, k.band, k.mode};
    if (NoRoomForMarks(source))
        return Full();
    const auto ids = SyncQueries::QsoIds(db_, k.datetime, k.call, k.band, k.mode);
    if (!ids)
        return Failed();
    if (ids->size() > 1) // the same QSO twice: both go
        for (size_t i = 1; i < ids->size(); ++i)
            if (const auto u = DBModul::LogWriter(db_, events_).Delete((*ids)[i], LogEvent::Origin::Lan);
                u.status == DBModul::RowWrite::Failed)
                return Outcome(Applied::Failed, u.error);
    // Not here: moved on by an edit (it goes where it stands), deleted before, or not come
    // yet (the mark keeps it out).
    const auto before = MarkedDeleted(mk);
    const Found f = ids->empty() ? Follow(mk) : Found{false, ids->front(), mk, {}};
    if (f.error || !before)
        return Failed();
    const ApplyOutcome o = DeleteAt(f, f.path.empty() ? std::vector<Key>{mk} : f.path, source);
    if (o.result == Applied::AlreadyDone && !*before)
        return Outcome(Applied::Kept);
    return o;
}

// The new values of an edit written into one row.
ApplyOutcome Applier::EditRow(std::int64_t id, const EditEntry &e) {
    const ContestType &contest = ContestCaps(ctx_.contestIdx);
    const QString call = e.Value(2);
    const QString dxcc = e.Value(8) == QLatin1String("??") ? QString() : e.Value(8);
    const QString numRX = e.Value(13);
    fw::DatabaseRecord c;
    c.Column("datetime", e.Value(1));
    c.Column("callsign", call);
    c.Column("band", e.Value(3));
    c.Column("mode", e.Value(4));
    c.IntegerColumn("rsttx", fw::ValInt(e.Value(5)));
    c.IntegerColumn("rstrx", fw::ValInt(e.Value(6)));
    c.IntegerColumn("cq", contest.zone == ZoneKind::CQ ? fw::ValInt(numRX) : fw::ValInt(e.Value(7)));
    c.Column("dxcc", dxcc);
    c.Column("cnt", e.Value(9));
    c.Column("trcvr", e.Value(10));
    c.Column("op", e.Value(11));
    if (contest.exchange) {
        c.Column("numtx", e.Value(12));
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
    return FromWrite(DBModul::LogWriter(db_, events_).Update(id, c, LogEvent::Origin::Lan));
}

ApplyOutcome Applier::Edit(const QString &value, const QString &source) {
    const auto e = ParseEditEntry(value);
    if (!e || e->old.datetime.isEmpty() || e->old.call.isEmpty() || e->Value(1).isEmpty() ||
        e->Value(2).isEmpty())
        return Outcome(Applied::Impossible, QStringLiteral("an incomplete edit"));
    if (const QString problem = EditProblem(*e); !problem.isEmpty())
        return Malformed(problem);
    const Key from{e->old.datetime, e->old.call, e->old.band, e->old.mode};
    const Key to{e->Value(1), e->Value(2), e->Value(3), e->Value(4)};
    const QString values = logging::SplitValue(value).value(1);
    const bool moves = to != from;
    if (moves && NoRoomForMarks(source))
        return Full();
    // A key that was deleted: a station that saw the QSO there deleted it (unless the deletion
    // came before this edit in its sender's order).
    const auto toDeleted = moves ? DeletedBefore(to) : std::optional<bool>(false);
    const auto ids = SyncQueries::QsoIds(db_, from.datetime, from.call, from.band, from.mode);
    const auto there = moves ? SyncQueries::QsoIds(db_, to.datetime, to.call, to.band, to.mode) : ids;
    if (!ids || !there || !toDeleted)
        return Failed();

    if (!ids->empty()) {
        const auto stale = Stale(from);
        if (!stale)
            return Failed();
        if (*stale)
            return Outcome(Applied::AlreadyDone);
        if (*toDeleted) {
            const ApplyOutcome o = DeleteAt(Found{false, ids->front(), from, {}}, {}, source);
            return o.result == Applied::Done &&
                           !LanMarks::SetMoved(db_, from, to, values, source, Stamp(true))
                       ? Failed()
                       : o;
        }
        ApplyOutcome o = Outcome(Applied::Done);
        if (moves && !there->empty()) {
            // The edited QSO is here already (its owner sent it as it is now): the old row goes.
            for (std::int64_t id : *ids)
                if (const auto u = DBModul::LogWriter(db_, events_).Delete(id, LogEvent::Origin::Lan);
                    u.status == DBModul::RowWrite::Failed)
                    return Outcome(Applied::Failed, u.error);
        } else {
            o = EditRow(ids->front(), *e);
        }
        if (o.result != Applied::Done)
            return o;
        if (!moves)
            return Here(from) ? o : Failed();
        if (!LanMarks::SetMoved(db_, from, to, values, source, Stamp(true)) || !Live(to) || !Here(to))
            return Failed();
        marks_ = true;
        Drain();
        return o;
    }

    const auto mark = marks_ ? LanMarks::Find(db_, from)
                             : std::optional<std::optional<LanMarks::Mark>>(std::optional<LanMarks::Mark>());
    if (!mark)
        return Failed();
    if (!*mark) {
        // Not here yet. When the QSO stands here as the edit leaves it, it is done.
        if (!there->empty())
            return Outcome(Applied::AlreadyDone);
        return Keep(EntryKind::EditQSO, from, value, source);
    }
    const LanMarks::Mark &m = **mark;
    using Kind = LanMarks::Mark::Kind;
    // Deleted: the deletion wins. The same edit again, or an edit that keeps the key against
    // one that moved it: nothing to do.
    if (m.kind == Kind::Deleted || (m.kind == Kind::Moved && (m.values == values || !moves)))
        return Outcome(Applied::AlreadyDone);
    if (m.kind == Kind::Lost || values < m.values) {
        // An edit of a key that lost, or the smaller of two moves, loses: what is addressed to
        // its new key goes where the QSO stands; a deletion of that key deletes it there.
        if (!moves)
            return Outcome(Applied::AlreadyDone);
        if (*toDeleted) {
            const Found f = Follow(m.to);
            return f.error ? Failed() : DeleteAt(f, f.path, source);
        }
        if (there->empty() && !Redirect(to, m.to, source))
            return Failed();
        Drain();
        return Outcome(Applied::AlreadyDone);
    }
    // The larger of two moves wins: the QSO goes to its key from wherever the other edit and
    // the edits after it took it, and their keys lead there.
    const Found f = Follow(m.to);
    if (f.error)
        return Failed();
    if (!LanMarks::SetMoved(db_, from, to, values, source, Stamp(false)))
        return Failed();
    if (f.id < 0 || *toDeleted) { // deleted meanwhile, or at its new key: the deletion wins
        std::vector<Key> keys = f.path;
        keys.push_back(to);
        return DeleteAt(f, keys, source);
    }
    const ApplyOutcome o = EditRow(f.id, *e);
    if (o.result != Applied::Done)
        return o;
    notices_ << QStringLiteral("The QSO %1 was edited at two stations at once; every log keeps %2.")
                    .arg(DescribeEntry(EntryKind::EditQSO, value).section(QLatin1Char(' '), 1),
                         to.call + QLatin1Char(' ') + to.band);
    std::vector<Key> lost = f.path;
    lost.push_back(f.key);
    for (const Key &k : lost)
        if (k != to && !Redirect(k, to, source))
            return Failed();
    if (!Live(to))
        return Failed();
    Drain();
    return o;
}

ApplyOutcome Applier::Note(const QString &value, const QString &source) {
    const auto n = ParseNoteEntry(value);
    if (!n || n->key.datetime.isEmpty() || n->key.call.isEmpty())
        return Outcome(Applied::Impossible, QStringLiteral("an incomplete note"));
    if (const QString problem = NoteProblem(*n); !problem.isEmpty())
        return Malformed(problem);
    const Key key{n->key.datetime, n->key.call, n->key.band, std::nullopt};
    const Found f = Follow(key);
    if (f.error)
        return Failed();
    if (f.id < 0) {
        const auto mark = marks_
                              ? LanMarks::Find(db_, key)
                              : std::optional<std::optional<LanMarks::Mark>>(std::optional<LanMarks::Mark>());
        if (!mark)
            return Failed();
        if (*mark) // its QSO was deleted
            return Outcome(Applied::AlreadyDone);
        return Keep(EntryKind::AddNote, key, value, source);
    }
    const auto stale = Stale(f.key);
    if (!stale)
        return Failed();
    if (*stale || DBModul::QsoNote(db_, f.id) == n->note)
        return Outcome(Applied::AlreadyDone);
    const ApplyOutcome o =
        FromWrite(DBModul::LogWriter(db_, events_).SetNote(f.id, n->note, LogEvent::Origin::Lan));
    return o.result != Applied::Done || Here(f.key) ? o : Failed();
}

} // namespace tarvik::lan
