#pragma once
// This station's sync request to one member, as a state machine written as one table (kSyncAskTable):
// the state it is in, the event, a condition on the request's numbers, the state it goes to, what
// goes to the member and what the link does then. Step applies the table and keeps the numbers:
// when the request or a check goes next, how long the wait after that is (doubling up to a
// longest), the checks sent since the request last went, and how many answers to pairing checks
// may still come that the member sent before the request reached it (it answers in the order it
// was asked; only a later answer that says it does not hold this log means it did not take the
// request).
//
// How it fails by itself: an answer to a pairing check that was lost counts among the stale ones
// only while it may still come (the caller counts those, kAnswerMayComeMs); a member that answers
// checks unasked more often than kSyncChecks can make a request go again once more than needed
// (an earlier build then asks its operator again); a request whose answer comes after answerMs is
// an answer nobody asked for.

#include "tarvik/lan/StateTable.h"

#include <QString>
#include <QtGlobal>

#include <span>

namespace tarvik::lan {

class SyncAsk {
public:
    enum class State {
        None,     // nothing asked (or the answer came)
        Asked,    // the request went; no check since
        Checking, // checks went since the request, asking whether the member took it
        Waiting,  // paired meanwhile by another way: no more repeats, the answer is still taken
        Taken, // a check showed the member took it: paired here; its answer, when it comes, is no stranger's
    };
    enum class Event {
        Request,    // the operator asks the member to sync
        Due,        // the time for the next repeat came
        Nudge,      // the member sent what shows it took the request (entries, digests, unpaired)
        CheckHeld,  // its answer to a pairing check: it holds this log as its partner
        CheckOther, // its answer to a pairing check: it does not
        Answer,     // its answer to the request: yes, its station and log
        Refusal,    // its answer to the request: no
        Paired,     // it is this log's partner by another way (its pairing check)
        Expired,    // no answer within answerMs
    };
    enum class When {
        Always,
        Member,       // it is a member (a check can ask it)
        NoMember,     // it is none (the request goes again: nobody to check)
        SentLately,   // the last check or request went less than retryMs ago
        Stale,        // an answer it sent before the request reached it may still come
        AfterRequest, // none may
    };
    enum class Send { Nothing, Request, RequestAgain, Check };
    enum class Then {
        Nothing,
        Pair,         // the answer pairs (the operator is asked "Send all logged QSOs?")
        PairChecked,  // paired by the check (the answer that may still come is swallowed)
        TellRefused,  // the operator hears "Sync not possible!"
        CountUnasked, // an answer nobody asked for: counted
        ConsumeStale, // one stale answer came
    };
    using Row = TableRow<State, Event, When, Send, Then>;
    static std::span<const Row> Table();

    struct Timing {
        int retryMs = 1000;     // the first repeat, and the checks a second apart while keen
        int retryMaxMs = 30000; // the longest wait between repeats
        int keenChecks = 32;    // checks a second apart after a request, then less and less often
        int answerMs = 600000;  // how long the answer is awaited
    };
    using Result = TableStep<State, Send, Then>;
    // The event at time now; member: whether the asked station is a member; stale: the answers it
    // may still send from before the request reaches it, when a request goes now.
    Result Step(Event e, qint64 now, bool member, int stale, const Timing &t);

    State state() const { return state_; }
    // The request awaits its answer (within answerMs).
    bool Awaits(qint64 now, const Timing &t) const;
    // When a repeat is due (-1: none).
    qint64 DueAt() const;
    int Checks() const { return checks_; }
    int StaleLeft() const { return stale_; }

private:
    bool Holds(When w, qint64 now, bool member, const Timing &t) const;
    State state_ = State::None;
    qint64 askedAt_ = -1; // when the operator asked
    qint64 at_ = 0;       // when a repeat goes next
    int wait_ = 0;        // the wait after it
    int checks_ = 0;      // checks since the request last went
    qint64 sentAt_ = 0;   // when the last check or request went
    int stale_ = 0;       // answers it may still send from before the request reached it
};

// This station's reply to a member's sync request, as a table of its own (kSyncReplyTable): one
// question to the operator per asking station at a time, the pairing the operator agreed to, and a
// refusal remembered for answerMs, so that a request whose answer was lost on the way is answered
// alike without asking the operator again.
//
// How it fails by itself: a refusal is remembered only for the same request text (a station that
// renamed itself meanwhile is asked of again), and only answerMs; a restart of the link
// keeps it, a new start of the program forgets it.
class SyncReply {
public:
    enum class State {
        None,    // nothing asked, or the pairing was made
        Asking,  // the operator is asked "... wants to sync with your log"
        Pairing, // the operator said yes: the pairing runs (it asks "Send all logged QSOs?")
        Refused, // a refusal went, remembered for answerMs
    };
    enum class Event {
        Request,  // the member's request (its station and log)
        Yes,      // the operator agreed, a log is open
        YesNoLog, // the operator agreed, and no log is open
        No,       // the operator refused
        Paired,   // the pairing the operator agreed to is made (or failed)
    };
    enum class When {
        Always,
        Elsewhere, // this log syncs with the station and log it names at another address
        Partner,   // it is this log's partner under the name it gives
        LostAsked, // the operator is asked of its lost pairing now
        Same,      // the request is the one refused lately
    };
    enum class Send {
        Nothing,
        Refusal,      // "???"
        NoLog,        // there is no open log
        Own,          // this station and log: yes
        RefusedAgain, // the refusal that went before
    };
    enum class Then {
        Nothing,
        AskOperator,          // "... wants to sync with your log"
        TellRefusedElsewhere, // the operator hears a request in a partner's name was refused
        Pair,                 // the pairing begins
    };
    using Row = TableRow<State, Event, When, Send, Then>;
    static std::span<const Row> Table();

    struct Facts {
        bool elsewhere = false, partner = false, lostAsked = false;
    };
    using Result = TableStep<State, Send, Then>;
    // The event at time now; text: the request's (Request), or the refusal that goes (No, YesNoLog).
    Result Step(Event e, qint64 now, const Facts &facts, const QString &text, int answerMs);
    State state() const { return state_; }
    // The refusal remembered (RefusedAgain sends it).
    const QString &Refusal() const { return answer_; }

private:
    bool Holds(When w, qint64 now, const Facts &f, const QString &payload, int answerMs) const;
    State state_ = State::None;
    QString payload_, answer_;
    qint64 at_ = -1;
};

} // namespace tarvik::lan
