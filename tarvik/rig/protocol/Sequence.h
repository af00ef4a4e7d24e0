#pragma once
// A command sequence: what one TRCVR operation hands to the port side. Bytes to
// write, pauses, timer changes and rig-state changes, in order. The builders
// never wait or write; the port side runs the steps: each Write is one call of
// the write path, each Wait is a pause after which the next step runs from a
// timer, state steps go through ApplyStateStep at their place in the sequence.

#include "tarvik/rig/protocol/RigState.h"

#include <QByteArray>
#include <QString>
#include <variant>
#include <vector>

namespace TRCVR {

enum class RigTimer { Kenwood, Yaesu, KeepAlive };
enum class TimerMode { Off, Repeating, Unchanged };

struct WriteStep {
    QByteArray bytes; // one write, byte for byte
    bool operator==(const WriteStep &) const = default;
};
struct WaitStep {
    qint32 ms = 0; // pause before the next step
    bool operator==(const WaitStep &) const = default;
};
struct TimerStep {
    RigTimer timer = RigTimer::KeepAlive;
    TimerMode mode = TimerMode::Unchanged;
    bool restart = false; // count the next period from now
    bool operator==(const TimerStep &) const = default;
};
struct FlushPortStep { // flush the rig serial port
    bool operator==(const FlushPortStep &) const = default;
};
struct BusyIdleStep { // busy indicator back to its opening colour EAFFCB
    bool operator==(const BusyIdleStep &) const = default;
};

// Rig-state changes, applied by ApplyStateStep.
struct SetIcomDataMode {
    bool on = false;
    bool operator==(const SetIcomDataMode &) const = default;
};
struct SetK3DataMode {
    bool on = false;
    bool operator==(const SetK3DataMode &) const = default;
};
struct SetLiving {
    bool on = false;
    bool operator==(const SetLiving &) const = default;
};
struct SetBandStarts { // BandQRG 1..10 := the band start frequencies
    bool vhf = false;
    bool operator==(const SetBandStarts &) const = default;
};
struct CopyVfoAToB { // BVFOQRG := AVFOQRG as it stands then
    bool operator==(const CopyVfoAToB &) const = default;
};
struct ClearVfoB {
    bool operator==(const ClearVfoB &) const = default;
};
struct MarkModePending { // the radio was told this mode; see RigState::pendingMode
    qint32 mode = 0;
    bool operator==(const MarkModePending &) const = default;
};

using Step = std::variant<WriteStep, WaitStep, TimerStep, FlushPortStep, BusyIdleStep, SetIcomDataMode,
                          SetK3DataMode, SetLiving, SetBandStarts, CopyVfoAToB, ClearVfoB, MarkModePending>;
using Sequence = std::vector<Step>;

// How long a polled radio gets to take over a mode the operator chose.
constexpr qint64 kModePendingMs = 3000;

// Band start frequencies in kHz by band index 1..10 (0 for index 0 and bands without one).
double BandStart(qint32 band, bool vhf);

// Changes `state` for a state step and returns true; any other step is left alone (false).
bool ApplyStateStep(const Step &step, RigState &state, qint64 nowMs);

// The bytes of all writes, joined (for logs and tests).
QByteArray AllWrites(const Sequence &seq);
// One line per step: text commands quoted, other bytes in hexadecimal.
QString Describe(const Step &step);
QString Describe(const Sequence &seq);
QString Hex(const QByteArray &bytes); // "FE FE 58 E0 03 FD"

// Small builders for the families.
inline Step Write(QByteArray bytes) {
    return WriteStep{std::move(bytes)};
}
inline Step Wait(qint32 ms) {
    return WaitStep{ms};
}

} // namespace TRCVR
