// The main window's menu commands: the binding of its 78 item names, the menu
// enabling while it is in front, the option toggles, the window commands and
// the key help. Commands of the names the application binds as well return
// false, so that the application's handler runs after them.
// The entry line's commands (Clear masks, Log QSO, Search and Pounce, Enter sends
// Messages) live with the entry line.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/windows/WinMK.h"

#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/lan/LanLink.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinDXList.h"
#include "tarvik/windows/WinExport.h"
#include "tarvik/windows/WinImport.h"
#include "tarvik/windows/WinLAN.h"
#include "tarvik/windows/WinTerminal.h"

#include "tarvik/core/AppState.h"
#include "tarvik/core/KeyHelp.h"
#include "tarvik/settings/ui/WinConfig.h"

#include "framework/gui/Application.h"
#include "tarvik/rig/BandMode.h"

#include <QLineEdit>
#include <QTextEdit>

namespace tarvik {

namespace {

// An option lives in its item's check mark only; the command flips it.
bool ToggleOption(WinMain &w, const char *item) {
    // The check mark is the only place the option is kept, so code that needs it reads the mark by
    // the same item name. If MenuEntry finds no item, nothing changes and the command still counts
    // as handled.
    if (fw::MenuItem *it = w.MenuEntry(QString::fromLatin1(item)))
        it->SetChecked(!it->Checked());
    // True ends the command here. A name the application binds too would have to return false to
    // let its handler run.
    return true;
}

// A control that takes typed text now.
bool TakesText(const QWidget *w) {
    // Accepts null, since focusWidget() returns null when no child has the focus. In Qt a control
    // inside a hidden or disabled parent is itself neither visible nor enabled, so such a control
    // fails here too.
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    // A read-only line edit can hold the focus without taking a typed character, so it does not
    // count.
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *area = qobject_cast<const QTextEdit *>(w))
        return !area->isReadOnly();
    // Any other focused control, such as a list or a button, answers false, and
    // ReturnKeyboardToCall may then take the keyboard from it.
    return false;
}

} // namespace

// Binds each item name to a member function that is called on this window. The names are plain
// strings that the compiler cannot check: one that differs from the menu item's name leaves that
// item without its command. A new command needs a row here besides its method.
void WinMain::AddMenuHandlers() {
    using H = bool (WinMain::*)();
    // The table is built on the first call and then shared, which works because it holds only
    // names and member pointers. The window itself comes in with the lambda in the loop below.
    static const std::pair<const char *, H> table[] = {
        {"BandUp", &WinMain::_BandUp_Action},
        {"BandDown", &WinMain::_BandDown_Action},
        {"SSB", &WinMain::_SSB_Action},
        {"CW", &WinMain::_CW_Action},
        {"LogNew", &WinMain::_LogNew_Action},
        {"LogOpen", &WinMain::_LogOpen_Action},
        {"AblagePreferences", &WinMain::_AblagePreferences_Action},
        {"ControlKeyboardMode", &WinMain::_ControlKeyboardMode_Action},
        {"CWCWSpeedPlus", &WinMain::_CWCWSpeedPlus_Action},
        {"CWCWSpeedMinus", &WinMain::_CWCWSpeedMinus_Action},
        {"ControlTune", &WinMain::_ControlTune_Action},
        {"LogShowallop", &WinMain::_LogShowallop_Action},
        {"LogExport", &WinMain::_LogExport_Action},
        {"RTTYResetTNC", &WinMain::_RTTYResetTNC_Action},
        {"RTTYTransmit", &WinMain::_RTTYTransmit_Action},
        {"RTTYReceive", &WinMain::_RTTYReceive_Action},
        {"HelpHelp", &WinMain::_HelpHelp_Action},
        {"EditCopy", &WinMain::_EditCopy_Action},
        {"RTTYTXReverse", &WinMain::_RTTYTXReverse_Action},
        {"RTTYRXReverse", &WinMain::_RTTYRXReverse_Action},
        {"LogShowprev", &WinMain::_LogShowprev_Action},
        {"AblageAbout", &WinMain::_AblageAbout_Action},
        {"WindowContinents", &WinMain::_WindowContinents_Action},
        {"WindowFullLog", &WinMain::_WindowFullLog_Action},
        {"WindowDXCC", &WinMain::_WindowDXCC_Action},
        {"LogImport", &WinMain::_LogImport_Action},
        {"QSOEdit", &WinMain::_QSOEdit_Action},
        {"LogClearmasks", &WinMain::_LogClearmasks_Action},
        {"QSODelete", &WinMain::_QSODelete_Action},
        {"QSONote", &WinMain::_QSONote_Action},
        {"WindowNotes", &WinMain::_WindowNotes_Action},
        {"WindowMulti", &WinMain::_WindowMulti_Action},
        {"LogRXQTC", &WinMain::_LogRXQTC_Action},
        {"WindowQTCs", &WinMain::_WindowQTCs_Action},
        {"LogTXQTC", &WinMain::_LogTXQTC_Action},
        {"WindowUSStates", &WinMain::_WindowUSStates_Action},
        {"LogLogatsametime", &WinMain::_LogLogatsametime_Action},
        {"Logdown", &WinMain::_Logdown_Action},
        {"Logup", &WinMain::_Logup_Action},
        {"LogFullMultiCheck", &WinMain::_LogFullMultiCheck_Action},
        {"WindowTerminal", &WinMain::_WindowTerminal_Action},
        {"WindowLAN", &WinMain::_WindowLAN_Action},
        {"CWResetKeyer", &WinMain::_CWResetKeyer_Action},
        {"WindowRate", &WinMain::_WindowRate_Action},
        {"WindowCalls", &WinMain::_WindowCalls_Action},
        {"BPSKReceive", &WinMain::_BPSKReceive_Action},
        {"BPSKTransmit", &WinMain::_BPSKTransmit_Action},
        {"BPSKResetModem", &WinMain::_BPSKResetModem_Action},
        {"TRCVRResetTRCVR", &WinMain::_TRCVRResetTRCVR_Action},
        {"TRCVRRTTY", &WinMain::_TRCVRRTTY_Action},
        {"WindowHide", &WinMain::_WindowHide_Action},
        {"MemorySendF1", &WinMain::_MemorySendF1_Action},
        {"MemorySendF2", &WinMain::_MemorySendF2_Action},
        {"MemorySendF3", &WinMain::_MemorySendF3_Action},
        {"MemorySendF4", &WinMain::_MemorySendF4_Action},
        {"MemorySendF5", &WinMain::_MemorySendF5_Action},
        {"MemorySendF6", &WinMain::_MemorySendF6_Action},
        {"MemorySendF7", &WinMain::_MemorySendF7_Action},
        {"MemorySendF8", &WinMain::_MemorySendF8_Action},
        {"LogShowSimilarly", &WinMain::_LogShowSimilarly_Action},
        {"TRCVRResetmicroKeyer", &WinMain::_TRCVRResetmicroKeyer_Action},
        {"TRCVRmicroKeyerPrefs", &WinMain::_TRCVRmicroKeyerPrefs_Action},
        {"LogResetColumnsWidth", &WinMain::_LogResetColumnsWidth_Action},
        {"CWAutoCQ", &WinMain::_CWAutoCQ_Action},
        {"RTTYAutoCQ", &WinMain::_RTTYAutoCQ_Action},
        {"LogSpeakcallcheckresult", &WinMain::_LogSpeakcallcheckresult_Action},
        {"WindowResetPosition", &WinMain::_WindowResetPosition_Action},
        {"QSOAddtoBandMap", &WinMain::_QSOAddtoBandMap_Action},
        {"LogShowMacroButtons", &WinMain::_LogShowMacroButtons_Action},
        {"LogEntersendsMessagesESM", &WinMain::_LogEntersendsMessagesESM_Action},
        {"LogSearchandPounce", &WinMain::_LogSearchandPounce_Action},
        {"LogAllowDupes", &WinMain::_LogAllowDupes_Action},
        {"QSOAutoFillBandMap", &WinMain::_QSOAutoFillBandMap_Action},
        {"QSOTakeOverBandMap", &WinMain::_QSOTakeOverBandMap_Action},
        {"MemoryLogQSO", &WinMain::_MemoryLogQSO_Action},
        {"VoiceAutoCQ", &WinMain::_VoiceAutoCQ_Action},
        {"QSOSpotlastQSO", &WinMain::_QSOSpotlastQSO_Action},
        {"QSOQSOtoMemoryPad", &WinMain::_QSOQSOtoMemoryPad_Action},
        {"LogResetrstto599afterlogging", &WinMain::_LogResetrstto599afterlogging_Action},
    };
    // The init-capture h = handler gives each lambda its own copy of the member pointer. C++17
    // does not allow a structured binding such as handler to be captured by its plain name.
    for (const auto &[name, handler] : table)
        AddMenuHandler(QString::fromLatin1(name), [this, h = handler] { return (this->*h)(); });
    // Passing this as the context object makes Qt drop the connection when the window is
    // destroyed, so the lambda never runs on a dead window.
    connect(&fw::MenuBar::Instance(), &fw::MenuBar::Chosen, this, [this] { ReturnKeyboardToCall(); });
}

// Runs when the menu bar reports a chosen item. It gives the keyboard to the call field unless
// another window is in front, the focus is in a field that takes text, or it is in the
// partial-call list.
void WinMain::ReturnKeyboardToCall() {
    // The signal comes from the one shared menu bar, not from this window, so it can arrive while
    // the window is hidden or closed.
    if (!isVisible() || IsClosed())
        return;
    // A window the command brought up stays in front; closing it activates this one again.
    fw::Application *app = fw::Application::Instance();
    // With no application object or no front window, front is null and the method goes on as if
    // this window were in front. A front window that is not visible does not hold it back either.
    if (fw::Window *front = app ? app->FrontWindow() : nullptr; front && front != this && front->isVisible())
        return;
    // The partial-call list keeps the keyboard the operator gave it (its Copy, say).
    if (!TakesText(focusWidget()) && focusWidget() != entry_->EditMaster)
        KeyboardToCall();
}

// Returns null when there is no menu bar, so callers test the result before they use it.
fw::MenuItem *WinMain::MenuEntry(const QString &name, int index) const {
    fw::MenuBar *bar = Bar();
    if (!bar)
        return nullptr;
    // A negative index means the name alone identifies the item. Zero and above pick one item
    // among those that share the name, as in a menu array.
    return index < 0 ? bar->Item(name) : bar->Item(name, index);
}

// The values the rules read. Radio type, LAN, microHAM and the definition
// file's multipliers are read here once the main window holds them.
menus::MenuState WinMain::MenuStateNow() const {
    // Takes a snapshot: the rules work on these values and not on the live objects, so it has to
    // be built anew for every enabling pass.
    const AppState &app = AppState::Instance();
    menus::MenuState s;
    s.winMainIsOpen = app.WinMainIsOpen;
    s.winTermIsOpen = app.WinTermIsOpen;
    s.lanOn = state_.LAN.LANOn;
    s.microHamUseCW = state_.microHAM.UseCW;
    // The terminal is looked up only while the application says it is open. Both that flag and a
    // non-null pointer are needed before Connected() is asked.
    const WinTerminal *terminal = app.WinTermIsOpen ? WinTerminal::IfOpen() : nullptr;
    s.terminalConnected = terminal && terminal->Connected();
    s.mode = EntryModeText();
    s.cwInterface = state_.keyer.CWInterface;
    s.voiceKeyerMode = state_.keyer.VoiceKeyerMode;
    s.rttyInterface = state_.digital.RTTYInterface;
    s.bpskInterface = state_.digital.BPSKInterface;
    // Keyboard mode is read from its menu item's check mark. A missing item counts as off.
    const fw::MenuItem *keyboard = MenuEntry(QStringLiteral("ControlKeyboardMode"));
    s.keyboardMode = keyboard && keyboard->Checked();
    s.contestIdx = state_.contest.ContestIdx;
    s.myCnt = state_.own.MyCnt;
    s.pluginContest = state_.contest.PluginContest;
    // The definition counts only if the log is a definition contest and the definition is loaded;
    // otherwise the number of multipliers is 0. Testing Loaded() first keeps Model() from being
    // read without a definition.
    s.pluginNumberOfMultis =
        state_.contest.PluginContest && Plugin::Loaded() ? Plugin::Model().NumberOfMultis : 0;
    // Without a loaded definition these four fields keep the defaults that MenuState gives them.
    if (Plugin::Loaded()) { // the real-time multiplier windows' items
        const Plugin::Rules &p = Plugin::Model();
        s.pluginMulti1 = p.Multi1;
        s.statesExtraM1 = p.StatesExtraM1;
        s.statesExtraM2 = p.StatesExtraM2;
        s.useCallAreas = p.UseCallAreas;
    }
    s.callLength = int(entry_->EditCall->Text().size());
    s.logRows = ListLog->ListCount();
    s.logSelected = ListLog->ListIndex();
    s.logTop = state_.lists.LogTop;
    // The number the next QSO will get: with 41 QSOs counted this is 42, and with an empty log 1.
    s.nextQsoNumber = state_.lists.qsoCount + 1;
    // There may be no rig object yet; type 0 then stands for no radio.
    s.trxType = rig_ ? rig_->state.TRXType : 0; // "Show K3 Controls" for a K3 only
    return s;
}

// This only switches items on. An item missing from the list keeps the state it has, and a listed
// name without a menu item is skipped.
void WinMain::Event_EnableMenuItems() {
    const menus::Enabling e = menus::MainWindowEnabling(MenuStateNow());
    for (const QString &name : e.enabled)
        if (fw::MenuItem *it = MenuEntry(name))
            it->SetEnabled(true);
}

// Band up and down step past the bands the log's contest does not use.
qint32 WinMain::NextOfferedBand(bool up) {
    // Only the contest index is filled in for the band check; the other fields of the context keep
    // their defaults.
    ContestContext ctx;
    ctx.ContestIdx = state_.contest.ContestIdx;
    // Points into the loaded definition, so it is good only for this call and must not be kept.
    // Null means that no definition limits the bands.
    const std::array<bool, 11> *allowed =
        state_.contest.PluginContest && Plugin::Loaded() ? &Plugin::Model().AllowedBands : nullptr;
    // The stepping starts from the entry line's band and asks the lambda about each candidate. The
    // lambda holds ctx and allowed by reference, which is fine while it is used inside this call
    // only.
    return TRCVR::StepBand(EntryBand(), up, [&](qint32 band) { return OfferedBand(ctx, allowed, band); });
}
bool WinMain::_BandUp_Action() {
    SelectBand(NextOfferedBand(true));
    return false;
}
bool WinMain::_BandDown_Action() {
    SelectBand(NextOfferedBand(false));
    return false;
}
bool WinMain::_SSB_Action() {
    SelectMode(TRCVR::Mode::SSB);
    return false;
}
bool WinMain::_CW_Action() {
    SelectMode(TRCVR::Mode::CW);
    return false;
}
bool WinMain::_ControlKeyboardMode_Action() {
    ToggleKeyboardMode();
    return false;
}
bool WinMain::_CWCWSpeedPlus_Action() {
    // One step is 2, so 28 becomes 30. No limit is applied here; the sum goes to SetCWSpeed as it
    // is.
    SetCWSpeed(CWSpeed() + 2);
    return false;
}
bool WinMain::_CWCWSpeedMinus_Action() {
    SetCWSpeed(CWSpeed() - 2);
    return false;
}
bool WinMain::_ControlTune_Action() {
    ControlTune();
    return false;
}
bool WinMain::_LogExport_Action() {
    // The whole log: the full-log window hands in its query itself.
    logio::ExportSource source = WinCabrillo::SourceOf(State(), EntryMode() - 1);
    // Set after SourceOf has built the source, so the export carries the title this window shows
    // now.
    source.logTitle = Title();
    WinExport::Instance(source).ShowModal();
    return true;
}
// Copy in a field of the entry line without a selection copies the partial-call list's;
// otherwise the control with the keyboard copies.
bool WinMain::_EditCopy_Action() {
    return entry_->CopyListSelection();
}
bool WinMain::_HelpHelp_Action() {
    // The item is needed for its check mark, which holds whether the key help is on. Without it
    // there is nothing to flip, and the help tags stay as they are.
    fw::MenuItem *item = MenuEntry("HelpHelp");
    if (!item)
        return true;
    const bool on = !item->Checked();
    item->SetChecked(on);
    // The call field's text depends on whether the RTTY field is visible at this moment. If that
    // changes later, the tag set here stays until the help is switched again.
    entry_->EditCall->SetHelpTag(on ? keyhelp::EditCall(EditRTTY->Visible()) : QString());
    entry_->EditMaster->SetHelpTag(on ? keyhelp::EditMaster() : QString());
    EditRTTY->SetHelpTag(on ? keyhelp::EditRTTY() : QString());
    ListRTTYCall->SetHelpTag(on ? keyhelp::ListRTTYCall() : QString());
    ListLog->SetHelpTag(on ? keyhelp::ListLog() : QString());
    // Both ends are included: the six fields 0 to 5 share one text.
    for (int i = 0; i <= 5; ++i)
        BevelStat(i)->SetHelpTag(on ? keyhelp::BevelStat() : QString());
    return true;
}
bool WinMain::_LogShowprev_Action() {
    return ToggleOption(*this, "LogShowprev");
}
bool WinMain::_AblageAbout_Action() {
    return false; // the application shows the About box
}
// The methods from here on that only return false do no work in this window. The result passes the
// command on to the application's handler, so true here would swallow it.
bool WinMain::_WindowContinents_Action() {
    return false;
}
bool WinMain::_WindowFullLog_Action() {
    return false;
}
bool WinMain::_WindowDXCC_Action() {
    return false;
}
namespace {

// The import's host for one showing of the dialog (it lives while the dialog does).
class MainImportHost : public ImportHost {
public:
    explicit MainImportHost(WinMain &w) : w_(w) {}
    // Stops the log watch timer during the import, so that the import's own commits are not taken
    // for changes by another program.
    void BulkChangeStarts() override { w_.BulkImportStarts(); }
    // BulkImportEnded goes first: it scores the new rows and tells the log's followers about them,
    // the LAN among them. Only then, and only if QSOs were stored, is SetAsideTakenBack called.
    void BulkChangeEnded(bool changed, bool qtcs, const std::vector<std::int64_t> &stored) override {
        // Set afresh by each run, so a second import in the same dialog does not inherit the first
        // one's result. A run that changed the log without storing a QSO leaves it false.
        stored_ = changed && !stored.empty();
        // Stays empty when the marks were written, and otherwise holds the text that says they are
        // still due.
        marks_ = w_.BulkImportEnded(changed, qtcs, stored);
        if (stored_)
            w_.SetAsideTakenBack();
    }
    // Joins up to two notes, one per line: what the LAN queued, and the marks that still wait.
    QString StoredQsosNote() const override {
        QStringList notes;
        if (stored_ && w_.Lan())
            notes << lan::ImportQueuedText(w_.Lan()->LastImport());
        notes << marks_;
        // Drops empty entries before the join. With a LAN note and no marks due, the result is
        // that one line without a trailing line break.
        notes.removeAll(QString());
        return notes.join(QLatin1Char('\n'));
    }

private:
    WinMain &w_;
    bool stored_ = false; // the run stored QSOs, which the LAN queued
    QString marks_;       // their marks wait for room on the disk
};

} // namespace

// Gathers the log's contest and station settings into a context of their own, then shows the
// import dialog and returns when it closes.
bool WinMain::_LogImport_Action() {
    // All three must hold: a valid file, a connection and a database object. The code below uses
    // the log's path, and BulkImportEnded works on the open database.
    if (!DBModul::DBfile.IsValid() || !DBModul::DBisConnected || !DBModul::DBase) {
        fw::MsgBox(QStringLiteral("You have to open/create a logfile first!"));
        return true;
    }
    ImportContext context;
    context.settings.contestIdx = state_.contest.ContestIdx;
    context.settings.dl = state_.own.DL;
    context.settings.myCnt = state_.own.MyCnt;
    context.settings.own.myCQ = state_.own.MyCQ;
    context.settings.own.myNum = state_.own.MyNum;
    context.settings.own.myLocator = state_.own.MyLocator;
    // The same value as settings.dl above, needed a second time because the own-station part is a
    // structure of its own. The two have to stay equal.
    context.settings.own.dl = state_.own.DL;
    context.settings.own.autoInc = state_.own.AutoInc;
    // The import gets an engine object of its own, separate from the one OpenLogScoring gives the
    // scoring. In other contests the pointer stays as ImportContext sets it up.
    if (state_.contest.PluginContest && Plugin::Loaded())
        context.settings.definition = std::make_shared<const Plugin::Engine>(Plugin::Model());
    context.logPath = DBModul::DBfile.Path();
    context.ownCall = state_.own.MyCall;
    // The dialog gets only a pointer to this local object. That works because ShowModal does not
    // return before the dialog is closed; a dialog shown without waiting would outlive its host.
    MainImportHost host(*this);
    WinImport::Instance(context, &host).ShowModal();
    return true;
}
bool WinMain::_WindowMulti_Action() {
    return false;
}
bool WinMain::_WindowUSStates_Action() {
    return false;
}
// OpenLogScoring reads this mark by the same name for ctx.FullMultiCheck, so the item name must
// not change in one place only.
bool WinMain::_LogFullMultiCheck_Action() {
    return ToggleOption(*this, "LogFullMultiCheck");
}
bool WinMain::_WindowTerminal_Action() {
    // The spot list and the cluster terminal are shown in turn; the focus comes back here.
    if (feed_) {
        WinDXList::Open(*feed_).Show();
        WinTerminal::Open(*feed_);
    }
    // Runs even without a feed, when neither window was opened. After opening them it has to come
    // last, or the new windows would keep the focus.
    activateWindow();
    return false;
}
bool WinMain::_WindowLAN_Action() {
    WinLAN::Look();
    return false;
}
bool WinMain::_CWResetKeyer_Action() {
    InitCWPort();
    return false;
}
bool WinMain::_WindowRate_Action() {
    return false;
}
bool WinMain::_WindowCalls_Action() {
    return false;
}
bool WinMain::_TRCVRResetTRCVR_Action() {
    // The port is set up first, because the commands TXInit builds from the rig's state are sent
    // through RunRig right afterwards.
    InitTXPort();
    RunRig(TRCVR::TXInit(Rig().state, RigCommandContext()));
    return false;
}
bool WinMain::_TRCVRRTTY_Action() {
    SelectMode(TRCVR::Mode::RTTY);
    return false;
}
bool WinMain::_WindowHide_Action() {
    MinimizeAll(); // every window to the task bar: none is lost
    return true;
}
bool WinMain::_MemorySendF1_Action() {
    // The argument is the number of the function key, counted from 1, and the methods below go on
    // the same way up to 8 for F8.
    SendFText(1);
    return false;
}
bool WinMain::_MemorySendF2_Action() {
    SendFText(2);
    return false;
}
bool WinMain::_MemorySendF3_Action() {
    SendFText(3);
    return false;
}
bool WinMain::_MemorySendF4_Action() {
    SendFText(4);
    return false;
}
bool WinMain::_MemorySendF5_Action() {
    SendFText(5);
    return false;
}
bool WinMain::_MemorySendF6_Action() {
    SendFText(6);
    return false;
}
bool WinMain::_MemorySendF7_Action() {
    SendFText(7);
    return false;
}
bool WinMain::_MemorySendF8_Action() {
    SendFText(8);
    return false;
}
bool WinMain::_LogShowSimilarly_Action() {
    return ToggleOption(*this, "LogShowSimilarly");
}
bool WinMain::_TRCVRResetmicroKeyer_Action() {
    InitMicoHamPort();
    return false;
}
bool WinMain::_TRCVRmicroKeyerPrefs_Action() {
    WinMK::Open();
    return true;
}
bool WinMain::_CWAutoCQ_Action() {
    // The automatic CQ of CW, RTTY and voice are three separate marks. ToggleOption touches only
    // the item named, so switching one on does not switch the others off.
    return ToggleOption(*this, "CWAutoCQ");
}
bool WinMain::_RTTYAutoCQ_Action() {
    return ToggleOption(*this, "RTTYAutoCQ");
}
bool WinMain::_LogSpeakcallcheckresult_Action() {
    return ToggleOption(*this, "LogSpeakcallcheckresult");
}
bool WinMain::_WindowResetPosition_Action() {
    // Moves the window to a fixed place, 50 from the top and 20 from the left, and leaves its size
    // alone.
    SetTop(50);
    SetLeft(20);
    return true;
}
bool WinMain::_LogShowMacroButtons_Action() {
    ToggleMacroButtons();
    return true;
}
bool WinMain::_LogAllowDupes_Action() {
    return ToggleOption(*this, "LogAllowDupes");
}
bool WinMain::_QSOAutoFillBandMap_Action() {
    return ToggleOption(*this, "QSOAutoFillBandMap");
}
bool WinMain::_QSOTakeOverBandMap_Action() {
    return ToggleOption(*this, "QSOTakeOverBandMap");
}
bool WinMain::_VoiceAutoCQ_Action() {
    return ToggleOption(*this, "VoiceAutoCQ");
}
bool WinMain::_LogResetrstto599afterlogging_Action() {
    return ToggleOption(*this, "LogResetrstto599afterlogging");
}

} // namespace tarvik
