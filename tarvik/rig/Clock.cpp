#include "tarvik/rig/Clock.h"

#include "framework/core/EventLoop.h"

#include <numeric>

namespace TRCVR {

EventLoopClock::EventLoopClock(int divisor) : divisor_(divisor < 1 ? 1 : divisor) {
    elapsed_.start();
}

void EventLoopClock::Wait(int ms) {
    fw::DoEvents(ms <= 0 ? 0 : std::max(1, ms / divisor_));
}

void FakeClock::Wait(int ms) {
    waits.push_back(ms);
    now += ms < 0 ? 0 : ms;
    if (duringWait)
        duringWait(ms);
}

int FakeClock::TotalWaited() const {
    return std::accumulate(waits.begin(), waits.end(), 0);
}

} // namespace TRCVR
