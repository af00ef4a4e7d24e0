// The window's side of the entry line: what the entry line asks of the window (keying, menu
// marks, the recent-QSO list, the radio), the links its checks use (the radio link's state
// and commands, the spoken results and the LAN link; the world map is the base class's), the
// window's key dispatch with Escape, the QSY to a typed frequency, and the menu commands that
// reach the entry line.
#include "tarvik/mainwindow/WinMain_EntryHost.h"

#include "framework/core/SerialPort.h"
#include "framework/core/SoundPlayer.h"
#include "framework/gui/Keyboard.h"
#include "tarvik/digital/ModemBridge.h"
#include "tarvik/entry/Commands.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/entry/EntryLinks.h"
#include "tarvik/entry/Esm.h"
#include "tarvik/entry/KeyRules.h"
#include "tarvik/lan/LanLink.h"
#include "tarvik/rig/MicroHam.h"
#include "tarvik/rig/RigLink.h"
#include "tarvik/rig/protocol/TRCVR.h"

#include <QLineEdit>

namespace tarvik {

struct WinMain::OwnEntryLinks final : entry::EntryLinks {
    explicit OwnEntryLinks(WinMain &w) : w(w) {}

    QString AVFOQRG() const override { return w.Rig().state.AVFOQRG; }
    bool SplitOn() const override { return w.Rig().state.spliton; }
    int TRXType() const override { return w.Rig().state.TRXType; }
    void SetVFOA(double kHz) override { w.RunRig(TRCVR::SetVFOA(w.Rig().state, kHz)); }
    void SetMode(int mode, int band) override {
        w.RunRig(TRCVR::SetMode(w.Rig().state, mode, band, w.RigCommandContext()));
    }
    void SplitOnn() override { w.RunRig(TRCVR::SplitOnn(w.Rig().state, w.RigCommandContext())); }
    void SplitOff() override { w.RunRig(TRCVR::SplitOff(w.Rig().state)); }
    void Speak(const QString &text) override { w.Speak(text); }
    void FlushCocoa(const QString &modem) override { w.Modem().FlushCocoa(modem); }
    void NewOp(const QString &) override {
        if (lan::LanLink *link = w.Lan())
            link->NewOp();
    }

    WinMain &w;
};

std::unique_ptr<entry::EntryLinks> WinMain::EntryHost::MakeOwnLinks() {
    return std::make_unique<OwnEntryLinks>(w);
}

// Every key that reaches an entry-line handler stops the automatic CQ repeat.
void WinMain::EntryHost::StopAutoCq() {
    w.TimerAutoCQ->SetMode(fw::Timer::ModeOff);
    w.TimerAutoCQ_CW(false);
    w.TimerKenwoodCW->SetMode(fw::Timer::ModeOff);
    w.TimerK3askPTT->SetMode(fw::Timer::ModeOff);
}

// The exchange of the mode (nothing in SSB and FM).
void WinMain::EntryHost::SendExchange() {
    switch (entry::ExchangeSenderFor(w.EntryModeText())) {
    case entry::ExchangeSender::CW:
        w.SendCWExchange();
        break;
    case entry::ExchangeSender::RTTY:
        w.SendRTTYExchange();
        break;
    case entry::ExchangeSender::BPSK:
        w.SendBPSKExchange();
        break;
    case entry::ExchangeSender::HELL:
        w.SendHellExchange();
        break;
    case entry::ExchangeSender::None:
        break;
    }
}

void WinMain::EntryHost::HighlightMacroButtons(unsigned highlight) {
    for (int i = 1; i <= 8; ++i)
        w.BevelSendMacro(i)->SetValue((highlight & entry::EsmButton(i)) != 0);
}

bool WinMain::EntryHost::TuneWithKey(const fw::Key &key) {
    const MainState &s = w.state_;
    if (!entry::IsTuningKey(key.code, s.digital.MouseIsInSpectrum, w.EntryModeText(),
                            w.MenuMark("RTTYShowSpectrum"), w.MenuMark("BPSKShowSpectrum")))
        return false;
    w.AdjustRxFrequency(key);
    return true;
}

void WinMain::EntryHost::ResetListLog() {
    w.ListLog->SetVisible(true);
    w.ListLog->SetListIndex(-1);
    w.ListLog->SetScrollPosition(0);
}

namespace {

// Escape: everything that sends stops, on every route.
void RunEscape(WinMain &w) {
    MainState &st = w.State();
    entry::EntryLinks &links = w.Entry().Checks().Links();
    entry::EscapeInputs in;
    in.mode = w.EntryModeText();
    in.microHamCW = st.microHAM.UseCW;
    in.microHamRTTY = st.microHAM.UseRTTY;
    in.cwInterface = st.keyer.CWInterface;
    in.rttyInterface = st.digital.RTTYInterface;
    in.bpskInterface = st.digital.BPSKInterface;
    in.hellInterface = st.digital.HellInterface;
    in.voiceKeyerMode = st.keyer.VoiceKeyerMode;
    in.trxType = w.Rig().state.TRXType;
    w.StopKeying();
    using K = entry::EscapeStep::Kind;
    for (const entry::EscapeStep &step : entry::EscapePlan(in)) {
        switch (step.kind) {
        case K::ClearCwQueues:
            st.keyer.CWtoSend.clear();
            links.ClearRigCwQueue();
            st.keyer.CWExchangeActive = false;
            break;
        case K::KeyerClear:
            w.SendCW(QString::fromLatin1(step.text));
            break;
        case K::RigCommand:
            w.TxWrite(step.text);
            break;
        case K::MicroHamRttyEnd:
            st.digital.RTTYtoSend.clear();
            st.digital.RXtoGo = true;
            microHAM::FSKAbort();
            break;
        case K::TncWrite:
            if (w.RTTY && w.RTTY->IsOpen())
                w.RTTY->Write(step.text);
            break;
        case K::FlushModem:
            links.FlushCocoa(QString::fromLatin1(step.text));
            // The modem drops its text; the new line follows after the pause.
            w.Steps(WinMain::Lane::Escape)
                .Run({TRCVR::StepRunner::Pause(step.waitMs), TRCVR::StepRunner::Do([&w] {
                          w.EditRTTY->SetSelStart(static_cast<int>(w.EditRTTY->Text().size()));
                          w.EditRTTY->SetSelText(QStringLiteral("\n"));
                      })});
            break;
        case K::TbCancel:
            w.TB(QStringLiteral("Cancel"));
            break;
        case K::StopVoice:
            if (w.MovieVoiceKeyer)
                w.MovieVoiceKeyer->Stop();
            break;
        }
    }
}

} // namespace

// A typed frequency: the radio's band, mode and VFO A follow, with the pauses the radio needs.
void WinMain::QRGInput(double kHz) {
    entry::EntryLinks &links = entry_->Checks().Links();
    const entry::QsyPlan p = entry::PlanQsy(kHz, EntryMode(), EntryBand(), links.TRXType(), links.SplitOn(),
                                            state_.contest.ContestIdx);
    if (p.refused) { // a frequency outside every band changes nothing
        fw::Beep();
        fw::MsgBox("Out of band ");
        return;
    }
    // The steps run on timers with their pauses between them; each asks for
    // the links anew, as they stand then.
    using Step = TRCVR::StepRunner;
    std::vector<Step::Step> steps;
    if (p.k3)
        steps.insert(steps.end(),
                     {Step::Do([this, kHz] { entry_->Checks().Links().SetVFOA(kHz); }), Step::Pause(800)});
    if (p.mode > 0)
        steps.insert(steps.end(), {Step::Do([this, p] {
                                       // The pop-up moves as if the radio had moved it: the
                                       // next step sends the mode itself.
                                       if (p.selectMode)
                                           SelectMode(p.mode, true);
                                   }),
                                   Step::Pause(20), Step::Do([this, p] {
                                       entry_->Checks().Links().SetMode(p.mode, p.band);
                                       if (p.splitAgain)
                                           entry_->Checks().Links().SplitOnn();
                                   })});
    steps.push_back(Step::Do([this, p] {
        if (p.selectBand)
            SelectBand(p.band, true);
    }));
    steps.insert(steps.end(), {Step::Pause(60), Step::Do([this, p, kHz] {
                                   if (!p.k3)
                                       entry_->Checks().Links().SetVFOA(kHz);
                                   if (p.splitAgain)
                                       entry_->Checks().Links().SplitOnn();
                               })});
    Steps(Lane::Qsy).Run(std::move(steps));
}

void WinMain::CreateEntryLine() {
    entry_->Create();
}

void WinMain::BindEntryLine() {
    entry_->Bind();
    // Band and mode go to the radio; the wheel tunes it.
    entry_->PopBand->Change = [this] { PopBand_Change(); };
    entry_->PopMode->Change = [this] { PopMode_Change(); };
    entry_->ListPrevQSO->MouseWheel = [this](int x, int y, int dx, int dy) {
        return ListPrevQSO_MouseWheel(x, y, dx, dy);
    };
    entry_->EditMaster->MouseWheel = [this](int x, int y, int dx, int dy) {
        return EditMaster_MouseWheel(x, y, dx, dy);
    };
}

// The keyboard to the call field in view: the edit page's while it shows (a field hidden under
// it cannot take the keyboard, and Qt would give it to the page's first field instead). A field
// of the edit page other than the call keeps the keyboard it was given (the one a save refused).
void WinMain::Event_Activate() {
    // The keyboard brought back from a box, or from a window the desktop gave it to, goes on in
    // the field it was in.
    if (const QWidget *f = focusWidget();
        fw::keyboard::ComesBack(this) && f && f->isVisible() && f->isEnabled() && f != this)
        return;
    if (PagePanel1->Value() != 1) {
        entry_->Activate();
        return;
    }
    const auto *field = qobject_cast<const QLineEdit *>(focusWidget());
    if (field && field != EditEditCall && !field->isReadOnly() && field->isVisible() &&
        PagePanel1->Page(1)->isAncestorOf(field))
        return;
    KeyboardToCall();
}

bool WinMain::Event_KeyDown(const fw::Key &key) {
    if (entryHost_->TuneWithKey(key))
        return true;
    if (entry::MovesToCallList(key.code, EntryModeText()))
        FocusCallList();
    entryHost_->StopAutoCq();
    if (CheckFKey(key))
        return true;
    if (entry::IsExchangeKey(key.text, state_.entry.ExchangeKey)) {
        entryHost_->SendExchange();
        return true;
    }
    if (key.code == Qt::Key_Escape)
        RunEscape(*this);
    if (key.IsReturn() && PagePanel1->Value() == 0)
        entry_->ReturnKey(key.code == Qt::Key_Enter);
    // The edit page's Save takes the Return typed in the page's own fields, no other.
    if (key.IsReturn() && PagePanel1->Value() == 1 && !PagePanel1->Page(1)->isAncestorOf(focusWidget()))
        return true;
    return false;
}

bool WinMain::_LogClearmasks_Action() {
    entry_->ClearMasks();
    return true;
}

bool WinMain::_MemoryLogQSO_Action() {
    entry_->BevelLogQSO_Action();
    return true;
}

bool WinMain::_LogSearchandPounce_Action() {
    entry_->ToggleOpsMode();
    return true;
}

bool WinMain::_LogEntersendsMessagesESM_Action() {
    entry_->RoundESM_MouseDown(0, 0);
    return true;
}

} // namespace tarvik
