// Pairing logs: the log query and the sync request of the merge dialog, the first pairing
// (a sync table for the partner, optionally every own QSO queued), the re-pairing of a known
// partner after a pairing check, and the removal of a sync table.
#include "tarvik/lan/LanLink.h"

#include "tarvik/lan/Digest.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

#include <algorithm>

namespace tarvik::lan {

namespace {
// The most times the whole log goes to one partner within resendWhileMs (each to a run of its log
// of its own): what answers forged in its name can cost.
constexpr size_t kResendsWhile = 4;
} // namespace

// The mark of a sync table the operator removed (LanMarks::Done), by its name.
const QString kUnsynced = QStringLiteral("unsynced ");

void LanLink::AskForLogs() {
    transport_.SendToGroup(kLogQuery, QString());
}

bool LanLink::RequestSync(const QString &ip) {
    Turn t(*this);
    if (!host_.Log())
        return false;
    StepSyncAsk(ip, SyncAsk::Event::Request);
    return true;
}

SyncAsk::Timing LanLink::AskTiming() const {
    return {settings_.requestRetryMs, settings_.requestRetryMaxMs, kSyncKeenChecks, settings_.syncAnswerMs};
}

// A request whose answer is lost (or that was lost itself) goes again, less and less often, until
// the answer comes or no answer is awaited any more. A pairing check asks first whether the
// station took it, again and again while no answer comes (however long its answers take): one
// that holds this log as its partner took it, and the pairing is made here (SyncCheckAnswered);
// the request goes again only to one whose answer, sent after the request reached it, says it
// does not, or to one that is no member (nobody to check). The station asked answers a request
// it answered before alike, without asking its operator again (an older build asks again: it gets
// no request it took). The table of SyncAsk says which.
SyncAsk::Result LanLink::StepSyncAsk(const QString &ip, SyncAsk::Event e) {
    using S = SyncAsk::State;
    const SyncAsk::Timing timing = AskTiming();
    const qint64 now = Now();
    SyncAsk &a = syncAsks_[ip];
    if (e != SyncAsk::Event::Request) {
        const S s = a.state();
        if ((s == S::Asked || s == S::Checking || s == S::Waiting) && !a.Awaits(now, timing))
            a.Step(SyncAsk::Event::Expired, now, false, 0, timing);
        if ((a.state() == S::Asked || a.state() == S::Checking) && FindPartner(ip))
            a.Step(SyncAsk::Event::Paired, now, false, 0, timing);
    }
    Member *m = FindMember(ip);
    const SyncAsk::Result r = a.Step(e, now, m != nullptr, StaleAnswers(m), timing);
    switch (r.send) {
    case SyncAsk::Send::Nothing:
        break;
    case SyncAsk::Send::Request:
    case SyncAsk::Send::RequestAgain:
        transport_.SendTo(ip, kSyncRequest, StationLog(host_.Station(), host_.LogName()));
        break;
    case SyncAsk::Send::Check:
        if (m)
            Ask(*m, kPairingCheck);
        break;
    }
    if (a.state() == S::None)
        syncAsks_.remove(ip);
    return r;
}

bool LanLink::AskedToSync(const QString &ip) const {
    const auto a = syncAsks_.constFind(ip);
    return a != syncAsks_.constEnd() && a->Awaits(clock_.NowMs(), AskTiming());
}

// What the member sent shows its answer went: it is checked soon, not after a long wait.
void LanLink::RepeatSyncRequest(const QString &ip) {
    if (syncAsks_.contains(ip) && host_.Log())
        StepSyncAsk(ip, SyncAsk::Event::Nudge);
}

// The answers to pairing checks that may still come from the member sent before a request now
// reaches it: the checks open that went lately (one unanswered for long was lost, its answer
// comes no more: counted, on a lossy link it would hold the request back for minutes), and a few
// more it may send unasked (a station that started again tells its state once, a question it
// takes for unasked is answered with one of its own).
int LanLink::StaleAnswers(const Member *m) const {
    const qint64 now = Now();
    const int open = m ? m->join.OpenChecks(now, kAnswerMayComeMs) : 0;
    return open + kSyncChecks;
}

bool LanLink::SyncCheckAnswered(const QString &ip, const StationAndLog &sl) {
    if (sl.outOfBounds || !syncAsks_.contains(ip))
        return false;
    const SyncAsk::Result r =
        StepSyncAsk(ip, sl.held ? SyncAsk::Event::CheckHeld : SyncAsk::Event::CheckOther);
    if (r.then != SyncAsk::Then::PairChecked)
        return false;
    // It holds this log as its partner: it took the request, and its answer was lost.
    InitSync(StationLog(sl.station, sl.log), ip);
    return true;
}

void LanLink::RepeatSyncRequests(qint64 now) {
    if (!host_.Log())
        return;
    const QStringList ips = syncAsks_.keys();
    for (const QString &ip : ips) {
        const auto a = syncAsks_.constFind(ip);
        if (a != syncAsks_.constEnd() && a->DueAt() >= 0 && a->DueAt() <= now)
            StepSyncAsk(ip, SyncAsk::Event::Due);
    }
}

void LanLink::InitSync(const QString &payload, const QString &ip, std::function<void()> done) {
    Turn t(*this);
    const StationAndLog sl = ParseStationLog(payload);
    PairWith(ip, sl.station, sl.log, std::nullopt, std::move(done));
}

void LanLink::PairWith(const QString &ip, const QString &station, const QString &log,
                       std::optional<bool> sendAll, std::function<void()> done) {
    const auto finish = [&done] {
        if (done)
            done();
    };
    const QString table = DBModul::SyncTableName(station, log);
    fw::Database *db = host_.Log();
    if (!db) {
        finish();
        return;
    }
    if (const QString held = HeldElsewhere(ip, station, log); !held.isEmpty()) {
        host_.Tell(LanNotices::HeldElsewhereText(station, log, held, ip));
        finish();
        return;
    }
    QString error;
    if (!SyncQueries::CreateSyncTable(*db, table, log, station, &error)) {
        host_.Tell(error);
        finish();
        return;
    }
    Register(ip, station, log, table);
    SyncQueries::SetPartnerAddress(*db, table, ip);
    LanMarks::Undone(*db, kUnsynced + table); // paired again
    TellPartnersAnew(ip);
    if (Member *m = FindMember(ip)) {
        m->dl = QStringLiteral("X");
        Changed();
    }
    std::weak_ptr<bool> alive = alive_;
    const auto answered = [this, alive, ip, table, done](bool ok) {
        if (alive.expired())
            return;
        Turn t(*this);
        fw::Database *db = host_.Log();
        Partner *p = FindPartner(ip);
        if (ok && db && p && p->info.table == table) {
            QueueAllAgain(table, true);
            p->queue->StartAt(Now() + settings_.send.pacedStartMs);
        }
        if (done)
            done();
        // Paired: whether its log is older than what it acknowledged is asked at once.
        if (Member *m = FindMember(ip))
            AskPairingAgain(*m);
    };
    if (sendAll)
        answered(*sendAll);
    else
        host_.Ask(LanNotices::SendAllQuestion(), answered);
}

void LanLink::InitSync2(const QString &ip, const StationAndLog &heard, std::optional<PairingAsk> asked,
                        bool ourQuestion) {
    Turn t(*this);
    const QString &station = heard.station, &log = heard.log;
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
    const StationAndLog answer = HeldAsMeant(*db, table, heard);
    // Another address claiming a known partner is not taken for it without the operator.
    const Partner *holder = PartnerOfTable(table);
    const QString before = holder ? holder->info.ip : SyncQueries::PartnerAddress(*db, table);
    const auto take = [this, ip, answer, table, asked, ourQuestion] {
        const QString &station = answer.station, &log = answer.log;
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
        p.takesPassedOn = answer.takesPassedOn;
        p.partners = answer.partners;
        // A log an older build kept is not judged by what that build acknowledged.
        if (!Formatted(p, answer.format))
            JudgeAnswer(ip, table, answer, asked);
        if (ourQuestion) // an answer nobody asked for moves no clock
            PartnersView(answer);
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
    host_.Ask(LanNotices::MovedQuestion(station, log, ip, before, FindMember(before) != nullptr),
              [this, alive, key, take](bool ok) {
                  if (alive.expired())
                      return;
                  Turn t(*this);
                  asking_.remove(key);
                  if (ok)
                      take();
              });
}

// What the partner's answer to a pairing check tells of its log: the table of OlderAnswer decides
// (older than what it sent and acknowledged: all of this log goes to it again), judged by what this
// log holds of it now and held when it asked.
void LanLink::JudgeAnswer(const QString &ip, const QString &table, const StationAndLog &answer,
                          const std::optional<PairingAsk> &asked) {
    fw::Database *d = host_.Log();
    Member *m = FindMember(ip);
    if (d) // acknowledgements kept under another name of this station are none of its changes
        LanMarks::OwnStation(*d, host_.Station());
    const auto peer = d ? LanMarks::PeerOf(*d, table) : std::nullopt;
    if (!peer || !m)
        return;
    OlderAnswer::Facts f;
    f.older = OlderThan(*peer, *peer, answer);
    f.asked = asked.has_value();
    f.olderWhenAsked = asked && OlderThan(asked->peer, *peer, answer);
    f.held = answer.held.has_value();
    // The whole log goes to one partner once a while for each run of its log (a log put back again
    // soon after the last time gets it at once), a few times a while at most, whatever arrives:
    // within the while its log is judged again when the oldest of those times ends.
    std::vector<Resent> &resent = resentAt_[table];
    std::erase_if(resent, [&](const Resent &r) { return Now() - r.at >= settings_.resendWhileMs; });
    f.resentLately = !resent.empty() && (resent.size() >= kResendsWhile || answer.run.isEmpty() ||
                                         std::any_of(resent.begin(), resent.end(),
                                                     [&](const Resent &r) { return r.run == answer.run; }));
    Partner *p = PartnerOfTable(table);
    // What goes to it again comes out of one budget with the parts its digests ask for.
    f.budget = f.resentLately || !f.older || !f.olderWhenAsked || !p || MayResend(*p, Now());
    OlderAnswer &judge = olderAnswers_[table];
    const OlderAnswer::Result r = judge.Step(f, Now(), settings_.quietMs);
    if (judge.state() == OlderAnswer::State::Trusted)
        olderAnswers_.remove(table);
    // The run its answer names counts from now on (Applier::Numbered).
    const auto known = [&] {
        if (answer.run.isEmpty())
            return;
        QStringList &runs = knownRuns_[table];
        if (!runs.contains(answer.run))
            runs << answer.run;
        while (runs.size() > 8)
            runs.removeFirst();
    };
    switch (r.then) {
    case OlderAnswer::Then::Nothing:
        break;
    case OlderAnswer::Then::TakeRun:
        if (const auto now = RunTaken(*peer, answer); now && LanMarks::SetPeer(*d, table, *now))
            NotePeer(table, Now());
        known();
        break;
    case OlderAnswer::Then::SendAll:
        known();
        if (LanMarks::SetPeer(*d, table, AfterSendAll(*peer, answer, *asked)))
            NotePeer(table, -1); // what it held before is no longer what it holds
        SendAllAgain(table, answer.run);
        break;
    }
    switch (r.send) {
    case OlderAnswer::Send::Nothing:
        break;
    case OlderAnswer::Send::CheckSoon:
        AskPairingAgain(*m, Now() + settings_.quietMs);
        break;
    case OlderAnswer::Send::CheckAtResendEnd:
        AskPairingAgain(*m, resent.front().at + settings_.resendWhileMs);
        break;
    case OlderAnswer::Send::CheckAtBudget:
        AskPairingAgain(*m, std::max(p ? ResendAgainAt(*p) : Now(), Now() + settings_.quietMs));
        break;
    }
}

// The log's clock goes past the partner's, past every stamp the partner holds (the stamps this log
// gave before it was put back from a copy too): its next change wins over them. As with every
// stamp taken, only as far as the partners still take this station's next changes.
void LanLink::PartnersView(const StationAndLog &answer) {
    fw::Database *db = host_.Log();
    if (!db)
        return;
    if (answer.clock && LanMarks::ClockTaken(*answer.clock, WallNow()))
        LanMarks::Observe(*db, *answer.clock, WallNow());
}

std::optional<QStringList> LanLink::StampedRecords(fw::Database &db, const std::vector<RowTexts> &rows,
                                                   bool own, const QSet<int> *parts) {
    const int idx = host_.ContestIdx();
    const QString &station = host_.Station();
    // This station's own: under a name another station bears too, only what names a run of this log.
    const bool clashed = own && NameClashed();
    const auto run = clashed ? RunOf(db) : std::nullopt;
    const auto ownStamp = [&](const LanMarks::Stamp &s) {
        return s.station == station &&
               (!clashed || (run && (s.run == run->id || run->before.contains(s.run))));
    };
    QStringList records;
    for (const RowTexts &r : rows) {
        const QSO q = DBModul::QsoFromRow(DBModul::RowFromColumns(r.names, r.values), idx);
        const auto found = LanMarks::FindRow(db, q.id);
        if (!found)
            return std::nullopt;
        if (own && !((q.trcvr == station && !clashed) ||
                     (*found && (ownStamp((*found)->stamp) || ownStamp((*found)->noteStamp)))))
            continue;
        LanMarks::State s;
        if (*found) {
            s = **found;
        } else {
            const auto uid = OlderRowUid(db, q.id, q.DateTime, q.Callsign, q.Band, q.Mode, q.trcvr);
            if (!uid)
                return std::nullopt;
            s.uid = *uid;
            s.row = q.id;
            SeenAs(s, q.DateTime, q.Callsign, q.Band, q.Mode);
        }
        if (parts && !parts->contains(DigestPart(DigestIdentity(s.uid, q.DateTime, q.Band, q.Mode, q.trcvr))))
            continue;
        if (!*found && !PutState(db, s))
            return std::nullopt;
        records << WithStamp(AddQsoRecord(q, idx), StampsOf(s));
    }
    return records;
}

void LanLink::SendAllAgain(const QString &table, const QString &run) {
    fw::Database *db = host_.Log();
    const auto partner = db ? SyncQueries::PartnerOf(*db, table) : std::nullopt;
    if (!db || !partner)
        return;
    resentAt_[table].push_back({Now(), run});
    host_.Tell(LanNotices::SentAgainText(partner->station));
    const int queued = QueueAllAgain(table, false);
    if (Partner *p = PartnerOfTable(table)) {
        SpendResend(*p, std::max(0, queued), Now());
        Kick(*p);
    }
}

namespace {

// The entries of the states without a row here (own, parts: as QueueAllAgain takes them).
struct Rowless {
    QStringList deleted, edits, notes;
};
Rowless RowlessEntries(const std::vector<LanMarks::State> &states, const QString &station, bool own,
                       const QSet<int> *parts) {
    Rowless out;
    for (const LanMarks::State &s : states) {
        if (own && s.stamp.station != station && s.noteStamp.station != station)
            continue;
        // A deletion or waiting change of a row an older build stored falls in the part of the id
        // its values give (kept with a deletion); one that does not say goes with every part.
        const QString identity = IdFormatOf(s.uid) == IdFormat::OfCall ? s.alias : s.uid;
        if (parts && !identity.isEmpty() && !parts->contains(DigestPart(identity)))
            continue;
        ChangeStamp c;
        c.uid = s.uid;
        c.stamp = s.deleted ? s.stamp : s.noteStamp;
        c.base = s.deleted ? s.base : s.noteBase;
        if (s.deleted && !s.key.isEmpty())
            out.deleted << WithStamp(s.key, c);
        if (!s.deleted && s.hasNote && !s.key.isEmpty())
            out.notes << WithStamp(logging::NoteValue(s.key, s.note), c);
        if (!s.deleted && !s.values.isEmpty()) {
            const QStringList v = logging::SplitFields(s.values);
            c.stamp = s.stamp;
            c.base = s.base;
            out.edits << WithStamp(
                logging::EditValue(logging::QsoKey(v.value(0), v.value(1), v.value(2), v.value(3)), v), c);
        }
    }
    return out;
}

} // namespace

int LanLink::QueueAllAgain(const QString &table, bool own, const QSet<int> *parts,
                           const std::vector<std::int64_t> *rows) {
    fw::Database *db = host_.Log();
    Partner *p = PartnerOfTable(table);
    if (!db)
        return -1;
    // Read, queued and let go a piece at a time, each piece in a transaction of its own: the rows of
    // a whole log, or its written pages (a transaction keeps them all until it commits), held at
    // once would cost memory the program does not get back. What went into the queue before a
    // failure stays there (each entry is what this log holds).
    QString queueError; // why the queue did not take them (empty: the log could not be read)
    int queued = 0;
    // All of it is backlog: what is logged here meanwhile goes ahead of it.
    const std::optional<std::int64_t> before = SyncQueries::LastId(*db, table);
    const auto enqueue = [&](EntryKind kind, const QStringList &values) {
        if (values.isEmpty())
            return true;
        if (!SyncQueries::EnqueueMany(*db, table, KindText(kind), values, &queueError)) {
            if (queueError.isEmpty())
                queueError = db->ErrorMessage();
            return false;
        }
        queued += int(values.size());
        return true;
    };
    const auto *named = rows;
    const auto queueRows = [&](std::vector<RowTexts> &&rows) {
        fw::Transaction tx(*db); // the ids given to rows that had none, with their entries
        const auto records = StampedRecords(*db, rows, own, named ? nullptr : parts);
        return tx.IsActive() && records && enqueue(EntryKind::AddQSO, *records) && tx.Commit();
    };
    bool ok = true;
    if (parts || rows) {
        // The rows named, or those of the parts, as the digest counted them.
        const auto ids = rows ? std::optional(*rows)
                              : LanMarks::RowsInParts(*db, std::vector<int>(parts->begin(), parts->end()));
        ok = ok && ids;
        for (size_t i = 0; ok && i < ids->size(); i += kQueuedPiece) {
            const std::vector<std::int64_t> piece(
                ids->begin() + std::ptrdiff_t(i),
                ids->begin() + std::ptrdiff_t(std::min(ids->size(), i + kQueuedPiece)));
            auto rows = SyncQueries::QsosWithIds(*db, piece);
            ok = rows && queueRows(std::move(*rows));
        }
    } else {
        ok = ok && SyncQueries::EachQsoPiece(*db, kQueuedPiece, queueRows);
    }
    ok = ok && ((rows && (!parts || parts->isEmpty())) ||
                LanMarks::EachRowless(*db, kQueuedPiece, [&](std::vector<LanMarks::State> &&states) {
                    const Rowless r = RowlessEntries(states, host_.Station(), own, parts);
                    return enqueue(EntryKind::DeleteQSO, r.deleted) && enqueue(EntryKind::EditQSO, r.edits) &&
                           enqueue(EntryKind::AddNote, r.notes);
                }));
    if (ok && !own && !parts && !rows)
        if (const auto marker = ResentMarker(*db))
            ok = enqueue(EntryKind::AddNote, {*marker});
    if (p) {
        p->queue->Enqueued(queued);
        if (const auto last = SyncQueries::LastId(*db, table); before && last)
            p->queue->Backlog(*before, *last);
    }
    if (!ok) {
        Report(queueError.isEmpty() ? LanNotices::LogUnreadableText(db->ErrorMessage())
                                    : LanNotices::NotQueuedAgainText(queueError));
        return -1;
    }
    return queued;
}

namespace {

// What a partner's build was last heard to be, when not this one: a build before stamps (it
// answers a pairing check with station and log alone), and one that refused a change with a
// stamp (the release before stamps takes QSOs only).
const QString kNoStamps = QStringLiteral("nostamps");
const QString kRefusesStamps = QStringLiteral("refuses stamps");
// A partner once heard to give the numbers it holds as ranges: this build, or the release that
// wrote a single number n bare for {n}.
const QString kRanges = QStringLiteral("ranges");

} // namespace

// A bare number n in the answer is every number up to n from a build before ranges, and {n} from
// a partner once heard in range form (an empty text is one: a build before ranges writes "0").
StationAndLog LanLink::HeldAsMeant(fw::Database &db, const QString &table, StationAndLog answer) {
    const QString was = SyncQueries::PartnerFormat(db, table);
    if (answer.bare && was == kRanges) {
        answer.format = PeerFormat::Ranges;
        answer.held = LanMarks::Numbers();
        answer.held->Add(*answer.bare);
    } else if (!answer.bare && answer.held && answer.format == PeerFormat::Ranges && was.isEmpty()) {
        SyncQueries::SetPartnerFormat(db, table, kRanges);
    }
    return answer;
}

// A build before stamps keeps no change numbers: its acknowledgements say nothing of what its
// log will hold once it runs this build. When it refused a change that carried a stamp, only
// QSOs go to it, and the rest waits. Once it runs this build, what waited goes to it, with
// every QSO of this log once more, so that its log knows them by their LAN ids (the rows the
// older build stored have none).
bool LanLink::Formatted(Partner &p, PeerFormat format) {
    fw::Database *db = host_.Log();
    if (!db)
        return false;
    const QString table = p.info.table;
    QString was = SyncQueries::PartnerFormat(*db, table);
    if (was == kRanges)
        was.clear(); // this build's format, or the one of the ranges' first release
    const bool waited = p.queue->Waiting() > 0; // refused before its build was known
    p.format = format;
    p.queue->SetKeepsNoNumbers(format == PeerFormat::NoStamps);
    if (format == PeerFormat::NoStamps) {
        if (was.isEmpty()) {
            SyncQueries::SetPartnerFormat(*db, table, kNoStamps);
            if (auto peer = LanMarks::PeerOf(*db, table); peer && !peer->acked.IsEmpty()) {
                peer->acked = {};
                LanMarks::SetPeer(*db, table, *peer);
            }
        }
        if (was == kRefusesStamps || waited)
            RefusesStamps(p);
        return false;
    }
    p.queue->SetQsosOnly(false);
    SendContext c = Context();
    if (was.isEmpty()) {
        if (waited) { // it is tried again
            p.queue->Restart(c);
            Kick(p);
        }
        return false;
    }
    SyncQueries::SetPartnerFormat(*db, table, QString());
    p.queue->Restart(c);
    const int queued = std::max(0, SyncQueries::PendingCount(*db, table));
    host_.Tell(notices_.RunsThisBuild(table, p.info.station, queued));
    SpendResend(p, std::max(0, QueueAllAgain(table, false)), Now());
    Kick(p);
    return true;
}

void LanLink::RefusesStamps(Partner &p) {
    p.queue->SetQsosOnly(true);
    if (fw::Database *db = host_.Log())
        SyncQueries::SetPartnerFormat(*db, p.info.table, kRefusesStamps);
    if (const auto text = notices_.OlderBuild(p.info.table, p.info.station, p.info.ip))
        host_.Tell(*text);
}

// What is sent again goes without numbers (it is what this log holds, not a change of it). Last
// comes the note of one QSO as it stands, with a number of this log's own changes: it goes once
// everything before it was answered, so a partner that holds it holds all that was sent again,
// and a copy of its log taken before lacks it (it counts as older when put back).
std::optional<QString> LanLink::ResentMarker(fw::Database &db) {
    const auto found = LanMarks::AnyRow(db);
    const std::optional<LanMarks::State> s = found ? *found : std::nullopt;
    const auto run = s ? RunOf(db) : std::nullopt;
    if (!run)
        return std::nullopt;
    const RowTexts row = DBModul::LogWriter(db, host_.Events()).Row(s->row);
    const auto number = LanMarks::NextChange(db);
    if (row.Empty() || !number)
        return std::nullopt;
    ChangeStamp c; // the note's stamps, and this run's number
    c.uid = s->uid;
    c.stamp = s->noteStamp;
    c.base = s->noteBase;
    c.number = *number;
    c.run = run->id;
    c.first = run->first;
    return WithStamp(logging::NoteValue(logging::NoteKey(row.Value(QStringLiteral("datetime")),
                                                         row.Value(QStringLiteral("callsign")),
                                                         row.Value(QStringLiteral("band"))),
                                        row.Value(QStringLiteral("note"))),
                     c);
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
    if (Partner *p = PartnerOfTable(table)) {
        lost_.Step(LostAsk::Event::Dropped, {Now(), p->info.ip, table, false, false}); // they ask no more
        if (const auto r = syncReplies_.constFind(p->info.ip);
            r != syncReplies_.constEnd() && r->state() == SyncReply::State::Refused)
            syncReplies_.erase(r); // its refusal is remembered no more
        Unregister(p->info.ip);
    }
    // Whatever that station still holds of this log, its changes neither pair it again nor ask, also
    // after a restart, until a pairing of the two.
    LanMarks::Done(*db, kUnsynced + table);
    QString error;
    // What this log holds of the partner's log stays, and so does when it came (peerHistory_):
    // a new pairing judges the partner's answers by what this log held a while before it asked.
    bool ok = SyncQueries::DropSyncTable(*db, table, &error);
    // What that partner sent that waits here goes with it; with no partner left, all of it.
    // With no partner left, nobody names the QSOs that are not here any more.
    if (ok) {
        const auto left = SyncQueries::SyncTables(*db);
        ok = left && (!left->isEmpty() || LanMarks::ClearRowless(*db));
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
