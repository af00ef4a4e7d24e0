#pragma once
// The TRCVR operations: each builds the command sequence of the selected radio
// type (RigState::TRXType) for the port side to run. Nothing is written and no
// state is changed here; the sequences carry their state changes as steps.
// Radio type 0 and types above 16 get empty sequences (apart from the state
// steps the operations make for every type).

#include "tarvik/rig/protocol/Apply.h"
#include "tarvik/rig/protocol/Report.h"
#include "tarvik/rig/protocol/RigState.h"
#include "tarvik/rig/protocol/Sequence.h"

#include <QByteArray>
#include <optional>

namespace TRCVR {

// Settings and main-window values the command side reads.
struct RigContext {
    qint32 BPSKInterface = 0; // 1: PSK through the external modem program
    qint32 CWInterface = 0;   // 2: the radio's own keyer
    bool VHFContest = false;
    qint32 popMode = 0; // mode index the mode popup shows (item + 1)
    qint32 popBand = 0; // band index the band popup shows (item + 1)
};

// Tune VFO A / VFO B. A frequency that is not positive or does not fit the
// radio's frequency field gives an empty sequence.
Sequence SetVFOA(const RigState &state, double kHz);
Sequence SetVFOAHz(const RigState &state, qint64 hz);
Sequence SetVFOB(const RigState &state, double kHz); // radios with RadioType::vfoB
Sequence SetVFOBHz(const RigState &state, qint64 hz);
// Mode and, for SSB, the sideband of the band (below band 4: LSB). Always
// starts by clearing IcomDataMode; a mode without a command for the radio
// sends nothing.
Sequence SetMode(const RigState &state, qint32 mode, qint32 band, const RigContext &ctx);
Sequence SplitOnn(const RigState &state, const RigContext &ctx);
Sequence SplitOff(const RigState &state);
// Split off, VFO A to the band memory when the radio covers the band and the
// memory holds a frequency, split on again while the radio reports split.
Sequence BandChange(const RigState &state, qint32 band, const RigContext &ctx);
Sequence AskForTxStatus(const RigState &state);
Sequence TXInit(const RigState &state, const RigContext &ctx);
Sequence TxDeInit(const RigState &state);

// Polls the port side sends on its timers.
QByteArray KeepAlivePoll(qint32 type);                  // "IF;" or the CI-V read-frequency frame
std::optional<QByteArray> YaesuStatusPoll(qint32 type); // Yaesu binary radios
QByteArray KeyerSpeedPoll();                            // "KS;"
// "KS" with the speed for the radio's keyer (RadioKeyer::speed); nothing otherwise.
std::optional<QByteArray> KeyerSpeed(qint32 type, qint32 wpm);

// The highest band index a band change retunes on the radio type.
qint32 HighestBand(qint32 type);

// Decodes one reply cut by ReplyFramer for the radio type.
std::optional<RigReport> ParseReply(qint32 type, const QByteArray &reply);

} // namespace TRCVR
