// The main window's menu commands. The menu bar and its bindings come with the menus;
// until then every command reports itself as not handled. The entry line's commands (Clear
// masks, Log QSO, Search and Pounce, Enter sends Messages) live with the entry line.
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/windows/WinCabrillo.h"

namespace tarvik {

void WinMain::AddMenuHandlers() {}
void WinMain::Event_EnableMenuItems() {}

bool WinMain::_BandUp_Action() {
    return false;
}
bool WinMain::_BandDown_Action() {
    return false;
}
bool WinMain::_SSB_Action() {
    return false;
}
bool WinMain::_CW_Action() {
    return false;
}
bool WinMain::_ControlKeyboardMode_Action() {
    return false;
}
bool WinMain::_CWCWSpeedPlus_Action() {
    return false;
}
bool WinMain::_CWCWSpeedMinus_Action() {
    return false;
}
bool WinMain::_ControlTune_Action() {
    return false;
}
bool WinMain::_LogShowallop_Action() {
    return false;
}
bool WinMain::_LogEdit_Action() {
    return false;
}
bool WinMain::_LogExport_Action() {
    // Until the log-export dialog opens it, the export command opens the Cabrillo form itself.
    if (State().ContestIdx == 10) {
        fw::Beep();
        fw::MsgBox("The export is not supported for this format");
        return true;
    }
    const logio::StatisticsTable statistics = WinCabrillo::StatisticsOf(*ListStatistc);
    WinCabrillo::Instance(WinCabrillo::SourceOf(State(), PopMode->ListIndex(), statistics)).ShowModal();
    return true;
}
bool WinMain::_RTTYResetTNC_Action() {
    return false;
}
bool WinMain::_RTTYTransmit_Action() {
    return false;
}
bool WinMain::_RTTYReceive_Action() {
    return false;
}
bool WinMain::_HelpHelp_Action() {
    return false;
}
bool WinMain::_RTTYTXReverse_Action() {
    return false;
}
bool WinMain::_RTTYRXReverse_Action() {
    return false;
}
bool WinMain::_LogShowprev_Action() {
    return false;
}
bool WinMain::_AblageAbout_Action() {
    return false;
}
bool WinMain::_WindowContinents_Action() {
    return false;
}
bool WinMain::_WindowFullLog_Action() {
    return false;
}
bool WinMain::_WindowDXCC_Action() {
    return false;
}
bool WinMain::_LogImport_Action() {
    return false;
}
bool WinMain::_QSOEdit_Action() {
    return false;
}
bool WinMain::_QSODelete_Action() {
    return false;
}
bool WinMain::_QSONote_Action() {
    return false;
}
bool WinMain::_WindowNotes_Action() {
    return false;
}
bool WinMain::_WindowMulti_Action() {
    return false;
}
bool WinMain::_LogRXQTC_Action() {
    return false;
}
bool WinMain::_WindowQTCs_Action() {
    return false;
}
bool WinMain::_LogTXQTC_Action() {
    return false;
}
bool WinMain::_WindowUSStates_Action() {
    return false;
}
bool WinMain::_LogLogatsametime_Action() {
    return false;
}
bool WinMain::_Logdown_Action() {
    return false;
}
bool WinMain::_Logup_Action() {
    return false;
}
bool WinMain::_LogFullMultiCheck_Action() {
    return false;
}
bool WinMain::_WindowTerminal_Action() {
    return false;
}
bool WinMain::_WindowLAN_Action() {
    return false;
}
bool WinMain::_CWResetKeyer_Action() {
    return false;
}
bool WinMain::_WindowRate_Action() {
    return false;
}
bool WinMain::_WindowCalls_Action() {
    return false;
}
bool WinMain::_BPSKReceive_Action() {
    return false;
}
bool WinMain::_BPSKTransmit_Action() {
    return false;
}
bool WinMain::_BPSKResetModem_Action() {
    return false;
}
bool WinMain::_TRCVRResetTRCVR_Action() {
    return false;
}
bool WinMain::_TRCVRRTTY_Action() {
    return false;
}
bool WinMain::_WindowHide_Action() {
    return false;
}
bool WinMain::_MemorySendF1_Action() {
    return false;
}
bool WinMain::_MemorySendF2_Action() {
    return false;
}
bool WinMain::_MemorySendF3_Action() {
    return false;
}
bool WinMain::_MemorySendF4_Action() {
    return false;
}
bool WinMain::_MemorySendF5_Action() {
    return false;
}
bool WinMain::_MemorySendF6_Action() {
    return false;
}
bool WinMain::_MemorySendF7_Action() {
    return false;
}
bool WinMain::_MemorySendF8_Action() {
    return false;
}
bool WinMain::_LogShowSimilarly_Action() {
    return false;
}
bool WinMain::_TRCVRResetmicroKeyer_Action() {
    return false;
}
bool WinMain::_TRCVRmicroKeyerPrefs_Action() {
    return false;
}
bool WinMain::_CWAutoCQ_Action() {
    return false;
}
bool WinMain::_RTTYAutoCQ_Action() {
    return false;
}
bool WinMain::_LogSpeakcallcheckresult_Action() {
    return false;
}
bool WinMain::_WindowResetPosition_Action() {
    return false;
}
bool WinMain::_QSOAddtoBandMap_Action() {
    return false;
}
bool WinMain::_LogShowMacroButtons_Action() {
    return false;
}
bool WinMain::_LogAllowDupes_Action() {
    return false;
}
bool WinMain::_QSOAutoFillBandMap_Action() {
    return false;
}
bool WinMain::_QSOTakeOverBandMap_Action() {
    return false;
}
bool WinMain::_VoiceAutoCQ_Action() {
    return false;
}
bool WinMain::_QSOSpotlastQSO_Action() {
    return false;
}
bool WinMain::_QSOQSOtoMemoryPad_Action() {
    return false;
}
bool WinMain::_LogResetrstto599afterlogging_Action() {
    return false;
}

} // namespace tarvik
