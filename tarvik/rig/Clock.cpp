/*
 * Schedules callbacks after a pause, on Qt timers or on a count that is moved by hand. The fake
 * clock queues each call with its due time and a serial number that settles ties, and Advance and
 * RunAll drain the queue through RunNext.
 */
#include "tarvik/rig/Clock.h"

#include <QTimer>
#include <algorithm>
#include <limits>
#include <numeric>

namespace TRCVR {

EventLoopClock::EventLoopClock(int divisor) : divisor_(divisor < 1 ? 1 : divisor) {
    elapsed_.start();
}

void EventLoopClock::After(int ms, std::function<void()> fn) {
    // A positive pause stays at least 1 ms: 5 with a divisor of 10 gives 1, not 0.
    const int scaled = ms <= 0 ? 0 : std::max(1, ms / divisor_);
    QTimer::singleShot(scaled, Qt::PreciseTimer, std::move(fn));
}

void FakeClock::After(int ms, std::function<void()> fn) {
    waits.push_back(ms);
    calls_.push_back({now + std::max(ms, 0), order_++, ms, std::move(fn)});
}

bool FakeClock::RunNext(qint64 until) {
    const auto next = std::min_element(calls_.begin(), calls_.end(), [](const Call &a, const Call &b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    if (next == calls_.end() || next->at > until)
        return false;
    Call call = std::move(*next);
    // Removed before it runs, because the call may itself use After, which can invalidate the
    // iterator.
    calls_.erase(next);
    now = std::max(now, call.at);
    if (duringWait)
        duringWait(call.ms);
    call.fn();
    return true;
}

void FakeClock::Advance(qint64 ms) {
    const qint64 until = now + std::max<qint64>(ms, 0);
    while (RunNext(until)) {
    }
    now = until;
}

void FakeClock::RunAll() {
    while (RunNext(std::numeric_limits<qint64>::max())) {
    }
}

int FakeClock::TotalWaited() const {
    return std::accumulate(waits.begin(), waits.end(), 0);
}

} // namespace TRCVR
