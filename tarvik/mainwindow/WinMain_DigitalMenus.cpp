// The RTTY and BPSK menus: transmit, receive, reverse and reset of the interface in
// use, and the view commands (the modem program's windows, the tuning aid).
#include "framework/core/SerialPort.h"
#include "tarvik/digital/Tnc.h"
#include "tarvik/mainwindow/WinMain_DigitalSide.h"
#include "tarvik/rig/MicroHam.h"

namespace tarvik {

namespace dg = digital;

bool WinMain::_RTTYResetTNC_Action() {
    RTTYInit();
    return false;
}

bool WinMain::_BPSKResetModem_Action() {
    BPSKInit();
    return false;
}

static void TncWrite(WinMain &w, const QByteArray &bytes) {
    if (!bytes.isEmpty() && w.RTTY->IsOpen())
        w.RTTY->Write(bytes);
}

bool WinMain::_RTTYTransmit_Action() {
    DigitalState &d = state_.digital;
    if (state_.microHAM.UseRTTY) {
        d.RXtoGo = false;
        DigitalKeyed(*this);
        microHAM::FSKTransmit();
        return false;
    }
    switch (d.RTTYInterface) {
    case 1:
    case 2:
        TncWrite(*this, dg::tnc::Transmit(d.RTTYInterface));
        DigitalKeyed(*this);
        break;
    case 3:
    case 4:
        EditRTTY->AppendStyled("\n", dg::tnc::ReceivedColour());
        Modem().TXCocoa(dg::RttyModemName(d.RTTYInterface));
        DigitalKeyed(*this);
        break;
    case 5:
        if (TimerK3RTTY->Mode() == fw::Timer::ModeOff)
            EditRTTY->AppendStyled("\n", dg::tnc::ReceivedColour());
        K3PanelPoll(false);
        if (d.RTTYtoSend.isEmpty())
            d.RTTYtoSend = QStringLiteral(".");
        TimerCocoaPoll->SetMode(fw::Timer::ModeOff);
        d.PTTshouldBeOn = true;
        TimerK3RTTY->SetPeriod(dg::kK3FirstMs);
        TimerK3RTTY->SetMode(fw::Timer::ModeMultiple);
        DigitalKeyed(*this);
        break;
    default:
        break;
    }
    return false;
}

bool WinMain::_RTTYReceive_Action() {
    DigitalState &d = state_.digital;
    if (state_.microHAM.UseRTTY) {
        d.RXtoGo = true;
        microHAM::FSKReceive();
        Digital().guard.Released();
        return false;
    }
    switch (d.RTTYInterface) {
    case 1:
    case 2:
        TncWrite(*this, dg::tnc::Receive(d.RTTYInterface));
        Digital().guard.Released();
        break;
    case 3:
    case 4:
        Modem().RXCocoa(dg::RttyModemName(d.RTTYInterface));
        Digital().guard.Released();
        break;
    case 5:
        d.RXtoGo = true;
        break;
    default:
        break;
    }
    return false;
}

// The reverse switches: the menu mark and the state kept equal, then the interface told.
static void Reverse(WinMain &w, bool txSide) {
    DigitalState &d = w.State().digital;
    const QString item = txSide ? "RTTYTXReverse" : "RTTYRXReverse";
    const bool on = !w.MenuMark(item);
    w.SetMenuMark(item, on);
    (txSide ? d.TXRev : d.RXRev) = on;
    const bool rx = w.MenuMark("RTTYRXReverse"), tx = w.MenuMark("RTTYTXReverse");
    if (txSide && w.State().microHAM.UseRTTY) {
        microHAM::SetRevers(d.TXRev);
        return;
    }
    switch (d.RTTYInterface) {
    case 1:
    case 2:
        TncWrite(w, dg::tnc::Reverse(d.RTTYInterface, txSide, rx, tx));
        break;
    case 3:
        w.Modem().SetReversCocoa("RTTY", d.RXRev, d.TXRev);
        break;
    case 4:
        w.Modem().SetReversCocoa(txSide ? "WIDERTTY" : "WideRTTY", d.RXRev, d.TXRev);
        break;
    case 5:
        if (!txSide)
            w.Modem().SetReversCocoa("WideRTTY", d.RXRev, d.TXRev);
        break;
    default:
        break;
    }
}

bool WinMain::_RTTYTXReverse_Action() {
    Reverse(*this, true);
    return false;
}

bool WinMain::_RTTYRXReverse_Action() {
    Reverse(*this, false);
    return false;
}

bool WinMain::_BPSKTransmit_Action() {
    if (state_.digital.BPSKInterface != 1)
        return false;
    EditRTTY->AppendStyled("\n", dg::tnc::ReceivedColour());
    Modem().TXCocoa("BPSK");
    DigitalKeyed(*this);
    return false;
}

bool WinMain::_BPSKReceive_Action() {
    if (state_.digital.BPSKInterface != 1)
        return false;
    Modem().RXCocoa("BPSK");
    Digital().guard.Released();
    return false;
}

// The tuning aid shown or hidden by its menu item; the pictures start anew.
static void ToggleTuningAid(WinMain &w, const QString &item, bool psk) {
    WinMain::DigitalSide &side = w.Digital();
    const bool show = !w.MenuMark(item);
    w.SetMenuMark(item, show);
    side.pic = QImage(dg::kColumns, dg::kRows, QImage::Format_ARGB32);
    side.pic.fill(Qt::transparent);
    side.tones = side.pic;
    w.EditRTTY->SetWidth(show ? 516 : 706);
    w.CanSpectrum->SetVisible(show);
    w.CanTones->SetVisible(show);
    w.BevelRestore->SetVisible(show && !psk);
    w.BevelTxLock->SetVisible(show);
    w.PopSpectrum->SetVisible(show);
    w.PopPSKMode->SetVisible(show && psk);
    w.GroupLED->SetVisible(show);
    w.PopDB->SetVisible(show && w.PopSpectrum->ListIndex() == 1);
    w.CanSpectrum->Refresh();
    w.CanTones->Refresh();
}

bool WinMain::DigitalViewCommand(const QString &item) {
    const DigitalState &d = state_.digital;
    if (item == "RTTYShowcMWindow" || item == "BPSKShowcMMainWindow") {
        const bool on = !MenuMark(item);
        SetMenuMark(item, on);
        Modem().ShowMainWindow(on);
    } else if (item == "RTTYShowcMControls") {
        Modem().ShowControlWindow("WIDERTTY", true);
    } else if (item == "RTTYShowcMConfigpanel") {
        if (d.RTTYInterface == 4 || d.RTTYInterface == 5)
            Modem().ShowConfigPanel("WIDERTTY");
    } else if (item == "BPSKShowcMConfigPanel") {
        if (d.BPSKInterface == 1)
            Modem().ShowConfigPanel("BPSK");
    } else if (item == "RTTYShowcMSpectrum") {
        Modem().ShowSpectrum();
    } else if (item == "RTTYShowSpectrum") {
        ToggleTuningAid(*this, item, false);
    } else if (item == "BPSKShowSpectrum") {
        ToggleTuningAid(*this, item, true);
    }
    return true;
}

} // namespace tarvik
