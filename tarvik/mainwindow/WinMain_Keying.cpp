// Message keying: the stored messages (F-keys, macro buttons, Memory menu), the one CW exit
// with its queue feeder and the radio keyer, the voice keyer, the tune key and the stop of
// everything that sends. The decisions are tarvik/keying's; these handlers carry them out.
#include "tarvik/mainwindow/WinMain_KeyingSide.h"

#include "framework/core/SerialPort.h"
#include "framework/core/SoundPlayer.h"
#include "framework/gui/media/TextSpeaker.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/digital/ModemBridge.h"
#include "tarvik/entry/EntryTexts.h"
#include "tarvik/keying/AutoCq.h"
#include "tarvik/keying/Exchange.h"
#include "tarvik/keying/Keyboard.h"
#include "tarvik/keying/Macros.h"
#include "tarvik/mainwindow/WinMain_DigitalSide.h"
#include "tarvik/rig/MicroHam.h"
#include <utility>

namespace tarvik {

namespace {

using keying::CwRoute;
using keying::ModeKind;

// Sends the stored messages by CW, digital mode or voice. SendFText collects the inputs, has the
// text expanded, applies the lasting effects and passes the result on; voice messages skip the
// expansion. CW text goes through SendCW, which asks CwRouteNow for the route each time. Router
// and WinKeyer text waits in state_.keyer.CWtoSend, which TimerCW empties through the feeder, and
// the radio keyer uses the same queue with its own poll timers. StopKeying lifts the tune key,
// then clears the queue and the exchange flags.
ModeKind ModeNow(const WinMain &w) {
    return keying::ModeOf(w.EntryModeText());
}

// Returns a pointer into the state, not a copy, and null for a mode without stored texts, so
// callers have to test it.
const MessageTexts *TextsOf(const MainState &s, ModeKind mode) {
    switch (mode) {
    case ModeKind::CW:
        return &s.keyer.CWText;
    case ModeKind::RTTY:
        return &s.digital.RTTYText;
    case ModeKind::BPSK:
        return &s.digital.BPSKText;
    case ModeKind::HELL:
        return &s.digital.HellText;
    default:
        return nullptr;
    }
}

} // namespace

// Stored line and label change together here. Other handlers build the next line from the stored
// one, so a text set on the label alone would be lost with the next echo.
void WinMain::ShowCWEcho(const QString &text) {
    state_.keyer.CWEcho = text;
    StaticCWEcho->SetText(text);
}

// Made on first use, and the limit timer gets its action here because it needs the window.
// ReleaseTune and TuneKeyDown look at keying_ directly, so that asking about the tune key does not
// create it.
WinMain::KeyingSide &WinMain::Keying() {
    if (!keying_) {
        keying_ = std::make_unique<KeyingSide>();
        keying_->tuneLimit.Action = [this] { ReleaseTune(); };
    }
    return *keying_;
}

// Speak makes a speaker of its own only while none is set, so one given here beforehand is the one
// used.
void WinMain::SetSpeaker(std::unique_ptr<fw::Speaker> speaker) {
    Keying().speaker = std::move(speaker);
}

std::unique_ptr<fw::Speaker> MakeSpeaker() {
    return std::make_unique<fw::TextSpeaker>();
}

keying::MacroInputs MacroInputsFor(WinMain &w, ModeKind mode, int n, const QString &text) {
    const MainState &s = w.State();
    keying::MacroInputs in;
    in.mode = mode;
    in.n = n;
    in.text = text;
    in.callField = w.Entry().EditCall->Text();
    in.rstField = w.Entry().EditrstTX->Text();
    in.numField = w.Entry().EditNumTX->Text();
    // With an empty list in.last keeps its default, so the expansion can tell that no QSO has been
    // logged.
    if (const ListRows &rows = w.RecentRows(); rows.Count() > 0)
        in.last = keying::LastQso{rows.Cell(0, 2), rows.Cell(0, 5), rows.Cell(0, 6)};
    in.contestIdx = s.contest.ContestIdx;
    in.cwAbk = s.keyer.CWAbk;
    in.dl = s.own.DL;
    in.autoInc = s.own.AutoInc;
    in.pluginContest = s.contest.PluginContest;
    in.txNumberType = Plugin::Model().TxNumberType;
    in.esm = s.entry.ESM;
    in.myCall = s.own.MyCall;
    in.sentHisCall = s.keyer.SentHisCall;
    in.utc = entry::UtcNow(s);
    // A speed of 0 or less counts as unknown and gives an empty text; 28 gives "28".
    in.shownSpeed = w.CWSpeed() > 0 ? QString::number(w.CWSpeed()) : QString();
    in.cwInterface = s.keyer.CWInterface;
    in.trxType = w.Rig().state.TRXType;
    return in;
}

// The two switches are only ever set here, so one still pending from an earlier message survives a
// message that does not ask for it. The call sent is replaced each time, the number field only if
// the result carries a number.
void ApplyMacroEffects(WinMain &w, const keying::MacroResult &r) {
    MainState &s = w.State();
    s.keyer.SentHisCall = r.sentHisCall;
    if (r.sandPtoGo)
        s.entry.SandPtoGo = true;
    if (r.runToGo)
        s.entry.RunToGo = true;
    if (r.numField)
        w.Entry().EditNumTX->SetText(*r.numField);
}

void WinMain::SendFText(int n) {
    // The number indexes the stored texts and the voice memories below, so the range is checked
    // once for both.
    if (n < 0 || n > 8)
        return;
    const ModeKind mode = ModeNow(*this);
    if (mode == ModeKind::Voice) {
        SendVoiceMessage(n);
        return;
    }
    const MessageTexts *texts = TextsOf(state_, mode);
    if (!texts)
        return;
    const keying::MacroResult r = keying::Expand(MacroInputsFor(*this, mode, n, (*texts)[n]));
    ApplyMacroEffects(*this, r);
    if (mode == ModeKind::CW) {
        // The order of the pieces is the order on the air. For "TU", speed 30, "TEST" the speed
        // change is buffered, so "TU" still goes out at the old speed.
        for (const keying::CwPiece &p : r.cw) {
            if (p.kind == keying::CwPiece::Kind::Speed)
                SetCWBufferedSpeed(p.wpm);
            else
                SendCW(p.text);
        }
        return;
    }
    SendDigitalMessage(mode, r.text);
}

// A digital message: to the mode's router, or into the running keyboard transmission.
void WinMain::SendDigitalMessage(keying::ModeKind mode, const QString &q) {
    if (!MenuMark("ControlKeyboardMode")) {
        if (mode == ModeKind::RTTY)
            SendRTTY(q);
        else if (mode == ModeKind::BPSK)
            SendBPSK(q);
        else if (mode == ModeKind::HELL)
            SendHell(q);
        return;
    }
    // Marks activity before the text goes out, as typing does, to keep the running transmission
    // on.
    DigitalActivity(*this);
    // Keeps the last 40 characters and adds the message with a blank: a line of 60 and the text
    // "TEST" give 40 + 4 + 1 = 45.
    const QString echo = state_.keyer.CWEcho.right(40) + q + QLatin1Char(' ');
    if (mode == ModeKind::RTTY) {
        ShowCWEcho(echo);
        const int iface = state_.digital.RTTYInterface;
        if (iface == 3 || iface == 4)
            Modem().SendTextCocoaWithoutTX(iface == 3 ? "RTTY" : "WIDERTTY", q + QLatin1Char(' '));
        else if (RTTY->IsOpen())
            RTTY->Write((q + QLatin1Char(' ')).toLatin1());
    } else if (mode == ModeKind::BPSK && state_.digital.BPSKInterface == 1) {
        ShowCWEcho(echo);
        Modem().SendTextCocoaWithoutTX("BPSK", q + QLatin1Char(' '));
    }
}

void WinMain::SendVoiceMessage(int n) {
    if (state_.keyer.VoiceKeyerMode == 1) {
        KeyingSide &k = Keying();
        // The bank is brought up to date first, because the commands for message n depend on the
        // bank selected now.
        k.k3Bank = K3ReportedBank(k.k3Bank);
        for (const QByteArray &command : keying::VoiceMemoryCommands(Rig().state.TRXType, n, k.k3Bank)) {
            // Notes the switch as its command goes out; otherwise the next message would be
            // planned from the old bank.
            if (command == "SWH37;")
                k.k3Bank = keying::K3BankFor(n);
            TxWrite(command);
        }
    } else if (state_.keyer.VoiceKeyerMode == 2 && MovieVoiceKeyer) {
        const QString file = state_.keyer.Voicememory[static_cast<size_t>(n)];
        if (file.isEmpty())
            return;
        if (!MovieVoiceKeyer->CanPlay()) { // said once; the message goes nowhere
            // exchange returns the old value while setting the flag, so the status line appears
            // the first time only.
            if (!std::exchange(Keying().noSoundTold, true))
                entry_->ShowStatus(QStringLiteral("No sound output available"), QColor(255, 0, 0));
            return;
        }
        MovieVoiceKeyer->Stop();
        if (MovieVoiceKeyer->SetSound(file))
            MovieVoiceKeyer->Play();
    }
}

// CW output ------------------------------------------------------------------

keying::CwRoute WinMain::CwRouteNow() {
    return keying::CwRouteFor(state_.microHAM.UseCW, state_.keyer.CWInterface, Rig().state.TRXType);
}

// Writes past the queue, for bytes that are due now. With the keyer port closed they are dropped.
void WinMain::WriteKeyer(const QByteArray &bytes) {
    if (state_.microHAM.UseCW)
        microHAM::SendCW(bytes);
    else if (Keyer->IsOpen())
        Keyer->Write(bytes);
}

void WinMain::SendCW(const QString &text) {
    KeyingSide &k = Keying();
    switch (CwRouteNow()) {
    case CwRoute::Router:
    case CwRoute::WinKeyer: {
        // Append returns what may go out at once and leaves the rest in CWtoSend.
        const keying::CwFeeder::Queued q = k.feeder.Append(state_.keyer.CWtoSend, text);
        if (!q.now.isEmpty())
            WriteKeyer(q.now);
        // The timer is needed only while text waits. It starts with kFirstMs; TimerCW_Action
        // changes to kNextMs from the first tick on.
        if (!state_.keyer.CWtoSend.isEmpty() && (q.startTimer || TimerCW->Mode() == fw::Timer::ModeOff)) {
            TimerCW->SetPeriod(keying::CwFeeder::kFirstMs);
            TimerCW->SetMode(fw::Timer::ModeMultiple);
        }
        break;
    }
    case CwRoute::RigKeyer:
        SendRigKeyer(text);
        break;
    case CwRoute::Line:
        Rig().SendInternalCW(text.toUpper());
        break;
    case CwRoute::None:
        break;
    }
}

void WinMain::SendRigKeyer(const QString &text) {
    const int type = Rig().state.TRXType;
    // Worked out before the queue is replaced below, since it tells whether an earlier text is
    // still on its way.
    const bool feeding =
        keying::RigKeyerFeeding(type, TimerKenwoodCW->Mode() != fw::Timer::ModeOff,
                                TimerK3askPTT->Mode() != fw::Timer::ModeOff, state_.keyer.CWtoSend);
    const keying::RigKeyerSend s = keying::StartRigKeyer(text, type, feeding, state_.keyer.CWtoSend);
    state_.keyer.CWtoSend = s.queue;
    if (s.startPoll) {
        TimerKenwoodCW->SetMode(fw::Timer::ModeMultiple);
        TimerKenwoodCW->Reset();
    }
    if (s.startTransmitPoll && TimerK3askPTT->Mode() == fw::Timer::ModeOff)
        TimerK3askPTT->SetMode(fw::Timer::ModeMultiple);
    if (!s.echo.isEmpty())
        ShowCWEcho(state_.keyer.CWEcho + QLatin1Char(' ') + s.echo);
    // Sent last, so that queue and poll timers are in place when the radio answers.
    if (s.command)
        TxWrite(*s.command);
}

void WinMain::TimerCW_Action() {
    TimerCW->SetPeriod(keying::CwFeeder::kNextMs);
    SendCWnext10();
}

void WinMain::SendCWnext10() {
    // The route can change while the timer runs, so it is asked again before bytes leave the
    // queue.
    const CwRoute route = CwRouteNow();
    if (route != CwRoute::Router && route != CwRoute::WinKeyer)
        return;
    KeyingSide &k = Keying();
    const QByteArray bytes = k.feeder.Tick(state_.keyer.CWtoSend, state_.keyer.WinKeyBufferIsFull);
    if (!bytes.isEmpty())
        WriteKeyer(bytes);
    // Stops timer and feeder together, so the next text starts afresh with the first period.
    if (state_.keyer.CWtoSend.isEmpty()) {
        TimerCW->SetMode(fw::Timer::ModeOff);
        k.feeder.Stop();
    }
}

void WinMain::TimerKenwoodCW_Action() {
    // Asks the radio about its keyer buffer; more of the queued text can follow once there is
    // room.
    TxWrite(QByteArrayLiteral("KY;"));
}

// Tune and stop ----------------------------------------------------------------

void WinMain::ControlTune() {
    const CwRoute route = CwRouteNow();
    if (ModeNow(*this) != ModeKind::CW || (route != CwRoute::Router && route != CwRoute::WinKeyer))
        return;
    KeyingSide &k = Keying();
    const QByteArray bytes = k.tune.Toggle(k.clock.elapsed());
    if (k.tune.Down()) {
        // Key down takes its place behind queued text, while key up is written directly so that
        // the carrier ends at once. The single-shot limit lifts the key if the operator does not.
        SendCW(QString::fromLatin1(bytes));
        k.tuneLimit.SetMode(fw::Timer::ModeSingle);
        k.tuneLimit.Reset();
    } else {
        k.tuneLimit.SetMode(fw::Timer::ModeOff);
        WriteKeyer(bytes);
    }
}

// Called before messages, on stop and by the time limit. With the key already up there are no
// bytes and nothing is written.
void WinMain::ReleaseTune() {
    if (!keying_)
        return;
    keying_->tuneLimit.SetMode(fw::Timer::ModeOff);
    const QByteArray up = keying_->tune.Release();
    if (!up.isEmpty())
        WriteKeyer(up);
}

bool WinMain::TuneKeyDown() const {
    return keying_ && keying_->tune.Down();
}

void WinMain::StopKeying() {
    // Goes first, so the key-up bytes leave before the queue and its timer are taken down.
    ReleaseTune();
    state_.keyer.CWtoSend.clear();
    TimerCW->SetMode(fw::Timer::ModeOff);
    Keying().feeder.Stop();
    TimerKenwoodCW->SetMode(fw::Timer::ModeOff);
    if (rig_)
        rig_->keyer.Abort();
    if (MovieVoiceKeyer && MovieVoiceKeyer->Playing())
        MovieVoiceKeyer->Stop();
    // A fresh state supplies the idle values. SentHisCall is not touched, so the call sent last
    // stays known.
    keying::CwExchangeState ex;
    state_.keyer.CWExchangeActive = ex.active;
    state_.keyer.SaveToGo = ex.saveToGo;
    state_.keyer.F3ToGO = ex.f3ToGo;
}

// Voice player events -------------------------------------------------------------

void WinMain::MovieVoiceKeyer_Play() {
    // A long period keeps the next CQ from starting while the sound still plays; the Stop handler
    // puts the real pause back.
    TimerAutoCQ->SetPeriod(keying::kSoundHoldMs);
    if (state_.keyer.VoicePTTMode == 1)
        Rig().port().SetDTR(true);
    else if (state_.keyer.VoicePTTMode == 2)
        Rig().port().SetRTS(true);
}

void WinMain::MovieVoiceKeyer_Stop() {
    if (TimerAutoCQ->Mode() == fw::Timer::ModeMultiple) {
        // The pause counts from the end of the sound, not from its start.
        TimerAutoCQ->SetPeriod(state_.keyer.AutoCQ_Voice_Delay);
        TimerAutoCQ->Reset();
        state_.keyer.TimerAutoCQResetTicks = static_cast<int>(fw::Ticks());
    }
    if (state_.keyer.VoicePTTMode == 1)
        Rig().port().SetDTR(false);
    else if (state_.keyer.VoicePTTMode == 2)
        Rig().port().SetRTS(false);
}

// Function keys, macro buttons, Memory menu ------------------------------------------

bool WinMain::CheckFKey(const fw::Key &key) {
    // 0 means that the key carries no message, so message 0 cannot be reached from here.
    if (const int n = keying::FunctionKeyMessage(key.code)) {
        ReleaseTune();
        SendFText(n);
        if (n == 1)
            ArmAutoCq();
        return true;
    }
    if (!MenuMark("ControlKeyboardMode"))
        return false;
    // Escape stays unhandled in keyboard mode, which leaves it to the caller.
    if (key.code == Qt::Key_Escape)
        return false;
    TypeKeyboardKey(key);
    return true;
}

void WinMain::BevelSendMacro_Open(int index) {
    // The buttons made inside EditRTTY move to the window, where they keep
    // their place and visibility whatever happens to EditRTTY.
    fw::BevelButton *b = BevelSendMacro(index);
    if (!b || b->Widget()->parentWidget() == this)
        return;
    // The place is read before the move. Qt hides a widget when its parent changes, so the
    // visibility has to be set again afterwards.
    const QRect r(b->Left(), b->Top(), b->Width(), b->Height());
    b->Widget()->setParent(this);
    b->SetBounds(r.x(), r.y(), r.width(), r.height());
    b->SetVisible(b->Visible());
}

void WinMain::BevelSendMacro_Action(int index) {
    ReleaseTune();
    SendFText(index);
    if (index == 1)
        ArmAutoCq();
}

void WinMain::ToggleMacroButtons() {
    const bool shown = !MacroRowShown();
    SetMenuMark("LogShowMacroButtons", shown);
    // Read before the row changes, so the new height does not depend on what SetMacroRow does to
    // the window: 600 becomes 630 with the row, 570 without it.
    const int height = Height();
    SetMacroRow(shown);
    SetWindowHeight(height + (shown ? 30 : -30));
}

} // namespace tarvik
