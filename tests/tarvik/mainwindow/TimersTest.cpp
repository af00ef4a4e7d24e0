// The nineteen timers (two of them the entry line's) after construction: mode, period, handler bound; the
// clock, the database-time check and the router keep-alive run at once.
#include "WinMainTestSupport.h"

namespace {

using tarvik::WinMain;
using wintest::MainWindowTest;

// Adds nothing to the base fixture, which takes a fresh main window for each test, so the timers
// are seen just as the constructor leaves them.
class Timers : public MainWindowTest {};

// One expected timer. The accessor is a plain function pointer taking the window, because the
// table is built before any window exists; lambdas without captures convert to it. The name serves
// as object name, as lookup key for FindControl and as trace text.
struct TimerRow {
    fw::Timer *(*timer)(WinMain &w);
    const char *name;
    // 0 is expected to be off after construction, 2 to be running already.
    int mode;
    // In milliseconds; for a running timer also the upper bound of the time remaining.
    int period;
};

const TimerRow kTimers[] = {
    {[](WinMain &w) { return w.TimerClock; }, "TimerClock", 2, 100},
    {[](WinMain &w) { return w.TimerKeepAlive; }, "TimerKeepAlive", 0, 3000},
    {[](WinMain &w) { return w.TimerBlinker; }, "TimerBlinker", 0, 500},
    {[](WinMain &w) { return w.TimerBand; }, "TimerBand", 0, 30000},
    {[](WinMain &w) { return w.Entry().TimerCheckPartitial; }, "TimerCheckPartitial", 0, 10},
    {[](WinMain &w) { return w.TimerServerTime; }, "TimerServerTime", 2, 5000},
    {[](WinMain &w) { return w.TimerCocoaPoll; }, "TimerCocoaPoll", 0, 200},
    {[](WinMain &w) { return w.Entry().TimerFocus; }, "TimerFocus", 0, 500},
    {[](WinMain &w) { return w.TimerKenwood; }, "TimerKenwood", 0, 1000},
    {[](WinMain &w) { return w.TimerMicroHam; }, "TimerMicroHam", 2, 5000},
    {[](WinMain &w) { return w.TimerMHRTTY; }, "TimerMHRTTY", 0, 180},
    {[](WinMain &w) { return w.TimerCW; }, "TimerCW", 0, 10},
    {[](WinMain &w) { return w.TimerKenwoodCW; }, "TimerKenwoodCW", 0, 200},
    {[](WinMain &w) { return w.TimerAutoCQ; }, "TimerAutoCQ", 0, 1000},
    {[](WinMain &w) { return w.TimerTXInit; }, "TimerTXInit", 0, 1000},
    {[](WinMain &w) { return w.TimerYaesu; }, "TimerYaesu", 0, 2500},
    {[](WinMain &w) { return w.TimerTXStatus; }, "TimerTXStatus", 0, 1000},
    {[](WinMain &w) { return w.TimerK3askPTT; }, "TimerK3askPTT", 0, 333},
    {[](WinMain &w) { return w.TimerK3RTTY; }, "TimerK3RTTY", 0, 180},
};

// The count comes from the window's own inventory, not from the table, so a timer added to the
// window fails here until the number is raised; its row in the table has to be added by hand.
TEST_F(Timers, ModeAndPeriodAfterConstruction) {
    int registered = 0;
    for (const WinMain::ControlEntry &e : w->Inventory())
        registered += e.kind == WinMain::Kind::Timer;
    EXPECT_EQ(registered, 19);
    for (const TimerRow &t : kTimers) {
        SCOPED_TRACE(t.name);
        const fw::Timer *timer = t.timer(*w);
        // Stops the test before the null pointer is used in the lines below.
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->objectName(), t.name);
        EXPECT_EQ(timer->Mode(), t.mode);
        EXPECT_EQ(timer->Period(), t.period);
        // Checks only that a handler is bound; it is not called.
        EXPECT_TRUE(timer->Action);
        ASSERT_NE(w->FindControl(t.name), nullptr);
        if (t.mode == 0) {
            EXPECT_EQ(timer->RemainingMs(), -1); // off
        } else {
            // A range, since time has passed since construction: TimerClock may report anything
            // from 0 to 100.
            EXPECT_GE(timer->RemainingMs(), 0);
            EXPECT_LE(timer->RemainingMs(), t.period);
        }
    }
}

} // namespace
