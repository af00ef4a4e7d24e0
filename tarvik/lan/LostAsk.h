#pragma once
// Which member's lost pairing is put to the operator, as a state machine written as one table
// (kLostAskTable). A member sends this log its changes or its digest as its partner, and this log
// holds no sync table of it (put back from a copy taken before they paired). With the LAN key it
// proves itself: the operator is told, and the two pair at once. Without one, only a member proven
// to name itself (NameProof.h) is asked of, one question at a time, one a minute at most (a host
// that owns many addresses raises no flood of them). Each address, each table and each pair of
// them is asked of (or told of) once: an answer, or the operator's removal of a partner's table
// (its changes then neither pair it again nor ask), marks them.
//
// How it fails by itself (its failure table):
// - two inputs taken for one: marks are kept by address, by table and by both, so a station that
//   moved to another address, or a second station at an address asked of, is not asked again (the
//   operator pairs it with Log > Sync with Log);
// - what blocks it: a question the operator leaves open holds back every other member's (they are
//   asked once it is answered and their next change comes); a member's need that comes within the
//   minute after a question is not kept: it is asked at its next need;
// - what grows: the marks grow by an address and a table for each member asked of, for the link's
//   life (a restart keeps them; the program started again asks anew).

#include "tarvik/lan/StateTable.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <span>

namespace tarvik::lan {

class LostAsk {
public:
    enum class State {
        Idle,   // no question waits for the operator
        Asking, // a question waits
    };
    enum class Event {
        Need,     // a member that holds this log as its partner, without a sync table here
        Answered, // the operator answered the question
        Dropped,  // the operator removed the member's sync table: its changes ask no more
    };
    enum class When {
        Always,
        Known,    // its address, its table or both were asked of or told of before
        Keyed,    // the LAN key proves it
        Unproven, // nothing proves that it names itself
        Lately,   // a question went less than kQuestionMs ago
    };
    enum class Send {
        Nothing,
        Tell,     // the operator is told, and the two pair at once
        Question, // the operator is asked whether the two pair again
    };
    enum class Then { Nothing, Mark };
    using Row = TableRow<State, Event, When, Send, Then>;
    static std::span<const Row> Table();

    static constexpr int kQuestionMs = 60000;
    struct Input {
        qint64 now = 0;
        QString ip, table;
        bool keyed = false, proven = false;
    };
    using Result = TableStep<State, Send, Then>;
    Result Step(Event e, const Input &in);
    bool Holds(When w, const Input &in) const;

    State state() const { return state_; }
    // The member asked of now (empty: none).
    const QString &AskingIp() const { return asking_; }
    bool Knows(const QString &ip, const QString &table) const;

private:
    State state_ = State::Idle;
    QSet<QString> marked_; // ip + table, and each alone
    QString asking_;
    qint64 askedAt_ = -1;
};

} // namespace tarvik::lan
