// The entry line in the main window: the live check as the operator sees it, the call-field
// commands, the entry reset, the QSY and the received locator field.
#include "EntryWindowSupport.h"

#include "common/country/Calculations.h"
#include "framework/gui/Dialogs.h"

namespace {

using wintest::EntryWindow;

// One logged DL contact is the whole history, so EA is still a needed country and DL1AAA is a
// dupe. Emptying the call clears the status text and its red colour, but the country labels stay.
TEST_F(EntryWindow, LiveCheckShowsCountryStatusAndKeepsColours) {
    OpenLog(1);
    Log("DL1AAA");
    w->Entry().EditCall->TypeText("EA1XX");
    EXPECT_EQ(w->Entry().StaticDXCC->Text(), "EA");
    EXPECT_EQ(w->Entry().StaticCnt->Text(), "Eu");
    EXPECT_EQ(w->Entry().StaticCntry->Text(), "Spain");
    EXPECT_EQ(w->Entry().StaticZone->Text(), "14");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "14");
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "*** EA needed country  ***");
    EXPECT_TRUE(w->Entry().StaticDist->Text().contains("deg   SR: "))
        << w->Entry().StaticDist->Text().toStdString();
    EXPECT_EQ(w->Entry().StaticDist->TextColor(), QColor(0, 0, 0));
    // The partial check is armed as a single shot, so a typed call leads to one run and not to a
    // repeating one.
    EXPECT_EQ(w->Entry().TimerCheckPartitial->Mode(), fw::Timer::ModeSingle);

    w->Entry().EditCall->SetText("DL1AAA");
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "*** DL1AAA double ***");
    EXPECT_EQ(w->Entry().StaticStatus->TextColor(), QColor(255, 0, 0));
    // A needed text after a red one stays red until the field is emptied.
    w->Entry().EditCall->SetText("EA1X");
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "*** EA needed country  ***");
    EXPECT_EQ(w->Entry().StaticStatus->TextColor(), QColor(255, 0, 0));
    // The master field gets text by hand so that the next step can prove that emptying the call
    // empties it too.
    w->Entry().EditMaster->SetText("DL1ABC ");
    w->Entry().EditCall->SetText("");
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "");
    EXPECT_EQ(w->Entry().StaticStatus->TextColor(), QColor(0, 190, 0));
    EXPECT_EQ(w->Entry().StaticDXCC->Text(), "EA"); // the labels keep the last checked call
    EXPECT_EQ(w->Entry().EditMaster->Text(), "");
}

// The part before the colon is put in capitals as it is typed, while the name behind it stays as
// entered. CheckCall then takes the text as a command: it returns false, empties the field, sets
// the operator in the state and on the label, and passes the name on through the links.
TEST_F(EntryWindow, OperatorCommandKeepsItsLetterCase) {
    OpenLog(1);
    w->Entry().EditCall->TypeText("op:hans");
    EXPECT_EQ(w->Entry().EditCall->Text(), "OP:hans");
    EXPECT_FALSE(w->Entry().CheckCall(w->Entry().EditCall->Text()));
    EXPECT_EQ(w->State().own.op, "hans");
    EXPECT_EQ(w->StaticOp->Text(), "op: hans");
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    EXPECT_EQ(links.calls, QStringList{"NewOp hans"});
}

// A number is taken as a repeat time in seconds and becomes the timer period in milliseconds:
// "1.5" gives 1500. The mode row decides which of the three delays also keeps it, and row 3 keeps
// it in none of them. "99" and "05" are refused like a call, so the period stays at 1000.
TEST_F(EntryWindow, CallFieldCommandsChangeTheState) {
    OpenLog(1);
    struct Case {
        const char *text;
        int mode; // mode pop-up index
        bool result;
        int period, cw, rtty, voice;
    } cases[] = {
        {"5", 0, false, 5000, 5000, 0, 0},    {"1.5", 1, false, 1500, 0, 1500, 0},
        {"20", 4, false, 20000, 0, 0, 20000}, {"30", 3, false, 30000, 0, 0, 0},
        {"99", 0, true, 1000, 0, 0, 0},       {"05", 0, true, 1000, 0, 0, 0},
        {"DL1ABC", 0, true, 1000, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        tarvik::MainState &st = w->State();
        // The delays and the period start from known values in each case, otherwise a value left
        // by the case before could pass for this one's result.
        st.keyer.AutoCQ_CW_Delay = st.digital.AutoCQ_RTTY_Delay = st.keyer.AutoCQ_Voice_Delay = 0;
        w->Entry().PopMode->SetListIndex(c.mode); // a mode change stops automatic sending
        w->TimerAutoCQ->SetPeriod(1000);
        w->Entry().EditCall->SetText(c.text);
        EXPECT_EQ(w->Entry().CheckCall(w->Entry().EditCall->Text()), c.result);
        // The result and the field go together: false means the text was used up and the field
        // emptied, true means it stays there to be handled as a call.
        EXPECT_EQ(w->Entry().EditCall->Text(), c.result ? QString(c.text) : QString());
        EXPECT_EQ(w->TimerAutoCQ->Period(), c.period);
        EXPECT_EQ(st.keyer.AutoCQ_CW_Delay, c.cw);
        EXPECT_EQ(st.digital.AutoCQ_RTTY_Delay, c.rtty);
        EXPECT_EQ(st.keyer.AutoCQ_Voice_Delay, c.voice);
    }
    EXPECT_FALSE(w->Entry().CheckCall(""));
}

// The recording links only note the request and do not change `splitOn`, so the test flips it by
// hand between the two commands. The first "-" therefore sees split off and asks for on, the
// second sees it on and asks for off.
TEST_F(EntryWindow, SplitCommandAsksForTheOtherState) {
    OpenLog(1);
    w->Entry().EditCall->SetText("-");
    EXPECT_FALSE(w->Entry().CheckCall("-"));
    links.splitOn = true;
    EXPECT_FALSE(w->Entry().CheckCall("-"));
    EXPECT_EQ(links.calls, (QStringList{"SplitOnn", "SplitOff"}));
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
}

// 14080 selects both the band and the mode, so BPSK gives way to RTTY. In "SetMode 2 5" the band
// is 5 although the pop-up row of 20 m is 4, the same pairing that OpenLog uses.
TEST_F(EntryWindow, QsyToATypedFrequency) {
    OpenLog(0);
    links.splitOn = true;
    w->Entry().PopMode->SetListIndex(3); // BPSK
    w->Entry().EditCall->SetText("14080");
    EXPECT_FALSE(w->Entry().CheckCall(w->Entry().EditCall->Text()));
    EXPECT_EQ(w->Entry().PopBand->Text(), "20m");
    EXPECT_EQ(w->Entry().PopMode->Text(), "RTTY");
    // The radio commands follow on timers, with their pauses between them.
    EXPECT_TRUE(links.calls.isEmpty());
    // The commands arrive only while events are processed, so the test pumps until four are there
    // and then compares their order as a whole.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return links.calls.size() >= 4; }));
    EXPECT_EQ(links.calls, (QStringList{"SetMode 2 5", "SplitOnn", "SetVFOA 14080", "SplitOnn"}));
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
}

// 1800 is read as a frequency but fits no band here. CheckCall still returns false and empties the
// field, so the text is used up, yet band, mode and radio are left alone and the operator hears
// one beep.
TEST_F(EntryWindow, QsyOutsideEveryBandChangesNothing) {
    OpenLog(1);
    const int beeps = fw::BeepCount();
    fw::DialogScript::Push("OK");
    w->Entry().EditCall->SetText("1800");
    EXPECT_FALSE(w->Entry().CheckCall(w->Entry().EditCall->Text()));
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    EXPECT_EQ(w->Entry().PopBand->Text(), "20m");
    EXPECT_EQ(w->Entry().PopMode->Text(), "CW");
    EXPECT_TRUE(links.calls.isEmpty());
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
}

// Every field first gets a value that differs from its reset state, so a field the reset skips
// would show. The report returns to 59 in SSB and becomes 599 in mode row 3. The list title names
// the station only while LogShowallop is unchecked.
TEST_F(EntryWindow, ResetEmptiesTheEntryLine) {
    OpenLog(1);
    Log("DL1ABC");
    w->Entry().PopMode->SetListIndex(2); // SSB
    w->Entry().EditCall->SetText("DL1ABC");
    w->Entry().EditNumRX->SetText("14");
    w->Entry().StaticStatus2->SetText("x");
    w->Entry().EditrstRX->SetText("57");
    w->State().lists.LogTop = 150;
    w->State().entry.CallAutoAdded = true;
    w->Entry().ListHistory->SetVisible(true);
    w->ListLog->SetVisible(false);
    w->_LogClearmasks_Action();
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "");
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "");
    EXPECT_EQ(w->Entry().StaticStatus2->Text(), "");
    EXPECT_EQ(w->Entry().EditrstRX->Text(), "59");
    EXPECT_EQ(w->Entry().EditrstTX->Text(), "59");
    EXPECT_EQ(w->State().lists.LogTop, 0);
    EXPECT_FALSE(w->State().entry.CallAutoAdded);
    EXPECT_EQ(w->StaticLog->Text(), "Last 150 QSOs by Station 1");
    EXPECT_FALSE(w->Entry().ListHistory->Visible());
    EXPECT_TRUE(w->ListLog->Visible());
    w->Entry().PopMode->SetListIndex(3);
    Check("LogShowallop");
    w->_LogClearmasks_Action();
    EXPECT_EQ(w->Entry().EditrstTX->Text(), "599");
    EXPECT_EQ(w->StaticLog->Text(), "Last 150 QSOs");
}

// `SentHisCall` serves as the probe, since it is emptied only when the button acts at once. The
// edit page blocks the button altogether, and a running CW exchange postpones the work by setting
// `SaveToGo`.
TEST_F(EntryWindow, LogQsoButton) {
    OpenLog(1);
    w->State().keyer.SentHisCall = "X";
    w->Entry().EditCall->SetText("DL1ABC");
    w->PagePanel1->SetValue(1);
    w->Entry().BevelLogQSO_Action(); // editing a logged QSO: nothing
    EXPECT_EQ(w->State().keyer.SentHisCall, "X");
    w->PagePanel1->SetValue(0);
    w->State().keyer.CWExchangeActive = true;
    w->Entry().BevelLogQSO_Action();
    EXPECT_TRUE(w->State().keyer.SaveToGo);
    EXPECT_EQ(w->State().keyer.SentHisCall, "X");
    w->State().keyer.CWExchangeActive = false;
    w->Entry().BevelLogQSO_Action();
    EXPECT_EQ(w->State().keyer.SentHisCall, "");
}

// Three stages of typing: "JO6" is too short for a distance, "JO62" gives one but keeps the
// warning colour, and "JO62QM" is complete and also sets the heading from the own locator JO31AB.
// Emptying the field restores the colour and leaves the last distance on show.
TEST_F(EntryWindow, ReceivedLocatorField) {
    OpenLog(10);
    w->Entry().StaticDist->SetText("before");
    w->Entry().EditRxLocator->SetText("JO6");
    EXPECT_EQ(w->Entry().EditRxLocator->BackColor(), QColor(255, 128, 144));
    EXPECT_EQ(w->Entry().StaticDist->Text(), "before");
    w->Entry().EditRxLocator->SetText("JO62");
    EXPECT_EQ(w->Entry().EditRxLocator->BackColor(), QColor(255, 128, 144));
    EXPECT_TRUE(w->Entry().StaticDist->Text().contains("km     "))
        << w->Entry().StaticDist->Text().toStdString();
    EXPECT_EQ(w->Entry().StaticDist->TextColor(), QColor(0, 0, 200));
    w->Entry().EditRxLocator->SetText("JO62QM");
    EXPECT_EQ(w->Entry().EditRxLocator->BackColor(), QColor(243, 255, 231));
    EXPECT_EQ(w->State().entry.hdg, Calculations::CalcHeading("JO31AB", "JO62QM"));
    const QString shown = w->Entry().StaticDist->Text();
    w->Entry().EditRxLocator->SetText("");
    EXPECT_EQ(w->Entry().EditRxLocator->BackColor(), QColor(243, 255, 231));
    EXPECT_EQ(w->Entry().StaticDist->Text(), shown);
}

// In SSB a report needs two digits within range: "11" fits, while "60", "599" and an empty field
// do not. A bad one beeps once and takes the focus back with the cursor at the start. The window
// has to be active, or the focus could not be observed.
TEST_F(EntryWindow, ReportCheckedWhenLeft) {
    OpenLog(1);
    Activate();
    w->Entry().PopMode->SetListIndex(2);
    struct Case {
        const char *report;
        bool fits;
    } cases[] = {{"59", true}, {"11", true}, {"60", false}, {"599", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        w->Entry().EditrstRX->SetText(c.report);
        const int beeps = fw::BeepCount();
        w->Entry().EditrstRX_LostFocus();
        fw::DoEvents(0);
        EXPECT_EQ(fw::BeepCount(), beeps + (c.fits ? 0 : 1));
        if (!c.fits) {
            EXPECT_TRUE(w->Entry().EditrstRX->HasFocus());
            EXPECT_EQ(w->Entry().EditrstRX->SelStart(), 0);
        }
        // A valid report goes in before the focus moves on, so leaving the field raises no new
        // complaint that would carry over into the next case.
        w->Entry().EditrstRX->SetText("59");
        w->Entry().EditCall->SetFocus();
        fw::DoEvents(0);
    }
}

} // namespace
