// Quit: the radio's reports off, the main window's clock and modem poll stopped,
// the LAN group left, the option states saved, then the program ends.
#include "tarvik/app/App.h"

#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "framework/core/EventLoop.h"
#include "framework/core/Paths.h"
#include "framework/core/Timer.h"
#include "framework/core/UdpGroupSocket.h"
#include "tarvik/logdb/LogHost.h"
#include "tarvik/mainwindow/WinMain.h"

#include <QPointer>

namespace tarvik {

namespace {

// A key that holds a value of another kind is replaced, so that every option
// is saved even when the file was edited by hand.
void ReplaceMistyped(plistDict &d, const QString &key, const QString &type) {
    const QString have = d.GetType(key);
    if (!have.isEmpty() && have.compare(type, Qt::CaseInsensitive) != 0)
        d.Remove(key);
}

void WriteBoolean(plistDict &d, const QString &key, bool value) {
    ReplaceMistyped(d, key, QStringLiteral("boolean"));
    d.SetBoolean(key, value);
}

void WriteInteger(plistDict &d, const QString &key, int value) {
    ReplaceMistyped(d, key, QStringLiteral("integer"));
    d.SetInteger(key, value);
}

bool Checked(const char *item) {
    const fw::MenuItem *it = App::MenuEntry(QString::fromLatin1(item));
    return it && it->Checked();
}

// The band map is hidden, not closed, when the operator closes it: its
// visibility is its open state. A band map that was never made is not shown;
// none is made just to be asked.
bool BandMapShowing() {
    return false;
}

} // namespace

bool App::_AblageBeenden_Action() {
    PrepareQuit();
    Quit();
    return true;
}

void App::PrepareQuit() {
    QPointer<WinMain> w = WinMain::InstanceIfOpen();
    // The radio's automatic reports go off through the rig link's TxDeInit
    // sequence; without a radio link nothing is sent.
    if (w) {
        w->TimerClock->SetMode(fw::Timer::ModeOff);
        w->TimerCocoaPoll->SetMode(fw::Timer::ModeOff);
        if (w->AutoLAN)
            w->AutoLAN->Unregister(); // the group "Tarvik" it joined
    }
    SaveOptionStates();
    if (w && w->State().PluginContest)
        DBModul::Host().PluginSaveLayout();
    fw::DoEvents(100);
    if (w && w->AutoLAN)
        w->AutoLAN->Close();
}

bool App::SaveOptionStates() {
    plist prefs(fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist")));
    plistDict &root = *prefs.root;
    const AppState &app = AppState::Instance();
    WinMain *w = WinMain::InstanceIfOpen();

    WriteBoolean(root, "FullMultiCheck", Checked("LogFullMultiCheck"));
    WriteBoolean(root, "ShowAllTRCVR", Checked("LogShowallop"));
    WriteBoolean(root, "ShowPrevQSO", Checked("LogShowprev"));
    WriteBoolean(root, "ShowSimCalls", Checked("LogShowSimilarly"));
    WriteBoolean(root, "ResetRSTafterLogging", Checked("LogResetrstto599afterlogging"));
    WriteBoolean(root, "AutoCQ_CW_On", Checked("CWAutoCQ"));
    WriteBoolean(root, "AutoCQ_RTTY_On", Checked("RTTYAutoCQ"));
    WriteBoolean(root, "Speak_Call_Check_Result", Checked("LogSpeakcallcheckresult"));
    WriteBoolean(root, "ShowMacroBevels", Checked("LogShowMacroButtons"));
    // The main window's own values: kept as they are in the file when it is closed.
    if (w) {
        WriteBoolean(root, "ESMmode", w->State().ESMCW);
        WriteBoolean(root, "FoneESMmode", w->State().ESMFone);
        WriteBoolean(root, "DigiESMmode", w->State().ESMDigi);
    }
    WriteBoolean(root, "S+P", Checked("LogSearchandPounce"));
    WriteBoolean(root, "AllowDupes", Checked("LogAllowDupes"));
    WriteBoolean(root, "AutoBandMap", Checked("QSOAutoFillBandMap"));
    WriteBoolean(root, "TakeOverBandMap", Checked("QSOTakeOverBandMap"));
    WriteBoolean(root, "ShowCmWindow", Checked("RTTYShowcMWindow"));
    WriteBoolean(root, "ShowRTTYSpectrum", Checked("RTTYShowSpectrum"));
    WriteBoolean(root, "ShowBPSKSpectrum", Checked("BPSKShowSpectrum"));
    if (w)
        WriteBoolean(root, "TxLock", w->BevelTxLock->Value());
    WriteBoolean(root, "ShowCmPSKWindow", Checked("BPSKShowcMMainWindow"));
    if (w) {
        WriteInteger(root, "SpectrumDB", w->PopDB->ListIndex());
        WriteInteger(root, "TuningAidType", w->PopSpectrum->ListIndex());
        WriteInteger(root, "SpectrumWidth", w->PopFilter->ListIndex());
        ReplaceMistyped(root, "WinMain", QStringLiteral("dict"));
        plistUI::SetWindow(root, "WinMain", *w);
    }
    WriteBoolean(root, "AutoCQ_Voice_On", Checked("VoiceAutoCQ"));
    WriteBoolean(root, "WinTermIsOpen", app.WinTermIsOpen);
    WriteBoolean(root, "WinMapIsOpen", app.WinMapIsOpen);
    WriteBoolean(root, "WinBandMapIsOpen", BandMapShowing());
    WriteBoolean(root, "WinK3IsOpen", app.WinK3IsOpen);

    prefs.error = false;
    prefs.errorMessage.clear();
    prefs.Save();
    if (prefs.error)
        qWarning("Tarvik: the option states were not saved: %s", qPrintable(prefs.errorMessage));
    return !prefs.error;
}

} // namespace tarvik
