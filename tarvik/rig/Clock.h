#pragma once
// Time for the radio link: the pauses of command sequences, keyer set-ups and
// line keying, and the monotonic clock that mode holds are measured on.
// Nothing waits: a pause hands control back to the event loop and what comes
// after it is called from a timer (StepRunner.h). EventLoopClock uses the
// event loop's timers; FakeClock keeps the calls until a test moves its count
// on, so tests run in milliseconds.

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace TRCVR {

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 NowMs() const = 0;
    // Calls `fn` once, `ms` from now, from the event loop (0: after the events
    // already waiting); never from inside this call.
    virtual void After(int ms, std::function<void()> fn) = 0;
};

class EventLoopClock : public Clock {
public:
    // `divisor` shortens every pause (tests of windows that talk to real ports).
    explicit EventLoopClock(int divisor = 1);
    qint64 NowMs() const override { return elapsed_.elapsed(); }
    void After(int ms, std::function<void()> fn) override;

private:
    QElapsedTimer elapsed_;
    int divisor_;
};

class FakeClock : public Clock {
public:
    qint64 now = 0;
    std::vector<int> waits; // every pause asked for, in order
    // Runs as a pause ends, after the count has moved on and before the call
    // that follows the pause: what the event loop would have done meanwhile.
    std::function<void(int ms)> duringWait;

    qint64 NowMs() const override { return now; }
    void After(int ms, std::function<void()> fn) override;
    // Makes the calls due within `ms`, in time order, the count standing at
    // each one's time; then the count stands at now + ms.
    void Advance(qint64 ms);
    // Makes every call, also those they ask for, moving the count on.
    void RunAll();
    bool Idle() const { return calls_.empty(); }
    int TotalWaited() const;

private:
    struct Call {
        qint64 at;
        quint64 order;
        int ms;
        std::function<void()> fn;
    };
    bool RunNext(qint64 until);
    std::vector<Call> calls_;
    quint64 order_ = 0;
};

} // namespace TRCVR
