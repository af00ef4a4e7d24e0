#pragma once
// Without a key, that the station at a member's address names itself (and is no one who forges the
// address), as a state machine written as one table (kNameProofTable): a pairing check asked at a
// time nobody can foresee, answered within windowMs, with no answer that followed no question of
// this station since the proof was planned. Only a member so proven, whose answer said it holds a
// sync table of this log, has its lost pairing put to the operator.
//
// How it fails by itself: a member whose answers come later than windowMs (a machine under heavy
// load) is never proven and its operator is never asked (its changes wait at it); a stranger that
// answers unasked at the right moment spoils a proof, which is planned again at the next need; a
// proof that failed forgets what the member was proven to name before (it is proven anew).

#include "tarvik/lan/StateTable.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <span>

namespace tarvik::lan {

class NameProof {
public:
    enum class State {
        None,    // nothing proven, nothing planned
        Planned, // its question goes at a time drawn at random
        Asked,   // the question went
        Proven,  // it named a station and log answering in time
    };
    enum class Event {
        Need,   // its lost pairing would be put to the operator (it names a station and log)
        Due,    // the planned time came (the link sends the check first: askedAt is when it went)
        Answer, // its answer to a pairing check
    };
    enum class When {
        Always,
        WindowOver,   // the question went more than windowMs ago
        Proof,        // the answer follows the question in time, and nothing came unasked since the plan
        Named,        // it names what it was proven to name, with a sync table of this log
        NamedNoTable, // the same, without a sync table of this log: it never paired with it
    };
    enum class Send { Nothing, Check };
    enum class Then {
        Nothing,
        Plan,        // the question is planned at random
        AskOperator, // proven: its lost pairing goes to the operator
        Refuse,      // proven to hold no sync table of this log: its changes are refused
    };
    using Row = TableRow<State, Event, When, Send, Then>;
    static std::span<const Row> Table();

    struct Timing {
        int windowMs = 1000;                // how soon the answer must follow the question
        int leastMs = 1000, mostMs = 10000; // how far ahead the question goes
    };
    struct Input {
        qint64 now = 0;
        qint64 askedAt = -1;             // when this station's latest pairing check of the member went
        QString station, log;            // what the member names (Need, Answer)
        bool holds = false;              // and that it holds a sync table of this log (Answer)
        std::function<quint64()> random; // Plan: where in the range the question goes
    };
    using Result = TableStep<State, Send, Then>;
    Result Step(Event e, const Input &in, const Timing &t);

    State state() const { return state_; }
    qint64 DueAt() const { return state_ == State::Planned ? at_ : -1; }

private:
    bool Holds(When w, const Input &in, const Timing &t, bool asked) const;
    State state_ = State::None;
    qint64 since_ = -1;      // when the proof was planned
    qint64 at_ = -1;         // when its question goes
    qint64 questionAt_ = -1; // when it went
    QString station_, log_;  // Proven: what it named
    bool holds_ = false;
    qint64 lastAnswerAt_ = -1; // its latest answer to a pairing check
    qint64 unaskedAt_ = -1;    // its latest answer that followed no question of this station
};

} // namespace tarvik::lan
