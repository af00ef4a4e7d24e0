// What arrives from the group: requests (an empty text) answered to the asker alone,
// notices and answers from members, and the queued entries of the partners, applied and
// acknowledged after their commit.
#include "tarvik/lan/LanLink.h"

#include "tarvik/lan/Relay.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"

#include "framework/core/Database.h"
#include "framework/core/ShownText.h"

#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>

namespace tarvik::lan {

void LanLink::Received(const QString &ip, int command, const QString &text) {
    Turn t(*this);
    if (text.isEmpty()) {
        AnswerRequest(ip, command);
        return;
    }
    Member *m = FindMember(ip);
    if (!m)
        return; // a station that has not joined carries no weight
    if (command >= kAddQso && command <= kAddNote) {
        Entry(*m, command, text);
        return;
    }
    Notice(*m, command, text);
}

void LanLink::AnswerRequest(const QString &ip, int command) {
    if (command == kPartnersChanged) {
        PartnersChanged(ip);
        return;
    }
    // A flood of requests is answered a few times a second (a member's on its own budget).
    Member *asker = FindMember(ip);
    if (!(asker ? asker->requests : strangerRequests_)
             .Take(Now(), settings_.requestsPerSecond, settings_.requestBurst))
        return;
    // A member that asks is there: what it has not answered yet is asked again soon, not after
    // the long waits of a member that was silent.
    if (Member *m = FindMember(ip))
        m->join.Step(JoinAsks::Event::Asks, {Now()}, JoinTiming());
    QString answer;
    const bool log = host_.Log() != nullptr;
    switch (command) {
    case kOpStation:
        answer = OpStation(host_.Op(), host_.Station());
        // Asked who this is, a member known before has started again: its log is checked too.
        if (Member *m = FindMember(ip); m && !m->station.isEmpty() && !m->join.Unanswered(kPairingCheck))
            AskPairingAgain(*m);
        break;
    case kBand:
        answer = host_.BandText();
        break;
    case kMode:
        answer = host_.ModeText();
        break;
    case kLogQuery:
        answer = log ? StationLog(host_.Station(), host_.LogName()) : NoOpenLogAnswer();
        break;
    case kPairingCheck:
        if (log) {
            answer = OwnPairingAnswer(ip);
            // A member that asks without having been asked lately has started again: it is
            // asked in turn (until it answers), and its answer tells whether its log is older
            // than what it sent and acknowledged.
            Member *m = FindMember(ip);
            if (m)
                m->join.SetTold();
            if (m && !m->join.Unanswered(kPairingCheck) &&
                (m->join.AskedAt() < 0 || Now() - m->join.AskedAt() >= 2000)) {
                transport_.SendTo(ip, kPairingCheck, answer);
                AskPairingAgain(*m);
                return;
            }
        }
        break;
    case kReject:
        Rejected(ip);
        return;
    default:
        return;
    }
    if (!answer.isEmpty()) // an empty answer is never sent
        transport_.SendTo(ip, command, answer);
}

// The answer to a pairing check: this station, its log, the count of its own changes and the
// numbers of the asker's own changes it holds; the last only with a sync table of the asker (a
// log that dropped it, to pair again, says nothing of it).
QString LanLink::OwnPairingAnswer(const QString &ip) {
    fw::Database &db = *host_.Log();
    std::optional<LanMarks::Numbers> held;
    // Its partners pass on to this log only what it cannot have from the change's maker: the
    // stations of its sync tables (none said when one of them cannot be named).
    std::optional<QStringList> partners;
    bool named = true;
    if (const auto tables = SyncQueries::SyncTables(db)) {
        partners.emplace();
        for (const QString &table : *tables) {
            if (SyncQueries::PartnerAddress(db, table) == ip)
                if (const auto peer = LanMarks::PeerOf(db, table)) {
                    held = held.value_or(LanMarks::Numbers());
                    held->Add(peer->got);
                }
            const auto p = named ? SyncQueries::PartnerOf(db, table) : std::nullopt;
            named = named && p && !p->station.isEmpty();
            if (named)
                *partners << p->station;
        }
    }
    if (!held || !named)
        partners.reset();
    const auto run = RunOf(db);
    const RunState state{LanMarks::Clock(db).value_or(0), run ? run->id : QString(), run ? run->first : 0,
                         run ? run->before : QStringList()};
    return PairingAnswer(host_.Station(), host_.LogName(), LanMarks::Changes(db).value_or(0), held, state,
                         partners);
}

// A partner paired anew: its answer to a pairing check asked soon (also while one asked before is
// open) tells which partners it has now. Asked once a second at most, however many such requests
// come (a flood of them in its name costs a question a second).
void LanLink::PartnersChanged(const QString &ip) {
    if (Member *m = FindMember(ip); m && FindPartner(ip))
        m->join.Step(JoinAsks::Event::PartnersChanged, {Now()}, JoinTiming());
}

// A member names itself as this station does: the operator hears of it (once per address and
// name), and from then on nothing under the name is taken for this station's own but what names a
// run of this log (ApplyContext::nameShared), for the link's life: what the other station made may
// still come through partners after it left.
void LanLink::HeardName(const QString &ip, const QString &station) {
    if (station.isEmpty() || station.compare(host_.Station(), Qt::CaseInsensitive) != 0)
        return;
    clashName_ = station.toLower();
    notices_.ForgetLacked(); // they were the other station's
    if (const auto text = notices_.NameInUse(ip, host_.Station()))
        host_.Tell(*text);
}

QString LanLink::SenderName(const QString &ip) {
    if (const Member *m = FindMember(ip); m && !m->station.isEmpty())
        return m->station;
    if (const Partner *p = FindPartner(ip); p && !p->info.station.isEmpty())
        return p->info.station;
    return ip;
}

bool LanLink::NamesKnown() const {
    return std::all_of(members_.begin(), members_.end(),
                       [](const Member &m) { return !m.station.isEmpty() || !m.opStation.isEmpty(); });
}

bool LanLink::NameClashed() const {
    return !clashName_.isEmpty() && clashName_ == host_.Station().toLower();
}

void LanLink::OutOfBounds(const QString &ip, const QString &what) {
    ++outOfBounds_;
    RefusedMore();
    if (const auto text = notices_.OutOfBounds(ip, SenderName(ip), what))
        host_.Tell(*text);
}

// The partner says it does not hold this log as its partner. Anybody can say so in its name,
// so nothing ends: the pairing is checked again, and the operator hears of it once.
void LanLink::Rejected(const QString &ip) {
    Member *m = FindMember(ip);
    Partner *p = FindPartner(ip);
    if (!m || !p)
        return;
    for (const int command : m->join.Step(JoinAsks::Event::Unpaired, {Now()}, JoinTiming()).commands)
        Ask(*m, command);
    if (const auto text = notices_.Rejected(ip, p->info.table, p->info.station, p->info.log))
        host_.Tell(*text);
}

void LanLink::Notice(Member &m, int command, const QString &text) {
    const QString ip = m.ip;
    switch (command) {
    case kOpStation:
        m.opStation = text;
        Answered(m, kOpStation);
        Changed();
        HeardName(ip, StationOfOpStation(text));
        return;
    case kBand:
        m.qrg = text;
        Answered(m, kBand);
        Changed();
        return;
    case kMode:
        m.mode = text;
        Answered(m, kMode);
        Changed();
        return;
    case kQsoLogged: {
        const QsoStatusCells cells = ParseQsoStatus(text);
        m.qrg = cells.qrg;
        m.mode = cells.mode;
        m.lastQso = host_.ClockHHMM();
        Changed();
        return;
    }
    case kLogQuery: {
        const StationAndLog sl = ParseStationLog(text);
        host_.LogOffered(ip, sl.station, sl.log, IsSynced(sl.station, sl.log));
        return;
    }
    case kSyncRequest:
        SyncRequest(ip, text);
        return;
    case kSyncAnswer: {
        // Only the answer to this station's own request pairs, and only once.
        const SyncAsk::Result r =
            StepSyncAsk(ip, IsRefusal(text) ? SyncAsk::Event::Refusal : SyncAsk::Event::Answer);
        switch (r.then) {
        case SyncAsk::Then::CountUnasked:
            ++unaskedAnswers_;
            RefusedMore();
            break;
        case SyncAsk::Then::TellRefused:
            host_.Tell(LanNotices::SyncNotPossibleText());
            break;
        case SyncAsk::Then::Pair:
            InitSync(text, ip);
            break;
        default: // the answer of a request its pairing check showed taken: they are paired
            break;
        }
        return;
    }
    case kPairingCheck: {
        const bool ourQuestion = m.join.Unanswered(kPairingCheck);
        const StationAndLog named = ParseStationLog(text);
        const NameProof::Result proof = m.proof.Step(
            NameProof::Event::Answer,
            {Now(), m.join.AskedAt(), named.station, named.log, named.held.has_value(), {}}, kProofTiming);
        const bool provenNow = proof.matched && proof.to == NameProof::State::Proven;
        Answered(m, kPairingCheck);
        // What this log held when it asked counts only for the log it asked about.
        std::optional<PairingAsk> held = m.join.CheckAnswered();
        const StationAndLog sl = ParseStationLog(text);
        if (sl.outOfBounds)
            OutOfBounds(ip, QStringLiteral("the answer to a pairing check"));
        HeardName(ip, sl.station);
        // A station that started again tells each member once what its log holds, unasked.
        if (!m.join.Told() && host_.Log()) {
            m.join.SetTold();
            transport_.SendTo(ip, kPairingCheck, OwnPairingAnswer(ip));
        }
        if (m.station.compare(sl.station, Qt::CaseInsensitive) != 0 ||
            m.log.compare(sl.log, Qt::CaseInsensitive) != 0)
            held.reset();
        if (SyncCheckAnswered(ip, sl))
            return;
        InitSync2(ip, sl, held, ourQuestion);
        if (Member *again = FindMember(ip); again && provenNow && !FindPartner(ip))
            AskLostPairing(*again);
        return;
    }
    case kAck:
        if (Partner *p = FindPartner(ip)) {
            lastHeard_.insert(p->info.table, Now());
            SendContext c = Context();
            const int refusing = p->queue->Refusing();
            if (p->queue->Acknowledge(c, text)) {
                // A partner whose refusal the operator heard of takes this log's changes again:
                // the operator hears that it settled.
                if (const auto text = notices_.TakesAgain(ip, p->info.table, p->info.station, p->info.log))
                    host_.Tell(*text);
                if (p->queue->Refusing() != refusing) // one that waited was taken at last
                    TellRefusing(*p);
                Pump(*p);
            }
            ResentTaken(*p);
        }
        return; // a late acknowledgement, or one from a station no longer paired
    case kReject:
        if (Partner *p = FindPartner(ip))
            PartnerRefused(*p, m, text);
        return;
    case kClusterText:
        if (options_.UseDX && ClusterText)
            ClusterText(text);
        return;
    case kDigest:
        CompareDigest(m, text);
        return;
    case kPartTerms:
        CompareTerms(m, text);
        return;
    default:
        return; // 6, 7 and numbers not in use
    }
}

// The address that holds the sync table of the station and log here, when another one does.
QString LanLink::HeldElsewhere(const QString &ip, const QString &station, const QString &log) {
    fw::Database *db = host_.Log();
    if (!db)
        return {};
    const QString table = DBModul::SyncTableName(station, log);
    const Partner *holder = PartnerOfTable(table);
    const QString known = holder                              ? holder->info.ip
                          : SyncQueries::HasTable(*db, table) ? SyncQueries::PartnerAddress(*db, table)
                                                              : QString();
    return known.compare(ip, Qt::CaseInsensitive) == 0 ? QString() : known;
}

void LanLink::SyncRequest(const QString &ip, const QString &payload) {
    const StationAndLog sl = ParseStationLog(payload);
    // The asker's words as they stand (ShownText), and the address its datagram came from.
    const QString station = fw::ShownText(sl.station);
    const QString held = HeldElsewhere(ip, sl.station, sl.log);
    const Partner *p = FindPartner(ip);
    SyncReply::Facts facts;
    facts.elsewhere = !held.isEmpty();
    facts.partner = p && host_.Log() && p->info.table == DBModul::SyncTableName(sl.station, sl.log);
    facts.lostAsked = lost_.AskingIp() == ip;
    const SyncReply::Result r = StepSyncReply(ip, SyncReply::Event::Request, facts, payload);
    if (r.then == SyncReply::Then::TellRefusedElsewhere) {
        Report(LanNotices::SyncRefusedText(ip, station, fw::ShownText(sl.log), held));
        return;
    }
    if (r.then != SyncReply::Then::AskOperator)
        return;
    std::weak_ptr<bool> alive = alive_;
    host_.Ask(LanNotices::SyncQuestion(station, ip), [this, alive, ip, payload](bool ok) {
        if (alive.expired())
            return;
        Turn t(*this);
        if (!ok) {
            StepSyncReply(ip, SyncReply::Event::No, {}, QStringLiteral("???"));
            return;
        }
        if (!host_.Log()) {
            StepSyncReply(ip, SyncReply::Event::YesNoLog, {}, NoOpenLogAnswer());
            return;
        }
        const QString answer = StationLog(host_.Station(), host_.LogName());
        if (StepSyncReply(ip, SyncReply::Event::Yes, {}, payload).then != SyncReply::Then::Pair)
            return;
        InitSync(payload, ip, [this, alive, ip, answer] {
            if (!alive.expired())
                StepSyncReply(ip, SyncReply::Event::Paired, {}, answer);
        });
    });
}

SyncReply::Result LanLink::StepSyncReply(const QString &ip, SyncReply::Event e, const SyncReply::Facts &facts,
                                         const QString &text) {
    SyncReply &reply = syncReplies_[ip];
    const SyncReply::Result r = reply.Step(e, Now(), facts, text, settings_.syncAnswerMs);
    switch (r.send) {
    case SyncReply::Send::Nothing:
        break;
    case SyncReply::Send::Refusal:
        transport_.SendTo(ip, kSyncAnswer, QStringLiteral("???"));
        break;
    case SyncReply::Send::NoLog:
    case SyncReply::Send::RefusedAgain:
        transport_.SendTo(ip, kSyncAnswer, reply.Refusal());
        break;
    case SyncReply::Send::Own: // the pairing's answer as it stood when the operator agreed
        transport_.SendTo(ip, kSyncAnswer,
                          e == SyncReply::Event::Paired ? text
                                                        : StationLog(host_.Station(), host_.LogName()));
        break;
    }
    if (reply.state() == SyncReply::State::None)
        syncReplies_.remove(ip);
    return r;
}

bool LanLink::SyncQuestionUp(const QString &ip) const {
    const auto r = syncReplies_.constFind(ip);
    return lost_.AskingIp() == ip ||
           (r != syncReplies_.constEnd() &&
            (r->state() == SyncReply::State::Asking || r->state() == SyncReply::State::Pairing));
}

// ---- the partners' entries -----------------------------------------------------------------

void LanLink::Entry(Member &m, int command, const QString &text) {
    if (command == kAck) {
        Notice(m, command, text);
        return;
    }
    if (command == kAddQso && IsEndMark(text)) {
        m.dl = QStringLiteral("X");
        Changed();
        // QSOs of this station's name this log lacked are told once every member's name is known:
        // one still unknown may bear this station's name (then they were its QSOs, and nothing is told).
        if (const Partner *p = FindPartner(m.ip); p && NamesKnown())
            if (const auto text = notices_.LackedTold(p->info.table, p->info.station, m.ip))
                host_.Tell(*text);
        host_.PartnerDrained(m.ip);
        return;
    }
    const Partner *partner = FindPartner(m.ip);
    if (!partner) {
        NotPartner(m);
        return;
    }
    const QueueMessage q = ParseQueueMessage(text);
    const std::optional<EntryKind> kind = KindOfCommand(command);
    // An id no station writes is not taken, nor remembered, nor answered.
    const std::optional<qint64> id = QueueIdOf(q.id);
    if (!kind || !id) {
        ++invalidRecords_;
        RefusedMore();
        return;
    }
    const QString dl = DlCell(q.pending);
    if (m.dl != dl) {
        m.dl = dl;
        Changed();
    }
    const AnswerMemory::Key key = AnswerMemory::KeyOf(*id, q.value, q.stamp);
    if (Repeat(m.ip, q, key))
        return;
    // Applied with the rest of what arrives now, in one transaction, on the next tick.
    if (pendingKeys_.contains({m.ip, key}) || pending_.size() >= kMostPending)
        return; // a double of an entry waiting (the answer to that one serves), or no room: it comes again
    pendingKeys_.insert({m.ip, key});
    pending_.push_back({m.ip, *kind, q, partner->info.table, key});
}

// Entries from a member that is not registered as a partner: when its station and log are
// not known yet, it is asked for them (the pairing check registers it); when this log has
// no sync table for it, it hears that its entries are rejected.
void LanLink::NotPartner(Member &m) {
    const qint64 now = Now();
    if (m.station.isEmpty() && m.log.isEmpty()) {
        for (const int command : m.join.Step(JoinAsks::Event::Unpaired, {now}, JoinTiming()).commands)
            Ask(m, command);
        return;
    }
    // This station asked it to sync: it said yes, and the answer was lost on the way.
    if (AskedToSync(m.ip)) {
        RepeatSyncRequest(m.ip);
        return;
    }
    AskLostPairing(m);
    if (m.join.Step(JoinAsks::Event::Refuse, {now}, JoinTiming()).send == JoinAsks::Send::Reject)
        transport_.SendTo(m.ip, kReject, QString());
}

// A member sends this log its changes or its digest as its partner, and this log holds no sync table
// of it: the log was put back from a copy taken before they paired (or the table was dropped, which
// the log keeps: its changes then neither pair it nor ask). A station of the team proves itself
// with the LAN key: with one, every datagram of it carries the key's code, and the two pair again
// at once (this station's own QSOs go to it, as a pairing sends them), the operator told. Without a
// key nothing proves it: the operator hears which station it is, once, and one answer pairs them
// again; meanwhile its changes wait at it. Only a station that named itself and its log answering
// a pairing check this station asked at a time nobody could foresee is asked of (no forger of an
// address learns that time), and only where that answer says it holds a sync table of this log
// (a station that never paired with it holds none); each address and station once, one at a time.
void LanLink::AskLostPairing(Member &m) {
    fw::Database *db = host_.Log();
    if (!db || m.station.isEmpty() || m.log.isEmpty())
        return;
    const QString table = DBModul::SyncTableName(m.station, m.log);
    if (SyncQueries::HasTable(*db, table) || SyncQuestionUp(m.ip) ||
        LanMarks::IsDone(*db, kUnsynced + table).value_or(true))
        return;
    const QString ip = m.ip, station = m.station, log = m.log;
    LostAsk::Input in{Now(), ip, table, !options_.Key.isEmpty(), false};
    // A station whose answer said no sync table of this log never paired with it: nobody is asked,
    // its changes are refused (it hears so), and what it says later is proven anew. Nothing shows
    // yet that the station at that address said so: it is asked at a time nobody can foresee.
    if (!in.keyed && !lost_.Knows(ip, table)) {
        const auto random = [this] {
            return settings_.random ? settings_.random() : QRandomGenerator::system()->generate64();
        };
        in.proven = m.proof
                        .Step(NameProof::Event::Need, {Now(), m.join.AskedAt(), station, log, false, random},
                              kProofTiming)
                        .then == NameProof::Then::AskOperator;
    }
    switch (lost_.Step(LostAsk::Event::Need, in).send) {
    case LostAsk::Send::Nothing:
        return;
    case LostAsk::Send::Tell:
        host_.Tell(LanNotices::LostPairingText(fw::ShownText(station), fw::ShownText(log), ip));
        PairWith(ip, station, log, true);
        return;
    case LostAsk::Send::Question:
        break;
    }
    std::weak_ptr<bool> alive = alive_;
    host_.Ask(LanNotices::LostPairingQuestion(fw::ShownText(station), fw::ShownText(log), ip),
              [this, alive, ip, station, log](bool ok) {
                  if (alive.expired())
                      return;
                  Turn t(*this);
                  lost_.Step(LostAsk::Event::Answered, {Now(), ip, {}, false, false});
                  if (ok)
                      PairWith(ip, station, log, true);
                  else // it hears that this log does not take its changes
                      transport_.SendTo(ip, kReject, QString());
              });
}

void LanLink::ProveDue(Member &m, qint64 now) {
    if (m.proof.DueAt() < 0 || now < m.proof.DueAt())
        return;
    Ask(m, kPairingCheck);
    m.proof.Step(NameProof::Event::Due, {now, m.join.AskedAt(), {}, {}, false, {}}, kProofTiming);
}

// The entries received since the last tick, in the order they came, in one transaction; each
// is answered once it is committed (a failed one is not, and comes again).
void LanLink::ApplyPending() {
    // Entries that come while a follower's message box runs the event loop wait for the end
    // of the burst being applied.
    if (pending_.empty() || applying_)
        return;
    applying_ = true;
    const auto done = qScopeGuard([this] { applying_ = false; });
    const std::vector<PendingEntry> entries = std::move(pending_);
    pending_.clear();
    pendingKeys_.clear();
    fw::Database *db = host_.Log();
    if (!db) {
        Report(LanNotices::NoLogText());
        return;
    }
    std::vector<Applier::Received> burst;
    std::vector<const PendingEntry *> taken;
    burst.reserve(entries.size());
    const qint64 wall = WallNow();
    for (const PendingEntry &e : entries) {
        lastHeard_.insert(e.source, Now());
        const std::optional<ChangeStamp> stamp = ParseStamp(e.message.stamp);
        if (!e.message.stamp.isEmpty() && !stamp) {
            // Refused as malformed: a stamp no station of the team can have made.
            transport_.SendTo(e.ip, kReject, e.message.id);
            memory_.Put(e.ip, e.key, Now(), true);
            OutOfBounds(e.ip, DescribeEntry(e.kind, e.message.value));
            continue;
        }
        if (stamp && !LanMarks::ClockTaken(StampsAhead(*stamp), wall)) {
            NotTakenNow(e, *stamp, wall);
            continue;
        }
        burst.push_back({e.kind, e.message.value, e.source, stamp});
        taken.push_back(&e);
    }
    Applier applier(*db, host_.Events(), ApplyCtx());
    passedOn_.clear();
    const std::vector<ApplyOutcome> outcomes = applier.Burst(burst);
    if (applier.Committed()) {
        for (auto it = passedOn_.constBegin(); it != passedOn_.constEnd(); ++it)
            if (Partner *p = PartnerOfTable(it.key())) {
                p->queue->Enqueued(it.value());
                Kick(*p);
            }
        QSet<QString> sources;
        for (size_t i = 0; i < burst.size(); ++i) {
            const Applier::Received &r = burst[i];
            if (r.stamp && r.stamp->number > 0)
                sources.insert(r.source);
            // Its maker's own change: on its way to the maker's other partners too.
            if (const Partner *p = PartnerOfTable(r.source);
                p && r.stamp && outcomes[i].result == Applied::Done && !r.stamp->uid.isEmpty() &&
                r.stamp->stamp.station.compare(p->info.station, Qt::CaseInsensitive) == 0)
                TookFromMaker(r.stamp->uid, p->info.station, Now());
        }
        for (const QString &source : std::as_const(sources))
            NotePeer(source, Now());
    }
    passedOn_.clear();
    for (size_t i = 0; i < taken.size(); ++i)
        Answer(*taken[i], outcomes[i]);
    if (sweepAt_ < 0 && !memory_.IsEmpty())
        sweepAt_ = Now() + settings_.rememberMs / 4;
    for (const QString &notice : applier.Notices())
        Report(notice);
    for (auto it = applier.OwnLacked().constBegin(); it != applier.OwnLacked().constEnd(); ++it)
        notices_.Lacked(it.key(), it.value());
    // This log held them: their rows went without the logger's deletion (another program removed
    // them). Told with the burst that brings them back.
    for (auto it = applier.RemovedHere().constBegin(); it != applier.RemovedHere().constEnd(); ++it)
        if (const Partner *p = PartnerOfTable(it.key()); p && it.value() > 0)
            host_.Tell(LanNotices::RemovedHereText(p->info.station, p->info.ip, it.value()));
    // Whether a partner's log is older than what it sent is for its own answer to tell.
    for (const QString &table : applier.Suspects())
        if (const Partner *p = PartnerOfTable(table))
            if (Member *m = FindMember(p->info.ip); m && !m->join.Unanswered(kPairingCheck))
                AskPairingAgain(*m);
}

void LanLink::Answer(const PendingEntry &e, const ApplyOutcome &o) {
    const QString &ip = e.ip;
    const QueueMessage &q = e.message;
    const EntryKind kind = e.kind;
    const qint64 now = Now();
    switch (o.result) {
    case Applied::Done:
    case Applied::AlreadyDone:
    case Applied::Kept:
        transport_.SendTo(ip, kAck, q.id);
        memory_.Put(ip, e.key, now, false);
        notices_.Taken(ip, ChangeKey(kind, q)); // it counts no more among those not taken now
        break;
    case Applied::Impossible: {
        transport_.SendTo(ip, kReject, q.id);
        if (o.invalid) {
            ++invalidRecords_;
            RefusedMore();
        }
        memory_.Put(ip, e.key, now, true);
        // Counted into one notice per member and reason.
        notices_.NotApplied(ip, SenderName(ip), ChangeKey(kind, q), DescribeEntry(kind, q.value), o.reason,
                            now);
        break;
    }
    case Applied::Full: {
        // Not acknowledged: the partner keeps it and sends it again when there may be room.
        const QString who = SenderName(ip);
        ++overCap_[who];
        RefusedMore();
        if (const auto text = notices_.OverCap(who, LanMarks::kMaxRows))
            host_.Tell(*text);
        return;
    }
    case Applied::Failed:
        // Not acknowledged: the partner sends it again.
        Report(LanNotices::NotStoredText(DescribeEntry(kind, q.value), o.reason));
        return;
    }
    if (sweepAt_ < 0)
        sweepAt_ = now + settings_.rememberMs / 4;
}

// An entry answered lately is answered again the same way, and not applied twice.
bool LanLink::Repeat(const QString &ip, const QueueMessage &q, const AnswerMemory::Key &key) {
    const std::optional<bool> refused = memory_.Find(ip, key);
    if (!refused)
        return false;
    transport_.SendTo(ip, *refused ? kReject : kAck, q.id);
    return true;
}

QStringList LanLink::LogColumns(fw::Database &db) {
    qint64 schema = -1;
    {
        fw::Statement st(db, QStringLiteral("PRAGMA schema_version"));
        if (st.IsValid() && st.Step())
            schema = st.ColumnInt(0);
    }
    const QString file = db.DatabaseFile;
    if (schema < 0 || logColumns_.connection != db.Handle() || logColumns_.file != file ||
        logColumns_.schema != schema) {
        logColumns_ = {db.Handle(), file, schema, db.ColumnNamesOf(QStringLiteral("logbook"))};
        if (schema < 0)
            logColumns_.connection = nullptr; // not kept
    }
    return logColumns_.names;
}

ApplyContext LanLink::ApplyCtx() {
    ApplyContext c;
    c.contestIdx = host_.ContestIdx();
    c.dl = host_.OwnStationIsGerman();
    c.myCnt = host_.OwnContinent();
    c.definition = host_.Definition();
    c.station = host_.Station();
    if (fw::Database *db = host_.Log())
        if (const auto run = RunOf(*db)) {
            c.run = run->id;
            c.runFirst = run->first;
            c.runsBefore = run->before;
        }
    const QSet<QString> shared = NamesShared();
    c.nameShared = NameClashed() || shared.contains(host_.Station().toLower());
    c.wallMs = [this] { return WallNow(); };
    c.stampsChanges = [this](const QString &source) {
        const Partner *p = PartnerOfTable(source);
        return p && p->format && *p->format != PeerFormat::NoStamps;
    };
    c.knownRun = [this](const QString &source, const QString &run) {
        return knownRuns_.value(source).contains(run);
    };
    c.scoring = host_.LogScoring();
    if (fw::Database *db = host_.Log())
        c.logColumns = LogColumns(*db);
    c.passOn = [this, shared](EntryKind kind, const QString &stored, const QString &source,
                              const QString &maker) {
        fw::Database *db = host_.Log();
        const auto tables = db ? SyncQueries::SyncTables(*db) : std::nullopt;
        if (!tables)
            return false;
        // The maker, where it is a partner of this log, and the partner it came from: the partners
        // their answers named.
        RelayFrom from;
        from.maker = maker;
        from.makerShared = shared.contains(maker.toLower());
        if (!maker.isEmpty())
            for (const Partner &p : partners_)
                if (p.info.station.compare(maker, Qt::CaseInsensitive) == 0)
                    from.makerPartners = p.partners;
        if (const Partner *sender = source.isEmpty() ? nullptr : PartnerOfTable(source)) {
            from.sender = sender->info.station;
            from.senderPartners = sender->partners;
            from.senderShared = shared.contains(from.sender.toLower());
        }
        QStringList to;
        for (const QString &table : *tables) {
            if (table.compare(source, Qt::CaseInsensitive) == 0)
                continue;
            const Partner *taker = PartnerOfTable(table);
            // A change taken from another partner goes to no earlier build (its answer does not say
            // it takes them): it counts what comes from a partner as that partner's changes, and
            // this log would look older to it than what it sent.
            if (!source.isEmpty() && taker && taker->takesPassedOn == false)
                continue;
            if (!maker.isEmpty()) {
                const auto held = taker ? std::nullopt : SyncQueries::PartnerOf(*db, table);
                const RelayTo relay{taker  ? taker->info.station
                                    : held ? held->station
                                           : QString(),
                                    taker ? taker->partners : std::nullopt};
                if (!GoesOn(relay, from))
                    continue;
            }
            to << table;
        }
        if (!SyncQueries::Enqueue(*db, to, KindText(kind), stored))
            return false;
        for (const QString &table : std::as_const(to))
            ++passedOn_[table];
        return true;
    };
    return c;
}

} // namespace tarvik::lan

namespace tarvik::lan {

QSet<QString> LanLink::NamesShared() const {
    QHash<QString, QSet<QString>> by; // name -> the addresses that bear it ("" for this station)
    const auto add = [&by](const QString &name, const QString &ip) {
        if (!name.isEmpty())
            by[name.toLower()].insert(ip.toLower());
    };
    add(host_.Station(), QString());
    for (const Member &m : members_) {
        add(m.station, m.ip);
        add(StationOfOpStation(m.opStation), m.ip);
    }
    for (const Partner &p : partners_)
        add(p.info.station, p.info.ip);
    QSet<QString> shared;
    for (auto it = by.constBegin(); it != by.constEnd(); ++it)
        if (it.value().size() > 1)
            shared.insert(it.key());
    return shared;
}

void LanLink::TellPartnersAnew(const QString &ip) {
    for (const Partner &p : partners_)
        if (p.info.ip.compare(ip, Qt::CaseInsensitive) != 0)
            transport_.SendTo(p.info.ip, kPartnersChanged, QString());
}

} // namespace tarvik::lan
