// Timer with the classic Mode/Period/Reset semantics.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace fw {

// Mode 0 off, 1 single (fires once, then reads Mode 0 inside its own Action),
// 2 multiple. Period in ms. Reset: the next tick comes one full period from
// now; an off timer stays off. Setting Period on a running timer restarts the
// count from the moment of the change.
class Timer : public QObject {
    Q_OBJECT
public:
    enum { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };
    explicit Timer(QObject *parent = nullptr, int period = 1000, int mode = ModeOff);

    int Mode() const { return mode_; }
    void SetMode(int mode);
    int Period() const { return period_; }
    void SetPeriod(int ms);
    void Reset();
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);

    std::function<void()> Action;

    // Test support: fire as if the period had run out; the time left to the
    // next tick (-1 when off).
    void Fire();
    int RemainingMs() const { return timer_.isActive() ? timer_.remainingTime() : -1; }

private:
    void Restart();
    void OnTimeout();
    QTimer timer_;
    int mode_ = ModeOff;
    int period_ = 1000;
    bool enabled_ = true;
};

} // namespace fw
