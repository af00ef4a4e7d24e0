// The window's heights, the lower strip's places, the pages of the panel and
// the arrangement of the entry line and status bar per contest.
#include "WinMainTestSupport.h"

namespace {

using tarvik::WinMain;
using wintest::MainWindowTest;

// Adds nothing to MainWindowTest. The tests act on its window `w`, and ContestArrangements calls
// its SetUp and TearDown by hand.
class Layout : public MainWindowTest {};

// The two switches act independently. The macro row moves everything below it down by 30 and makes
// the window 30 higher (526 to 556), while the receive panel adds 132 to the height only (526 to
// 658). With both on, the height is 526 + 30 + 132 = 688.
TEST_F(Layout, FourHeights) {
    struct Case {
        bool macroRow, receivePanel;
        // `panelTop` is the shared top of four receive controls, and `ledTop` lies 60 below it in
        // each row, such as 586 for 526.
        int height, panelTop, ledTop;
    } cases[] = {
        {false, false, 526, 526, 586},
        {true, false, 556, 556, 616},
        {false, true, 658, 526, 586},
        {true, true, 688, 556, 616},
    };
    // The cases run one after another on the same window, so each call must also undo the case
    // before it. The third one, for example, has to hide the macro row again and move the controls
    // back up from 556 to 526.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.height));
        w->SetPanelLayout(c.macroRow, c.receivePanel);
        EXPECT_EQ(w->Height(), c.height);
        EXPECT_EQ(w->Width(), 776);
        EXPECT_EQ(w->minimumSize(), w->maximumSize()); // still not resizable by the user
        // These tops are checked with the panel off too. They then equal the window's height, so
        // the controls start exactly at the lower edge, out of view.
        for (fw::Control *ctl :
             std::initializer_list<fw::Control *>{w->EditRTTY, w->ListRTTYCall, w->CanSpectrum, w->CanTones})
            EXPECT_EQ(ctl->Top(), c.panelTop) << ctl->Name().toStdString();
        EXPECT_EQ(w->GroupLED->Top(), c.ledTop);
        // The group's controls move with it.
        EXPECT_EQ(w->PopFilter->Top(), c.ledTop + 5);
        EXPECT_EQ(w->BevelTxLock->Top(), c.ledTop + 45);
        // The buttons keep their top of 532 while hidden. That lies in the strip from 526 to 556
        // which the macro row opens up, so only their visibility changes.
        for (fw::BevelButton *b : w->BevelSendMacro.Members()) {
            EXPECT_EQ(b->isVisible(), c.macroRow);
            EXPECT_EQ(b->Top(), 532);
        }
        EXPECT_EQ(w->Entry().BevelLogQSO->isVisible(), c.macroRow);
        EXPECT_EQ(w->EditRTTY->Visible(), c.receivePanel);
        // The receive panel is in view exactly when the window is high enough.
        const int bottom = w->EditRTTY->Top() + w->EditRTTY->Height();
        // Checks both directions: without the panel the bottom must lie beyond the window, and
        // with it the whole control must fit, which leaves at most 658 - 526 = 132 for its height.
        EXPECT_EQ(bottom <= w->Height(), c.receivePanel);
    }
}

TEST_F(Layout, HeightOnlyByCode) {
    // 600 is none of the four layout heights. The minimum and maximum size have to follow the new
    // height, or the window would become resizable.
    w->SetWindowHeight(600);
    EXPECT_EQ(w->Height(), 600);
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    // The request is raised to 518, which is 8 less than the smallest layout height of 526.
    w->SetWindowHeight(100); // below the least height
    EXPECT_EQ(w->Height(), 518);
    w->SetBounds(20, 50, 900, 700); // the framework's bounds move it but keep its size
    EXPECT_EQ(w->Width(), 776);
    EXPECT_EQ(w->Height(), 518);
}

TEST_F(Layout, MacroRowAloneKeepsTheHeight) {
    // SetPanelLayout sets the height, whereas SetMacroRow only moves the controls inside it. The
    // window therefore stays at 658 here, though SetPanelLayout(true, true) would give 688.
    w->SetPanelLayout(false, true);
    w->SetMacroRow(true);
    EXPECT_EQ(w->Height(), 658);
    EXPECT_EQ(w->EditRTTY->Top(), 556);
    EXPECT_EQ(w->GroupLED->Top(), 616);
    EXPECT_TRUE(w->BevelSendMacro(3)->isVisible());
    // Switching the row off takes back the same 30, so repeated switching does not let the
    // controls drift.
    w->SetMacroRow(false);
    EXPECT_EQ(w->Height(), 658);
    EXPECT_EQ(w->ListRTTYCall->Top(), 526);
    EXPECT_FALSE(w->Entry().BevelLogQSO->isVisible());
}

TEST_F(Layout, MacroButtonsStayPutWhateverHappensToEditRTTY) {
    // The parent must be the window itself. As children of EditRTTY the buttons would be hidden
    // and moved along with it.
    for (fw::BevelButton *b : w->BevelSendMacro.Members())
        EXPECT_EQ(b->Widget()->parentWidget(), w) << b->Index();
    // Both parts are switched on first, so that the buttons are in view before EditRTTY is hidden
    // and moved.
    w->SetPanelLayout(true, true);
    w->EditRTTY->SetVisible(false);
    w->EditRTTY->SetTop(600);
    for (fw::BevelButton *b : w->BevelSendMacro.Members()) {
        EXPECT_TRUE(b->isVisible()) << b->Index();
        EXPECT_EQ(b->Top(), 532) << b->Index();
    }
    EXPECT_EQ(w->BevelSendMacro(5)->Left(), 350);
}

TEST_F(Layout, PagesOfThePanel) {
    EXPECT_EQ(w->PagePanel1->Value(), 0);
    EXPECT_TRUE(w->Entry().EditCall->isVisible());
    // Visible() gives the control's own setting and isVisible() whether it is really on screen, so
    // a control on the hidden page answers true to the first and false to the second.
    EXPECT_TRUE(w->PushSave->Visible());
    EXPECT_FALSE(w->PushSave->isVisible()); // on the page not shown
    EXPECT_FALSE(w->EditEditCall->isVisible());
    EXPECT_EQ(w->DefaultButton(), nullptr); // Return does not save from the entry page
    EXPECT_EQ(w->CancelButton(), nullptr);

    w->PagePanel1->SetValue(1);
    EXPECT_TRUE(w->PushSave->isVisible());
    EXPECT_TRUE(w->EditEditCall->isVisible());
    EXPECT_FALSE(w->Entry().EditCall->isVisible());
    // The default and cancel buttons belong to page 1 only. Returning to page 0 must take the
    // default button away again, or Return would trigger a save that is out of sight.
    EXPECT_EQ(w->DefaultButton(), w->PushSave);
    EXPECT_EQ(w->CancelButton(), w->PushCancel);

    w->PagePanel1->SetValue(0);
    EXPECT_TRUE(w->Entry().EditCall->isVisible());
    EXPECT_EQ(w->DefaultButton(), nullptr);
}

// Contest 99 expects the same values as contest 1. Contest 9 differs from them only in the
// statistics buttons, and contest 5 only in the status height and the own sun line.
TEST_F(Layout, ContestArrangements) {
    struct Case {
        int contest;
        int callWidth, bandLeft, modeLeft;
        // In contest 10 the sent report stands at 199, 30 above the received one at 229, with the
        // same left of 331. In the other rows both share the top of 229.
        int rstTXLeft, rstTXTop, rstRXLeft;
        int numTXLeft, numTXTop, numTXWidth; // -1: as made
        bool numTXShown;
        int numRXLeft, numRXWidth;
        bool txCaption, rxCaption;
        // Compared only where `rxCaption` is true, so the text in the row of contest 10 is not
        // used.
        const char *rxText;
        bool locators;
        bool statButtons;
        int statusHeight;
        bool ownSun;
    } cases[] = {
        {0,     86,  136, 207,   279,  229,    321,   -1,   -1, -1,
         false, 356, 136, false, true, "Note", false, true, 24, true},
        {1,    86,  136, 207,  279,  229,  386,   311,   229, 73,
         true, 418, 73,  true, true, "RX", false, false, 24,  true},
        {5,    86,  136, 207,  279,  229,  386,   311,   229, 73,
         true, 418, 73,  true, true, "RX", false, false, 48,  false},
        {9,    86,  136, 207,  279,  229,  386,   311,  229, 73,
         true, 418, 73,  true, true, "RX", false, true, 24,  true},
        {10,   116, 166, 237,   331,   199,  331,  369,   199, 40,
         true, 369, 40,  false, false, "RX", true, false, 24,  true},
        {99,   86,  136, 207,  279,  229,  386,   311,   229, 73,
         true, 418, 73,  true, true, "RX", false, false, 24,  true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("contest " + std::to_string(c.contest));
        // Each contest starts from a newly set up fixture, so no position left by the row before
        // can satisfy a check. The extra pair stays balanced with the calls the test framework
        // makes around the test.
        TearDown();
        SetUp();
        // Set before the layout call, because contest 10 expects the locator's text to be on
        // screen directly after it.
        w->State().own.MyLocator = "JO62QM";
        w->SetContestLayout(c.contest);
        EXPECT_EQ(w->Entry().EditCall->Width(), c.callWidth);
        EXPECT_EQ(w->Entry().PopBand->Left(), c.bandLeft);
        EXPECT_EQ(w->Entry().PopMode->Left(), c.modeLeft);
        EXPECT_EQ(w->Entry().EditrstTX->Left(), c.rstTXLeft);
        EXPECT_EQ(w->Entry().EditrstTX->Top(), c.rstTXTop);
        EXPECT_EQ(w->Entry().EditrstRX->Left(), c.rstRXLeft);
        EXPECT_EQ(w->Entry().EditrstRX->Top(), 229);
        if (c.numTXLeft >= 0) {
            EXPECT_EQ(w->Entry().EditNumTX->Left(), c.numTXLeft);
            EXPECT_EQ(w->Entry().EditNumTX->Top(), c.numTXTop);
            EXPECT_EQ(w->Entry().EditNumTX->Width(), c.numTXWidth);
        }
        EXPECT_EQ(w->Entry().EditNumTX->Visible(), c.numTXShown);
        EXPECT_EQ(w->Entry().EditNumRX->Left(), c.numRXLeft);
        EXPECT_EQ(w->Entry().EditNumRX->Top(), 229);
        EXPECT_EQ(w->Entry().EditNumRX->Width(), c.numRXWidth);
        EXPECT_EQ(w->Entry().StaticText2->Visible(), c.txCaption);
        EXPECT_EQ(w->Entry().StaticText1->Visible(), c.rxCaption);
        if (c.rxCaption) {
            EXPECT_EQ(w->Entry().StaticText1->Text(), c.rxText);
            EXPECT_EQ(w->Entry().StaticText1->Width(), c.contest == 0 ? 50 : 20);
        }
        EXPECT_EQ(w->Entry().StaticMyLocator->Visible(), c.locators);
        EXPECT_EQ(w->Entry().EditRxLocator->Visible(), c.locators);
        if (c.locators) {
            EXPECT_EQ(w->Entry().StaticMyLocator->Text(), "JO62QM");
        }
        for (fw::BevelButton *b : w->BevelStat.Members())
            EXPECT_EQ(b->Visible(), c.statButtons) << b->Index();
        // The total line and the statistics buttons exclude each other.
        EXPECT_EQ(w->StaticTotal->Visible(), !c.statButtons);
        EXPECT_EQ(w->Entry().RoundStatus->Height(), c.statusHeight);
        EXPECT_EQ(w->Entry().StaticStatus2->Visible(), c.statusHeight == 48);
        EXPECT_EQ(w->StaticMySun->Visible(), c.ownSun);
        // For contest 0 the table makes no statement about the QTC fields, so they are left
        // unchecked.
        if (c.contest != 0) {
            EXPECT_EQ(w->StaticQTCsavail->Visible(), c.contest == 5);
            EXPECT_EQ(w->StaticQTC->Visible(), c.contest == 5);
        }
        // Reached for contest 5 only. The own sun text has to be emptied as well as hidden.
        if (!c.ownSun) {
            EXPECT_TRUE(w->StaticMySun->Text().isEmpty());
            EXPECT_TRUE(w->Entry().StaticStatus2->Text().isEmpty());
            EXPECT_EQ(w->StaticQTCsavail->Text(), "QTCs avail.:");
            EXPECT_TRUE(w->StaticQTC->Text().isEmpty());
        }
    }
}

} // namespace
