#pragma once
// What this station asks a member of the group, and asks again, as a state machine written as one
// table (kJoinAsksTable): the join's requests (who it is, its band, its mode, its pairing check)
// go 30 ms apart once it joins, and each not answered goes again, less and less often (doubling
// from the base wait up to the longest), until it answers; a pairing check asked later (now, or at
// a time) is one more of them. A member that asks this station something is there: what it has not
// answered goes again within the base wait. What a member sends as a partner while it is none here
// asks its pairing check (a nudge, once in the base wait at most) or hears that its changes are
// refused (once in the quiet time of the reports at most). A partner that paired anew has its
// pairing check asked soon (its answer names its partners now), once in the base wait at most.
// Beside the table: when this station's pairing checks of the member went, and how many of them may
// still be answered (it answers in the order it was asked), whether the member heard this station's
// own answer, and what this log held of the member's log when the first of its checks went since its
// latest answer (PairingAsk).
//
// How it fails by itself (its failure table):
// - two inputs taken for one: an answer counts for the command it answers, whoever's question it
//   was; an unasked pairing answer ends the wait for the check asked, and the oldest check open
//   (its answer may come later: it is counted as one more that may still come);
// - what blocks it: a member that never answers is asked again every longest wait for as long as it
//   stays a member (each question a datagram; nothing else waits on it);
// - what it misses: a check whose answer was lost stays counted as open for kAnswerMayComeMs (the
//   link's), and at most kChecksKept are kept: more sent unanswered forget the oldest;
// - what grows: nothing with the team's traffic: a member keeps four commands, its checks open (at
//   most kChecksKept) and four times.

#include "tarvik/lan/OlderAnswer.h"
#include "tarvik/lan/StateTable.h"

#include <QList>
#include <QtGlobal>

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tarvik::lan {

class JoinAsks {
public:
    enum class State {
        Quiet,   // nothing unanswered
        Joining, // the join's first requests go, 30 ms apart
        Asking,  // requests unanswered: asked again, less and less often
    };
    enum class Event {
        Join,            // the member joined
        FirstDue,        // the time of one of the join's first requests came
        RepeatDue,       // the time of a repeat came
        Answer,          // it answered one of the requests (the command)
        Check,           // a pairing check goes now, and until it is answered
        CheckAt,         // a pairing check goes at a time, and until it is answered
        Asks,            // it asked this station something: it is there
        Unpaired,        // it sent what a partner sends, and is none here (or not yet)
        Refuse,          // its entries are refused: it hears so
        PartnersChanged, // a partner paired anew: its pairing check is asked soon
        PartnersDue,     // the time of that check came
    };
    enum class When {
        Always,
        LastFirst,     // the last of the join's first requests is due
        Unasked,       // the command answered was not asked (or answered before)
        LastAnswer,    // the answer is the last one unanswered
        BackedOff,     // its repeat waits longer than the base wait
        NudgedLately,  // a nudge went less than the base wait ago
        RefusedLately, // a refusal went less than the quiet time ago
        Planned,       // a partners' check is planned
    };
    enum class Send {
        Nothing,
        First,      // the join's first request due, where it is unanswered
        Unanswered, // every request unanswered
        Check,      // a pairing check
        Reject,     // the refusal of its entries
    };
    enum class Then {
        Nothing,
        Schedule, // the first requests 30 ms apart, the first repeat the base wait after them
        Backoff,  // the next repeat twice the wait later (the longest at most)
        WaitBase, // a repeat the base wait from now, unless one is planned
        WaitAt,   // the repeat at the time given, the wait the base wait again
        Sooner,   // the repeat within the base wait, the wait the base wait again
        NoRepeat, // nothing to repeat
        Plan,     // the partners' check now, or the base wait after the last one
    };
    using Row = TableRow<State, Event, When, Send, Then>;
    static std::span<const Row> Table();

    struct Timing {
        int retryMs = 1000;     // the base wait
        int retryMaxMs = 30000; // the longest
        int quietMs = 10000;    // between refusals
    };
    static constexpr int kFirstApartMs = 30;
    static constexpr int kChecksKept = 8;
    static constexpr int kCommands[] = {1, 2, 3, 13}; // who, band, mode, pairing check
    static constexpr int kPairingCheck = 13;

    struct Input {
        qint64 now = 0;
        int command = 0; // Answer
        qint64 at = -1;  // CheckAt
    };
    struct Result : TableStep<State, Send, Then> {
        QList<int> commands; // First, Unanswered: the requests that go now
    };
    Result Step(Event e, const Input &in, const Timing &t);
    // The condition of a row holds now.
    bool Holds(When w, const Input &in, const Timing &t) const;

    // ---- the join's requests
    State state() const { return state_; }
    bool Unanswered(int command) const { return unanswered_.contains(command); }
    bool AnyUnanswered() const { return !unanswered_.isEmpty(); }
    // When something is due next (-1: nothing).
    qint64 DueAt() const;
    // Everything due at now, in the order it goes: the partners' check, the first requests, a repeat.
    QList<int> Due(qint64 now, const Timing &t);

    // ---- beside the table: the member's pairing checks
    // A pairing check of this station's went now (with what this log held of the member's log then,
    // when none is kept since its latest answer).
    void CheckSent(qint64 now, std::optional<PairingAsk> held);
    // Its answer to a pairing check came: the oldest check open is answered; what this log held when
    // it asked (nothing for an answer nobody asked for).
    std::optional<PairingAsk> CheckAnswered();
    bool HasAsked() const { return asked_.has_value(); }
    qint64 AskedAt() const { return askedAt_; }
    int OpenChecks(qint64 now, int mayComeMs) const;
    // The member heard this station's own answer to a pairing check.
    bool Told() const { return told_; }
    void SetTold() { told_ = true; }

private:
    State state_ = State::Quiet;
    QList<int> unanswered_;
    std::vector<std::pair<qint64, int>> firstAsks_; // the join's requests, 30 ms apart
    qint64 retryAt_ = -1;
    int retryMs_ = 0;
    qint64 nudgedAt_ = -1;   // a pairing check sent because the member sent entries unpaired
    qint64 rejectedAt_ = -1; // a refusal (99) sent to it
    qint64 partnersAt_ = -1, partnersAskedAt_ = -1; // the partners' check planned, and the last one
    qint64 askedAt_ = -1;                           // this station's latest pairing check of it
    std::vector<qint64> checksOpen_;                // when the checks went whose answer may still come
    bool told_ = false;
    std::optional<PairingAsk> asked_;
};

} // namespace tarvik::lan
