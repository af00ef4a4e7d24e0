// The own station, the contest rows, the time and exchange options of the
// General page, and the message texts, captions and options of the mode pages.
#include "tarvik/settings/ui/WinConfig.h"

#include "framework/core/Clock.h"
#include "framework/gui/Dialogs.h"

#include "common/country/DXCC.h"
#include "tarvik/settings/OwnStation.h"
#include "tarvik/settings/SettingsChecks.h"
#include "tarvik/settings/SettingsHost.h"
#include "tarvik/settings/SettingsRules.h"
#include "tarvik/settings/ui/WinConfigRows.h"

#include <QDate>
#include <QDateTime>

namespace tarvik {

// Several handlers here touch more than their own control: the call proposes the info fields,
// AutoUTC drives the offset list, and the Cocoa tones box drives PopTones. The lambdas outlive
// this function, so they capture the window and copies of the small helpers, not references to
// locals.
void WinConfig::AddStationHandlers() {
    On("EditMyCall_Open", [this](fw::Control &) {
        EditMyCall()->SetFocus();
        EditMyCall()->SetMask(config::UpperMask(16));
    });
    On("EditMyCall_TextChange", [this](fw::Control &) {
        Mark(General);
        // The country lookup is handed in as a function and uses today's date, so the proposal
        // follows the country table as it stands now. This runs on each text change, so a
        // half-typed call is looked up too.
        const settings::CallProposal p =
            settings::ProposeFromCall(settings::Host().State().contest.ContestIdx, EditMyCall()->Text(),
                                      [](const QString &call) { return DXCC::GetDXCC(call, fw::Today()); });
        // An unset entry leaves its field alone, so text already there is replaced only where the
        // call gives a proposal.
        for (int i = 0; i < 3; ++i)
            if (p.info[i])
                EditInfo(i)->SetText(*p.info[i]);
        // Three cases: unset leaves the row as it is, true shows it and false hides it. Oval,
        // label and field are switched together so that no part of the row is left over.
        if (p.germanShown) {
            OvalInfo(0)->SetVisible(*p.germanShown);
            StaticInfo(0)->SetVisible(*p.germanShown);
            EditInfo(0)->SetVisible(*p.germanShown);
        }
    });
    // A field left because the window closes or hides is not checked.
    auto leaving = [this] { return IsClosed() || !isVisible(); };
    // The page is marked even while the window is leaving; only the beep and message are held
    // back. The focus is not taken back here, unlike the locator's check, so the operator can go
    // on with the field still empty.
    auto present = [this, leaving](fw::TextField *field, const char *message) {
        Mark(General);
        if (!leaving() && field->Text().isEmpty()) {
            fw::Beep();
            fw::MsgBox(QString::fromLatin1(message));
        }
    };
    On("EditStation_LostFocus", [this, present](fw::Control &) {
        present(EditStation(), "Do not let the Station (General) field empty!");
    });
    On("EditOp_LostFocus",
       [this, present](fw::Control &) { present(EditOp(), "Do not let the op (General) field empty!"); });
    On("EditLocator_LostFocus", [this, leaving](fw::Control &) {
        Mark(General);
        if (!leaving() && !settings::LocatorValid(EditLocator()->Text())) {
            fw::Beep();
            fw::MsgBox(QStringLiteral("Locator is invalid !"));
            EditLocator()->SetFocus();
        }
    });
    SetHandler("EditInfo_KeyDown", [this](fw::Control &, const EventArgs &) {
        Mark(General);
        return false;
    });
    On("CheckAutoUTC_Action", [this](fw::Control &) {
        // Qt gives this offset in seconds, for example 3600 for one hour ahead of UTC, and
        // UtcPosition turns it into a row of the list. It is the offset valid at this moment,
        // summer time included.
        const int offset = fw::Now().offsetFromUtc();
        Mark(General);
        if (CheckAutoUTC()->Value()) {
            PopupUTC()->SetEnabled(false);
            PopupUTC()->SetListIndex(settings::UtcPosition(offset));
        } else {
            // The row set from the computer's offset stays selected, so a manual choice starts
            // from there.
            PopupUTC()->SetEnabled(true);
        }
    });
    // True is returned for a refused key and false for the others. The key may be null, so it is
    // tested before its text is read.
    SetHandler("EditExchange_KeyDown", [](fw::Control &, const EventArgs &a) {
        if (a.key && settings::RefusedExchangeKey(a.key->text)) {
            fw::Beep();
            return true;
        }
        return false;
    });
    On("CheckUseCocoaTones_Action", [this](fw::Control &) {
        // The tone list can be used only while the Cocoa tones are switched off, so the two
        // choices are not open together.
        PopTones()->SetEnabled(!CheckUseCocoaTones()->Value());
        Mark(Rtty);
    });

    // Handlers that only mark their page.
    const struct {
        const char *handler;
        Page page;
    } marks[] = {
        {"EditLocator_TextChange", General},
        {"PopMulti_Change", General},
        {"CheckInc_Action", General},
        {"PopupUTC_Change", General},
        {"EditExchange_TextChange", General},
        {"PopTwilight_Change", General},
        {"PopDistancesIn_Change", General},
        {"EditCW_TextChange", Cw},
        {"EditCWBevel_TextChange", Cw},
        {"CheckAbk_Action", Cw},
        {"EditRTTY_TextChange", Rtty},
        {"EditRTTYBevel_TextChange", Rtty},
        {"CheckRXRev_Action", Rtty},
        {"CheckTXRev_Action", Rtty},
        {"PopTones_Change", Rtty},
        {"PopRTTYFontSize_Change", Rtty},
        {"EditPhoneBevel_TextChange", Phone},
        {"PopBPSKModem_Change", Bpsk},
        {"EditBPSK_TextChange", Bpsk},
        {"EditPSKBevel_TextChange", Bpsk},
        {"PopBPSKFontSize_Change", Bpsk},
        {"PopHellModem_Change", Hell},
        {"EditHell_TextChange", Hell},
        {"EditHellBevel_TextChange", Hell},
        {"PopHellFontSize_Change", Hell},
    };
    // The page is copied into each lambda, because the table is local and gone by the time a
    // handler runs.
    for (const auto &m : marks)
        On(QString::fromLatin1(m.handler), [this, page = m.page](fw::Control &) { Mark(page); });
}

} // namespace tarvik
