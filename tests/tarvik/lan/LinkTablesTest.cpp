// The link's tables beside the pairing's: the judgement of a partner's log by its answers
// (OlderAnswer), the requests a member is asked again (JoinAsks) and the lost pairing put to the
// operator (LostAsk), case by case as a station's operator and protocol expect them, and no row of
// any of them shadowed by an earlier one (it would never decide).
#include "tarvik/lan/JoinAsks.h"
#include "tarvik/lan/LostAsk.h"
#include "tarvik/lan/OlderAnswer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tarvik::lan;

// No row of the table is shadowed: an earlier row of the same state and event with the same
// condition, or with one that always holds, would decide in its place.
template <class Table, class When> void NoRowShadowed(const Table &table, When always) {
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(table[j].from == table[i].from && table[j].on == table[i].on &&
                         (table[j].when == table[i].when || table[j].when == always))
                << "row " << i << " is shadowed by row " << j;
}

TEST(LinkTables, NoRowIsShadowed) {
    NoRowShadowed(OlderAnswer::Table(), OlderAnswer::When::Always);
    NoRowShadowed(JoinAsks::Table(), JoinAsks::When::Always);
    NoRowShadowed(LostAsk::Table(), LostAsk::When::Always);
}

// Of the older-log table every row decides some answer: each combination of what an answer can
// show is tried in each state, and every row is the first to hold for one of them.
TEST(LinkTables, EveryRowOfTheOlderLogTableDecidesSomeAnswer) {
    const auto table = OlderAnswer::Table();
    std::vector<bool> decided(table.size(), false);
    for (const OlderAnswer::State s : {OlderAnswer::State::Trusted, OlderAnswer::State::Doubted})
        for (int bits = 0; bits < (1 << 7); ++bits) {
            OlderAnswer::Facts f;
            f.older = bits & 1;
            f.olderWhenAsked = bits & 2;
            f.asked = bits & 4;
            f.held = bits & 8;
            f.resentLately = bits & 16;
            f.budget = bits & 32;
            const bool recent = bits & 64;
            if (f.olderWhenAsked && !f.asked)
                continue; // nothing held when nobody asked
            if (const auto *row = DecidingRow(table, s, OlderAnswer::Event::Answer, [&](OlderAnswer::When w) {
                    return OlderAnswer::Holds(w, f, recent);
                }))
                decided[size_t(row - table.data())] = true;
        }
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_TRUE(decided[i]) << "row " << i << " decides nothing";
}

// A partner's answers, one after the other, and what the table makes of each.
TEST(LinkTables, APartnersLogIsOlderOnlyByAnAnswerToThisLogsQuestion) {
    using S = OlderAnswer::State;
    using D = OlderAnswer::Send;
    using T = OlderAnswer::Then;
    constexpr qint64 kQuiet = 2500;
    const OlderAnswer::Facts notOlderAsked{false, false, true, true, false, true};
    const OlderAnswer::Facts notOlderUnasked{false, false, false, true, false, true};
    const OlderAnswer::Facts olderUnasked{true, false, false, true, false, true};
    const OlderAnswer::Facts olderNotThen{true, false, true, true, false, true};
    const OlderAnswer::Facts olderShown{true, true, true, true, false, true};
    const OlderAnswer::Facts notOlderAskedNoNumbers{false, false, true, false, false, true};
    OlderAnswer::Facts olderResent = olderShown;
    olderResent.resentLately = true;
    OlderAnswer::Facts olderNoBudget = olderShown;
    olderNoBudget.budget = false;
    const struct {
        const char *why;
        std::vector<OlderAnswer::Facts> before; // the answers that brought it to its state
        qint64 later;                           // ms after them
        OlderAnswer::Facts answer;
        S to;
        D send;
        T then;
    } cases[] = {
        {"nothing older, asked: its run counts", {}, 0, notOlderAsked, S::Trusted, D::Nothing, T::TakeRun},
        {"nothing older, unasked: nothing", {}, 0, notOlderUnasked, S::Trusted, D::Nothing, T::Nothing},
        {"older, nobody asked: asked again", {}, 0, olderUnasked, S::Doubted, D::CheckSoon, T::Nothing},
        {"older now, not by what it held then: asked again",
         {},
         0,
         olderNotThen,
         S::Doubted,
         D::CheckSoon,
         T::Nothing},
        {"older, shown: all of it goes again", {}, 0, olderShown, S::Trusted, D::Nothing, T::SendAll},
        {"shown, but it went lately", {}, 0, olderResent, S::Trusted, D::CheckAtResendEnd, T::Nothing},
        {"shown, but the budget is spent", {}, 0, olderNoBudget, S::Trusted, D::CheckAtBudget, T::Nothing},
        {"a doubt ends with an answer to this log's question",
         {olderUnasked},
         1000,
         notOlderAsked,
         S::Trusted,
         D::Nothing,
         T::TakeRun},
        {"a doubt stays with an unasked answer, asked again",
         {olderUnasked},
         1000,
         notOlderUnasked,
         S::Doubted,
         D::CheckSoon,
         T::Nothing},
        {"an old doubt asks no more",
         {olderUnasked},
         60 * kQuiet,
         notOlderUnasked,
         S::Doubted,
         D::Nothing,
         T::Nothing},
        {"an answer without this log's numbers ends no doubt",
         {olderUnasked},
         1000,
         notOlderAskedNoNumbers,
         S::Doubted,
         D::CheckSoon,
         T::TakeRun},
        {"a doubt shown: all of it goes",
         {olderUnasked},
         1000,
         olderShown,
         S::Trusted,
         D::Nothing,
         T::SendAll},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        OlderAnswer judge;
        for (const OlderAnswer::Facts &f : c.before)
            judge.Step(f, 0, kQuiet);
        const OlderAnswer::Result r = judge.Step(c.answer, c.later, kQuiet);
        EXPECT_EQ(judge.state(), c.to);
        EXPECT_EQ(r.send, c.send);
        EXPECT_EQ(r.then, c.then);
    }
}

// What a member is asked, and asked again.
TEST(LinkTables, AMemberIsAskedUntilItAnswersLessAndLessOften) {
    const JoinAsks::Timing t{1000, 30000, 10000};
    JoinAsks j;
    j.Step(JoinAsks::Event::Join, {0}, t);
    EXPECT_EQ(j.state(), JoinAsks::State::Joining);
    EXPECT_EQ(j.DueAt(), 30);
    EXPECT_EQ(j.Due(30, t), QList<int>({1}));
    j.Step(JoinAsks::Event::Answer, {40, 2}, t);   // it answers the band before it was asked
    EXPECT_EQ(j.Due(120, t), QList<int>({3, 13})); // the band is not asked again
    EXPECT_EQ(j.state(), JoinAsks::State::Asking);
    // Unanswered, asked again at 1 s, then 2 s, 4 s... at most 30 s apart.
    EXPECT_EQ(j.DueAt(), 1120);
    EXPECT_EQ(j.Due(1120, t), QList<int>({1, 3, 13}));
    EXPECT_EQ(j.DueAt(), 3120);
    qint64 at = 3120;
    for (int i = 0; i < 10; ++i) {
        j.Due(at, t);
        at = j.DueAt();
    }
    const qint64 wait = at;
    j.Due(at, t);
    EXPECT_EQ(j.DueAt() - wait, 30000) << "the longest wait";
    // It asks something: it is there, what it has not answered goes again within a second.
    j.Step(JoinAsks::Event::Asks, {wait + 10}, t);
    EXPECT_EQ(j.DueAt(), wait + 1010);
    // Its answers end it.
    for (const int c : {1, 3, 13})
        j.Step(JoinAsks::Event::Answer, {wait + 20, c}, t);
    EXPECT_EQ(j.state(), JoinAsks::State::Quiet);
    EXPECT_EQ(j.DueAt(), -1);
    // A check asked later is one more of them, now or at a time.
    EXPECT_EQ(j.Step(JoinAsks::Event::Check, {wait + 30}, t).commands, QList<int>({13}));
    EXPECT_TRUE(j.Unanswered(13));
    EXPECT_EQ(j.DueAt(), wait + 1030);
    j.Step(JoinAsks::Event::CheckAt, {wait + 40, 0, wait + 5000}, t);
    EXPECT_EQ(j.DueAt(), wait + 5000);
    // A nudge once a second, a refusal once in the quiet time.
    EXPECT_EQ(j.Step(JoinAsks::Event::Unpaired, {100000}, t).send, JoinAsks::Send::Check);
    EXPECT_EQ(j.Step(JoinAsks::Event::Unpaired, {100500}, t).send, JoinAsks::Send::Nothing);
    EXPECT_EQ(j.Step(JoinAsks::Event::Unpaired, {101000}, t).send, JoinAsks::Send::Check);
    EXPECT_EQ(j.Step(JoinAsks::Event::Refuse, {100000}, t).send, JoinAsks::Send::Reject);
    EXPECT_EQ(j.Step(JoinAsks::Event::Refuse, {109999}, t).send, JoinAsks::Send::Nothing);
    EXPECT_EQ(j.Step(JoinAsks::Event::Refuse, {110000}, t).send, JoinAsks::Send::Reject);
    // A partner paired anew: its check soon, once a second however often it is told.
    JoinAsks p;
    p.Step(JoinAsks::Event::PartnersChanged, {200000}, t);
    p.Step(JoinAsks::Event::PartnersChanged, {200001}, t);
    EXPECT_EQ(p.Due(200000, t), QList<int>({13}));
    p.Step(JoinAsks::Event::Answer, {200010, 13}, t);
    p.Step(JoinAsks::Event::PartnersChanged, {200100}, t);
    EXPECT_EQ(p.DueAt(), 201000);
    EXPECT_EQ(p.Due(201000, t), QList<int>({13}));
    // The checks open: counted while their answer may come, the oldest answered first.
    JoinAsks c;
    c.CheckSent(0, PairingAsk{{}, 0});
    c.CheckSent(100, PairingAsk{{}, 100});
    EXPECT_EQ(c.OpenChecks(5000, 10000), 2);
    EXPECT_EQ(c.OpenChecks(10050, 10000), 1);
    const std::optional<PairingAsk> first = c.CheckAnswered();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->at, 0) << "what it held at the first check since the latest answer";
    EXPECT_FALSE(c.CheckAnswered()) << "an answer more is nobody's";
    EXPECT_EQ(c.OpenChecks(5000, 10000), 0);
}

// Whose lost pairing is put to the operator.
TEST(LinkTables, ALostPairingIsAskedOfOnceAndOneAtATime) {
    using D = LostAsk::Send;
    LostAsk l;
    const auto need = [&](qint64 now, const char *ip, const char *table, bool keyed, bool proven) {
        return l.Step(LostAsk::Event::Need, {now, ip, table, keyed, proven}).send;
    };
    EXPECT_EQ(need(0, "10.0.0.2", "t2", false, false), D::Nothing) << "nothing proves it";
    EXPECT_EQ(need(0, "10.0.0.2", "t2", false, true), D::Question);
    EXPECT_EQ(l.AskingIp(), "10.0.0.2");
    EXPECT_EQ(need(10, "10.0.0.3", "t3", false, true), D::Nothing) << "one question at a time";
    EXPECT_EQ(need(10, "10.0.0.4", "t4", true, false), D::Tell) << "the key proves it at once";
    EXPECT_EQ(need(20, "10.0.0.4", "t4", true, false), D::Nothing) << "told once";
    l.Step(LostAsk::Event::Answered, {30, "10.0.0.2", {}, false, false});
    EXPECT_TRUE(l.AskingIp().isEmpty());
    EXPECT_EQ(need(40, "10.0.0.3", "t3", false, true), D::Nothing) << "one a minute";
    EXPECT_EQ(need(LostAsk::kQuestionMs, "10.0.0.3", "t3", false, true), D::Question);
    l.Step(LostAsk::Event::Answered, {LostAsk::kQuestionMs + 1, "10.0.0.3", {}, false, false});
    EXPECT_EQ(need(3 * LostAsk::kQuestionMs, "10.0.0.2", "t9", false, true), D::Nothing)
        << "the address was asked";
    EXPECT_EQ(need(3 * LostAsk::kQuestionMs, "10.0.0.9", "t2", false, true), D::Nothing)
        << "the table was asked";
    // A table the operator removed asks no more at its address.
    l.Step(LostAsk::Event::Dropped, {0, "10.0.0.5", "t5", false, false});
    EXPECT_EQ(need(4 * LostAsk::kQuestionMs, "10.0.0.5", "t5", false, true), D::Nothing);
    EXPECT_EQ(need(4 * LostAsk::kQuestionMs, "10.0.0.5", "t6", false, true), D::Question);
}

} // namespace
