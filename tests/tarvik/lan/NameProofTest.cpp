// The proof that a member names itself, case by case: a question at a time nobody can foresee,
// answered in time, with nothing unasked since it was planned.
#include "tarvik/lan/NameProof.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using tarvik::lan::NameProof;
using S = NameProof::State;
using E = NameProof::Event;
using D = NameProof::Send;
using T = NameProof::Then;

namespace {

// With these numbers a question planned at time t falls due between t + 1000 and t + 9999, and an
// answer 1001 after its question is already too late.
const NameProof::Timing kTiming{1000, 1000, 10000};

// The draw is fixed at 4000, so due times can be worked out by hand: a plan made at 0 falls due at
// 0 + 1000 + 4000 = 5000, one made at 5200 at 10200.
NameProof::Input In(qint64 now, qint64 askedAt, const QString &station = "S2", bool holds = true) {
    return {now, askedAt, station, "log", holds, [] { return quint64(4000); }};
}

} // namespace

TEST(NameProof, EachStateAndEventAsAForgerOfAddressesCannotFoolIt) {
    // Steps from a fresh proof at time 0: each is (event, now, askedAt, what it names, holds).
    struct Step {
        E on;
        // The caller passes in both times, so no case waits on a real clock; askedAt is -1 as long
        // as no question has gone out.
        qint64 now, askedAt;
        QString station = "S2";
        bool holds = true;
    };
    // Planned at 0 (its question due at 5000), asked at 5000.
    const std::vector<Step> planned = {{E::Need, 0, -1}};
    const std::vector<Step> asked = {{E::Need, 0, -1}, {E::Due, 5000, 5000}};
    const std::vector<Step> proven = {{E::Need, 0, -1}, {E::Due, 5000, 5000}, {E::Answer, 5300, 5000}};
    // Only the answer carries false here. The Need that follows in the table passes true by
    // default and is still refused, so what counts is what the answer said.
    const std::vector<Step> provenNoTable = {
        {E::Need, 0, -1}, {E::Due, 5000, 5000}, {E::Answer, 5300, 5000, "S2", false}};
    // The steps in before only bring the proof to a state, and their results go unchecked; the
    // expectations hold for the one step after them.
    struct Case {
        std::vector<Step> before;
        Step step;
        S to;
        D send;
        T then;
        const char *why;
    };
    // In the longest row the answer at 5300 arrives after the plan made at 5200 for S3, which
    // spoils that plan: the answer at 10300 is in time for the question of 10200 and still proves
    // nothing.
    const std::vector<Case> cases = {
        {{}, {E::Need, 0, -1}, S::Planned, D::Nothing, T::Plan, "nothing shows it yet"},
        {{}, {E::Answer, 10, 5}, S::None, D::Nothing, T::Nothing, "an answer proves nothing unplanned"},
        {planned, {E::Need, 100, -1}, S::Planned, D::Nothing, T::Nothing, "planned already"},
        {planned, {E::Due, 5000, 5000}, S::Asked, D::Check, T::Nothing, "its time came"},
        {asked, {E::Answer, 5300, 5000}, S::Proven, D::Nothing, T::Nothing, "in time"},
        {asked, {E::Answer, 6001, 5000}, S::None, D::Nothing, T::Nothing, "too late"},
        {asked, {E::Answer, 5300, 4000}, S::None, D::Nothing, T::Nothing, "the answer of another check"},
        {{{E::Need, 0, -1}, {E::Answer, 200, -1}, {E::Due, 5000, 5000}},
         {E::Answer, 5300, 5000},
         S::None,
         D::Nothing,
         T::Nothing,
         "an answer came unasked since the plan"},
        {{{E::Need, 0, -1},
          {E::Due, 5000, 5000},
          {E::Answer, 5100, 5000},
          {E::Need, 5200, 5000, "S3"},
          {E::Answer, 5300, 5000},
          {E::Due, 10200, 10200}},
         {E::Answer, 10300, 10200, "S3"},
         S::None,
         D::Nothing,
         T::Nothing,
         "a second answer to a check answered already counts as unasked"},
        {asked, {E::Need, 5500, 5000}, S::Asked, D::Nothing, T::Nothing, "its answer may still come"},
        {asked, {E::Need, 6001, 5000}, S::Planned, D::Nothing, T::Plan, "not answered in time"},
        {proven, {E::Need, 7000, 5000}, S::Proven, D::Nothing, T::AskOperator, "the operator is asked"},
        {proven, {E::Need, 7000, 5000, "S3"}, S::Planned, D::Nothing, T::Plan, "it names another now"},
        {provenNoTable, {E::Need, 7000, 5000, "S2"}, S::None, D::Nothing, T::Refuse, "it never paired"},
        {proven, {E::Answer, 9000, 5000}, S::Proven, D::Nothing, T::Nothing, "answers go on"},
        {proven, {E::Due, 9000, 5000}, S::Proven, D::Nothing, T::Nothing, "nothing planned"},
    };
    for (const Case &c : cases) {
        // A fresh proof for each row, so the order of the rows does not matter.
        NameProof p;
        for (const Step &s : c.before)
            p.Step(s.on, In(s.now, s.askedAt, s.station, s.holds), kTiming);
        const auto r =
            p.Step(c.step.on, In(c.step.now, c.step.askedAt, c.step.station, c.step.holds), kTiming);
        EXPECT_EQ(p.state(), c.to) << c.why;
        EXPECT_EQ(r.send, c.send) << c.why;
        EXPECT_EQ(r.then, c.then) << c.why;
    }
}

// The question goes at a time drawn in the range, not before the least wait, and only when due.
TEST(NameProof, TheQuestionGoesAtATimeDrawnInTheRange) {
    // Both ends of the range and the wrap past it: planned at 1000, these draws fall due at 2000,
    // 10999, 2000 again and 5789.
    for (const quint64 drawn : {quint64(0), quint64(8999), quint64(9000), quint64(123456789)}) {
        NameProof p;
        NameProof::Input in{1000, -1, "S2", "log", false, [drawn] { return drawn; }};
        p.Step(E::Need, in, kTiming);
        EXPECT_EQ(p.DueAt(), 1000 + 1000 + qint64(drawn % 9000)) << drawn;
    }
    NameProof p;
    int draws = 0;
    // The counter is captured by reference, so it must outlive the input that holds the lambda.
    NameProof::Input in{0, -1, "S2", "log", false, [&draws] { return quint64(++draws); }};
    p.Step(E::Need, in, kTiming);
    // A second draw here would let repeated needs keep moving the time of the question.
    p.Step(E::Need, in, kTiming);
    EXPECT_EQ(draws, 1) << "a plan draws once";
}
