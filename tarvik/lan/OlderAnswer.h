#pragma once
// Whether a partner's log is older than what it sent and acknowledged, judged by its answers to
// pairing checks, as a state machine written as one table (kOlderAnswerTable), with the pure
// functions that read the answer against what this log holds of the partner's log.
//
// The partner's log holds fewer of its own changes than came from it, lacks some of this log's it
// acknowledged, or began its run at a number this log holds from another run of it: it is older
// (put back from a copy) and gets all this log holds again. Only the partner's own answer to this
// log's question tells so, judged by what this log held a while before it asked (PairingAsk): an
// answer that left earlier (late, or a copy) may hold less than what this log took since. An older
// look that no such answer shows opens a doubt: the partner is asked again (after quietMs), and the
// doubt ends with an answer to this log's question that holds this log's numbers. An answer to this
// log's question that shows nothing older names the run of the partner's log whose numbers count
// from then on (Applier::Numbered), once that run vouches for the highest number held here (RunTaken).
// The whole log goes to one partner a few times a while at most (the link keeps when, the table is
// told ResentLately), out of the budget of what goes again (NoBudget).
//
// How it fails by itself (its failure table):
// - two answers taken for one: an answer nobody asked for (a restarted station's, a forger's) never
//   sends all; it only keeps a doubt open, and asks again;
// - what a sample misses: it judges by the count, the ranges and the runs the partner says, not by
//   its rows (the digests mend rows that differ without a log put back);
// - what blocks it: a doubt whose answers keep coming unasked is asked again for 60 quiet times,
//   then stays open without questions until an answer to this log's question comes; while a doubt is
//   open, the terms of parts are not answered (the digests send whole parts);
// - a forged answer to this log's question (in the partner's name, in time) sends all once a run
//   and while (kResendsWhile at most), out of the resend budget: it costs link time, no data;
// - what it overwrites: a send-all keeps the numbers of the partner's changes held here, and only
//   the acknowledgements the answer names stay.

#include "tarvik/lan/Protocol.h"
#include "tarvik/lan/StateTable.h"
#include "tarvik/logdb/LanMarks.h"

#include <QtGlobal>

#include <optional>
#include <span>

namespace tarvik::lan {

// What this log held of a member's log a while before it asked the member for a pairing check
// (the longest a datagram is taken to be on its way): an answer that comes after the question
// left the member after that, with all that had come from it by then.
struct PairingAsk {
    LanMarks::Peer peer;
    qint64 at = -1;
};

// The partner's log, as its answer tells it, is older than `was` (what this log holds of it now, or
// held when it asked); peer: what it holds now (the runs seen and claimed).
bool OlderThan(const LanMarks::Peer &was, const LanMarks::Peer &peer, const StationAndLog &answer);
// The numbers of its changes held here that its answer vouches for: those of the run it names (of
// every run, from a build that names none) up to the count it gives. An answer without a run from a
// log whose runs are known (one that holds nothing of this log's) vouches for none.
qint64 Vouched(const LanMarks::Peer &p, const StationAndLog &answer);
// An answer to this log's question that shows nothing older: the run it names counts (once it
// vouches for the highest number held here), and the count it vouches for; nothing when nothing
// changes.
std::optional<LanMarks::Peer> RunTaken(const LanMarks::Peer &peer, const StationAndLog &answer);
// What this log holds of the partner's log once all of it goes to it again: the run it names, the
// count its answer vouches for, no claims; of the acknowledged (asked: as this log held them when
// it asked) those it says it holds, and what came since.
LanMarks::Peer AfterSendAll(const LanMarks::Peer &peer, const StationAndLog &answer, const PairingAsk &asked);

class OlderAnswer {
public:
    enum class State {
        Trusted, // nothing doubted
        Doubted, // an answer looked older, and no answer to this log's question showed it yet
    };
    enum class Event { Answer };
    enum class When {
        Always,
        NotOlderAskedHeld,   // nothing older, the answer to this log's question, holding its numbers
        NotOlderAskedRecent, // nothing older, the answer to this log's question, the doubt recent
        NotOlderAsked,       // nothing older, the answer to this log's question
        NotOlderRecent,      // nothing older, the doubt recent
        NotOlder,            // nothing older
        OlderUnproven,       // older by what this log holds now, not by what it held when it asked
        ResentLately,        // older: and the whole log went to it lately (for this run, or often)
        NoBudget,            // older: and nothing may go to it again now
    };
    enum class Send {
        Nothing,
        CheckSoon,        // it is asked again a quiet time later
        CheckAtResendEnd, // when the oldest of the whole log's latest sendings ends its while
        CheckAtBudget,    // when the budget lets something go again
    };
    enum class Then {
        Nothing,
        TakeRun, // the run it names counts (RunTaken)
        SendAll, // its log is older: everything this log holds goes to it again (AfterSendAll)
    };
    using Row = TableRow<State, Event, When, Send, Then>;
    static std::span<const Row> Table();

    struct Facts {
        bool older = false;          // OlderThan what this log holds now
        bool olderWhenAsked = false; // OlderThan what it held when it asked (false: not asked)
        bool asked = false;          // the answer to this log's question (PairingAsk given)
        bool held = false;           // it names the numbers of this log's changes it holds
        bool resentLately = false;
        bool budget = true;
    };
    static constexpr int kDoubtQuietTimes = 60; // a doubt asks again this many quiet times at most
    using Result = TableStep<State, Send, Then>;
    Result Step(const Facts &f, qint64 now, qint64 quietMs);
    // The condition of a row holds for the facts (a doubt recent: `recent`).
    static bool Holds(When w, const Facts &f, bool recent);

    State state() const { return state_; }
    qint64 Since() const { return since_; }

private:
    State state_ = State::Trusted;
    qint64 since_ = -1; // when the doubt opened
};

} // namespace tarvik::lan
