// The serial ports, the LAN group socket, the local socket to the country
// editor, the background jobs and the voice keyer's player. All are made with
// the window and left closed; the parts that own them open them.
#include "tarvik/mainwindow/WinMain.h"

#include "framework/core/SerialPort.h"
#include "framework/core/UdpGroupSocket.h"
#include "framework/gui/media/MediaSoundPlayer.h"

#include "tarvik/rig/LostPorts.h"
#include "tarvik/rig/MicroHamDriver.h"
#include "tarvik/rig/PortSettings.h"
#include "tarvik/rig/protocol/TRCVR.h"
#include <QScopedValueRollback>

namespace tarvik {

namespace {
struct SerialSpec {
    const char *name;
    fw::SerialPort *WinMain::*slot;
    void (WinMain::*dataAvailable)();
    int rate, bits, parity, stop;
    bool dtrFlow;
    const char *word; // the device, as the operator is told it is lost
};

// Rate and data-bits indices as the settings store them (13 57600, 2 1200,
// 15 the rate above 115200; 3 eight bits).
const SerialSpec kSerialPorts[] = {
    {"TX", &WinMain::TX, &WinMain::TX_DataAvailable, 13, 3, 0, 0, false, "TRCVR"},
    {"Keyer", &WinMain::Keyer, &WinMain::Keyer_DataAvailable, 2, 3, 0, 2, false, "WinKey"},
    {"RTTY", &WinMain::RTTY, &WinMain::RTTY_DataAvailable, 2, 3, 0, 0, true, "TNC"},
    {"microKeyer", &WinMain::microKeyer, &WinMain::microKeyer_DataAvailable, 15, 3, 0, 0, false, "microHAM"},
};
const QColor kLostColour(255, 0, 0);
} // namespace

// A lost port is reported in the status line, where the report comes back after each call
// check until the port is back; it is tried again on the radio link's clock, and its device
// started again once it is back.
TRCVR::LostPorts &WinMain::LostDevices() {
    if (!lostPorts_)
        lostPorts_ = std::make_unique<TRCVR::LostPorts>(
            [this]() -> TRCVR::Clock & { return Rig().clock(); },
            [this](const QString &text) { ShowLostPort(text); },
            [this](const QString &text) { entry_->WithdrawStandingStatus(text); });
    return *lostPorts_;
}

bool WinMain::LostAtStart(fw::SerialPort *port) {
    if (!starting_)
        return false;
    for (const SerialSpec &s : kSerialPorts)
        if (this->*s.slot == port)
            LostDevices().Lost(static_cast<int>(&s - kSerialPorts), port->PortName(), port->ErrorString());
    return true;
}

void WinMain::ShowLostPort(const QString &text, bool standing) {
    if (standing)
        entry_->AddStandingStatus(text, kLostColour);
    else
        entry_->ShowStatus(text, kLostColour);
}

void WinMain::RestartDevice(fw::SerialPort *port) {
    // Unbidden: a device that does not start again is lost again, not told in a box.
    const QScopedValueRollback unbidden(starting_, true);
    if (port == TX) {
        InitTXPort();
        RunRig(TRCVR::TXInit(Rig().state, RigCommandContext()));
    } else if (port == Keyer) {
        InitCWPort();
    } else if (port == microKeyer) {
        InitMicoHamPort();
    } else if (port == RTTY) {
        RTTYInit();
    }
}

void WinMain::PortLost(int id, fw::SerialPort *port, const QString &reason) {
    if (port == TX && rig_) { // nothing more for the radio, no line kept keyed
        rig_->Cancel();
        rig_->keyer.Abort();
        rig_->keyer.Release();
    }
    if (port == microKeyer && router_)
        router_->Reset(); // set-ups and FSK through the router end; nothing keeps writing
    LostDevices().Lost(id, port->PortName(), reason);
}

void WinMain::CreateDevices() {
    auto player = std::make_unique<fw::MediaSoundPlayer>();
    player->Started = [this] { MovieVoiceKeyer_Play(); };
    player->Stopped = [this] { MovieVoiceKeyer_Stop(); };
    MovieVoiceKeyer = std::move(player);
    Register("MovieVoiceKeyer", Kind::MoviePlayer);

    StatThread1 = std::make_unique<StatThread>();
    Register("StatThread1", Kind::Thread);

    auto makePort = [this](const SerialSpec &s) {
        auto *port = new fw::SerialPort(this);
        port->setObjectName(s.name);
        port->SetRateIndex(s.rate);
        port->SetDataBitsIndex(s.bits);
        port->SetParity(s.parity);
        port->SetStopBitsIndex(s.stop);
        port->SetDTRFlow(s.dtrFlow);
        port->DataAvailable = [this, handler = s.dataAvailable] { (this->*handler)(); };
        const int id = static_cast<int>(&s - kSerialPorts);
        LostDevices().Add(id, {QString::fromLatin1(s.word), [port] { return port->IsOpen(); },
                               [port] { return port->Open(port->PortName()); },
                               [this, port] { RestartDevice(port); }});
        port->Lost = [this, id, port](const QString &reason) { PortLost(id, port, reason); };
        this->*s.slot = port;
        Register(s.name, Kind::Serial);
    };
    makePort(kSerialPorts[0]);
    makePort(kSerialPorts[1]);
    makePort(kSerialPorts[2]);

    AutoLAN = new fw::UdpGroupSocket(this);
    AutoLAN->setObjectName("AutoLAN");
    AutoLAN->SendToSelf = false;
    AutoLAN->MemberLeft = [this](const QString &m) { AutoLAN_MemberLeft(m); };
    AutoLAN->MemberJoined = [this](const QString &m) { AutoLAN_MemberJoined(m); };
    AutoLAN->ReceivedMessage = [this](const QString &sender, int command, const QString &text) {
        AutoLAN_ReceivedMessage(sender, command, text);
    };
    AutoLAN->Error = [this](int code) { AutoLAN_Error(code); };
    Register("AutoLAN", Kind::GroupSocket);

    makePort(kSerialPorts[3]);
    CreateRouterDriver();

    CWThread1 = std::make_unique<CWThread>();
    Register("CWThread1", Kind::Thread);

    // The country editor's socket, in the per-user runtime folder.
    IPCLandlist = new fw::IpcSocket(this);
    IPCLandlist->setObjectName("IPCLandlist");
    IPCLandlist->SetName("LandlisttoTvk");
    IPCLandlist->Error = [this](int) { IPCLandlist_Error(); };
    IPCLandlist->DataAvailable = [this] { IPCLandlist_DataAvailable(); };
    Register("IPCLandlist", Kind::IpcSocket);
}

// No port may stay open, nor a line stay up that keys a transmitter.
// Commands still waiting for the radio (the shut-down's) go out first, their
// pauses slept through: no event loop turns any more.
void WinMain::ClosePorts() {
    ReleaseTune();
    if (router_ && microKeyer && microKeyer->IsOpen())
        router_->Reset(); // no transmitter stays keyed through the router
    for (auto &[lane, runner] : lanes_)
        runner->Clear();
    if (rig_) {
        if (TX && TX->IsOpen())
            rig_->Finish();
        else
            rig_->Cancel();
        rig_->keyer.Abort();
        rig_->keyer.Release();
    }
    for (fw::SerialPort *port : {TX, Keyer, RTTY, microKeyer})
        if (port)
            port->Close();
}

// The first serial device of that name, letter case ignored; -1 for none.
int WinMain::CheckForPort(const QString &name) {
    return TRCVR::FindPort(TRCVR::SerialDevices(), name);
}

} // namespace tarvik
