#include "tarvik/entry/Commands.h"

#include "tarvik/entry/EntryTexts.h"

#include "tarvik/core/MainState.h"
#include "tarvik/rig/protocol/RadioTypes.h"

#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"

#include <cmath>

namespace tarvik::entry {

int PauseMs(double seconds) {
    return static_cast<int>(std::lround(seconds * 1000.0));
}

void StorePause(MainState &state, const QString &mode, int ms) {
    if (Same(mode, QStringLiteral("CW")))
        state.keyer.AutoCQ_CW_Delay = ms;
    else if (Same(mode, QStringLiteral("RTTY")))
        state.digital.AutoCQ_RTTY_Delay = ms;
    else if (Same(mode, QStringLiteral("SSB")) || Same(mode, QStringLiteral("FM")))
        state.keyer.AutoCQ_Voice_Delay = ms;
}

QsyPlan PlanQsy(double kHz, int popMode, int popBand, int trxType, bool splitOn, int contestIdx) {
    QsyPlan p;
    p.band = DXCC::QRGtoxBand(kHz);
    p.mode = DXCC::QRGtoxMode(kHz);
    if (p.band <= 0) {
        p.refused = true;
        p.mode = -1;
        return p;
    }
    p.k3 = TRCVR::Caps(trxType).qsyTuneFirst;
    p.selectMode = p.mode > 0 && popMode != p.mode;
    p.selectBand = popBand != p.band;
    p.splitAgain = splitOn && ContestCaps(contestIdx).splitAfterQsy;
    return p;
}

} // namespace tarvik::entry
