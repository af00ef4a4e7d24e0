#pragma once
// Where digital text goes and how a transmission ends: the modem mode name of an
// interface, the K3 text-buffer pacing and the guard that ends every keyed
// transmission. Pure: the window writes and shows what these return.

#include "tarvik/core/MainState.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace tarvik::digital {

// Modem mode name of the poll: "WIDERTTY" for RTTY on interfaces 4 and 5.
QString PollModeName(const QString &modeText, int rttyInterface);
// Mode name for sending RTTY: "RTTY" (3) or "WIDERTTY" (4); empty for others.
QString RttyModemName(int rttyInterface);

// K3 transmit pacing (interface 5).
struct K3Step {
    std::vector<QByteArray> writes; // in order, through the rig's write path
    QString echo;                   // characters the K3 reports as sent (white)
    bool end = false;               // back to receive (RX; written first)
    int period = 0;                 // new period of the pacing timer; 0 unchanged
    bool fed = false;               // text other than the idle filler went to the K3
};
constexpr int kK3FirstMs = 10, kK3PollMs = 150, kK3EndMs = 500, kK3IdleFillMs = 3000;
// Text handed to the K3 route: queued; "." when nothing is queued at all.
void K3Queue(DigitalState &d, const QString &text);
// A "TB" reply (";" included), with the pacing timer's period now.
K3Step K3Reply(DigitalState &d, const QString &reply, int period, bool keyboardMode);
// Escape: everything cleared, "RX;" written.
K3Step K3Cancel(DigitalState &d);

// Every keyed route ends once it has had nothing to send for kIdleLimitMs: text handed
// over, typed or echoed counts as something to send.
class TxGuard {
public:
    static constexpr qint64 kIdleLimitMs = 120000;
    void Keyed(qint64 nowMs);
    void Activity(qint64 nowMs) { last_ = nowMs; }
    void Released() { on_ = false; }
    bool On() const { return on_; }
    bool Expired(qint64 nowMs) const { return on_ && nowMs - last_ >= kIdleLimitMs; }

private:
    bool on_ = false;
    qint64 last_ = 0;
};

} // namespace tarvik::digital
