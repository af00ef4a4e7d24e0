#include "tarvik/lan/Apply.h"

#include "tarvik/lan/Digest.h"

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/RowBuilder.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/lan/Protocol.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

#include "framework/core/Format.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>

namespace tarvik::lan {

namespace {

// The rows a burst's events name, as the scoring follows them.
std::vector<std::int64_t> ChangedRows(const std::vector<LogEvent> &events) {
    std::vector<std::int64_t> out;
    for (const LogEvent &e : events)
        if (e.kind == LogEvent::Kind::QsoLogged || e.kind == LogEvent::Kind::QsoEdited ||
            e.kind == LogEvent::Kind::QsoDeleted)
            out.push_back(e.qso.id);
    return out;
}

bool Has(const QStringList &columns, const char *name) {
    return columns.contains(QLatin1String(name), Qt::CaseInsensitive);
}

// The columns of a partner's QSO as the row builder works them out for every path.
DerivedColumns Derived(const ApplyContext &ctx, const QSO &q) {
    return BuildRow(DerivationContext(ctx.contestIdx, ctx.dl, ctx.myCnt), ctx.definition, q,
                    RowOptions{.asSent = true})
        .columns;
}

// The values of an edit as a QSO.
QSO EditedQso(const EditEntry &e) {
    QSO q;
    q.DateTime = e.Value(1);
    q.Callsign = e.Value(2);
    q.Band = e.Value(3);
    q.Mode = e.Value(4);
    q.rstTX = static_cast<qint32>(fw::ValInt(e.Value(5)));
    q.rstRX = static_cast<qint32>(fw::ValInt(e.Value(6)));
    q.cq = static_cast<qint32>(fw::ValInt(e.Value(7)));
    q.DXCC = e.Value(8);
    q.Cnt = e.Value(9);
    q.trcvr = e.Value(10);
    q.op = e.Value(11);
    q.NumTX = e.Value(12);
    q.NumRX = e.Value(13);
    return q;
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
    case DBModul::RowWrite::Changed:
    case DBModul::RowWrite::Failed:
        break;
    }
    return Outcome(Applied::Failed, u.error);
}

} // namespace

std::optional<QsoFault> Refused(const ApplyContext &ctx, const QSO &q) {
    if (const QString problem = RecordProblem(q); !problem.isEmpty())
        return QsoFault{QsoPart::Other, problem};
    return BuildRow(DerivationContext(ctx.contestIdx, ctx.dl, ctx.myCnt), ctx.definition, q).refused;
}

bool DeletedAs(fw::Database &db, const LanMarks::State &deleted, const QString &uid) {
    const auto held = LanMarks::Find(db, uid);
    if (!held)
        return false;
    if (*held && ((*held)->row >= 0 || (*held)->deleted))
        return true; // another row's id, or deleted already
    LanMarks::State d = deleted;
    d.uid = uid;
    if (d.alias == uid)
        d.alias.clear();
    return PutState(db, d);
}

bool EndWaiting(fw::Database &db, const LanMarks::State &deleted, const QString &uid) {
    if (uid.isEmpty())
        return true;
    const auto held = LanMarks::Find(db, uid);
    if (!held)
        return false;
    return !*held || (*held)->row >= 0 || (*held)->deleted || DeletedAs(db, deleted, uid);
}

std::optional<QStringList> CallUids(fw::Database &db, const LanMarks::State &s, const QString &datetime,
                                    const QString &call, const QString &band, const QString &mode,
                                    const QString &trcvr) {
    QStringList out;
    if (!IsDerivedUid(s.uid))
        return out;
    QStringList calls{call};
    if (const QStringList came = logging::SplitFields(s.key); came.size() >= 4 && came[0] == datetime)
        calls << came[1];
    const auto before = LanMarks::CallsBefore(db, datetime, call, band, mode);
    if (!before)
        return std::nullopt;
    calls << *before;
    for (const QString &c : std::as_const(calls))
        if (const QString uid = KeyUid(datetime, c, band, mode, trcvr);
            uid != s.uid && uid != s.alias && !out.contains(uid))
            out << uid;
    return out;
}

std::optional<QString> OlderRowUid(fw::Database &db, std::int64_t row, const QString &datetime,
                                   const QString &call, const QString &band, const QString &mode,
                                   const QString &trcvr) {
    const auto alike = SyncQueries::QsoIdsAlike(db, datetime, band, mode, trcvr);
    if (!alike)
        return std::nullopt;
    const bool alone =
        std::all_of(alike->begin(), alike->end(), [row](std::int64_t id) { return id == row; });
    return alone ? RowUid(datetime, band, mode, trcvr) : KeyUid(datetime, call, band, mode, trcvr);
}

Applier::Applier(fw::Database &db, LogEvents &events, ApplyContext ctx)
    : db_(db), events_(events), hub_(&events), ctx_(std::move(ctx)),
      columns_(ctx_.logColumns.isEmpty() ? db.ColumnNamesOf(QStringLiteral("logbook")) : ctx_.logColumns) {}

ApplyOutcome Applier::Full() {
    return Outcome(Applied::Full, QStringLiteral("the log keeps no more changes for QSOs it does not hold"));
}

ApplyOutcome Applier::Failed() {
    return Outcome(Applied::Failed, db_.ErrorMessage().isEmpty() ? QStringLiteral("the log could not be read")
                                                                 : db_.ErrorMessage());
}

fw::DatabaseRecord Applier::RowOf(const QSO &q, const ApplyContext &ctx, const QStringList &columns) {
    fw::DatabaseRecord r;
    const ContestType &contest = ContestCaps(ctx.contestIdx);
    const DerivedColumns d = Derived(ctx, q);
    r.Column("datetime", q.DateTime);
    r.Column("callsign", q.Callsign);
    r.Column("mode", q.Mode);
    r.Column("band", q.Band);
    r.IntegerColumn("rstrx", q.rstRX);
    r.IntegerColumn("rsttx", q.rstTX);
    r.Column("qrgrx", q.QRGRX);
    r.Column("qrgtx", q.QRGTX);
    r.Column("doub", QString());
    r.Column("dxcc", d.dxcc);
    r.Column("cnt", q.Cnt);
    r.IntegerColumn("cq", d.cq);
    r.Column("trcvr", q.trcvr);
    r.Column("op", q.op);
    r.Column("note", q.note);
    if (d.points)
        r.IntegerColumn("points", 0); // the scoring gives the row its points
    if (contest.exchange) {
        r.Column("numrx", d.numrx);
        r.Column("numtx", d.numtx);
        r.Column("m1", d.m1);
        r.Column("m2", d.m2);
        r.Column("callarea", d.callarea);
        // The values the sender stored, so that both logs hold the same row.
        r.Column("prefix", q.WPXPrefix);
        r.Column("qtc", q.QTC);
    }
    fw::DatabaseRecord out;
    for (int i = 0; i < r.Count(); ++i)
        if (columns.contains(r.Name(i), Qt::CaseInsensitive))
            out.Set(r.Name(i), r.ValueAt(i));
    return out;
}

// ---- bursts ---------------------------------------------------------------------------------

std::vector<ApplyOutcome> Applier::Burst(const std::vector<Received> &entries) {
    std::vector<ApplyOutcome> out(entries.size());
    if (entries.empty())
        return out;
    db_.ClearError();
    // The writes are told to the others once the burst is committed.
    Holding holding(*this);
    LogEvents &held = holding.Events();
    const std::vector<LogEvent> &heard = holding.Heard();
    fw::Transaction tx(db_);
    // The LAN's tables before any write: the logbook's digest triggers write into them (another
    // program may have dropped them since the connection made them).
    if (!tx.IsActive() || !LanMarks::Ensure(db_)) {
        const QString error = db_.ErrorMessage();
        for (ApplyOutcome &o : out)
            o = Outcome(Applied::Failed, error);
        return out;
    }
    for (size_t i = 0; i < entries.size();) {
        if (entries[i].kind != EntryKind::AddQSO) {
            Numbered(entries[i]);
            switch (entries[i].kind) {
            case EntryKind::DeleteQSO:
                out[i] = Delete(entries[i]);
                break;
            case EntryKind::EditQSO:
                out[i] = Edit(entries[i]);
                break;
            case EntryKind::AddNote:
                out[i] = Note(entries[i]);
                break;
            case EntryKind::AddQSO:
                break;
            }
            Got(entries[i], out[i]);
            PassOn(entries[i], out[i]);
            ++i;
            continue;
        }
        // A run of QSOs goes in together.
        size_t end = i;
        while (end < entries.size() && entries[end].kind == EntryKind::AddQSO)
            Numbered(entries[end++]);
        const std::vector<Received> run(entries.begin() + std::ptrdiff_t(i),
                                        entries.begin() + std::ptrdiff_t(end));
        const std::vector<ApplyOutcome> added = AddQsos(run);
        std::copy(added.begin(), added.end(), out.begin() + std::ptrdiff_t(i));
        for (; i < end; ++i) {
            Got(entries[i], out[i]);
            PassOn(entries[i], out[i]);
        }
    }
    bool ok = !passFailed_ && (seen_ == 0 || LanMarks::Observe(db_, seen_, ctx_.wallMs ? ctx_.wallMs() : 0));
    for (auto it = peers_.constBegin(); ok && it != peers_.constEnd(); ++it)
        ok = LanMarks::SetPeer(db_, it.key(), it.value());
    // The digest counts what the burst changed with it: the rows whose values give their identity
    // (an edit of those values left them waiting, as the log's triggers do).
    ok = ok && CountDigest(db_, kCountedWithChange).has_value();
    const std::vector<std::int64_t> rows = ok ? ChangedRows(heard) : std::vector<std::int64_t>();
    const bool scored = ctx_.scoring && !rows.empty();
    if (scored)
        Rescore(held, rows);
    if (!ok || !tx.Commit()) {
        const QString error = db_.ErrorMessage().isEmpty() ? QStringLiteral("the log could not be written")
                                                           : db_.ErrorMessage();
        tx.Rollback();
        if (scored) // the scoring follows the file again
            ctx_.scoring->Refresh(rows);
        for (ApplyOutcome &o : out) // nothing is answered: each comes again and finds the log as it was
            o = Outcome(Applied::Failed, error);
        suspects_.clear();
        ownLacked_.clear();
        removedHere_.clear();
        notices_.clear();
        return out;
    }
    committed_ = true;
    // Stored: now the followers hear of it; what they write goes in one commit.
    holding.Release();
    fw::Transaction rescoring(db_);
    for (const LogEvent &e : heard)
        events_.Publish(e);
    if (rescoring.IsActive() && !rescoring.Commit()) {
        rescoring.Rollback();
        std::vector<std::int64_t> ids;
        for (const LogEvent &e : heard)
            if (e.kind != LogEvent::Kind::QsoDeleted)
                ids.push_back(e.qso.id);
        DBModul::LogWriter(db_, events_).Rescored(ids); // the rows as they are stored
    }
    return out;
}

Applier::Holding::Holding(Applier &a)
    : a_(a), within_(held_.SubscribeWithinWrite([&a](const LogEvent &e) { a.events_.WithinWrite(e); })),
      recording_(held_.Subscribe([this](const LogEvent &e) { heard_.push_back(e); })) {
    a_.hub_ = &held_;
}

Applier::Holding::~Holding() {
    a_.hub_ = &a_.events_;
}

void Applier::Holding::Release() {
    recording_.Cancel();
    within_.Cancel();
    a_.hub_ = &a_.events_;
}

void Applier::Rescore(LogEvents &held, const std::vector<std::int64_t> &rows) {
    Scoring *scoring = ctx_.scoring;
    // What it rewrites is told with the burst, once committed (a scoring that tells nobody stays so).
    LogEvents *told = scoring->Events();
    if (told)
        scoring->SetEvents(&held);
    const auto back = qScopeGuard([scoring, told] { scoring->SetEvents(told); });
    scoring->Refresh(rows); // a failure is told, and the followers rescore once the burst is stored
}

// A partner's own change carries the count of its own changes. A number counts only within a run
// of the partner's log that the partner itself named, in its answer to one of this log's pairing
// checks (a build that names no runs: every number): anybody can send a datagram in its name. A
// number of another run, or one that goes back while its clock goes on, or a run that began at a
// number held from another run of it (a log put back from a copy), only has the partner asked:
// its answer tells whether its log is older than what it sent.
void Applier::Numbered(const Received &r) {
    if (!r.stamp)
        return;
    seen_ = std::max({seen_, r.stamp->stamp.clock, r.stamp->note.clock});
    if (r.stamp->number <= 0 || r.source.isEmpty())
        return;
    auto it = peers_.find(r.source);
    if (it == peers_.end()) {
        const auto p = LanMarks::PeerOf(db_, r.source);
        if (!p)
            return;
        it = peers_.insert(r.source, *p);
    }
    const qint64 clock = r.stamp->stamp.clock, n = r.stamp->number, first = r.stamp->first;
    const QString &run = r.stamp->run;
    // The runs of one log give numbers one after the other: a run other than the one of the
    // highest number that began at a number this log holds from another run is one of a log put
    // back (or one that came late); what it claims counts once an answer shows it (LanLink::JudgeAnswer).
    // Between changes of runs this log knows, the runs tell: a change's clock may lie past its
    // later ones' (a QSO's far stamp goes on with that QSO alone), so only where no run is named
    // does a lower number with a later clock have the partner asked.
    const bool named = !run.isEmpty() && first > 0;
    const bool otherRun = run != it->run;
    const bool late = otherRun && !it->run.isEmpty() && n < it->runFirst && first < it->runFirst;
    const bool reused = otherRun && !late && !it->run.isEmpty() && named &&
                        (n > it->changes ? first <= it->changes : first >= it->runFirst || n >= it->runFirst);
    // A run of a log put back may come only after a later run (a station started twice), and
    // after the numbers it reused: this log holds the very number it says it began at, which
    // only another run gave (a run's own numbers lie past its first).
    const bool reusedSeen = late && named && it->got.HighestIn(first, first) == first;
    if (reused || reusedSeen) {
        suspects_.insert(r.source);
        it->Claim(run, first, n);
    } else if (late) {
        return; // an earlier run's, on its way long
    } else if (otherRun && (run.isEmpty() || !ctx_.knownRun || !ctx_.knownRun(r.source, run))) {
        suspects_.insert(r.source);
        it->Saw(run, first, n); // its answer tells whether its log holds it
    } else if (n > it->changes) {
        if (otherRun) // how far that run came stays known
            it->Saw(it->run, it->runFirst, it->changes);
        it->changes = n;
        it->clock = std::max(it->clock, clock); // what is sent again carries its QSO's stamp
        if (otherRun) {
            it->run = run;
            it->runFirst = first;
        }
    } else if (clock > it->clock && (!named || it->run.isEmpty())) {
        suspects_.insert(r.source);
    }
}

// The partner's own change is answered as applied: this log holds it.
void Applier::Got(const Received &r, const ApplyOutcome &o) {
    if (!r.stamp || r.stamp->number <= 0 || r.source.isEmpty() ||
        (o.result != Applied::Done && o.result != Applied::AlreadyDone && o.result != Applied::Kept))
        return;
    if (const auto it = peers_.find(r.source); it != peers_.end())
        it->got.Add(r.stamp->number);
}

void Applier::PassOn(const Received &r, const ApplyOutcome &o) {
    std::vector<std::pair<EntryKind, QString>> stamped = std::move(stampedHere_);
    stampedHere_.clear();
    const std::vector<Clash> clashes = std::move(clashes_);
    clashes_.clear();
    if (!ctx_.passOn || passFailed_ || o.result == Applied::Failed)
        return;
    for (const Clash &c : clashes)
        passFailed_ = passFailed_ || !PassKept(c.uid, c.note, c.restamp);
    if (o.result != Applied::Done && o.result != Applied::Kept)
        return;
    if (!r.stamp) {
        // The stamp given here goes to its maker too: it holds the change without one.
        for (const auto &[kind, stored] : stamped)
            passFailed_ = passFailed_ || !ctx_.passOn(kind, stored, QString(), QString());
        return;
    }
    const QString &own = ctx_.station;
    bool mine = OwnStamp(r.stamp->stamp);
    if (r.kind == EntryKind::AddQSO)
        mine = mine || OwnStamp(r.stamp->note) ||
               (!own.isEmpty() && !ctx_.nameShared && ParseQsoRecord(r.value, ctx_.contestIdx).trcvr == own);
    // Another station's change taken here goes on at once to this station's other partners, as its
    // maker's (never back to where it came from, nor to its maker): a team paired in any shape has
    // it within seconds. Only a change that changed this log goes on (once at each station: a
    // repeat, or the same change through another partner, is AlreadyDone here and stops).
    ChangeStamp c = *r.stamp;
    passFailed_ = !Number(c) || !ctx_.passOn(r.kind, WithStamp(r.value, c), r.source,
                                             mine ? QString() : r.stamp->stamp.station);
}

bool Applier::Number(ChangeStamp &c) {
    const auto next = LanMarks::NextChange(db_);
    if (!next)
        return false;
    c.number = *next;
    c.run = ctx_.run;
    c.first = ctx_.runFirst;
    return true;
}

void Applier::StampedHere(EntryKind kind, const QString &value, const State &s, bool note,
                          const QString &source) {
    ChangeStamp c;
    c.uid = s.uid;
    c.stamp = note ? s.noteStamp : s.stamp;
    c.base = note ? s.noteBase : s.base;
    c.maker = MakerOf(source);
    if (!Number(c))
        passFailed_ = true;
    stampedHere_.push_back({kind, WithStamp(value, c)});
}

// A change this station made before it stamped its changes, back with the stamp a partner gave it,
// for a row that holds no stamp yet (held): the row holds that change, or what was done to it here
// since. The row takes the stamp where it holds the change's values; an earlier change changes
// nothing (the stamp of what the row holds comes after it).
bool Applier::OwnBack(const QString &maker, const State &s, const Stamp &held) const {
    return s.row >= 0 && held.IsNull() && !ctx_.station.isEmpty() && !ctx_.nameShared &&
           maker.compare(ctx_.station, Qt::CaseInsensitive) == 0;
}

bool Applier::OwnStamp(const Stamp &s) const {
    return !ctx_.station.isEmpty() && s.station == ctx_.station &&
           (!ctx_.nameShared || s.run == ctx_.run || ctx_.runsBefore.contains(s.run));
}

namespace {

// The stamp and base of the change become those of the row's values (or note).
void TakeStamp(const ChangeStamp &c, LanMarks::State &s, bool note) {
    if (note) {
        s.noteStamp = c.stamp;
        s.noteBase = c.base;
    } else {
        s.stamp = c.stamp;
        s.base = c.base;
    }
}

} // namespace

// The row takes the stamp of its values (or note) where it holds those the change gave.
ApplyOutcome Applier::StampBack(const ChangeStamp &c, State &s, bool note, bool same) {
    if (!same)
        return Outcome(Applied::AlreadyDone);
    TakeStamp(c, s, note);
    if (!note)
        s.SetMaker(c.maker);
    return PutState(db_, s) ? Outcome(Applied::AlreadyDone) : Failed();
}

// The stamp held (of a change made here, heldMaker empty) is past by one that came, of a change
// this station made before the one held: one it made before it stamped its changes (maker: a
// partner stamped it late, or with a clock ahead), or one of an earlier run of this log that the
// log lacked when the change held was made in this run (it was put back from a copy; every run but
// this one has ended). The row holds what this station did after it.
bool Applier::OwnOvertaken(const Stamp &held, const QString &heldMaker, const Stamp &came,
                           const QString &maker) const {
    const auto own = [this](const QString &station) {
        return station.compare(ctx_.station, Qt::CaseInsensitive) == 0;
    };
    if (ctx_.station.isEmpty() || held.IsNull() || !(held < came) || !own(held.station) ||
        !heldMaker.isEmpty())
        return false;
    // Under a shared name only a run this log knows is one of its own (a run it lost, put back from
    // a copy, is the other station's to it).
    if (ctx_.nameShared)
        return held.run == ctx_.run && came.station == ctx_.station && ctx_.runsBefore.contains(came.run);
    return own(maker) || (!ctx_.run.isEmpty() && held.run == ctx_.run && came.station == ctx_.station &&
                          came.run != ctx_.run);
}

// The row keeps its values (or note): they go to every partner under a new stamp past the change's.
ApplyOutcome Applier::KeepOwn(const ChangeStamp &c, State &s, bool note) {
    TakeStamp(c, s, note);
    if (!PutState(db_, s))
        return Failed();
    clashes_.push_back({s.uid, note, true});
    return Outcome(Applied::AlreadyDone);
}

QString Applier::MakerOf(const QString &source) {
    if (source.isEmpty())
        return {};
    const auto it = makers_.constFind(source);
    if (it != makers_.constEnd())
        return *it;
    const auto p = SyncQueries::PartnerOf(db_, source);
    const QString maker = p ? p->station : QString();
    makers_.insert(source, maker);
    return maker;
}

std::optional<LanMarks::Stamp> Applier::LocalStamp() {
    const auto clock = LanMarks::Tick(db_, ctx_.wallMs ? ctx_.wallMs() : 0);
    if (!clock)
        return std::nullopt;
    return Stamp{*clock, ctx_.station, ctx_.run};
}

// Two changes of one QSO met: the one kept (held's) and the one that came, each with what it was
// made over. They were made without knowledge of each other when the later one's maker did not
// hold the earlier one; a station's own change never met one it made before it stamped them.
void Applier::Met(const QString &what, const State &held, const Stamp &came, const Stamp &cBase,
                  const QString &keeps) {
    const Stamp &kept = held.stamp, &kBase = held.base;
    if (kept.IsNull() || came.IsNull() || kept.station == came.station || kept == came ||
        held.Maker().compare(came.station, Qt::CaseInsensitive) == 0)
        return;
    const bool apart = came < kept ? kBase < came : cBase < kept;
    if (!apart)
        return;
    // A row an older build stored: a change made over it before any change of it had a stamp may be
    // the stamp a build that names no maker gave to a change that build made (a copy of it), which
    // nothing tells apart from a change of the stamping station's own. Nothing is told where both
    // were made so, or one so and the other by the row's own station (or a copy of one it made).
    if (IsDerivedUid(held.uid) && (kBase.IsNull() || cBase.IsNull()) && held.row >= 0) {
        const QString station = DBModul::LogWriter(db_, events_).Row(held.row).Value(QStringLiteral("trcvr"));
        const auto of = [&station](const QString &s) { return s.compare(station, Qt::CaseInsensitive) == 0; };
        if ((kBase.IsNull() && cBase.IsNull()) || (kBase.IsNull() && of(came.station)) ||
            (cBase.IsNull() && (of(kept.station) || of(held.Maker()))))
            return;
    }
    notices_ << QStringLiteral("The QSO %1 was changed at two stations at once; every log keeps %2.")
                    .arg(what, keeps);
}

std::optional<std::optional<LanMarks::State>> Applier::StateAtKey(const QsoKey &key) {
    const auto ids = SyncQueries::QsoIds(db_, key.datetime, key.call, key.band, key.mode);
    if (!ids)
        return std::nullopt;
    if (ids->empty())
        return std::optional<State>();
    const std::int64_t id = ids->front();
    auto st = LanMarks::FindRow(db_, id);
    if (!st || *st)
        return st;
    const RowTexts row = DBModul::LogWriter(db_, events_).Row(id);
    const auto uid = OlderRowUid(db_, id, row.Value(QStringLiteral("datetime")),
                                 row.Value(QStringLiteral("callsign")), row.Value(QStringLiteral("band")),
                                 row.Value(QStringLiteral("mode")), row.Value(QStringLiteral("trcvr")));
    if (!uid)
        return std::nullopt;
    State s;
    s.uid = *uid;
    s.row = id;
    SeenAs(s, row.Value(QStringLiteral("datetime")), row.Value(QStringLiteral("callsign")),
           row.Value(QStringLiteral("band")), row.Value(QStringLiteral("mode")));
    return std::optional<State>(s);
}

// ---- QSOs -----------------------------------------------------------------------------------

namespace {

// The values of a record as an edit would carry them.
EditEntry EditOfRecord(const QSO &q, int contestIdx) {
    return {QsoKey{q.DateTime, q.Callsign, q.Band, q.Mode},
            logging::SplitFields(logging::EditOf(q, q, contestIdx).newValues)};
}

QString CallBand(const QString &call, const QString &band) {
    return call + QLatin1Char(' ') + band;
}

QString RowCallBand(const RowTexts &row) {
    return CallBand(row.Value(QStringLiteral("callsign")), row.Value(QStringLiteral("band")));
}

QString AliasOfRow(const QString &uid, const RowTexts &row) {
    return AliasOf(uid, row.Value(QStringLiteral("datetime")), row.Value(QStringLiteral("callsign")),
                   row.Value(QStringLiteral("band")), row.Value(QStringLiteral("mode")),
                   row.Value(QStringLiteral("trcvr")));
}

QString NoteText(const QString &note) {
    return QStringLiteral("the note \"%1\"").arg(note);
}

// The values the operator gives a QSO (date-time, call, band, mode, reports, station, operator
// and exchange), as an edit carries them and as a row holds them.
QString GivenValues(const EditEntry &e) {
    return logging::JoinFields({e.Value(1), e.Value(2), e.Value(3), e.Value(4), e.Value(5), e.Value(6),
                                e.Value(10), e.Value(11), e.Value(12), e.Value(13)});
}
QString GivenValues(const RowTexts &row) {
    QStringList v;
    for (const char *c :
         {"datetime", "callsign", "band", "mode", "rsttx", "rstrx", "trcvr", "op", "numtx", "numrx"})
        v << row.Value(QLatin1String(c));
    return logging::JoinFields(v);
}

} // namespace

std::vector<ApplyOutcome> Applier::AddQsos(const std::vector<Received> &records) {
    std::vector<ApplyOutcome> out(records.size());
    struct New {
        size_t at;
        QSO q;
        State st;
        Stamp values, note;   // the record's stamps
        bool wasHere = false; // this log held it, and its row went without the LAN (another program)
    };
    std::vector<New> fresh;
    std::vector<fw::DatabaseRecord> rows;
    QSet<QString> batch, gone;
    QHash<QString, QString> calls; // the call of each id of the burst
    for (size_t i = 0; i < records.size(); ++i) {
        const Received &r = records[i];
        const QSO q = ParseQsoRecord(r.value, ctx_.contestIdx);
        if (q.DateTime.isEmpty() || q.Callsign.isEmpty() || q.Band.isEmpty()) {
            out[i] = Outcome(Applied::Impossible, QStringLiteral("an incomplete QSO"));
            continue;
        }
        if (const std::optional<QsoFault> fault = Refused(ctx_, q)) {
            out[i] = Malformed(fault->reason);
            continue;
        }
        if (!r.stamp) { // from a station without stamps: the same QSO may be here already
            const auto there = SyncQueries::HasQso(db_, q.DateTime, q.Callsign, q.Band, q.Mode, q.trcvr);
            if (!there || *there) {
                out[i] = there ? Outcome(Applied::AlreadyDone) : Failed();
                continue;
            }
        }
        auto derived = r.stamp ? std::optional<QString>(r.stamp->uid)
                               : OlderRowUid(db_, -1, q.DateTime, q.Callsign, q.Band, q.Mode, q.trcvr);
        if (!derived) {
            out[i] = Failed();
            continue;
        }
        // Another QSO of the burst holds those values already: this one is told by its call.
        if (!r.stamp && calls.contains(*derived) &&
            calls.value(*derived).compare(q.Callsign, Qt::CaseInsensitive))
            derived = KeyUid(q.DateTime, q.Callsign, q.Band, q.Mode, q.trcvr);
        const QString &uid = *derived;
        calls.insert(uid, q.Callsign);
        if (batch.contains(uid)) {
            out[i] = Outcome(Applied::AlreadyDone);
            continue;
        }
        const auto st = StateOf(uid, {q.DateTime, q.Callsign, q.Band, q.Mode}, q.trcvr);
        if (!st) {
            out[i] = Failed();
            continue;
        }
        const Stamp sv = r.stamp ? r.stamp->stamp : Stamp{}, sn = r.stamp ? r.stamp->note : Stamp{};
        if (!*st) {
            State s;
            s.uid = uid;
            SeenAs(s, q.DateTime, q.Callsign, q.Band, q.Mode);
            s.stamp = sv;
            s.base = r.stamp ? r.stamp->base : Stamp{};
            s.noteStamp = sn;
            s.noteBase = r.stamp ? r.stamp->noteBase : Stamp{};
            s.SetMaker(r.stamp ? r.stamp->maker : QString());
            fresh.push_back({i, q, s, sv, sn});
        } else if ((*st)->deleted) {
            // A deletion wins. A station of an older build may have sent the QSO under the id its
            // values give: held here, or coming in this burst, that goes too, and the deletion
            // names that id for it when it comes later.
            out[i] = Outcome(Applied::AlreadyDone);
            if (!IsDerivedUid(uid)) {
                const QString older = RowUid(q.DateTime, q.Band, q.Mode, q.trcvr);
                State d = **st;
                bool named = true;
                if (d.alias.isEmpty()) {
                    d.alias = older;
                    named = PutState(db_, d);
                }
                if (!named || !AlsoDeleted(d, older, batch.contains(older)))
                    out[i] = Failed();
                gone.insert(older);
            }
            continue;
        } else if ((*st)->row >= 0) {
            // Here already: what is newer in the record is taken (the whole log sent again).
            State s = **st;
            ApplyOutcome o = Outcome(Applied::AlreadyDone);
            const QString what = DescribeEntry(EntryKind::AddQSO, r.value).section(QLatin1Char(' '), 1);
            const EditEntry e = EditOfRecord(q, ctx_.contestIdx);
            const bool overtaken = r.stamp && s.row >= 0 &&
                                   OwnOvertaken(s.stamp, s.Maker(), sv, r.stamp->maker) &&
                                   GivenValues(DBModul::LogWriter(db_, events_).Row(s.row)) != GivenValues(e);
            if (overtaken) {
                o = KeepOwn(*r.stamp, s, false);
            } else if (s.stamp < sv) {
                const bool back = OwnBack(r.stamp->maker, s, s.stamp);
                if (!back)
                    o = EditRow(s.row, e);
                if (!back || GivenValues(DBModul::LogWriter(db_, events_).Row(s.row)) == GivenValues(e)) {
                    s.stamp = sv;
                    s.base = r.stamp->base;
                    s.SetMaker(r.stamp->maker);
                }
            } else if (r.stamp && s.stamp == sv) {
                const RowTexts row = DBModul::LogWriter(db_, events_).Row(s.row);
                if (SameStamp(r, false, what, GivenValues(row), GivenValues(e), RowCallBand(row),
                              CallBand(e.Value(2), e.Value(3))))
                    o = EditRow(s.row, e);
            }
            if (o.result != Applied::Failed && s.noteStamp < sn && OwnOvertaken(s.noteStamp, {}, sn, {}) &&
                DBModul::QsoNote(db_, s.row) != q.note) {
                ChangeStamp c = *r.stamp;
                c.stamp = sn;
                c.base = r.stamp->noteBase;
                if (KeepOwn(c, s, true).result == Applied::Failed)
                    o = Failed();
            } else if (o.result != Applied::Failed && s.noteStamp < sn) {
                if (DBModul::QsoNote(db_, s.row) != q.note)
                    o = SetNote(s.row, q.note);
                s.noteStamp = sn;
                s.noteBase = r.stamp->noteBase;
            } else if (o.result != Applied::Failed && r.stamp && s.noteStamp == sn) {
                const QString note = DBModul::QsoNote(db_, s.row).value_or(q.note);
                if (SameStamp(r, true, what, note, q.note, NoteText(note), NoteText(q.note)))
                    o = SetNote(s.row, q.note);
            }
            out[i] = o.result == Applied::Failed || PutState(db_, s) ? o : Failed();
            continue;
        } else {
            // Changes wait for it, or this log knew it and its row is gone (another program removed it).
            fresh.push_back({i, q, **st, sv, sn, (*st)->values.isEmpty() && !(*st)->hasNote});
        }
        batch.insert(uid);
        rows.push_back(RowOf(q, ctx_, columns_));
    }
    for (size_t k = fresh.size(); k-- > 0;) {
        if (gone.contains(fresh[k].st.uid)) {
            out[fresh[k].at] = Outcome(Applied::AlreadyDone);
            fresh.erase(fresh.begin() + std::ptrdiff_t(k));
            rows.erase(rows.begin() + std::ptrdiff_t(k));
        }
    }
    if (rows.empty())
        return out;
    const auto written = DBModul::LogWriter(db_, *hub_).InsertMany(rows, LogEvent::Origin::Lan);
    for (size_t k = 0; k < written.size(); ++k) {
        New &n = fresh[k];
        if (!written[k].ok) {
            out[n.at] = Outcome(Applied::Failed, written[k].error);
            continue;
        }
        State &s = n.st;
        s.row = written[k].id;
        ApplyOutcome o = Outcome(Applied::Done);
        // An edit or note that came first and is newer than the record goes over it.
        if (!s.values.isEmpty() && n.values < s.stamp) {
            const auto e =
                ParseEditEntry(logging::JoinFields({n.q.DateTime, n.q.Callsign, n.q.Band, n.q.Mode}) +
                               logging::kPartSep + s.values);
            if (e)
                o = EditRow(s.row, *e);
        } else {
            s.stamp = n.values;
            s.base = records[n.at].stamp ? records[n.at].stamp->base : Stamp{};
            s.SetMaker(records[n.at].stamp ? records[n.at].stamp->maker : QString());
        }
        if (o.result == Applied::Done && s.hasNote && n.note < s.noteStamp) {
            o = SetNote(s.row, s.note);
        } else if (o.result == Applied::Done) {
            s.noteStamp = n.note;
            s.noteBase = records[n.at].stamp ? records[n.at].stamp->noteBase : Stamp{};
        }
        s.values.clear();
        s.hasNote = false;
        s.note.clear();
        s.source.clear();
        if (o.result == Applied::Done && !PutState(db_, s))
            o = Failed();
        if (o.result == Applied::Done && !ctx_.station.isEmpty() && n.q.trcvr == ctx_.station &&
            (!ctx_.nameShared || OwnStamp(n.values) || OwnStamp(n.note)))
            ++(n.wasHere ? removedHere_ : ownLacked_)[records[n.at].source];
        out[n.at] = o;
    }
    return out;
}

ApplyOutcome Applier::SetNote(std::int64_t id, const QString &note) {
    return FromWrite(DBModul::LogWriter(db_, *hub_).SetNote(id, note, LogEvent::Origin::Lan));
}

ApplyOutcome Applier::DeleteRow(std::int64_t id) {
    const DBModul::UpdateResult u = DBModul::LogWriter(db_, *hub_).Delete(id, LogEvent::Origin::Lan);
    return u.status == DBModul::RowWrite::Failed ? Outcome(Applied::Failed, u.error) : Outcome(Applied::Done);
}

// ---- deletions, edits and notes -------------------------------------------------------------

// A change without a stamp from the partner source: the state of the QSO under the key now and
// the stamp this log gives the change (of its note); an outcome instead when there is none or the
// log cannot be read.
std::optional<ApplyOutcome> Applier::Unstamped(const QsoKey &key, const QString &source, bool note, State &s,
                                               Stamp &stamp) {
    const auto st = StateAtKey(key);
    if (!st)
        return Failed();
    if (!*st)
        return Outcome(Applied::AlreadyDone);
    const auto given = StampOver(note ? (*st)->noteStamp : (*st)->stamp, source);
    if (!given)
        return Failed();
    s = **st;
    stamp = *given;
    return std::nullopt;
}

// The stamp this log gives a change that came without one, made over the stamp held: of the
// log's clock. A partner that stamps its changes now made a change it sends without one before
// it did, before every change it stamped since (it waited in the partner's queue): that change
// goes just past what this log held, where the clock would put it past those later changes.
std::optional<LanMarks::Stamp> Applier::StampOver(const Stamp &held, const QString &source) {
    if (!ctx_.stampsChanges || !ctx_.stampsChanges(source)) {
        const auto local = LocalStamp();
        return local ? std::optional<Stamp>(LanMarks::Past(held, *local)) : std::nullopt;
    }
    const Stamp s{std::min(held.clock + 1, LanMarks::kMaxClock), ctx_.station, ctx_.run};
    seen_ = std::max(seen_, s.clock);
    return s;
}

// The state a stamped change finds for its QSO (there: the log knows it), a new one without a
// row when there is none; an outcome instead when the log cannot be read or the partner left
// no room.
std::optional<ApplyOutcome> Applier::Target(const Received &r, const QsoKey &key, const QString &trcvr,
                                            State &s, bool &there) {
    const auto st = StateOf(r.stamp->uid, key, trcvr);
    if (!st)
        return Failed();
    there = st->has_value();
    s = st->value_or(State());
    if (!there) {
        if (LanMarks::Full(db_, r.source))
            return Full();
        s.uid = r.stamp->uid;
        s.source = r.source;
    }
    return std::nullopt;
}

ApplyOutcome Applier::Delete(const Received &r) {
    const QsoKey k = ParseQsoKey(r.value);
    if (k.datetime.isEmpty() || k.call.isEmpty() || k.band.isEmpty())
        return Outcome(Applied::Impossible, QStringLiteral("an incomplete key"));
    if (const QString problem = KeyProblem(k); !problem.isEmpty())
        return Malformed(problem);
    if (!r.stamp) {
        // What stands under the key now goes.
        const auto ids = SyncQueries::QsoIds(db_, k.datetime, k.call, k.band, k.mode);
        if (!ids)
            return Failed();
        for (std::int64_t id : *ids) {
            auto st = StateAtKey({k.datetime, k.call, k.band, k.mode});
            const auto stamp = st && *st ? StampOver((*st)->stamp, r.source) : std::nullopt;
            if (!stamp)
                return Failed();
            State s = **st;
            s.alias = AliasOfRow(s.uid, DBModul::LogWriter(db_, events_).Row(s.row));
            if (const ApplyOutcome o = DeleteRow(s.row); o.result != Applied::Done)
                return o;
            s.row = -1;
            s.deleted = true;
            s.key = logging::JoinFields({k.datetime, k.call, k.band, k.mode.value_or(QString())});
            s.base = s.stamp;
            s.stamp = *stamp;
            if (!PutState(db_, s))
                return Failed();
            StampedHere(EntryKind::DeleteQSO, s.key, s, false, r.source);
            (void)id;
        }
        return Outcome(ids->empty() ? Applied::AlreadyDone : Applied::Done);
    }
    State s;
    bool there = false;
    if (const auto o = Target(r, k, QString(), s, there))
        return *o;
    if (s.deleted)
        return Outcome(Applied::AlreadyDone);
    ApplyOutcome o = Outcome(Applied::Kept);
    QStringList others;
    if (s.row >= 0) {
        Met(DescribeEntry(EntryKind::DeleteQSO, r.value).section(QLatin1Char(' '), 1), s, r.stamp->stamp,
            r.stamp->base, QStringLiteral("it deleted"));
        const auto ids = OtherIds(s, r.stamp->uid);
        if (!ids)
            return Failed();
        others = *ids;
        const RowTexts row = DBModul::LogWriter(db_, events_).Row(s.row);
        s.alias = AliasOfRow(s.uid, row);
        const auto called = CallUids(db_, s, row.Value(QStringLiteral("datetime")),
                                     row.Value(QStringLiteral("callsign")), row.Value(QStringLiteral("band")),
                                     row.Value(QStringLiteral("mode")), row.Value(QStringLiteral("trcvr")));
        if (!called)
            return Failed();
        for (const QString &id : *called)
            if (!others.contains(id))
                others << id;
        o = DeleteRow(s.row);
        if (o.result != Applied::Done)
            return o;
        s.row = -1;
    }
    s.deleted = true;
    s.stamp = r.stamp->stamp;
    s.base = r.stamp->base;
    s.key = logging::JoinFields({k.datetime, k.call, k.band, k.mode.value_or(QString())});
    s.values.clear();
    s.hasNote = false;
    s.note.clear();
    const bool marked =
        PutState(db_, s) && EndWaiting(db_, s, s.alias) &&
        std::all_of(others.begin(), others.end(), [&](const QString &id) { return DeletedAs(db_, s, id); });
    return marked ? o : Failed();
}

// The QSO deleted under its own id is held under the id its values give too (a station of an
// older build sent it so, in this burst or before): that row goes, and the deletion stands under
// that id as well.
bool Applier::AlsoDeleted(const State &deleted, const QString &uid, bool coming) {
    const auto held = LanMarks::Find(db_, uid);
    if (!held)
        return false;
    if (*held && (*held)->deleted)
        return true;
    if (!*held && !coming)
        return true; // nobody sent it so
    if (*held && (*held)->row >= 0 && DeleteRow((*held)->row).result != Applied::Done)
        return false;
    State d = deleted;
    d.uid = uid;
    d.row = -1;
    d.alias.clear();
    return PutState(db_, d);
}

// A row an older build stored here, taken for the QSO just now (it had no id), may be named by the
// id its values give where a partner stored it so too.
std::optional<QStringList> Applier::OtherIds(const State &s, const QString &named) {
    QStringList ids;
    if (!named.isEmpty() && named != s.uid)
        ids << named;
    const auto had = LanMarks::FindRow(db_, s.row);
    if (!had)
        return std::nullopt;
    if (*had)
        return ids;
    const RowTexts row = DBModul::LogWriter(db_, events_).Row(s.row);
    const auto derived = OlderRowUid(db_, s.row, row.Value(QStringLiteral("datetime")),
                                     row.Value(QStringLiteral("callsign")), row.Value(QStringLiteral("band")),
                                     row.Value(QStringLiteral("mode")), row.Value(QStringLiteral("trcvr")));
    if (!derived)
        return std::nullopt;
    if (*derived != s.uid && !ids.contains(*derived))
        ids << *derived;
    return ids;
}

ApplyOutcome Applier::Edit(const Received &r) {
    const auto e = ParseEditEntry(r.value);
    if (!e || e->old.datetime.isEmpty() || e->old.call.isEmpty() || e->Value(1).isEmpty() ||
        e->Value(2).isEmpty())
        return Outcome(Applied::Impossible, QStringLiteral("an incomplete edit"));
    if (const QString problem = EditProblem(*e); !problem.isEmpty())
        return Malformed(problem);
    if (const std::optional<QsoFault> fault = Refused(ctx_, EditedQso(*e)))
        return Malformed(fault->reason);
    const QString values = logging::SplitValue(r.value).value(1);
    if (!r.stamp) {
        // Applied to what stands under the old key now.
        State s;
        Stamp stamp;
        if (const auto o = Unstamped(e->old, r.source, false, s, stamp))
            return *o;
        const ApplyOutcome o = EditRow(s.row, *e);
        s.base = s.stamp;
        s.stamp = stamp;
        s.SetMaker(MakerOf(r.source));
        if (o.result != Applied::Done)
            return o;
        if (!PutState(db_, s))
            return Failed();
        StampedHere(EntryKind::EditQSO, r.value, s, false, r.source);
        return o;
    }
    State s;
    bool there = false;
    if (const auto o = Target(r, e->old, e->Value(10), s, there))
        return *o;
    const Stamp &came = r.stamp->stamp;
    const QString what = DescribeEntry(EntryKind::EditQSO, r.value).section(QLatin1Char(' '), 1);
    if (!there) {
        s.values = values;
        s.key =
            logging::JoinFields({e->old.datetime, e->old.call, e->old.band, e->old.mode.value_or(QString())});
        s.stamp = came;
        s.base = r.stamp->base;
        s.SetMaker(r.stamp->maker);
        return PutState(db_, s) ? Outcome(Applied::Kept) : Failed();
    }
    if (s.deleted) {
        Met(what, s, came, r.stamp->base, QStringLiteral("it deleted"));
        return Outcome(Applied::AlreadyDone);
    }
    if (OwnBack(r.stamp->maker, s, s.stamp))
        return StampBack(*r.stamp, s, false,
                         GivenValues(DBModul::LogWriter(db_, events_).Row(s.row)) == GivenValues(*e));
    if (s.row >= 0 && OwnOvertaken(s.stamp, s.Maker(), came, r.stamp->maker) &&
        GivenValues(DBModul::LogWriter(db_, events_).Row(s.row)) != GivenValues(*e))
        return KeepOwn(*r.stamp, s, false);
    if (s.row >= 0 && s.stamp == came) {
        const RowTexts row = DBModul::LogWriter(db_, events_).Row(s.row);
        if (!SameStamp(r, false, what, GivenValues(row), GivenValues(*e), RowCallBand(row),
                       CallBand(e->Value(2), e->Value(3))))
            return Outcome(Applied::AlreadyDone);
        const ApplyOutcome o = EditRow(s.row, *e);
        return o.result != Applied::Done || PutState(db_, s) ? o : Failed();
    }
    // A change of a build without stamps goes out under the stamp of every partner that got it:
    // two of its copies are not two changes made apart.
    const bool copy = !r.stamp->maker.isEmpty();
    if (!(s.stamp < came)) {
        if (s.row >= 0 && !(s.stamp == came) && !copy) {
            const RowTexts row = DBModul::LogWriter(db_, events_).Row(s.row);
            Met(what, s, came, r.stamp->base,
                CallBand(row.Value(QStringLiteral("callsign")), row.Value(QStringLiteral("band"))));
        }
        return Outcome(s.row >= 0 ? Applied::AlreadyDone : Applied::Kept);
    }
    ApplyOutcome o = Outcome(Applied::Kept);
    if (s.row >= 0) {
        if (!copy)
            Met(what, s, came, r.stamp->base, CallBand(e->Value(2), e->Value(3)));
        o = EditRow(s.row, *e);
        if (o.result != Applied::Done)
            return o;
    } else {
        s.values = values;
    }
    s.stamp = came;
    s.base = r.stamp->base;
    s.SetMaker(r.stamp->maker);
    return PutState(db_, s) ? o : Failed();
}

// A change under the stamp this log holds, with other values than those it holds: the station
// that made it gave the stamp twice (its log was put back from a copy, and it names no run), or
// the change is forged. The operator hears of it, the partner it came from gets all this log
// holds, and of the two values the greater stays at every station: true when it is the one that
// came.
bool Applier::SameStamp(const Received &r, bool note, const QString &what, const QString &held,
                        const QString &came, const QString &keepsHeld, const QString &keepsCame) {
    if (held == came)
        return false;
    const Stamp &stamp = note && r.kind == EntryKind::AddQSO ? r.stamp->note : r.stamp->stamp;
    suspects_.insert(r.source);
    clashes_.push_back({r.stamp->uid, note, stamp.run.isEmpty()});
    const bool take = held < came;
    notices_ << QStringLiteral("The QSO %1 came with other values under a stamp this log already holds (was "
                               "the log of the station '%2' put back from a copy?); every log keeps %3.")
                    .arg(what, stamp.station, take ? keepsCame : keepsHeld);
    return take;
}

// Every partner gets what this log keeps of the QSO as a record with its stamps: a partner that
// holds the other values under the stamp takes the greater of the two as this log did. A station
// that names no run cannot (it takes no change under a stamp it holds): the kept values go under a
// new stamp of this log's then, a change of this station's own, which every station takes.
bool Applier::PassKept(const QString &uid, bool note, bool restamp) {
    const auto st = LanMarks::Find(db_, uid);
    if (!st)
        return false;
    if (!*st || (*st)->row < 0)
        return true; // deleted meanwhile: the deletion goes to everybody
    State s = **st;
    if (restamp) {
        const auto stamp = LocalStamp();
        if (!stamp)
            return false;
        const Stamp held = note ? s.noteStamp : s.stamp;
        (note ? s.noteBase : s.base) = held;
        (note ? s.noteStamp : s.stamp) = LanMarks::Past(held, *stamp);
        if (!PutState(db_, s))
            return false;
    }
    const RowTexts row = DBModul::LogWriter(db_, events_).Row(s.row);
    ChangeStamp c = StampsOf(s);
    if (row.Empty() || !Number(c))
        return false;
    const QSO q = DBModul::QsoFromRow(DBModul::RowFromColumns(row.names, row.values), ctx_.contestIdx);
    return ctx_.passOn(EntryKind::AddQSO, WithStamp(AddQsoRecord(q, ctx_.contestIdx), c), QString(),
                       QString());
}

ApplyOutcome Applier::Note(const Received &r) {
    const auto n = ParseNoteEntry(r.value);
    if (!n || n->key.datetime.isEmpty() || n->key.call.isEmpty())
        return Outcome(Applied::Impossible, QStringLiteral("an incomplete note"));
    if (const QString problem = NoteProblem(*n); !problem.isEmpty())
        return Malformed(problem);
    const QsoKey key{n->key.datetime, n->key.call, n->key.band, std::nullopt};
    if (!r.stamp) {
        State s;
        Stamp stamp;
        if (const auto o = Unstamped(key, r.source, true, s, stamp))
            return *o;
        const ApplyOutcome o = SetNote(s.row, n->note);
        s.noteBase = s.noteStamp;
        s.noteStamp = stamp;
        if (o.result != Applied::Done)
            return o;
        if (!PutState(db_, s))
            return Failed();
        StampedHere(EntryKind::AddNote, r.value, s, true, r.source);
        return o;
    }
    State s;
    bool there = false;
    if (const auto o = Target(r, key, QString(), s, there))
        return *o;
    if (s.deleted)
        return Outcome(Applied::AlreadyDone);
    if (there && OwnBack(r.stamp->maker, s, s.noteStamp))
        return StampBack(*r.stamp, s, true, DBModul::QsoNote(db_, s.row) == n->note);
    if (there && s.row >= 0 && OwnOvertaken(s.noteStamp, {}, r.stamp->stamp, {}) &&
        DBModul::QsoNote(db_, s.row) != n->note)
        return KeepOwn(*r.stamp, s, true);
    if (there && s.row >= 0 && s.noteStamp == r.stamp->stamp) {
        const QString held = DBModul::QsoNote(db_, s.row).value_or(n->note);
        return SameStamp(r, true, DescribeEntry(EntryKind::AddNote, r.value).section(QLatin1Char(' '), 1),
                         held, n->note, NoteText(held), NoteText(n->note))
                   ? SetNote(s.row, n->note)
                   : Outcome(Applied::AlreadyDone);
    }
    if (there && !(s.noteStamp < r.stamp->stamp))
        return Outcome(s.row >= 0 ? Applied::AlreadyDone : Applied::Kept);
    ApplyOutcome o = Outcome(Applied::Kept);
    if (s.row >= 0) {
        o = DBModul::QsoNote(db_, s.row) == n->note ? Outcome(Applied::AlreadyDone) : SetNote(s.row, n->note);
        if (o.result == Applied::Failed)
            return o;
    } else {
        s.hasNote = true;
        s.note = n->note;
        s.key = logging::SplitValue(r.value).value(0);
    }
    s.noteStamp = r.stamp->stamp;
    s.noteBase = r.stamp->base;
    return PutState(db_, s) ? o : Failed();
}

// The new values of an edit written into one row, with the columns the contest derives from
// them.
ApplyOutcome Applier::EditRow(std::int64_t id, const EditEntry &e) {
    const ContestType &contest = ContestCaps(ctx_.contestIdx);
    const QSO q = EditedQso(e);
    const DerivedColumns d = Derived(ctx_, q);
    fw::DatabaseRecord c;
    c.Column("datetime", e.Value(1));
    c.Column("callsign", q.Callsign);
    c.Column("band", q.Band);
    c.Column("mode", q.Mode);
    c.IntegerColumn("rsttx", fw::ValInt(e.Value(5)));
    c.IntegerColumn("rstrx", fw::ValInt(e.Value(6)));
    c.IntegerColumn("cq", d.cq);
    c.Column("dxcc", d.dxcc);
    c.Column("cnt", q.Cnt);
    c.Column("trcvr", e.Value(10));
    c.Column("op", e.Value(11));
    if (contest.exchange) {
        c.Column("numtx", d.numtx);
        c.Column("numrx", d.numrx);
        c.Column("m1", d.m1);
        c.Column("m2", d.m2);
        if (!contest.builtin && Has(columns_, "callarea"))
            c.Column("callarea", d.callarea);
    }
    return FromWrite(DBModul::LogWriter(db_, *hub_).Update(id, c, LogEvent::Origin::Lan));
}

} // namespace tarvik::lan
