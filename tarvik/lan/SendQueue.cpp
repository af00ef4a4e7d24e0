#include "tarvik/lan/SendQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik::lan {

SendQueue::SendQueue(QString ip, QString table, SendSettings settings)
    : ip_(std::move(ip)), table_(std::move(table)), settings_(settings) {}

int SendQueue::BaseRto() const {
    if (srtt_ < 0)
        return settings_.initialRtoMs;
    return std::clamp(int(std::lround(srtt_ + 4 * rttvar_)), settings_.minRtoMs, settings_.maxRtoMs);
}

void SendQueue::Enqueued(int count) {
    if (pending_ >= 0)
        pending_ += count;
    endMarkSent_ = false;
}

void SendQueue::Backlog(std::int64_t after, std::int64_t last) {
    // What either reading passed already is not marked (no entry is left there to mark, or it
    // was read as going ahead).
    std::int64_t first = std::max({after, freshUpTo_, backlogUpTo_}) + 1;
    if (last < first)
        return;
    auto it = backlog_.upper_bound(first);
    if (it != backlog_.begin() && std::prev(it)->second + 1 >= first) {
        --it;
        first = it->first;
        last = std::max(last, it->second);
        it = backlog_.erase(it);
    }
    while (it != backlog_.end() && it->first <= last + 1) {
        last = std::max(last, it->second);
        it = backlog_.erase(it);
    }
    backlog_[first] = last;
}

bool SendQueue::InBacklog(std::int64_t id) const {
    if (id <= backlogUpTo_)
        return true;
    const auto it = backlog_.upper_bound(id);
    return it != backlog_.begin() && std::prev(it)->second >= id;
}

bool SendQueue::GoesAhead(const SyncQueries::Entry &e) {
    return KindOfText(e.kind) == EntryKind::AddQSO;
}

// The AddQSO entries outside the backlog, oldest first: the backlog's ids are passed over
// without reading them.
SendQueue::Read SendQueue::FetchFresh(SendContext &c) {
    if (!fresh_.empty())
        return Read::Some;
    freshUpTo_ = std::max(freshUpTo_, backlogUpTo_);
    for (;;) {
        const auto next = backlog_.upper_bound(freshUpTo_ + 1);
        if (next != backlog_.begin() && std::prev(next)->second > freshUpTo_) {
            freshUpTo_ = std::prev(next)->second;
            continue;
        }
        const std::int64_t upTo =
            next == backlog_.end() ? std::numeric_limits<std::int64_t>::max() : next->first - 1;
        const auto entries = SyncQueries::EntriesAfter(*c.db, table_, freshUpTo_, settings_.window * 2, upTo);
        if (!entries)
            return Read::Failed;
        if (entries->empty()) {
            if (next == backlog_.end())
                return Read::None;
            freshUpTo_ = upTo;
            continue;
        }
        for (const SyncQueries::Entry &e : *entries)
            if (GoesAhead(e))
                fresh_.push_back(e);
        freshUpTo_ = entries->back().id;
        if (!fresh_.empty())
            return Read::Some;
    }
}

// The entries in the table's order, but those FetchFresh took; it read the table to its end
// before.
bool SendQueue::Fetch(SendContext &c) {
    while (ready_.empty()) {
        const auto entries = SyncQueries::EntriesAfter(*c.db, table_, fetchedUpTo_, settings_.window * 2);
        if (!entries || entries->empty())
            return false;
        for (const SyncQueries::Entry &e : *entries) {
            if (GoesAhead(e) && !InBacklog(e.id)) {
                if (e.id <= freshUpTo_) {
                    fetchedUpTo_ = e.id; // on its way ahead already
                    continue;
                }
                fetchedUpTo_ = e.id - 1; // not read for it yet: it goes ahead at the next turn
                return !ready_.empty();
            }
            ready_.push_back(e);
            fetchedUpTo_ = e.id;
        }
    }
    return true;
}

// What both readings passed counts as backlog from then on (only a Restart reads it again).
void SendQueue::Fold() {
    const std::int64_t upTo = std::min(fetchedUpTo_, freshUpTo_);
    if (upTo <= backlogUpTo_)
        return;
    backlogUpTo_ = upTo;
    while (!backlog_.empty() && backlog_.begin()->first <= upTo) {
        const std::int64_t last = backlog_.begin()->second;
        backlog_.erase(backlog_.begin());
        if (last > upTo)
            backlog_[upTo + 1] = last;
    }
}

bool SendQueue::Send(SendContext &c, const InFlightEntry &e) {
    return c.transport.SendTo(ip_, CommandOf(e.kind),
                              BuildQueueMessage(e.id, e.value, std::max(1, Pending())));
}

void SendQueue::Drop(SendContext &c, std::int64_t id, const QString &why) {
    done_.push_back(id);
    if (pending_ > 0)
        --pending_;
    if (c.report)
        c.report(why);
}

void SendQueue::Pump(SendContext &c) {
    if (!c.db || !Started(c.now))
        return;
    if (pending_ < 0)
        pending_ = std::max(0, SyncQueries::PendingCount(*c.db, table_) - int(done_.size()));
    // Refused entries whose wait ran out go first, oldest first.
    for (auto it = parked_.rbegin(); it != parked_.rend();) {
        if (it->second.due > c.now) {
            ++it;
            continue;
        }
        (it->second.fresh ? fresh_ : ready_).push_front(it->second.entry);
        it = std::make_reverse_iterator(parked_.erase(std::next(it).base()));
    }
    bool freshRead = false; // the table was read to its end for what goes ahead, in this turn
    while (int(inflight_.size()) < settings_.window) {
        // What was logged here goes ahead of the backlog.
        const Read ahead = freshRead && fresh_.empty() ? Read::None : FetchFresh(c);
        freshRead = ahead == Read::None;
        if (ahead == Read::Failed || (ahead == Read::None && !Fetch(c)))
            break;
        const bool fresh = ahead == Read::Some;
        std::deque<SyncQueries::Entry> &lane = fresh ? fresh_ : ready_;
        const SyncQueries::Entry e = lane.front();
        if (!refusedKeys_.isEmpty() && !refusedOf_.count(e.id) &&
            (refusedKeys_.contains(ContentOf(e)) || refusedKeys_.contains(ChangeOf(e)) ||
             (e.kind.compare(KindText(EntryKind::AddQSO), Qt::CaseInsensitive) == 0 &&
              refusedKeys_.contains(QStringLiteral("p") + StateOf(e))))) {
            lane.pop_front(); // the partner refused it as it is: the one refused stands for it
            done_.push_back(e.id);
            if (pending_ > 0)
                --pending_;
            continue;
        }
        const std::optional<EntryKind> kind = KindOfText(e.kind);
        if (!kind) {
            lane.pop_front();
            Drop(c, e.id, QStringLiteral("An entry of the unknown kind '%1' was dropped.").arg(e.kind));
            continue;
        }
        if (qsosOnly_ && *kind != EntryKind::AddQSO) {
            lane.pop_front(); // it stays in the table until the partner can take it
            ++waiting_;
            continue;
        }
        const bool alone =
            !inflight_.empty() && (*kind != EntryKind::AddQSO ||
                                   std::any_of(inflight_.begin(), inflight_.end(),
                                               [](const auto &f) { return f.kind != EntryKind::AddQSO; }));
        if (alone)
            break; // it waits until everything before it is acknowledged
        InFlightEntry f{e.id, *kind, e.value, c.now, c.now, 1, BaseRto()};
        f.fresh = fresh;
        if (!c.transport.Fits(CommandOf(*kind), BuildQueueMessage(e.id, e.value, Pending()))) {
            lane.pop_front();
            Drop(c, e.id, QStringLiteral("Too long to send, dropped: ") + DescribeEntry(*kind, e.value));
            continue;
        }
        lane.pop_front();
        Send(c, f); // a datagram that does not leave is sent again when its wait runs out
        inflight_.push_back(std::move(f));
        endMarkSent_ = false;
    }
    Fold();
    // Dry: the count is the table's (a change counted that queued nothing, or rolled back, would
    // otherwise keep the queue busy for good).
    const bool dry = inflight_.empty() && ready_.empty() && fresh_.empty();
    if (dry && pending_ > 0)
        pending_ = std::max(0, SyncQueries::PendingCount(*c.db, table_) - int(done_.size()));
    if (dry && !endMarkSent_) {
        c.transport.SendTo(ip_, kAddQso, kEndMark);
        endMarkSent_ = true;
    }
}

std::deque<SendQueue::InFlightEntry>::iterator SendQueue::Find(const QString &id) {
    bool ok = false;
    const std::int64_t n = id.toLongLong(&ok);
    if (!ok)
        return inflight_.end();
    return std::find_if(inflight_.begin(), inflight_.end(), [n](const auto &f) { return f.id == n; });
}

bool SendQueue::Acknowledge(SendContext &c, const QString &id) {
    const auto it = Find(id);
    if (it == inflight_.end())
        return false; // a late or repeated acknowledgement
    if (it->attempts == 1) {
        const double sample = double(c.now - it->firstSent);
        if (srtt_ < 0) {
            srtt_ = sample;
            rttvar_ = sample / 2;
        } else {
            rttvar_ = 0.75 * rttvar_ + 0.25 * std::abs(srtt_ - sample);
            srtt_ = 0.875 * srtt_ + 0.125 * sample;
        }
    }
    heardAt_ = c.now;
    done_.push_back(it->id);
    Settled(it->id);
    if (const auto stamp = ParseStamp(SplitStored(it->value).stamp); stamp && !noNumbers_)
        acked_.Add(stamp->number);
    if (pending_ > 0)
        --pending_;
    inflight_.erase(it);
    Heard();
    return true;
}

// The partner is there: what waited for it goes again at the base wait.
void SendQueue::Heard() {
    for (InFlightEntry &f : inflight_)
        if (f.held)
            f.rto = BaseRto();
}

std::optional<SyncQueries::Entry> SendQueue::Refused(SendContext &c, const QString &id, int maxMs) {
    const auto it = Find(id);
    if (it == inflight_.end())
        return std::nullopt;
    heardAt_ = c.now;
    SyncQueries::Entry e{it->id, KindText(it->kind), it->value};
    const bool fresh = it->fresh;
    inflight_.erase(it);
    const auto wait = parkWait_.find(e.id);
    const int ms = wait == parkWait_.end() ? settings_.parkMs : std::min(wait->second * 2, maxMs);
    parkWait_[e.id] = ms;
    parked_[e.id] = {e, c.now + ms, fresh};
    Refusing(e, false);
    Heard();
    return e;
}

void SendQueue::Refusing(const SyncQueries::Entry &e, bool setAside) {
    Unrefused(e.id);
    Refusal r;
    r.entry = e;
    r.setAside = setAside;
    r.state = StateOf(e);
    // What stands for it: one set aside by its content, one not taken now by its change, and the
    // QSO's state it leaves (a QSO sent again as it stands stands for the very same values).
    r.keys << (setAside ? ContentOf(e) : ChangeOf(e));
    if (!setAside && !r.state.isEmpty())
        r.keys << QStringLiteral("p") + r.state;
    for (const QString &k : std::as_const(r.keys))
        if (!k.isEmpty())
            ++refusedKeys_[k];
    refusedOf_[e.id] = std::move(r);
}

void SendQueue::Unrefused(std::int64_t id) {
    if (const auto it = refusedOf_.find(id); it != refusedOf_.end()) {
        for (const QString &k : std::as_const(it->second.keys))
            if (const auto n = refusedKeys_.find(k);
                !k.isEmpty() && n != refusedKeys_.end() && --n.value() <= 0)
                refusedKeys_.erase(n);
        refusedOf_.erase(it);
    }
}

int SendQueue::RefusedChanges(bool setAside) const {
    QSet<QString> changes;
    for (const auto &[id, r] : refusedOf_)
        if (r.setAside == setAside)
            changes.insert(r.state.isEmpty() ? QStringLiteral("#%1").arg(id) : r.state);
    return int(changes.size());
}

QString SendQueue::StateOf(const SyncQueries::Entry &e) {
    const bool add = e.kind.compare(KindText(EntryKind::AddQSO), Qt::CaseInsensitive) == 0;
    if (!add && e.kind.compare(KindText(EntryKind::EditQSO), Qt::CaseInsensitive) != 0)
        return {};
    const auto c = ParseStamp(SplitStored(e.value).stamp);
    if (!c || c->stamp.IsNull())
        return {};
    return QStringLiteral("s") + c->uid + QChar(0) + QString::number(c->stamp.clock) + QChar(0) +
           c->stamp.station + QChar(0) + c->stamp.run;
}

std::vector<SendQueue::RefusedEntry> SendQueue::RefusedEntries() const {
    std::vector<RefusedEntry> out;
    QSet<QString> states; // a QSO sent again as it stands beside the change refused is that change
    for (const auto &[id, r] : refusedOf_)
        if (r.state.isEmpty() || !states.contains(r.state)) {
            states.insert(r.state);
            out.push_back({r.entry, r.setAside});
        }
    return out;
}

std::optional<SyncQueries::Entry> SendQueue::Park(SendContext &c, const QString &id) {
    return Refused(c, id, settings_.maxParkMs);
}

QString SendQueue::ContentOf(const SyncQueries::Entry &e) {
    return QStringLiteral("a") + e.kind.toLower() + QChar(0) + SplitStored(e.value).value;
}

QString SendQueue::ChangeOf(const SyncQueries::Entry &e) {
    const StoredEntry stored = SplitStored(e.value);
    const auto c = ParseStamp(stored.stamp);
    if (!c)
        return {}; // a change without a stamp is its own, whatever else is queued
    // The change as its stamps give it, without the numbers that each queuing gives it anew.
    QStringList f{c->uid};
    for (const LanMarks::Stamp *t : {&c->stamp, &c->base, &c->note, &c->noteBase})
        f << QString::number(t->clock) << t->station << t->run;
    return QStringLiteral("c") + e.kind.toLower() + QChar(0) + stored.value + QChar(0) + f.join(QChar(0));
}

std::optional<SyncQueries::Entry> SendQueue::SetAside(SendContext &c, const QString &id) {
    const auto e = Refused(c, id, settings_.maxSetAsideMs);
    if (e) {
        setAside_.insert(e->id);
        Refusing(*e, true);
    }
    return e;
}

// The entry left the table (acknowledged or dropped): what it stood for goes alone again.
void SendQueue::Settled(std::int64_t id) {
    parkWait_.erase(id);
    setAside_.erase(id);
    Unrefused(id);
}

void SendQueue::SetKeepsNoNumbers(bool none) {
    noNumbers_ = none;
    if (none)
        acked_ = {};
}

bool SendQueue::Hold(SendContext &c, const QString &id) {
    const auto it = Find(id);
    if (it == inflight_.end())
        return false;
    heardAt_ = c.now;
    inflight_.erase(it);
    ++waiting_;
    Heard();
    return true;
}

void SendQueue::Restart(SendContext &c) {
    Flush(c);
    inflight_.clear();
    ready_.clear();
    fresh_.clear();
    parked_.clear();
    parkWait_.clear();
    setAside_.clear();
    refusedOf_.clear();
    refusedKeys_.clear();
    fetchedUpTo_ = 0;
    // Everything in the table goes again in the table's order.
    if (const auto last = c.db ? SyncQueries::LastId(*c.db, table_) : std::nullopt)
        backlogUpTo_ = std::max(backlogUpTo_, *last);
    backlog_.clear();
    freshUpTo_ = backlogUpTo_;
    pending_ = -1;
    waiting_ = 0;
    endMarkSent_ = false;
}

void SendQueue::Retransmit(SendContext &c) {
    bool probed = false;
    for (InFlightEntry &f : inflight_) {
        if (f.lastSent + f.rto > c.now)
            continue;
        // A partner that answered since the entry went is there, and the entry was lost: it
        // goes again at the base wait. A silent partner gets twice the wait before, and only
        // the oldest entry due goes to it; the others wait for its answer.
        const bool heard = heardAt_ > f.lastSent;
        f.rto = heard ? BaseRto() : std::min(f.rto * 2, settings_.maxRtoMs);
        f.lastSent = c.now;
        f.held = !heard && probed;
        if (f.held)
            continue;
        probed = probed || !heard;
        Send(c, f);
        ++f.attempts;
    }
}

void SendQueue::Resume(qint64 now) {
    for (InFlightEntry &f : inflight_) {
        f.rto = BaseRto();
        f.lastSent = now - f.rto;
    }
    endMarkSent_ = false;
}

bool SendQueue::Flush(SendContext &c) {
    if (done_.empty() || !c.db)
        return false;
    // Which of this log's own changes the partner acknowledged, with the entries they leave: a
    // partner that later lacks one of them has a log older than what it acknowledged.
    QString error;
    fw::Transaction tx(*c.db);
    if (tx.IsActive() && SyncQueries::DeleteEntries(*c.db, table_, done_, &error) &&
        LanMarks::Acked(*c.db, table_, acked_) && tx.Commit()) {
        done_.clear();
        acked_ = {};
        return true;
    }
    tx.Rollback();
    if (error.isEmpty())
        error = c.db->ErrorMessage();
    // They are sent again after a restart; the partner knows them and only acknowledges.
    if (c.report)
        c.report(QStringLiteral("The LAN queue could not be updated: ") + error);
    done_.clear();
    return false;
}

qint64 SendQueue::NextDue() const {
    qint64 due = -1;
    const auto earlier = [&due](qint64 t) {
        if (due < 0 || t < due)
            due = t;
    };
    if (!done_.empty())
        earlier(0);
    if (startAt_ >= 0 && inflight_.empty() && ready_.empty() && fresh_.empty() && !endMarkSent_)
        earlier(startAt_);
    for (const InFlightEntry &f : inflight_)
        earlier(f.lastSent + f.rto);
    if (startAt_ >= 0) // they go once the queue has started (again)
        for (const auto &[id, p] : parked_)
            earlier(std::max(p.due, startAt_));
    return due;
}

} // namespace tarvik::lan
