/*
 * Step asks Holds which row of kNameProofTable fits the event, then does that row's bookkeeping.
 * The stored times tie the stages together: planning sets since_, asking sets questionAt_, and an
 * answer is judged against both. Sending is left to the caller, who acts on the Result.
 */
#include "tarvik/lan/NameProof.h"

#include <algorithm>
#include <array>

namespace tarvik::lan {

namespace {

using S = NameProof::State;
using E = NameProof::Event;
using W = NameProof::When;
using D = NameProof::Send;
using T = NameProof::Then;

// A state and event without a row, such as None with Answer, leave the state as it is.
constexpr std::array kNameProofTable = {
    NameProof::Row{S::None, E::Need, W::Always, S::Planned, D::Nothing, T::Plan},
    NameProof::Row{S::Planned, E::Need, W::Always, S::Planned, D::Nothing, T::Nothing},
    NameProof::Row{S::Planned, E::Due, W::Always, S::Asked, D::Check, T::Nothing},
    // Not answered in time: planned anew.
    NameProof::Row{S::Asked, E::Need, W::WindowOver, S::Planned, D::Nothing, T::Plan},
    NameProof::Row{S::Asked, E::Need, W::Always, S::Asked, D::Nothing, T::Nothing},
    NameProof::Row{S::Asked, E::Answer, W::Proof, S::Proven, D::Nothing, T::Nothing},
    NameProof::Row{S::Asked, E::Answer, W::Always, S::None, D::Nothing, T::Nothing},
    // Proven: a station that said it holds no sync table of this log never paired with it; one
    // that names another station or log now is proven anew.
    NameProof::Row{S::Proven, E::Need, W::NamedNoTable, S::None, D::Nothing, T::Refuse},
    NameProof::Row{S::Proven, E::Need, W::Named, S::Proven, D::Nothing, T::AskOperator},
    NameProof::Row{S::Proven, E::Need, W::Always, S::Planned, D::Nothing, T::Plan},
};

} // namespace

std::span<const NameProof::Row> NameProof::Table() {
    return kNameProofTable;
}

bool NameProof::Holds(When w, const Input &in, const Timing &t, bool asked) const {
    const bool same = in.station == station_ && in.log == log_;
    switch (w) {
    case When::Always:
        return true;
    case When::WindowOver:
        return in.now - questionAt_ > t.windowMs;
    case When::Proof:
        // An unasked answer in the same millisecond as the plan already spoils the proof. The
        // askedAt match turns down an answer once a later check than this proof's has gone.
        return asked && in.askedAt == questionAt_ && unaskedAt_ < since_;
    case When::Named:
        return same && holds_;
    case When::NamedNoTable:
        return same && !holds_;
    }
    return false;
}

NameProof::Result NameProof::Step(Event e, const Input &in, const Timing &t) {
    // Every answer counts: one that follows no question of this station soon came unasked.
    bool asked = false;
    if (e == Event::Answer) {
        // With windowMs 1000 and a question at 5000, a first answer at 6000 counts and one at 6001
        // does not. A second answer to that question is unasked, since lastAnswerAt_ is past 5000
        // by then.
        asked = in.askedAt >= 0 && in.askedAt > lastAnswerAt_ && in.now - in.askedAt <= t.windowMs;
        if (!asked)
            unaskedAt_ = in.now;
    }
    Result r{state_, Send::Nothing, Then::Nothing, false};
    if (const Row *row = DecidingRow(Table(), state_, e, [&](When w) { return Holds(w, in, t, asked); })) {
        r = Result{row->to, row->send, row->then, true};
        if (row->then == Then::Plan) {
            since_ = in.now;
            // With the defaults, a draw of 9500 gives 9500 % 9000 = 500, so the question goes 1500
            // ms ahead. The floor of 1 avoids a zero modulus when both bounds are equal.
            const quint64 r = in.random ? in.random() : 0;
            at_ = in.now + t.leastMs + qint64(r % quint64(std::max(1, t.mostMs - t.leastMs)));
        }
        if (row->send == Send::Check)
            questionAt_ = in.askedAt; // the check that went
        if (row->to == State::Proven && state_ == State::Asked) {
            station_ = in.station;
            log_ = in.log;
            holds_ = in.holds;
        }
        if (row->to == State::None) {
            station_.clear();
            log_.clear();
            holds_ = false;
        }
        // Set last: the test for a fresh proof above needs the state before this step.
        state_ = row->to;
    }
    if (e == Event::Answer)
        lastAnswerAt_ = in.now;
    return r;
}

} // namespace tarvik::lan
