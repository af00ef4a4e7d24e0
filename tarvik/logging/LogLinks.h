#pragma once
// What logging, editing and deleting QSOs ask of parts of the logger that are built
// elsewhere: the memory pad, the band map, the spot list and the real-time multiplier
// windows (the LAN link follows the log's events itself). The base class does nothing; each
// part overrides what it provides and acts only while its window is there. Every call comes
// after the change is stored in the log.

#include "common/country/Records.h"

#include <QString>

namespace tarvik::logging {

class LogLinks {
public:
    virtual ~LogLinks() = default;

    // Memory pad: drop the rows of the call on the band in the mode (WinMemPad.RemoveCall).
    virtual void MemPadRemoveCall(const QString &call, const QString &band, const QString &mode) {
        (void)call, (void)band, (void)mode;
    }
    // Band map: colour the worked call (WinBandMap.MakeGreen).
    virtual void BandMapMakeGreen(const QString &call, int bandIndex) { (void)call, (void)bandIndex; }
    // Band map: the worked spot of a QSO logged in search-and-pounce with "Auto Fill Band Map".
    virtual void BandMapWorkedSpot(const QString &call, double kHz, int bandIndex, const QString &datetime) {
        (void)call, (void)kHz, (void)bandIndex, (void)datetime;
    }
    // Spot list: clear the call's new-multiplier flag (WinDXList.RemoveMulti).
    virtual void SpotListRemoveMulti(const QString &call, const QString &band) { (void)call, (void)band; }
    // Real-time multiplier windows: a QSO was logged (the grid marks its multipliers, the
    // others recalculate) or the log changed otherwise (all recalculate).
    virtual void RealTimeLogged(const QSO &q) { (void)q; }
    virtual void RealTimeReCalc() {}
};

// The shared do-nothing links.
LogLinks &NoLogLinks();

} // namespace tarvik::logging
