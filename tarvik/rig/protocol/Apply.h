#pragma once
// Brings the rig state up to date with one decoded reply and says what the
// main window and the K3 panel have to show. Pure: it reads only its inputs
// and writes only the rig state it is given.

#include "tarvik/rig/protocol/Report.h"
#include "tarvik/rig/protocol/RigState.h"

#include <QString>
#include <functional>
#include <optional>

namespace TRCVR {

// What the reply side needs to know besides the rig state.
struct ReplyContext {
    qint32 popBand = 0; // band index the band popup shows (item + 1)
    qint32 popMode = 0; // mode index the mode popup shows (item + 1)
    // Band index of a frequency in kHz, -1 outside every band (the logger's band lists).
    std::function<qint32(double kHz)> bandOf;
    bool k3PanelOpen = false;
    qint32 RTTYInterface = 0; // WinMain.RTTYInterface
    qint32 BPSKInterface = 0; // WinMain.BPSKInterface
    qint64 nowMs = 0;         // monotonic clock, for a mode the operator just chose
};

// What the K3 panel shows after the reply (only while the panel is open).
struct K3PanelEffects {
    std::optional<bool> transmitting; // "TX" or empty
    std::optional<bool> split;        // split button pressed and "Split", or released and empty
    std::optional<QString> vfoA;      // then the panel's band buttons follow
    std::optional<QString> vfoB;
    std::optional<QString> modeA;
    std::optional<QString> modeB;
    std::optional<QString> subDataA; // data sub-mode text; empty outside the data modes
    struct MenuParameter {
        qint32 menu = 0; // 32 line out, 58 tuning power
        QString text;
    };
    std::optional<MenuParameter> menuParameter;
    std::optional<K3PanelReply> reply; // a panel reply to show as decoded
};

struct ReplyEffects {
    std::optional<qint32> selectBand;    // the band popup follows the radio (BandChangefromTX is set)
    std::optional<qint32> selectMode;    // the mode popup follows the radio (ModeChangefromTX is set)
    std::optional<QString> splitText;    // the main window's split line
    std::optional<bool> transmitting;    // busy lamp: red while transmitting, else green
    bool armTxStatus = false;            // transmit-status timer: single shot, count restarted
    bool vfoAChanged = false;            // VFO A text changed: band map and its automatic fill
    std::optional<bool> k3TransmitQuery; // K3 "TQ1" (true) / "TQ0"
    std::optional<qint64> keyerSpeed;    // "KS": wpm
    std::optional<qint64> keyerBuffer;   // "KY": status digit
    K3PanelEffects panel;
};

ReplyEffects ApplyReport(RigState &state, const RigReport &report, const ReplyContext &ctx);

} // namespace TRCVR
