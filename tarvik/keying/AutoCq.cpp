/*
 * Decides whether a sent CQ starts the repeat, times the repeat and words its label. The repeat
 * runs no timer of its own: the caller passes the current time in, polls for a due CQ and sends
 * it. Two time marks are kept, one for when the next CQ is due and one for the countdown on
 * display, and they part company once a poll succeeds.
 */
#include "tarvik/keying/AutoCq.h"

#include "tarvik/rig/protocol/RadioTypes.h"

#include <cmath>

namespace tarvik::keying {

ArmPlan ArmAfterCq(ModeKind mode, const AutoCqMarks &marks, int trxType, int cwInterface, int voiceKeyerMode,
                   bool fromEsm) {
    ArmPlan p;
    if (marks.rtty && mode == ModeKind::RTTY) {
        p.start = true;
    } else if (marks.cw && mode == ModeKind::CW) {
        p.start = true;
        // Polling needs both a radio that can answer the transmit query and CW interface 2; voice
        // below needs keyer mode 1.
        p.k3Poll = TRCVR::Caps(trxType).keyer.transmitQuery && cwInterface == 2;
    } else if (marks.voice && mode == ModeKind::Voice) {
        p.start = true;
        p.k3Poll = !fromEsm && TRCVR::Caps(trxType).keyer.transmitQuery && voiceKeyerMode == 1;
    }
    return p;
}

bool K3PollAfterCq(ModeKind mode, int trxType, int cwInterface, int voiceKeyerMode) {
    if (!TRCVR::Caps(trxType).keyer.transmitQuery)
        return false;
    return (mode == ModeKind::CW && cwInterface == 2) || (mode == ModeKind::Voice && voiceKeyerMode == 1);
}

QByteArray K3PollCommand(ModeKind mode) {
    if (mode == ModeKind::CW)
        return QByteArrayLiteral("K22;KY;K20;");
    if (mode == ModeKind::Voice)
        return QByteArrayLiteral("TQ;");
    return {};
}

std::optional<int> PauseFor(ModeKind mode, int cwDelayMs, int rttyDelayMs, int voiceDelayMs) {
    switch (mode) {
    case ModeKind::CW:
        return cwDelayMs;
    case ModeKind::RTTY:
        return rttyDelayMs;
    case ModeKind::Voice:
        return voiceDelayMs;
    default:
        return std::nullopt;
    }
}

void AutoCqRepeat::Start(qint64 nowMs, int periodMs) {
    running_ = true;
    period_ = periodMs;
    resetAt_ = nowMs;
    firedAt_ = nowMs;
}

// Does nothing while stopped, so a late end of transmission cannot revive the repeat.
void AutoCqRepeat::Restart(qint64 nowMs) {
    if (!running_)
        return;
    resetAt_ = nowMs;
    firedAt_ = nowMs;
}

bool AutoCqRepeat::Poll(qint64 nowMs) {
    if (!running_ || nowMs - firedAt_ < period_)
        return false;
    // The next pause counts from this poll, not from the due time, so late polling delays later
    // CQs but does not bunch them.
    firedAt_ = nowMs;
    return true;
}

void AutoCqRepeat::SoundStopped(qint64 nowMs, int voiceDelayMs) {
    if (!running_)
        return;
    // Replaces the long hold set by SoundStarted; without it the next CQ would wait out those ten
    // minutes.
    period_ = voiceDelayMs;
    Restart(nowMs);
}

int AutoCqRepeat::SecondsLeft(qint64 nowMs) const {
    // Counts from resetAt_, which Poll leaves alone: 10000 ms with 3400 elapsed shows 7.
    return static_cast<int>(std::lround(period_ / 1000.0 - (nowMs - resetAt_) / 1000.0));
}

LabelLook RepeatLabel(int periodMs) {
    return {QStringLiteral("Auto CQing ") + QString::number(std::lround(periodMs / 1000.0)), true, true};
}

LabelLook IdleLabel(bool keyboardMode) {
    if (keyboardMode)
        return {QStringLiteral("Keyboard Mode"), true, true};
    return {QStringLiteral("Logging Mode"), false, false};
}

BlinkStep Blink(bool visible, const QString &text, int secondsLeft) {
    BlinkStep b;
    if (visible)
        return b;
    b.show = true;
    // Only a countdown label gets new text; for others the text stays unset and the blinker merely
    // shows them again.
    if (text.left(7).compare(QLatin1String("Auto CQ"), Qt::CaseInsensitive) == 0)
        b.text = QStringLiteral("Auto CQing ") + QString::number(secondsLeft);
    return b;
}

} // namespace tarvik::keying
