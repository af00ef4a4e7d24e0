// The link's life (start, restart, socket errors), the members, the status messages, the
// queues of the partners and the following of the log's events.
#include "tarvik/lan/LanLink.h"

#include "framework/core/Clock.h"
#include "tarvik/lan/LanKey.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/QsoWrites.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace tarvik::lan {

// A column without a case here, or a number outside the table, gives an empty text, so a view may
// ask for any column.
QString Member::Cell(int column) const {
    switch (column) {
    case kOpStation:
        return opStation;
    case kQrg:
        return qrg;
    case kMode:
        return mode;
    case kLastQso:
        return lastQso;
    case kIp:
        return ip;
    case kDl:
        return dl;
    case kUl:
        return ul;
    case kStation:
        return station;
    case kLog:
        return log;
    default:
        return {};
    }
}

LanLink::LanLink(LanHost &host, Transport &transport, Clock &clock)
    : LanLink(host, transport, clock, Settings()) {}

// The link hooks itself up last: the transport calls it as its sink, the clock calls Tick, and
// FollowLog subscribes to the log's events. All three hold a plain pointer to this object, which
// is why it must stay where it was made. alive_ is a shared flag, so a copy of it can still be
// read once the link is gone.
LanLink::LanLink(LanHost &host, Transport &transport, Clock &clock, Settings settings)
    : host_(host), transport_(transport), clock_(clock), settings_(settings),
      notices_(settings.reportQuietMs, settings.noticeQuietMs), alive_(std::make_shared<bool>(true)) {
    transport_.SetSink(this);
    clock_.Fired = [this] { Tick(); };
    FollowLog();
}

LanLink::~LanLink() {
    *alive_ = false;
    // The clock's function captures this, so it is taken away before the members go. The partners'
    // queues are not flushed here: that is done by StopLink, which Shutdown calls.
    clock_.Fired = nullptr;
    clock_.Arm(-1);
    transport_.SetSink(nullptr);
}

// ---- the link ------------------------------------------------------------------------------

void LanLink::Init() {
    // The error streak is forgotten, so the next socket error counts as the first one again: it is
    // told to the operator and waits only the shortest time before the restart.
    Turn t(*this);
    errorStreak_ = 0;
    errorPending_ = false;
    restartAt_ = -1;
    StopLink();
    StartLink();
}

void LanLink::StartLink() {
    if (!options_.LANOn)
        return;
    transport_.SetKey(KeyBytes(options_.Key));
    TellOlderLog(); // before the LAN's tables are made below
    UniteKept();
    UniteTwins();
    if (fw::Database *db = host_.Log()) {
        if (LanMarks::ClockSetBack(*db, WallNow()))
            TellClockSetBack();
        LanMarks::OwnStation(*db, host_.Station());
        if (const auto waiting = CountDigest(*db, 0); waiting && *waiting > 0)
            CatchUp();
    }
    // StopLink has emptied partners_ before a start, so the addresses handed over here come from
    // the sync tables of the log. The transport has them before it starts.
    TellPartners();
    // A failed start leaves on_ false and sets no times of the link. The error the transport
    // reported waits in pendingError_, and the next tick plans the restart from it.
    if (!transport_.Start(options_.Port))
        return; // the transport reported why (Error)
    on_ = true;
    announceAt_ = Now() + settings_.announceMs;
    startedAt_ = Now();
    // The look for silent partners comes after silentMs, but at least once a minute: with silentMs
    // at 600000 the first look is 60000 ms from now, with 20000 it is 20000 ms from now.
    silentCheckAt_ = Now() + std::min<qint64>(settings_.silentMs, 60000);
}

void LanLink::TellOlderLog() {
    fw::Database *db = host_.Log();
    if (db) // the partners' changes look QSOs up by their date-time
        DBModul::EnsureListIndexes(*db);
    // The release before stamps kept the numbers of its partners' entries in a table of its own.
    if (!db || !db->TableExists(QStringLiteral("lanseq")) || LanMarks::Exists(*db))
        return;
    // Told only while the marks' tables are missing. Once Ensure has made them, the check above
    // ends this method at the next start and the notice does not come again.
    host_.Tell(LanNotices::OlderLogText());
    if (!LanMarks::Ensure(*db))
        Report(LanNotices::TablesNotMadeText(db->ErrorMessage()));
}

// What a build before this one kept without a row under an id made from a row's values (a change
// waiting for its QSO, a deletion) may name a row this log holds under another such id: it is
// applied again, and so reaches that row (Applier::Unite).
void LanLink::UniteKept() {
    fw::Database *db = host_.Log();
    if (!db || !LanMarks::Exists(*db))
        return;
    const auto states = LanMarks::All(*db);
    if (!states)
        return;
    std::vector<Applier::Received> again;
    for (const LanMarks::State &s : *states) {
        // Only states without a row and under an id made from values matter here. A state with a
        // row has already reached its QSO, and any other kind of id cannot stand for the same QSO
        // under a second name.
        if (s.row >= 0 || !IsDerivedUid(s.uid))
            continue;
        ChangeStamp c;
        c.uid = s.uid;
        c.stamp = s.stamp;
        c.base = s.base;
        // A deletion is replayed by its key, with the stamp and base it was kept with, so the
        // Applier weighs it as it would have when it came.
        if (s.deleted && !s.key.isEmpty())
            again.push_back({EntryKind::DeleteQSO, s.key, s.source, c});
        if (s.deleted || s.values.isEmpty())
            continue;
        // The first four fields kept are date-time, callsign, band and mode. They form the key by
        // which the edit looks for its QSO, and the whole list follows as the new values.
        const QStringList v = logging::SplitFields(s.values);
        again.push_back(
            {EntryKind::EditQSO,
             logging::EditValue(logging::QsoKey(v.value(0), v.value(1), v.value(2), v.value(3)), v), s.source,
             c});
    }
    // Everything found goes to the Applier as one burst, after the loop, so the list of states is
    // not read while it is being changed.
    if (!again.empty())
        Applier(*db, host_.Events(), ApplyCtx()).Burst(again);
}

// Rows an older build stored twice, under both ids builds gave one QSO, are made one (once a log).
void LanLink::UniteTwins() {
    fw::Database *db = host_.Log();
    // A mark that cannot be read counts as done: rows are united only when the log clearly says
    // that it has not happened yet.
    if (!db || !LanMarks::Exists(*db) || LanMarks::IsDone(*db, QStringLiteral("twins")).value_or(true))
        return;
    const auto pairs = SyncQueries::RowPairsAlike(*db);
    if (!pairs)
        return;
    // The mark is set only after the uniting succeeded, and also when there was no pair. If either
    // step fails, the log stays unmarked and the next start tries again.
    Applier applier(*db, host_.Events(), ApplyCtx());
    if ((!pairs->empty() && !applier.UniteTwins(*pairs)) || !LanMarks::Done(*db, QStringLiteral("twins")))
        return;
    const QStringList &told = applier.Notices();
    // Up to three notices are told one by one. With four or more the operator gets a single text
    // with their number and the first of them.
    if (told.size() <= 3) {
        for (const QString &notice : told)
            host_.Tell(notice);
        return;
    }
    host_.Tell(LanNotices::TwinsText(told.size(), told.front()));
}

void LanLink::StopLink() {
    // The queues are flushed first, while the transport still runs and can send what they
    // gathered. Only then is the transport stopped and the partners dropped. Entries still unsent
    // stay in the log's tables, and Register takes them up again as backlog.
    SendContext c = Context();
    for (Partner &p : partners_)
        p.queue->Flush(c);
    pending_.clear(); // not answered: the partners send them again
    pendingKeys_.clear();
    syncAsks_.clear(); // an answer to a request of before the restart is not taken
    transport_.Stop();
    partners_.clear();
    members_.clear();
    on_ = false;
    announceAt_ = -1;
    digestCatchUpAt_ = -1;
    Changed();
}

void LanLink::Shutdown() {
    Turn t(*this);
    // A planned restart or an error not yet handled would start the link again on a later tick, so
    // both are dropped before the stop.
    restartAt_ = -1;
    errorPending_ = false;
    StopLink();
}

void LanLink::Error(int code) {
    // Only the code is kept, and of several errors before the tick the last one counts. Rearm
    // makes the clock due at once while errorPending_ is set.
    Turn t(*this);
    // Handled on the next tick: the error may come from inside the transport's Start.
    pendingError_ = code;
    errorPending_ = true;
}

void LanLink::HandleError() {
    errorPending_ = false;
    const qint64 now = Now();
    // An error less than a minute after the one before continues the streak, any other starts it
    // at 1. lastErrorAt_ is -1 until the first error.
    const bool recent = lastErrorAt_ >= 0 && now - lastErrorAt_ < 60000;
    errorStreak_ = recent ? errorStreak_ + 1 : 1;
    lastErrorAt_ = now;
    StopLink();
    const QString text = LanErrorText(pendingError_, options_.Port);
    // Too many errors in a row: no restart is planned, and the link stays off until it is started
    // anew, as Init does.
    if (errorStreak_ > settings_.errorRestarts) {
        restartAt_ = -1;
        host_.Tell(LanNotices::StaysOffText(text));
        return;
    }
    // Only the first error of a streak is told, so the restarts that follow do not repeat the same
    // message.
    if (errorStreak_ == 1)
        host_.Tell(text);
    // The wait doubles with each error of the streak: with errorRestartMs at 1000 it is 1000,
    // 2000, then 4000 ms. The shift stops at 10, a factor of 1024, and the product is made in 64
    // bits.
    restartAt_ = now + qint64(settings_.errorRestartMs) * (1 << std::min(errorStreak_ - 1, 10));
}

void LanLink::RefusedMore() {
    // A burst of refused datagrams ends here after the first one, before a Turn is made, so it
    // costs next to nothing. Tick clears the flag when it shows the new numbers.
    if (refusedDirty_)
        return; // the views hear of it with the next showing
    Turn t(*this);
    refusedDirty_ = true;
}

void LanLink::Warning(const QString &text) {
    Turn t(*this);
    host_.Tell(text);
}

void LanLink::TellPartners() {
    // Partners that are registered now come first, then those the log has a sync table for,
    // whether they are heard or not. An address may stand in the list twice.
    QStringList addresses;
    for (const Partner &p : partners_)
        addresses << p.info.ip;
    if (fw::Database *db = host_.Log())
        if (const auto tables = SyncQueries::SyncTables(*db))
            for (const QString &table : *tables)
                if (const QString ip = SyncQueries::PartnerAddress(*db, table); !ip.isEmpty())
                    addresses << ip;
    transport_.SetPartners(addresses);
}

// The transport counts what it refuses itself. The link adds what it refused after the datagram
// was accepted, so the two sets of numbers do not overlap here.
Refusals LanLink::Refused() const {
    Refusals r = transport_.Refused();
    r.unasked = unaskedAnswers_;
    for (const qint64 n : overCap_)
        r.overCap += n;
    r.invalid = invalidRecords_;
    r.bounds = outOfBounds_;
    return r;
}

// Counts of zero are left out, and broken datagrams and partial ones share one number: 3 replayed,
// 2 malformed and 1 partial give "Dropped: 3 replayed, 3 broken". With nothing refused the text is
// empty.
QString RefusedText(const Refusals &r) {
    QStringList parts;
    const auto add = [&parts](qint64 n, const char *what) {
        if (n > 0)
            parts << QString::number(n) + QLatin1Char(' ') + QLatin1String(what);
    };
    add(r.unkeyed, "without the key");
    add(r.replayed, "replayed");
    add(r.wrongPort, "from a wrong port");
    add(r.malformed + r.partials, "broken");
    add(r.strangers, "from too many stations");
    add(r.unasked, "unasked answers");
    add(r.overCap, "changes waiting for room");
    add(r.invalid, "malformed records");
    add(r.bounds, "numbers out of bounds");
    return parts.isEmpty() ? QString() : QStringLiteral("Dropped: ") + parts.join(QStringLiteral(", "));
}

// ---- time ----------------------------------------------------------------------------------

void LanLink::Rearm() {
    // The clock is set to the earliest of all times at which Tick has work, where a negative time
    // means none: of -1, 5000 and 3000 it is 3000. A new time in Tick must be added here too, or
    // it waits for some other event. Conversely, a time listed here that Tick does not move on or
    // clear would fire again and again.
    qint64 due = -1;
    const auto earlier = [&due](qint64 t) {
        if (t >= 0 && (due < 0 || t < due))
            due = t;
    };
    const qint64 now = Now();
    if (errorPending_ || !pending_.empty())
        earlier(now);
    earlier(restartAt_);
    // Tick returns early while the link is off, so the times below count only while it is on. The
    // partners' times need an open log for the same reason.
    if (on_) {
        earlier(announceAt_);
        earlier(silentCheckAt_);
        for (const Member &m : members_) {
            earlier(m.join.DueAt());
            earlier(m.proof.DueAt());
        }
        for (const SyncAsk &a : std::as_const(syncAsks_))
            if (a.DueAt() >= 0)
                earlier(a.DueAt());
        if (host_.Log()) {
            for (const Partner &p : partners_) {
                earlier(p.queue->NextDue());
                earlier(p.digestAt);
            }
            earlier(digestCatchUpAt_);
        }
    }
    earlier(sweepAt_);
    earlier(notices_.DueAt());
    // The refused numbers are shown at most once a second: the first time at once, then a second
    // after the last showing.
    if (refusedDirty_)
        earlier(refusedShownAt_ < 0 ? now : refusedShownAt_ + 1000);
    // A time that has already passed becomes now, so the clock is never armed for the past. With
    // nothing due it is switched off by -1.
    clock_.Arm(due < 0 ? -1 : std::max(due, now));
}

void LanLink::Tick() {
    Turn t(*this);
    const qint64 now = Now();
    // The error is handled before the restart is looked at: HandleError stops the link and sets
    // restartAt_ anew, so a restart planned earlier does not run on a link that has just failed.
    if (errorPending_)
        HandleError();
    if (restartAt_ >= 0 && now >= restartAt_) {
        restartAt_ = -1;
        StartLink();
    }
    // Rows another program changed go to the partners as this station's edits, before what the
    // partners sent is applied.
    if (fw::Database *db = host_.Log())
        DBModul::LogWriter(*db, host_.Events()).TakeUpOutside();
    ApplyPending();
    for (const QString &text : notices_.Due(now))
        host_.Tell(text);
    if (refusedDirty_ && (refusedShownAt_ < 0 || now >= refusedShownAt_ + 1000)) {
        refusedDirty_ = false;
        refusedShownAt_ = now;
        Changed();
    }
    // What stands above runs with the link off too: the restart, the changes of other programs,
    // the notices. From here on everything needs the transport.
    if (!on_)
        return;
    if (announceAt_ >= 0 && now >= announceAt_) {
        transport_.Announce();
        announceAt_ = now + settings_.announceMs;
    }
    for (size_t i = 0; i < members_.size(); ++i) {
        AskDue(members_[i], now);
        ProveDue(members_[i], now);
    }
    RepeatSyncRequests(now);
    if (silentCheckAt_ >= 0 && now >= silentCheckAt_)
        LookForSilent(now);
    if (host_.Log()) {
        SendContext c = Context();
        for (Partner &p : partners_) {
            // What was sent and not confirmed goes first, then new entries, and the flush sends
            // off what both have gathered. When Flush returns true, the state of this peer is
            // noted at this time, for PeerBefore to find later.
            p.queue->Retransmit(c);
            Pump(p);
            if (p.queue->Flush(c))
                NotePeer(p.info.table, now);
        }
        CountWaiting(now);
        SendDigests(now);
    }
    if (sweepAt_ >= 0 && now >= sweepAt_) {
        memory_.Sweep(now, settings_.rememberMs);
        // While something is remembered, the sweep comes every quarter of rememberMs: with 600000
        // that is every 150000 ms. With an empty memory the time is switched off, so an idle link
        // does not wake for it.
        sweepAt_ = memory_.IsEmpty() ? -1 : now + settings_.rememberMs / 4;
    }
}

// ---- members -------------------------------------------------------------------------------

bool RequestBudget::Take(qint64 now, int rate, int burst) {
    // A budget that refills with time, up to burst; a negative left means not used yet and starts
    // full. With rate 2, burst 5 and nothing left at 1000, the time 1500 gives 500 * 2 / 1000 = 1,
    // enough for one request. Fractions are kept in left, so frequent refused calls lose nothing.
    left = left < 0 ? burst : std::min<double>(burst, left + double(now - at) * rate / 1000.0);
    at = now;
    if (left < 1)
        return false;
    left -= 1;
    return true;
}

bool ResendBudget::Take(qint64 now, int rate, int burst, int entries) {
    // This budget may go below zero, so the mark for not used yet is a hugely negative number
    // instead. A time that runs backwards adds nothing.
    left = left < -1e299
               ? burst
               : std::min<double>(burst, left + double(std::max<qint64>(0, now - at)) * rate / 1000.0);
    at = now;
    // Anything above zero lets a whole resend through, however many entries it has, and the debt
    // is paid off later. With rate 100, burst 50 and 200 entries, left falls to -150, and the next
    // resend is granted only after more than 1500 ms.
    if (left <= 0)
        return false;
    left -= entries;
    return true;
}

// The pointer leads into members_ and must not be kept once a member may have joined or left.
// Addresses are compared without regard to case.
Member *LanLink::FindMember(const QString &ip) {
    for (Member &m : members_)
        if (m.ip.compare(ip, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

int LanLink::GetRowNumber(const QString &ip) const {
    for (size_t i = 0; i < members_.size(); ++i)
        if (members_[i].ip.compare(ip, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void LanLink::Changed() {
    host_.MembersChanged();
}

void LanLink::MemberJoined(const QString &ip) {
    Turn t(*this);
    // This station's own announcement can come back to it and makes no member.
    if (transport_.OwnAddresses().contains(ip))
        return;
    host_.ShowStatusWindow();
    // The status window is shown for a member already known as well, but its row and the state of
    // its requests are left as they are.
    if (FindMember(ip))
        return;
    Member m;
    m.ip = ip;
    // Nothing is sent here. The step sets the first due time, Rearm arms the clock for it, and
    // AskDue sends the requests on the tick.
    m.join.Step(JoinAsks::Event::Join, {Now()}, JoinTiming());
    members_.push_back(std::move(m));
    Changed();
}

void LanLink::MemberLeft(const QString &ip) {
    Turn t(*this);
    const int row = GetRowNumber(ip);
    if (row < 0)
        return;
    members_.erase(members_.begin() + row);
    Changed();
}

JoinAsks::Timing LanLink::JoinTiming() const {
    return {settings_.requestRetryMs, settings_.requestRetryMaxMs, settings_.reportQuietMs};
}

void LanLink::Ask(Member &m, int command) {
    if (command == kPairingCheck) {
        // What this log held of the member's log a while before: the answer is judged by it.
        std::optional<PairingAsk> held;
        // The state is looked up only for the first check in a row of asks, so that repeats do not
        // replace it with a later one. The station must be known, because the name of the sync
        // table is made from it.
        if (fw::Database *db = host_.Log(); db && !m.join.HasAsked() && !m.station.isEmpty())
            if (const auto peer =
                    PeerBefore(*db, DBModul::SyncTableName(m.station, m.log), Now() - settings_.quietMs))
                held = PairingAsk{*peer, Now()};
        m.join.CheckSent(Now(), std::move(held));
    }
    transport_.SendTo(m.ip, command, QString());
}

void LanLink::NotePeer(const QString &table, qint64 at) {
    fw::Database *db = host_.Log();
    const auto peer = db ? LanMarks::PeerOf(*db, table) : std::nullopt;
    if (!peer)
        return;
    // The history of a table is in order of time. A negative time clears it and enters the state
    // as older than everything, so a lookup for any later moment finds at least this one.
    auto &h = peerHistory_[table];
    if (at < 0)
        h.clear();
    h.push_back({at, *peer});
    // Entries older than the window go, except the newest of them, which still tells the state at
    // the window's start. With quietMs 10000 at time 50000, entries at 20000, 35000 and 45000
    // shrink to 35000 and 45000, and a lookup for 40000 finds the one of 35000.
    const qint64 window = Now() - settings_.quietMs;
    size_t keep = 0; // the last one before the window stays
    while (keep + 1 < h.size() && h[keep + 1].first <= window)
        ++keep;
    h.erase(h.begin(), h.begin() + std::ptrdiff_t(keep));
}

std::optional<LanMarks::Peer> LanLink::PeerBefore(fw::Database &db, const QString &table, qint64 at) {
    const auto h = peerHistory_.constFind(table);
    if (h == peerHistory_.constEnd() || h->empty())
        return LanMarks::PeerOf(db, table);
    // Searched from the newest back, so the first entry not later than the time asked for is the
    // state that held then. If all are later, the oldest one has to do; without a history the log
    // is read as it is now.
    for (auto it = h->rbegin(); it != h->rend(); ++it)
        if (it->first <= at)
            return it->second;
    return h->front().second;
}

// The member is asked for a pairing check (now, or at the time `at`) until it answers.
void LanLink::AskPairingAgain(Member &m, qint64 at) {
    const JoinAsks::Result r = m.join.Step(at >= 0 ? JoinAsks::Event::CheckAt : JoinAsks::Event::Check,
                                           {Now(), 0, at}, JoinTiming());
    // The step returns what is to be sent at once; a check planned for later comes out of AskDue
    // when its time is reached.
    for (const int command : r.commands)
        Ask(m, command);
}

void LanLink::Answered(Member &m, int command) {
    m.join.Step(JoinAsks::Event::Answer, {Now(), command}, JoinTiming());
}

void LanLink::AskDue(Member &m, qint64 now) {
    // The join's requests, those whose answer was lost again (less and less often), and the check of
    // a partner that paired anew.
    for (const int command : m.join.Due(now, JoinTiming()))
        Ask(m, command);
}

// ---- status messages -----------------------------------------------------------------------

void LanLink::NewOp() {
    if (on_)
        transport_.SendToGroup(kOpStation, OpStation(host_.Op(), host_.Station()));
}

void LanLink::BandChanged(const QString &band) {
    if (on_)
        transport_.SendToGroup(kBand, band);
}

void LanLink::ModeChanged(const QString &mode) {
    if (on_)
        transport_.SendToGroup(kMode, mode);
}

void LanLink::QSOedited() {
    if (on_)
        transport_.SendToGroup(kQsoEdited, QStringLiteral("XXX"));
}

void LanLink::SendCluster(const QString &text) {
    if (options_.SendDX)
        transport_.SendToGroup(kClusterText, text);
}

// ---- partners and their queues -------------------------------------------------------------

LanLink::Partner *LanLink::FindPartner(const QString &ip) {
    for (Partner &p : partners_)
        if (p.info.ip.compare(ip, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

LanLink::Partner *LanLink::PartnerOfTable(const QString &table) {
    for (Partner &p : partners_)
        if (p.info.table.compare(table, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

LanLink::Partner &LanLink::Register(const QString &ip, const QString &station, const QString &log,
                                    const QString &table) {
    Partner *p = FindPartner(ip);
    // The same address with the same table is the same partner: only its names are renewed, and
    // its queue keeps what is in flight.
    if (p && p->info.table == table) {
        p->info.station = station;
        p->info.log = log;
        return *p;
    }
    // The address now stands for another log. The old partner goes first, so an address has one
    // partner at most and its old queue is flushed.
    if (p)
        Unregister(ip);
    if (!peerHistory_.contains(table))
        NotePeer(table, -1); // what this log held of it before
    Partner n;
    n.info.ip = ip;
    n.info.station = station;
    n.info.log = log;
    n.info.table = table;
    n.queue = std::make_unique<SendQueue>(ip, table, settings_.send);
    // The last id in the table now is where the backlog ends: entries queued from here on count as
    // new.
    if (fw::Database *db = host_.Log()) // what waits from before goes after what is logged now
        if (const auto last = SyncQueries::LastId(*db, table))
            n.queue->Backlog(0, *last);
    n.digestAt = Now() + settings_.digestMs;
    partners_.push_back(std::move(n));
    // Called after the partner has been added, since TellPartners reads partners_. The reference
    // returned is good only until the list of partners changes again.
    TellPartners();
    return partners_.back();
}

void LanLink::Unregister(const QString &ip) {
    SendContext c = Context();
    for (auto it = partners_.begin(); it != partners_.end(); ++it)
        if (it->info.ip.compare(ip, Qt::CaseInsensitive) == 0) {
            // The queue sends what it gathered before it is destroyed. The erase ends the use of
            // the iterator, so the method returns at once.
            it->queue->Flush(c);
            partners_.erase(it);
            return;
        }
}

std::vector<PartnerInfo> LanLink::Partners() const {
    std::vector<PartnerInfo> out;
    for (const Partner &p : partners_) {
        PartnerInfo i = p.info;
        i.pending = p.queue->Pending();
        i.inFlight = p.queue->InFlight();
        i.refused = p.queue->Refusing();
        i.partners = p.partners;
        out.push_back(i);
    }
    return out;
}

std::vector<WaitingChange> LanLink::WaitingChanges() const {
    std::vector<WaitingChange> out;
    for (const Partner &p : partners_)
        for (const SendQueue::RefusedEntry &r : p.queue->RefusedEntries()) {
            // A kind this program does not know is shown by its raw text instead of a description.
            const auto kind = KindOfText(r.entry.kind);
            out.push_back(
                {p.info.station, kind ? DescribeEntry(*kind, r.entry.value) : r.entry.kind,
                 r.setAside ? QStringLiteral("cannot apply it") : QStringLiteral("its clock is behind")});
        }
    return out;
}

bool LanLink::IsSynced(const QString &station, const QString &log) const {
    return std::any_of(partners_.begin(), partners_.end(), [&](const Partner &p) {
        return p.info.station.compare(station, Qt::CaseInsensitive) == 0 &&
               p.info.log.compare(log, Qt::CaseInsensitive) == 0;
    });
}

// The context holds the log and the time of this moment. Make a new one for each piece of work and
// do not keep it: the log may be closed or changed later, and the time would be old.
SendContext LanLink::Context() {
    return SendContext{host_.Log(), transport_, Now(),
                       [this](const QString &text) { Report(LanNotices::EntryDroppedText(text)); }};
}

void LanLink::ShowUl(const Partner &p) {
    if (Member *m = FindMember(p.info.ip)) {
        // Pump runs on every tick for every partner, so the views are told only when the text of
        // the cell really differs.
        const QString ul = UlCell(p.queue->Pending());
        if (m->ul != ul) {
            m->ul = ul;
            Changed();
        }
    }
}

void LanLink::Pump(Partner &p) {
    if (!on_ || !host_.Log())
        return;
    SendContext c = Context();
    p.queue->Pump(c);
    ShowUl(p);
}

void LanLink::Kick(Partner &p) {
    // A queue that has neither started nor planned a start begins now. One with a start already
    // planned keeps its time, so a new change does not cut the wait short.
    if (!p.queue->Started(Now()) && p.queue->NextDue() < 0)
        p.queue->StartAt(Now());
    Pump(p);
}

// ---- the log's events ----------------------------------------------------------------------

void LanLink::FollowLog() {
    // The two subscriptions split the work: within the write the entries are queued, so they stand
    // or fall with the change itself; after it the network is used, when the change can no longer
    // be undone. Changes applied from partners have another origin and are not queued again as
    // local ones.
    within_ = host_.Events().SubscribeWithinWrite([this](const LogEvent &e) {
        if (e.origin == LogEvent::Origin::Local)
            QueueLocal(e);
    });
    after_ = host_.Events().Subscribe([this](const LogEvent &e) {
        if (e.origin == LogEvent::Origin::Local)
            AfterLocal(e);
        else if (e.kind == LogEvent::Kind::LogReloaded && e.origin == LogEvent::Origin::Import)
            QueueImported(e.added);
    });
}

// What the partners are to hear of a change made here, queued with it.
void LanLink::QueueLocal(const LogEvent &e) {
    fw::Database *db = host_.Log();
    if (!db)
        return;
    const QSO &q = e.qso;
    const int idx = host_.ContestIdx();
    QString kind, value;
    switch (e.kind) {
    case LogEvent::Kind::QsoLogged:
        kind = KindText(EntryKind::AddQSO);
        value = AddQsoRecord(q, idx);
        break;
    case LogEvent::Kind::QsoEdited: {
        // An edit that touches nothing the LAN sends ends here: no entry, no stamp, no count.
        // AfterLocal then finds nothing queued for it.
        const logging::LanEdit edit = logging::EditOf(e.before, q, idx);
        if (!edit.changed)
            return;
        kind = KindText(EntryKind::EditQSO);
        // The key from before the edit comes first, because that is how a partner still holds the
        // QSO; the new values follow it.
        value = edit.oldKey + logging::kPartSep + edit.newValues;
        break;
    }
    case LogEvent::Kind::QsoDeleted:
        kind = KindText(EntryKind::DeleteQSO);
        value = logging::QsoKey(q.DateTime, q.Callsign, q.Band, q.Mode);
        break;
    case LogEvent::Kind::NoteAdded:
        kind = KindText(EntryKind::AddNote);
        value = logging::NoteValue(logging::NoteKey(q.DateTime, q.Callsign, q.Band), q.note);
        break;
    default:
        return;
    }
    // The digest counts the row anew with the change where its values give its identity (an edit of
    // them leaves it waiting: the log's triggers see to that).
    const auto counted = qScopeGuard([this, db] {
        // The guard runs on every way out from here on, the early returns included, and so after
        // the row has been stamped or its id dropped.
        if (const auto waiting = CountDigest(*db, kCountedWithChange); waiting && *waiting > 0)
            CatchUp();
    });
    const auto tables = SyncQueries::SyncTables(*db);
    if (!tables) {
        Report(LanNotices::QueuesUnreadableText(db->ErrorMessage()));
        return;
    }
    if (tables->isEmpty()) {
        // No partner: a row that goes takes its LAN id with it.
        if (e.kind == LogEvent::Kind::QsoDeleted && !LanMarks::RowGone(*db, q.id))
            Report(LanNotices::DeletionNotNotedText(DescribeEntry(EntryKind::DeleteQSO, value),
                                                    db->ErrorMessage()));
        return;
    }
    // A change that cannot be stamped is still queued, just without a stamp, and the operator is
    // told.
    if (const auto stamp = StampLocal(*db, e))
        value = WithStamp(value, *stamp);
    else
        Report(LanNotices::ChangeNotNotedText(DescribeEntry(*KindOfText(kind), value), db->ErrorMessage()));
    QStringList failed;
    QString error;
    // Each table is queued for on its own: a failure at one partner is reported and does not keep
    // the entry from the others. Only tables that took it are counted for AfterLocal.
    if (!SyncQueries::Enqueue(*db, *tables, kind, value, &failed, &error))
        Report(LanNotices::NotQueuedText(failed.join(QStringLiteral(", ")), error));
    for (const QString &table : *tables)
        if (!failed.contains(table))
            ++queuedLocal_[table];
}

qint64 LanLink::WallNow() const {
    // The wall clock serves the stamps, which are compared between stations. Due times and waits
    // use Now() instead.
    return settings_.wallClock ? settings_.wallClock() : fw::NowMSecs();
}

// A change made here gets the next stamp of the log's clock and the number of the log's own
// changes; its QSO keeps its LAN id (a new QSO gets a new one, a row the LAN has not seen yet
// the one of its key).
std::optional<ChangeStamp> LanLink::StampLocal(fw::Database &db, const LogEvent &e) {
    const QSO &q = e.qso;
    // Two levels: an empty result means that the log could not be read and ends the stamping,
    // while a result holding nothing means that the row has no LAN id yet.
    const auto found = LanMarks::FindRow(db, q.id);
    if (!found)
        return std::nullopt;
    LanMarks::State s;
    if (e.kind == LogEvent::Kind::QsoLogged) {
        if (*found && !LanMarks::RowGone(db, q.id)) // the id of a row gone unseen
            return std::nullopt;
        // The id is "r" and the random number in hex: 255 would give "rff". The letter is followed
        // by up to 16 digits.
        const quint64 r = settings_.random ? settings_.random() : QRandomGenerator::system()->generate64();
        s.uid = QStringLiteral("r") + QString::number(r, 16);
    } else if (*found) {
        s = **found;
    } else {
        // For an edit the id is made from the values before it, since the partners still hold the
        // QSO with those.
        const QSO &was = e.kind == LogEvent::Kind::QsoEdited ? e.before : q;
        const auto uid = OlderRowUid(db, q.id, was.DateTime, was.Callsign, was.Band, was.Mode, was.trcvr);
        if (!uid)
            return std::nullopt;
        s.uid = *uid;
        SeenAs(s, was.DateTime, was.Callsign, was.Band, was.Mode);
    }
    s.row = q.id;
    const auto run = RunOf(db);
    if (!run)
        return std::nullopt;
    bool setBack = false;
    const auto clock = LanMarks::Tick(db, WallNow(), &setBack);
    if (setBack)
        TellClockSetBack();
    // The number is drawn only when the id, the run and the clock are there, so a failure in one
    // of them uses up no number.
    const auto number = clock ? LanMarks::NextChange(db) : std::nullopt;
    if (!number)
        return std::nullopt;
    const LanMarks::Stamp now{*clock, host_.Station(), run->id};
    ChangeStamp c;
    c.uid = s.uid;
    c.number = *number;
    c.run = run->id;
    c.first = run->first;
    c.stamp = now;
    // A change of a QSO whose stamp lies ahead of the log's clock (the clock took less of it)
    // goes past that stamp, on that QSO alone.
    QStringList called;
    switch (e.kind) {
    case LogEvent::Kind::QsoLogged:
        // A new QSO starts with one stamp for its values and its note alike, and has no base, as
        // nothing came before it.
        s.stamp = s.noteStamp = c.note = now;
        break;
    case LogEvent::Kind::QsoEdited:
        // The old stamp is saved as the base before it is overwritten. It tells a partner which
        // state the change was made on; swapping the two lines would make every change its own
        // base.
        c.base = s.base = s.stamp;
        s.stamp = c.stamp = LanMarks::Past(s.base, now);
        break;
    case LogEvent::Kind::QsoDeleted:
        c.base = s.base = s.stamp;
        s.stamp = c.stamp = LanMarks::Past(s.base, now);
        // The state outlives its row: it is marked deleted and points to no row, so that a late
        // change of the same QSO can be weighed against the deletion.
        s.deleted = true;
        s.row = -1;
        s.alias = AliasOf(s.uid, q.DateTime, q.Callsign, q.Band, q.Mode, q.trcvr);
        // Only a deletion fills this list. For the other kinds it stays empty, and the test of all
        // its ids at the end passes at once.
        if (const auto ids = CallUids(db, s, q.DateTime, q.Callsign, q.Band, q.Mode, q.trcvr))
            called = *ids;
        else
            return std::nullopt;
        s.key = logging::QsoKey(q.DateTime, q.Callsign, q.Band, q.Mode);
        break;
    case LogEvent::Kind::NoteAdded:
        // The note has a stamp and base of its own, so adding a note leaves the stamp of the QSO's
        // values untouched.
        c.base = s.noteBase = s.noteStamp;
        s.noteStamp = c.stamp = LanMarks::Past(s.noteBase, now);
        break;
    default:
        break;
    }
    if (!PutState(db, s))
        return std::nullopt;
    // A deletion stands under the ids the QSO's calls give (builds before gave them) too.
    if (!EndWaiting(db, s, s.alias) ||
        !std::all_of(called.begin(), called.end(), [&](const QString &id) { return DeletedAs(db, s, id); }))
        return std::nullopt;
    return c;
}

std::optional<LanMarks::RunOfLog> LanLink::RunOf(fw::Database &db) {
    return LanMarks::RunOf(db, [this] {
        return settings_.random ? settings_.random() : QRandomGenerator::system()->generate64();
    });
}

// Once the change is committed: the group hears of a logged QSO, and the partners get it.
void LanLink::AfterLocal(const LogEvent &e) {
    Turn t(*this);
    // This is only the status for the group, sent while the link is on. The entries for the
    // partners go by the queues below.
    if (e.kind == LogEvent::Kind::QsoLogged && on_)
        transport_.SendToGroup(kQsoLogged, QsoStatus(e.qso.Band, host_.QrgOf(e.qso), e.qso.Mode));
    if (e.kind == LogEvent::Kind::QsoEdited)
        QSOedited();
    if (e.kind != LogEvent::Kind::QsoLogged && e.kind != LogEvent::Kind::QsoEdited &&
        e.kind != LogEvent::Kind::QsoDeleted && e.kind != LogEvent::Kind::NoteAdded)
        return;
    // The entries the change queued (a change that changes nothing the LAN sends queued none).
    const QHash<QString, int> queued = std::exchange(queuedLocal_, {});
    // Each partner is kicked even if nothing was queued for it, which also moves entries left from
    // before. Counts for tables without a registered partner are dropped: their entries wait in
    // the log until Register takes them as backlog.
    for (Partner &p : partners_) {
        if (const int n = queued.value(p.info.table); n > 0)
            p.queue->Enqueued(n);
        Kick(p);
    }
}

// ---- the operator --------------------------------------------------------------------------

void LanLink::LookForSilent(qint64 now) {
    // The next look is planned first, so it comes even when the tables cannot be read now.
    silentCheckAt_ = now + std::min<qint64>(settings_.silentMs, 60000);
    fw::Database *db = host_.Log();
    const auto tables = db ? SyncQueries::SyncTables(*db) : std::nullopt;
    if (!tables)
        return;
    for (const QString &table : *tables) {
        // The silence counts from the last message or from the start of the link, whichever is
        // later, so time with the link off is not held against a partner. With silentMs 600000, a
        // start at 0 and nothing heard, the time 900000 gives 15 minutes.
        const qint64 heard = std::max(lastHeard_.value(table, -1), startedAt_);
        if (now - heard < settings_.silentMs) {
            notices_.Heard(table);
            continue;
        }
        if (notices_.SilentTold(table))
            continue; // told already: nothing of the log is read for it again
        const int waiting = SyncQueries::PendingCount(*db, table);
        // Silence matters only while changes wait for the partner. Otherwise nothing is told, and
        // the next look counts again.
        if (waiting <= 0)
            continue;
        const auto p = SyncQueries::PartnerOf(*db, table);
        // If the partner's record cannot be found, the name of its table stands in for the
        // station.
        if (const auto text = notices_.Silent(table, p ? p->station : table, p ? p->logname : QString(),
                                              (now - heard) / 60000, waiting))
            host_.Tell(*text);
    }
}

void LanLink::TellClockSetBack() {
    host_.Tell(LanNotices::ClockSetBackText());
}

void LanLink::Report(const QString &text) {
    // notices_ decides whether the text is shown now. What it holds back comes out in Tick,
    // through Due.
    if (const auto shown = notices_.Report(text, Now()))
        host_.Tell(*shown);
}

namespace {
LanLink *&CurrentSlot() {
    static LanLink *link = nullptr;
    return link;
}
} // namespace

LanLink *CurrentLink() {
    return CurrentSlot();
}

void SetCurrentLink(LanLink *link) {
    // The slot does not own the link, and the link's destructor does not clear it: whoever sets it
    // puts nullptr here before that link is destroyed.
    CurrentSlot() = link;
}

} // namespace tarvik::lan
