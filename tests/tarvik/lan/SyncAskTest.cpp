// The sync request's table, case by case: each state with each event that changes it, and the
// ones it ignores, written here as a station's operator and protocol expect them.
#include "tarvik/lan/SyncAsk.h"
#include "tarvik/lan/NameProof.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tarvik::lan::SyncAsk;
using S = SyncAsk::State;
using E = SyncAsk::Event;
using D = SyncAsk::Send;
using T = SyncAsk::Then;

namespace {

// The expected times below are worked out by hand from these values: the repeats test runs from
// gaps of 1000 up to a longest of 30000, and counts an answer as awaited up to 600000. Changing
// one means recalculating those expectations.
const SyncAsk::Timing kTiming{1000, 30000, 4, 600000};

// A request brought to a state, at time 1000 with `stale` answers that may still come.
SyncAsk At(S state, int stale, qint64 &now) {
    SyncAsk a;
    // The caller gets its clock back through this reference and must go on from it: 1000 for None,
    // Asked and Waiting, 2000 for Checking and Taken, where a first check has to fall due.
    now = 1000;
    if (state == S::None)
        return a;
    // The stale count is given only here, with the request. The later steps pass 0 and must not
    // clear it, since the cases that start in Checking with one stale answer count on it still
    // being there.
    a.Step(E::Request, now, true, stale, kTiming);
    if (state == S::Asked)
        return a;
    if (state == S::Waiting) {
        // Being paired while the request is still open is what leads to Waiting, where an answer
        // is awaited but repeats no longer go.
        a.Step(E::Paired, now, true, 0, kTiming);
        return a;
    }
    now += 1000;
    // The station has to count as a member here: for one that does not, the same event sends the
    // request again and stays in Asked, so neither Checking nor Taken would be reached. Taken then
    // needs one step more, a check that holds.
    a.Step(E::Due, now, true, 0, kTiming); // a check goes
    if (state == S::Taken)
        a.Step(E::CheckHeld, now, true, 0, kTiming);
    return a;
}

// Used only to make failure messages readable. The switch has no default, so a compiler can warn
// when a state is added without a name here; the fallback after it serves values outside the enum.
const char *Name(S s) {
    switch (s) {
    case S::None:
        return "None";
    case S::Asked:
        return "Asked";
    case S::Checking:
        return "Checking";
    case S::Waiting:
        return "Waiting";
    case S::Taken:
        return "Taken";
    }
    return "?";
}

} // namespace

// Each case brings a fresh request to its starting state through real steps, applies one event and
// compares the four outcomes: matched, state, send and then. Cases share nothing, so their order
// does not matter.
TEST(SyncAsk, EachStateAndEventAsTheOperatorAndTheProtocolExpect) {
    struct Case {
        S from;
        int stale;    // answers from before the request that may still come
        // Decides the Nudge cases: 10 ms after reaching Asked nothing is sent, while at 1000 ms,
        // when a repeat is due, the nudge sends a check.
        qint64 later; // ms after reaching the state
        bool member;  // the station asked is a member
        E on;
        // True does not mean that the state moves or that anything is sent: an early Nudge
        // matches, yet stays in its state with nothing to do.
        bool matched; // false: the event changes nothing
        S to;
        D send;
        T then;
        const char *why;
    };
    // The stale count decides how a check's answer is read. In Checking, CheckOther with one stale
    // answer left uses that one up and stays; with none left it means the request was not taken,
    // so it goes again. CheckHeld leads to Taken even with a stale answer left, but in Asked,
    // before this request's first check, it is only used up. Once Taken, a late answer or refusal
    // just ends the request, without pairing again or telling the operator.
    const std::vector<Case> cases = {
        {S::None, 0, 0, true, E::Request, true, S::Asked, D::Request, T::Nothing, "the operator asks"},
        {S::None, 0, 0, true, E::Answer, true, S::None, D::Nothing, T::CountUnasked, "nobody asked"},
        {S::None, 0, 0, true, E::Refusal, true, S::None, D::Nothing, T::CountUnasked, "nobody asked"},
        {S::None, 0, 0, true, E::CheckHeld, false, S::None, D::Nothing, T::Nothing, "a re-pairing's answer"},
        {S::None, 0, 0, true, E::Due, false, S::None, D::Nothing, T::Nothing, "nothing to repeat"},
        {S::Asked, 0, 1000, true, E::Due, true, S::Checking, D::Check, T::Nothing, "did it take it?"},
        {S::Asked, 0, 1000, false, E::Due, true, S::Asked, D::RequestAgain, T::Nothing, "nobody to check"},
        {S::Asked, 0, 10, true, E::Nudge, true, S::Asked, D::Nothing, T::Nothing, "it went just now"},
        {S::Asked, 0, 1000, true, E::Nudge, true, S::Checking, D::Check, T::Nothing, "its answer was lost"},
        {S::Asked, 2, 0, true, E::CheckOther, true, S::Asked, D::Nothing, T::ConsumeStale, "sent before"},
        {S::Asked, 2, 0, true, E::CheckHeld, true, S::Asked, D::Nothing, T::ConsumeStale, "sent before"},
        {S::Asked, 0, 0, true, E::CheckOther, true, S::Asked, D::Nothing, T::Nothing, "no check asked yet"},
        {S::Asked, 0, 0, true, E::Answer, true, S::None, D::Nothing, T::Pair, "yes"},
        {S::Asked, 0, 0, true, E::Refusal, true, S::None, D::Nothing, T::TellRefused, "no"},
        {S::Asked, 0, 0, true, E::Paired, true, S::Waiting, D::Nothing, T::Nothing, "paired by its check"},
        {S::Asked, 0, 0, true, E::Expired, true, S::None, D::Nothing, T::Nothing, "no answer in time"},
        {S::Asked, 0, 0, true, E::Request, true, S::Asked, D::Request, T::Nothing, "asked again"},
        {S::Checking, 0, 0, true, E::CheckHeld, true, S::Taken, D::Nothing, T::PairChecked, "it took it"},
        {S::Checking, 0, 0, true, E::CheckOther, true, S::Asked, D::RequestAgain, T::Nothing, "it did not"},
        {S::Checking, 1, 0, true, E::CheckOther, true, S::Checking, D::Nothing, T::ConsumeStale,
         "from before"},
        {S::Checking, 1, 0, true, E::CheckHeld, true, S::Taken, D::Nothing, T::PairChecked, "held is held"},
        {S::Checking, 0, 1000, true, E::Due, true, S::Checking, D::Check, T::Nothing, "asked again"},
        {S::Checking, 0, 1000, false, E::Due, true, S::Asked, D::RequestAgain, T::Nothing, "it left"},
        {S::Checking, 0, 10, true, E::Nudge, true, S::Checking, D::Nothing, T::Nothing, "a check just went"},
        {S::Checking, 0, 0, true, E::Answer, true, S::None, D::Nothing, T::Pair, "yes at last"},
        {S::Checking, 0, 0, true, E::Paired, true, S::Waiting, D::Nothing, T::Nothing, "paired meanwhile"},
        {S::Waiting, 0, 0, true, E::Due, false, S::Waiting, D::Nothing, T::Nothing, "no more repeats"},
        {S::Waiting, 0, 0, true, E::Nudge, false, S::Waiting, D::Nothing, T::Nothing, "no more repeats"},
        {S::Waiting, 0, 0, true, E::CheckHeld, false, S::Waiting, D::Nothing, T::Nothing, "a re-pairing's"},
        {S::Waiting, 0, 0, true, E::Answer, true, S::None, D::Nothing, T::Pair, "the operator asked"},
        {S::Waiting, 0, 0, true, E::Refusal, true, S::None, D::Nothing, T::TellRefused, "no"},
        {S::Waiting, 0, 0, true, E::Expired, true, S::None, D::Nothing, T::Nothing, "no answer in time"},
        {S::Taken, 0, 0, true, E::Answer, true, S::None, D::Nothing, T::Nothing, "its late answer"},
        {S::Taken, 0, 0, true, E::Refusal, true, S::None, D::Nothing, T::Nothing, "its late answer"},
        {S::Taken, 0, 0, true, E::Due, false, S::Taken, D::Nothing, T::Nothing, "paired"},
        {S::Taken, 0, 0, true, E::Expired, false, S::Taken, D::Nothing, T::Nothing, "paired"},
        {S::Taken, 0, 0, true, E::Request, true, S::Asked, D::Request, T::Nothing, "asked anew"},
    };
    for (const Case &c : cases) {
        qint64 now = 0;
        SyncAsk a = At(c.from, c.stale, now);
        // An assertion, not an expectation: if the starting state was not reached, the outcomes
        // below would mean nothing, so the whole test stops here.
        ASSERT_EQ(a.state(), c.from) << Name(c.from);
        // The 3 is a stale count unlike any in the cases. A CheckOther in Checking with c.stale at
        // 0 must still send the request again, so the decision rests on the count kept from the
        // request, not on the one passed with this event.
        const SyncAsk::Result r = a.Step(c.on, now + c.later, c.member, 3, kTiming);
        const std::string at = std::string(Name(c.from)) + ", " + c.why;
        EXPECT_EQ(r.matched, c.matched) << at;
        EXPECT_EQ(a.state(), c.to) << at << ": " << Name(a.state());
        EXPECT_EQ(r.send, c.send) << at;
        EXPECT_EQ(r.then, c.then) << at;
    }
}

// The repeats of a request whose answer never comes: checks a second apart while keen, then
// waits doubling to the longest; the request again resets the checks, and its answer is awaited
// answerMs from the operator's request, not from a repeat.
TEST(SyncAsk, RepeatsGoASecondApartThenLessAndLessOftenAndTheAnswerIsAwaitedFromTheRequest) {
    SyncAsk a;
    qint64 now = 0;
    a.Step(E::Request, now, true, 0, kTiming);
    std::vector<qint64> gaps;
    for (int i = 0; i < 12; ++i) {
        // Each step is taken exactly when the request says it is due, so every gap is measured
        // from the step before; the first runs from the request to the first check.
        const qint64 due = a.DueAt();
        gaps.push_back(due - now);
        now = due;
        EXPECT_EQ(a.Step(E::Due, now, true, 0, kTiming).send, D::Check);
    }
    // After each of the first four checks the gap stays at 1000; after the fifth it starts to
    // double. Doubling 16000 would give 32000, which is held to 30000.
    EXPECT_EQ(gaps, (std::vector<qint64>{1000, 1000, 1000, 1000, 1000, 2000, 4000, 8000, 16000, 30000, 30000,
                                         30000}));
    EXPECT_EQ(a.Checks(), 12);
    // No stale answers are left from the first request, so this answer counts and the request goes
    // again. The 2 passed here becomes the new stale count.
    EXPECT_EQ(a.Step(E::CheckOther, now, true, 2, kTiming).send, D::RequestAgain);
    EXPECT_EQ(a.Checks(), 0);
    EXPECT_EQ(a.StaleLeft(), 2) << "the answers it may still send from before";
    // Sending the request again sets the count of checks to zero but does not bring back the short
    // gaps: the next repeat is a full 30000 away.
    EXPECT_EQ(a.DueAt() - now, 30000);
    // The request went at 0, so 600000 is the last moment an answer is awaited. The gaps above add
    // up to 125000; counted from the repeat sent then, the limit would be 725000 and the next line
    // would fail.
    EXPECT_TRUE(a.Awaits(600000, kTiming));
    EXPECT_FALSE(a.Awaits(600001, kTiming));
    // Two answers from before the request reached it, then one after: only that one sends it again.
    a.Step(E::Due, a.DueAt(), true, 0, kTiming);
    // The Due just before is needed to get back to Checking, where a CheckOther can send the
    // request again. The stale count then goes from 2 to 1 to 0, and the third answer is the first
    // to count.
    EXPECT_EQ(a.Step(E::CheckOther, now, true, 0, kTiming).then, T::ConsumeStale);
    EXPECT_EQ(a.Step(E::CheckOther, now, true, 0, kTiming).then, T::ConsumeStale);
    EXPECT_EQ(a.Step(E::CheckOther, now, true, 0, kTiming).send, D::RequestAgain);
}

// No row of the pairing's tables is shadowed by an earlier one (it would never decide).
TEST(SyncAsk, NoRowIsShadowed) {
    // Rows are compared with those before them for the same state and event. An earlier row with
    // the same condition, or with Always, would be taken first; an Always row placed last is a
    // fallback and passes. Two different conditions that can hold together are not compared. The
    // parameters are auto because each table has its own row and condition types.
    const auto check = [](auto table, auto always) {
        for (size_t i = 0; i < table.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(table[j].from == table[i].from && table[j].on == table[i].on &&
                             (table[j].when == table[i].when || table[j].when == always))
                    << "row " << i << " is shadowed by row " << j;
    };
    check(SyncAsk::Table(), SyncAsk::When::Always);
    check(tarvik::lan::SyncReply::Table(), tarvik::lan::SyncReply::When::Always);
    check(tarvik::lan::NameProof::Table(), tarvik::lan::NameProof::When::Always);
}

// The reply to a member's sync request, case by case: one question to the operator at a time, a
// request in a partner's name from elsewhere refused whatever waits, a refusal repeated alike to
// the same request while it is remembered, and the pairing's answer once it is made.
TEST(SyncReply, EachStateAndEventAsTheOperatorAndTheProtocolExpect) {
    using RS = tarvik::lan::SyncReply::State;
    using RE = tarvik::lan::SyncReply::Event;
    using RD = tarvik::lan::SyncReply::Send;
    using RT = tarvik::lan::SyncReply::Then;
    using tarvik::lan::SyncReply;
    const int answerMs = 600000;
    // The hex escape ends at the "l", which is no hex digit. Text beginning with a digit or a
    // letter from a to f right after \x02 would be read as part of the escape.
    const QString request = "S2\x02log2", other = "S9\x02log9";
    // A reply brought to a state at time 1000.
    const auto at = [&](RS s) {
        SyncReply r;
        if (s == RS::None)
            return r;
        // The operator can only answer a question that was asked, so Pairing and Refused are both
        // reached through this request. It is also the request that a later refusal is remembered
        // for.
        r.Step(RE::Request, 1000, {}, request, answerMs);
        if (s == RS::Pairing)
            r.Step(RE::Yes, 1000, {}, request, answerMs);
        if (s == RS::Refused)
            r.Step(RE::No, 1000, {}, "???", answerMs);
        return r;
    };
    struct Case {
        RS from;
        SyncReply::Facts facts;
        qint64 now;
        RE on;
        // Its meaning depends on the event: with Request it is the request itself, compared with
        // the one refused; with No and YesNoLog it is the refusal's text, which is kept for
        // repeating.
        QString text;
        RS to;
        RD send;
        RT then;
        const char *why;
    };
    // Each of the last three sets a single flag, and the flag outweighs the state in the cases
    // below. A request from elsewhere is refused even in Asking, without disturbing the open
    // question; a partner gets the own answer even in Refused; with the third flag nothing is sent
    // and no question is put.
    const SyncReply::Facts none, elsewhere{true, false, false}, partner{false, true, false},
        lost{false, false, true};
    // A refusal made at 1000 is remembered for answerMs: at 2000 the same request gets it again,
    // at 601001 it is forgotten and the operator is asked anew. A different request is put to the
    // operator at once, even while the refusal is remembered.
    const std::vector<Case> cases = {
        {RS::None, none, 2000, RE::Request, request, RS::Asking, RD::Nothing, RT::AskOperator, "asked"},
        {RS::None, elsewhere, 2000, RE::Request, request, RS::None, RD::Refusal, RT::TellRefusedElsewhere,
         "moved"},
        {RS::None, partner, 2000, RE::Request, request, RS::None, RD::Own, RT::Nothing,
         "its answer was lost"},
        {RS::None, lost, 2000, RE::Request, request, RS::None, RD::Nothing, RT::Nothing, "one question"},
        {RS::Asking, none, 2000, RE::Request, request, RS::Asking, RD::Nothing, RT::Nothing, "asked already"},
        {RS::Asking, elsewhere, 2000, RE::Request, request, RS::Asking, RD::Refusal, RT::TellRefusedElsewhere,
         ""},
        {RS::Asking, none, 2000, RE::Yes, request, RS::Pairing, RD::Nothing, RT::Pair, "yes"},
        {RS::Asking, none, 2000, RE::No, "???", RS::Refused, RD::Refusal, RT::Nothing, "no"},
        {RS::Asking, none, 2000, RE::YesNoLog, "no log", RS::Refused, RD::NoLog, RT::Nothing, "no log open"},
        {RS::Pairing, none, 2000, RE::Request, request, RS::Pairing, RD::Nothing, RT::Nothing, "pairing"},
        {RS::Pairing, none, 2000, RE::Paired, request, RS::None, RD::Own, RT::Nothing, "paired: yes"},
        {RS::Refused, none, 2000, RE::Request, request, RS::Refused, RD::RefusedAgain, RT::Nothing, "lost"},
        {RS::Refused, none, 2000, RE::Request, other, RS::Asking, RD::Nothing, RT::AskOperator, "another"},
        {RS::Refused, none, 1000 + answerMs + 1, RE::Request, request, RS::Asking, RD::Nothing,
         RT::AskOperator, "forgotten"},
        {RS::Refused, partner, 2000, RE::Request, request, RS::Refused, RD::Own, RT::Nothing, "paired since"},
        {RS::Refused, lost, 2000, RE::Request, request, RS::Refused, RD::Nothing, RT::Nothing,
         "one question"},
        {RS::None, none, 2000, RE::Yes, request, RS::None, RD::Nothing, RT::Nothing, "nobody asked"},
        {RS::Refused, none, 2000, RE::Paired, request, RS::Refused, RD::Nothing, RT::Nothing,
         "nothing pairs"},
    };
    for (const Case &c : cases) {
        SyncReply r = at(c.from);
        // Stops the test if the steps in the helper no longer lead to the starting state.
        ASSERT_EQ(r.state(), c.from);
        const SyncReply::Result got = r.Step(c.on, c.now, c.facts, c.text, answerMs);
        EXPECT_EQ(r.state(), c.to) << c.why;
        EXPECT_EQ(got.send, c.send) << c.why;
        EXPECT_EQ(got.then, c.then) << c.why;
    }
    // The refusal remembered is the one that went.
    SyncReply r = at(RS::Asking);
    // The refusal's text is given at 2000, and the same request comes back at 3000, well within
    // answerMs, so it is answered from memory instead of being asked again.
    r.Step(RE::YesNoLog, 2000, {}, "no log", answerMs);
    EXPECT_EQ(r.Refusal(), "no log");
    EXPECT_EQ(r.Step(RE::Request, 3000, {}, request, answerMs).send, RD::RefusedAgain);
    // The repeat was stepped with the request as its text; the remembered refusal must not have
    // been overwritten by it.
    EXPECT_EQ(r.Refusal(), "no log");
}
