/*
 * Works out what the radio and the main window need when the band or mode changes, without
 * touching either itself. The command builders first consume the flag that marks a change as
 * coming from the radio, then join the results of SetMode, BandChange and SplitOnn into one
 * Sequence, working on the caller's RigState. The other functions depend only on their arguments:
 * they step the band, choose a starting mode, fill a ModeLayout and check a typed frequency.
 */
#include "tarvik/rig/BandMode.h"

#include "tarvik/rig/protocol/Frequency.h"

#include "common/country/ContestTypes.h"

#include <array>
#include <utility>

namespace TRCVR {

namespace {
void Append(Sequence &to, const Sequence &from) {
    to.insert(to.end(), from.begin(), from.end());
}
} // namespace

qint32 StepBand(qint32 band, bool up) {
    // An index outside 1..10 enters the range at the end the step comes from: 0 gives 1 going up
    // and 10 going down.
    if (band < 1 || band > kBandCount)
        return up ? 1 : kBandCount;
    if (up)
        return band == kBandCount ? 1 : band + 1;
    return band == 1 ? kBandCount : band - 1;
}

qint32 StepBand(qint32 band, bool up, const std::function<bool(qint32)> &offered) {
    qint32 next = band;
    // Ten steps reach every band once, so the search ends even when all are refused. Going up from
    // 9 with only 2 offered, it tries 10, 1 and 2. An empty function accepts the first step.
    for (qint32 i = 0; i < kBandCount; ++i) {
        next = StepBand(next, up);
        if (!offered || offered(next))
            return next;
    }
    return StepBand(band, up);
}

bool TakeBandChangeFromRadio(RigState &state) {
    // Reads and clears in one go: a flag left set would also swallow the operator's next band
    // change.
    return std::exchange(state.BandChangefromTX, false);
}

bool TakeModeChangeFromRadio(RigState &state) {
    return std::exchange(state.ModeChangefromTX, false);
}

Sequence BandChangeCommands(RigState &state, qint32 band, const RigContext &ctx) {
    if (TakeBandChangeFromRadio(state))
        return {};
    Sequence seq;
    if (ctx.popMode == Mode::SSB)
        Append(seq, SetMode(state, Mode::SSB, band, ctx));
    Append(seq, BandChange(state, band, ctx));
    return seq;
}

Sequence ModeChangeCommands(RigState &state, qint32 mode, qint32 band, const RigContext &ctx) {
    if (TakeModeChangeFromRadio(state))
        return {};
    Sequence seq = SetMode(state, mode, band, ctx);
    if (state.spliton)
        Append(seq, SplitOnn(state, ctx));
    return seq;
}

qint32 StartMode(bool radio, qint32 shownMode, qint32 lastMode, qint32 segmentMode) {
    const auto known = [](qint32 m) { return m >= Mode::CW && m <= Mode::HELL; };
    // With shown 3 and last 1 the result is 3 with a radio and 1 without. A value outside
    // CW..HELL, such as 0, is passed over.
    for (const qint32 m : radio ? std::array{shownMode, lastMode} : std::array{lastMode, shownMode})
        if (known(m))
            return m;
    switch (segmentMode) {
    case 2:
        return Mode::RTTY;
    case 3:
        return Mode::SSB;
    default:
        return Mode::CW;
    }
}

ModeLayout PlanModeLayout(qint32 m, const ModeInputs &in) {
    ModeLayout p;
    const tarvik::ContestType &contest = tarvik::ContestCaps(in.contestIdx);
    const bool idTimer = contest.idTimer;
    const bool qtcs = contest.qtcs;
    switch (m) {
    case Mode::CW:
        p.captions = ModeLayout::Captions::CW;
        break;
    case Mode::RTTY:
        p.captions = ModeLayout::Captions::RTTY;
        break;
    case Mode::BPSK:
        p.captions = ModeLayout::Captions::BPSK;
        break;
    case Mode::HELL:
        p.captions = ModeLayout::Captions::Hell;
        break;
    default:
        p.captions = ModeLayout::Captions::Phone;
        break;
    }

    // CW paths.
    if (m == Mode::CW) {
        if (idTimer && (in.cwInterface == 1 || in.routerCW)) {
            p.qtcCaption = QStringLiteral("Last id:");
            p.markCwId = true;
        }
        // Without this interface busyLamp stays unset in CW, which leaves the lamp as it is
        // instead of hiding it.
        if (in.cwInterface == 1)
            p.busyLamp = true;
        p.autoCQPeriod = in.autoCQCwDelay;
        p.routerCW = in.routerCW;
        p.cwLabels = true;
    } else {
        if (idTimer)
            p.hideQtc = true;
        p.busyLamp = false;
    }

    // RTTY paths.
    if (m == Mode::RTTY) {
        p.autoCQPeriod = in.autoCQRttyDelay;
        if (in.rttySavedInterface > 0) {
            p.receivePanel = true;
            p.receiveFont = in.rttyFontSize;
            p.modem = ModeLayout::Modem::RTTY;
        }
        // Must come after the CW block, whose else branch may just have hidden the QTC labels for
        // a contest with an ID timer.
        if (qtcs) {
            p.qtcCaption = QStringLiteral("QTCs avail.:");
            p.hideQtc = false;
        }
    } else {
        if (qtcs && in.myCnt.compare(QLatin1String("Eu"), Qt::CaseInsensitive) == 0)
            p.hideQtc = true;
        // Holds for every mode but RTTY, CW included. The BPSK block below turns the panel on
        // again, so it has to stay after this.
        p.receivePanel = false;
        p.closeTNC = true;
    }
    if (m == Mode::BPSK && in.bpskInterface == 1) {
        p.routerPSK = in.routerPSK;
        p.receivePanel = true;
        p.receiveFont = in.bpskFontSize;
        p.modem = ModeLayout::Modem::BPSK;
    }
    if (m == Mode::HELL && in.hellInterface == 1) {
        p.routerPSK = in.routerPSK;
        p.receivePanel = false;
        p.modem = ModeLayout::Modem::Hell;
    }

    // Phone or not.
    if (m == Mode::SSB || m == Mode::FM) {
        p.autoCQPeriod = in.autoCQVoiceDelay;
        p.routerVoice = in.routerVoice;
        p.rst = QStringLiteral("59");
        p.busyIdleColour = true;
    } else {
        p.rst = QStringLiteral("599");
    }

    // A DX pedition's statistics follow the mode unless they show the total.
    if (contest.statisticsFollowMode && in.statistic != 0) {
        if (m >= Mode::CW && m <= Mode::FM)
            p.statisticView = m;
        else if (m == Mode::HELL)
            p.statisticView = 0;
    }
    return p;
}

std::optional<qint64> TypedFrequency(double kHz, qint32 trxType) {
    const auto hz = KHzToHz(kHz);
    if (!hz)
        return std::nullopt;
    // Type 0 skips the tuning check, so whatever KHzToHz accepts is returned.
    if (trxType != 0 && !FieldValue(trxType, *hz))
        return std::nullopt;
    return hz;
}

} // namespace TRCVR
