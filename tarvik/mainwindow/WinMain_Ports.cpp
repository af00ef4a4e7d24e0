// The serial ports, the LAN group socket, the local socket to the country
// editor, the background jobs and the voice keyer's player. All are made with
// the window and left closed; the parts that own them open them.
#include "tarvik/mainwindow/WinMain.h"

#include "framework/core/SerialPort.h"
#include "framework/core/UdpGroupSocket.h"
#include "framework/gui/media/MediaSoundPlayer.h"
#include "tarvik/rig/PortSettings.h"

namespace tarvik {

namespace {
struct SerialSpec {
    const char *name;
    fw::SerialPort *WinMain::*slot;
    void (WinMain::*dataAvailable)();
    int rate, bits, parity, stop;
    bool dtrFlow;
};

// Rate and data-bits indices as the settings store them (13 57600, 2 1200,
// 15 the rate above 115200; 3 eight bits).
const SerialSpec kSerialPorts[] = {
    {"TX", &WinMain::TX, &WinMain::TX_DataAvailable, 13, 3, 0, 0, false},
    {"Keyer", &WinMain::Keyer, &WinMain::Keyer_DataAvailable, 2, 3, 0, 2, false},
    {"RTTY", &WinMain::RTTY, &WinMain::RTTY_DataAvailable, 2, 3, 0, 0, true},
    {"microKeyer", &WinMain::microKeyer, &WinMain::microKeyer_DataAvailable, 15, 3, 0, 0, false},
};
} // namespace

void WinMain::CreateDevices() {
    auto player = std::make_unique<fw::MediaSoundPlayer>();
    player->Started = [this] { MovieVoiceKeyer_Play(); };
    player->Stopped = [this] { MovieVoiceKeyer_Stop(); };
    MovieVoiceKeyer = std::move(player);
    Register("MovieVoiceKeyer", Kind::MoviePlayer);

    CheckPartitial1 = std::make_unique<CheckPartitial>();
    Register("CheckPartitial1", Kind::Thread);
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
void WinMain::ClosePorts() {
    ReleaseTune();
    if (rig_) {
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
