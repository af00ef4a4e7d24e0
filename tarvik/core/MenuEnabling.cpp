#include "tarvik/core/MenuEnabling.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Format.h"
#include "tarvik/rig/protocol/RadioTypes.h"

#include <initializer_list>

namespace tarvik::menus {

namespace {

bool Is(const QString &text, const char *word) {
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

void Enable(Enabling &e, std::initializer_list<const char *> names) {
    for (const char *n : names)
        e.enabled.insert(QString::fromLatin1(n));
}

bool CwKeyer(const MenuState &s) {
    return s.cwInterface == 1 || s.microHamUseCW;
}

} // namespace

bool MultiOverviewOffered(int contestIdx, bool pluginContest, int pluginNumberOfMultis) {
    return ContestCaps(contestIdx).MultiOverview(pluginContest, pluginNumberOfMultis);
}

bool FullMultiCheckOffered(int contestIdx) {
    return ContestCaps(contestIdx).fullMultiCheck;
}

Enabling ApplicationEnabling(const MenuState &s) {
    Enabling e;
    if (!s.winMainIsOpen)
        return e;
    if (TRCVR::Caps(s.trxType).panel)
        Enable(e, {"TRCVRShowK3Controls"});
    if (Is(s.mode, "RTTY") && s.rttyInterface >= 3 && s.rttyInterface <= 5) {
        Enable(e, {"RTTYShowcMWindow", "RTTYShowcMConfigpanel"});
        if (s.rttyInterface >= 4)
            Enable(e, {"RTTYShowcMControls", "RTTYShowcMSpectrum", "RTTYShowSpectrum"});
    }
    if (Is(s.mode, "BPSK") && s.bpskInterface == 1)
        Enable(e, {"BPSKShowSpectrum", "BPSKShowcMConfigPanel", "BPSKShowcMMainWindow"});
    if (s.winTermIsOpen)
        Enable(e, {"WindowDXSpots"});
    if ((s.pluginContest && Is(s.pluginMulti1, "rprt")) || Is(s.pluginMulti1, "rprtnotserial") ||
        s.statesExtraM1 || s.statesExtraM2 || s.useCallAreas)
        Enable(e, {"WindowMultisRT", "WindowMultis2RT"});
    if (ContestCaps(s.contestIdx).qtcs) {
        Enable(e, {"WindowQTCs"});
        Enable(e, {Is(s.myCnt, "Eu") ? "LogRXQTC" : "LogTXQTC"});
    }
    if (MultiOverviewOffered(s.contestIdx, s.pluginContest, s.pluginNumberOfMultis))
        Enable(e, {"WindowMulti"});
    if (FullMultiCheckOffered(s.contestIdx))
        Enable(e, {"LogFullMultiCheck"});
    if (!ContestCaps(s.contestIdx).bestTimes)
        e.disabled.insert(QStringLiteral("WindowBestTimes"));
    if (s.lanOn)
        Enable(e, {"WindowLAN", "LogMerge"});
    return e;
}

Enabling MainWindowEnabling(const MenuState &s) {
    Enabling e;
    const bool cw = Is(s.mode, "CW");
    const bool rtty = Is(s.mode, "RTTY");
    const bool bpsk = Is(s.mode, "BPSK");
    const bool eu = Is(s.myCnt, "Eu");

    if (s.winTermIsOpen && s.terminalConnected)
        Enable(e, {"QSOSpotlastQSO"});
    if (s.callLength > 2 || s.logRows > 0)
        Enable(e, {"QSOAddtoBandMap"});
    if (s.pluginContest)
        Enable(e, {"LogResetColumnsWidth"});

    // CW: a keyer (WinKeyer or microHAM), the radio's own keyer on the radios
    // that take a speed, or line keying.
    if (CwKeyer(s)) {
        Enable(e, {"CWCWSpeedMinus", "CWCWSpeedPlus"});
        if (cw)
            Enable(e, {"ControlTune"});
    }
    if (s.cwInterface == 2 && TRCVR::Caps(s.trxType).keyer.speed)
        Enable(e, {"CWCWSpeedMinus", "CWCWSpeedPlus"});
    if (s.cwInterface == 3 || s.cwInterface == 4)
        Enable(e, {"CWCWSpeedMinus", "CWCWSpeedPlus"});
    if ((s.cwInterface > 0 || s.microHamUseCW) && cw)
        Enable(e, {"CWAutoCQ"});

    if (s.voiceKeyerMode > 0 && (Is(s.mode, "FM") || Is(s.mode, "SSB")))
        Enable(e, {"VoiceAutoCQ"});

    if (rtty) {
        if (s.rttyInterface > 0)
            Enable(e, {"RTTYAutoCQ"});
        Enable(e, {"RTTYResetTNC", "RTTYRXReverse", "RTTYTXReverse"});
        if (s.keyboardMode)
            Enable(e, {"RTTYTransmit", "RTTYReceive"});
        if (ContestCaps(s.contestIdx).qtcs)
            Enable(e, {"LogRXQTC", "LogTXQTC"});
    }
    if (bpsk && s.bpskInterface > 0) {
        Enable(e, {"BPSKResetModem"});
        if (s.keyboardMode)
            Enable(e, {"BPSKReceive", "BPSKTransmit"});
    }
    if (ContestCaps(s.contestIdx).qtcs) {
        Enable(e, {"WindowQTCs"});
        Enable(e, {eu ? "LogRXQTC" : "LogTXQTC"});
    }
    if (s.logSelected >= 0)
        Enable(e, {"QSODelete"});
    if (s.logRows > 0)
        Enable(e, {"QSONote"});
    if (MultiOverviewOffered(s.contestIdx, s.pluginContest, s.pluginNumberOfMultis))
        Enable(e, {"WindowMulti"});
    if (s.logTop > 0)
        Enable(e, {"Logup"});
    if (s.logTop + 150 < s.nextQsoNumber)
        Enable(e, {"Logdown"});
    if (FullMultiCheckOffered(s.contestIdx))
        Enable(e, {"LogFullMultiCheck"});
    if (s.lanOn)
        Enable(e, {"WindowLAN"});
    return e;
}

} // namespace tarvik::menus
