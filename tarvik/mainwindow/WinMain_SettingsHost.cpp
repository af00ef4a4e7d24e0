// The main window as the settings window's host: the state and the serial
// devices the settings window shows, the apply step that takes saved settings
// into the shared state and the controls, and the restart of the ports.
#include "tarvik/mainwindow/WinMain.h"

#include "framework/core/SerialPort.h"
#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/rig/PortSettings.h"
#include "tarvik/settings/OwnStation.h"
#include "tarvik/settings/SettingsHost.h"

namespace tarvik {

namespace {

// What the main window shows and runs for saved settings.
void ShowEffects(WinMain &m, const settings::ApplyEffects &fx) {
    m.StaticMyCall->SetText(fx.myCallLabel);
    m.StaticStation->SetText(fx.stationLabel);
    m.StaticOp->SetText(fx.opLabel);
    m.CalcMySun();
    if (fx.numRXMask)
        m.Entry().EditNumRX->SetMask(*fx.numRXMask);
    if (fx.numTXMask)
        m.Entry().EditNumTX->SetMask(*fx.numTXMask);
    if (fx.numTXReadOnly) {
        m.Entry().EditNumTX->SetReadOnly(*fx.numTXReadOnly);
        m.FollowReadOnly(m.Entry().EditNumTX);
    }
    if (fx.numTXText)
        m.Entry().EditNumTX->SetText(*fx.numTXText);
    if (fx.myLocatorLabel)
        m.Entry().StaticMyLocator->SetText(*fx.myLocatorLabel);
    if (fx.rxReverseMark)
        m.SetMenuMark(QStringLiteral("RTTYRXReverse"), *fx.rxReverseMark);
    if (fx.txReverseMark)
        m.SetMenuMark(QStringLiteral("RTTYTXReverse"), *fx.txReverseMark);
    if (fx.receiveTextSize)
        m.EditRTTY->SetTextSize(*fx.receiveTextSize);
    if (fx.rttyInit)
        m.RTTYInit();
    if (fx.bpskInit)
        m.BPSKInit();
    if (fx.hellInit)
        m.HellInit();
    if (fx.autoCqPeriod)
        m.TimerAutoCQ->SetPeriod(*fx.autoCqPeriod);
    if (fx.closeRttyPort && m.RTTY)
        m.RTTY->Close();
    m.CalcAllOnOff(0);
    m.CalcOpOnOff(0);
    if (fx.restartLan)
        m.RestartLan();
    if (fx.macroCaptions)
        for (int n = 1; n <= 8; ++n)
            if (fw::BevelButton *b = m.BevelSendMacro(n))
                b->SetCaption((*fx.macroCaptions)[n]);
}

class MainWindowHost final : public settings::SettingsHost {
public:
    explicit MainWindowHost(WinMain &w) : w_(w) {}
    ~MainWindowHost() override {
        if (settings::InstalledHost() == this)
            settings::SetHost(nullptr);
    }

    const MainState &State() const override { return w_.State(); }
    QStringList SerialPorts() const override { return TRCVR::SerialDevices(); }

    // The apply step: the shared state first, then what the window shows.
    void ApplySettings(const settings::ApplyInput &in) override {
        settings::ApplyContext ctx;
        ctx.modeIndex = w_.EntryMode() - 1;
        ctx.modeText = w_.EntryModeText();
        ctx.nextSerial = [this] { return w_.GetNextTxNumber(); };
        ctx.definitionTx = settings::CurrentDefinition().nextTxNumber;
        ShowEffects(w_, settings::ApplySettings(in, ctx, w_.State()));
        // The spot feed takes its filters, the cluster list and the choice of spots via the
        // LAN (an open terminal shows them).
        if (cluster::SpotFeed *feed = w_.Feed())
            feed->ApplySettings(in.prefs, in.changed[int(PrefGroup::Cluster)],
                                in.changed[int(PrefGroup::Network)], in.prefs.UseDX);
    }

    // The keyer's and the router's ports first: the radio's port set-up reads
    // whether the router now controls the radio. The radio then goes the way
    // of TRCVR > Reset TRCVR: its port re-opened and its start-up sent.
    void ReopenPorts(const settings::PortRestart &ports) override {
        if (ports.keyer)
            w_.InitCWPort();
        if (ports.router)
            w_.InitMicoHamPort();
        if (ports.radio)
            w_._TRCVRResetTRCVR_Action();
    }

private:
    WinMain &w_;
};

} // namespace

// The latest main window is the settings window's host until it goes.
void WinMain::InstallSettingsHost() {
    settingsHost_ = std::make_unique<MainWindowHost>(*this);
    settings::SetHost(settingsHost_.get());
}

} // namespace tarvik
