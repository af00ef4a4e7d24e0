// The CW keyer port (WinKeyer set-up and what it sends back), the CW speed on
// every interface, and the microHAM router port.
#include "tarvik/mainwindow/WinMain.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/core/SerialPort.h"
#include "tarvik/rig/MicroHam.h"
#include "tarvik/rig/MicroHamDriver.h"
#include "tarvik/rig/PortSettings.h"
#include "tarvik/rig/Router.h"
#include "tarvik/rig/WinKeyer.h"

namespace tarvik {

namespace {
// Sets up the serial ports of the CW keyer and the microHAM router, takes in what both send back
// and carries a CW speed to the interface in use. InitMicoHamPort fills state_.microHAM, which
// InitCWPort, QueueKeyerBytes and SetSpeed read to choose between router and keyer, so the router
// port has to come first. Both set-ups queue timed steps on a lane of their own and return before
// the device is ready. Keyer echoes come back through HandleKeyerEcho, which moves a CW exchange
// on and restarts the automatic CQ pause.
TRCVR::Router::Flags RouterFlags(const MicroHamUse &u) {
    return {u.UseCW, u.UseRTTY, u.UseTRX, u.UseAFSK, u.UsePSK, u.UseVoice};
}
} // namespace

void WinMain::InitCWPort() {
    RoundBusy->SetVisible(false);
    // With CW on the router only its CW channel is set up here; the keyer port settings are not
    // even read.
    if (state_.microHAM.UseCW) {
        microHAM::InitCW();
        return;
    }
    plist prefs(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    // The queued steps write to Keyer, so they have to go before the port is closed and opened
    // again, or old commands would mix with the new sequence.
    Steps(Lane::Keyer).Clear(); // a set-up under way ends here
    TimerKenwood->SetMode(fw::Timer::ModeOff);
    const TRCVR::KeyerPortSettings k = TRCVR::ReadKeyerPortSettings(*prefs.root);
    // Taken over before the port is tried; both failure paths below put it back to 0, so that
    // speed and text are not planned for a keyer that did not open.
    state_.keyer.CWInterface = k.cwInterface;
    Keyer->Close();
    if (!k.portName.isEmpty() && k.cwInterface == 1) {
        const QString device = TRCVR::DeviceToOpen(TRCVR::SerialDevices(), k.portName);
        // During start-up a missing device is not reported here: Open is tried with the saved name
        // instead, and LostAtStart decides whether a message appears.
        if (device.isEmpty() && !starting_) {
            fw::Beep();
            fw::MsgBoxAsync("Can't find port for CW: " + k.portName, this);
            state_.keyer.CWInterface = 0;
            return;
        }
        Keyer->SetDTR(k.dtr);
        Keyer->SetRTS(k.rts);
        Keyer->SetDTRFlow(k.useDTR);
        if (!Keyer->Open(device.isEmpty() ? k.portName : device)) {
            fw::Beep();
            if (!LostAtStart(Keyer))
                fw::MsgBoxAsync("Can't open WinKey Port !!!", this);
            state_.keyer.CWInterface = 0;
            return;
        }
        // The port settles, the keyer is set up after a further pause; each
        // command has its own pause after it.
        using Step = TRCVR::StepRunner;
        // Nothing here runs yet. The entry mode is read when the step runs, so a mode change
        // during the settling pause still counts.
        std::vector<Step::Step> steps{Step::Pause(TRCVR::WinKeyer::kOpenSettleMs), Step::Do([this] {
                                          if (EntryMode() == TRCVR::Mode::CW)
                                              RoundBusy->SetVisible(true);
                                          state_.keyer.MinPoti = state_.keyer.MinPot;
                                      }),
                                      Step::Pause(TRCVR::WinKeyer::kBeforeSetupMs)};
        TRCVR::WinKeyer::KeyerSetup setup;
        setup.modeString = state_.keyer.Modestring;
        setup.minPot = state_.keyer.MinPot;
        setup.maxPot = state_.keyer.MaxPot;
        setup.weighting = state_.keyer.Weighting;
        setup.sideTone = k.sideTone;
        setup.paddleToneOnly = k.paddleToneOnly;
        for (const TRCVR::WinKeyer::SetupStep &step : TRCVR::WinKeyer::SetupSteps(setup)) {
            // The step is captured by copy, because the list from SetupSteps is gone by the time
            // the lane runs it. The flag is set before the write, so an answer to the host open
            // already finds it.
            steps.push_back(Step::Do([this, step] {
                if (step.hostOpen)
                    state_.keyer.KeyerJustReseted = true;
                Keyer->Write(step.bytes);
            }));
            // A step with no wait adds no pause, and the next command follows directly.
            if (step.waitMs > 0)
                steps.push_back(Step::Pause(step.waitMs));
        }
        Steps(Lane::Keyer).Run(std::move(steps));
        return;
    }
    switch (k.cwInterface) {
    case 2:
        if (TRCVR::Caps(Rig().state.TRXType).keyer.speedPoll) {
            TimerKenwood->SetMode(fw::Timer::ModeMultiple);
            TimerKenwood->Reset();
        }
        break;
    case 3:
    case 4:
        // The shown speed starts again at kInitialWpm, not at one left over from another
        // interface.
        Rig().keyer.CWInit();
        ShowCWSpeed(TRCVR::LineKeyer::kInitialWpm);
        break;
    default:
        break;
    }
}

void WinMain::Keyer_DataAvailable() {
    HandleKeyerBytes(Keyer->ReadAll());
}

// Any echoed byte moves an active exchange on, control bytes included. Only bytes from 0x20 up
// reach the echo line: 0x0D stops at the check, 0x41 goes on as "A".
void WinMain::HandleKeyerEcho(quint8 byte) {
    if (state_.keyer.CWExchangeActive)
        SendCWExchange();
    if (byte < 0x20)
        return;
    ShowCWEcho(TRCVR::WinKeyer::EchoLine(state_.keyer.CWEcho, QChar::fromLatin1(char(byte))));
    // The pause before the next CQ counts from the last echoed character, so a long message is not
    // overrun. The ticks are noted together with the reset because TimerBlinker_Action works out
    // its countdown from them.
    if (TimerAutoCQ->Mode() == fw::Timer::ModeMultiple && EntryMode() == TRCVR::Mode::CW) {
        TimerAutoCQ->Reset();
        state_.keyer.TimerAutoCQResetTicks = static_cast<int>(fw::Ticks());
    }
    // Has to follow ShowCWEcho, which stores the line that is compared here.
    if (TRCVR::WinKeyer::EndsWithCall(state_.keyer.CWEcho, state_.own.MyCall))
        state_.keyer.LastCwId = static_cast<double>(fw::Ticks());
}

// Keyer commands keep their place behind queued CW text: with nothing queued
// and room in the keyer they go out at once, else through the CW queue.
void WinMain::QueueKeyerBytes(const QByteArray &bytes) {
    // Writing directly while text waits would let the command overtake it. Latin-1 maps each byte
    // to one character of the same value, so command bytes survive the way through a QString.
    if (!state_.microHAM.UseCW && state_.keyer.CWtoSend.isEmpty() && !state_.keyer.WinKeyBufferIsFull &&
        Keyer->IsOpen())
        Keyer->Write(bytes);
    else
        SendCW(QString::fromLatin1(bytes));
}

// PlanSpeed picks the target and the bytes. The speed shown is the plan's, which may differ from
// the one asked for, and a plan of Nothing leaves the display as it was.
void WinMain::SetSpeed(int wpm, bool buffered) {
    const TRCVR::WinKeyer::SpeedPlan plan = TRCVR::WinKeyer::PlanSpeed(
        wpm, buffered, state_.keyer.CWInterface, state_.microHAM.UseCW, Rig().state.TRXType);
    using K = TRCVR::WinKeyer::SpeedPlan::Kind;
    switch (plan.kind) {
    case K::Keyer:
        QueueKeyerBytes(plan.bytes);
        break;
    case K::Radio:
        TxWrite(plan.bytes);
        break;
    case K::Line:
        Rig().keyer.SetSpeed(plan.wpm);
        break;
    case K::Nothing:
        return;
    }
    ShowCWSpeed(plan.wpm);
}

void WinMain::SetCWSpeed(int wpm) {
    SetSpeed(wpm, false);
}

void WinMain::SetCWBufferedSpeed(int wpm) {
    SetSpeed(wpm, true);
}

// microHAM router port ------------------------------------------------------

void WinMain::InitMicoHamPort() {
    plist prefs(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    Steps(Lane::Router).Clear(); // a set-up under way ends here
    if (router_)
        router_->Reset(); // the transmitter is unkeyed before the port closes
    microKeyer->Close();
    // Cleared before the settings are read, so that each early return below leaves no use routed
    // to a closed port.
    state_.microHAM = MicroHamUse{};
    const TRCVR::RouterSettings r = TRCVR::ReadRouterSettings(*prefs.root);
    if (TRCVR::Router::NoRouter(r.portName))
        return;
    const QString device = TRCVR::DeviceToOpen(TRCVR::SerialDevices(), r.portName);
    if (device.isEmpty()) {
        fw::Beep();
        if (!starting_) {
            fw::MsgBoxAsync("Can't find port for microHAM: " + r.portName, this);
            return;
        }
    }
    microKeyer->SetRateIndex(TRCVR::Router::kRateIndex);
    // Rate and DTR are set before Open, so the port comes up with them.
    microKeyer->SetDTR(false);
    if (!microKeyer->Open(device.isEmpty() ? r.portName : device)) {
        if (!LostAtStart(microKeyer))
            fw::MsgBoxAsync("Can't open port for microHAM !", this);
        return;
    }
    for (const QByteArray &frame : TRCVR::Router::ProductRequest())
        microKeyer->Write(frame);
    // The routing holds from now on (the keyer and radio set-ups that follow
    // read it); the router answers with its product, and its channels are set
    // up after a pause.
    state_.microHAM.UseCW = r.cw;
    state_.microHAM.UseRTTY = r.rtty;
    state_.microHAM.UseTRX = r.trx;
    state_.microHAM.UseAFSK = r.afsk;
    state_.microHAM.UsePSK = r.psk;
    state_.microHAM.UseVoice = r.voice;
    // StartRouterChannels reads the flags and the entry mode when the pause is over, not now.
    Steps(Lane::Router)
        .Run({TRCVR::StepRunner::Pause(TRCVR::Router::kProductWaitMs),
              TRCVR::StepRunner::Do([this] { StartRouterChannels(); })});
}

// The channels follow the entry mode, while the radio channel depends on its own flag alone. With
// no use routed at all, the port opened for the product request is closed again.
void WinMain::StartRouterChannels() {
    const TRCVR::Router::Flags flags = RouterFlags(state_.microHAM);
    for (const TRCVR::Router::Channel ch : TRCVR::Router::ChannelsFor(EntryModeText(), flags)) {
        switch (ch) {
        case TRCVR::Router::Channel::CW:
            microHAM::InitCW();
            break;
        case TRCVR::Router::Channel::FSK:
            microHAM::InitFSK();
            break;
        case TRCVR::Router::Channel::AFSK:
            microHAM::InitAFSK();
            break;
        case TRCVR::Router::Channel::PSK:
            microHAM::InitPSK();
            break;
        case TRCVR::Router::Channel::Voice:
            microHAM::InitVoice();
            break;
        }
    }
    if (state_.microHAM.UseTRX)
        microHAM::InitTRX();
    if (!flags.Any())
        microKeyer->Close();
}

void WinMain::microKeyer_DataAvailable() {
    microHAM::GetData(microKeyer->ReadAll());
}

// A keep-alive while the port is closed (flags set by the settings before the
// next set-up opens it) is dropped.
void WinMain::TimerMicroHam_Action() {
    const TRCVR::Router::Flags flags = RouterFlags(state_.microHAM);
    if (!flags.NeedsKeepAlive() || !microKeyer->IsOpen())
        return;
    for (const QByteArray &frame : TRCVR::Router::KeepAlive())
        microKeyer->Write(frame);
}

} // namespace tarvik
