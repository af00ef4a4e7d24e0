// Keys of the entry line: the call field's keys, the exchange and report fields, the received
// locator field, and Return on the entry page.
#include "tarvik/mainwindow/EntryPanel.h"

#include "common/country/Calculations.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/QsoGate.h"
#include "tarvik/core/MainState.h"
#include "tarvik/entry/Esm.h"
#include "tarvik/entry/KeyRules.h"
#include "tarvik/entry/LiveCheck.h"
#include "tarvik/rig/protocol/RadioTypes.h"

#include <QKeyEvent>
#include <QTimer>

namespace tarvik {

namespace {

bool IsSpace(const fw::Key &key) {
    return key.code == Qt::Key_Space;
}

// The Meta (Super) key, held.
bool ControlHeld(const fw::Key &key) {
    return key.Meta();
}

void SelectAll(fw::TextField *field) {
    field->SetSelStart(0);
    field->SetSelLength(static_cast<int>(field->Text().size()));
}

// Gives a field's key handler Tab and Shift+Tab, which Qt keeps for moving the focus; what the
// handler leaves of them moves the keyboard along the entry line's own order.
class TabToKeyDown : public QObject {
public:
    TabToKeyDown(fw::TextField *field, std::function<void(bool backwards)> moveOn)
        : QObject(field), field_(field), moveOn_(std::move(moveOn)) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
            return false;
        if (field_->KeyDown && field_->KeyDown(fw::Key{k->key(), k->text(), k->modifiers()}))
            return true;
        moveOn_(k->key() == Qt::Key_Backtab);
        return true;
    }

private:
    fw::TextField *field_;
    std::function<void(bool backwards)> moveOn_;
};

} // namespace

// A tuning key moves the receive frequency of the digital modes.
bool EntryPanel::TuningKey(const fw::Key &key) {
    return host_.TuneWithKey(key);
}

// The key handler family of the exchange, report and locator fields, after the tuning arrows.
bool EntryPanel::FieldKey(Field field, const fw::Key &key) {
    StopAutoCq();
    if (PartialListKey(key))
        return true;
    if ((field == Field::NumRX || field == Field::Locator) && entry::MovesToCallList(key.code, ModeText()))
        host_.FocusCallList();
    if (host_.CheckFKey(key))
        return true;
    const MainState &st = state_;
    switch (field) {
    case Field::NumRX:
        if (IsSpace(key) && ControlHeld(key)) {
            EditNumRX->SetText(EditNumRX->Text().trimmed());
            BackToCall();
            return true;
        }
        if (IsSpace(key)) {
            const QString before = EditNumRX->Text().left(EditNumRX->SelStart());
            switch (entry::NumRxSpaceRule(st.contest.ContestIdx, before)) {
            case entry::NumRxSpace::ToLocator:
                EditRxLocator->SetFocus();
                return true;
            case entry::NumRxSpace::Kept:
                return true;
            case entry::NumRxSpace::Typed:
                break;
            }
        }
        break;
    case Field::RstRX:
    case Field::NumTX:
    case Field::RstTX:
        if (IsSpace(key) && ControlHeld(key)) {
            BackToCall();
            return true;
        }
        break;
    case Field::Locator:
        // The exchange's last field: a blank never reaches the locator, nor the call. A serial
        // typed here (Space jumped from the serial field after a report) goes to the serial; after
        // a locator the next word goes to the serial field's words (a part of the call, "/P").
        if (IsSpace(key)) {
            if (ControlHeld(key)) {
                BackToCall();
                return true;
            }
            const entry::LocatorSpace space =
                entry::LocatorSpaceRule(EditNumRX->Text(), EditRxLocator->Text());
            if (space.kind == entry::LocatorSpace::SerialBack) {
                EditNumRX->SetText(space.serial);
                EditRxLocator->SetText(QString());
            } else if (space.kind == entry::LocatorSpace::ToSerial) {
                EditNumRX->SetText(space.serial);
                EditNumRX->SetFocus();
                EditNumRX->SetSelStart(int(space.serial.size()));
                EditNumRX->SetSelLength(0);
            }
            return true;
        }
        // A part of the call glued to the locator ("jo40ab/p") goes to the serial field's words,
        // as after a blank: the locator field holds a locator only.
        if (key.text == QLatin1String("/")) {
            const entry::LocatorSpace space =
                entry::LocatorSpaceRule(EditNumRX->Text(), EditRxLocator->Text());
            if (space.kind == entry::LocatorSpace::ToSerial) {
                const QString serial = space.serial + key.text;
                EditNumRX->SetText(serial);
                EditNumRX->SetFocus();
                EditNumRX->SetSelStart(int(serial.size()));
                EditNumRX->SetSelLength(0);
                return true;
            }
        }
        break;
    }
    if (entry::IsExchangeKey(key.text, st.entry.ExchangeKey)) {
        host_.SendExchange();
        return true;
    }
    return false;
}

// The keyboard back to the call field from another field of the entry line, the call selected:
// what is typed next replaces it and never extends it.
void EntryPanel::BackToCall() {
    EditCall->SetFocus();
    SelectAll(EditCall);
}

// Leaving a report field that does not fit the mode: beep, the report selected, the focus back.
void EntryPanel::CheckReport(fw::TextField *field) {
    const QString mode = ModeText();
    if (ReportTextFits(field->Text(), mode))
        return;
    fw::Beep();
    const int n = ReportRuleOf(mode).value_or(ReportRule()).length;
    // Only while the report still does not fit, in view: an entry line cleared or stored
    // meanwhile, or the edit page shown, keeps the keyboard where it went.
    QTimer::singleShot(0, field, [this, field, n, mode] {
        if (ReportTextFits(field->Text(), mode) || !field->isVisible() || host_.EditPageShown())
            return;
        field->SetFocus();
        field->SetSelStart(0);
        field->SetSelLength(n);
    });
}

void EntryPanel::InstallTabFilters() {
    for (fw::TextField *f : {EditCall, EditNumRX, EditrstRX, EditrstTX, EditNumTX, EditRxLocator})
        f->installEventFilter(new TabToKeyDown(f, [this, f](bool backwards) { TabFrom(f, backwards); }));
}

// Return (keypad Enter too) on the entry page.
void EntryPanel::ReturnKey(bool keypadEnter) {
    const bool hadText = !EditCall->Text().isEmpty();
    // The call is checked once: with ESM off nothing changes the field after the check.
    const bool checkedCall = SendESM();
    // A command typed into the call field has been carried out: nothing more.
    const bool commandDone = hadText && EditCall->Text().isEmpty();
    const bool isCall = !state_.entry.ESM && !commandDone && checkedCall;
    const entry::EnterPlan p = entry::PlanEnter(keypadEnter, state_.entry.ESM, commandDone, isCall,
                                                state_.keyer.CWExchangeActive, EditCall->Text().isEmpty());
    if (p.store && p.message3 && !ExchangeReady())
        return; // keypad Enter: no thanks for a QSO that is not stored
    if (p.f3ToGo)
        state_.keyer.F3ToGO = true;
    if (p.saveToGo)
        state_.keyer.SaveToGo = true;
    if (p.message3)
        host_.SendFText(3);
    if (p.store) {
        state_.keyer.SentHisCall.clear();
        host_.SavetoLog();
    }
}

bool EntryPanel::EditCall_KeyDown(const fw::Key &key) {
    if (PartialListKey(key)) {
        StopAutoCq();
        return true;
    }
    if (key.code == Qt::Key_Home) {
        EditCall->SetSelStart(0);
        StopAutoCq();
        return false;
    }
    if (key.code == Qt::Key_End) {
        EditCall->SetSelStart(100);
        StopAutoCq();
        return false;
    }
    if (TuningKey(key))
        return true;
    if (key.text == QLatin1String(",")) {
        EditCall->SetSelText(QStringLiteral("/"));
        return true;
    }
    StopAutoCq();
    if (host_.CheckFKey(key))
        return true;
    const QDateTime utc = entry::UtcNow(state_);
    if (entry::MovesToCallList(key.code, ModeText()))
        host_.FocusCallList();
    if (IsSpace(key) || key.code == Qt::Key_Tab) {
        if (EditNumTX->Text().contains(QLatin1String("%UTC")))
            EditNumTX->SetText(EditNumTX->Text().replace(QLatin1String("%UTC"), utc.toString("HHmm")));
        CallCheckAnnouncement(EditCall->Text());
    }
    if (!entry::IsExchangeKey(key.text, state_.entry.ExchangeKey)) {
        state_.entry.CallAutoAdded = false;
        if (IsSpace(key)) {
            EditNumRX->SetFocus();
            return true;
        }
        return false;
    }
    host_.SendExchange();
    return true;
}

void EntryPanel::EditCall_GotFocus() {
    state_.entry.EditCallHasFocus = true;
    SetESM();
}

void EntryPanel::EditCall_LostFocus() {
    state_.entry.EditCallHasFocus = false;
    SetESM();
}

bool EntryPanel::EditNumRX_KeyDown(const fw::Key &key) {
    if (TuningKey(key))
        return true;
    return FieldKey(Field::NumRX, key);
}

void EntryPanel::EditNumRX_GotFocus() {
    SelectAll(EditNumRX);
}

void EntryPanel::EditNumRX_TextChange() {
    // A typed exchange that holds a multiplier of its own marks it as the call's marks are shown;
    // once a whole exchange holds none new, the call's status with that exchange stands again (cut
    // back to no whole exchange, the line is cleared until the call or a whole exchange is checked).
    const entry::ExchangeResult r = entry::RunExchangeCheck(
        {EditCall->Text(), BandText(), ModeText(), EditNumRX->Text(), entry::UtcNow(state_)}, ChecksNow());
    // A word that may be the report or the exchange's first word: the line tells which it is taken
    // for, unless it tells of a dupe, a QSO not allowed or why Return was refused. Once the note
    // goes, the call's status stands again.
    const bool keep =
        r.dupe || state_.entry.dupe || refusalShown_ || state_.entry.status == entry::kNotAllowed;
    const QString note = keep ? QString() : TwoWayNoteNow();
    if (!note.isEmpty()) {
        ShowStatus(note, entry::kOlive);
        twoWayShown_ = true;
    } else if (r.exchangeMark || exchangeMarkShown_ || (twoWayShown_ && r.checked)) {
        ShowStatus(r.status.text, r.status.color, r.dupe);
        exchangeMarkShown_ = r.exchangeMark;
    } else if (twoWayShown_) {
        if (EditCall->Text().trimmed().isEmpty())
            ShowStatus({});
        else
            RunCallCheck(false);
    }
    if (note.isEmpty())
        twoWayShown_ = false;
    SetESM();
}

bool EntryPanel::EditrstRX_KeyDown(const fw::Key &key) {
    if (TuningKey(key))
        return true;
    return FieldKey(Field::RstRX, key);
}

void EntryPanel::EditrstRX_LostFocus() {
    CheckReport(EditrstRX);
}

void EntryPanel::EditrstRX_Open() {
    EditrstRX->SetMask("999");
}

bool EntryPanel::EditrstTX_KeyDown(const fw::Key &key) {
    if (TuningKey(key))
        return true;
    return FieldKey(Field::RstTX, key);
}

void EntryPanel::EditrstTX_LostFocus() {
    CheckReport(EditrstTX);
}

void EntryPanel::EditrstTX_Open() {
    EditrstTX->SetMask("999");
}

bool EntryPanel::EditNumTX_KeyDown(const fw::Key &key) {
    if (TuningKey(key))
        return true;
    return FieldKey(Field::NumTX, key);
}

void EntryPanel::EditRxLocator_GotFocus() {
    SelectAll(EditRxLocator);
}

bool EntryPanel::EditRxLocator_KeyDown(const fw::Key &key) {
    if (TuningKey(key))
        return true;
    return FieldKey(Field::Locator, key);
}

void EntryPanel::EditRxLocator_TextChange() {
    const QDateTime utc = entry::UtcNow(state_);
    const QString text = EditRxLocator->Text();
    const QString locator = text.size() == 4 ? text + "II" : text;
    if (Calculations::CheckLocatorIsValid(locator)) {
        const int heading = Calculations::CalcHeading(state_.own.MyLocator, locator);
        StaticDist->SetTextColor(QColor(0, 0, 200));
        StaticDist->SetText(entry::DistanceLine(Calculations::CalcDist(state_.own.MyLocator, locator),
                                                entry::UnitText(state_.times.DistancesIn), heading,
                                                Calculations::CalcSunRise(locator, utc, -0.8333333333),
                                                Calculations::CalcSunSet(locator, utc, -0.8333333333)));
        ShowHeading(heading);
    }
    const bool fine = text.isEmpty() || (text.size() == 6 && Calculations::CheckLocatorIsValid(text));
    EditRxLocator->SetBackColor(fine ? QColor(243, 255, 231) : QColor(255, 128, 144));
}

} // namespace tarvik
