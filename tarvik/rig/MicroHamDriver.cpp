/*
 * Splits the router's byte stream into keyer, radio and control bytes, and turns calls for CW,
 * CAT, FSK and settings into frames written to one port. A product reply sets ProductType and
 * loads Xinit, which later calls read to choose channel functions, display lines and the reverse
 * command. Set-ups with pauses run as steps on steps_, so such a call returns before its last
 * writes are made. RTTY text has its own chain of clock callbacks, whose state goes from Idle
 * through Keying, Sending and Ending back to Idle. PTToff cuts that chain at any point by
 * replacing fskToken_.
 */
#include "tarvik/rig/MicroHamDriver.h"

#include "tarvik/rig/MicroHam.h"
#include "tarvik/rig/protocol/Baudot.h"

namespace microHAM {

namespace RC = TRCVR::RouterControl;
namespace RF = TRCVR::RouterFrames;
using Step = TRCVR::StepRunner;

Driver::Driver(std::unique_ptr<TRCVR::Port> port, std::function<TRCVR::Clock &()> clock)
    : port_(std::move(port)), clock_(std::move(clock)), steps_(clock_) {}

// The entry points never reach a driver that is gone.
Driver::~Driver() {
    // Another driver may have been attached since; that one stays attached.
    if (Attached() == this)
        Attach(nullptr);
}

void Driver::Write(const QByteArray &bytes) {
    // A write the port answers with 0 or less is neither counted nor repeated.
    if (port_->Write(bytes) > 0)
        state_.bytesOut += bytes.size();
}

TRCVR::Router::Flags Driver::Flags() const {
    return hooks.flags ? hooks.flags() : TRCVR::Router::Flags{};
}

// Receive -------------------------------------------------------------------

void Driver::GetData(const QByteArray &bytes) {
    // received_ is reused between calls, so it is emptied first or the last read's bytes would be
    // handed out again. state_.demux is kept, which lets a frame continue in the next read.
    received_.Clear();
    RF::Demultiplex(state_.demux, bytes, received_);
    if (!received_.winKeyer.isEmpty() && Flags().cw && hooks.keyerBytes)
        hooks.keyerBytes(received_.winKeyer);
    if (!received_.radio.isEmpty())
        HandleRadio(received_.radio);
    if (!received_.control.empty()) {
        // The gap is measured once per read, before its bytes are taken. With the last control
        // byte at 5000, a read at 6000 still continues the message and one at 6001 starts afresh.
        const qint64 now = clock_().NowMs();
        // A message that stopped coming is not joined to the next one.
        if (state_.control.InProgress() && now - state_.controlAtMs > kPartialReplyMs)
            state_.control.Clear();
        for (const RF::ControlIn &in : received_.control)
            if (const auto message = state_.control.Take(in))
                Analyse(*message);
        state_.controlAtMs = now;
    }
}

void Driver::Analyse(const std::vector<quint8> &message) {
    const auto product = RC::ProductOf(message);
    if (!product)
        return;
    // Each product reply reads the file again. A missing file counts as usable with an all-zero
    // image, which replaces Xinit; an unusable one leaves Xinit alone and is reported.
    state_.ProductType = *product;
    const ImageRead read = ReadImage(SettingsFilePath(*product));
    if (read.usable)
        state_.Xinit = read.image;
    else if (hooks.notice)
        hooks.notice(read.problem);
}

void Driver::HandleRadio(const QByteArray &bytes) {
    const int type = hooks.trxType ? hooks.trxType() : 0;
    // A new framer also drops the partial reply collected under the old radio type, whose framing
    // no longer applies.
    if (state_.radio.Type() != type)
        state_.radio = TRCVR::ReplyFramer(type);
    const qint64 now = clock_().NowMs();
    // The limit applies to the gap between reads, not to the whole reply, since each read sets
    // radioAtMs anew.
    if (!state_.radio.Pending().isEmpty() && now - state_.radioAtMs > kPartialReplyMs)
        state_.radio.Reset();
    state_.radioAtMs = now;
    for (const QByteArray &reply : state_.radio.Feed(bytes))
        if (hooks.radioReply)
            hooks.radioReply(reply);
}

void Driver::ResetRadio() {
    state_.radio.Reset();
}

// Control -------------------------------------------------------------------

void Driver::SendControl(quint8 value, bool data) {
    Write(RF::ControlByte(value, data));
}

void Driver::SendMessage(const std::vector<QByteArray> &writes) {
    for (const QByteArray &w : writes)
        Write(w);
}

void Driver::InitAFSK() {
    if (RC::Selects(state_.ProductType, RC::Function::Digital))
        SendMessage(RC::ChannelFunction(RC::Function::Digital));
}

// PSK shares the Digital channel function, so a change to InitAFSK reaches both modes.
void Driver::InitPSK() {
    InitAFSK();
}

void Driver::InitVoice() {
    if (RC::Selects(state_.ProductType, RC::Function::Voice))
        SendMessage(RC::ChannelFunction(RC::Function::Voice));
}

// Radio ---------------------------------------------------------------------

void Driver::SendTRX(const QByteArray &text) {
    for (const QByteArray &w : RF::RadioText(text))
        Write(w);
}

void Driver::InitTRX(const TRCVR::RigPortSettings &s) {
    if (s.type <= 0)
        return;
    // The type is handed over before startRadio, so that replies to the start-up commands are
    // framed for the right radio. Port settings that RadioPort turns down are reported, but the
    // radio is still started.
    if (hooks.setTrxType)
        hooks.setTrxType(s.type);
    if (const auto msg = RC::RadioPort(s.baud, s.bits, s.parity, s.stop))
        SendMessage(*msg);
    else if (hooks.notice)
        hooks.notice(QStringLiteral("The radio port settings cannot be set on the microHAM keyer."));
    if (hooks.startRadio)
        hooks.startRadio();
}

// WinKeyer ------------------------------------------------------------------

void Driver::SendCW(const QByteArray &bytes) {
    for (char c : bytes)
        Write(RF::WinKeyerByte(static_cast<quint8>(c)));
}

void Driver::InitCW() {
    if (RC::Selects(state_.ProductType, RC::Function::CW))
        SendMessage(RC::ChannelFunction(RC::Function::CW));
    // Announced before the open command is written, so the hook is ready however soon the version
    // byte arrives.
    if (hooks.keyerOpening)
        hooks.keyerOpening();
    // The length is given because the first byte is zero; as a plain C string this would be empty.
    SendCW(QByteArray("\x00\x02", 2));
    // The setup is read when the step runs, 400 ms later, so changes made during the pause are
    // included.
    steps_.Run({Step::Pause(kKeyerOpenMs), Step::Do([this] {
                    const TRCVR::WinKeyer::KeyerSetup k =
                        hooks.keyerSetup ? hooks.keyerSetup() : TRCVR::WinKeyer::KeyerSetup{};
                    const auto byte = [](int v) {
                        return static_cast<char>(static_cast<quint8>(qBound(0, v, 255)));
                    };
                    SendCW(QByteArray(1, '\x0E') + byte(TRCVR::WinKeyer::bin2x(k.modeString)));
                    // A pot range of 10 to 35 is sent as 5, 10, 25, 255: the third byte is the
                    // span, not the maximum. A maximum below the minimum is clamped to a span of
                    // 0.
                    QByteArray pot(1, '\x05');
                    pot += byte(k.minPot);
                    pot += byte(k.maxPot - k.minPot);
                    pot += '\xFF';
                    SendCW(pot);
                    SendCW(QByteArray(1, '\x03') + byte(k.weighting));
                    SendCW(QByteArray(1, '\x07'));
                })});
}

// FSK -----------------------------------------------------------------------

void Driver::InitFSK() {
    SendMessage(RC::FskSetup());
    std::vector<Step::Step> steps;
    if (RC::Selects(state_.ProductType, RC::Function::FSK)) {
        steps.push_back(Step::Pause(kFskFunctionWaitMs));
        steps.push_back(Step::Do([this] { SendMessage(RC::ChannelFunction(RC::Function::FSK)); }));
    }
    // The reverse setting goes last and is asked for when the step runs, not when InitFSK is
    // called.
    steps.push_back(Step::Do([this] { SetRevers(hooks.txReverse && hooks.txReverse()); }));
    steps_.Run(std::move(steps));
}

void Driver::SetRevers(bool reverse) {
    quint8 byte1 = state_.Xinit.At(1);
    // Whatever Reverse leaves in byte1 goes back into Xinit, so the next command starts from it.
    SendMessage(RC::Reverse(state_.Xinit.At(0), byte1, reverse));
    state_.Xinit.Set(1, byte1);
}

std::optional<int> Driver::SendRTTY(char c) {
    const TRCVR::Baudot::FskChar f = TRCVR::Baudot::CodesFor(c);
    if (f.codes.empty())
        return std::nullopt;
    for (unsigned char code : f.codes)
        Write(RF::FskCode(code));
    return f.periodMs;
}

void Driver::PTTon() {
    // The frame is written on every call, but the hook hears only the change from unkeyed to
    // keyed.
    Write(RF::PttFrame(true));
    if (!state_.keyed) {
        state_.keyed = true;
        if (hooks.keyed)
            hooks.keyed(true);
    }
}

void Driver::PTToff() {
    fskToken_ = std::make_shared<char>(); // no feeder step runs any more
    state_.fsk = DriverState::Fsk::Idle;
    state_.RTTYtoSend.clear();
    state_.RXtoGo = false;
    state_.idleSinceMs = -1;
    // The queue and feeder are cleared even when nothing is keyed; the unkey frame and the hook
    // need a keyed transmitter, so a second call writes nothing.
    if (!state_.keyed)
        return;
    Write(RF::PttFrame(false));
    state_.keyed = false;
    if (hooks.keyed)
        hooks.keyed(false);
}

void Driver::ScheduleFsk(int ms) {
    // The callback holds a weak pointer to the token. It expires when the token is replaced or the
    // driver is destroyed, and the callback then returns before touching this.
    std::weak_ptr<char> token = fskToken_;
    clock_().After(ms, [this, token] {
        if (token.expired())
            return;
        if (state_.fsk == DriverState::Fsk::Ending) {
            EndFsk();
            return;
        }
        FskTick();
    });
}

void Driver::SendFSK(const QByteArray &text) {
    state_.RTTYtoSend += text;
    // New text restarts the keyboard idle limit; the empty text from FSKTransmit does not.
    if (!text.isEmpty())
        state_.idleSinceMs = -1;
    switch (state_.fsk) {
    case DriverState::Fsk::Idle: {
        state_.fsk = DriverState::Fsk::Keying;
        PTTon();
        // The first character once the transmitter has settled, then one per step.
        std::weak_ptr<char> token = fskToken_;
        clock_().After(kPttSettleMs, [this, token] {
            if (token.expired())
                return;
            state_.fsk = DriverState::Fsk::Sending;
            int period = TRCVR::Baudot::kMsPerCode;
            // The result is not needed: with an empty queue period keeps its preset value and the
            // next FskTick decides what follows.
            SendQueued(period);
            ScheduleFsk(period);
        });
        break;
    }
    case DriverState::Fsk::Ending:
        // Text came while the last codes went out: the transmission goes on.
        fskToken_ = std::make_shared<char>();
        // The new token cancels the pending unkeying, and an immediate tick takes over with the
        // transmitter still keyed.
        state_.fsk = DriverState::Fsk::Sending;
        ScheduleFsk(0);
        break;
    case DriverState::Fsk::Keying:
    case DriverState::Fsk::Sending:
        break;
    }
}

bool Driver::SendQueued(int &period) {
    if (state_.RTTYtoSend.isEmpty())
        return false;
    const char c = state_.RTTYtoSend.at(0);
    // The character leaves the queue before the hook runs, so a hook may append text. One without
    // codes is dropped and reported too, and leaves period as the caller set it.
    state_.RTTYtoSend.remove(0, 1);
    if (const auto p = SendRTTY(c))
        period = *p;
    if (hooks.fskSent)
        hooks.fskSent(c);
    return true;
}

void Driver::FskTick() {
    int period = kFskStepMs;
    if (SendQueued(period)) {
        ScheduleFsk(period);
        return;
    }
    const qint64 now = clock_().NowMs();
    if (state_.keyboardMode && !state_.RXtoGo) {
        // The first idle tick stamps the start. If that is at 10000, a tick at 129999 still sends
        // idle and one at 130000 goes on to unkey.
        if (state_.idleSinceMs < 0)
            state_.idleSinceMs = now;
        if (now - state_.idleSinceMs < kKeyboardIdleLimitMs) {
            if (const auto p = SendRTTY(static_cast<char>(TRCVR::Baudot::kIdle)))
                period = *p;
            ScheduleFsk(period);
            return;
        }
    }
    // Nothing more to send: unkey once the router has sent what it holds.
    state_.fsk = DriverState::Fsk::Ending;
    // The last character's own wait has already passed. If that was 180 ms, unkeying comes 380 ms
    // after the character was written, unless SendFSK takes over in between.
    ScheduleFsk(kFskTailMs);
}

void Driver::EndFsk() {
    PTToff();
}

void Driver::FSKTransmit() {
    state_.RXtoGo = false;
    SendFSK({});
}

void Driver::FSKReceive() {
    // Nothing is sent here; FskTick looks at the flag once the queue is empty.
    state_.RXtoGo = true;
}

void Driver::FSKAbort() {
    // The next tick finds the queue empty and starts the tail. When idle the flag is left alone,
    // so it does not cut short a later keyboard transmission.
    state_.RTTYtoSend.clear();
    if (state_.fsk != DriverState::Fsk::Idle)
        state_.RXtoGo = true;
}

void Driver::SetFSKKeyboardMode(bool on) {
    // The return to receive stands even if the mode is switched on again before the queue is
    // empty; FSKTransmit clears it.
    if (state_.keyboardMode && !on && state_.fsk != DriverState::Fsk::Idle)
        state_.RXtoGo = true;
    state_.keyboardMode = on;
}

// Settings ------------------------------------------------------------------

void Driver::SendSettings(const SettingsImage &image, bool storeDefault, const QString &upper,
                          const QString &lower) {
    SendMessage(RC::Settings(image.Bytes(), state_.ProductType, storeDefault));
    // Taken over at once, so a SetRevers during the pause builds on the new image.
    state_.Xinit = image;
    // The texts are captured by value because the step outlives the call. Applied settings bring
    // the display lines after 150 and 350 ms, a stored default after 500 and 700 ms.
    steps_.Run({Step::Pause(storeDefault ? kDefaultWaitMs : kApplyWaitMs), Step::Do([this, upper, lower] {
                    if (state_.ProductType != RC::kMicroKeyerII)
                        return;
                    SendMessage(RC::DisplayLine(0, upper));
                    steps_.Run({Step::Pause(kDisplayLineWaitMs),
                                Step::Do([this, lower] { SendMessage(RC::DisplayLine(1, lower)); })});
                })});
}

void Driver::Reset() {
    // Pending set-up steps go first, so none writes after the unkeying. The product code, the
    // image and the radio framer are kept.
    steps_.Clear();
    PTToff();
    state_.keyboardMode = false;
    state_.control.Clear();
}

} // namespace microHAM
