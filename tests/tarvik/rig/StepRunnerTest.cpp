// Steps on timers: order, pauses, steps handed over meanwhile, clearing, and
// the end of the runner while a pause is under way.

#include "tarvik/rig/StepRunner.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

using namespace TRCVR;

namespace {

class Steps : public ::testing::Test {
protected:
    StepRunner::Step Note(const char *what) {
        return StepRunner::Do([this, what] { log += QString::fromLatin1(what); });
    }
    FakeClock clock;
    std::unique_ptr<StepRunner> runner = std::make_unique<StepRunner>([this]() -> Clock & { return clock; });
    QString log;
};

TEST_F(Steps, PausesHandBackAndLaterStepsQueue) {
    runner->Run({Note("a"), StepRunner::Pause(20), Note("b"), StepRunner::Pause(0), Note("c")});
    EXPECT_EQ(log, "a"); // up to the first pause, then back to the caller
    runner->Run({Note("d")});
    EXPECT_EQ(log, "a"); // behind the waiting ones
    clock.Advance(19);
    EXPECT_EQ(log, "a");
    clock.Advance(1); // and the pause of 0 ms, due at once
    EXPECT_EQ(log, "abcd");
    EXPECT_FALSE(runner->Busy());
    // Steps an action hands over join the end; a pause at the end holds later steps back.
    runner->Run({StepRunner::Do([this] { runner->Run({Note("f")}); }), Note("e"), StepRunner::Pause(5)});
    runner->Run({Note("g")});
    EXPECT_EQ(log, "abcde");
    EXPECT_TRUE(runner->Busy());
    clock.RunAll();
    EXPECT_EQ(log, "abcdefg");
    EXPECT_EQ(clock.waits, std::vector<int>({20, 0, 5}));
}

TEST_F(Steps, ClearFinishAndEnd) {
    runner->Run({Note("a"), StepRunner::Pause(10), Note("b")});
    runner->Clear();
    runner->Run({Note("c")}); // not held by the dropped pause
    clock.RunAll();
    EXPECT_EQ(log, "ac");
    runner->Run({Note("d"), StepRunner::Pause(10), Note("e"), StepRunner::Pause(7), Note("f")});
    std::vector<int> slept;
    runner->Finish([&](int ms) { slept.push_back(ms); });
    EXPECT_EQ(log, "acdef");
    EXPECT_EQ(slept, std::vector<int>({10, 7})); // the one under way in full
    clock.RunAll();                              // the timer of the pause that was under way does nothing
    EXPECT_EQ(log, "acdef");
    runner->Run({Note("g"), StepRunner::Pause(10), Note("h")});
    runner.reset();
    clock.RunAll();
    EXPECT_EQ(log, "acdefg");
}

} // namespace
