#include "tarvik/lan/SendQueue.h"

#include <algorithm>
#include <cmath>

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

bool SendQueue::Fetch(SendContext &c) {
    if (!ready_.empty())
        return true;
    const auto entries = SyncQueries::EntriesAfter(*c.db, table_, fetchedUpTo_, settings_.window * 2);
    if (!entries || entries->empty())
        return false;
    for (const SyncQueries::Entry &e : *entries)
        ready_.push_back(e);
    fetchedUpTo_ = entries->back().id;
    return true;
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
        ready_.push_front(it->second.entry);
        it = std::make_reverse_iterator(parked_.erase(std::next(it).base()));
    }
    while (int(inflight_.size()) < settings_.window && Fetch(c)) {
        const SyncQueries::Entry e = ready_.front();
        const std::optional<EntryKind> kind = KindOfText(e.kind);
        if (!kind) {
            ready_.pop_front();
            Drop(c, e.id, QStringLiteral("An entry of the unknown kind '%1' was dropped.").arg(e.kind));
            continue;
        }
        if (qsosOnly_ && *kind != EntryKind::AddQSO) {
            ready_.pop_front(); // it stays in the table until the partner can take it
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
        if (!c.transport.Fits(CommandOf(*kind), BuildQueueMessage(e.id, e.value, Pending()))) {
            ready_.pop_front();
            Drop(c, e.id, QStringLiteral("Too long to send, dropped: ") + DescribeEntry(*kind, e.value));
            continue;
        }
        ready_.pop_front();
        Send(c, f); // a datagram that does not leave is sent again when its wait runs out
        inflight_.push_back(std::move(f));
        endMarkSent_ = false;
    }
    // Dry: the count is the table's (a change counted that queued nothing, or rolled back, would
    // otherwise keep the queue busy for good).
    if (inflight_.empty() && ready_.empty() && pending_ > 0)
        pending_ = std::max(0, SyncQueries::PendingCount(*c.db, table_) - int(done_.size()));
    if (inflight_.empty() && ready_.empty() && !endMarkSent_) {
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
    parkWait_.erase(it->id);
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

std::optional<SyncQueries::Entry> SendQueue::Park(SendContext &c, const QString &id) {
    const auto it = Find(id);
    if (it == inflight_.end())
        return std::nullopt;
    heardAt_ = c.now;
    SyncQueries::Entry e{it->id, KindText(it->kind), it->value};
    inflight_.erase(it);
    const auto wait = parkWait_.find(e.id);
    const int ms =
        wait == parkWait_.end() ? settings_.parkMs : std::min(wait->second * 2, settings_.maxParkMs);
    parkWait_[e.id] = ms;
    parked_[e.id] = {e, c.now + ms};
    Heard();
    return e;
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
    parked_.clear();
    parkWait_.clear();
    fetchedUpTo_ = 0;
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
    if (startAt_ >= 0 && inflight_.empty() && ready_.empty() && !endMarkSent_)
        earlier(startAt_);
    for (const InFlightEntry &f : inflight_)
        earlier(f.lastSent + f.rto);
    if (startAt_ >= 0) // they go once the queue has started (again)
        for (const auto &[id, p] : parked_)
            earlier(std::max(p.due, startAt_));
    return due;
}

} // namespace tarvik::lan
