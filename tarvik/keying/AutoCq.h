#pragma once
// The automatic CQ repeat: when message 1 arms it, the repeat as a step
// machine on an injected clock (milliseconds), the K3 transmit poll, and the
// operating-state label.

#include "tarvik/keying/Macros.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarvik::keying {

constexpr int kSoundHoldMs = 600000;  // the pause while a sound file plays
constexpr int kShortestPauseMs = 500; // the settings' smallest pause
constexpr int kDefaultPauseMs = 10000;

struct AutoCqMarks {
    bool cw = false, rtty = false, voice = false; // the "Auto CQ" items' check marks
};
struct ArmPlan {
    bool start = false;
    bool k3Poll = false; // the K3 keys or plays itself: ask it whether it still transmits
};
// After message 1 from F1, macro button 1 or Enter (fromEsm: no voice poll).
ArmPlan ArmAfterCq(ModeKind mode, const AutoCqMarks &marks, int trxType, int cwInterface, int voiceKeyerMode,
                   bool fromEsm);
// After each repeated CQ: start the K3 transmit poll?
bool K3PollAfterCq(ModeKind mode, int trxType, int cwInterface, int voiceKeyerMode);
// The K3 transmit poll's command for the mode; empty for none.
QByteArray K3PollCommand(ModeKind mode);
// The pause of the mode; none for the modes without a repeat.
std::optional<int> PauseFor(ModeKind mode, int cwDelayMs, int rttyDelayMs, int voiceDelayMs);

class AutoCqRepeat {
public:
    // Starts (or restarts) the repeat: the next CQ one full pause from now.
    void Start(qint64 nowMs, int periodMs);
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    // The own transmission still goes on: the pause counts from now.
    void Restart(qint64 nowMs);
    void SetPeriod(int ms) { period_ = ms; }
    int Period() const { return period_; }
    qint64 PauseStart() const { return resetAt_; }
    // True when the pause has run out: a CQ is due, and the next one period later.
    bool Poll(qint64 nowMs);
    // A sound file plays: no CQ meanwhile. Its end: the voice pause, from now.
    void SoundStarted() { period_ = kSoundHoldMs; }
    void SoundStopped(qint64 nowMs, int voiceDelayMs);
    // Whole seconds left of the pause, rounded.
    int SecondsLeft(qint64 nowMs) const;

private:
    bool running_ = false;
    int period_ = 1000;
    qint64 resetAt_ = 0;
    qint64 firedAt_ = 0;
};

// The operating-state label.
struct LabelLook {
    QString text;
    bool red = false; // red RGB(250, 0, 0) and bold; otherwise dark blue 2A16B0h, not bold
    bool blink = false;
};
LabelLook RepeatLabel(int periodMs);    // "Auto CQing " and the pause in seconds
LabelLook IdleLabel(bool keyboardMode); // "Keyboard Mode" or "Logging Mode"
// One blinker tick: hide a visible label; else show it, with the seconds left
// when it counts down.
struct BlinkStep {
    bool show = false;
    std::optional<QString> text;
};
BlinkStep Blink(bool visible, const QString &text, int secondsLeft);

} // namespace tarvik::keying
