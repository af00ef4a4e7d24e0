/*
 * Drives timers by hand through Fire() and by the event loop, and checks the mode, the remaining
 * time and the number of Action calls that result. Timers with a 1 ms period are left to run while
 * the loop is pumped; those with a long period have RemainingMs() compared with bounds wide enough
 * for timing jitter.
 */
#include "framework/gui/Framework.h"

#include <gtest/gtest.h>

namespace {

// Runs the event loop until `done` or about two seconds have passed.
template <class F> bool WaitFor(F done) {
    for (int i = 0; i < 400 && !done(); ++i)
        fw::DoEvents(5);
    // Asks once more, so that a condition met during the last DoEvents still counts.
    return done();
}

TEST(GuiTimer, ModesAsATable) {
    struct Case {
        int mode;
        int firesExpected; // after Fire() twice
        int modeAfter;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 2}};
    for (const Case &c : cases) {
        // The period of 100 seconds keeps the clock out of it: both fires come from the calls
        // below.
        fw::Timer t(nullptr, 100000, c.mode);
        int fires = 0;
        t.Action = [&] { ++fires; };
        t.Fire();
        t.Fire();
        EXPECT_EQ(fires, c.firesExpected) << "mode " << c.mode;
        EXPECT_EQ(t.Mode(), c.modeAfter) << "mode " << c.mode;
        EXPECT_EQ(t.RemainingMs() >= 0, c.modeAfter != 0) << "mode " << c.mode;
    }
}

TEST(GuiTimer, SingleShotReadsModeZeroInsideItsAction) {
    fw::Timer t(nullptr, 1, fw::Timer::ModeSingle);
    int modeSeen = -1, fires = 0;
    t.Action = [&] {
        modeSeen = t.Mode();
        ++fires;
    };
    ASSERT_TRUE(WaitFor([&] { return fires > 0; }));
    // Twenty further periods give a wrong second fire time to show.
    fw::DoEvents(20);
    EXPECT_EQ(modeSeen, 0);
    EXPECT_EQ(fires, 1); // fired once only
}

TEST(GuiTimer, SingleShotMayRearmItselfInItsAction) {
    fw::Timer t(nullptr, 1, fw::Timer::ModeSingle);
    int fires = 0;
    t.Action = [&] {
        if (++fires < 3)
            t.SetMode(fw::Timer::ModeSingle);
    };
    ASSERT_TRUE(WaitFor([&] { return fires >= 3; }));
    EXPECT_EQ(t.Mode(), 0);
}

TEST(GuiTimer, MultipleKeepsFiringUntilSwitchedOff) {
    fw::Timer t(nullptr, 1, fw::Timer::ModeMultiple);
    int fires = 0;
    t.Action = [&] {
        if (++fires == 3)
            t.SetMode(fw::Timer::ModeOff);
    };
    ASSERT_TRUE(WaitFor([&] { return fires >= 3; }));
    fw::DoEvents(20);
    EXPECT_EQ(fires, 3);
}

TEST(GuiTimer, ResetOnRunningTimerRestartsTheFullPeriod) {
    fw::Timer t(nullptr, 10000, fw::Timer::ModeMultiple);
    fw::DoEvents(2000);
    int before = t.RemainingMs();
    ASSERT_GT(before, 0);
    // About 8000 ms should be left. Being below 8500 proves that the countdown ran, so the 9000 or
    // more after Reset() cannot be the old one.
    ASSERT_LT(before, 8500);
    t.Reset();
    EXPECT_GE(t.RemainingMs(), 9000);
    EXPECT_EQ(t.Mode(), 2);
}

TEST(GuiTimer, ResetOnOffTimerLeavesItOff) {
    fw::Timer t(nullptr, 1, fw::Timer::ModeOff);
    int fires = 0;
    t.Action = [&] { ++fires; };
    t.Reset();
    EXPECT_EQ(t.Mode(), 0);
    EXPECT_EQ(t.RemainingMs(), -1);
    fw::DoEvents(20);
    EXPECT_EQ(fires, 0);
}

TEST(GuiTimer, PeriodSetOnRunningTimerCountsFromThen) {
    fw::Timer t(nullptr, 10000, fw::Timer::ModeMultiple);
    fw::DoEvents(2000);
    t.SetPeriod(20000);
    // Counted from the timer's start, about 18000 ms would be left, which fails here.
    EXPECT_GE(t.RemainingMs(), 19000);
    // An off timer stays off when its period changes.
    fw::Timer off(nullptr, 100, fw::Timer::ModeOff);
    off.SetPeriod(50);
    EXPECT_EQ(off.RemainingMs(), -1);
}

TEST(GuiTimer, DisabledTimerDoesNotFire) {
    fw::Timer t(nullptr, 1, fw::Timer::ModeMultiple);
    int fires = 0;
    t.Action = [&] { ++fires; };
    t.SetEnabled(false);
    fw::DoEvents(20);
    EXPECT_EQ(fires, 0);
}

} // namespace
