// Opening the settings window: what it shows with no preferences, with stored
// preferences and with running values, which change flags it leaves, and the
// contest rows of the General page.
#include "tests/tarvik/settings/WinConfigTestSupport.h"

#include "common/plist/plist.h"
#include "framework/core/Clock.h"
#include "framework/gui/Dialogs.h"
#include "tarvik/settings/OwnStation.h"
#include "tarvik/settings/SettingsRules.h"
#include "tests/common/CaptionFit.h"

#include <QDateTime>

using namespace settingstest;
using tarvik::WinConfig;

namespace {

// Adds the reopening step to the common fixture. The window takes in preferences and running
// values when it opens, so a test first writes both, then calls Reopen, then looks at the
// controls.
class LoadTest : public WinConfigTest {
protected:
    // Closing comes first, so that Instance makes a fresh window that loads again instead of
    // handing back the open one. Control pointers fetched earlier belong to the old window and
    // must be fetched anew through win.
    void Reopen() {
        win->Close();
        win = &fw::Instance<WinConfig>();
    }
    // Returned by reference, so that a test's changes reach the state the window reads on opening.
    tarvik::MainState &State() { return host.state; }
};

// Several values differ from the bare layout, which shows that loading has run: the weighting goes
// from the layout's label of 35% to 50%, and SliderMax from 0 to 60.
TEST_F(LoadTest, WithoutPreferencesTheDefaultsShow) {
    EXPECT_TRUE(win->CheckAutoUTC()->Value());
    EXPECT_FALSE(win->PopupUTC()->Enabled());
    // Worked out from the clock's offset and not written as a number, so the test holds in
    // whatever time zone it runs.
    EXPECT_EQ(win->PopupUTC()->ListIndex(), tarvik::settings::UtcPosition(fw::Now().offsetFromUtc()));
    EXPECT_EQ(win->PopTwilight()->Text(), " -6 deg (civil)");
    EXPECT_EQ(win->EditExchange()->Text(), "+");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(win->PopTS(i)->Text(), "Off");
    EXPECT_EQ(win->PopTRCVR()->Text(), "None");
    EXPECT_EQ(win->PopupPort()->ListIndex(), -1);
    EXPECT_FALSE(win->PopupPort()->Enabled());
    EXPECT_EQ(win->PopupBaud()->Text(), "9600");
    EXPECT_EQ(win->PopupBits()->Text(), "8");
    EXPECT_EQ(win->PopupInterface()->Text(), "None");
    EXPECT_FALSE(win->CheckAbk()->Enabled());
    // The layout stands at position 8, 2000 Hz. Loading without a stored value moves it to
    // position 4, 666 Hz.
    EXPECT_EQ(win->PopCWSideTone()->Text(), "666 Hz");
    EXPECT_EQ(win->PopupKeyMode()->Text(), "Lambic B");
    EXPECT_EQ(win->SliderWeighting()->Value(), 50);
    EXPECT_EQ(win->StaticWeighting()->Text(), "50%");
    EXPECT_EQ(win->SliderMax()->Value(), 60);
    EXPECT_EQ(win->PopupRTTYInterface()->Text(), "None");
    EXPECT_EQ(win->PopupRTTYBaud()->Text(), "9600");
    EXPECT_FALSE(win->EditRTTY(1)->Enabled());
    EXPECT_EQ(win->PopTones()->Text(), "Low");
    for (fw::PopupMenu *sizes : {win->PopRTTYFontSize(), win->PopBPSKFontSize(), win->PopHellFontSize()})
        EXPECT_EQ(sizes->Text(), "10");
    EXPECT_EQ(win->PopBPSKModem()->Text(), "None");
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(win->StaticAudioFile(n)->Text(), "None");
    EXPECT_EQ(win->ListCluster()->ListCount(), 0);
    EXPECT_FALSE(win->PushDelete()->Enabled() && win->ListCluster()->ListIndex() >= 0);
    // Covers "Other" at index 10 too, which the layout leaves unticked; with nothing stored, each
    // band counts as chosen.
    for (int i = 0; i <= 10; ++i)
        EXPECT_TRUE(win->CheckBand(i)->Value());
    EXPECT_TRUE(win->CheckDXCont(0)->Value());
    EXPECT_EQ(win->ListQRG()->Cell(1, 1), "3500");
    EXPECT_EQ(win->PopLAN()->Text(), "Off");
    EXPECT_EQ(win->EditLANPort()->Text(), "9090");
    EXPECT_FALSE(win->EditLANPort()->Enabled());
    EXPECT_FALSE(win->CheckRefreshLog()->Enabled());
    EXPECT_EQ(win->PopMicroHamPort()->Text(), "None");
    EXPECT_FALSE(win->CheckMHCW()->Enabled());
    // Filling the controls must not look like an edit by the user, so the change flags have to be
    // clear once the window is open.
    for (bool flag : win->TabChanged)
        EXPECT_FALSE(flag);
    EXPECT_FALSE(QFile::exists(tarvik::Preferences::File())) << "opening writes nothing";
}

TEST_F(LoadTest, StoredAndRunningValuesShow) {
    {
        // The block ends the document's life before the window opens. Save has to come before
        // Reopen, since the window reads the stored file and not this object.
        plist doc(tarvik::Preferences::File());
        plistDict &r = *doc.root;
        r.SetBoolean("AutoUTC", false);
        // A position in the list and not a number of hours: counted from "-12" at 0, position 14
        // is "+2".
        r.SetInteger("UTCOffset", 14);
        r.SetBoolean("CWModeBit0", true);
        r.SetBoolean("UseMHVoice", true);
        // Also a position, counted from "None" at 0, which makes 12 the K3.
        r.SetInteger("TRCVRType", 12);
        r.SetString("TRCVRPortName", "no-such-port");
        r.SetString("microHAMport", "no-such-port");
        // Stored in another letter case than the item "1000Hz", yet it must be found. The "7Hz" of
        // the next line matches no item and falls back to "Off".
        r.SetString("TuningStep2", "1000hz");
        r.SetString("TuningStep4", "7Hz");
        r.SetInteger("KeyerSideTone", 9);
        r.SetString("VoiceFile3", "/voice/f3.mp3");
        // The keys number the edges band by band, four to a band. Row 1 (80m), column 1 is 4 * 1 +
        // 1 = 5, and its column 2 is 6.
        r.SetDouble("QRG5", 3510);
        r.SetDouble("QRG6", 0);
        r.SetBoolean("CheckBand3", false);
        r.AddArray("Cluster");
        // Name, address and port are separated by "#". The entries after it try the edges: "Local"
        // has no separator and fills just the name, and a fourth part as in "A#b#1#extra" is
        // dropped, leaving port "1".
        r.child("Cluster")->AppendString("DB0ABC#db0abc.example.org#7300");
        r.child("Cluster")->AppendString("Local");
        r.child("Cluster")->AppendString("A#b#1#extra");
        r.SetInteger("MultiUser", 1);
        r.SetInteger("LanPort", 9191);
        // Both DX boxes are stored as set, which the window does not show together: the use box
        // wins and the send box comes up clear.
        r.SetBoolean("SendDX", true);
        r.SetBoolean("UseDX", true);
        doc.Save();
    }
    State().own.MyCall = "DL1ABC";
    // Spaces around a CW text are trimmed on loading, while those around the RTTY text below are
    // kept, so the two fields expect different results from similar input.
    State().keyer.CWText[1] = " CQ TEST ";
    State().digital.RTTYText[1] = " RY RY ";
    // Given in milliseconds and shown in seconds without a leading zero, so 500 reads ".5 sec".
    State().keyer.AutoCQ_CW_Delay = 500;
    State().keyer.VoiceKeyerMode = 2;
    Reopen();

    EXPECT_EQ(win->EditMyCall()->Text(), "DL1ABC");
    EXPECT_FALSE(win->CheckAutoUTC()->Value());
    EXPECT_TRUE(win->PopupUTC()->Enabled());
    EXPECT_EQ(win->PopupUTC()->Text(), "+2");
    EXPECT_TRUE(win->CheckModeBit(0)->Value()) << "the paddle watchdog box is loaded";
    EXPECT_EQ(win->PopTRCVR()->Text(), "K3");
    EXPECT_EQ(win->PopupPort()->ListIndex(), -1) << "a port the computer lacks";
    EXPECT_EQ(win->PopupPort()->currentText(), "no-such-port") << "shown as stored";
    EXPECT_TRUE(win->PopupPort()->Enabled());
    EXPECT_EQ(win->PopMicroHamPort()->ListIndex(), -1);
    EXPECT_EQ(win->PopMicroHamPort()->currentText(), "no-such-port");
    EXPECT_TRUE(win->CheckMHVoice()->Value()) << "stored uses show, also with no microHAM port in use";
    EXPECT_EQ(win->PopTS(2)->Text(), "1000Hz");
    EXPECT_EQ(win->PopTS(4)->Text(), "Off");
    EXPECT_EQ(win->PopCWSideTone()->Text(), "4000 Hz");
    EXPECT_EQ(win->StaticAudioFile(3)->Text(), "/voice/f3.mp3");
    EXPECT_EQ(win->ListQRG()->Cell(1, 1), "3510");
    EXPECT_EQ(win->ListQRG()->Cell(1, 2), "3580") << "0 leaves the built-in edge";
    EXPECT_FALSE(win->CheckBand(3)->Value());
    // Stops the test if entries are missing, as the cells of rows 0 to 2 are read next.
    ASSERT_EQ(win->ListCluster()->ListCount(), 3);
    EXPECT_EQ(win->ListCluster()->Cell(0, 1), "db0abc.example.org");
    EXPECT_EQ(win->ListCluster()->Cell(1, 0), "Local");
    EXPECT_EQ(win->ListCluster()->Cell(1, 2), "");
    EXPECT_EQ(win->ListCluster()->Cell(2, 2), "1");
    EXPECT_EQ(win->ListCluster()->ListIndex(), -1);
    EXPECT_EQ(win->EditCW(1)->Text(), "CQ TEST");
    EXPECT_EQ(win->EditRTTY(1)->Text(), " RY RY ");
    EXPECT_EQ(win->SliderAutoCQCW()->Value(), 500);
    EXPECT_EQ(win->StaticCQ()->Text(), ".5 sec");
    EXPECT_TRUE(win->PopVoicePTT()->Enabled());
    EXPECT_EQ(win->PopLAN()->Text(), "On");
    EXPECT_EQ(win->EditLANPort()->Text(), "9191");
    EXPECT_TRUE(win->EditLANPort()->Enabled());
    EXPECT_TRUE(win->CheckUseDX()->Value());
    EXPECT_FALSE(win->CheckSendDX()->Value()) << "the use box is set after the send box";
    // Network alone comes up flagged with these values. The loop runs over the pages, so an
    // unexpected flag on another page fails as well.
    for (int p = 0; p < WinConfig::PageCount; ++p)
        EXPECT_EQ(win->TabChanged[p], p == WinConfig::Network) << p;
}

// Stored ports the computer does not list (a stable by-id path, a virtual port,
// an adapter plugged in later) show as chosen, and a save keeps them.
TEST_F(LoadTest, StoredPortsTheComputerLacksShowAsChosen) {
    const QString byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    // Neither of these is among the stored names, so each of the four port popups meets a port
    // that its list lacks.
    host.ports = QStringList{"ttyS0", "ttyUSB0"};
    {
        plist doc(tarvik::Preferences::File());
        plistDict &r = *doc.root;
        r.SetInteger("TRCVRType", 16);
        r.SetString("TRCVRPortName", byId);
        r.SetInteger("CWInterface", 1);
        r.SetString("CWPortName", "/tmp/vport/ttyV0");
        r.SetInteger("RTTYInterface", 1);
        r.SetString("RTTYPortName", "ttyUSB3");
        r.SetString("microHAMport", "/dev/serial/by-id/usb-microHAM_MK2-if00");
        doc.Save();
    }
    State().own.MyLocator = "JO62QM";
    State().own.op = "DL1ABC";
    Reopen();
    // Built after Reopen on purpose, since the rows hold pointers to controls of the window that
    // is now open.
    const struct {
        fw::PopupMenu *pop;
        QString shown;
    } cases[] = {
        {win->PopupPort(), byId},
        {win->PopupCW(), "/tmp/vport/ttyV0"},
        {win->PopupRTTYPort(), "ttyUSB3"},
        {win->PopMicroHamPort(), "/dev/serial/by-id/usb-microHAM_MK2-if00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pop->Name().toStdString());
        EXPECT_EQ(c.pop->currentText(), c.shown);
        // The name is shown although no item is selected, so code that reads the port must go by
        // the text: a position of -1 does not mean that no port was chosen.
        EXPECT_EQ(c.pop->ListIndex(), -1);
    }
    EXPECT_TRUE(win->CheckMHCW()->Enabled()) << "a microHAM port is chosen";

    // A save of every page keeps the names.
    win->PopupBaud()->SetListIndex(3);
    win->PopupKeyMode()->SetListIndex(2);
    win->PopupRTTYBaud()->SetListIndex(2);
    win->PushSave()->Push();
    ASSERT_TRUE(win->IsClosed());
    // Read afresh from disk after the window has closed, so these checks see what the save wrote.
    plist doc(tarvik::Preferences::File());
    EXPECT_EQ(doc.root->GetString("TRCVRPortName", ""), byId);
    EXPECT_EQ(doc.root->GetString("CWPortName", ""), "/tmp/vport/ttyV0");
    EXPECT_EQ(doc.root->GetString("RTTYPortName", ""), "ttyUSB3");
    EXPECT_EQ(doc.root->GetString("microHAMport", ""), "/dev/serial/by-id/usb-microHAM_MK2-if00");
}

// The contest rows of the General page by the open log's contest.
TEST_F(LoadTest, ContestRowsFollowTheOpenLog) {
    // Turns the visible contest rows into one line of label and value, with "(ro)" behind
    // read-only fields, for example "My DXCC:DL(ro) My CQ:14". Hidden rows are left out, so the
    // comparison also proves that nothing extra shows. It looks at win on each call and so follows
    // a reopened window.
    auto shown = [this] {
        QStringList rows;
        for (int i = 0; i < 3; ++i)
            if (win->EditInfo(i)->Visible())
                rows << win->StaticInfo(i)->Text() + win->EditInfo(i)->Text() +
                            (win->EditInfo(i)->ReadOnly() ? "(ro)" : "");
        // Labels 3 and 4 belong to the popup and the check box, which is why the loop over text
        // fields stops at 2.
        if (win->PopMulti()->Visible())
            rows << win->StaticInfo(3)->Text() + win->PopMulti()->Text();
        if (win->CheckInc()->Visible())
            rows << win->StaticInfo(4)->Text() + (win->CheckInc()->Value() ? "on" : "off");
        return rows.join(' ');
    };
    const struct {
        int contest;
        const char *rows;
    } cases[] = {
        {0, ""},
        {1, "My DXCC:DL(ro) My CQ:14 My cont:EU(ro)"},
        {2, "Class, Section:B36 Multi Class:5"},
        {3, "TX num:B36 My ITU:28 My cont:EU"},
        {4, "TX num:B36"},
        {6, "My DXCC:DL(ro) My cont:EU(ro)"},
        {7, "Output:B36"},
        {9, "Inc. Ctrl. Number:on"},
        {10, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contest);
        // Starts each contest from a fresh state, so nothing carries over from the case before.
        // The same values are then set for each, and the contest alone decides which of them show.
        State() = tarvik::MainState();
        State().contest.ContestIdx = c.contest;
        State().own.MyDXCC = "DL";
        State().own.MyCQ = 14;
        State().own.MyITU = 28;
        State().own.MyCnt = "EU";
        State().own.MyNum = "B36";
        // Shown as "5", the popup's third item, so the value is matched to an item and not used as
        // a position.
        State().own.FDMulti = 5;
        State().own.DL = true;
        State().own.AutoInc = true;
        Reopen();
        EXPECT_EQ(shown(), c.rows);
        for (bool flag : win->TabChanged)
            EXPECT_FALSE(flag);
    }
}

TEST_F(LoadTest, ADefinitionContestShowsItsFileOrSaysItIsMissing) {
    State().contest.ContestIdx = 99;
    State().contest.PluginContest = true;
    State().own.MyNum = "SPRINT";
    // The source is installed for the program and not for this window, so it must be in place
    // before Reopen and is taken out again further down.
    tarvik::settings::SetDefinitionSource([] {
        tarvik::settings::DefinitionInfo d;
        d.fileKnown = true;
        d.fileName = "Sprint.plist";
        // With this type the definition's fixed name becomes the label of row 2, "Name:", and the
        // field beside it shows MyNum, here "SPRINT".
        d.TxNumberType = 1;
        d.TXFixedName = "Name";
        return d;
    });
    Reopen();
    EXPECT_EQ(win->PopupContest()->Text(), "Plugin");
    EXPECT_EQ(win->PopupContest()->ListCount(), 12) << "one Plugin row";
    EXPECT_EQ(win->StaticPluginName()->Text(), "Plugin Filename: Sprint.plist");
    EXPECT_TRUE(win->EditInfo(2)->Visible());
    EXPECT_EQ(win->StaticInfo(2)->Text(), "Name:");
    EXPECT_EQ(win->EditInfo(2)->Text(), "SPRINT");

    // An empty source plays the missing definition for the second half, and also leaves nothing
    // installed for later tests.
    tarvik::settings::SetDefinitionSource({});
    // The answer must be queued before the window opens, because the message appears while it
    // loads.
    fw::DialogScript::Push("OK");
    Reopen();
    EXPECT_EQ(fw::DialogScript::Last().text, "Plugin.file is NIL");
    EXPECT_TRUE(win->StaticPluginName()->Visible());
    // The caption from the layout stays, as there is no file name to put in.
    EXPECT_EQ(win->StaticPluginName()->Text(), "Name");
    EXPECT_FALSE(win->EditInfo(2)->Visible());
}

// Fills the window with realistic texts from both sources, running values and stored preferences,
// since captions set while loading can be longer than those in the layout. Contest 1 is used
// because it shows three rows of its own.
TEST_F(LoadTest, TheFilledWindowShowsItsCaptionsWhole) {
    tarvik::MainState &s = State();
    s.contest.ContestIdx = 1;
    s.own.MyCall = "DL1ABC";
    s.own.MyDXCC = "DL";
    s.own.MyCQ = 14;
    s.own.MyCnt = "EU";
    s.own.station = "Station";
    s.own.op = "op";
    s.own.MyLocator = "JO62QM";
    s.keyer.CWInterface = 1;
    s.keyer.AutoCQ_CW_Delay = 2500;
    s.keyer.CWText[1] = "CQ %MYCALL %MYCALL TEST";
    s.keyer.CWBevelText[1] = "CQ";
    s.digital.RTTYText[1] = "CQ CQ TEST DE %MYCALL %MYCALL K";
    {
        plist doc(tarvik::Preferences::File());
        doc.root->SetInteger("CWInterface", 1);
        doc.root->SetInteger("RTTYInterface", 2);
        doc.root->SetInteger("MultiUser", 1);
        // A long path for a label 390 wide, the sort of text most likely to be cut off.
        doc.root->SetString("VoiceFile1", "/home/op/voice/cq-contest.mp3");
        doc.root->AddArray("Cluster");
        doc.root->child("Cluster")->AppendString("DB0ABC#db0abc.example.org#7300");
        doc.Save();
    }
    Reopen();
    testsupport::ExpectCaptionsFit(*win, "WinConfig");
}

} // namespace
