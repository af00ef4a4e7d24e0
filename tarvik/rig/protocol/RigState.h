#pragma once
// The rig state of the TRCVR module: what the logger knows about the radio.
// One instance lives for the whole run; the command sequences change it only
// through their state steps (Sequence.h), the reply side through ApplyReport.

#include <QString>
#include <QtGlobal>
#include <array>

namespace TRCVR {

struct RigState {
    qint32 TRXType = 0;                 // radio type, 0 none
    bool spliton = false;               // split on, as the radio last reported
    QString AVFOQRG;                    // VFO A in kHz, "#.000", empty while unknown
    QString BVFOQRG;                    // VFO B (transmit) in kHz, empty while unknown
    std::array<double, 11> BandQRG{};   // band memory in kHz by band index 1..10; 0 unused
    std::array<qint32, 6> TuningStep{}; // wheel step in Hz per mode popup item
    qint32 RTTYTrxMode = 0;             // 0 FSK, 1 LSB, 2 USB
    bool IcomDataMode = false;          // an Icom radio's LSB/USB stands for a data mode
    bool K3DataMode = false;            // the K3 reports one of its data modes
    bool living = false;                // the radio answered since the last keep-alive poll
    bool BandChangefromTX = false;      // the band popup follows the radio: send nothing back
    bool ModeChangefromTX = false;      // the same for the mode popup
    qint32 K3LastMenuNumber = 0;        // K3 menu item whose parameter was asked for last

    // A mode the operator chose that a polled radio has not confirmed yet: until
    // modePendingUntil (ms on the caller's monotonic clock) a status block that
    // still shows the old mode does not move the mode popup back.
    qint32 pendingMode = 0;
    qint64 modePendingUntil = 0;

    bool operator==(const RigState &) const = default;
};

} // namespace TRCVR
