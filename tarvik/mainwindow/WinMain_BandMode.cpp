// Band and mode: the change handlers of the band and mode popups, which carry
// a change to the radio, the automatic CQ, the layout and keying paths of the
// mode and the statistics.
#include "tarvik/mainwindow/WinMain_DigitalSide.h"

#include "common/country/DXCC.h"
#include "framework/core/Format.h"
#include "framework/core/SerialPort.h"
#include "tarvik/rig/BandMode.h"
#include "tarvik/rig/MicroHam.h"
#include "tarvik/windows/RealTimeWindows.h"
#include "tarvik/windows/WinBandMap.h"
#include "tarvik/windows/WinTerminal.h"

#include <QScopedValueRollback>

namespace tarvik {

namespace {
const QColor kLogMode(42, 22, 176);
const QColor kBusyIdle(234, 255, 203);
} // namespace

void WinMain::StopAutomaticSending() {
    ReleaseTune();
    TimerAutoCQ->SetMode(fw::Timer::ModeOff);
    TimerAutoCQ_CW(false);
    TimerKenwoodCW->SetMode(fw::Timer::ModeOff);
    TimerK3askPTT->SetMode(fw::Timer::ModeOff);
    StopDigitalTransmit();
}

bool WinMain::MacroRowShown() const {
    return MenuMark("LogShowMacroButtons");
}

QString WinMain::EntryBandText() const {
    return DXCC::XtoMband(state_.entry.band);
}

QString WinMain::EntryModeText() const {
    return DXCC::XtoMode(state_.entry.mode);
}

// The flag tells the change handler that the radio reported the change; when the
// item was already selected no handler runs, and the flag must not be left for the
// operator's next change.
void WinMain::SelectBand(int band, bool fromRadio) {
    state_.entry.band = DXCC::XtoMband(band).isEmpty() ? 0 : band;
    bool &flag = Rig().state.BandChangefromTX;
    flag = fromRadio;
    entry_->PopBand->SetListIndex(state_.entry.band - 1);
    flag = false;
}

void WinMain::SelectMode(int mode, bool fromRadio) {
    state_.entry.mode = DXCC::XtoMode(mode).isEmpty() ? 0 : mode;
    bool &flag = Rig().state.ModeChangefromTX;
    flag = fromRadio;
    entry_->PopMode->SetListIndex(state_.entry.mode - 1);
    flag = false;
}

void WinMain::ShowCWSpeed(int wpm) {
    state_.keyer.wpm = wpm;
    StaticWPM->SetText(wpm > 0 ? QString::number(wpm) : QString());
}

void WinMain::PopBand_Change() {
    state_.entry.band = entry_->PopBand->ListIndex() + 1;
    if (WinBandMap *map = WinBandMap::IfExists())
        map->DrawScale();
    const qint32 band = state_.entry.band;
    StopAutomaticSending();
    WinTerminal::BandChanged();
    RunRig(TRCVR::BandChangeCommands(Rig().state, band, RigCommandContext()));
    // The counts follow the log, not the band: the list shows them again with the new band's row
    // marked.
    ShowStatistics();
    for (int row = 0; row < 64; ++row)
        if (row == band - 1 || (statisticsMarked_ & (1ull << row)))
            ListStatistc->RefreshRow(row);
    if (state_.contest.Caps().serialPerBand)
        entry_->EditNumTX->SetText(fw::Format(GetNextTxNumber(), "#000"));
    TimerBand->SetPeriod(2000);
    RealTimeHub::Instance().BandModeChanged();
}

void WinMain::PopMode_Change() {
    state_.entry.mode = entry_->PopMode->ListIndex() + 1;
    StopAutomaticSending();
    TimerBlinker->SetMode(fw::Timer::ModeOff);
    StaticLogMode->SetTextColor(kLogMode);
    StaticLogMode->SetBold(false);
    StaticLogMode->SetText("Logging Mode");
    SetMenuMark("ControlKeyboardMode", false);
    TimerCocoaPoll->SetMode(fw::Timer::ModeOff);
    if (digital_ && digital_->spectrum)
        digital_->spectrum->Stop(); // the sound input is taken again while a tuning aid shows
    const qint32 mode = state_.entry.mode;
    {
        // A mode the radio reported is no key of the operator: a port its layout opens that fails
        // is told lost in the status line and tried again, as at start, never in a box.
        const QScopedValueRollback unbidden(starting_, starting_ || Rig().state.ModeChangefromTX);
        ApplyModeLayout(mode);
    }
    ShowOwnExchange();
    RouterModeChanged();

    // A change the radio reported goes no further. The operator's change goes
    // to the radio after a pause, so that replies already on their way move
    // the popups first: the mode and band shown then are sent.
    if (!TRCVR::TakeModeChangeFromRadio(Rig().state))
        Steps(Lane::Mode).Run({TRCVR::StepRunner::Pause(200), TRCVR::StepRunner::Do([this] {
                                   SendModeToRadio();
                               })});

    ShowModeStatisticView();
    entry_->ChangeESM();
    RealTimeHub::Instance().BandModeChanged();
}

void WinMain::SendModeToRadio() {
    if (EntryMode() >= 1)
        RunRig(TRCVR::ModeChangeCommands(Rig().state, EntryMode(), EntryBand(), RigCommandContext()));
}

void WinMain::ApplyModeLayout(qint32 mode) {
    TRCVR::ModeInputs in;
    in.contestIdx = state_.contest.ContestIdx;
    in.cwInterface = state_.keyer.CWInterface;
    in.routerCW = state_.microHAM.UseCW;
    in.routerPSK = state_.microHAM.UsePSK;
    in.routerVoice = state_.microHAM.UseVoice;
    in.rttySavedInterface = state_.digital.RTTYSavedInterface;
    in.bpskInterface = state_.digital.BPSKInterface;
    in.hellInterface = state_.digital.HellInterface;
    in.myCnt = state_.own.MyCnt;
    in.statistic = state_.contest.statistic;
    in.autoCQCwDelay = state_.keyer.AutoCQ_CW_Delay;
    in.autoCQRttyDelay = state_.digital.AutoCQ_RTTY_Delay;
    in.autoCQVoiceDelay = state_.keyer.AutoCQ_Voice_Delay;
    in.rttyFontSize = state_.digital.RTTYFontSize;
    in.bpskFontSize = state_.digital.BPSKFontSize;
    const TRCVR::ModeLayout p = TRCVR::PlanModeLayout(mode, in);

    using C = TRCVR::ModeLayout::Captions;
    const MessageTexts &captions = p.captions == C::CW     ? state_.keyer.CWBevelText
                                   : p.captions == C::RTTY ? state_.digital.RTTYBevelText
                                   : p.captions == C::BPSK ? state_.digital.BPSKBevelText
                                   : p.captions == C::Hell ? state_.digital.HellBevelText
                                                           : state_.keyer.PhoneBevelText;
    for (int i = 1; i <= 8; ++i)
        if (fw::BevelButton *b = BevelSendMacro(i))
            b->SetCaption(captions[static_cast<size_t>(i)]);

    if (p.qtcCaption) {
        StaticQTC->SetText({});
        StaticQTC->SetVisible(true);
        StaticQTCsavail->SetText(*p.qtcCaption);
        StaticQTCsavail->SetVisible(true);
    }
    if (p.hideQtc) {
        StaticQTC->SetText({});
        StaticQTC->SetVisible(false);
        StaticQTCsavail->SetVisible(false);
    }
    if (p.markCwId)
        state_.keyer.LastCwId = static_cast<double>(fw::Ticks());
    if (p.busyLamp)
        RoundBusy->SetVisible(*p.busyLamp);
    if (p.autoCQPeriod)
        TimerAutoCQ->SetPeriod(*p.autoCQPeriod);
    if (p.routerCW)
        microHAM::InitCW();
    if (!p.cwLabels)
        ShowCWEcho({});
    for (fw::Label *l : {StaticSpeed1, StaticWPM, StaticCWEcho})
        l->SetVisible(p.cwLabels);

    if (p.routerPSK)
        microHAM::InitPSK();
    if (p.receivePanel)
        SetPanelLayout(MacroRowShown(), *p.receivePanel);
    if (p.receiveFont)
        EditRTTY->SetTextSize(*p.receiveFont);
    if (p.closeTNC)
        RTTY->Close();
    switch (p.modem) {
    case TRCVR::ModeLayout::Modem::RTTY:
        RTTYInit();
        break;
    case TRCVR::ModeLayout::Modem::BPSK:
        BPSKInit();
        break;
    case TRCVR::ModeLayout::Modem::Hell:
        HellInit();
        break;
    case TRCVR::ModeLayout::Modem::None:
        break;
    }

    if (p.routerVoice)
        microHAM::InitVoice();
    entry_->EditrstRX->SetText(p.rst);
    entry_->EditrstTX->SetText(p.rst);
    if (p.busyIdleColour)
        RoundBusy->SetFillColor(kBusyIdle);
}

void WinMain::ShowModeStatisticView() {
    TRCVR::ModeInputs in;
    in.contestIdx = state_.contest.ContestIdx;
    in.statistic = state_.contest.statistic;
    if (const auto view = TRCVR::PlanModeLayout(EntryMode(), in).statisticView)
        ShowStatisticView(*view);
}

// A DX pedition's statistics list follows the mode.
void WinMain::ShowStatisticView(qint32 view) {
    for (fw::BevelButton *b : BevelStat.Members())
        b->SetValue(false);
    const QStringList headings = {"DXCC", "CQ", "QSO", "Dupes"};
    for (int c = 0; c < headings.size(); ++c)
        SetStatisticsHeading(c + 1, headings[c]);
    if (ListStatistc->ListCount() > 10) {
        SetStatisticsCell(10, 3, {});
        SetStatisticsCell(10, 4, {});
    }
    if (fw::BevelButton *b = BevelStat(view))
        b->SetValue(true);
    state_.contest.statistic = view;
    ShowStatistics();
}

} // namespace tarvik
