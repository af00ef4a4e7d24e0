#include "tarvik/lan/OlderAnswer.h"

#include <algorithm>
#include <array>

namespace tarvik::lan {

namespace {

using S = OlderAnswer::State;
using E = OlderAnswer::Event;
using W = OlderAnswer::When;
using D = OlderAnswer::Send;
using T = OlderAnswer::Then;

constexpr std::array kOlderAnswerTable = {
    // Nothing doubted: an answer to this log's question names the run that counts.
    OlderAnswer::Row{S::Trusted, E::Answer, W::NotOlderAsked, S::Trusted, D::Nothing, T::TakeRun},
    OlderAnswer::Row{S::Trusted, E::Answer, W::NotOlder, S::Trusted, D::Nothing, T::Nothing},
    // Older by what this log holds now, not shown by what it held when it asked: asked again.
    OlderAnswer::Row{S::Trusted, E::Answer, W::OlderUnproven, S::Doubted, D::CheckSoon, T::Nothing},
    // Shown older: all of this log goes to it, unless it went lately or the budget is spent.
    OlderAnswer::Row{S::Trusted, E::Answer, W::ResentLately, S::Trusted, D::CheckAtResendEnd, T::Nothing},
    OlderAnswer::Row{S::Trusted, E::Answer, W::NoBudget, S::Trusted, D::CheckAtBudget, T::Nothing},
    OlderAnswer::Row{S::Trusted, E::Answer, W::Always, S::Trusted, D::Nothing, T::SendAll},
    // A doubt ends only with an answer to this log's question that holds its numbers; until then,
    // while it is recent, the partner is asked again.
    OlderAnswer::Row{S::Doubted, E::Answer, W::NotOlderAskedHeld, S::Trusted, D::Nothing, T::TakeRun},
    OlderAnswer::Row{S::Doubted, E::Answer, W::NotOlderAskedRecent, S::Doubted, D::CheckSoon, T::TakeRun},
    OlderAnswer::Row{S::Doubted, E::Answer, W::NotOlderAsked, S::Doubted, D::Nothing, T::TakeRun},
    OlderAnswer::Row{S::Doubted, E::Answer, W::NotOlderRecent, S::Doubted, D::CheckSoon, T::Nothing},
    OlderAnswer::Row{S::Doubted, E::Answer, W::NotOlder, S::Doubted, D::Nothing, T::Nothing},
    OlderAnswer::Row{S::Doubted, E::Answer, W::OlderUnproven, S::Doubted, D::CheckSoon, T::Nothing},
    OlderAnswer::Row{S::Doubted, E::Answer, W::ResentLately, S::Trusted, D::CheckAtResendEnd, T::Nothing},
    OlderAnswer::Row{S::Doubted, E::Answer, W::NoBudget, S::Trusted, D::CheckAtBudget, T::Nothing},
    OlderAnswer::Row{S::Doubted, E::Answer, W::Always, S::Trusted, D::Nothing, T::SendAll},
};

bool Before(const StationAndLog &answer, const QString &run) {
    return answer.runsBefore.contains(run);
}

} // namespace

std::span<const OlderAnswer::Row> OlderAnswer::Table() {
    return kOlderAnswerTable;
}

bool OlderAnswer::Holds(When w, const Facts &f, bool recent) {
    switch (w) {
    case When::Always:
        return true;
    case When::NotOlderAskedHeld:
        return !f.older && f.asked && f.held;
    case When::NotOlderAskedRecent:
        return !f.older && f.asked && recent;
    case When::NotOlderAsked:
        return !f.older && f.asked;
    case When::NotOlderRecent:
        return !f.older && recent;
    case When::NotOlder:
        return !f.older;
    case When::OlderUnproven:
        return f.older && (!f.asked || !f.olderWhenAsked);
    case When::ResentLately:
        return f.resentLately;
    case When::NoBudget:
        return !f.budget;
    }
    return false;
}

OlderAnswer::Result OlderAnswer::Step(const Facts &f, qint64 now, qint64 quietMs) {
    const bool recent = state_ == State::Doubted && now - since_ < kDoubtQuietTimes * quietMs;
    Result r{state_, Send::Nothing, Then::Nothing, false};
    if (const Row *row =
            DecidingRow(Table(), state_, Event::Answer, [&](When w) { return Holds(w, f, recent); })) {
        r = Result{row->to, row->send, row->then, true};
        if (row->to == State::Doubted && state_ != State::Doubted)
            since_ = now;
        if (row->to == State::Trusted)
            since_ = -1;
        state_ = row->to;
    }
    return r;
}

// ---- the answer read against what this log holds --------------------------------------------

bool OlderThan(const LanMarks::Peer &was, const LanMarks::Peer &peer, const StationAndLog &answer) {
    const std::optional<qint64> &changes = answer.changes;
    const std::optional<LanMarks::Numbers> &held = answer.held;
    // Its run began at a number this log holds from another run of it (one its answer names as a
    // run before its own gave a number at or past its run's first: its log went on from before that
    // number, a copy), whenever this log heard of it.
    const auto ranPast = [&](const LanMarks::RunClaim &c) {
        return Before(answer, c.run) && c.top >= answer.first;
    };
    const bool lost = changes && answer.first > 0 &&
                      ((Before(answer, peer.run) && peer.changes >= answer.first) ||
                       std::any_of(peer.seen.begin(), peer.seen.end(), ranPast) ||
                       std::any_of(peer.claims.begin(), peer.claims.end(), ranPast));
    // Its changes of a run claimed that the run began so (Applier::Numbered), and its answer shows
    // that run ran on its log: its run now began past that run's numbers and counts past them (a
    // claim of numbers its log never gave is none).
    const bool claimed = changes && answer.first > 0 &&
                         std::any_of(was.claims.begin(), was.claims.end(), [&](const LanMarks::RunClaim &c) {
                             return c.run != answer.run && c.top < answer.first && c.top <= *changes;
                         });
    // It counts fewer of its own changes than came from it, lacks some of this log's it
    // acknowledged, or its log's run began at a number this log holds from another run of it.
    return (changes && *changes < was.changes) || (held && !was.acked.Without(*held).IsEmpty()) ||
           (!answer.run.isEmpty() && !was.run.isEmpty() && answer.run != was.run && answer.first > 0 &&
            answer.first <= was.changes) ||
           claimed || lost;
}

qint64 Vouched(const LanMarks::Peer &p, const StationAndLog &answer) {
    if (answer.run.isEmpty() && !p.run.isEmpty())
        return p.changes;
    return answer.changes ? p.got.HighestIn(answer.run.isEmpty() ? 1 : std::max<qint64>(answer.first, 1),
                                            *answer.changes)
                          : 0;
}

std::optional<LanMarks::Peer> RunTaken(const LanMarks::Peer &peer, const StationAndLog &answer) {
    // An answer of a run before is older: this is the run it runs.
    LanMarks::Peer now = peer;
    const qint64 top = Vouched(now, answer);
    if (!answer.run.isEmpty() && answer.run != now.run && (now.run.isEmpty() || top >= now.changes)) {
        now.run = answer.run;
        now.runFirst = answer.first;
    }
    now.changes = std::max(now.changes, top);
    std::erase_if(now.claims, [&](const LanMarks::RunClaim &c) { return c.run == answer.run; });
    if (now.run == peer.run && now.changes == peer.changes && now.claims == peer.claims)
        return std::nullopt;
    return now;
}

LanMarks::Peer AfterSendAll(const LanMarks::Peer &peer, const StationAndLog &answer,
                            const PairingAsk &asked) {
    // Its numbers from here on are new ones: its count is what its answer vouches for, and the run
    // it names counts. This log's own changes it holds are what it says. The numbers of its changes
    // held here stay: a forged answer takes nothing from what this log holds.
    LanMarks::Peer now = peer;
    if (!answer.run.isEmpty()) {
        now.run = answer.run;
        now.runFirst = answer.first;
    }
    if (answer.changes)
        now.changes = Vouched(now, answer);
    now.claims.clear();
    now.seen.clear();
    if (answer.held) {
        // Of the acknowledged it holds those it says; what it says adds none (a station never
        // records acknowledgements of changes it never made).
        const LanMarks::Numbers later = now.acked.Without(asked.peer.acked);
        now.acked = asked.peer.acked.Without(asked.peer.acked.Without(*answer.held));
        now.acked.Add(later);
    }
    return now;
}

} // namespace tarvik::lan
