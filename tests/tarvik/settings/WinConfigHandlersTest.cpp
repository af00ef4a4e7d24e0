// How the settings window's controls keep each other consistent while the
// operator edits: ports and interfaces, the microHAM boxes, the node list,
// the LAN options, the keyer sliders, the voice files and the station fields.
#include "tests/tarvik/settings/WinConfigTestSupport.h"

#include "framework/core/Clock.h"
#include "framework/gui/Dialogs.h"
#include "tarvik/settings/SettingsRules.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>

using namespace settingstest;
using tarvik::WinConfig;

namespace {

class HandlersTest : public WinConfigTest {
protected:
    void SetUp() override {
        WinConfigTest::SetUp();
        fw::DialogScript::ClearShown();
    }
    // Appends a port to the three port popups (same position in each) and the
    // microHAM popup; returns its position in the three.
    int AddPort(const QString &name) {
        for (fw::PopupMenu *pop :
             {win->PopupPort(), win->PopupCW(), win->PopupRTTYPort(), win->PopMicroHamPort()})
            pop->AddRow(name);
        return win->PopupPort()->ListCount() - 1;
    }
    void ClearFlags() { win->TabChanged.fill(false); }
    QString Flags() const {
        QString out;
        for (bool f : win->TabChanged)
            out += f ? '1' : '0';
        return out;
    }
};

TEST_F(HandlersTest, APortAnotherFunctionHoldsIsRefused) {
    const int port = AddPort("ttyTest0");
    win->PopupRTTYInterface()->SetListIndex(1); // a TNC: its port popup is in use
    win->PopupCW()->SetListIndex(port);
    ClearFlags();

    fw::DialogScript::Push("OK");
    const int beeps = fw::BeepCount();
    win->PopupPort()->SetListIndex(port);
    EXPECT_EQ(fw::DialogScript::Last().text, "Port already used for CW !");
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    EXPECT_EQ(win->PopupPort()->ListIndex(), -1);
    EXPECT_EQ(Flags(), "0100000000");

    fw::DialogScript::Push("OK");
    win->PopupRTTYPort()->SetListIndex(port);
    EXPECT_EQ(fw::DialogScript::Last().text, "Port already used for CW !");
    EXPECT_EQ(win->PopupRTTYPort()->ListIndex(), -1);

    win->PopupCW()->SetListIndex(-1);
    EXPECT_FALSE(win->CheckReqToSend()->Enabled()) << "no WinKeyer port: its lines are off";
    win->PopupPort()->SetListIndex(port);
    fw::DialogScript::Push("OK");
    win->PopupCW()->SetListIndex(port);
    EXPECT_EQ(fw::DialogScript::Last().text, "Port already used for TRCVR control !");
    EXPECT_EQ(win->PopupCW()->ListIndex(), -1);

    // The microHAM port takes part in no comparison.
    win->PopMicroHamPort()->SetListIndex(win->PopMicroHamPort()->ListCount() - 1);
    EXPECT_EQ(win->PopupPort()->ListIndex(), port);
}

// A device path typed into a port choice is taken as chosen; a typed name of
// a listed port chooses it; a typed name another function holds is refused.
TEST_F(HandlersTest, APortPathCanBeTyped) {
    const int port = AddPort("ttyTest0");
    win->PopTRCVR()->SetListIndex(16);
    win->PopupInterface()->SetListIndex(1);
    ClearFlags();

    const QString byId = "/dev/serial/by-id/usb-Silicon_Labs_CP2102_0001-if00-port0";
    TypePort(win->PopupPort(), byId);
    EXPECT_EQ(win->PopupPort()->currentText(), byId);
    EXPECT_EQ(win->PopupPort()->ListIndex(), -1);
    EXPECT_EQ(Flags(), "0100000000");
    EXPECT_EQ(win->PopupPort()->ListCount(), port + 1) << "a typed name is no new item";

    TypePort(win->PopupCW(), "TTYTEST0");
    EXPECT_EQ(win->PopupCW()->ListIndex(), port) << "the listed port of that name";
    EXPECT_EQ(win->PopupCW()->currentText(), "ttyTest0");
    EXPECT_TRUE(win->CheckReqToSend()->Enabled()) << "a WinKeyer port: its lines are on";

    fw::DialogScript::Push("OK");
    const int beeps = fw::BeepCount();
    TypePort(win->PopupCW(), byId);
    EXPECT_EQ(fw::DialogScript::Last().text, "Port already used for TRCVR control !");
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    EXPECT_EQ(win->PopupCW()->currentText(), "");
    EXPECT_FALSE(win->CheckReqToSend()->Enabled());

    // A link that leads to the device another popup holds is the same port.
    testsupport::ScratchDir dir;
    const QString device = dir.File("ttyV0");
    ASSERT_TRUE(QFile(device).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(device, dir.File("by-id-link")));
    TypePort(win->PopupCW(), device);
    win->PopupRTTYInterface()->SetListIndex(1); // a TNC: its port popup is in use
    fw::DialogScript::Push("OK");
    TypePort(win->PopupRTTYPort(), dir.File("by-id-link"));
    EXPECT_EQ(fw::DialogScript::Last().text, "Port already used for CW !");
    EXPECT_EQ(win->PopupRTTYPort()->currentText(), "");

    // Erasing the typed name leaves no port.
    TypePort(win->PopupPort(), "");
    EXPECT_EQ(win->PopupPort()->currentText(), "");
    win->EditLocator()->SetText("JO62QM");
    win->EditOp()->SetText("DL1ABC");
    win->PushSave()->Push();
    ASSERT_TRUE(win->IsClosed());
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.applied[0].prefs.TRCVRPortName, "");
}

TEST_F(HandlersTest, TheCwInterfaceGovernsTheKeyerControls) {
    AddPort("ttyTest0");
    const struct {
        int interface;
        bool keyer, winKeyPort, contestSpacing, abbreviate;
    } cases[] = {
        {1, true, true, true, true},   {0, false, false, false, false}, {2, false, false, false, true},
        {3, false, false, true, true}, {4, false, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.interface);
        win->PopupInterface()->SetListIndex(c.interface);
        EXPECT_EQ(win->PopupKeyMode()->Enabled(), c.keyer);
        EXPECT_EQ(win->SliderMin()->Enabled(), c.keyer);
        EXPECT_EQ(win->CheckModeBit(0)->Enabled(), c.keyer);
        EXPECT_EQ(win->StaticTRXKeyer(1)->Enabled(), c.keyer);
        EXPECT_EQ(win->PopupCW()->Enabled(), c.winKeyPort);
        EXPECT_EQ(win->CheckModeBit(5)->Enabled(), c.contestSpacing);
        EXPECT_EQ(win->CheckAbk()->Enabled(), c.abbreviate);
        if (!c.winKeyPort) {
            EXPECT_EQ(win->PopupCW()->ListIndex(), -1);
        }
        EXPECT_TRUE(win->TabChanged[WinConfig::Cw]);
    }
}

TEST_F(HandlersTest, TheRttyModemGovernsPortSpeedAndTones) {
    AddPort("ttyTest0");
    const struct {
        int modem;
        bool port, fontAndTexts, tones, cmTones;
    } cases[] = {
        {1, true, true, false, false}, {2, true, true, true, false},  {3, false, true, true, true},
        {4, false, true, true, true},  {5, false, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.modem);
        win->PopupRTTYInterface()->SetListIndex(c.modem);
        EXPECT_EQ(win->PopupRTTYPort()->Enabled(), c.port);
        EXPECT_EQ(win->PopupRTTYBaud()->Enabled(), c.port);
        EXPECT_EQ(win->EditRTTY(8)->Enabled(), c.fontAndTexts);
        EXPECT_EQ(win->PopRTTYFontSize()->Enabled(), c.fontAndTexts);
        EXPECT_EQ(win->PopTones()->Enabled(), c.tones);
        EXPECT_EQ(win->CheckUseCocoaTones()->Enabled(), c.cmTones);
    }
    // Back to "None": tones and modem tones stay as they were.
    win->PopupRTTYInterface()->SetListIndex(4);
    win->CheckUseCocoaTones()->SetValue(true);
    EXPECT_FALSE(win->PopTones()->Enabled()) << "the modem program's tones";
    win->PopupRTTYInterface()->SetListIndex(0);
    EXPECT_TRUE(win->CheckUseCocoaTones()->Enabled());
    EXPECT_FALSE(win->PopupRTTYBaud()->Enabled());
    win->PopupRTTYInterface()->SetListIndex(1);
    EXPECT_FALSE(win->CheckUseCocoaTones()->Value()) << "a TNC unchecks the modem tones";
    EXPECT_FALSE(win->PopTones()->Enabled());
}

TEST_F(HandlersTest, MicroHamBoxesAndWhatTheyTakeOver) {
    AddPort("ttyTest0");
    win->PopTRCVR()->SetListIndex(12);
    win->PopupInterface()->SetListIndex(2);
    ClearFlags();
    win->PopMicroHamPort()->SetListIndex(win->PopMicroHamPort()->ListCount() - 1);
    EXPECT_TRUE(win->CheckMHCW()->Enabled());

    win->CheckMHCW()->SetValue(true);
    EXPECT_EQ(win->PopupInterface()->Text(), "WinKey");
    EXPECT_FALSE(win->PopupInterface()->Enabled());
    EXPECT_FALSE(win->PopupCW()->Enabled());
    EXPECT_EQ(win->PopupCW()->ListIndex(), -1);

    win->CheckMHTRX()->SetValue(true);
    EXPECT_FALSE(win->PopupPort()->Enabled());
    EXPECT_FALSE(win->CheckRTS()->Enabled());
    EXPECT_TRUE(win->CheckTXUseCTS()->Enabled());
    win->PopTRCVR()->SetListIndex(1);
    EXPECT_FALSE(win->PopupPort()->Enabled()) << "the microHAM keeps the radio";

    win->CheckMHAFSK()->SetValue(true);
    win->CheckMHRTTY()->SetValue(true);
    EXPECT_FALSE(win->CheckMHAFSK()->Value());

    // "None" unchecks all six; the CW interface is free again, at "None".
    win->PopMicroHamPort()->SetListIndex(0);
    for (fw::CheckBox *b : {win->CheckMHCW(), win->CheckMHRTTY(), win->CheckMHTRX(), win->CheckMHAFSK(),
                            win->CheckMHPSK(), win->CheckMHVoice()}) {
        EXPECT_FALSE(b->Value());
        EXPECT_FALSE(b->Enabled());
    }
    EXPECT_EQ(win->PopupInterface()->Text(), "None");
    EXPECT_TRUE(win->PopupInterface()->Enabled());
    EXPECT_TRUE(win->PopupPort()->Enabled());
    EXPECT_TRUE(win->CheckRTS()->Enabled());
    EXPECT_EQ(Flags(), "1110000000");
}

TEST_F(HandlersTest, ExclusiveLineOptions) {
    const struct {
        fw::CheckBox *(WinConfig::*box)() const;
        fw::CheckBox *(WinConfig::*other)() const;
    } pairs[] = {
        {&WinConfig::CheckRTS, &WinConfig::CheckTXUseCTS}, {&WinConfig::CheckTXUseCTS, &WinConfig::CheckRTS},
        {&WinConfig::CheckDTR, &WinConfig::CheckTXUseDTR}, {&WinConfig::CheckTXUseDTR, &WinConfig::CheckDTR},
        {&WinConfig::CheckSendDX, &WinConfig::CheckUseDX}, {&WinConfig::CheckUseDX, &WinConfig::CheckSendDX},
    };
    for (const auto &p : pairs) {
        fw::CheckBox *box = (win->*p.box)(), *other = (win->*p.other)();
        SCOPED_TRACE(box->Name().toStdString());
        box->SetValue(false);
        other->SetValue(true);
        box->SetValue(true);
        EXPECT_FALSE(other->Value());
        box->SetValue(false);
        EXPECT_FALSE(other->Value()) << "unchecking changes nothing else";
    }
    win->CheckReqToSend()->SetValue(true);
    win->CheckUseDTR()->SetValue(true);
    EXPECT_TRUE(win->CheckReqToSend()->Value()) << "the WinKeyer's lines exclude nothing";
}

TEST_F(HandlersTest, TheNodeListIsEditedInPlace) {
    win->PushAdd()->Push();
    EXPECT_EQ(win->ListCluster()->ListCount(), 1);
    EXPECT_EQ(win->ListCluster()->ListIndex(), 0);
    EXPECT_TRUE(win->EditName()->Enabled());
    EXPECT_TRUE(win->PushDelete()->Enabled());
    EXPECT_TRUE(win->TabChanged[WinConfig::Cluster]);
    win->EditName()->SetText(" DB0ABC ");
    win->EditAddress()->SetText("db0abc.example.org");
    win->EditPort()->SetText("7300");
    EXPECT_EQ(win->ListCluster()->Cell(0, 0), "DB0ABC");
    EXPECT_EQ(win->EditName()->Text(), " DB0ABC ") << "the field keeps what was typed";
    EXPECT_EQ(win->ListCluster()->Cell(0, 2), "7300");

    win->PushAdd()->Push();
    win->ListCluster()->SetListIndex(0);
    EXPECT_EQ(win->EditAddress()->Text(), "db0abc.example.org");
    win->PushDelete()->Push();
    EXPECT_EQ(win->ListCluster()->ListCount(), 1);
    EXPECT_EQ(win->ListCluster()->ListIndex(), -1);
    EXPECT_FALSE(win->PushDelete()->Enabled());
    EXPECT_FALSE(win->EditName()->Enabled());
    EXPECT_EQ(win->EditName()->Text(), "");

    ClearFlags();
    win->ListCluster()->SetListIndex(0);
    win->EditName()->SimulateKey(fw::Key::FromText("x"));
    EXPECT_EQ(Flags(), "0000000010") << "a key marks the page, a selection does not";
}

TEST_F(HandlersTest, TheLanChoiceEnablesItsOptions) {
    win->PopLAN()->SetListIndex(1);
    EXPECT_TRUE(win->EditLANPort()->Enabled());
    EXPECT_TRUE(win->CheckRefreshStats()->Enabled());
    EXPECT_FALSE(win->EditLANName()->Enabled());
    win->CheckRefreshLog()->SetValue(true);
    win->PopLAN()->SetListIndex(0);
    EXPECT_FALSE(win->CheckRefreshLog()->Enabled());
    EXPECT_TRUE(win->CheckRefreshLog()->Value()) << "the value stays";
    EXPECT_TRUE(win->TabChanged[WinConfig::Network]);
}

TEST_F(HandlersTest, KeyerSlidersAndPauseLabels) {
    win->PopupInterface()->SetListIndex(1);
    win->SliderMax()->SetValue(20);
    win->SliderMin()->SetValue(20);
    EXPECT_EQ(win->SliderMax()->Minimum(), 25);
    EXPECT_EQ(win->SliderMax()->Value(), 25);
    EXPECT_EQ(win->StaticMax()->Text(), "25");
    EXPECT_EQ(win->StaticMin()->Text(), "20");
    win->SliderWeighting()->SetValue(90);
    EXPECT_EQ(win->StaticWeighting()->Text(), "90%");

    const struct {
        fw::Slider *(WinConfig::*slider)() const;
        fw::Label *(WinConfig::*label)() const;
        int value;
        const char *text;
        int page;
    } pauses[] = {
        {&WinConfig::SliderAutoCQCW, &WinConfig::StaticCQ, 500, ".5 sec", WinConfig::Cw},
        {&WinConfig::SliderAutoCQRTTY, &WinConfig::StaticRTTY, 500, "1.0 sec", WinConfig::Rtty},
        {&WinConfig::SliderAutoCQVoice, &WinConfig::StaticCQVoice, 10000, "10.0 sec", WinConfig::Phone},
    };
    for (const auto &p : pauses) {
        ClearFlags();
        (win->*p.slider)()->SetValue(5000);
        (win->*p.slider)()->SetValue(p.value);
        EXPECT_EQ((win->*p.label)()->Text(), p.text);
        EXPECT_TRUE(win->TabChanged[p.page]);
    }
    ClearFlags();
    win->PopTS(1)->SetListIndex(3);
    EXPECT_EQ(Flags(), "0100000000") << "a tuning step is a TRCVR setting";
}

TEST_F(HandlersTest, VoiceFilesAndTheirPtt) {
    win->PopVoice()->SetListIndex(2);
    EXPECT_TRUE(win->PopVoicePTT()->Enabled());
    win->PopVoicePTT()->SetListIndex(1);
    win->PopVoice()->SetListIndex(0);
    EXPECT_FALSE(win->PopVoicePTT()->Enabled());
    EXPECT_EQ(win->PopVoicePTT()->ListIndex(), 1);

    testsupport::ScratchDir dir;
    const QString sound = dir.Write("cq.mp3", "ID3");
    ClearFlags();
    fw::DialogScript::PushFile(sound);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 5), QPointF(4, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(win->StaticAudioFile(2), &press);
    EXPECT_EQ(win->StaticAudioFile(2)->Text(), sound);
    EXPECT_EQ(win->VoiceMemory[2], sound);
    EXPECT_TRUE(win->TabChanged[WinConfig::Phone]);

    // A file that does not open: a beep, the label as it was, no sound, no mark.
    ClearFlags();
    const int beeps = fw::BeepCount();
    fw::DialogScript::PushFile(dir.File("gone.mp3"));
    QApplication::sendEvent(win->StaticAudioFile(2), &press);
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    EXPECT_EQ(win->StaticAudioFile(2)->Text(), sound);
    EXPECT_TRUE(win->VoiceMemory[2].isEmpty());
    EXPECT_FALSE(win->TabChanged[WinConfig::Phone]);

    // A cancelled dialog changes nothing.
    fw::DialogScript::PushCancel();
    QApplication::sendEvent(win->StaticAudioFile(2), &press);
    EXPECT_EQ(fw::BeepCount(), beeps + 1);

    win->PushNone(2)->Push();
    EXPECT_EQ(win->StaticAudioFile(2)->Text(), "None");
    EXPECT_TRUE(win->TabChanged[WinConfig::Phone]);
}

TEST_F(HandlersTest, StationFieldsAndTheExchangeKey) {
    win->EditExchange()->SetText("");
    const int beeps = fw::BeepCount();
    for (const char *refused : {"a", "7", " "})
        win->EditExchange()->SimulateKey(fw::Key::FromText(refused));
    EXPECT_EQ(win->EditExchange()->Text(), "");
    EXPECT_EQ(fw::BeepCount(), beeps + 3);
    win->EditExchange()->SimulateKey(fw::Key::FromText(";"));
    EXPECT_EQ(win->EditExchange()->Text(), ";");

    win->EditMyCall()->SetText("");
    for (QChar ch : QString("qq1abc/p7890123456789"))
        win->EditMyCall()->SimulateKey(fw::Key::FromText(ch));
    EXPECT_EQ(win->EditMyCall()->Text(), "QQ1ABC/P78901234") << "capitals, at most 16 characters";

    win->CheckAutoUTC()->SetValue(false);
    EXPECT_TRUE(win->PopupUTC()->Enabled());
    win->PopupUTC()->SetListIndex(3);
    win->CheckAutoUTC()->SetValue(true);
    EXPECT_FALSE(win->PopupUTC()->Enabled());
    EXPECT_EQ(win->PopupUTC()->ListIndex(), tarvik::settings::UtcPosition(fw::Now().offsetFromUtc()));

    // Leaving the station or operator field empty, or the locator invalid, is told at once.
    win->Show();
    const struct {
        fw::TextField *(WinConfig::*field)() const;
        const char *text;
        const char *message;
    } cases[] = {
        {&WinConfig::EditStation, "", "Do not let the Station (General) field empty!"},
        {&WinConfig::EditOp, "", "Do not let the op (General) field empty!"},
        {&WinConfig::EditLocator, "AA00AY", "Locator is invalid !"},
    };
    for (const auto &c : cases) {
        fw::TextField *f = (win->*c.field)();
        f->SetText(c.text);
        fw::DialogScript::Push("OK");
        f->LostFocus();
        EXPECT_EQ(fw::DialogScript::Last().text, c.message);
    }
    win->EditStation()->SetText(" ");
    win->EditStation()->LostFocus(); // a blank is not empty: no message
}

} // namespace
