/*
 * Decides what the operator is told or asked when a member's pairing is lost. Step looks up the
 * row for the state and event, with Holds judging its condition from the marks, the input and the
 * time of the last question. It then applies the row and returns it; the caller does the sending.
 */
#include "tarvik/lan/LostAsk.h"

#include <array>

namespace tarvik::lan {

namespace {

using S = LostAsk::State;
using E = LostAsk::Event;
using W = LostAsk::When;
using D = LostAsk::Send;
using T = LostAsk::Then;

// Within one state and event, Always stands last because it holds for everything. An unproven
// member gets no mark, so it can still be asked about later.
constexpr std::array kLostAskTable = {
    LostAsk::Row{S::Idle, E::Need, W::Known, S::Idle, D::Nothing, T::Nothing},
    LostAsk::Row{S::Idle, E::Need, W::Keyed, S::Idle, D::Tell, T::Mark},
    LostAsk::Row{S::Idle, E::Need, W::Unproven, S::Idle, D::Nothing, T::Nothing},
    LostAsk::Row{S::Idle, E::Need, W::Lately, S::Idle, D::Nothing, T::Nothing},
    LostAsk::Row{S::Idle, E::Need, W::Always, S::Asking, D::Question, T::Mark},
    // One question at a time (a keyed member needs none).
    LostAsk::Row{S::Asking, E::Need, W::Known, S::Asking, D::Nothing, T::Nothing},
    LostAsk::Row{S::Asking, E::Need, W::Keyed, S::Asking, D::Tell, T::Mark},
    LostAsk::Row{S::Asking, E::Need, W::Always, S::Asking, D::Nothing, T::Nothing},
    LostAsk::Row{S::Idle, E::Answered, W::Always, S::Idle, D::Nothing, T::Nothing},
    LostAsk::Row{S::Asking, E::Answered, W::Always, S::Idle, D::Nothing, T::Nothing},
    LostAsk::Row{S::Idle, E::Dropped, W::Always, S::Idle, D::Nothing, T::Mark},
    LostAsk::Row{S::Asking, E::Dropped, W::Always, S::Asking, D::Nothing, T::Mark},
};

QString Both(const QString &ip, const QString &table) {
    return ip + QLatin1Char('|') + table;
}

} // namespace

std::span<const LostAsk::Row> LostAsk::Table() {
    return kLostAskTable;
}

bool LostAsk::Knows(const QString &ip, const QString &table) const {
    // One match is enough: a marked table at a new address is known, and so is a new table at a
    // marked address.
    return marked_.contains(Both(ip, table)) || marked_.contains(ip) || marked_.contains(table);
}

bool LostAsk::Holds(When w, const Input &in) const {
    switch (w) {
    case When::Always:
        return true;
    case When::Known:
        return Knows(in.ip, in.table);
    case When::Keyed:
        return in.keyed;
    case When::Unproven:
        return !in.proven;
    case When::Lately:
        // Asked at 100000, this holds up to 159999 and no longer at 160000. An answer does not
        // reset askedAt_.
        return askedAt_ >= 0 && in.now - askedAt_ < kQuestionMs;
    }
    return false;
}

LostAsk::Result LostAsk::Step(Event e, const Input &in) {
    Result r{state_, Send::Nothing, Then::Nothing, false};
    const Row *row = DecidingRow(Table(), state_, e, [&](When w) { return Holds(w, in); });
    // Without a row nothing changes, and the last field stays false.
    if (!row)
        return r;
    r = Result{row->to, row->send, row->then, true};
    if (row->then == Then::Mark) {
        // A dropped table marks the pair alone: the address may hold another log later.
        marked_ << Both(in.ip, in.table);
        if (e != Event::Dropped)
            marked_ << in.ip << in.table;
    }
    if (row->send == Send::Question) {
        asking_ = in.ip;
        askedAt_ = in.now;
    }
    // Needs the state from before the step, so state_ is moved only afterwards.
    if (e == Event::Answered && state_ == State::Asking)
        asking_.clear();
    state_ = row->to;
    return r;
}

} // namespace tarvik::lan
