// Enter-sends-message: the highlight of the message buttons, the Enter sequence, and the
// run / search-and-pounce and ESM switches with their indicators.
#include "tarvik/entry/Esm.h"
#include "tarvik/mainwindow/WinMain_EntryUi.h"

namespace tarvik {

using namespace entryui;

namespace {

// The buttons show the highlight the state keeps.
void ShowHighlight(WinMain &w, unsigned h) {
    // The mask goes into the state as well as onto the buttons because SendESM picks its case from
    // the stored value: Enter acts on the highlight last set here. A mask of 0 puts out the eight
    // message buttons and the log button.
    w.State().entry.esmHighlight = h;
    for (int i = 1; i <= 8; ++i)
        w.BevelSendMacro(i)->SetValue((h & entry::EsmButton(i)) != 0);
    w.BevelLogQSO->SetValue((h & entry::kLogButton) != 0);
}

void ShowEsm(WinMain &w, bool on) {
    w.SetMenuMark("LogEntersendsMessagesESM", on);
    const entry::IndicatorLook look = entry::EsmLook(on);
    w.RoundESM->SetFillColor(look.fill);
    w.StaticESM->SetEnabled(look.enabled);
}

} // namespace

// Works out the highlight afresh from the fields and flags as they stand, so a caller must change
// its flag or text first and call this afterwards, as ToggleOpsMode does with SandP.
void WinMain::SetESM() {
    entry::EsmInputs in;
    in.esm = state_.entry.ESM;
    in.sandp = state_.entry.SandP;
    in.focus = state_.entry.EditCallHasFocus;
    in.call = EditCall->Text();
    in.exchange = EditNumRX->Text();
    in.contestIdx = state_.contest.ContestIdx;
    in.mode = EntryModeText();
    in.dupe = state_.entry.dupe;
    in.allowDupes = MenuMark("LogAllowDupes");
    ShowHighlight(*this, entry::EsmHighlight(in));
}

void WinMain::SendESM() {
    // Noted before CheckCall, which empties the field when it carries out a command. A field that
    // was empty from the start must go on to the switch, where Enter can still mean a CQ.
    const bool hadText = !EditCall->Text().isEmpty();
    CheckCall(EditCall->Text());
    if (hadText && EditCall->Text().isEmpty())
        return; // a command was carried out
    if (!state_.entry.ESM)
        return;
    const QString mode = EntryModeText();
    switch (entry::EsmCaseFor(state_.entry.esmHighlight, mode)) {
    case entry::EsmCase::Exchange:
        if (entry::IsPhone(mode))
            SendFText(2);
        else
            SendExchange(*this);
        if (state_.keyer.CWExchangeActive)
            return; // the CW exchange sender checks the call when the call is out
        CallCheckAnnouncement(EditCall->Text());
        EditNumRX->SetFocus();
        break;
    case entry::EsmCase::SandPStore:
        SendFText(6);
        SavetoLog();
        break;
    case entry::EsmCase::ThanksStore:
        SendFText(3);
        SavetoLog();
        break;
    case entry::EsmCase::WorkedBefore:
        if (entry::IsPhone(mode)) {
            SendFText(7);
        } else {
            // Message 0 is composed anew from messages 7 and 3 in all three text sets, so the mode
            // need not be told apart here. It has to be ready before SendFText(0) asks for it.
            for (MessageTexts *texts :
                 {&state_.keyer.CWText, &state_.digital.RTTYText, &state_.digital.BPSKText})
                (*texts)[0] = entry::WorkedBeforeMessage((*texts)[7], (*texts)[3]);
            SendFText(0);
        }
        // This case ends without SavetoLog: the call leaves the field and no QSO is stored.
        EditCall->SetText({});
        break;
    case entry::EsmCase::NumberAgain:
        SendFText(8);
        break;
    case entry::EsmCase::OwnCall:
        SendFText(4);
        break;
    case entry::EsmCase::Cq:
        SendFText(1);
        // Of all the cases, only the CQ arms the automatic repeat.
        ArmAutoCq(true);
        break;
    case entry::EsmCase::None:
        break;
    }
}

void WinMain::ToggleOpsMode() {
    // Flipped first, since the menu mark, the caption, the colour and SetESM below all go by the
    // new value.
    state_.entry.SandP = !state_.entry.SandP;
    SetMenuMark("LogSearchandPounce", state_.entry.SandP);
    const entry::IndicatorLook look = entry::OpsLook(state_.entry.SandP);
    StaticOpsMode->SetText(Shown(look.caption));
    RoundOpsMode->SetFillColor(look.fill);
    SetESM();
}

void WinMain::ChangeESM() {
    // Brings back the setting that RoundESM_MouseDown stored through SetFamilyEsm, so the switch
    // follows the mode now in use.
    state_.entry.ESM = entry::FamilyEsm(state_, EntryModeText());
    ShowEsm(*this, state_.entry.ESM);
    if (state_.entry.ESM)
        SetESM();
    else
        ShowHighlight(*this, 0);
}

bool WinMain::RoundOpsMode_MouseDown(int, int) {
    ToggleOpsMode();
    return false;
}

bool WinMain::StaticOpsMode_MouseDown(int, int) {
    return false;
}

bool WinMain::_LogSearchandPounce_Action() {
    ToggleOpsMode();
    return true;
}

// The menu item's check mark always equals the flag, so the flag decides.
bool WinMain::RoundESM_MouseDown(int, int) {
    state_.entry.ESM = !state_.entry.ESM;
    ShowEsm(*this, state_.entry.ESM);
    if (state_.entry.ESM)
        SetESM();
    else
        ShowHighlight(*this, 0);
    // Stored for the present mode; without this ChangeESM would bring back the earlier setting.
    entry::SetFamilyEsm(state_, EntryModeText(), state_.entry.ESM);
    return false;
}

bool WinMain::_LogEntersendsMessagesESM_Action() {
    // The handler ignores its coordinates, so any pair will do.
    RoundESM_MouseDown(0, 0);
    return true;
}

} // namespace tarvik
