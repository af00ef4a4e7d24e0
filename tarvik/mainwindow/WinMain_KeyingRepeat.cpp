// The automatic CQ repeat and its label, keyboard mode, and the exchange key of every mode.
#include "tarvik/mainwindow/WinMain_KeyingSide.h"

#include "framework/core/SerialPort.h"
#include "tarvik/digital/ModemBridge.h"
#include "tarvik/keying/AutoCq.h"
#include "tarvik/keying/Exchange.h"
#include "tarvik/keying/Keyboard.h"
#include "tarvik/mainwindow/WinMain_DigitalSide.h"
#include "tarvik/rig/MicroHam.h"

#include <cmath>

namespace tarvik {

namespace {

using keying::ModeKind;

// Repeats the CQ after a pause, runs keyboard mode and carries out the exchange key. ArmAutoCq
// starts TimerAutoCQ, whose ticks send message 1, while TimerBlinker shows the seconds left on the
// mode label. SendCWExchange works in steps: keyer echoes call it again as long as
// CWExchangeActive is set, and the flags in state_.keyer carry the progress between calls. The
// keying functions decide, and the handlers here store the new state and then send.
const QColor kRed(250, 0, 0);
const QColor kLogMode(0x2A, 0x16, 0xB0);

ModeKind ModeNow(const WinMain &w) {
    return keying::ModeOf(w.EntryModeText());
}

// Red always comes with bold. Turning the blinker off can leave the label hidden, so callers that
// end the blinking also have to make it visible.
void ShowLabel(WinMain &w, const keying::LabelLook &look) {
    w.StaticLogMode->SetText(look.text);
    w.StaticLogMode->SetTextColor(look.red ? kRed : kLogMode);
    w.StaticLogMode->SetBold(look.red);
    w.TimerBlinker->SetMode(look.blink ? fw::Timer::ModeMultiple : fw::Timer::ModeOff);
}

// The call of the recent-QSO list's top row.
std::optional<QString> TopCall(const WinMain &w) {
    // No row gives no value, which differs from a row whose call is empty.
    if (w.RecentRows().Count() == 0)
        return std::nullopt;
    return w.RecentRows().Cell(0, 2);
}

} // namespace

// Automatic CQ ----------------------------------------------------------------------

void WinMain::ArmAutoCq(bool fromEsm) {
    const keying::AutoCqMarks marks{MenuMark("CWAutoCQ"), MenuMark("RTTYAutoCQ"), MenuMark("VoiceAutoCQ")};
    const keying::ArmPlan p =
        keying::ArmAfterCq(ModeNow(*this), marks, Rig().state.TRXType, state_.keyer.CWInterface,
                           state_.keyer.VoiceKeyerMode, fromEsm);
    // Without a start nothing is changed, so a repeat already running goes on.
    if (!p.start)
        return;
    // A pause that was never set would send CQ after CQ without a break.
    if (TimerAutoCQ->Period() < keying::kShortestPauseMs)
        TimerAutoCQ->SetPeriod(keying::kDefaultPauseMs);
    TimerAutoCQ->SetMode(fw::Timer::ModeMultiple);
    TimerAutoCQ->Reset();
    // Noted right after the reset, because the countdown on the label is worked out from these
    // ticks and not from the timer itself.
    state_.keyer.TimerAutoCQResetTicks = static_cast<int>(fw::Ticks());
    TimerAutoCQ_CW(true);
    if (p.k3Poll)
        TimerK3askPTT->SetMode(fw::Timer::ModeMultiple);
}

void WinMain::TimerAutoCQ_Action() {
    // Sends the message without arming again; the timer is in multiple mode and keeps its rhythm.
    SendFText(1);
    if (keying::K3PollAfterCq(ModeNow(*this), Rig().state.TRXType, state_.keyer.CWInterface,
                              state_.keyer.VoiceKeyerMode))
        TimerK3askPTT->SetMode(fw::Timer::ModeMultiple);
}

void WinMain::TimerAutoCQ_CW(bool on) {
    if (on) {
        keying::LabelLook look = keying::RepeatLabel(TimerAutoCQ->Period());
        look.blink = true;
        ShowLabel(*this, look);
        return;
    }
    StaticLogMode->SetVisible(true);
    ShowLabel(*this, keying::IdleLabel(MenuMark("ControlKeyboardMode")));
}

void WinMain::TimerBlinker_Action() {
    // Ticks are sixtieths of a second. With a period of 5000 ms and 120 ticks since the reset, 5.0
    // - 2.0 leaves 3 seconds.
    const double left = TimerAutoCQ->Period() / 1000.0 -
                        (static_cast<double>(fw::Ticks()) / 60.0 - state_.keyer.TimerAutoCQResetTicks / 60.0);
    const keying::BlinkStep b =
        keying::Blink(StaticLogMode->Visible(), StaticLogMode->Text(), static_cast<int>(std::lround(left)));
    // The hidden half of the blink; the text changes only in the visible half, and only if Blink
    // gives a new one.
    if (!b.show) {
        StaticLogMode->SetVisible(false);
        return;
    }
    if (b.text)
        StaticLogMode->SetText(*b.text);
    StaticLogMode->SetVisible(true);
}

// The K3 is asked whether it still transmits. Words of a text for its keyer wait for its
// buffer replies to this poll, also without the repeat; once they are out and no repeat
// runs, the poll ends.
void WinMain::TimerK3askPTT_Action() {
    const ModeKind mode = ModeNow(*this);
    const QByteArray command = keying::K3PollCommand(mode);
    // In a mode without a poll command the tick passes silently and the timer keeps running.
    if (command.isEmpty())
        return;
    if (mode == ModeKind::CW && TimerAutoCQ->Mode() == fw::Timer::ModeOff &&
        state_.keyer.CWtoSend.isEmpty()) {
        TimerK3askPTT->SetMode(fw::Timer::ModeOff);
        return;
    }
    TxWrite(command);
}

// Keyboard mode ---------------------------------------------------------------------

void WinMain::ToggleKeyboardMode() {
    const ModeKind mode = ModeNow(*this);
    const bool digital = mode == ModeKind::RTTY || mode == ModeKind::BPSK;
    if (!MenuMark("ControlKeyboardMode")) {
        const keying::KeyboardSwitch s = keying::EnterKeyboard(mode, state_.digital.RTTYInterface);
        // Nothing has been changed up to here, so a refusal leaves label, echo line and menu mark
        // as they were.
        if (!s.allowed)
            return;
        if (s.echoShown) {
            ShowCWEcho({});
            StaticCWEcho->SetVisible(true);
        }
        // Text typed in an earlier keyboard session must not run into the new one.
        state_.keyer.CWKBMode.clear();
        SetMenuMark("ControlKeyboardMode", true);
        if (mode == ModeKind::RTTY && state_.microHAM.UseRTTY)
            microHAM::SetFSKKeyboardMode(true); // the router's FSK idles instead of unkeying
        ShowLabel(*this, keying::IdleLabel(true));
        if (!s.tnc.isEmpty() && RTTY->IsOpen())
            RTTY->Write(s.tnc);
        return;
    }
    const keying::KeyboardSwitch s = keying::LeaveKeyboard(
        mode, state_.microHAM.UseRTTY, state_.digital.RTTYInterface, state_.digital.BPSKInterface);
    if (!s.allowed)
        return;
    // Only RTTY and BPSK hide the echo line on leaving; in CW it stays, since the keyer's echo is
    // shown there too.
    if (digital)
        StaticCWEcho->SetVisible(false);
    SetMenuMark("ControlKeyboardMode", false);
    ShowLabel(*this, keying::IdleLabel(false));
    // The label may be in the hidden half of a blink when the blinker is turned off.
    StaticLogMode->SetVisible(true);
    if (s.microHamRxToGo)
        state_.digital.RXtoGo = true;
    microHAM::SetFSKKeyboardMode(false); // back to receive once the typed text has gone
    if (!s.tnc.isEmpty() && RTTY->IsOpen())
        RTTY->Write(s.tnc);
    if (!s.modemReceive.isEmpty())
        Modem().RXCocoa(s.modemReceive);
}

void WinMain::TypeKeyboardKey(const fw::Key &key) {
    const QChar c = key.Char();
    // A key without a character, such as a bare modifier, sends nothing.
    if (c.isNull())
        return;
    // TypeKey only decides. Its result can name several outputs, and an empty one means that
    // nothing goes that way.
    const keying::Typed t = keying::TypeKey(ModeNow(*this), c, state_.keyer.CWEcho, state_.keyer.CWKBMode,
                                            state_.keyer.CWInterface, state_.microHAM.UseRTTY,
                                            state_.digital.RTTYInterface, state_.digital.BPSKInterface);
    if (t.echoChanged)
        ShowCWEcho(t.echoLine);
    if (!t.tnc.isEmpty() || !t.rttyQueue.isEmpty() || !t.modem.isEmpty())
        DigitalActivity(*this); // typing keeps a keyed digital transmission on
    if (t.cw)
        SendCW(*t.cw);
    if (!t.tnc.isEmpty() && RTTY->IsOpen())
        RTTY->Write(t.tnc);
    // The router takes the typed text directly. Returning here keeps it out of RTTYtoSend, where
    // it would wait to be sent a second time.
    if (ModeNow(*this) == ModeKind::RTTY && state_.microHAM.UseRTTY && !t.rttyQueue.isEmpty()) {
        microHAM::SendFSK(t.rttyQueue.toLatin1()); // typed text keys the router's FSK
        return;
    }
    state_.digital.RTTYtoSend += t.rttyQueue;
    if (!t.modem.isEmpty())
        Modem().SendTextCocoaWithoutTX(t.modem, QString(c));
}

// Exchange key ----------------------------------------------------------------------

// A dupe while dupes are not allowed: message 7, the entry line emptied, no exchange left
// under way.
bool WinMain::WorkedBeforeInstead() {
    if (!keying::WorkedBeforeStops(entry_->EditCall->Text(), state_.entry.status, MenuMark("LogAllowDupes")))
        return false;
    // Has to come before the entry line is emptied, because the expansion of message 7 reads the
    // call from that field.
    SendFText(7);
    entry_->EditCall->SetText({});
    entry_->EditCall->SetFocus();
    entry_->ShowStatus({});
    entry_->ShowStatus2({});
    // With the exchange still active, the next keyer echo would call SendCWExchange again with an
    // empty call field.
    state_.keyer.CWExchangeActive = false;
    state_.keyer.SaveToGo = false;
    state_.keyer.F3ToGO = false;
    return true;
}

void WinMain::SendCWExchange() {
    if (WorkedBeforeInstead())
        return;
    // The step works on a copy of the four flags, which is written back in one go further down.
    keying::CwExchangeState s{state_.keyer.CWExchangeActive, state_.keyer.SentHisCall, state_.keyer.SaveToGo,
                              state_.keyer.F3ToGO};
    std::vector<keying::ExchangeAction> actions;
    switch (CwRouteNow()) {
    case keying::CwRoute::Router:
    case keying::CwRoute::WinKeyer:
        // Router and WinKeyer echo what they send, so the exchange can advance step by step with
        // the echoes. The radio keyer and the line keyer get the whole list of actions at once.
        actions = keying::CwExchangeStep(s, entry_->EditCall->Text(), TopCall(*this), state_.entry.ESM);
        break;
    case keying::CwRoute::RigKeyer:
    case keying::CwRoute::Line:
        actions = keying::CwExchangeDirect(s, entry_->EditCall->Text(), TopCall(*this));
        break;
    case keying::CwRoute::None:
        return;
    }
    // Written back before the actions run: SendFText reads SentHisCall for its expansion and
    // stores a new value, which a later write-back would overwrite.
    state_.keyer.CWExchangeActive = s.active;
    state_.keyer.SentHisCall = s.sentHisCall;
    state_.keyer.SaveToGo = s.saveToGo;
    state_.keyer.F3ToGO = s.f3ToGo;
    using K = keying::ExchangeAction::Kind;
    for (const keying::ExchangeAction &a : actions) {
        switch (a.kind) {
        case K::KeyerClear:
            // One abort byte, written past the queue so that it does not wait behind the text it
            // is meant to cut off.
            WriteKeyer(QByteArray(1, keying::kAbort));
            break;
        case K::SendCW:
            SendCW(a.text);
            break;
        case K::Message:
            SendFText(a.n);
            break;
        case K::FeedNow:
            // Feeds the keyer now instead of waiting for the next tick of TimerCW.
            SendCWnext10();
            break;
        case K::Log:
            SavetoLog();
            break;
        case K::PostCheck:
            PostExchangeCheck();
            break;
        }
    }
}

void WinMain::PostExchangeCheck() {
    const QString call = entry_->EditCall->Text();
    // The result is used twice, for the decision and again for showing the status.
    const bool dupe = entry_->CheckPrevQSO(call);
    const keying::PostCheckResult r = keying::PostExchangeCheck(dupe, state_.entry.status, call);
    if (r.status)
        entry_->ShowStatus(*r.status, r.color, dupe);
    if (!r.speak.isEmpty() && MenuMark("LogSpeakcallcheckresult"))
        Speak(r.speak);
    if (MenuMark("LogShowSimilarly"))
        entry_->ShowSimilarlyCalls(call);
    // Comes last, so the cursor ends in the received number whatever the checks before it have
    // shown.
    entry_->EditNumRX->SetFocus();
}

void WinMain::Speak(const QString &text) {
    KeyingSide &k = Keying();
    // Made at the first spoken text, unless SetSpeaker has supplied one already.
    if (!k.speaker)
        k.speaker = MakeSpeaker();
    k.speaker->Say(text);
}

void WinMain::SendDigitalExchange(keying::ModeKind mode) {
    // Any mode other than RTTY and BPSK takes the Hell texts, so this must be called with one of
    // the three digital modes only.
    const MessageTexts &texts = mode == ModeKind::RTTY   ? state_.digital.RTTYText
                                : mode == ModeKind::BPSK ? state_.digital.BPSKText
                                                         : state_.digital.HellText;
    // The exchange is built from message 2. For a dupe the inputs are simply thrown away, since
    // message 7 collects its own.
    keying::MacroInputs in = MacroInputsFor(*this, mode, 2, texts[2]);
    if (WorkedBeforeInstead())
        return;
    const keying::MacroResult r = keying::DigitalExchange(in);
    // Stores the call sent and a new number before the transmission starts, in the same order as
    // SendFText.
    ApplyMacroEffects(*this, r);
    if (mode == ModeKind::RTTY)
        SendRTTY(r.text);
    else if (mode == ModeKind::BPSK)
        SendBPSK(r.text);
    else
        SendHell(r.text);
}

void WinMain::SendRTTYExchange() {
    SendDigitalExchange(ModeKind::RTTY);
}

void WinMain::SendBPSKExchange() {
    SendDigitalExchange(ModeKind::BPSK);
}

void WinMain::SendHellExchange() {
    SendDigitalExchange(ModeKind::HELL);
}

} // namespace tarvik
