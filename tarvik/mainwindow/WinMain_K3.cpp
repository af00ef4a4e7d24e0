// The K3 panel's and the memory pad's hooks into the main window: the panel
// writes through the rig write path and tunes with the set-frequency
// operation; replies for the panel go to it while it is open; the pad's
// recall fills the entry line and tunes the radio (logging drops the pad's
// rows of the logged station: WinMain_LogEvents.cpp).
#include "tarvik/mainwindow/WinMain.h"

#include "common/country/DXCC.h"
#include "tarvik/bandmap/MemPadList.h"
#include "tarvik/core/AppState.h"
#include "tarvik/rig/K3Control.h"
#include "tarvik/rig/protocol/TRCVR.h"
#include "tarvik/windows/WinK3.h"
#include "tarvik/windows/WinMemPad.h"

namespace tarvik {

// Carries the panel's requests to the main window. It keeps no pointer to the window but asks for
// it at each call, so a request made while none is open does nothing or gets a neutral answer:
// false, 0 or the base class's clock.
class MainK3Host : public TRCVR::K3Host {
public:
    bool RadioIsK3() const override {
        WinMain *w = WinMain::InstanceIfOpen();
        return w && TRCVR::Caps(w->Rig().state.TRXType).panel;
    }
    void Write(const QByteArray &text) override {
        if (WinMain *w = WinMain::InstanceIfOpen())
            w->TxWrite(text);
    }
    // The command is built from the rig's current state and sent through RunRig, as for a
    // frequency set from the entry line.
    void SetVfo(bool vfoB, double kHz) override {
        WinMain *w = WinMain::InstanceIfOpen();
        if (!w)
            return;
        const TRCVR::RigState &s = w->Rig().state;
        w->RunRig(vfoB ? TRCVR::SetVFOB(s, kHz) : TRCVR::SetVFOA(s, kHz));
    }
    qint32 RTTYTrxMode() const override {
        WinMain *w = WinMain::InstanceIfOpen();
        return w ? w->Rig().state.RTTYTrxMode : 0;
    }
    qint32 BandOf(double kHz) const override { return DXCC::QRGtoxBand(kHz); }
    void SetLastMenuNumber(qint32 item) override {
        if (WinMain *w = WinMain::InstanceIfOpen())
            w->Rig().state.K3LastMenuNumber = item;
    }
    // A reference must be returned even with no window, hence the base class's clock as the
    // fallback.
    TRCVR::Clock &RigClock() override {
        WinMain *w = WinMain::InstanceIfOpen();
        return w ? w->Rig().clock() : K3Host::RigClock();
    }
};

class MainMemPadHost : public bandmap::MemPadHost {
public:
    // Fills in the call, tunes, sets the mode, then brings the window to the front with the caret
    // in the call field.
    void Recall(const bandmap::MemPadRecall &r) override {
        WinMain *w = WinMain::InstanceIfOpen();
        if (!w)
            return;
        w->Entry().EditCall->SetText(r.call);
        // The frequency is optional: a recall without one leaves the VFO alone but still sets the
        // mode.
        if (r.kHz)
            w->RunRig(TRCVR::SetVFOA(w->Rig().state, *r.kHz));
        w->RunRig(TRCVR::SetMode(w->Rig().state, r.mode, r.band, w->RigCommandContext()));
        w->Show();
        w->raise();
        w->activateWindow();
        w->Entry().EditCall->SetFocus();
        w->Entry().EditCall->SetSelStart(20);
    }
};

namespace {
// Built at first use and kept until the program ends, so the pointer registered below outlives the
// window.
MainK3Host &K3HostObject() {
    static MainK3Host host;
    return host;
}
MainMemPadHost &PadHostObject() {
    static MainMemPadHost host;
    return host;
}
} // namespace

void WinMain::InstallK3Hooks() {
    TRCVR::SetK3Host(&K3HostObject());
    bandmap::SetMemPadHost(&PadHostObject());
    WinMemPad::InstallSink();
}

// Each host is withdrawn only if it is still the current one; a host that someone else has set
// since stays in place.
void WinMain::RemoveK3Hooks() {
    if (&TRCVR::CurrentK3Host() == &K3HostObject())
        TRCVR::SetK3Host(nullptr);
    if (&bandmap::CurrentMemPadHost() == &PadHostObject())
        bandmap::SetMemPadHost(nullptr);
}

// Replies that carry nothing for the panel end here, before the panel is looked up.
void WinMain::ShowK3Effects(const TRCVR::ReplyEffects &e) {
    const TRCVR::K3PanelEffects &p = e.panel;
    const bool any = p.transmitting || p.split || p.vfoA || p.vfoB || p.modeA || p.modeB || p.subDataA ||
                     p.menuParameter || p.reply;
    if (!any)
        return;
    if (WinK3 *panel = WinK3::IfOpen())
        panel->ShowReply(p);
}

// The reply is decoded only while the panel is open and the selected radio type has one.
void WinMain::ShowK3Speed(const QByteArray &reply) {
    if (WinK3 *panel = WinK3::IfOpen())
        if (TRCVR::Caps(Rig().state.TRXType).panel)
            panel->ShowSpeed(TRCVR::KeyerSpeedOf(reply));
}

// Until the panel's model holds a reported bank, the caller's guess is returned. After that a
// stored true gives 2 and a stored false gives 1, whatever the guess.
int WinMain::K3ReportedBank(int guess) const {
    WinK3 *panel = WinK3::IfOpen();
    if (!panel || !panel->Control().model.bank2)
        return guess;
    return *panel->Control().model.bank2 ? 2 : 1;
}

} // namespace tarvik
