/*
 * Builds the modes on a one-shot QTimer: Restart() starts or stops the count from mode_ and
 * enabled_, and OnTimeout() arms the next tick itself in multiple mode.
 */
#include "framework/core/Timer.h"

namespace fw {

Timer::Timer(QObject *parent, int period, int mode) : QObject(parent), mode_(mode), period_(period) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimeout(); });
    Restart();
}

void Timer::Restart() {
    if (mode_ == ModeOff || !enabled_) {
        timer_.stop();
        return;
    }
    timer_.start(period_ < 0 ? 0 : period_);
}

void Timer::SetMode(int mode) {
    if (mode == mode_ && timer_.isActive())
        return; // an unchanged mode keeps the running count
    mode_ = mode;
    Restart();
}

void Timer::SetPeriod(int ms) {
    period_ = ms;
    if (timer_.isActive())
        Restart();
}

void Timer::Reset() {
    if (timer_.isActive())
        Restart();
}

void Timer::SetEnabled(bool on) {
    enabled_ = on;
    Restart();
}

void Timer::Fire() {
    if (mode_ != ModeOff && enabled_)
        OnTimeout();
}

// Mode and next count are settled before Action runs, so whatever Action sets through SetMode(),
// SetPeriod() or SetEnabled() stands; the time Action takes counts towards the next period.
void Timer::OnTimeout() {
    timer_.stop();
    if (mode_ == ModeSingle)
        mode_ = ModeOff;
    else if (mode_ == ModeMultiple)
        timer_.start(period_ < 0 ? 0 : period_);
    else
        return;
    if (Action)
        Action();
}

} // namespace fw
