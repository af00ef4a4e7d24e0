/*
 * Connects the K3 panel's controls with a K3Control, which holds the model, the macros and the
 * memories. Handlers pass clicks, typed frequencies and keys to control_; what the radio reports
 * comes in through ShowReply, which applies it to the model and redraws. ShowModel copies the
 * model into the labels and buttons, so the widgets hold no radio state of their own. Event_Open
 * loads macros and memories before StartUp, and Event_Close stops the poll timer before it saves.
 */
#include "tarvik/windows/WinK3.h"

#include "tarvik/core/AppState.h"
#include "tarvik/windows/RadioBevel.h"
#include "tarvik/windows/WinK3Config.h"

#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

namespace tarvik {

namespace {

const QColor kBack(0xF3, 0xFF, 0xE7);

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

QString MemoryPath() {
    return fw::Paths::PreferencesFile(TRCVR::K3Memories::FileName());
}

using List = TRCVR::K3Memories::List;

} // namespace

WinK3 &WinK3::Open() {
    WinK3 &w = fw::Instance<WinK3>();
    w.Show();
    return w;
}

WinK3 *WinK3::IfOpen() {
    return fw::InstanceIfOpen<WinK3>();
}

WinK3::WinK3()
    : fw::Window(Frame::Document), control_(std::make_unique<TRCVR::K3Control>(TRCVR::CurrentK3Host())) {
    SetTitle(QStringLiteral("K3 Control"));
    SetBackColor(kBack);
    SetWidth(881);
    SetHeight(462); // below the menu bar
    SetMinSize(440, 185);
    // The height limit includes the space above the client area: with a ClientTop() of 25 it is
    // 500.
    setMaximumSize(890, 475 + ClientTop());
    SetResizable(true);
    BuildSettings();
    BuildVfos();
    BuildMemoriesAndMacros();
    BuildBandsAndLists();
    AddMenuHandler(QStringLiteral("WindowClose"), [this] {
        Close();
        return true;
    });
    AddMenuHandler(QStringLiteral("WindowHide"), [] {
        MinimizeAll();
        return true;
    });
}

WinK3::~WinK3() = default;

// A problem with the memory file does not keep the panel from starting. Its message comes last,
// because a modal box any earlier would hold up StartUp.
void WinK3::Event_Open() {
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinK3"), *this);
    AppState::Instance().WinK3IsOpen = true;
    control_->macros = TRCVR::LoadK3Macros(*prefs.root);
    ShowMacros();
    const QString problem = control_->memories.Load(MemoryPath());
    ShowMemories();
    ShowModel();
    control_->StartUp();
    if (!problem.isEmpty())
        fw::MsgBox(problem);
}

void WinK3::Event_Close() {
    // Stopped first, so that no poll goes out while the window is being saved and closed.
    TimerK3->SetMode(fw::Timer::ModeOff);
    {
        // Read afresh and changed only in this window's entry, so macros or other settings stored
        // in the file since opening are kept.
        plist prefs(PrefsPath());
        plistUI::SetWindow(*prefs.root, QStringLiteral("WinK3"), *this);
        prefs.Save();
    }
    const QString problem = control_->memories.Save(MemoryPath());
    AppState::Instance().WinK3IsOpen = false;
    if (!problem.isEmpty())
        fw::MsgBox(problem);
}

void WinK3::ShowReply(const TRCVR::K3PanelEffects &e) {
    control_->Apply(e);
    ShowModel();
}

// A short cut for the speed alone. The model is updated too, or the next ShowModel would bring the
// old value back.
void WinK3::ShowSpeed(qint64 wpm) {
    control_->model.ShowSpeed(wpm);
    StaticSpeed->SetText(control_->model.speed);
}

// Can be called at any time and as often as needed, as it only reads the model. A handler that
// calls it also puts back a button whose look the click has changed but the model has not.
void WinK3::ShowModel() {
    const TRCVR::K3Model &m = control_->model;
    // The title is set only when it differs, which spares the window frame an update at every
    // report.
    if (Title() != m.title)
        SetTitle(m.title);
    StaticVFOA->SetText(m.vfoA);
    StaticVFOB->SetText(m.vfoB);
    // VFO B and its mode are black while that VFO is active and gray otherwise.
    const QColor b = m.VfoBActive() ? QColor(0, 0, 0) : QColor(0x99, 0x99, 0x99);
    StaticVFOB->SetTextColor(b);
    StaticModeB->SetTextColor(b);
    StaticModeA->SetText(m.modeA);
    StaticModeB->SetText(m.modeB);
    StaticSubDataA->SetText(m.subDataA);
    StaticSplit->SetText(m.split);
    StaticRit->SetVisible(m.rit);
    StaticXit->SetVisible(m.xit);
    StaticRXIT->SetText(m.ritXit);
    // The offset is shared by RIT and XIT, so it shows as soon as one of them is on.
    StaticRXIT->SetVisible(m.rit || m.xit);
    StaticFilterwidthA->SetText(m.filterA);
    StaticFilterwidthB->SetText(m.filterB);
    StaticFilterCenterA->SetText(m.centerA);
    StaticBandLock->SetText(m.bandLock);
    // The bank has three states: while it is unknown neither bank button is lit, a value of false
    // lights the first and true the second. A/B and A=B are plain actions without a state, so they
    // are set back to off at every redraw.
    const std::pair<fw::BevelButton *, bool> kValues[] = {{BevelLockA, m.lockA},
                                                          {BevelUnlockA, m.unlockA},
                                                          {BevelLockB, m.lockB},
                                                          {BevelUnlockB, m.unlockB},
                                                          {BevelPre, m.preampA},
                                                          {BevelAtt, m.attA},
                                                          {BevelPreB, m.preampB},
                                                          {BevelAttB, m.attB},
                                                          {BevelSplit, m.splitOn},
                                                          {BevelSub, m.sub},
                                                          {BevelLink, m.link},
                                                          {BevelDiversity, m.diversity},
                                                          {BevelBank1, m.bank2 && !*m.bank2},
                                                          {BevelBank2, m.bank2 && *m.bank2},
                                                          {BevelAB, false},
                                                          {BevelAisB, false}};
    for (const auto &[button, on] : kValues)
        button->SetValue(on);
    // These two follow the sub receiver being on, whereas the group further down has a flag of its
    // own, subGroup.
    BevelPreB->SetVisible(m.sub);
    BevelAttB->SetVisible(m.sub);
    // At most one band button is lit; a litBand outside the button range turns them all off.
    for (int n = 0; n < TRCVR::K3Cmd::kBandButtons; ++n)
        BevelBand[static_cast<size_t>(n)]->SetValue(n == m.litBand);

    StaticPower->SetText(m.power);
    StaticMicGain->SetText(m.micGain);
    StaticComp->SetText(m.comp);
    StaticSpeed->SetText(m.speed);
    StaticMonitor->SetText(m.monitor);
    StaticLineOut->SetText(m.lineOut);
    StaticTuningPwr->SetText(m.tuningPower);
    StaticFSKPolarity->SetText(m.fskPolarity);
    StaticOptions->SetText(m.options);
    // The sub receiver's group and what lies in it.
    GroupSubRX->SetVisible(m.subGroup);
    for (fw::Label *l : {StaticRXAnt, StaticAux, StaticNB, StaticNR, StaticText1(10), StaticText1(11),
                         StaticText1(12), StaticText1(17)})
        l->SetVisible(m.subGroup);
    StaticRXAnt->SetText(m.rxAnt);
    StaticAux->SetText(m.aux);
    StaticNB->SetText(m.nb);
    StaticNR->SetText(m.nr);

    StaticTXon->SetText(m.tx);
    StaticTXonTest->SetText(m.txTest);
    StaticSubMode->SetText(m.subMode);
    StaticPlay->SetText(m.playing);
    StaticCW->SetText(m.cw);
    StaticQSK2->SetText(m.phoneVox);
}

void WinK3::ShowMacros() {
    // Buttons are numbered from 1 and macros from 0, so button 1 shows macros[0].
    for (int n = 1; n <= TRCVR::kK3Macros; ++n)
        BevelTXMcr[static_cast<size_t>(n)]->SetCaption(control_->macros[static_cast<size_t>(n - 1)].caption);
}

// Rows go in exactly as the memories hold them, because Remove and Recall use the selected list
// row as the index into the same list. After a change to the memories the list has to be filled
// again to keep the two in step.
void WinK3::FillList(bool fixed) {
    fw::ListBox *list = fixed ? ListMemFixed : ListMem;
    const auto &rows = control_->memories.Rows(fixed ? List::Fixed : List::Quick);
    std::vector<QStringList> cells;
    for (const auto &r : rows)
        cells.push_back({r[0], r[1], r[2], r[3]});
    list->DeleteAllRows();
    list->AddRows(cells);
}

void WinK3::ShowMemories() {
    FillList(false);
    FillList(true);
}

void WinK3::PausePoll(bool paused) {
    TimerK3->SetMode(paused ? fw::Timer::ModeOff : fw::Timer::ModeMultiple);
}

// ---- handlers

void WinK3::TimerK3_Action() {
    control_->Poll();
}

void WinK3::BevelBand_Push(int n, bool longPush) {
    control_->BandPush(n, longPush);
    ShowModel();
}

void WinK3::Mode_Push(TRCVR::K3Cmd::ModeButton b, bool longPush) {
    control_->ModePush(b, longPush);
}

void WinK3::BevelMem_Push(int n, bool longPush) {
    control_->MemoryPush(n, longPush);
}

void WinK3::Button_Action(TRCVR::K3Cmd::Button b) {
    control_->Button(b);
    ShowModel(); // a click changes no button: the radio's report does
}

void WinK3::BevelAisB_Action() {
    control_->AisB();
    ShowModel();
}

// Row 0 stands for no choice. Going back to it after each routing lets the same item be picked
// again, and if that runs this handler once more, the check at the top ends it.
void WinK3::PopSound_Change() {
    const int item = PopSound->ListIndex();
    if (item <= 0)
        return;
    control_->SoundRouting(item);
    PopSound->SetListIndex(0);
}

void WinK3::StaticVFO_MouseDown(bool vfoB) {
    fw::TextField *f = vfoB ? TextVFOB : TextVFOA;
    f->SetText(QString());
    // Shown before it gets the focus, since a hidden field cannot take it.
    f->SetVisible(true);
    f->raise();
    f->SetFocus();
}

// Return and the loss of focus both end here and differ only in commaIsPoint, which is true for
// Return. The visibility check lets just the first of them send: after Return the field is hidden,
// and the focus loss that follows does nothing.
void WinK3::CommitFrequency(bool vfoB, bool commaIsPoint) {
    fw::TextField *f = vfoB ? TextVFOB : TextVFOA;
    if (!f->Visible())
        return;
    f->SetVisible(false); // hidden first: losing the focus now sends nothing more
    const QString message = control_->TypeFrequency(vfoB, f->Text(), commaIsPoint);
    if (!message.isEmpty())
        fw::MsgBox(message);
}

bool WinK3::TextVFO_KeyDown(bool vfoB, const fw::Key &key) {
    if (key.IsReturn()) {
        CommitFrequency(vfoB, true);
        return true;
    }
    // Hiding the field is enough to discard the entry, as CommitFrequency ignores a hidden field
    // when the focus goes.
    if (key.Is(Qt::Key_Escape)) {
        (vfoB ? TextVFOB : TextVFOA)->SetVisible(false);
        return true;
    }
    return false;
}

void WinK3::TextVFO_LostFocus(bool vfoB) {
    CommitFrequency(vfoB, false);
}

// The exit button is visible only between opening a menu item here and BevelExit_Action.
void WinK3::MenuItem_MouseDown(qint32 item) {
    control_->OpenMenuItem(item);
    BevelExit->SetVisible(true);
}

void WinK3::BevelExit_Action() {
    control_->ExitMenu();
    BevelExit->SetVisible(false);
}

void WinK3::BevelBank_Action(int bank) {
    control_->BankPush(bank);
    ShowModel();
}

void WinK3::PushAbort_Action() {
    control_->Abort();
}

void WinK3::BevelTXMcr_Action(int n) {
    control_->RunMacro(n);
}

void WinK3::PushEditMacro_Action() {
    WinK3Config::Edit(*this);
}

void WinK3::PushAdd_Action() {
    control_->AddQuick();
    FillList(false);
}

// The selected row is passed on even when it is negative because nothing is selected; deleting and
// recalling return early in that case.
void WinK3::PushAdd2_Action() {
    control_->AddFixed(ListMemFixed->ListIndex());
    FillList(true);
}

void WinK3::PushDelete_Action(bool fixed) {
    fw::ListBox *list = fixed ? ListMemFixed : ListMem;
    const int row = list->ListIndex();
    if (row < 0)
        return;
    control_->memories.Remove(fixed ? List::Fixed : List::Quick, row);
    FillList(fixed);
}

void WinK3::ListMem_Recall(bool fixed) {
    const int row = (fixed ? ListMemFixed : ListMem)->ListIndex();
    if (row >= 0)
        control_->Recall(fixed ? List::Fixed : List::Quick, row);
}

bool WinK3::Event_KeyDown(const fw::Key &key) {
    // F1 to F4 become 1 to 4, so F3 gives 3; 0 means none of them was pressed.
    int fkey = 0;
    if (key.code >= Qt::Key_F1 && key.code <= Qt::Key_F4)
        fkey = key.code - Qt::Key_F1 + 1;
    // The character of the key: its text, or for a letter or digit held with
    // a qualifier (whose text is a control character) the key itself.
    QChar ch = key.Char();
    // Ctrl+A arrives with the text 0x01, below 32, so the key code 0x41 supplies "A", which
    // becomes "a" unless Shift is held. Ctrl+5 yields "5" in the same way. Codes outside 0x21 to
    // 0x7e, such as those of the function keys, leave the character as it was.
    if ((ch.isNull() || ch.unicode() < 32) && key.code >= 0x21 && key.code <= 0x7e) {
        ch = QChar(key.code);
        if (ch.isLetter() && !key.Shift())
            ch = ch.toLower();
    }
    const qint32 code = TRCVR::K3KeyCode(key.Ctrl(), key.Alt(), key.Meta(), key.Shift(), ch);
    return control_->Key(code, fkey);
}

} // namespace tarvik
