#include "tarvik/lan/JoinAsks.h"

#include <algorithm>
#include <array>

namespace tarvik::lan {

namespace {

using S = JoinAsks::State;
using E = JoinAsks::Event;
using W = JoinAsks::When;
using D = JoinAsks::Send;
using T = JoinAsks::Then;

constexpr std::array kJoinAsksTable = {
    // A member joins: who it is, its band, its mode and its pairing check, 30 ms apart.
    JoinAsks::Row{S::Quiet, E::Join, W::Always, S::Joining, D::Nothing, T::Schedule},
    JoinAsks::Row{S::Joining, E::Join, W::Always, S::Joining, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Asking, E::Join, W::Always, S::Asking, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Joining, E::FirstDue, W::LastFirst, S::Asking, D::First, T::Nothing},
    JoinAsks::Row{S::Joining, E::FirstDue, W::Always, S::Joining, D::First, T::Nothing},
    // What it has not answered goes again, less and less often.
    JoinAsks::Row{S::Asking, E::RepeatDue, W::Always, S::Asking, D::Unanswered, T::Backoff},
    // Its answers: the last one unanswered ends the repeats.
    JoinAsks::Row{S::Quiet, E::Answer, W::Always, S::Quiet, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Joining, E::Answer, W::Unasked, S::Joining, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Joining, E::Answer, W::LastAnswer, S::Quiet, D::Nothing, T::NoRepeat},
    JoinAsks::Row{S::Joining, E::Answer, W::Always, S::Joining, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Asking, E::Answer, W::Unasked, S::Asking, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Asking, E::Answer, W::LastAnswer, S::Quiet, D::Nothing, T::NoRepeat},
    JoinAsks::Row{S::Asking, E::Answer, W::Always, S::Asking, D::Nothing, T::Nothing},
    // A pairing check asked later is one more of them: now, or at a time.
    JoinAsks::Row{S::Quiet, E::Check, W::Always, S::Asking, D::Check, T::WaitBase},
    JoinAsks::Row{S::Joining, E::Check, W::Always, S::Joining, D::Check, T::WaitBase},
    JoinAsks::Row{S::Asking, E::Check, W::Always, S::Asking, D::Check, T::WaitBase},
    JoinAsks::Row{S::Quiet, E::CheckAt, W::Always, S::Asking, D::Nothing, T::WaitAt},
    JoinAsks::Row{S::Joining, E::CheckAt, W::Always, S::Joining, D::Nothing, T::WaitAt},
    JoinAsks::Row{S::Asking, E::CheckAt, W::Always, S::Asking, D::Nothing, T::WaitAt},
    // A member that asks is there: what it has not answered goes again soon, not after the long waits
    // of a member that was silent.
    JoinAsks::Row{S::Asking, E::Asks, W::BackedOff, S::Asking, D::Nothing, T::Sooner},
    // What it sends as a partner while it is none here: a pairing check, a refusal; each once a while.
    JoinAsks::Row{S::Quiet, E::Unpaired, W::NudgedLately, S::Quiet, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Quiet, E::Unpaired, W::Always, S::Quiet, D::Check, T::Nothing},
    JoinAsks::Row{S::Joining, E::Unpaired, W::NudgedLately, S::Joining, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Joining, E::Unpaired, W::Always, S::Joining, D::Check, T::Nothing},
    JoinAsks::Row{S::Asking, E::Unpaired, W::NudgedLately, S::Asking, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Asking, E::Unpaired, W::Always, S::Asking, D::Check, T::Nothing},
    JoinAsks::Row{S::Quiet, E::Refuse, W::RefusedLately, S::Quiet, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Quiet, E::Refuse, W::Always, S::Quiet, D::Reject, T::Nothing},
    JoinAsks::Row{S::Joining, E::Refuse, W::RefusedLately, S::Joining, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Joining, E::Refuse, W::Always, S::Joining, D::Reject, T::Nothing},
    JoinAsks::Row{S::Asking, E::Refuse, W::RefusedLately, S::Asking, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Asking, E::Refuse, W::Always, S::Asking, D::Reject, T::Nothing},
    // A partner paired anew: its pairing check soon (also while one is open), once a while at most.
    JoinAsks::Row{S::Quiet, E::PartnersChanged, W::Planned, S::Quiet, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Quiet, E::PartnersChanged, W::Always, S::Quiet, D::Nothing, T::Plan},
    JoinAsks::Row{S::Joining, E::PartnersChanged, W::Planned, S::Joining, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Joining, E::PartnersChanged, W::Always, S::Joining, D::Nothing, T::Plan},
    JoinAsks::Row{S::Asking, E::PartnersChanged, W::Planned, S::Asking, D::Nothing, T::Nothing},
    JoinAsks::Row{S::Asking, E::PartnersChanged, W::Always, S::Asking, D::Nothing, T::Plan},
    JoinAsks::Row{S::Quiet, E::PartnersDue, W::Always, S::Asking, D::Check, T::WaitBase},
    JoinAsks::Row{S::Joining, E::PartnersDue, W::Always, S::Joining, D::Check, T::WaitBase},
    JoinAsks::Row{S::Asking, E::PartnersDue, W::Always, S::Asking, D::Check, T::WaitBase},
};

} // namespace

std::span<const JoinAsks::Row> JoinAsks::Table() {
    return kJoinAsksTable;
}

bool JoinAsks::Holds(When w, const Input &in, const Timing &t) const {
    switch (w) {
    case When::Always:
        return true;
    case When::LastFirst:
        return firstAsks_.size() == 1;
    case When::Unasked:
        return !unanswered_.contains(in.command);
    case When::LastAnswer:
        return unanswered_.size() == 1 && unanswered_.front() == in.command;
    case When::BackedOff:
        return retryMs_ > t.retryMs;
    case When::NudgedLately:
        return nudgedAt_ >= 0 && in.now - nudgedAt_ < t.retryMs;
    case When::RefusedLately:
        return rejectedAt_ >= 0 && in.now - rejectedAt_ < t.quietMs;
    case When::Planned:
        return partnersAt_ >= 0;
    }
    return false;
}

JoinAsks::Result JoinAsks::Step(Event e, const Input &in, const Timing &t) {
    Result r;
    r.to = state_;
    const Row *row = DecidingRow(Table(), state_, e, [&](When w) { return Holds(w, in, t); });
    if (!row)
        return r;
    r.to = row->to;
    r.send = row->send;
    r.then = row->then;
    r.matched = true;
    const qint64 now = in.now;
    // What the event asks of the requests.
    if (e == Event::Answer)
        unanswered_.removeAll(in.command);
    if ((e == Event::Check || e == Event::CheckAt || e == Event::PartnersDue) &&
        !unanswered_.contains(kPairingCheck))
        unanswered_ << kPairingCheck;
    switch (row->send) {
    case Send::Nothing:
    case Send::Check:
    case Send::Reject:
        break;
    case Send::First:
        if (!firstAsks_.empty()) {
            if (unanswered_.contains(firstAsks_.front().second))
                r.commands << firstAsks_.front().second;
            firstAsks_.erase(firstAsks_.begin());
        }
        break;
    case Send::Unanswered:
        r.commands = unanswered_;
        break;
    }
    if (row->send == Send::Check)
        r.commands = {kPairingCheck};
    if (e == Event::Unpaired && row->send == Send::Check)
        nudgedAt_ = now;
    if (row->send == Send::Reject)
        rejectedAt_ = now;
    if (e == Event::PartnersDue) {
        partnersAt_ = -1;
        partnersAskedAt_ = now;
    }
    switch (row->then) {
    case Then::Nothing:
        break;
    case Then::Schedule:
        unanswered_ = QList<int>(std::begin(kCommands), std::end(kCommands));
        firstAsks_.clear();
        for (qsizetype i = 0; i < unanswered_.size(); ++i)
            firstAsks_.push_back({now + kFirstApartMs * (i + 1), unanswered_[i]});
        retryMs_ = t.retryMs;
        retryAt_ = now + kFirstApartMs * qint64(unanswered_.size()) + retryMs_;
        break;
    case Then::Backoff:
        retryMs_ = std::min(retryMs_ * 2, t.retryMaxMs);
        retryAt_ = unanswered_.isEmpty() ? -1 : now + retryMs_;
        break;
    case Then::WaitBase:
        if (retryAt_ < 0) {
            retryMs_ = t.retryMs;
            retryAt_ = now + retryMs_;
        }
        break;
    case Then::WaitAt:
        retryMs_ = t.retryMs;
        retryAt_ = in.at;
        break;
    case Then::Sooner:
        retryMs_ = t.retryMs;
        retryAt_ = retryAt_ < 0 ? now + retryMs_ : std::min(retryAt_, now + retryMs_);
        break;
    case Then::NoRepeat:
        retryAt_ = -1;
        firstAsks_.clear();
        break;
    case Then::Plan:
        partnersAt_ = partnersAskedAt_ < 0 ? now : std::max(now, partnersAskedAt_ + t.retryMs);
        break;
    }
    state_ = row->to;
    return r;
}

qint64 JoinAsks::DueAt() const {
    qint64 at = partnersAt_;
    const auto earlier = [&at](qint64 t) {
        if (t >= 0 && (at < 0 || t < at))
            at = t;
    };
    if (!firstAsks_.empty())
        earlier(firstAsks_.front().first);
    else if (state_ == State::Asking)
        earlier(retryAt_);
    return at;
}

QList<int> JoinAsks::Due(qint64 now, const Timing &t) {
    QList<int> out;
    if (partnersAt_ >= 0 && now >= partnersAt_)
        out << Step(Event::PartnersDue, {now}, t).commands;
    while (!firstAsks_.empty() && firstAsks_.front().first <= now)
        out << Step(Event::FirstDue, {now}, t).commands;
    if (state_ == State::Asking && firstAsks_.empty() && retryAt_ >= 0 && now >= retryAt_)
        out << Step(Event::RepeatDue, {now}, t).commands;
    return out;
}

void JoinAsks::CheckSent(qint64 now, std::optional<PairingAsk> held) {
    askedAt_ = now;
    // An answer lost leaves its check counted: no more than a few are taken to be on their way.
    checksOpen_.push_back(now);
    if (checksOpen_.size() > size_t(kChecksKept))
        checksOpen_.erase(checksOpen_.begin());
    if (!asked_ && held)
        asked_ = std::move(held);
}

std::optional<PairingAsk> JoinAsks::CheckAnswered() {
    // It answers in the order it was asked: this one answers the oldest check open (or none).
    if (!checksOpen_.empty())
        checksOpen_.erase(checksOpen_.begin());
    return std::exchange(asked_, std::nullopt);
}

int JoinAsks::OpenChecks(qint64 now, int mayComeMs) const {
    return int(std::count_if(checksOpen_.begin(), checksOpen_.end(),
                             [&](qint64 at) { return now - at <= mayComeMs; }));
}

} // namespace tarvik::lan
