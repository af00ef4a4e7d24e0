// Enter-sends-message: the highlight of the message buttons, the Enter sequence, and the
// run / search-and-pounce and ESM switches with their indicators.
#include "tarvik/mainwindow/EntryPanel.h"

#include "tarvik/core/MainState.h"
#include "tarvik/entry/EntryTexts.h"
#include "tarvik/entry/Esm.h"

namespace tarvik {

namespace {

// A caption as shown: a doubled ampersand is one ampersand.
QString Shown(const QString &caption) {
    return QString(caption).replace(QLatin1String("&&"), QLatin1String("&"));
}

} // namespace

// The buttons show the highlight the state keeps.
void EntryPanel::ShowHighlight(unsigned h) {
    state_.entry.esmHighlight = h;
    host_.HighlightMacroButtons(h);
    BevelLogQSO->SetValue((h & entry::kLogButton) != 0);
}

void EntryPanel::ShowEsm(bool on) {
    host_.SetMenuMark("LogEntersendsMessagesESM", on);
    const entry::IndicatorLook look = entry::EsmLook(on);
    RoundESM->SetFillColor(look.fill);
    StaticESM->SetEnabled(look.enabled);
}

void EntryPanel::SetESM() {
    entry::EsmInputs in;
    in.esm = state_.entry.ESM;
    in.sandp = state_.entry.SandP;
    in.focus = state_.entry.EditCallHasFocus;
    in.call = EditCall->Text();
    in.exchange = EditNumRX->Text();
    in.contestIdx = state_.contest.ContestIdx;
    in.mode = ModeText();
    in.dupe = state_.entry.dupe;
    in.allowDupes = host_.MenuMark("LogAllowDupes");
    ShowHighlight(entry::EsmHighlight(in));
}

// No thanks go out for a QSO that is not stored: the faulty field is marked instead.
void EntryPanel::ThankAndStore(int message) {
    if (!ExchangeReady())
        return;
    host_.SendFText(message);
    host_.SavetoLog();
}

bool EntryPanel::SendESM() {
    const bool hadText = !EditCall->Text().isEmpty();
    const bool isCall = CheckCall(EditCall->Text());
    if (hadText && EditCall->Text().isEmpty())
        return isCall; // a command was carried out
    if (!state_.entry.ESM)
        return isCall;
    const QString mode = ModeText();
    switch (entry::EsmCaseFor(state_.entry.esmHighlight, mode)) {
    case entry::EsmCase::Exchange:
        if (entry::IsPhone(mode))
            host_.SendFText(2);
        else
            host_.SendExchange();
        if (state_.keyer.CWExchangeActive)
            return isCall; // the CW exchange sender checks the call when the call is out
        CallCheckAnnouncement(EditCall->Text());
        EditNumRX->SetFocus();
        break;
    case entry::EsmCase::SandPStore:
        ThankAndStore(6);
        break;
    case entry::EsmCase::ThanksStore:
        ThankAndStore(3);
        break;
    case entry::EsmCase::WorkedBefore:
        if (entry::IsPhone(mode)) {
            host_.SendFText(7);
        } else {
            for (MessageTexts *texts :
                 {&state_.keyer.CWText, &state_.digital.RTTYText, &state_.digital.BPSKText})
                (*texts)[0] = entry::WorkedBeforeMessage((*texts)[7], (*texts)[3]);
            host_.SendFText(0);
        }
        EditCall->SetText({});
        break;
    case entry::EsmCase::NumberAgain:
        host_.SendFText(8);
        break;
    case entry::EsmCase::OwnCall:
        host_.SendFText(4);
        break;
    case entry::EsmCase::Cq:
        host_.SendFText(1);
        host_.ArmAutoCqFromEsm();
        break;
    case entry::EsmCase::None:
        break;
    }
    return isCall;
}

void EntryPanel::ToggleOpsMode() {
    state_.entry.SandP = !state_.entry.SandP;
    host_.SetMenuMark("LogSearchandPounce", state_.entry.SandP);
    const entry::IndicatorLook look = entry::OpsLook(state_.entry.SandP);
    StaticOpsMode->SetText(Shown(look.caption));
    RoundOpsMode->SetFillColor(look.fill);
    SetESM();
}

void EntryPanel::ChangeESM() {
    state_.entry.ESM = entry::FamilyEsm(state_, ModeText());
    ShowEsm(state_.entry.ESM);
    if (state_.entry.ESM)
        SetESM();
    else
        ShowHighlight(0);
}

bool EntryPanel::RoundOpsMode_MouseDown(int, int) {
    ToggleOpsMode();
    return false;
}

bool EntryPanel::StaticOpsMode_MouseDown(int, int) {
    return false;
}

// The menu item's check mark always equals the flag, so the flag decides.
bool EntryPanel::RoundESM_MouseDown(int, int) {
    state_.entry.ESM = !state_.entry.ESM;
    ShowEsm(state_.entry.ESM);
    if (state_.entry.ESM)
        SetESM();
    else
        ShowHighlight(0);
    entry::SetFamilyEsm(state_, ModeText(), state_.entry.ESM);
    return false;
}

} // namespace tarvik
