// The application's window and log commands. A command opens its tool window
// (the one instance, or a new one) or runs its dialog modally.
#include "tarvik/app/App.h"

#include "tarvik/app/WinAbout.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/mainwindow/WinMain_Qtc.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"
#include "tarvik/settings/ui/WinConfig.h"
#include "tarvik/windows/RealTimeWindows.h"
#include "tarvik/windows/WinAddBandMap.h"
#include "tarvik/windows/WinBandMap.h"
#include "tarvik/windows/WinBestTime.h"
#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinCallStat.h"
#include "tarvik/windows/WinDXCC.h"
#include "tarvik/windows/WinDXList.h"
#include "tarvik/windows/WinDirection.h"
#include "tarvik/windows/WinExport.h"
#include "tarvik/windows/WinGrayLineSlot.h"
#include "tarvik/windows/WinGrayline.h"
#include "tarvik/windows/WinK3.h"
#include "tarvik/windows/WinLAN.h"
#include "tarvik/windows/WinLanDialogs.h"
#include "tarvik/windows/WinLocator.h"
#include "tarvik/windows/WinLog.h"
#include "tarvik/windows/WinMap.h"
#include "tarvik/windows/WinMemPad.h"
#include "tarvik/windows/WinMulti.h"
#include "tarvik/windows/WinNote2.h"
#include "tarvik/windows/WinRate.h"
#include "tarvik/windows/WinStatistic.h"
#include "tarvik/windows/WinSunData.h"
#include "tarvik/windows/WinTerminal.h"
#include "tarvik/windows/WinUSStates.h"

#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/Keyboard.h"

namespace tarvik {

namespace {

// What the full-log window takes of the main window when it opens.
FullLogHost FullLogHostOf(WinMain &w) {
    const MainState &s = w.State();
    FullLogHost h;
    h.events = &w.Events();
    h.contestIdx = s.contest.ContestIdx;
    h.pluginContest = s.contest.PluginContest;
    h.numberOfMultis = Plugin::Model().NumberOfMultis;
    h.contest = s.contest.Contest;
    h.mainMode = w.EntryModeText();
    h.myCnt = s.own.MyCnt;
    h.owner = saveui::OwnerOf(s);
    h.ask = &saveui::Ask;
    QPointer<WinMain> main(&w);
    // Edits change the statistics: the table is counted again from the log.
    h.editsDone = [main] {
        if (main)
            main->ListStatistc_DoubleClick();
    };
    // Export... with the full-log window in front: the export dialog, which can write only the QSOs shown.
    h.exportShown = [main](const DBModul::LogFilter &shown) {
        if (!main)
            return;
        logio::ExportSource source = WinCabrillo::SourceOf(main->State(), main->EntryMode() - 1);
        source.logTitle = main->Title();
        source.shownQsos = shown;
        WinExport::Instance(source).ShowModal();
    };
    return h;
}

// The rate window selects the full-log window's filter items by index, opening the window.
class FullLogPopups : public FullLogFilters {
public:
    void SetFilterIndex(Filter filter, int index) override {
        WinLog &w = WinLog::Open(FullLogHostOf(WinMain::Instance()));
        fw::PopupMenu *popup = nullptr;
        switch (filter) {
        case Operator:
            popup = w.PopupShow;
            break;
        case Station:
            popup = w.PopStation;
            break;
        case Band:
            popup = w.PopLogBand;
            break;
        case Mode:
            popup = w.PopLogMode;
            break;
        case Continent:
            popup = w.PopLogCnt;
            break;
        case Date:
            popup = w.PopDate;
            break;
        case Hour:
            popup = w.PopHour;
            break;
        }
        if (popup && index >= 0 && index < popup->ListCount())
            popup->SetListIndex(index);
    }
};

} // namespace

FullLogFilters &AppFullLogFilters() {
    static FullLogPopups popups;
    return popups;
}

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
    WinMain::Instance().Entry().EditCall->SetFocus();
    return true;
}

// The main window keeps the keyboard while the operator looks at the other windows: with it in
// front, Close closes the window in front of the others (the one shown or brought to the front
// last) as that window's own Close does, where that window offers it.
bool App::_WindowClose_Action(fw::MenuItem &item) {
    const fw::Window *main = fw::Window::MainWindow();
    for (fw::Window *win : fw::keyboard::FrontOrder()) {
        if (win == main || !win->HasMenuHandler(item.Name()))
            continue;
        item.SetEnabled(true);
        win->Event_EnableMenuItems();
        const bool offered = item.Enabled();
        fw::MenuBar::Instance().UpdateEnabled();
        return offered && win->HandleMenu(item);
    }
    return false;
}

// The spot list, only while the cluster terminal is open.
bool App::_WindowDXSpots_Action() {
    if (AppState::Instance().WinTermIsOpen)
        WinDXList::Open(*feed_).Show();
    return true;
}

// One new additional band map per command, showing the chosen band (index 0 160 m ... 9 6 m).
bool App::_WindowAdditionalBandMap_Action(int index) {
    WinAddBandMap::OpenNew(index);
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
// The terminal takes the keyboard as it shows (the main window's keyboard rule), in its command line.
bool App::_WindowTerminal_Action() {
    WinTerminal::Open(*feed_).EditCmd->SetFocus();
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
    WinLog::Open(FullLogHostOf(WinMain::Instance()));
    return false;
}
bool App::_WindowDXCC_Action() {
    WinDXCC::Open();
    return true;
}
bool App::_WindowMulti_Action() {
    WinMulti::Open();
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
    OpenQtcList(WinMain::Instance());
    return false;
}
bool App::_WindowRate_Action() {
    WinMain &main = WinMain::Instance();
    WinRate::Open(main.State().contest.Contest);
    return true;
}
bool App::_WindowLAN_Action() {
    WinLAN::Look();
    return true;
}
// The oldest question that came unbidden and waits, as a box with the keyboard.
bool App::_WindowQuestion_Action() {
    if (!WinMain::Instance().OpenQuestion())
        fw::Beep();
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
    WinMultiRT::Open();
    return true;
}
bool App::_WindowBandMap_Action() {
    WinBandMap::Open();
    return true;
}
bool App::_WindowMultis2RT_Action() {
    WinMultiEditRT::Open();
    return true;
}
bool App::_WindowDXCCsRT_Action() {
    WinDXCCRT::Open();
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
    WinK3::Open();
    return true;
}
bool App::_WindowMemoryPad_Action() {
    WinMemPad::Open();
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
    return WinMain::Instance().DigitalViewCommand("RTTYShowcMWindow");
}
bool App::_RTTYShowcMControls_Action() {
    return WinMain::Instance().DigitalViewCommand("RTTYShowcMControls");
}
bool App::_RTTYShowcMConfigpanel_Action() {
    return WinMain::Instance().DigitalViewCommand("RTTYShowcMConfigpanel");
}
bool App::_RTTYShowcMSpectrum_Action() {
    return WinMain::Instance().DigitalViewCommand("RTTYShowcMSpectrum");
}
bool App::_RTTYShowSpectrum_Action() {
    return WinMain::Instance().DigitalViewCommand("RTTYShowSpectrum");
}
bool App::_BPSKShowSpectrum_Action() {
    return WinMain::Instance().DigitalViewCommand("BPSKShowSpectrum");
}
bool App::_BPSKShowcMConfigPanel_Action() {
    return WinMain::Instance().DigitalViewCommand("BPSKShowcMConfigPanel");
}
bool App::_BPSKShowcMMainWindow_Action() {
    return WinMain::Instance().DigitalViewCommand("BPSKShowcMMainWindow");
}

} // namespace tarvik
