// The microHAM driver on the router port: what it needs of the window (the
// routing flags, the radio type, the keyer settings) and what it hands back
// (radio replies, WinKeyer bytes, the transmitter keyed for FSK, problems).
#include "tarvik/mainwindow/WinMain.h"

#include "framework/core/SerialPort.h"
#include "tarvik/rig/MicroHam.h"
#include "tarvik/rig/MicroHamDriver.h"
#include "tarvik/rig/Router.h"
#include "tarvik/rig/protocol/TRCVR.h"

namespace tarvik {

namespace {
const QColor kRouterNotice(255, 0, 0);
} // namespace

// The adapter takes the microKeyer pointer, so CreateDevices makes that port first. The clock is
// fetched through a function, which keeps the rig link from being created here.
void WinMain::CreateRouterDriver() {
    router_ = std::make_unique<microHAM::Driver>(std::make_unique<TRCVR::SerialPortAdapter>(microKeyer),
                                                 [this]() -> TRCVR::Clock & { return Rig().clock(); });
    microHAM::DriverHooks &h = router_->hooks;
    h.flags = [this] {
        const MicroHamUse &u = state_.microHAM;
        return TRCVR::Router::Flags{u.UseCW, u.UseRTTY, u.UseTRX, u.UseAFSK, u.UsePSK, u.UseVoice};
    };
    h.trxType = [this] { return Rig().state.TRXType; };
    h.setTrxType = [this](int type) { Rig().state.TRXType = type; };
    h.startRadio = [this] { RunRig(TRCVR::TXInit(Rig().state, RigCommandContext())); };
    // The bytes are taken as one whole reply and routed as they are, without the framing that
    // TX_DataAvailable gets from Receive. They are dropped unless the router carries the radio and
    // a radio is chosen.
    h.radioReply = [this](const QByteArray &bytes) {
        const qint32 type = Rig().state.TRXType;
        if (state_.microHAM.UseTRX && TRCVR::Radio(type))
            HandleRigReply({TRCVR::RouteOf(type, bytes, EntryMode() == TRCVR::Mode::CW), bytes});
    };
    h.keyerBytes = [this](const QByteArray &bytes) { HandleKeyerBytes(bytes); };
    h.keyerSetup = [this] {
        TRCVR::WinKeyer::KeyerSetup k;
        k.modeString = state_.keyer.Modestring;
        k.minPot = state_.keyer.MinPot;
        k.maxPot = state_.keyer.MaxPot;
        k.weighting = state_.keyer.Weighting;
        return k;
    };
    // MinPoti is the copy that HandleKeyerBytes gives to the decoder. It has to match the MinPot
    // sent in the set-up, or the pot's readings would be taken from the wrong base.
    h.keyerOpening = [this] {
        state_.keyer.MinPoti = state_.keyer.MinPot;
        state_.keyer.KeyerJustReseted = true;
        RoundBusy->SetVisible(EntryMode() == TRCVR::Mode::CW);
    };
    // The external modem's poll rests while the router keys the transmitter.
    h.keyed = [this, pollMode = std::make_shared<int>(fw::Timer::ModeOff)](bool on) {
        // The poll's mode is noted when keying begins and put back when it ends, so a poll that
        // was off stays off. It sits behind a shared pointer because the lambda cannot change a
        // plain captured value.
        if (on) {
            *pollMode = TimerCocoaPoll->Mode();
            if (state_.microHAM.UseRTTY)
                TimerCocoaPoll->SetMode(fw::Timer::ModeOff);
        } else {
            TimerCocoaPoll->SetMode(*pollMode);
        }
    };
    h.fskSent = [this](char c) {
        // A carriage return becomes the line break and other control characters are left out, so
        // CR LF gives one new line, not two.
        if (c >= 0x20 || c == '\r')
            EditRTTY->AppendText(c == '\r' ? QStringLiteral("\n") : QString(QChar::fromLatin1(c)));
    };
    h.txReverse = [this] { return state_.digital.TXRev; };
    h.notice = [this](const QString &text) { entry_->ShowStatus(text, kRouterNotice); };
    // Last, once the hooks are filled: from here on microHAM's free functions can reach the
    // driver. They get a bare pointer; router_ keeps the ownership.
    microHAM::Attach(router_.get());
}

// Bytes of a WinKeyer, on its own port or through the router.
void WinMain::HandleKeyerBytes(const QByteArray &bytes) {
    // The decoder works on a copy of the state. Three fields are written back before the events
    // are handled, so the handlers see the state after the whole chunk; MinPoti is only handed in.
    TRCVR::WinKeyer::Status st{state_.keyer.KeyerJustReseted, state_.keyer.MinPoti, state_.keyer.WinKeyBusy,
                               state_.keyer.WinKeyBufferIsFull};
    const auto events = TRCVR::WinKeyer::Decode(bytes, st);
    state_.keyer.KeyerJustReseted = st.justReset;
    state_.keyer.WinKeyBusy = st.busy;
    state_.keyer.WinKeyBufferIsFull = st.bufferFull;
    // ApplyRigEffects paints the same lamp from the radio's reports, so the keyer may colour it
    // only for types that have busyLamp.
    const bool lamp = TRCVR::Caps(Rig().state.TRXType).keyer.busyLamp;
    static const QColor kKeyerBusy(220, 0, 0), kKeyerIdle(0, 220, 0);
    using K = TRCVR::WinKeyer::Event::Kind;
    for (const TRCVR::WinKeyer::Event &ev : events) {
        switch (ev.kind) {
        case K::Version:
            ShowCWEcho(TRCVR::WinKeyer::VersionLine(ev.value));
            break;
        case K::Busy:
            // Each busy report begins the automatic CQ's wait again, so the pause runs from the
            // last report and not from the start of the message.
            if (TimerAutoCQ->Mode() == fw::Timer::ModeMultiple && EntryMode() == TRCVR::Mode::CW) {
                TimerAutoCQ->Reset();
                state_.keyer.TimerAutoCQResetTicks = static_cast<int>(fw::Ticks());
            }
            if (lamp)
                RoundBusy->SetFillColor(kKeyerBusy);
            break;
        case K::Idle:
            if (lamp)
                RoundBusy->SetFillColor(kKeyerIdle);
            // The space keeps the next text from running into the one just sent.
            ShowCWEcho(TRCVR::WinKeyer::EchoLine(state_.keyer.CWEcho, QLatin1Char(' ')));
            break;
        case K::Pot:
            ShowCWSpeed(ev.value);
            // The value is held to 0 to 255 before it is cut to one byte: 300 goes out as 255,
            // where the bare cast would give 44.
            QueueKeyerBytes(QByteArray(1, '\x02') +
                            static_cast<char>(static_cast<quint8>(qBound(0, ev.value, 255))));
            break;
        case K::Echo:
            HandleKeyerEcho(static_cast<quint8>(ev.value));
            break;
        // Nothing to do here: the decoder has noted the buffer's state, and it was stored before
        // the loop.
        case K::BufferFull:
        case K::BufferFree:
            break;
        }
    }
}

// A mode change ends an FSK transmission and selects the router's channel
// function for the new mode (RTTY's comes with the RTTY set-up).
void WinMain::RouterModeChanged() {
    // Comes before the test for an open port, so a transmission is ended in either case.
    microHAM::PTToff();
    const MicroHamUse &u = state_.microHAM;
    // Same order as in the flags hook: the three fixed to false are RTTY, TRX and AFSK, which
    // keeps them out of the choice of channels.
    const TRCVR::Router::Flags flags{u.UseCW, false, false, false, u.UsePSK, u.UseVoice};
    if (!microKeyer->IsOpen())
        return;
    for (const TRCVR::Router::Channel ch : TRCVR::Router::ChannelsFor(EntryModeText(), flags)) {
        if (ch == TRCVR::Router::Channel::CW)
            microHAM::InitCW();
        else if (ch == TRCVR::Router::Channel::PSK)
            microHAM::InitPSK();
        else if (ch == TRCVR::Router::Channel::Voice)
            microHAM::InitVoice();
    }
}

} // namespace tarvik
