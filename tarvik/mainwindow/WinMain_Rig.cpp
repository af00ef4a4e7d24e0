// The rig CAT port: its set-up, the one write path, the replies and what they
// change on the window, the polling timers, and tuning by the mouse wheel.
#include "tarvik/mainwindow/WinMain.h"

#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/core/SerialPort.h"
#include "tarvik/core/AppState.h"
#include "tarvik/rig/KeyerFeed.h"
#include "tarvik/rig/MicroHam.h"
#include "tarvik/rig/MicroHamDriver.h"
#include "tarvik/rig/PortSettings.h"
#include "tarvik/rig/WheelTuning.h"
#include "tarvik/rig/protocol/Frequency.h"
#include "tarvik/rig/protocol/TRCVR.h"

namespace tarvik {

namespace {
// Fill colours of the RoundBusy lamp. The first is set by the link's busyIdle hook, the other two
// by the radio's transmit reports in ApplyRigEffects.
const QColor kBusyIdle(0xEA, 0xFF, 0xCB);
const QColor kTransmitting(220, 0, 0);
const QColor kReceiving(0, 220, 0);

} // namespace

// The options the start-up and the settings hand to the transceiver module
// are taken over whenever the link is used.
TRCVR::RigLink &WinMain::Rig() {
    // The link is made on first use and wraps the TX port, so the first call must come after
    // CreateDevices has made that port.
    if (!rig_)
        CreateRigLink();
    // Copied one way: a value written straight into these three fields of the link lasts only
    // until the next call of Rig().
    rig_->state.TuningStep = state_.TRCVR.TuningStep;
    rig_->state.RTTYTrxMode = state_.TRCVR.RTTYTrxMode;
    rig_->keyer.CTSpacing = state_.TRCVR.CTSpacing;
    return *rig_;
}

// The hooks read the window's state each time the link asks, so a setting changed later needs no
// new link.
void WinMain::CreateRigLink() {
    rig_ = std::make_unique<TRCVR::RigLink>(std::make_unique<TRCVR::SerialPortAdapter>(TX),
                                            std::make_unique<TRCVR::EventLoopClock>());
    TRCVR::LinkHooks &h = rig_->hooks;
    // True from the moment TimerTXInit is armed until TimerTXInit_Action turns it off, just before
    // it runs the start-up commands.
    h.startUpPending = [this] { return TimerTXInit->Mode() != fw::Timer::ModeOff; };
    h.cwInterface = [this] { return state_.keyer.CWInterface; };
    h.cwSpeed = [this] { return CWSpeed(); };
    h.setCWSpeed = [this](qint32 wpm) { SetCWSpeed(wpm); };
    h.viaRouter = [this] { return state_.microHAM.UseTRX; };
    h.routerWrite = [](const QByteArray &bytes) { microHAM::SendTRX(bytes); };
    // Mode and restart are independent. A mode that is neither Off nor Repeating leaves the
    // timer's mode as it is, so a call can restart the wait alone.
    h.timer = [this](TRCVR::RigTimer which, TRCVR::TimerMode mode, bool restart) {
        fw::Timer *t = which == TRCVR::RigTimer::Kenwood ? TimerKenwood
                       : which == TRCVR::RigTimer::Yaesu ? TimerYaesu
                                                         : TimerKeepAlive;
        if (mode == TRCVR::TimerMode::Off)
            t->SetMode(fw::Timer::ModeOff);
        else if (mode == TRCVR::TimerMode::Repeating)
            t->SetMode(fw::Timer::ModeMultiple);
        if (restart)
            t->Reset();
    };
    h.busyIdle = [this] { RoundBusy->SetFillColor(kBusyIdle); };
    rig_->keyer.cwInterface = [this] { return state_.keyer.CWInterface; };
    rig_->keyer.cancelled = [] { return fw::CancelPressed(); };
}

void WinMain::RunRig(const TRCVR::Sequence &seq) {
    Rig().Run(seq);
}

// Looking up a new lane puts an empty entry in the map. It is filled here at once, because
// ClosePorts calls Clear on the runners without a null check.
TRCVR::StepRunner &WinMain::Steps(Lane lane) {
    std::unique_ptr<TRCVR::StepRunner> &runner = lanes_[lane];
    if (!runner)
        runner = std::make_unique<TRCVR::StepRunner>([this]() -> TRCVR::Clock & { return Rig().clock(); });
    return *runner;
}

// A snapshot of the settings and the entry line's band and mode; build it anew for each command
// sequence rather than keeping it.
TRCVR::RigContext WinMain::RigCommandContext() const {
    TRCVR::RigContext ctx;
    ctx.BPSKInterface = state_.digital.BPSKInterface;
    ctx.CWInterface = state_.keyer.CWInterface;
    ctx.VHFContest = state_.contest.Caps().vhfBands;
    ctx.popMode = EntryMode();
    ctx.popBand = EntryBand();
    return ctx;
}

// Not const, unlike RigCommandContext: the time comes from Rig(), which may have to create the
// link.
TRCVR::ReplyContext WinMain::RigReplyContext() {
    TRCVR::ReplyContext ctx;
    ctx.popBand = EntryBand();
    ctx.popMode = EntryMode();
    ctx.bandOf = [](double kHz) { return DXCC::QRGtoxBand(kHz); };
    ctx.RTTYInterface = state_.digital.RTTYInterface;
    ctx.BPSKInterface = state_.digital.BPSKInterface;
    ctx.nowMs = Rig().clock().NowMs();
    ctx.k3PanelOpen = AppState::Instance().WinK3IsOpen;
    return ctx;
}

void WinMain::TxWrite(const QByteArray &command) {
    Rig().Write(command);
}

// Without the router, TRXType holds the chosen type only if the port opened and is 0 otherwise;
// TX_DataAvailable drops its bytes when the type names no radio. No start-up commands are sent
// here, so the caller runs TXInit afterwards, as RestartDevice does.
void WinMain::InitTXPort() {
    TRCVR::RigLink &rig = Rig();
    // With the radio behind the router the stored port settings are not read and TX is left as it
    // is. The driver can set TRXType itself through its setTrxType hook.
    if (state_.microHAM.UseTRX) {
        microHAM::InitTRX();
        return;
    }
    plist prefs(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    const TRCVR::RigPortSettings s = TRCVR::ReadRigPortSettings(*prefs.root);
    if (s.portName.isEmpty() || s.type <= 0) {
        rig.state.TRXType = 0;
        return;
    }
    const QString device = TRCVR::DeviceToOpen(TRCVR::SerialDevices(), s.portName);
    if (device.isEmpty()) {
        fw::Beep();
        // While starting_ is set, at the start or in RestartDevice, a missing device does not end
        // the set-up. The stored name is tried below, and the failed Open lets LostAtStart enter
        // the port among the lost ones, to be tried again.
        if (!starting_) {
            fw::MsgBoxAsync("Can't find port for TRCVR: " + s.portName, this);
            rig.state.TRXType = 0;
            return;
        }
    }
    // The keyed line is let go before Close, while there is still an open port to drop it on.
    rig.keyer.Release();
    rig.Cancel(); // commands for the port as it was set up
    TX->Close();
    TX->SetRateIndex(s.baud);
    TX->SetDataBitsIndex(s.bits);
    TX->SetParity(s.parity);
    TX->SetStopBitsIndex(s.stop);
    TX->SetXonXoff(s.xon);
    TX->SetRTS(s.rts);
    TX->SetDTR(s.dtr);
    TX->SetDTRFlow(s.useDTR);
    TX->SetCTSFlow(s.useCTS);
    // An empty device gets this far only while starting_ is set.
    if (TX->Open(device.isEmpty() ? s.portName : device)) {
        rig.state.TRXType = s.type;
    } else {
        rig.state.TRXType = 0;
        // LostAtStart returns false outside the start, and only then is a box shown. When it
        // returns true it has already reported the loss in the status line.
        if (!LostAtStart(TX))
            fw::MsgBoxAsync("Can't open TRCVR Control Port " + device + ": " + TX->ErrorString(), this);
    }
}

// The commands may still be waiting when this returns. ClosePorts sends them with Finish, so the
// port has to stay open until then.
void WinMain::RigShutDown() {
    RunRig(TRCVR::TxDeInit(Rig().state));
    Rig().keyer.Abort();
    Rig().keyer.Release();
}

// Replies -------------------------------------------------------------------

void WinMain::TX_DataAvailable() {
    TRCVR::RigLink &rig = Rig();
    // Read before the type is checked, so that bytes which came in with no radio chosen are not
    // taken later for a reply.
    const QByteArray chunk = rig.port().ReadAll();
    if (!TRCVR::Radio(rig.state.TRXType))
        return; // no radio in use: the bytes are dropped
    for (const TRCVR::Reply &reply : rig.Receive(chunk, EntryMode() == TRCVR::Mode::CW))
        HandleRigReply(reply);
}

// Replies from the radio's own port and those through the router both end here, so a change to a
// route affects both.
void WinMain::HandleRigReply(const TRCVR::Reply &reply) {
    TRCVR::RigLink &rig = Rig();
    switch (reply.route) {
    case TRCVR::Route::Decode:
    case TRCVR::Route::VfoB:
        // An empty result means the reply changes nothing on the window.
        if (const auto effects = rig.Decode(reply, RigReplyContext()))
            ApplyRigEffects(*effects);
        break;
    case TRCVR::Route::KeyerSpeed:
        // The program's speed display follows the radio only with CWInterface 2; ShowK3Speed gets
        // the reply in either case.
        if (state_.keyer.CWInterface == 2)
            ShowCWSpeed(TRCVR::KeyerSpeedOf(reply.bytes));
        ShowK3Speed(reply.bytes);
        break;
    case TRCVR::Route::FeedKenwood:
        FeedRadioKeyer(false, false);
        break;
    case TRCVR::Route::FeedK3:
        // The length is checked first, as a shorter reply has no third byte to read. KY2 gives
        // true; KY alone gives false.
        FeedRadioKeyer(true, reply.bytes.size() > 2 && reply.bytes.at(2) == '2');
        break;
    case TRCVR::Route::K3Buffer:
        TB(QString::fromLatin1(reply.bytes));
        break;
    case TRCVR::Route::Drop:
        break;
    }
}

// Each effect stands alone: an optional left empty leaves its part of the window untouched.
void WinMain::ApplyRigEffects(const TRCVR::ReplyEffects &e) {
    // A band or mode outside the tables changes nothing.
    if (e.selectBand && !DXCC::XtoMband(*e.selectBand).isEmpty())
        SelectBand(*e.selectBand, true);
    if (e.selectMode && !DXCC::XtoMode(*e.selectMode).isEmpty())
        SelectMode(*e.selectMode, true);
    if (e.splitText)
        StaticSplit->SetText(*e.splitText);
    // Three cases: unset keeps the lamp as it is, true paints it red, false green.
    if (e.transmitting)
        RoundBusy->SetFillColor(*e.transmitting ? kTransmitting : kReceiving);
    // The timer fires once and TimerTXStatus_Action then asks the radio. Reset begins the wait
    // again, so effects in quick succession end in one question.
    if (e.armTxStatus) {
        TimerTXStatus->SetMode(fw::Timer::ModeSingle);
        TimerTXStatus->Reset();
    }
    if (e.vfoAChanged)
        RadioMovedForBandMap();
    if (e.k3TransmitQuery) {
        // False stops the asking. True puts off the next automatic CQ in SSB or FM, so its pause
        // counts from the last such answer and not from the start of the message.
        if (!*e.k3TransmitQuery) {
            TimerK3askPTT->SetMode(fw::Timer::ModeOff);
        } else if ((EntryMode() == TRCVR::Mode::SSB || EntryMode() == TRCVR::Mode::FM) &&
                   state_.keyer.VoiceKeyerMode == 1 && TimerAutoCQ->Mode() == fw::Timer::ModeMultiple) {
            TimerAutoCQ->Reset();
            // The stamp goes with the Reset, as in FeedRadioKeyer and HandleKeyerBytes; keep the
            // two together.
            state_.keyer.TimerAutoCQResetTicks = static_cast<int>(fw::Ticks());
        }
    }
    ShowK3Effects(e);
}

// The radio's own keyer has room: the next word of the queue goes out.
void WinMain::FeedRadioKeyer(bool k3, bool ky2) {
    if (!TRCVR::FeedsRadioKeyer(state_.keyer.CWtoSend, state_.keyer.CWInterface))
        return;
    // The word is taken off CWtoSend itself, so the test for an empty queue below sees what is
    // left after it.
    const TRCVR::KeyerFeed feed =
        TRCVR::TakeKeyerWord(state_.keyer.CWtoSend, k3 ? TRCVR::KeyerForm::K3 : TRCVR::KeyerForm::Kenwood);
    // The echo is kept short: the last 90 characters, a space and the new word, so TEST gives at
    // most 95.
    if (!feed.echo.isEmpty())
        ShowCWEcho(state_.keyer.CWEcho.right(90) + ' ' + feed.echo);
    if (feed.write)
        TxWrite(*feed.write);
    if (!k3) {
        if (state_.keyer.CWtoSend.isEmpty())
            TimerKenwoodCW->SetMode(fw::Timer::ModeOff);
        return;
    }
    // The K3 is still being fed, so the wait for the next automatic CQ begins again with each
    // word.
    if (TimerAutoCQ->Mode() == fw::Timer::ModeMultiple && EntryMode() == TRCVR::Mode::CW) {
        TimerAutoCQ->Reset();
        state_.keyer.TimerAutoCQResetTicks = static_cast<int>(fw::Ticks());
        if (ky2)
            TimerK3askPTT->SetMode(fw::Timer::ModeOff);
    }
}

// Timers --------------------------------------------------------------------

void WinMain::TimerKeepAlive_Action() {
    // Whatever period the timer was started with, it is 20000 from the first run on.
    TimerKeepAlive->SetPeriod(20000);
    // The notice takes the place of the split text and stays until a reply brings a new one
    // through ApplyRigEffects.
    if (Rig().PresencePoll())
        StaticSplit->SetText("No Radio");
}

void WinMain::TimerKenwood_Action() {
    TxWrite(TRCVR::KeyerSpeedPoll());
}

// The radio's start-up, one second after a log was set up. The timer is off
// before the start-up runs, so its commands are not taken for early ones.
void WinMain::TimerTXInit_Action() {
    TimerTXInit->SetMode(fw::Timer::ModeOff);
    RunRig(TRCVR::TXInit(Rig().state, RigCommandContext()));
    // A field the operator is typing in keeps the keyboard: what he types next stays in it.
    ReturnKeyboardToCall();
}

void WinMain::TimerYaesu_Action() {
    if (state_.microHAM.UseTRX && router_)
        router_->ResetRadio(); // each answer through the router is framed afresh too
    Rig().StatusPoll();
}

void WinMain::TimerTXStatus_Action() {
    RunRig(TRCVR::AskForTxStatus(Rig().state));
}

// Mouse wheel ---------------------------------------------------------------

bool WinMain::WheelTuneRig(int lines) {
    TRCVR::RigLink &rig = Rig();
    // The entry mode counts from 1 and the index wanted here from 0, hence the subtraction.
    const auto hz = TRCVR::WheelTune(EntryMode() - 1, rig.state.TuningStep, rig.state.AVFOQRG,
                                     fw::Keyboard::AsyncOptionKey(), lines);
    if (!hz)
        return false;
    // Two quick events add up: with 10 Hz steps 14025000 becomes 14025010, then 14025020. If the
    // state kept the old value, both would send 14025010.
    RunRig(TRCVR::SetVFOAHz(rig.state, *hz));
    // The next wheel event builds on this frequency before the radio reports it.
    rig.state.AVFOQRG = TRCVR::FrequencyText(*hz);
    return false;
}

// The window and the five controls below tune alike, and only dy is used. The result is false
// whether or not the radio was tuned.
bool WinMain::Event_MouseWheel(int, int, int, int dy) {
    return WheelTuneRig(dy);
}
bool WinMain::EditMaster_MouseWheel(int, int, int, int dy) {
    return WheelTuneRig(dy);
}
bool WinMain::ListLog_MouseWheel(int, int, int, int dy) {
    return WheelTuneRig(dy);
}
bool WinMain::ListPrevQSO_MouseWheel(int, int, int, int dy) {
    return WheelTuneRig(dy);
}
bool WinMain::ListStatistc_MouseWheel(int, int, int, int dy) {
    return WheelTuneRig(dy);
}
bool WinMain::EditRTTY_MouseWheel(int, int, int, int dy) {
    return WheelTuneRig(dy);
}

} // namespace tarvik
