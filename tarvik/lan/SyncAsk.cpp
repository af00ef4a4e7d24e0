#include "tarvik/lan/SyncAsk.h"

#include <algorithm>
#include <array>

namespace tarvik::lan {

namespace {

using S = SyncAsk::State;
using E = SyncAsk::Event;
using W = SyncAsk::When;
using D = SyncAsk::Send;
using T = SyncAsk::Then;

constexpr std::array kSyncAskTable = {
    // A request of the operator starts anew, whatever was asked before.
    SyncAsk::Row{S::None, E::Request, W::Always, S::Asked, D::Request, T::Nothing},
    SyncAsk::Row{S::Asked, E::Request, W::Always, S::Asked, D::Request, T::Nothing},
    SyncAsk::Row{S::Checking, E::Request, W::Always, S::Asked, D::Request, T::Nothing},
    SyncAsk::Row{S::Waiting, E::Request, W::Always, S::Asked, D::Request, T::Nothing},
    SyncAsk::Row{S::Taken, E::Request, W::Always, S::Asked, D::Request, T::Nothing},
    // Nothing asked: an answer is nobody's.
    SyncAsk::Row{S::None, E::Answer, W::Always, S::None, D::Nothing, T::CountUnasked},
    SyncAsk::Row{S::None, E::Refusal, W::Always, S::None, D::Nothing, T::CountUnasked},
    // The request went. A repeat first asks a member whether it took it; a station that is no
    // member gets the request again. What the member sends unpaired brings the check forward.
    SyncAsk::Row{S::Asked, E::Due, W::Member, S::Checking, D::Check, T::Nothing},
    SyncAsk::Row{S::Asked, E::Due, W::NoMember, S::Asked, D::RequestAgain, T::Nothing},
    SyncAsk::Row{S::Asked, E::Nudge, W::SentLately, S::Asked, D::Nothing, T::Nothing},
    SyncAsk::Row{S::Asked, E::Nudge, W::Member, S::Checking, D::Check, T::Nothing},
    SyncAsk::Row{S::Asked, E::Nudge, W::NoMember, S::Asked, D::RequestAgain, T::Nothing},
    // Answers to checks before any check went since the request: only the stale ones are counted.
    SyncAsk::Row{S::Asked, E::CheckHeld, W::Stale, S::Asked, D::Nothing, T::ConsumeStale},
    SyncAsk::Row{S::Asked, E::CheckOther, W::Stale, S::Asked, D::Nothing, T::ConsumeStale},
    SyncAsk::Row{S::Asked, E::CheckHeld, W::AfterRequest, S::Asked, D::Nothing, T::Nothing},
    SyncAsk::Row{S::Asked, E::CheckOther, W::AfterRequest, S::Asked, D::Nothing, T::Nothing},
    SyncAsk::Row{S::Asked, E::Answer, W::Always, S::None, D::Nothing, T::Pair},
    SyncAsk::Row{S::Asked, E::Refusal, W::Always, S::None, D::Nothing, T::TellRefused},
    SyncAsk::Row{S::Asked, E::Paired, W::Always, S::Waiting, D::Nothing, T::Nothing},
    SyncAsk::Row{S::Asked, E::Expired, W::Always, S::None, D::Nothing, T::Nothing},
    // Checks went: one that holds this log took the request (its answer was lost); one sent after
    // the request reached it that does not hold it did not take it, and the request goes again.
    SyncAsk::Row{S::Checking, E::Due, W::Member, S::Checking, D::Check, T::Nothing},
    SyncAsk::Row{S::Checking, E::Due, W::NoMember, S::Asked, D::RequestAgain, T::Nothing},
    SyncAsk::Row{S::Checking, E::Nudge, W::SentLately, S::Checking, D::Nothing, T::Nothing},
    SyncAsk::Row{S::Checking, E::Nudge, W::Member, S::Checking, D::Check, T::Nothing},
    SyncAsk::Row{S::Checking, E::Nudge, W::NoMember, S::Asked, D::RequestAgain, T::Nothing},
    SyncAsk::Row{S::Checking, E::CheckHeld, W::Always, S::Taken, D::Nothing, T::PairChecked},
    SyncAsk::Row{S::Checking, E::CheckOther, W::AfterRequest, S::Asked, D::RequestAgain, T::Nothing},
    SyncAsk::Row{S::Checking, E::CheckOther, W::Stale, S::Checking, D::Nothing, T::ConsumeStale},
    SyncAsk::Row{S::Checking, E::Answer, W::Always, S::None, D::Nothing, T::Pair},
    SyncAsk::Row{S::Checking, E::Refusal, W::Always, S::None, D::Nothing, T::TellRefused},
    SyncAsk::Row{S::Checking, E::Paired, W::Always, S::Waiting, D::Nothing, T::Nothing},
    SyncAsk::Row{S::Checking, E::Expired, W::Always, S::None, D::Nothing, T::Nothing},
    // Paired meanwhile: nothing more goes; the answer still pairs (the operator asked for it).
    SyncAsk::Row{S::Waiting, E::Answer, W::Always, S::None, D::Nothing, T::Pair},
    SyncAsk::Row{S::Waiting, E::Refusal, W::Always, S::None, D::Nothing, T::TellRefused},
    SyncAsk::Row{S::Waiting, E::Expired, W::Always, S::None, D::Nothing, T::Nothing},
    // Paired by a check: the answer that still comes ends it, whatever it says.
    SyncAsk::Row{S::Taken, E::Answer, W::Always, S::None, D::Nothing, T::Nothing},
    SyncAsk::Row{S::Taken, E::Refusal, W::Always, S::None, D::Nothing, T::Nothing},
};

using RS = SyncReply::State;
using RE = SyncReply::Event;
using RW = SyncReply::When;
using RD = SyncReply::Send;
using RT = SyncReply::Then;

constexpr std::array kSyncReplyTable = {
    // One sync table, one partner: a request in the name of a partner that syncs from another
    // address is refused, whatever else waits (the pairing check asks when a partner moves).
    SyncReply::Row{RS::None, RE::Request, RW::Elsewhere, RS::None, RD::Refusal, RT::TellRefusedElsewhere},
    SyncReply::Row{RS::Asking, RE::Request, RW::Elsewhere, RS::Asking, RD::Refusal, RT::TellRefusedElsewhere},
    SyncReply::Row{RS::Pairing, RE::Request, RW::Elsewhere, RS::Pairing, RD::Refusal,
                   RT::TellRefusedElsewhere},
    SyncReply::Row{RS::Refused, RE::Request, RW::Elsewhere, RS::Refused, RD::Refusal,
                   RT::TellRefusedElsewhere},
    // One question per asking station at a time: its requests meanwhile are answered by that one.
    SyncReply::Row{RS::Asking, RE::Request, RW::Always, RS::Asking, RD::Nothing, RT::Nothing},
    SyncReply::Row{RS::Pairing, RE::Request, RW::Always, RS::Pairing, RD::Nothing, RT::Nothing},
    SyncReply::Row{RS::None, RE::Request, RW::LostAsked, RS::None, RD::Nothing, RT::Nothing},
    SyncReply::Row{RS::Refused, RE::Request, RW::LostAsked, RS::Refused, RD::Nothing, RT::Nothing},
    // A partner already (the operator agreed to it): answered so. A request refused lately: the
    // same refusal (its answer was lost on the way).
    SyncReply::Row{RS::None, RE::Request, RW::Partner, RS::None, RD::Own, RT::Nothing},
    SyncReply::Row{RS::Refused, RE::Request, RW::Partner, RS::Refused, RD::Own, RT::Nothing},
    SyncReply::Row{RS::Refused, RE::Request, RW::Same, RS::Refused, RD::RefusedAgain, RT::Nothing},
    SyncReply::Row{RS::None, RE::Request, RW::Always, RS::Asking, RD::Nothing, RT::AskOperator},
    SyncReply::Row{RS::Refused, RE::Request, RW::Always, RS::Asking, RD::Nothing, RT::AskOperator},
    // The operator's answer.
    SyncReply::Row{RS::Asking, RE::Yes, RW::Always, RS::Pairing, RD::Nothing, RT::Pair},
    SyncReply::Row{RS::Asking, RE::YesNoLog, RW::Always, RS::Refused, RD::NoLog, RT::Nothing},
    SyncReply::Row{RS::Asking, RE::No, RW::Always, RS::Refused, RD::Refusal, RT::Nothing},
    SyncReply::Row{RS::Pairing, RE::Paired, RW::Always, RS::None, RD::Own, RT::Nothing},
};

} // namespace

std::span<const SyncReply::Row> SyncReply::Table() {
    return kSyncReplyTable;
}

bool SyncReply::Holds(When w, qint64 now, const Facts &f, const QString &payload, int answerMs) const {
    switch (w) {
    case When::Always:
        return true;
    case When::Elsewhere:
        return f.elsewhere;
    case When::Partner:
        return f.partner;
    case When::LostAsked:
        return f.lostAsked;
    case When::Same:
        return payload == payload_ && now - at_ <= answerMs;
    }
    return false;
}

SyncReply::Result SyncReply::Step(Event e, qint64 now, const Facts &facts, const QString &text,
                                  int answerMs) {
    const Row *row =
        DecidingRow(Table(), state_, e, [&](When w) { return Holds(w, now, facts, text, answerMs); });
    if (!row)
        return Result{state_, Send::Nothing, Then::Nothing, false};
    const Result r{row->to, row->send, row->then, true};
    if (row->then == Then::AskOperator) {
        payload_ = text; // the request the operator answers
        answer_.clear();
    }
    if (row->to == State::Refused && state_ == State::Asking) { // refused now: remembered from now
        answer_ = text;
        at_ = now;
    }
    if (row->to == State::None) {
        payload_.clear();
        answer_.clear();
        at_ = -1;
    }
    state_ = row->to;
    return r;
}

std::span<const SyncAsk::Row> SyncAsk::Table() {
    return kSyncAskTable;
}

bool SyncAsk::Holds(When w, qint64 now, bool member, const Timing &t) const {
    switch (w) {
    case When::Always:
        return true;
    case When::Member:
        return member;
    case When::NoMember:
        return !member;
    case When::SentLately:
        return now - sentAt_ < t.retryMs;
    case When::Stale:
        return stale_ > 0;
    case When::AfterRequest:
        return stale_ == 0;
    }
    return false;
}

SyncAsk::Result SyncAsk::Step(Event e, qint64 now, bool member, int stale, const Timing &t) {
    const Row *row = DecidingRow(Table(), state_, e, [&](When w) { return Holds(w, now, member, t); });
    if (!row)
        return Result{state_, Send::Nothing, Then::Nothing, false};
    const Result r{row->to, row->send, row->then, true};
    state_ = row->to;
    const auto longer = [&] { wait_ = std::min(wait_ * 2, t.retryMaxMs); };
    switch (row->send) {
    case Send::Nothing:
        break;
    case Send::Request:
        askedAt_ = now;
        wait_ = t.retryMs;
        at_ = now + t.retryMs;
        checks_ = 0;
        sentAt_ = now;
        stale_ = stale;
        break;
    case Send::RequestAgain:
        checks_ = 0;
        sentAt_ = now;
        stale_ = stale;
        at_ = now + wait_;
        longer();
        break;
    case Send::Check:
        ++checks_;
        sentAt_ = now;
        if (checks_ < t.keenChecks) {
            at_ = now + t.retryMs;
        } else {
            at_ = now + wait_;
            longer();
        }
        break;
    }
    if (row->then == Then::ConsumeStale)
        --stale_;
    if (state_ == State::None || state_ == State::Taken) {
        const State keep = state_;
        *this = SyncAsk();
        state_ = keep;
    }
    return r;
}

bool SyncAsk::Awaits(qint64 now, const Timing &t) const {
    return (state_ == State::Asked || state_ == State::Checking || state_ == State::Waiting) &&
           now - askedAt_ <= t.answerMs;
}

qint64 SyncAsk::DueAt() const {
    return state_ == State::Asked || state_ == State::Checking ? at_ : -1;
}

} // namespace tarvik::lan
