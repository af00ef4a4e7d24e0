#pragma once
// What logging hands the other parts of the logger when no links are set on the main window:
// the memory pad's removal of a logged station, the band map's worked marking and worked spot
// (the rest does nothing until its part is built).

#include "tarvik/logging/LogLinks.h"

namespace tarvik {

class MainLogLinks : public logging::LogLinks {
public:
    static logging::LogLinks &Instance();

    void MemPadRemoveCall(const QString &call, const QString &band, const QString &mode) override;
    void BandMapMakeGreen(const QString &call, int bandIndex) override;
    void BandMapWorkedSpot(const QString &call, double kHz, int bandIndex, const QString &datetime) override;
};

} // namespace tarvik
