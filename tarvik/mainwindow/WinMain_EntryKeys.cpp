// Keys of the entry line: the window's key dispatch, the call field's keys, the exchange and
// report fields and the received locator field.
#include "tarvik/contest/Plugin.h"
#include "tarvik/entry/Esm.h"
#include "tarvik/entry/KeyRules.h"
#include "tarvik/entry/LiveCheck.h"
#include "tarvik/mainwindow/WinMain_EntryUi.h"

#include "common/country/Calculations.h"
#include "framework/core/SerialPort.h"
#include "framework/core/SoundPlayer.h"
#include "tarvik/rig/MicroHam.h"

#include <QKeyEvent>
#include <QTimer>

namespace tarvik {

using namespace entryui;

namespace {

// Tells FieldKey which field the key was typed in, as the rules for Space and Tab differ between
// them.
enum class Field { NumRX, RstRX, RstTX, NumTX, Locator };

bool IsSpace(const fw::Key &key) {
    return key.code == Qt::Key_Space;
}

// The Meta (Super) key, held.
bool ControlHeld(const fw::Key &key) {
    return key.Meta();
}

// Only answers the question; the caller then runs AdjustRxFrequency. The key handlers ask this
// before StopAutoCQ and return at once on true, so a tuning key does not reach the call that stops
// the automatic CQ.
bool TuningKey(WinMain &w, const fw::Key &key) {
    return entry::IsTuningKey(key.code, w.State().digital.MouseIsInSpectrum, w.EntryModeText(),
                              w.MenuMark("RTTYShowSpectrum"), w.MenuMark("BPSKShowSpectrum"));
}

// The key handler family of the exchange, report and locator fields, after the tuning arrows.
bool FieldKey(WinMain &w, Field field, const fw::Key &key) {
    StopAutoCQ(w);
    // Moving the focus does not use up the key: it still passes through the checks below. The
    // report fields and the sent number have no such move.
    if ((field == Field::NumRX || field == Field::Locator) &&
        entry::MovesToCallList(key.code, w.EntryModeText()))
        w.ListRTTYCall->SetFocus();
    if (w.CheckFKey(key))
        return true;
    const MainState &st = w.State();
    switch (field) {
    case Field::NumRX:
        if (IsSpace(key)) {
            // The contest decides where Space leads from the received number: to the call, to the
            // locator, or nowhere.
            const entry::NumRxSpace rule = entry::NumRxSpaceRule(
                st.contest.PluginContest, Plugin::Model().RxNumberType, st.contest.ContestIdx);
            if (rule == entry::NumRxSpace::ToCall) {
                w.EditCall->SetFocus();
                return true;
            }
            if (rule == entry::NumRxSpace::ToLocator) {
                w.EditRxLocator->SetFocus();
                return true;
            }
            // Reached when the contest names no target. Meta+Space drops the blanks at both ends
            // and returns to the call, while a plain Space falls out of the switch and, unless it
            // is the exchange key, comes back unhandled.
            if (ControlHeld(key)) {
                w.EditNumRX->SetText(w.EditNumRX->Text().trimmed());
                w.EditCall->SetFocus();
                return true;
            }
        }
        break;
    case Field::RstRX:
    case Field::NumTX:
    case Field::RstTX:
        if (IsSpace(key) && ControlHeld(key)) {
            w.EditCall->SetFocus();
            return true;
        }
        // Tab gets here only through TabToKeyDown. Returning true keeps Qt from moving the focus
        // on from the call field.
        if (field == Field::RstTX && key.code == Qt::Key_Tab) {
            w.EditCall->SetFocus();
            return true;
        }
        break;
    case Field::Locator:
        if (IsSpace(key)) {
            w.EditCall->SetFocus();
            return true;
        }
        break;
    }
    // Tested after the field's own rules, so a Space or Tab that has already moved the focus can't
    // also send the exchange.
    if (entry::IsExchangeKey(key.text, st.entry.ExchangeKey)) {
        SendExchange(w);
        return true;
    }
    return false;
}

// Leaving a report field that does not fit the mode: beep, the report selected, the focus back.
void CheckReport(WinMain &w, fw::TextField *field) {
    const bool phone = w.EntryMode() == TRCVR::Mode::SSB || w.EntryMode() == TRCVR::Mode::FM;
    if (entry::ReportFits(field->Text(), phone))
        return;
    fw::Beep();
    // The number of characters to select: 2 for a phone report such as 59, 3 for one such as 599.
    const int n = phone ? 2 : 3;
    // Runs from the event loop once the present focus change is over; taking the focus back inside
    // the lost-focus handler would interfere with the change under way. The field is the timer's
    // context object, so nothing runs if it is deleted first.
    QTimer::singleShot(0, field, [field, n] {
        field->SetFocus();
        field->SetSelStart(0);
        field->SetSelLength(n);
    });
}

void SelectAll(fw::TextField *field) {
    field->SetSelStart(0);
    field->SetSelLength(static_cast<int>(field->Text().size()));
}

// Gives a field's key handler the Tab key, which Qt keeps for moving the focus.
class TabToKeyDown : public QObject {
public:
    // The field becomes the Qt parent and deletes the filter with itself, which also keeps field_
    // valid for the filter's life.
    TabToKeyDown(fw::TextField *field) : QObject(field), field_(field) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Shift+Tab arrives from Qt as Key_Backtab, so it passes by and moves the focus backwards
        // as usual.
        if (k->key() != Qt::Key_Tab || !field_->KeyDown)
            return false;
        // True from the handler swallows the Tab and the focus stays where the handler put it;
        // false lets Qt move it to the next field.
        return field_->KeyDown(fw::Key{k->key(), k->text(), k->modifiers()});
    }

private:
    fw::TextField *field_;
};

// Carries out the steps of EscapePlan in the order given. Which steps are needed for the mode and
// the interfaces is decided there; this function only supplies the inputs and acts on each kind.
void RunEscape(WinMain &w) {
    MainState &st = w.State();
    entry::EntryLinks &links = w.Checks().Links();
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
    // Comes after the inputs are gathered, so the plan is made from the state as it was when
    // Escape was pressed.
    w.StopKeying();
    using K = entry::EscapeStep::Kind;
    for (const entry::EscapeStep &step : entry::EscapePlan(in)) {
        switch (step.kind) {
        case K::ClearCwQueues:
            st.keyer.CWtoSend.clear();
            links.ClearRigCwQueue();
            // Left set, the flag would make the next exchange sent by SendESM return early, as if
            // a CW exchange were still going out.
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
            // With no port, or a closed one, the step does nothing and the plan goes on.
            if (w.RTTY && w.RTTY->IsOpen())
                w.RTTY->Write(step.text);
            break;
        case K::FlushModem:
            links.FlushCocoa(QString::fromLatin1(step.text));
            // The modem drops its text; the new line follows after the pause.
            w.Steps(WinMain::Lane::Escape)
                .Run({TRCVR::StepRunner::Pause(step.waitMs), TRCVR::StepRunner::Do([&w] {
                          // The caret goes to the end first, so the line break is added after the
                          // text even if the operator had clicked elsewhere in it. The length is
                          // read when the step runs, after the pause.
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

namespace entryui {
// The fields must exist before this is called. It should run once per window, because each call
// adds another filter to every field. The filters need no delete: each belongs to its field.
void InstallTabFilters(WinMain &w) {
    for (fw::TextField *f : {w.EditCall, w.EditNumRX, w.EditrstRX, w.EditrstTX, w.EditNumTX, w.EditRxLocator})
        f->installEventFilter(new TabToKeyDown(f));
}
} // namespace entryui

// The order decides who gets a key: tuning, function keys and the exchange key each end the
// handling, while Escape and Return do their work and still return false.
bool WinMain::Event_KeyDown(const fw::Key &key) {
    if (TuningKey(*this, key)) {
        AdjustRxFrequency(key);
        return true;
    }
    if (entry::MovesToCallList(key.code, EntryModeText()))
        ListRTTYCall->SetFocus();
    StopAutoCQ(*this);
    if (CheckFKey(key))
        return true;
    if (entry::IsExchangeKey(key.text, state_.entry.ExchangeKey)) {
        SendExchange(*this);
        return true;
    }
    if (key.code == Qt::Key_Escape)
        RunEscape(*this);
    if (key.IsReturn() && PagePanel1->Value() == 0) {
        // SendESM returns nothing, so the test it makes for a command is repeated here around the
        // call: text before and none after means that one was carried out.
        const bool hadText = !EditCall->Text().isEmpty();
        SendESM();
        // A command typed into the call field has been carried out: nothing more.
        const bool commandDone = hadText && EditCall->Text().isEmpty();
        // The checks run from left to right, so CheckCall is asked again only with ESM off and no
        // command done. With ESM on, isCall is false whatever the field holds.
        const bool isCall = !state_.entry.ESM && !commandDone && CheckCall(EditCall->Text());
        // Qt reports the keypad's key as Key_Enter and the main one as Key_Return, so the plan can
        // treat the two differently.
        const entry::EnterPlan p =
            entry::PlanEnter(key.code == Qt::Key_Enter, state_.entry.ESM, commandDone, isCall,
                             state_.keyer.CWExchangeActive, EditCall->Text().isEmpty());
        // Two of the plan's answers only set a flag in the keyer state; the other two, message 3
        // and the store, act at once.
        if (p.f3ToGo)
            state_.keyer.F3ToGO = true;
        if (p.saveToGo)
            state_.keyer.SaveToGo = true;
        if (p.message3)
            SendFText(3);
        if (p.store) {
            state_.keyer.SentHisCall.clear();
            SavetoLog();
        }
    }
    return false;
}

bool WinMain::EditCall_KeyDown(const fw::Key &key) {
    if (key.code == Qt::Key_Home) {
        EditCall->SetSelStart(0);
        StopAutoCQ(*this);
        return false;
    }
    if (key.code == Qt::Key_End) {
        // A call is far shorter than 100 characters, so this asks for a position beyond its last
        // one.
        EditCall->SetSelStart(100);
        StopAutoCQ(*this);
        return false;
    }
    if (TuningKey(*this, key)) {
        AdjustRxFrequency(key);
        return true;
    }
    if (key.text == QLatin1String(",")) {
        // A comma is entered as a slash: typing G,P leaves G/P in the field. True keeps the comma
        // itself out.
        EditCall->SetSelText(QStringLiteral("/"));
        return true;
    }
    StopAutoCQ(*this);
    if (CheckFKey(key))
        return true;
    const QDateTime utc = entry::UtcNow(state_);
    if (entry::MovesToCallList(key.code, EntryModeText()))
        ListRTTYCall->SetFocus();
    if (IsSpace(key) || key.code == Qt::Key_Tab) {
        // Leaving the call field fixes the time in the sent number: at 14:05 UTC the placeholder
        // becomes 1405. It is then gone from the text, so a second Space does not change the time.
        if (EditNumTX->Text().contains(QLatin1String("%UTC")))
            EditNumTX->SetText(EditNumTX->Text().replace(QLatin1String("%UTC"), utc.toString("HHmm")));
        CallCheckAnnouncement(EditCall->Text());
    }
    if (!entry::IsExchangeKey(key.text, state_.entry.ExchangeKey)) {
        // Any key but the exchange key, and those handled above, counts as the operator's own work
        // on the call and takes back the mark.
        state_.entry.CallAutoAdded = false;
        if (IsSpace(key)) {
            EditNumRX->SetFocus();
            return true;
        }
        return false;
    }
    SendExchange(*this);
    return true;
}

void WinMain::EditCall_GotFocus() {
    // Set before SetESM, which reads it; the other way round the highlight would lag one focus
    // change behind.
    state_.entry.EditCallHasFocus = true;
    SetESM();
}

void WinMain::EditCall_LostFocus() {
    state_.entry.EditCallHasFocus = false;
    SetESM();
}

bool WinMain::EditNumRX_KeyDown(const fw::Key &key) {
    if (TuningKey(*this, key)) {
        AdjustRxFrequency(key);
        return true;
    }
    return FieldKey(*this, Field::NumRX, key);
}

void WinMain::EditNumRX_GotFocus() {
    SelectAll(EditNumRX);
}

void WinMain::EditNumRX_TextChange() {
    // The exchange text is one of the inputs of the highlight, so the buttons can change with each
    // character typed.
    SetESM();
}

bool WinMain::EditrstRX_KeyDown(const fw::Key &key) {
    if (TuningKey(*this, key)) {
        AdjustRxFrequency(key);
        return true;
    }
    return FieldKey(*this, Field::RstRX, key);
}

void WinMain::EditrstRX_LostFocus() {
    CheckReport(*this, EditrstRX);
}

void WinMain::EditrstRX_Open() {
    EditrstRX->SetMask("999");
}

bool WinMain::EditrstTX_KeyDown(const fw::Key &key) {
    if (TuningKey(*this, key)) {
        AdjustRxFrequency(key);
        return true;
    }
    return FieldKey(*this, Field::RstTX, key);
}

void WinMain::EditrstTX_LostFocus() {
    CheckReport(*this, EditrstTX);
}

void WinMain::EditrstTX_Open() {
    EditrstTX->SetMask("999");
}

bool WinMain::EditNumTX_KeyDown(const fw::Key &key) {
    if (TuningKey(*this, key)) {
        AdjustRxFrequency(key);
        return true;
    }
    return FieldKey(*this, Field::NumTX, key);
}

void WinMain::EditRxLocator_GotFocus() {
    SelectAll(EditRxLocator);
}

bool WinMain::EditRxLocator_KeyDown(const fw::Key &key) {
    if (TuningKey(*this, key)) {
        AdjustRxFrequency(key);
        return true;
    }
    return FieldKey(*this, Field::Locator, key);
}

void WinMain::EditRxLocator_TextChange() {
    const QDateTime utc = entry::UtcNow(state_);
    const QString text = EditRxLocator->Text();
    // A square of four characters is filled up to six for the reckoning: JO62 is worked out as
    // JO62II. The field's own text stays as typed.
    const QString locator = text.size() == 4 ? text + "II" : text;
    if (Calculations::CheckLocatorIsValid(locator)) {
        const int heading = Calculations::CalcHeading(state_.own.MyLocator, locator);
        StaticDist->SetTextColor(QColor(0, 0, 200));
        StaticDist->SetText(entry::DistanceLine(Calculations::CalcDist(state_.own.MyLocator, locator),
                                                entry::UnitText(state_.times.DistancesIn), heading,
                                                Calculations::CalcSunRise(locator, utc, -0.8333333333),
                                                Calculations::CalcSunSet(locator, utc, -0.8333333333)));
        // Stored before the refresh, so that a repaint finds the new heading in the state.
        state_.entry.hdg = heading;
        CanDir->Refresh();
    }
    // Judges the typed text, not the filled-up one: JO62 already gives a distance but has the
    // second colour until two more characters make it a valid locator of six. An empty field
    // counts as fine.
    const bool fine = text.isEmpty() || (text.size() == 6 && Calculations::CheckLocatorIsValid(text));
    EditRxLocator->SetBackColor(fine ? QColor(243, 255, 231) : QColor(255, 128, 144));
}

} // namespace tarvik
