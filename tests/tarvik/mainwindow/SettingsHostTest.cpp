// The main window as the settings window's host: the settings window shows the
// running values, what a save hands over reaches the shared state, the labels,
// the sent-exchange field, the menu marks and the macro buttons, and a save
// with the radio's page changed re-opens the radio's port and starts the radio.
#include "RigWindowSupport.h"

#include "common/country/DXCC.h"
#include "framework/gui/Dialogs.h"
#include "tarvik/settings/Preferences.h"
#include "tarvik/settings/SettingsHost.h"
#include "tarvik/settings/ui/WinConfig.h"

#include <QFile>

namespace {

using tarvik::WinConfig;

class SettingsHost : public wintest::MainWindowTest {
protected:
    void SetUp() override {
        if (auto *c = fw::InstanceIfOpen<WinConfig>())
            c->Discard();
        MainWindowTest::SetUp();
        QFile::remove(tarvik::Preferences::File());
        tarvik::MainState &s = w->State();
        s.own.MyLocator = "JO62QM";
        s.own.op = "DL1ABC";
        s.own.station = "TX1";
    }
    void TearDown() override {
        if (auto *c = fw::InstanceIfOpen<WinConfig>())
            c->Discard();
        QFile::remove(tarvik::Preferences::File());
        DXCC::ResetQrgToDefaults();
        MainWindowTest::TearDown();
    }
    static WinConfig &Settings() { return fw::Instance<WinConfig>(); }
};

TEST_F(SettingsHost, TheMainWindowIsTheHostWhileItLives) {
    EXPECT_EQ(&tarvik::settings::Host().State(), &w->State());
    w->State().own.MyCall = "DL1ABC";
    w->State().keyer.CWText[2] = "TU ";
    WinConfig &c = Settings();
    EXPECT_EQ(c.EditMyCall()->Text(), "DL1ABC");
    EXPECT_EQ(c.EditCW(2)->Text(), "TU");
    c.Close();
    tarvik::WinMain::ReleaseInstance();
    w = nullptr;
    EXPECT_EQ(tarvik::settings::InstalledHost(), nullptr) << "a gone window is nobody's host";
}

TEST_F(SettingsHost, ASaveReachesTheStateAndTheControls) {
    w->Entry().PopMode->SetListIndex(0); // CW: the CW captions on the macro buttons
    WinConfig &c = Settings();
    c.EditMyCall()->SetText("DL9ZZZ");
    c.EditStation()->SetText("TX2");
    c.EditOp()->SetText("DK2XY");
    c.EditCW(1)->SetText("CQ TEST %MYCALL");
    c.EditCWBevel(1)->SetText(" CQ ");
    c.CheckRXRev()->SetValue(true);
    c.ListQRG()->EditCellText(1, 1, "3510,5");
    c.PushSave()->Push();
    ASSERT_TRUE(c.IsClosed());

    const tarvik::MainState &s = w->State();
    EXPECT_EQ(s.own.MyCall, "DL9ZZZ");
    EXPECT_EQ(s.own.station, "TX2");
    EXPECT_EQ(s.keyer.CWText[1], "CQ TEST %MYCALL ");
    EXPECT_TRUE(s.digital.RXRev);
    EXPECT_EQ(DXCC::qrg[2][1], 3510.5);
    EXPECT_EQ(w->StaticMyCall->Text(), "DL9ZZZ");
    EXPECT_EQ(w->StaticStation->Text(), "TX: TX2");
    EXPECT_EQ(w->StaticOp->Text(), "op: DK2XY");
    EXPECT_EQ(w->BevelSendMacro(1)->Caption(), "CQ");
    EXPECT_TRUE(w->MenuMark("RTTYRXReverse"));
}

// File > Preferences > Save with the TRCVR page changed: the radio's port is
// re-opened and the radio gets its start-up commands, as with TRCVR > Reset TRCVR.
class SettingsSaveRadio : public wintest::RigWindowTest {
protected:
    void SetUp() override {
        if (auto *c = fw::InstanceIfOpen<WinConfig>())
            c->Discard();
        RigWindowTest::SetUp();
    }
    void TearDown() override {
        if (auto *c = fw::InstanceIfOpen<WinConfig>())
            c->Discard();
        RigWindowTest::TearDown();
    }
};

TEST_F(SettingsSaveRadio, SaveWithTheRadioPageChangedStartsTheRadio) {
    const QString device = pty->A();
    wintest::WritePrefs([&](plistDict &p) {
        p.SetString("TRCVRPortName", device);
        p.SetInteger("TRCVRType", 16);
    });
    w->State().own.MyLocator = "JO62QM";
    w->State().own.op = "DL1ABC";
    WinConfig &c = fw::Instance<WinConfig>();
    ASSERT_EQ(c.PopupPort()->Text(), device);
    c.PopTS(0)->SetListIndex(2);
    ASSERT_TRUE(c.TabChanged[WinConfig::Trcvr]);
    c.PushSave()->Push();
    ASSERT_TRUE(c.IsClosed());
    EXPECT_EQ(w->Rig().state.TRXType, 16);
    EXPECT_TRUE(far.WaitFor("IF;AI2;FR0;FT0;")) << far.received.toStdString();
}

TEST_F(SettingsSaveRadio, SaveWithTheRadioPageUnchangedLeavesTheRadioAlone) {
    OpenRadio(16);
    w->State().own.MyLocator = "JO62QM";
    w->State().own.op = "DL1ABC";
    WinConfig &c = fw::Instance<WinConfig>();
    c.EditStation()->SetText("TX2");
    c.PushSave()->Push();
    ASSERT_TRUE(c.IsClosed());
    far.Settle(300);
    EXPECT_EQ(far.received, "");
}

// Ports named in the preferences by a device path the system does not list
// (a /dev/serial/by-id/ name, a virtual port) open as listed ones do.
class TypedPortPath : public wintest::RigWindowTest {
protected:
    void SetUp() override {
        RigWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The system's list without the pseudo-terminal: only its path names it.
        TRCVR::SetSerialDevicesSource([] { return QStringList{"ttyS0"}; });
    }
};

TEST_F(TypedPortPath, TheRadioPortOpensByItsPath) {
    const QString path = pty->A();
    wintest::WritePrefs([&](plistDict &p) {
        p.SetString("TRCVRPortName", path);
        p.SetInteger("TRCVRType", 16);
    });
    w->InitTXPort();
    ASSERT_EQ(w->Rig().state.TRXType, 16);
    w->TxWrite("FA00014025000;");
    EXPECT_TRUE(far.WaitFor("FA00014025000;"));
}

TEST_F(TypedPortPath, TheKeyerAndRouterPortsOpenByTheirPaths) {
    const QString path = pty->A();
    wintest::WritePrefs([&](plistDict &p) {
        p.SetString("microHAMport", path);
        p.SetBoolean("UseMHPSK", true);
    });
    w->InitMicoHamPort();
    EXPECT_TRUE(w->microKeyer->IsOpen());
    w->microKeyer->Close();
    wintest::WritePrefs([&](plistDict &p) {
        p.SetString("microHAMport", "None");
        p.SetInteger("CWInterface", 1);
        p.SetString("CWPortName", path);
    });
    w->InitCWPort();
    EXPECT_TRUE(w->Keyer->IsOpen());
    EXPECT_EQ(w->State().keyer.CWInterface, 1);
}

TEST_F(TypedPortPath, APathWithNoDeviceIsReported) {
    const QString path = "/dev/serial/by-id/usb-nothing-here-if00-port0";
    wintest::WritePrefs([&](plistDict &p) {
        p.SetString("TRCVRPortName", path);
        p.SetInteger("TRCVRType", 16);
    });
    fw::DialogScript::Push("OK");
    w->InitTXPort();
    EXPECT_EQ(fw::DialogScript::Last().text, "Can't find port for TRCVR: " + path);
    EXPECT_EQ(w->Rig().state.TRXType, 0);
}

} // namespace
