#pragma once
// Time for the radio link: the waits of command sequences, keyer set-ups and
// line keying, and the monotonic clock that mode holds are measured on.
// EventLoopClock keeps the event loop running during a wait; FakeClock only
// advances its count, so tests run in milliseconds.

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace TRCVR {

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 NowMs() const = 0;
    // Returns after `ms` milliseconds; events (timers, serial data, input) are
    // handled meanwhile and may re-enter the caller.
    virtual void Wait(int ms) = 0;
};

class EventLoopClock : public Clock {
public:
    // `divisor` shortens every wait (tests of windows that talk to real ports).
    explicit EventLoopClock(int divisor = 1);
    qint64 NowMs() const override { return elapsed_.elapsed(); }
    void Wait(int ms) override;

private:
    QElapsedTimer elapsed_;
    int divisor_;
};

class FakeClock : public Clock {
public:
    qint64 now = 0;
    std::vector<int> waits;
    // Runs during each wait, after the count has moved on: what the event loop
    // would have done meanwhile.
    std::function<void(int ms)> duringWait;

    qint64 NowMs() const override { return now; }
    void Wait(int ms) override;
    int TotalWaited() const;
};

} // namespace TRCVR
