// Port and interface choices: the radio and its CAT port, the CW interface and
// the WinKeyer port, the RTTY modem and its port, the microHAM port and its
// use boxes. A choice enables, disables or clears what depends on it; a port
// another function holds is refused. A port is chosen from the list or typed.
#include "tarvik/settings/ui/WinConfig.h"

#include "framework/gui/Dialogs.h"
#include "tarvik/settings/SettingsRules.h"

namespace tarvik {

namespace {
// Registers the handlers that keep the port, interface and microHAM controls in step, both while
// the operator works and while stored values are loaded. The controls themselves are the only
// state: a handler reads one choice, sets the controls that depend on it and calls Mark with the
// page concerned. Setting a control can run that control's own handler in turn, so the order of
// steps inside a handler counts. The radio, CW and RTTY ports are compared with one another
// through CheckClash.
const QString kUsedForCw = QStringLiteral("Port already used for CW !");
const QString kUsedForRtty = QStringLiteral("Port already used for RTTY !");
const QString kUsedForTrcvr = QStringLiteral("Port already used for TRCVR control !");

// Pairs a port popup with the message shown when it already holds the port. The message is kept as
// a reference, so the string must outlive the call, as the constants above do.
struct Holder {
    PortPopup *popup;
    const QString &message;
};

// A port another popup holds is refused: the same name (letter case ignored),
// or a typed path that leads to the same device.
void CheckClash(PortPopup *changed, Holder first, Holder second) {
    const QString name = changed->PortName();
    // No name means no port, so two popups without a port do not clash, and clearing a refused
    // port does not start another check.
    if (name.isEmpty())
        return;
    for (const Holder &h : {first, second})
        if (settings::SamePort(h.popup->PortName(), name)) {
            fw::Beep();
            fw::MsgBox(h.message);
            changed->SetPortName(QString());
        }
}

// Checking one box of a pair unchecks the other.
void Exclusive(fw::CheckBox *changed, fw::CheckBox *other) {
    // Unchecking leaves the other box alone, so both may be off. That also ends the chain: the box
    // cleared here finds itself off when its own handler runs and changes nothing back.
    if (changed->Value())
        other->SetValue(false);
}
} // namespace

void WinConfig::AddPortHandlers() {
    On("PopTRCVR_Change", [this](fw::Control &) {
        Mark(Trcvr);
        // Row 0 means no radio. With a radio chosen, the port is still not enabled while
        // CheckMHTRX is ticked.
        if (PopTRCVR()->ListIndex() == 0) {
            PopupPort()->SetPortName(QString());
            PopupPort()->SetEnabled(false);
        } else if (!CheckMHTRX()->Value()) {
            PopupPort()->SetEnabled(true);
        }
    });
    On("PopupPort_Change", [this](fw::Control &) {
        Mark(Trcvr);
        CheckClash(PopupPort(), {PopupCW(), kUsedForCw}, {PopupRTTYPort(), kUsedForRtty});
    });
    On("CheckRTS_Action", [this](fw::Control &) {
        Mark(Trcvr);
        Exclusive(CheckRTS(), CheckTXUseCTS());
    });
    On("CheckTXUseCTS_Action", [this](fw::Control &) {
        Mark(Trcvr);
        Exclusive(CheckTXUseCTS(), CheckRTS());
    });
    On("CheckDTR_Action", [this](fw::Control &) {
        Mark(Trcvr);
        Exclusive(CheckDTR(), CheckTXUseDTR());
    });
    On("CheckTXUseDTR_Action", [this](fw::Control &) {
        Mark(Trcvr);
        Exclusive(CheckTXUseDTR(), CheckDTR());
    });

    On("PopupInterface_Change", [this](fw::Control &) {
        Mark(Cw);
        const int i = PopupInterface()->ListIndex();
        const bool winKey = i == 1;
        for (int k = 0; k <= 4; ++k)
            StaticTRXKeyer(k)->SetEnabled(winKey);
        if (winKey) {
            // The microHAM keys CW without a WinKeyer port.
            PopupCW()->SetEnabled(!CheckMHCW()->Value());
        } else {
            PopupCW()->SetEnabled(false);
            PopupCW()->SetPortName(QString());
        }
        for (fw::Control *c : std::initializer_list<fw::Control *>{
                 PopupKeyMode(), PopCWSideTone(), SliderWeighting(), SliderMax(), SliderMin(),
                 CheckReqToSend(), CheckDataTermReady(), CheckUseDTR(), CheckPaddleToneOnly()})
            c->SetEnabled(winKey);
        for (int b = 0; b <= 5; ++b)
            CheckModeBit(b)->SetEnabled(winKey);
        // Has to come after the loop, which has just disabled bit 5 for these choices. With choice
        // 3, bits 0 to 4 stay disabled and bit 5 can be used.
        if (i == 3 || i == 4)
            CheckModeBit(5)->SetEnabled(true);
        if (i == 0) {
            CheckAbk()->SetEnabled(false);
            PopupCW()->SetPortName(QString());
        } else {
            CheckAbk()->SetEnabled(true);
        }
    });
    On("PopupCW_Change", [this](fw::Control &) {
        Mark(Cw);
        // PopupInterface_Change sets the same three boxes from the interface, so the handler that
        // ran last decides whether they can be used.
        const bool port = !PopupCW()->PortName().isEmpty();
        for (fw::CheckBox *box : {CheckDataTermReady(), CheckReqToSend(), CheckUseDTR()})
            box->SetEnabled(port);
        CheckClash(PopupCW(), {PopupPort(), kUsedForTrcvr}, {PopupRTTYPort(), kUsedForRtty});
    });

    On("PopupRTTYInterface_Change", [this](fw::Control &) {
        const int t = PopupRTTYInterface()->ListIndex();
        Mark(Rtty);
        if (t < 1) {
            PopupRTTYPort()->SetPortName(QString());
            PopupRTTYBaud()->SetEnabled(false);
            PopupRTTYPort()->SetEnabled(false);
            PopRTTYFontSize()->SetEnabled(false);
            for (int n = 1; n <= 8; ++n)
                EditRTTY(n)->SetEnabled(false);
            return;
        }
        PopRTTYFontSize()->SetEnabled(true);
        // The modem-tones box first: unchecking it enables the tone choice,
        // which the modem then decides.
        if (t == 3 || t == 4) {
            CheckUseCocoaTones()->SetEnabled(true);
        } else {
            CheckUseCocoaTones()->SetEnabled(false);
            CheckUseCocoaTones()->SetValue(false);
        }
        PopTones()->SetEnabled(t >= 2);
        // Only modems 1 and 2 use a port and a baud rate. Modem 1 gets these without the tone
        // choice, modem 2 gets them with it, and modem 3 gets the tone choice but has its port
        // cleared and locked.
        const bool tnc = t == 1 || t == 2;
        if (!tnc)
            PopupRTTYPort()->SetPortName(QString());
        PopupRTTYBaud()->SetEnabled(tnc);
        PopupRTTYPort()->SetEnabled(tnc);
        for (int n = 1; n <= 8; ++n)
            EditRTTY(n)->SetEnabled(true);
    });
    On("PopupRTTYPort_Change", [this](fw::Control &) {
        Mark(Rtty);
        CheckClash(PopupRTTYPort(), {PopupCW(), kUsedForCw}, {PopupPort(), kUsedForTrcvr});
    });

    On("PopMicroHamPort_Change", [this](fw::Control &) {
        Mark(General);
        const bool none = PopMicroHamPort()->ListIndex() == 0;
        for (fw::CheckBox *box :
             {CheckMHRTTY(), CheckMHTRX(), CheckMHCW(), CheckMHVoice(), CheckMHAFSK(), CheckMHPSK()}) {
            box->SetEnabled(!none);
            // SetValue runs the box's own handler, which gives back what the box had locked:
            // unticking CheckMHTRX enables the radio port again if a radio is chosen.
            if (none)
                box->SetValue(false);
        }
    });
    On("CheckMHCW_Action", [this](fw::Control &) {
        Mark(General);
        if (CheckMHCW()->Value()) {
            // PopupInterface_Change does not run when the choice was 1 already, so the port is
            // cleared and locked here as well.
            PopupInterface()->SetListIndex(1);
            PopupInterface()->SetEnabled(false);
            PopupCW()->SetPortName(QString());
            PopupCW()->SetEnabled(false);
        } else {
            // The interface chosen before ticking is not remembered; the choice goes back to row
            // 0. While loading, the stored interface is chosen after this box and replaces it.
            PopupInterface()->SetListIndex(0);
            PopupInterface()->SetEnabled(true);
        }
    });
    On("CheckMHTRX_Action", [this](fw::Control &) {
        Mark(General);
        const bool trx = CheckMHTRX()->Value();
        for (fw::CheckBox *box : {CheckXon(), CheckRTS(), CheckDTR()})
            box->SetEnabled(!trx);
        if (trx) {
            PopupPort()->SetPortName(QString());
            PopupPort()->SetEnabled(false);
        } else if (PopTRCVR()->ListIndex() > 0) {
            PopupPort()->SetEnabled(true);
        }
    });
    On("CheckMHRTTY_Action", [this](fw::Control &) {
        Mark(General);
        Exclusive(CheckMHRTTY(), CheckMHAFSK());
    });
    On("CheckMHAFSK_Action", [this](fw::Control &) {
        Mark(General);
        Exclusive(CheckMHAFSK(), CheckMHRTTY());
    });

    const struct {
        const char *handler;
        Page page;
    } marks[] = {
        {"PopupBaud_Change", Trcvr},      {"PopupBits_Change", Trcvr},       {"PopupParity_Change", Trcvr},
        {"PopupStopbits_Change", Trcvr},  {"CheckXon_Action", Trcvr},        {"PopTS_Change", Trcvr},
        {"CheckReqToSend_Action", Cw},    {"CheckDataTermReady_Action", Cw}, {"CheckUseDTR_Action", Cw},
        {"PopupRTTYBaud_Change", Rtty},   {"PopupRTTYTrxMode_Change", Rtty}, {"CheckMHPSK_Action", General},
        {"CheckMHVoice_Action", General},
    };
    // The page is copied into the handler because the marks array is gone once AddPortHandlers
    // returns, before the handler runs.
    for (const auto &m : marks)
        On(QString::fromLatin1(m.handler), [this, page = m.page](fw::Control &) { Mark(page); });
}

} // namespace tarvik
