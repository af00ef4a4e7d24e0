// The application's window and log commands. A command opens its tool window
// (the one instance, or a new one) or runs its dialog modally. Commands whose
// window or link is not part of the program yet do nothing.
#include "tarvik/app/App.h"

#include "tarvik/app/WinAbout.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/settings/ui/WinConfig.h"
#include "tarvik/windows/WinBestTime.h"
#include "tarvik/windows/WinCallStat.h"
#include "tarvik/windows/WinDXList.h"
#include "tarvik/windows/WinDirection.h"
#include "tarvik/windows/WinGrayLineSlot.h"
#include "tarvik/windows/WinGrayline.h"
#include "tarvik/windows/WinLAN.h"
#include "tarvik/windows/WinLanDialogs.h"
#include "tarvik/windows/WinLocator.h"
#include "tarvik/windows/WinMap.h"
#include "tarvik/windows/WinNote2.h"
#include "tarvik/windows/WinRate.h"
#include "tarvik/windows/WinStatistic.h"
#include "tarvik/windows/WinSunData.h"
#include "tarvik/windows/WinTerminal.h"
#include "tarvik/windows/WinUSStates.h"

namespace tarvik {

bool App::_AblageAbout_Action() {
    fw::Instance<WinAbout>().ShowModal();
    return true;
}

// The front window may have chosen the page before (main window: the mode's page).
bool App::_AblagePreferences_Action() {
    fw::Instance<WinConfig>().ShowModal();
    return true;
}

bool App::_WindowMainLogging_Action() {
    WinMain::Instance().Show();
    WinMain::Instance().EditCall->SetFocus();
    return true;
}

// The spot list, only while the cluster terminal is open.
bool App::_WindowDXSpots_Action() {
    if (AppState::Instance().WinTermIsOpen)
        WinDXList::Open().Show();
    return true;
}

// One new additional band map per command, showing the chosen band (index 0 160 m ... 9 6 m).
bool App::_WindowAdditionalBandMap_Action(int index) {
    (void)index;
    return true;
}

// Tool windows of other parts of the program.
bool App::_WindowComputation_Action() {
    WinLocator::Open();
    return false;
}
bool App::_WindowDirDistTable_Action() {
    WinDirection::Open();
    return false;
}
bool App::_WindowDXCCsinGrayline_Action() {
    WinGrayline::Open();
    return true;
}
bool App::_WindowTerminal_Action() {
    WinTerminal &w = WinTerminal::Open();
    w.activateWindow();
    w.EditCmd->SetFocus();
    return true;
}
bool App::_WindowCalls_Action() {
    WinCallStat::Open();
    return true;
}
bool App::_WindowContinents_Action() {
    WinStatistic::Open();
    return true;
}
bool App::_WindowFullLog_Action() {
    return true;
}
bool App::_WindowDXCC_Action() {
    return true;
}
bool App::_WindowMulti_Action() {
    return true;
}
bool App::_WindowNotes_Action() {
    WinMain &w = WinMain::Instance();
    QPointer<WinMain> main(&w);
    WinNote2::Open(w.Events(), [main] {
        if (main)
            main->ListLog->SetListIndex(-1);
    });
    return true;
}
bool App::_WindowQTCs_Action() {
    return true;
}
bool App::_WindowRate_Action() {
    WinMain &main = WinMain::Instance();
    WinRate::Open(main.State().contest.Contest);
    return true;
}
bool App::_WindowLAN_Action() {
    WinLAN::Open().Refresh();
    return true;
}
bool App::_WindowUSStates_Action() {
    WinUSStates::Open();
    return false;
}
bool App::_WindowLocalGreylineSlots_Action() {
    WinGrayLineSlot::Open();
    return true;
}
bool App::_WindowBestTimes_Action() {
    WinBestTime::Open();
    return true;
}
bool App::_WindowMultisRT_Action() {
    return true;
}
bool App::_WindowBandMap_Action() {
    return true;
}
bool App::_WindowMultis2RT_Action() {
    return true;
}
bool App::_WindowDXCCsRT_Action() {
    return true;
}
bool App::_WindowGraylineMap_Action() {
    WinMap::Open();
    return true;
}
bool App::_WindowSolarTerrestrialData_Action() {
    WinSunData::Open();
    return true;
}
bool App::_TRCVRShowK3Controls_Action() {
    return true;
}
bool App::_WindowMemoryPad_Action() {
    return true;
}

// The LAN: log sync and unsync dialogs, and the link's restart.
bool App::_LogMerge_Action() {
    WinMergeLogViaLan::OpenModal();
    return true;
}
bool App::_FileLANReset_Action() {
    WinMain::Instance().RestartLan();
    return true;
}
bool App::_LogDonotsyncLog_Action() {
    WinUnSync::OpenModal();
    return true;
}

// The external modem program and the tuning aid.
bool App::_RTTYShowcMWindow_Action() {
    return true;
}
bool App::_RTTYShowcMControls_Action() {
    return true;
}
bool App::_RTTYShowcMConfigpanel_Action() {
    return true;
}
bool App::_RTTYShowcMSpectrum_Action() {
    return true;
}
bool App::_RTTYShowSpectrum_Action() {
    return true;
}
bool App::_BPSKShowSpectrum_Action() {
    return true;
}
bool App::_BPSKShowcMConfigPanel_Action() {
    return true;
}
bool App::_BPSKShowcMMainWindow_Action() {
    return true;
}

} // namespace tarvik
