// The main window's entry line: the call, report, exchange and locator fields, the band and
// mode pop-ups, the previous-QSO grid and the history list, the partial-call list, the status
// lines, the run / search-and-pounce and Enter-sends-message switches and the Log QSO button.
// The panel owns these controls and their handlers, the entry line's checks over the log and
// the callsign database, and the partial-call search. It writes the entry part of the shared
// state (MainState::entry), which the start-up, the settings and the keying read too.
//
// The panel asks the window through Host (keying, menu marks, the recent-QSO list, the
// radio); the window reaches the panel through its public members. Handlers keep the
// names of their control and event.
#pragma once

#include "framework/gui/Framework.h"
#include "framework/gui/WheelControls.h"
#include "framework/gui/WordListArea.h"
#include "tarvik/core/ListRows.h"
#include "tarvik/mainwindow/ControlSpec.h"

#include <QColor>
#include <QFont>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

struct MainState;
struct QsoFault;
class Scoring;
class CheckPartitial;
struct ContestType;
namespace entry {
class CallTable;
class EntryChecks;
class EntryLinks;
enum class EntryField;
} // namespace entry
namespace logging {
struct EntryValues;
}

class EntryPanel {
public:
    // What the entry line asks of the window it sits in.
    class Host {
    public:
        virtual ~Host() = default;
        // Making the controls: a control from its row (registered with the window), an object
        // without a look registered by name, and the window the timers belong to.
        virtual fw::Control *Make(const ControlSpec &spec) = 0;
        virtual void Register(const QString &name, ControlKind kind) = 0;
        virtual QObject &TimerOwner() = 0;
        virtual bool MenuMark(const QString &item) const = 0;
        virtual void SetMenuMark(const QString &item, bool on) = 0;
        // The open log's scoring, and the links the running logger answers the entry line with.
        virtual Scoring &LogScoring() = 0;
        virtual std::unique_ptr<entry::EntryLinks> MakeOwnLinks() = 0;
        // The QSO edit page is in view (Log QSO and Return do nothing then).
        virtual bool EditPageShown() const = 0;
        // Keying: the automatic CQ repeat stopped, its pause, armed after a CQ sent by
        // Enter-sends-message; message n; the exchange of the mode; the function keys.
        virtual void StopAutoCq() = 0;
        virtual void SetAutoCqPause(int ms) = 0;
        virtual void ArmAutoCqFromEsm() = 0;
        virtual void SendFText(int n) = 0;
        virtual void SendExchange() = 0;
        virtual bool CheckFKey(const fw::Key &key) = 0;
        // The message buttons pressed as Enter-sends-message highlights them.
        virtual void HighlightMacroButtons(unsigned highlight) = 0;
        virtual void ClearCwEcho() = 0;
        // Stores the entry line's QSO.
        virtual void SavetoLog() = 0;
        // Digital modes: a tuning key moves the receive frequency (true: it was one); the
        // keyboard to the list of received calls.
        virtual bool TuneWithKey(const fw::Key &key) = 0;
        virtual void FocusCallList() = 0;
        // The radio to a typed frequency (kHz).
        virtual void QRGInput(double kHz) = 0;
        // The recent-QSO list: back on the newest QSOs; shown or hidden (the history list lies under it);
        // shown again with no selection, scrolled to the top; its caption.
        virtual void ShowNewestQsos() = 0;
        virtual void SetListLogShown(bool shown) = 0;
        virtual void ResetListLog() = 0;
        virtual void SetListCaption(const QString &text) = 0;
        // A character typed into a list goes to the call field in view (true).
        virtual bool PassTypingToCall(const fw::Key &key) = 0;
        // The operator typed as a call-field command.
        virtual void ShowOperator(const QString &op) = 0;
    };

    EntryPanel(MainState &state, Host &host);
    ~EntryPanel();
    EntryPanel(const EntryPanel &) = delete;
    EntryPanel &operator=(const EntryPanel &) = delete;

    // The entry line's controls on page 1 of the window's page panel (in the VHF contest's
    // arrangement), its timers and the partial-call job; then their handlers. The controls
    // made in the window's other tables (status line, switches, lists) are stored here by
    // their rows before Bind.
    void Create();
    void Bind();
    // The entry line, the status box and the switches arranged for a contest.
    void SetContestLayout(const ContestType &contest, const QString &myLocator);

    // The checks over the log and the callsign database (band and "Full Multi Check" as the
    // entry line has them). Writers of the log report each stored QSO and every other change.
    entry::EntryChecks &Checks();
    // The same, set to the entry line's band and "Full Multi Check".
    entry::EntryChecks &ChecksNow();
    // What the entry line asks of the radio, speech, the world map and the LAN; nullptr: the
    // window's own.
    void SetEntryLinks(entry::EntryLinks *links);
    // The history list's rows as it shows them (the edit page reads them).
    const ListRows &HistoryRows() const { return history_; }
    // The fields as the operator filled them, with the band and mode of the entry line.
    logging::EntryValues Values() const;

    // The window came to the front: the keyboard to the call field.
    void Activate();
    // Return (or keypad Enter) on the entry page: Enter-sends-message, a command, or the QSO
    // stored.
    void ReturnKey(bool keypadEnter);
    // The QSO may be stored: the reports fit the mode, the locator is whole, and the contest can
    // hold the call and the exchange (a report typed before the exchange is read into the
    // report first). Else the field that keeps the QSO back gets the keyboard with its text
    // selected, and the status line says why, as a screen reader announces it (false).
    bool ExchangeReady();
    // The note of a two-way reading of the typed exchange (TwoWayNote), empty where there is none.
    QString TwoWayNoteNow();
    // The entry line's QSO is not stored for this reason, told at its field.
    void RefuseQso(const QsoFault &fault);
    // The status lines: shown and kept in the entry state (a dupe status says so).
    void ShowStatus(const QString &text, std::optional<QColor> color = {}, bool dupe = false);
    void ShowStatus2(const QString &text, std::optional<QColor> color = {});
    // A message that stands while its cause lasts (a lost port): shown now, and again each
    // time the status line has nothing else to say, until it is withdrawn. overNow false: shown
    // now only where the status line says nothing else (a notice that came unbidden).
    void AddStandingStatus(const QString &text, const QColor &color, bool overNow = true);
    void WithdrawStandingStatus(const QString &text);
    void LayOutStatus();
    // The country of the checked or logged call: kept in the entry state and shown.
    void ShowCountry(const QString &dxcc, const QString &cnt, const QString &zone, const QString &cntry);
    void ShowHeading(int degrees); // the arrow paints again only when it turns
    // The number of the next QSO, whole in its box beside the call field.
    void ShowQsoNumber(std::int64_t number);
    // Carries out a call-field command (pause, QSY, split, operator): false. A call: true.
    bool CheckCall(const QString &text);
    bool CheckPrevQSO(const QString &call);
    // The call-check announcement for a confirmed call: previous QSOs, status text, speech,
    // similar calls.
    void CallCheckAnnouncement(const QString &call);
    // mayWait: the tables not in memory yet are read ahead and the calls shown then.
    void ShowSimilarlyCalls(const QString &call, bool mayWait = true);
    // A log opened or read anew: its calls and the callsign database are read in the
    // background now, so that neither the first keys nor the first Space wait for them.
    void ReadTablesAhead();
    // The tables are being read ahead: what needs them waits for them.
    bool ReadingAhead();
    void TablesReadAhead(const std::shared_ptr<const entry::CallTable> &calls, quint64 generation,
                         quint64 serial);
    // The live check of the call in the call field again (the scores it reads came in): its
    // marks and dupe status; no field the operator types changes.
    void CheckCallAgain();
    void ClearMasks();
    // Empties the entry line and what it shows of the last checked call (grid, country, distance).
    void ClearCallDisplay();
    // Enter-sends-message: the highlight as the entry line stands, the Enter sequence, the
    // switches.
    void SetESM();
    // Whether the call field held a call (not a command) when Enter came.
    bool SendESM();
    void ThankAndStore(int message);
    void ToggleOpsMode();
    void ChangeESM();
    // Copy with the keyboard in a field of the entry line that has nothing selected: what is
    // selected in the partial-call list goes to the clipboard. False when there is nothing so.
    bool CopyListSelection();

    // Controls
    fw::PopupMenu *PopBand = nullptr, *PopMode = nullptr;
    fw::Label *StaticText2 = nullptr, *StaticText1 = nullptr, *StaticId = nullptr;
    fw::WheelListBox *ListPrevQSO = nullptr;
    fw::TextField *EditCall = nullptr, *EditNumRX = nullptr, *EditrstRX = nullptr, *EditrstTX = nullptr;
    fw::RoundRectangle *RoundRectangle2 = nullptr;
    fw::Label *StaticDate = nullptr, *StaticTime = nullptr, *StaticDXCC = nullptr, *StaticCnt = nullptr;
    fw::Label *StaticZone = nullptr, *StaticCntry = nullptr;
    fw::TextField *EditNumTX = nullptr;
    fw::RoundRectangle *RoundRectangle6 = nullptr;
    fw::Label *StaticDist = nullptr;
    fw::Canvas *CanDir = nullptr;
    fw::Label *StaticMyLocator = nullptr;
    fw::TextField *EditRxLocator = nullptr;
    // Made in the window's tables, in their places of the tab order.
    fw::WheelListBox *ListHistory = nullptr;
    fw::RoundRectangle *RoundStatus = nullptr;
    fw::Label *StaticStatus = nullptr, *StaticStatus2 = nullptr;
    fw::RoundRectangle *RoundOpsMode = nullptr;
    fw::Label *StaticOpsMode = nullptr;
    fw::RoundRectangle *RoundESM = nullptr;
    fw::Label *StaticESM = nullptr;
    fw::WordListArea *EditMaster = nullptr;
    fw::BevelButton *BevelLogQSO = nullptr;
    fw::Timer *TimerCheckPartitial = nullptr, *TimerFocus = nullptr;
    std::unique_ptr<CheckPartitial> CheckPartitial1;

    // Control handlers
    bool ListHistory_KeyDown(const fw::Key &key);
    bool ListHistory_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    bool ListHistory_SortColumn(int column);
    void EditMaster_DoubleClick(const QString &call);
    bool EditMaster_KeyDown(const fw::Key &key);
    bool ListPrevQSO_CellClick(int row, int column, int x, int y);
    bool ListPrevQSO_KeyDown(const fw::Key &key);
    bool ListPrevQSO_SortColumn(int column);
    void ListPrevQSO_Open();
    bool ListPrevQSO_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void EditCall_Open();
    void EditCall_TextChange();
    void RunCallCheck(bool presetExchange);
    bool EditCall_KeyDown(const fw::Key &key);
    void EditCall_GotFocus();
    void EditCall_LostFocus();
    bool EditNumRX_KeyDown(const fw::Key &key);
    void EditNumRX_GotFocus();
    void EditNumRX_TextChange();
    bool EditrstRX_KeyDown(const fw::Key &key);
    void EditrstRX_LostFocus();
    void EditrstRX_Open();
    bool EditrstTX_KeyDown(const fw::Key &key);
    void EditrstTX_LostFocus();
    void EditrstTX_Open();
    bool EditNumTX_KeyDown(const fw::Key &key);
    void CanDir_Paint(fw::Graphics &g);
    void EditRxLocator_GotFocus();
    bool EditRxLocator_KeyDown(const fw::Key &key);
    void EditRxLocator_TextChange();
    void TimerCheckPartitial_Action();
    void TimerFocus_Action();
    bool RoundOpsMode_MouseDown(int x, int y);
    bool StaticOpsMode_MouseDown(int x, int y);
    void BevelLogQSO_Open();
    void BevelLogQSO_Action();
    bool RoundESM_MouseDown(int x, int y);

private:
    enum class Field { NumRX, RstRX, RstTX, NumTX, Locator };
    QString BandText() const;
    QString ModeText() const;
    int Band() const;
    int Mode() const;
    void StopAutoCq() { host_.StopAutoCq(); }
    bool TuningKey(const fw::Key &key);
    // The partial-call list's keys in a field of the entry line; true when the key was one.
    bool PartialListKey(const fw::Key &key);
    bool FieldKey(Field field, const fw::Key &key);
    void BackToCall();
    void CheckReport(fw::TextField *field);
    void InstallTabFilters();
    // The keyboard to the next field in the entry line's Tab order, its text selected.
    void TabFrom(fw::TextField *from, bool backwards);
    fw::TextField *FieldControl(entry::EntryField field) const;
    // Beep; the status line says why, the field gets the keyboard with its text selected, and a
    // screen reader announces the reason.
    void RefuseField(entry::EntryField which, const QString &reason);
    // What a screen reader calls the fields and lists: those alike in every contest, and the
    // exchange fields of the log's contest.
    void NameFields();
    void NameExchangeFields(const ContestType &contest);
    void ShowHighlight(unsigned highlight);
    std::optional<QFont> numberFont_; // the QSO number's font before any was made smaller
    void ShowEsm(bool on);
    void ClearListPrevQSO();
    // The grid's cell colour as the state asks for it now, and the cells repainted whose colour
    // on screen differs from it.
    QColor PrevQsoCellColor(int row, int column) const;
    void RefreshPrevQsoColors();
    void FillHistory(const std::vector<QStringList> &rows);

    MainState &state_;
    Host &host_;
    // The checks and the partial-call search, made on first use (they need the log's scoring).
    struct Checking;
    Checking &Parts();
    std::unique_ptr<Checking> checking_;
    ListRows history_; // the rows the history list shows
    // The grid's colours as last painted (0: not painted yet).
    std::array<std::array<QRgb, 4>, 10> prevQsoPainted_{};
    struct Standing {
        QString text;
        QColor color;
    };
    std::vector<Standing> standing_; // newest last
    bool exchangeMarkShown_ = false; // the status line shows a new multiplier of the typed exchange
    bool refusalShown_ = false;      // the status line tells why Return was refused
    bool twoWayShown_ = false;       // the status line tells how the typed exchange is read
    bool standingShown_ = false;
    QColor colorBeforeStanding_;
};

} // namespace tarvik
