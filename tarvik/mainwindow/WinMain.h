// The logger's main window: the entry line, the QSO edit panel, the log lists,
// the information boxes, the digital-mode panel, and the timers, serial ports,
// sockets, jobs and sound player the logger runs on. It owns the shared
// operating state (State()).
//
// One instance, reached through WinMain::Instance(). Controls are created from
// tables per panel (WinMain_Layout_*.cpp); each event of a control is bound to
// the handler named after the control and the event. The handlers and methods
// are defined by concern in the other WinMain_*.cpp files.
#pragma once

#include "common/country/Records.h"
#include "framework/gui/Framework.h"
#include "framework/gui/WheelControls.h"
#include "tarvik/core/Jobs.h"
#include "tarvik/core/ListRows.h"
#include "tarvik/core/LogEvents.h"
#include "tarvik/core/MainState.h"
#include "tarvik/core/MenuEnabling.h"
#include "tarvik/core/Unbidden.h"
#include "tarvik/logio/HeldQsos.h"
#include "tarvik/mainwindow/ControlSpec.h"
#include "tarvik/mainwindow/EntryPanel.h"
#include "tarvik/rig/LostPorts.h"
#include "tarvik/rig/RigLink.h"

#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace fw {
class Database;
class KeyboardRule;
class SerialPort;
class SoundPlayer;
class Speaker;
class UdpGroupSocket;
} // namespace fw

namespace microHAM {
class Driver;
} // namespace microHAM
namespace DBModul {
class LogHost;
class LogWriter;
} // namespace DBModul
namespace CountryEnv {
class Environment;
}

namespace tarvik {

struct ControlSpec;
class CountryEditorLink;
class Scoring;
struct StartupPreferences;
namespace entry {
class EntryChecks;
class EntryLinks;
} // namespace entry
namespace lan {
class LanLink;
}
namespace cluster {
class SpotFeed;
}
namespace settings {
class SettingsHost;
}
namespace keying {
enum class ModeKind;
enum class CwRoute;
} // namespace keying
namespace digital {
class ModemBridge;
}

class WinMain : public fw::Window {
    Q_OBJECT
public:
    using Kind = ControlKind;
    struct ControlEntry {
        QString name;
        int index = -1; // element of a control array, else -1
        Kind kind = Kind::Label;
        fw::Control *control = nullptr; // null for the controls without a look
    };

    // The main window: the open one, or a new one, made (on the application's spot feed,
    // when one is given) and opened. While the program quits it is never made again: the last
    // one is returned, closed, and an instance made then is never opened.
    static WinMain &Instance(cluster::SpotFeed *feed = nullptr);
    static WinMain *InstanceIfOpen();
    // Destroys the kept instance (the application does this when it ends).
    static void ReleaseInstance();

    explicit WinMain(cluster::SpotFeed *feed = nullptr);
    ~WinMain() override;

    // The application's spot feed (the cluster terminal's link, the LAN's cluster text, the
    // settings' filters); null for a window made without one (tests of the window alone).
    cluster::SpotFeed *Feed() const { return feed_; }

    MainState &State() { return state_; }
    const MainState &State() const { return state_; }

    // Every control in creation order; one by name (letter case ignored) and index.
    const std::vector<ControlEntry> &Inventory() const { return inventory_; }
    const ControlEntry *FindControl(const QString &name, int index = -1) const;

    // The window's content height (518 to 32000; at least 556 while the macro-button
    // row shows, which keeps the row whole). The operator cannot resize the window,
    // and its width stays 776: code changes the height here.
    void SetWindowHeight(int height);
    // The macro-button row shown or hidden, the receive panel placed below it
    // (tops 526/586 or 556/616); the window's height is left as it is unless it is
    // too low for the row.
    void SetMacroRow(bool shown);
    // The same, and the window's height for the row and the receive panel in
    // view or not (526, 556, 658, 688); EditRTTY shown with the panel.
    void SetPanelLayout(bool macroRow, bool receivePanel);
    // What a log's contest shows: the entry line's arrangement (VHF contest,
    // DX pedition, the others), the statistics buttons or the score line, the
    // status frame's second line, the own sun line and the QTC counter. Texts
    // and masks of the exchange fields and the list columns are left to the
    // log's set-up, as is the DX pedition's identification timer.
    void SetContestLayout(int contestIdx);
    // Closes every open serial port with DTR and RTS dropped.
    void ClosePorts();

    // The radio link: the rig state, the one write path to the radio, reply
    // framing and line keying (tarvik/rig). Made on first use.
    TRCVR::RigLink &Rig();
    // Steps with pauses between them, on timers of the radio link's clock: the
    // keyer and router set-ups, the mode sent after a mode change, the typed
    // QSY, the Escape key's modem flush. Each lane keeps its own order.
    enum class Lane { Keyer, Router, Mode, Qsy, Escape };
    TRCVR::StepRunner &Steps(Lane lane);
    // Ends the radio link when the program quits: the radio stops reporting.
    void RigShutDown();

    // ---- start-up and the open log's set-up (WinMain_Startup*.cpp, WinMain_LogSetup.cpp)
    // Event_Open runs the start-up sequence unless it is switched off (tests of the window
    // alone). On by default.
    static void SetStartupEnabled(bool on);
    // The scoring of the open log (built-in contests; a definition contest's rules score it).
    Scoring &LogScoring();
    // What the start-up read that the shared state does not hold (radio settings, windows
    // to reopen, band edges); defaults before the start-up ran.
    const StartupPreferences &Startup() const;
    // Check mark of a menu item by name: the item's own when the menu bar has it, else the
    // one the start-up read.
    bool MenuMark(const QString &item) const;
    void SetMenuMark(const QString &item, bool on);
    // Plugin.WinMainLayoutInit and Plugin.SaveLayout: the main window laid out for the
    // loaded definition, and its list column widths written back into the definition file.
    void PluginWinMainLayoutInit();
    void PluginSaveLayout();

    // ---- band, mode and CW speed of the entry line (WinMain_BandMode.cpp)
    // The state holds them (band 1..10 of the band table in force, mode 1 CW .. 6 HELL, speed
    // in wpm; 0 none); the band and mode popups and the speed label show them.
    int EntryBand() const { return state_.entry.band; }
    int EntryMode() const { return state_.entry.mode; }
    QString EntryBandText() const;
    QString EntryModeText() const;
    int CWSpeed() const { return state_.keyer.wpm; }
    // A band or mode chosen by the program: the state takes it (0 for one outside the tables)
    // and its popup shows it; the popup's change handler carries a change on, to the radio too
    // unless the radio reported it (`fromRadio`).
    void SelectBand(int band, bool fromRadio = false);
    void SelectMode(int mode, bool fromRadio = false);
    // The CW speed as the keyer or the radio has it now: kept and shown.
    void ShowCWSpeed(int wpm);

    // ---- the entry line (EntryPanel*.cpp; the window's side in WinMain_Entry.cpp)
    // Its controls, checks, keys and Enter-sends-message.
    EntryPanel &Entry() { return *entry_; }
    const EntryPanel &Entry() const { return *entry_; }

    // ---- the open log's changes (WinMain_LogEvents.cpp)
    // The hub the log layer's writes publish on. The window's scoring, entry checks, lists,
    // counter, statistics, score line and links follow it from the window's making on.
    LogEvents &Events() { return events_; }
    // The writes to the open log (DBModul::DBase, which must be connected) that publish there.
    DBModul::LogWriter LogWrites();

    // ---- saving, editing and the log list (WinMain_Save*.cpp)
    // The standard reload of the recent-QSO list (newest page of all stations or of this one)
    // and the recount of the next QSO's number from the log.
    void ReloadListLog();
    // The list back on the newest QSOs; nothing is read when it shows them already (it follows
    // every change of the log in place).
    void ShowNewestQsos();
    // The recent-QSO list's rows as it shows them (ids, calls, times are read here), and a
    // page of rows shown in it.
    const ListRows &RecentRows() const { return recent_; }
    void ShowListLogRows(std::vector<QStringList> rows);
    // The recent list's rows were read from the log open now.
    bool ListShowsRowsOfOpenLog() const;
    void RecountQSOs();
    // The statistics list: a cell or heading set in the table the state keeps, and shown.
    void SetStatisticsCell(int row, int column, const QString &text);
    void SetStatisticsHeading(int column, const QString &text);

    // ---- the LAN (WinMain_Lan.cpp)
    // The link over AutoLAN, made on first use; nullptr before the socket exists.
    lan::LanLink *Lan();
    // LAN.Init with the settings' LAN options: the link stops and, with the LAN on, starts.
    void RestartLan();
    // ---- what comes up unbidden (WinMain_Unbidden.cpp; the rule and its table: tarvik/core/Unbidden.h)
    // A notice: a line in the LAN window and the status line's word, or a box that takes no
    // keyboard, as the source's way is. cause empty: the text is its cause.
    void TellUnbidden(unbidden::Source source, const QString &text, const QString &partner = {},
                      const QString &cause = {});
    // A question: it waits, marked in the status line, until the operator opens it (Ctrl+J);
    // answer gets the box's answer (fw::MsgBoxAnswer) once he chose, or its cancel when it is
    // withdrawn.
    void AskUnbidden(unbidden::Source source, const QString &text, int buttons,
                     std::function<void(int)> answer, const QString &partner = {}, const QString &cause = {});
    // Its cause is gone: its box closes, its question is answered with its cancel.
    void WithdrawUnbidden(unbidden::Source source, const QString &partner, const QString &cause);
    // The question waiting under id (the oldest: -1) opened as a box with the keyboard; false
    // when none waits.
    bool OpenQuestion(int id = -1);
    const unbidden::Board &Unbidden() const;
    // ---- message keying (WinMain_Keying*.cpp)
    // Escape: everything that sends stops on every route (queues, keyer buffer, the radio's
    // keyer, line keying, the sound file, the tune key) and no exchange stays under way.
    void StopKeying();
    // The tune key back up when it is down; every way out of tuning ends here.
    void ReleaseTune();
    bool TuneKeyDown() const;
    void ToggleKeyboardMode();
    void ToggleMacroButtons();
    void ControlTune();
    // The voice of the spoken call-check results (Qt TextToSpeech unless replaced).
    void SetSpeaker(std::unique_ptr<fw::Speaker> speaker);
    struct KeyingSide;
    KeyingSide &Keying();
    // ---- digital modes (WinMain_Digital*.cpp)
    struct DigitalSide;
    DigitalSide &Digital();
    // The external modem program: fldigi over XML-RPC unless replaced (a test's stand-in).
    digital::ModemBridge &Modem();
    void SetModemBridge(std::unique_ptr<digital::ModemBridge> bridge);
    // Every keyed digital route back to receive: Escape, a band or mode change, quitting,
    // the transmit time limit.
    void StopDigitalTransmit();
    // The view commands of the RTTY and BPSK menus (the application's handlers call them).
    bool DigitalViewCommand(const QString &item);

    // Window events
    void Event_Open() override;
    void Event_Close() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Activate() override;
    bool Event_KeyDown(const fw::Key &key) override;
    void Event_EnableMenuItems() override;
    // The entry line and the edit page, with the menu bar above them: no other window covers them.
    QRect KeepClearArea() const override;
    bool Event_MouseWheel(int x, int y, int dx, int dy);
    void AddMenuHandlers();
    // After a menu command (and a dialog it showed): unless one of this window's text fields
    // has the keyboard or the command brought up another window, the call field gets it (the
    // edit page's call field while that page shows).
    void ReturnKeyboardToCall();
    // The call field of the page in view: the entry line's, or the edit page's.
    fw::TextField *CallFieldInView() const;
    // The keyboard to the call field in view; the edit page's takes it with its text selected,
    // so that what is typed next replaces the call and never extends it.
    void KeyboardToCall();
    // A character typed while a list has the keyboard goes to the call field in view, and the
    // keyboard with it (true); other keys stay with the list.
    bool PassTypingToCall(const fw::Key &key);
    // The received-call list takes the keyboard (Up, and Down in RTTY and PSK) only where the
    // operator can see it: a list outside the window or hidden takes nothing.
    void FocusCallList();
    // A read-only field takes no keyboard from a click; a writable one does.
    void FollowReadOnly(fw::TextField *field);

    // An item of the menu bar by name (and index, for the ten band map
    // entries), as the accessors named after the items return it; null for a
    // name no item bears.
    fw::MenuItem *MenuEntry(const QString &name, int index = -1) const;
    // What the menu enabling reads of the window's state now.
    menus::MenuState MenuStateNow() const;

    // Controls
    fw::Label *StaticMyCall = nullptr;
    fw::RoundRectangle *RoundRectangle3 = nullptr;
    fw::Label *StaticSplit = nullptr;
    fw::RoundRectangle *RoundRectangle1 = nullptr;
    fw::Label *StaticText3 = nullptr, *StaticText4 = nullptr, *StaticSpeed1 = nullptr,
              *StaticLogMode = nullptr;
    fw::Label *Static10 = nullptr, *Static100 = nullptr, *StaticWPM = nullptr, *StaticQTCsavail = nullptr;
    fw::Label *StaticQTC = nullptr;
    fw::Timer *TimerClock = nullptr;
    fw::WheelListBox *ListLog = nullptr;
    std::unique_ptr<fw::SoundPlayer> MovieVoiceKeyer;
    fw::PagePanel *PagePanel1 = nullptr;
    fw::GroupBox *GroupBox1 = nullptr;
    fw::TextField *EditEditId = nullptr;
    fw::Label *StaticText5 = nullptr, *StaticText6 = nullptr, *StaticText7 = nullptr, *StaticText9 = nullptr;
    fw::Label *StaticText10 = nullptr, *StaticText11 = nullptr, *StaticCQ = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::TextField *EditEditDateTime = nullptr;
    fw::PushButton *PushSave = nullptr;
    fw::TextField *EditEditCall = nullptr, *EditEditrstTX = nullptr, *EditEditrstRX = nullptr;
    fw::TextField *EditEditCQ = nullptr, *EditEditOp = nullptr, *EditEditNumTX = nullptr;
    fw::TextField *EditEditNumRX = nullptr;
    fw::Label *StaticText18 = nullptr;
    fw::TextField *EditEditStation = nullptr;
    fw::Label *StaticText8 = nullptr;
    fw::PopupMenu *PopEditBand = nullptr, *PopEditMode = nullptr;
    fw::WheelListBox *ListStatistc = nullptr;
    fw::ControlArray<fw::BevelButton> BevelStat; // 0 to 6
    std::unique_ptr<StatThread> StatThread1;
    fw::SerialPort *TX = nullptr;
    fw::Timer *TimerKeepAlive = nullptr;
    fw::SerialPort *Keyer = nullptr;
    fw::Label *StaticCWEcho = nullptr;
    fw::RoundRectangle *RoundBusy = nullptr;
    fw::Label *StaticOp = nullptr;
    fw::Timer *TimerBlinker = nullptr;
    fw::WheelTextArea *EditRTTY = nullptr;
    fw::ControlArray<fw::BevelButton> BevelSendMacro; // 1 to 8
    fw::SerialPort *RTTY = nullptr;
    fw::WheelListBox *ListRTTYCall = nullptr;
    fw::RoundRectangle *RoundRectangle5 = nullptr;
    fw::Label *StaticText13 = nullptr, *StaticText14 = nullptr, *StaticOn = nullptr, *StaticOff = nullptr;
    fw::Label *StaticText15 = nullptr, *StaticText16 = nullptr, *StaticOpOn = nullptr, *StaticOpOff = nullptr;
    fw::Label *StaticText12 = nullptr, *StaticBandAgo = nullptr, *StaticTotal = nullptr;
    fw::Label *StaticText17 = nullptr, *StaticBandHour = nullptr;
    fw::Timer *TimerBand = nullptr;
    fw::Label *StaticStation = nullptr, *StaticLog = nullptr;
    fw::UdpGroupSocket *AutoLAN = nullptr;
    fw::Timer *TimerServerTime = nullptr, *TimerCocoaPoll = nullptr;
    fw::Timer *TimerKenwood = nullptr;
    fw::SerialPort *microKeyer = nullptr;
    fw::Timer *TimerMicroHam = nullptr, *TimerMHRTTY = nullptr;
    fw::Label *StaticMySun = nullptr;
    fw::Timer *TimerCW = nullptr, *TimerKenwoodCW = nullptr, *TimerAutoCQ = nullptr, *TimerTXInit = nullptr;
    std::unique_ptr<CWThread> CWThread1;
    fw::Timer *TimerYaesu = nullptr;
    fw::IpcSocket *IPCLandlist = nullptr;
    fw::Timer *TimerTXStatus = nullptr;
    fw::Canvas *CanSpectrum = nullptr, *CanTones = nullptr;
    fw::Label *StaticTuningNote = nullptr; // over CanSpectrum: why the tuning aid stays empty
    fw::GroupBox *GroupLED = nullptr;
    fw::BevelButton *BevelRestore = nullptr, *BevelTxLock = nullptr;
    fw::PopupMenu *PopSpectrum = nullptr, *PopDB = nullptr, *PopPSKMode = nullptr, *PopFilter = nullptr;
    fw::Timer *TimerK3askPTT = nullptr, *TimerK3RTTY = nullptr;

    // Drawing buffers of the tuning display (186 x 54); null until first drawn.
    fw::Picture pic, picTones;

    // Control handlers: start-up
    void IPCLandlist_Error();
    void IPCLandlist_DataAvailable();
    // Control handlers: saving, editing and the log list
    bool ListLog_CellClick(int row, int column, int x, int y);
    bool ListLog_KeyDown(const fw::Key &key);
    void ListLog_DoubleClick();
    void ListLog_Change();
    bool ListLog_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    bool ListLog_SortColumn(int column);
    void PagePanel1_Change();
    void PagePanel1_Open();
    void PushCancel_Action();
    void EditEditDateTime_Open();
    void PushSave_Action();
    void EditEditCall_Open();
    void EditEditrstTX_Open();
    void EditEditrstRX_Open();
    void PopEditMode_Change();
    // Control handlers: rig and keyer ports, band and mode
    bool EditMaster_MouseWheel(int x, int y, int dx, int dy);
    bool ListLog_MouseWheel(int x, int y, int dx, int dy);
    void PopBand_Change();
    void PopMode_Change();
    bool ListPrevQSO_MouseWheel(int x, int y, int dx, int dy);
    bool ListStatistc_MouseWheel(int x, int y, int dx, int dy);
    void TX_DataAvailable();
    void TimerKeepAlive_Action();
    void Keyer_DataAvailable();
    bool EditRTTY_MouseWheel(int x, int y, int dx, int dy);
    void TimerKenwood_Action();
    void microKeyer_DataAvailable();
    void TimerMicroHam_Action();
    void TimerTXInit_Action();
    void TimerYaesu_Action();
    void TimerTXStatus_Action();
    // Control handlers: message keying and automatic CQ
    void MovieVoiceKeyer_Play();
    void MovieVoiceKeyer_Stop();
    void TimerBlinker_Action();
    void BevelSendMacro_Open(int index);
    void BevelSendMacro_Action(int index);
    void TimerCW_Action();
    void TimerKenwoodCW_Action();
    void TimerAutoCQ_Action();
    void TimerK3askPTT_Action();
    // Control handlers: digital modes
    void EditRTTY_MouseEnter();
    void EditRTTY_MouseExit();
    bool EditRTTY_MouseDown(int x, int y);
    void EditRTTY_SelChange();
    bool EditRTTY_KeyDown(const fw::Key &key);
    void RTTY_DataAvailable();
    void ListRTTYCall_DoubleClick();
    bool ListRTTYCall_KeyDown(const fw::Key &key);
    void ListRTTYCall_MouseEnter();
    void ListRTTYCall_MouseExit();
    bool ListRTTYCall_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void TimerCocoaPoll_Action();
    // The poll, then the tuning aid's note (WinMain_TuningNote.cpp).
    void TimerCocoaPoll_Tick();
    void ShowTuningNote();
    void TimerMHRTTY_Action();
    void CanSpectrum_Paint(fw::Graphics &g);
    bool CanSpectrum_MouseDown(int x, int y);
    bool CanSpectrum_KeyDown(const fw::Key &key);
    void CanTones_Paint(fw::Graphics &g);
    bool CanTones_MouseDown(int x, int y);
    void CanTones_MouseExit();
    void CanTones_MouseEnter();
    bool CanTones_KeyDown(const fw::Key &key);
    void GroupLED_MouseEnter();
    void GroupLED_MouseExit();
    void BevelRestore_Action();
    void BevelTxLock_Action();
    void PopSpectrum_Change();
    void PopDB_Change();
    void PopPSKMode_Change();
    void PopFilter_Change();
    void TimerK3RTTY_Action();
    // Control handlers: LAN
    void AutoLAN_MemberLeft(const QString &member);
    void AutoLAN_MemberJoined(const QString &member);
    void AutoLAN_ReceivedMessage(const QString &sender, int command, const QString &text);
    void AutoLAN_Error(int code);
    // Control handlers: operating time and statistics
    void TimerClock_Action();
    void ListStatistc_DoubleClick();
    bool ListStatistc_KeyDown(const fw::Key &key);
    bool ListStatistc_SortColumn(int column);
    bool ListStatistc_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void ListStatistc_Open();
    void ListStatistc_Change();
    void BevelStat_Action(int index);
    void TimerBand_Action();
    void TimerServerTime_Action();

    // Menu commands (true: handled)
    bool _BandUp_Action(), _BandDown_Action(), _SSB_Action(), _CW_Action(), _LogNew_Action();
    bool _LogOpen_Action(), _AblagePreferences_Action(), _ControlKeyboardMode_Action();
    bool _CWCWSpeedPlus_Action(), _CWCWSpeedMinus_Action(), _ControlTune_Action(), _LogShowallop_Action();
    bool _LogExport_Action(), _RTTYResetTNC_Action(), _RTTYTransmit_Action();
    bool _RTTYReceive_Action(), _HelpHelp_Action(), _RTTYTXReverse_Action(), _RTTYRXReverse_Action();
    bool _LogShowprev_Action(), _AblageAbout_Action(), _WindowContinents_Action(), _WindowFullLog_Action();
    bool _WindowDXCC_Action(), _LogImport_Action(), _QSOEdit_Action(), _LogClearmasks_Action();
    bool _EditCopy_Action();
    bool _QSODelete_Action(), _QSONote_Action(), _WindowNotes_Action(), _WindowMulti_Action();
    bool _LogRXQTC_Action(), _WindowQTCs_Action(), _LogTXQTC_Action(), _WindowUSStates_Action();
    bool _LogLogatsametime_Action(), _Logdown_Action(), _Logup_Action(), _LogFullMultiCheck_Action();
    bool _WindowTerminal_Action(), _WindowLAN_Action(), _CWResetKeyer_Action(), _WindowRate_Action();
    bool _WindowCalls_Action(), _BPSKReceive_Action(), _BPSKTransmit_Action(), _BPSKResetModem_Action();
    bool _TRCVRResetTRCVR_Action(), _TRCVRRTTY_Action(), _WindowHide_Action(), _MemorySendF1_Action();
    bool _MemorySendF2_Action(), _MemorySendF3_Action(), _MemorySendF4_Action(), _MemorySendF5_Action();
    bool _MemorySendF6_Action(), _MemorySendF7_Action(), _MemorySendF8_Action();
    bool _LogShowSimilarly_Action(), _TRCVRResetmicroKeyer_Action(), _TRCVRmicroKeyerPrefs_Action();
    bool _LogResetColumnsWidth_Action(), _CWAutoCQ_Action(), _RTTYAutoCQ_Action();
    bool _LogSpeakcallcheckresult_Action(), _WindowResetPosition_Action(), _QSOAddtoBandMap_Action();
    bool _LogShowMacroButtons_Action(), _LogEntersendsMessagesESM_Action(), _LogSearchandPounce_Action();
    bool _LogAllowDupes_Action(), _QSOAutoFillBandMap_Action(), _QSOTakeOverBandMap_Action();
    bool _MemoryLogQSO_Action(), _VoiceAutoCQ_Action(), _QSOSpotlastQSO_Action(), _QSOQSOtoMemoryPad_Action();
    bool _LogResetrstto599afterlogging_Action();

    // Methods
    void SavetoLog();
    // The kept QSOs (refused for a cause outside them), and storing them (true: none is left
    // for the open log).
    int HeldQsos() const { return held_.Size(); }
    // locked: another connection's lock was in the way (tried again soon).
    void HoldQso(const fw::DatabaseRecord &row, const QString &call, const QString &reason,
                 bool locked = false);
    bool StoreHeldQsos();
    // Each kept QSO (time, call, band, mode, exchange) and why it waits; empty when none does.
    QString HeldQsosText() const;
    // What the box about the log at path not opening says of the QSOs typed for it that wait
    // (empty: none).
    QString HeldForLogText(const QString &path) const;
    // Where the kept QSOs are written down (an ADIF file Log > Import takes); empty when nowhere.
    QString HeldQsosFile() const { return held_.FilePath(); }
    // Why they could not be written down; empty when they were.
    QString HeldQsosWriteError() const { return held_.WriteError(); }
    // Takes in the QSOs an earlier run wrote down and did not store (at start).
    void RestoreHeldQsos();
    void WinInit();
    // No log open: no score, and the status line says how to make or open one (until a log opens).
    void ShowNoLog();
    void QRGInput(double kHz);
    bool CheckFKey(const fw::Key &key);
    void SendCW(const QString &text);
    void SendFText(int n);
    void SendCWExchange();
    void RTTYInit();
    void SendRTTYExchange();
    void SendRTTY(const QString &text);
    void CheckForRTTYCall();
    bool CheckInMaster(const QString &call);
    int CheckInLog(const QString &call, const QString &band, const QString &mode);
    void CalcAllOnOff(int fromId);
    void CalcOpOnOff(int fromId);
    void LogReInit();
    // What LogReInit works out anew from the log: QTC points, statistics, on and off times,
    // score, next serial, the tool windows.
    void RecountLog();
    // Another logger on the same log (WinMain_LogWatch.cpp): the check a timer runs every
    // second (started with the log's set-up), and what follows when another program changed the
    // open log.
    void StartLogWatch();
    void LogWatch_Action();
    void LogChangedElsewhere();
    // The log file was replaced under its name while open: the file now there becomes the log
    // (what the log held is kept beside it), and the operator is told.
    void LogReplacedElsewhere();
    // A log import (WinMain_Import.cpp): while it writes from its own connection the watch
    // rests; afterwards the log is rescored once and its followers hear one reload.
    void BulkImportStarts();
    // What the import's report adds: that the marks of the stored QSOs wait for room on the disk
    // (they are written by the log's timer once there is); empty when they are in the log.
    QString BulkImportEnded(bool changed, bool qtcs, const std::vector<std::int64_t> &stored);
    void WriteDueMarks();
    void DeleteQSO(int row);
    void TotalPoints();
    int GetNextTxNumber();
    void MakeQTCPoints();
    void BPSKInit();
    void SendBPSK(const QString &text);
    void SendBPSKExchange();
    int CheckForPort(const QString &name);
    // At start, or as a port back starts its device again, a port that does not open (tried by
    // its name) is told as a lost one and tried again: nothing waits for an answer. False at
    // other times, when the caller tells it its own way.
    bool PortsUnbidden() const { return starting_; }
    bool LostAtStart(fw::SerialPort *port);
    void HellInit();
    void SendHell(const QString &text);
    void SendHellExchange();
    void InitTXPort();
    void InitCWPort();
    void InitMicoHamPort();
    void SetCWSpeed(int wpm);
    void SetCWBufferedSpeed(int wpm);
    void SendMHRTTY(const QString &text);
    void TxWrite(const QByteArray &command);
    void CalcMySun();
    void CheckMySun();
    void SendCWnext10();
    void TimerAutoCQ_CW(bool on);
    void AutoFillBandMap();
    // The radio's VFO A moved: the band map's marker, the automatic fill, the take-over.
    void RadioMovedForBandMap();
    void MakeSpectrum(const QByteArray &spectrum);
    void DrawTones();
    void FlushSpectrum(const QString &mode);
    void TB(const QString &reply);
    bool CallWkdBefore(const QSO &spot);

protected:
    void wheelEvent(QWheelEvent *e) override;

private:
    void Rate(int start);
    // The edit page (WinMain_Edit.cpp): a row filled in, and another QSO chosen while the page
    // holds a change not saved (the page keeps its QSO and asks).
    void ShowOnEditPage(const ListRows &rows, int row, bool opening);
    bool KeepUnsavedEdit(int row);
    void AnswerUnsavedEdit(int answer, const QString &shownId, const QString &chosenId);
    void LayoutInit(int contest);
    void AnalyseCmd(const QString &command);
    void MakeColorsTable(int dbRange);
    void AdjustRxFrequency(const fw::Key &key);

    // Radio link (WinMain_Rig*.cpp)
    void CreateRigLink();
    // The microHAM driver on the router port, and what it hands the window
    // (WinMain_Router.cpp).
    void CreateRouterDriver();
    void HandleKeyerBytes(const QByteArray &bytes);
    void RouterModeChanged();
    void RunRig(const TRCVR::Sequence &seq);
    void SendModeToRadio();
    void StartBandAndMode();
    TRCVR::LostPorts &LostDevices();
    void PortLost(int id, fw::SerialPort *port, const QString &reason);
    void RestartDevice(fw::SerialPort *port);
    // A port's report in the status line; a standing one comes back after each call check
    // until the port is back.
    void ShowLostPort(const QString &text, bool standing = true);
    void StartRouterChannels();
    TRCVR::RigContext RigCommandContext() const;
    TRCVR::ReplyContext RigReplyContext();
    void HandleRigReply(const TRCVR::Reply &reply);
    void ApplyRigEffects(const TRCVR::ReplyEffects &effects);
    void FeedRadioKeyer(bool k3, bool ky2);
    bool WheelTuneRig(int lines);
    void StopAutomaticSending();
    void ApplyModeLayout(qint32 mode);
    void ShowStatisticView(qint32 view);
    // In a contest whose statistics list follows the mode: the view of the entry line's mode.
    void ShowModeStatisticView();
    void RestartStatistics();
    // The band timer and the scoring let go of the open log, `replace` puts the next one (or the
    // same one anew) in place, and the window is set up for it.
    void ReplaceLog(const std::function<void()> &replace);
    void SetSpeed(int wpm, bool buffered);
    void QueueKeyerBytes(const QByteArray &bytes);
    void HandleKeyerEcho(quint8 byte);
    bool MacroRowShown() const;
    // Message keying (WinMain_Keying*.cpp)
    // The echo line: kept in the keyer state and shown.
    void ShowCWEcho(const QString &text);
    void SendVoiceMessage(int n);
    void SendDigitalMessage(keying::ModeKind mode, const QString &text);
    keying::CwRoute CwRouteNow();
    void WriteKeyer(const QByteArray &bytes);
    void SendRigKeyer(const QString &text);
    // After message 1: the automatic CQ repeat armed (Enter-sends-message: no K3 voice poll).
    void ArmAutoCq(bool fromEsm = false);
    void TypeKeyboardKey(const fw::Key &key);
    bool WorkedBeforeInstead();
    void PostExchangeCheck();
    void Speak(const QString &text);
    void SendDigitalExchange(keying::ModeKind mode);

    // Construction, by panel
    void CreateLogLists();
    void CreateInfoBoxes();
    void CreateEntryLine();
    void CreateEditPanel();
    void CreateDigitalPanel();
    void CreateTuningNote();
    void CreateDevices();
    void CreateTimers();
    void BindLogLists();
    void BindInfoBoxes();
    void BindEntryLine();
    void BindEditPanel();
    // What a screen reader calls the edit page's fields (the exchange fields by the contest).
    void NameEditPage(const ContestType &contest);
    void BindDigitalPanel();
    fw::Control *Make(const ControlSpec &spec);
    void Register(const QString &name, Kind kind, fw::Control *control = nullptr, int index = -1);
    // Clicks on controls that take no text leave the keyboard where it is (WinMain_Focus.cpp).
    void KeepKeyboardOnClicks();
    // The program's one rule of where the keyboard goes as windows show and close and boxes
    // are answered (WinMain_Focus.cpp).
    void InstallKeyboardRule();
    std::unique_ptr<fw::KeyboardRule> keyboardRule_;

    // Start-up and log set-up
    void StartupSequence();
    // The scoring of the open log; inBackground: the whole log is read off this thread, and
    // ScoresRead follows once it is in.
    void OpenLogScoring(bool inBackground = false);
    void ScoresRead();
    // The own fixed exchange in the sent-exchange field as it goes on the air in the mode now.
    void ShowOwnExchange();
    void ApplyBuiltInLayout(int contest);
    void SetupLogView();
    void EnsureLogHost();
    void CloseEditorLink();
    void ReloadCountryTables();
    // The band after "Band up" (up) or "Band down", past the bands the contest does not use.
    qint32 NextOfferedBand(bool up);
    // The QSOs stored without a country take theirs from the country tables now loaded, and
    // the score follows (a complete country file came into use). A piece at a time, each its own
    // transaction, the window's event loop running between them (WinMain_Startup.cpp).
    void GiveQsosTheirCountries();
    void GiveCountriesPiece();
    // A window larger than its screen tells how to start the program to make it fit.
    void TellIfLargerThanScreen();
    // A file of the data folder that cannot serve as `what` for `problem`: the operator is asked
    // (window-modal) whether to keep it as "<name>.damaged" and start from the shipped one;
    // done runs once that is in place. A file asked about is not asked about again while its
    // question waits, nor once it was declined.
    void OfferShipped(const QString &path, const QString &problem, const QString &what,
                      std::function<void()> done);
    // The settings window's host (WinMain_SettingsHost.cpp).
    void InstallSettingsHost();
    // The band map's hooks into this window (WinMain_BandMap.cpp).
    void InstallBandMapHooks();
    void RemoveBandMapHooks();
    // The K3 panel's and the memory pad's hooks into this window (WinMain_K3.cpp).
    void InstallK3Hooks();
    void RemoveK3Hooks();
    void ShowK3Effects(const TRCVR::ReplyEffects &e);
    void ShowK3Speed(const QByteArray &reply);
    // The K3 message bank the open panel last saw reported, else `guess`.
    int K3ReportedBank(int guess) const;
    friend class MainK3Host;
    friend class MainMemPadHost;
    void TakeNextSerialFromLog();

    MainState state_;
    // The entry line, and the window's answers to what it asks (WinMain_Entry.cpp): the
    // radio, speech and the LAN for its checks, keying, menu marks and the log lists.
    struct EntryHost;
    struct OwnEntryLinks;
    std::unique_ptr<EntryHost> entryHost_;
    std::unique_ptr<EntryPanel> entry_;
    cluster::SpotFeed *feed_ = nullptr;
    std::vector<ControlEntry> inventory_;
    std::unique_ptr<TRCVR::RigLink> rig_;
    std::unique_ptr<microHAM::Driver> router_;
    std::map<Lane, std::unique_ptr<TRCVR::StepRunner>> lanes_;
    std::unique_ptr<TRCVR::LostPorts> lostPorts_;
    // The start-up runs, or a port back starts its device again by itself: a port that does not
    // open is told lost in the status line and tried again (no box).
    bool starting_ = false;
    bool macroRow_ = false; // the macro-button row shows

    std::unique_ptr<Scoring> scoring_;
    bool countriesComplete_ = false; // the country tables last read are whole
    std::unique_ptr<CountryEditorLink> editorLink_;
    std::unique_ptr<StartupPreferences> startup_;
    std::unique_ptr<DBModul::LogHost> logHost_;
    std::unique_ptr<settings::SettingsHost> settingsHost_;
    std::shared_ptr<const CountryEnv::Environment> countryEnv_; // installed by this window
    struct LogWatchSide;
    std::shared_ptr<LogWatchSide> logWatch_;
    struct CountryFill;
    std::shared_ptr<CountryFill> countryFill_; // the QSOs being given their countries
    // The connection whose log file was told replaced while it stays open (it is told once).
    const fw::Database *replacedTold_ = nullptr;
    std::map<QString, bool> marks_;
    std::unique_ptr<KeyingSide> keying_;
    LogEvents events_;
    ListRows recent_;         // the recent-QSO list's rows
    bool saveAsking_ = false; // a question of SavetoLog is open: its answer stores the QSO
    // QSOs a Return could not store for a cause outside them (a full disk, a read-only log, the
    // log gone or replaced), oldest first: kept whole, each for the log it was typed for, and
    // stored before the next QSO once that log takes them (WinMain_Held.cpp).
    logio::HeldQueue held_;
    QString lastLogPath_; // the log the entry line last stored into
    QString heldShown_;   // the status line's standing word on the kept QSOs
    // What follows from the kept QSOs: the live checks, the QSO number, the word on screen and
    // the next try.
    void HeldChanged();
    void ShowHeldQsos();
    // A row its log refused (a cause in the row) goes to the file of set-aside QSOs.
    void SetAsideRefused(size_t index, const QString &why);
    void ShowHeldNote(const QString &text);
    QString heldNote_; // the standing word on what was set aside
    int setAside_ = 0;
    std::vector<fw::DatabaseRecord> setAsideRows_; // what the word speaks of, not yet back in the log

public:
    // A Log > Import ended: the set-aside QSOs it took back into the log leave the standing word,
    // which goes once they all have.
    void SetAsideTakenBack();

private:
    std::unique_ptr<QTimer> heldRetry_;
    // The log's last sent serial and QSO count as last read (per band where serials are),
    // counted on from while the log can't be read.
    QString serialsOf_;
    std::map<QString, int> lastSerial_; // by band, and "" for the whole log
    void NoteSentSerial(const QString &band, const QString &numtx);
    // The QSO number beside the call: the log's QSOs and the kept ones, and one.
    void ShowQsoNumber();

    QStringList offered_; // the files OfferShipped asked about and that were not replaced
    std::vector<LogEvents::Subscription> following_;
    // The notices and questions shown unbidden, and what answers them.
    struct UnbiddenSide;
    struct UnbiddenSideDeleter {
        void operator()(UnbiddenSide *side) const;
    };
    std::unique_ptr<UnbiddenSide, UnbiddenSideDeleter> unbidden_;
    UnbiddenSide &UnbiddenNow();
    void ShowUnbiddenWord();
    void UnbiddenLogChanged();
    // The LAN link and what it runs on; made after the log's hub, so it goes first.
    struct LanSide;
    struct LanSideDeleter {
        void operator()(LanSide *side) const;
    };
    std::unique_ptr<LanSide, LanSideDeleter> lan_;
    struct DigitalSideDeleter {
        void operator()(DigitalSide *side) const;
    };
    std::unique_ptr<DigitalSide, DigitalSideDeleter> digital_;
    void FollowLog();
    void ListFollows(const LogEvent &e);
    void CounterFollows(const LogEvent &e);
    void StatisticsFollow(const LogEvent &e);
    // The statistics list's model, the operating times and the own sun line
    // (WinMain_Statistics.cpp, WinMain_Time.cpp).
    struct TimeSide;
    TimeSide &Times();
    std::unique_ptr<TimeSide> times_;
    void ShowStatistics();
    void ShowOnOff();
    bool fillingEdit_ = false;          // the edit page fills its fields (the mode pop-up keeps the reports)
    bool keepEditPage_ = false;         // the recent list comes anew under an edit under way
    QStringList editShown_;             // the edit page's values as filled in or last saved
    const void *listIndexed_ = nullptr; // the log connection whose list indexes were checked
    // What the last reload of the newest QSOs read: the connection, its file, all stations or
    // which one; cleared when other rows are shown.
    struct NewestShown {
        const void *db = nullptr;
        QString file;
        bool all = false;
        QString station;
        bool operator==(const NewestShown &) const = default;
    };
    std::optional<NewestShown> newestShown_;
    QString listRowsFile_;         // the log the recent list's rows were read from
    NewestShown NewestNow() const; // what a reload of the newest QSOs would read now
    quint64 statisticsMarked_ = 0; // the statistics rows painted as the current band's
    // The second and the offsets the clock labels show.
    struct ClockShown {
        qint64 second = -1;
        int utcOffset = 0, serverOffset = 0;
        bool autoUtc = false;
        bool operator==(const ClockShown &) const = default;
    };
    ClockShown clockShown_;
    // The open log's ContestNumber for its writers, and the connection and file it was read from.
    int logContest_ = -1;
    const void *logContestOf_ = nullptr;
    QString logContestFile_;
};

} // namespace tarvik
