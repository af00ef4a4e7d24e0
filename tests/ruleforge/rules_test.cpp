// The cascades of the rule tabs: an operator action and the definition keys
// (and control states) that result.
#include "tests/ruleforge/RuleforgeFixture.h"

#include <functional>

using namespace ruleforge;

using namespace rftest;

namespace {

// One row of the table: 'action' plays the operator, 'keys' lists the definition values to compare
// afterwards, and 'check' looks at the controls. Only the keys that matter for the row are listed;
// others are not compared.
struct Cascade {
    const char *name;
    std::function<void(WinMain &)> action;
    // Values carry their type in front: 'b:' for a tick, 'i:' for a number or popup index, 's:'
    // for text. An emptied text is thus 's:', not an empty string.
    std::vector<std::pair<QString, QString>> keys; // expected snapshot values
    std::function<void(WinMain &)> check;          // further control states
};

// Built once, on the first call. The lambdas capture nothing and get the window as an argument, so
// the table can outlive every window that the test opens.
const std::vector<Cascade> &Cascades() {
    static const std::vector<Cascade> table = {
        {"clearing 20m resets its row of both grids and its factor",
         [](WinMain &w) {
             // A nonzero exception is set first; exceptions start at 0, so the reset would
             // otherwise leave no trace.
             w.PopDiffPoint(11)->SetListIndex(4);
             w.CheckAllowedBand(5)->SetValue(false);
         },
         {{"AllowedBand_5", "b:0"},
          {"BandMulti_5", "i:-1"},
          {"Points_4", "i:0"},
          {"Points_11", "i:0"},
          {"Points_60", "i:0"},
          {"DiffPoints_4", "i:0"},
          {"DiffPoints_11", "i:0"},
          {"DiffPoints_18", "i:0"},
          {"Points_5", "i:1"}},
         [](WinMain &w) {
             // The point grid has nine columns of seven bands, numbered down each column, so one
             // band's cells are 7 apart: 4, 11, 18 up to 60. Points_5 in the keys belongs to the
             // next band and must keep its 1.
             for (int n : {4, 11, 18, 25, 32, 39, 46, 53, 60})
                 EXPECT_FALSE(w.PopPoint(n)->Enabled()) << n;
             EXPECT_FALSE(w.PopBandMultiMulti(5)->Enabled());
             EXPECT_FALSE(w.PopDiffPoint(18)->Enabled());
         }},
        {"ticking 20m again gives one point and factor 1, exceptions stay 0",
         [](WinMain &w) {
             // Factor 4 is chosen before the band is cleared, to show that ticking the band again
             // gives the default 1 and does not bring the old choice back.
             w.PopBandMultiMulti(5)->SetListIndex(4);
             w.CheckAllowedBand(5)->SetValue(false);
             w.CheckAllowedBand(5)->SetValue(true);
         },
         {{"AllowedBand_5", "b:1"},
          {"BandMulti_5", "i:1"},
          {"Points_4", "i:1"},
          {"Points_60", "i:1"},
          {"DiffPoints_11", "i:0"}},
         [](WinMain &w) {
             EXPECT_TRUE(w.PopPoint(60)->Enabled());
             EXPECT_TRUE(w.PopDiffPoint(11)->Enabled());
         }},
        {"single mode clears 'separate in each mode'",
         [](WinMain &w) {
             // A mode choice other than 0 comes first, as the tick belongs to that state. Going
             // back to 0 must clear it as well as hide it, or an unseen tick would be saved.
             w.PopAllowedModes->SetListIndex(1);
             w.CheckMultiPerMode->SetValue(true);
             w.PopAllowedModes->SetListIndex(0);
         },
         {{"AllowedModes", "i:0"}, {"MultiPerMode", "b:0"}},
         [](WinMain &w) { EXPECT_FALSE(w.CheckMultiPerMode->Visible()); }},
        {"leaving 'selected DXCCs' empties the DXCC text, continents keep their ticks",
         [](WinMain &w) {
             // The tick is made under choice 1 and the text under choice 2, and then choice 1
             // returns. This shows the two unlike rules in one pass: the continent tick outlives
             // being hidden, the DXCC text does not.
             w.PopAllowedQSOs->SetListIndex(1);
             w.CheckAllowedCont(2)->SetValue(true);
             w.PopAllowedQSOs->SetListIndex(2);
             w.EditAllowedDXCCs->SetText("DL, ");
             w.PopAllowedQSOs->SetListIndex(1);
         },
         {{"AllowedQSOs", "i:1"}, {"AllowedDXCCs", "s:"}, {"AllowedCont_2", "b:1"}},
         [](WinMain &w) {
             EXPECT_TRUE(w.CheckAllowedCont(2)->Visible());
             EXPECT_FALSE(w.EditAllowedDXCCs->Visible());
             EXPECT_FALSE(w.PushShowDXList->Visible());
         }},
        {"TX kind 0 again empties the fixed name and ticks 'Numbers only'",
         [](WinMain &w) {
             // Every value is moved away from what kind 0 should leave: a name is entered and
             // 'Numbers only' is unticked. The tick for separate numbers is there to show that it
             // is left alone.
             w.PopTXNumber->SetListIndex(1);
             w.EditTxFixedName->SetText("CQ");
             w.CheckTXNumbersOnly->SetValue(false);
             w.CheckSeparateNums->SetValue(true);
             w.PopTXNumber->SetListIndex(0);
         },
         {{"TXNumber", "i:0"}, {"TxNumberName", "s:"}, {"TXNumbersOnly", "b:1"}, {"SeparateNums", "b:1"}},
         [](WinMain &w) {
             EXPECT_FALSE(w.EditTxFixedName->Visible());
             EXPECT_TRUE(w.CheckSeparateNums->Visible());
         }},
        {"TX kind 1 hides 'Separate for each band' and keeps its tick",
         [](WinMain &w) {
             // Hidden is not cleared here: the definition still gets b:1 for a box that can't be
             // seen.
             w.CheckSeparateNums->SetValue(true);
             w.PopTXNumber->SetListIndex(1);
         },
         {{"TXNumber", "i:1"}, {"SeparateNums", "b:1"}},
         [](WinMain &w) {
             EXPECT_FALSE(w.CheckSeparateNums->Visible());
             EXPECT_TRUE(w.EditTxFixedName->Visible());
         }},
        {"'Numbers only' holds the serial: hidden and cleared where an exchange is text alone",
         [](WinMain &w) {
             // Kinds 1 and 3 are text without a serial. The checks stand inside the action because
             // they concern states it passes through; 'check' sees only the last one.
             w.PopRXNumber->SetListIndex(1);
             EXPECT_FALSE(w.CheckRXNumbersOnly->Visible());
             w.PopRXNumber->SetListIndex(3);
             EXPECT_FALSE(w.CheckRXNumbersOnly->Visible());
             w.PopTXNumber->SetListIndex(1);
             EXPECT_FALSE(w.CheckTXNumbersOnly->Visible());
         },
         {{"RXNumber", "i:3"}, {"RXNumbersOnly", "b:0"}, {"TXNumber", "i:1"}, {"TXNumbersOnly", "b:0"}},
         [](WinMain &w) {
             // A serial and a text: shown, for the serial; ticked again only by a serial alone.
             w.PopRXNumber->SetListIndex(2);
             // Kind 2 combines a serial with a text. The box comes back but stays unticked, since
             // its value was cleared by the text-only kinds.
             w.PopTXNumber->SetListIndex(2);
             EXPECT_TRUE(w.CheckRXNumbersOnly->Visible());
             EXPECT_TRUE(w.CheckTXNumbersOnly->Visible());
             EXPECT_FALSE(w.CheckRXNumbersOnly->Value());
             w.PopRXNumber->SetListIndex(0);
             // Returning to kind 0 ticks the box again without the operator.
             EXPECT_TRUE(w.CheckRXNumbersOnly->Value());
         }},
        {"'Multi is:' needs first multi 2 and an RX fixed part",
         [](WinMain &w) {
             // First multi 2 alone is not enough to show the popup; it appears when the received
             // exchange also has a fixed part, and its label StaticTxt(56) goes with it.
             w.PopFirstMulti->SetListIndex(2);
             EXPECT_FALSE(w.PopMultiWhichPart->Visible());
             w.PopRXNumber->SetListIndex(1);
             EXPECT_TRUE(w.PopMultiWhichPart->Visible());
             EXPECT_TRUE(w.StaticTxt(56)->Visible());
             // A choice other than the first makes it visible that hiding keeps the value:
             // WhichPartIsMulti is still 5 after the fixed part is gone.
             w.PopMultiWhichPart->SetListIndex(5);
             w.PopRXNumber->SetListIndex(0);
         },
         {{"Multi_1", "i:2"}, {"RXNumber", "i:0"}, {"WhichPartIsMulti", "i:5"}, {"RXNumbersOnly", "b:1"}},
         [](WinMain &w) {
             EXPECT_FALSE(w.PopMultiWhichPart->Visible());
             EXPECT_FALSE(w.StaticTxt(56)->Visible());
         }},
        {"first multi 0 resets the second multiplier and clears tab 3",
         [](WinMain &w) {
             // The first multiplier is set before the second, and both before the boxes of tab 3.
             // Every box and text is then filled, so that each 'b:0' and 's:' among the keys is
             // the work of the reset.
             w.PopFirstMulti->SetListIndex(1);
             w.PopSecondMulti->SetListIndex(1);
             w.CheckStatesAlsoasM1->SetValue(true);
             w.CheckStatesAlsoasM2->SetValue(true);
             w.CheckDXCCextraState->SetValue(true);
             w.CheckDXCCasMulti1->SetValue(true);
             w.EditDXCCsForM1->SetText("DL, ");
             w.CheckDXCCasMulti2->SetValue(true);
             w.EditDXCCsForM2->SetText("F, ");
             w.CheckUseCallAreas->SetValue(true);
             w.CheckDXCCextraArea->SetValue(true);
             w.EditDXCCCallArea->SetText("W, ");
             w.CheckCntAsSupermulti->SetValue(true);
             // The two own-DXCC boxes are given different values on purpose. They come out as 0
             // and 1, so the reset only disables them and does not write a common default.
             w.CheckOwnDXCCallowedForM1->SetValue(false);
             w.PopFirstMulti->SetListIndex(0);
         },
         {{"Multi_1", "i:0"},
          {"Multi_2", "i:0"},
          {"StateAsM1", "b:0"},
          {"StateAsM2", "b:0"},
          {"DXextraMultiStates", "b:0"},
          {"DXCCasMulti1", "b:0"},
          {"DXCCsForM1", "s:"},
          {"DXCCasMulti2", "b:0"},
          {"DXCCsForM2", "s:"},
          {"UseCallAreas", "b:0"},
          {"DXextraMultiArea", "b:0"},
          {"CallAreasToUse", "s:"},
          {"CntSupermulti", "b:0"},
          {"OwnDXCCallowedM1", "b:0"},
          {"OwnDXCCallowedM2", "b:1"}},
         [](WinMain &w) {
             EXPECT_FALSE(w.PopSecondMulti->Enabled());
             EXPECT_FALSE(w.CheckOwnDXCCallowedForM1->Enabled());
             EXPECT_FALSE(w.CheckOwnDXCCallowedForM2->Enabled());
             EXPECT_FALSE(w.CheckUseCallAreas->Enabled());
             EXPECT_FALSE(w.PopStateWhichPart->Visible());
             EXPECT_FALSE(w.EditDXCCsForM1->Enabled());
         }},
        {"first multi 3 with second multi 1 keeps call areas",
         [](WinMain &w) {
             // One tick for each multiplier is set under first multi 1. Changing to 3 drops the
             // state tick, while the call areas stay because the second multiplier is still 1.
             w.PopFirstMulti->SetListIndex(1);
             w.CheckStatesAlsoasM1->SetValue(true);
             w.PopSecondMulti->SetListIndex(1);
             w.CheckUseCallAreas->SetValue(true);
             w.PopFirstMulti->SetListIndex(3);
         },
         {{"Multi_1", "i:3"}, {"Multi_2", "i:1"}, {"UseCallAreas", "b:1"}, {"StateAsM1", "b:0"}},
         [](WinMain &w) {
             EXPECT_TRUE(w.CheckUseCallAreas->Enabled());
             EXPECT_FALSE(w.CheckStatesAlsoasM1->Enabled());
         }},
        {"state row stays while one state box is ticked",
         [](WinMain &w) {
             // Both state boxes share one row of controls below them. Unticking the first of the
             // two must leave that row alone; only when the last one goes is the row hidden and
             // its extra tick cleared.
             w.PopFirstMulti->SetListIndex(1);
             w.PopSecondMulti->SetListIndex(1);
             w.CheckStatesAlsoasM1->SetValue(true);
             w.CheckStatesAlsoasM2->SetValue(true);
             w.PopStateWhichPart->SetListIndex(1);
             w.CheckDXCCextraState->SetValue(true);
             w.CheckStatesAlsoasM2->SetValue(false);
             EXPECT_TRUE(w.PopStateWhichPart->Visible());
             EXPECT_TRUE(w.CheckDXCCextraState->Value());
             w.CheckStatesAlsoasM1->SetValue(false);
         },
         {{"StateAsM1", "b:0"},
          {"StateAsM2", "b:0"},
          {"WhichPartIsState", "i:1"},
          {"DXextraMultiStates", "b:0"}},
         [](WinMain &w) {
             // The popup is hidden but its choice remains, as the key WhichPartIsState with i:1
             // shows.
             EXPECT_FALSE(w.PopStateWhichPart->Visible());
             EXPECT_FALSE(w.StaticTxt(58)->Visible());
         }},
        {"sum scoring clears the super multiplier; clearing it enables the box again",
         [](WinMain &w) {
             // The super multiplier is ticked before sum scoring, so that there is a tick to
             // clear. Unticking sum scoring enables the box again even with first multi 0, but
             // does not tick it.
             w.PopFirstMulti->SetListIndex(1);
             w.CheckCntAsSupermulti->SetValue(true);
             w.CheckAddMultiForSum->SetValue(true);
             EXPECT_FALSE(w.CheckCntAsSupermulti->Enabled());
             w.PopFirstMulti->SetListIndex(0);
             w.CheckAddMultiForSum->SetValue(false);
         },
         {{"AddMultiForSum", "b:0"}, {"CntSupermulti", "b:0"}},
         [](WinMain &w) { EXPECT_TRUE(w.CheckCntAsSupermulti->Enabled()); }},
        {"point rule 2 shows Fixed and /p, values of hidden columns stay",
         [](WinMain &w) {
             // All columns are shown first, then the top cell of column k gets k + 2. Cell 1 holds
             // 2, cell 8 holds 3 and cell 57 holds 10, so each value tells its column.
             w.PopPointRules->SetListIndex(1);
             for (int k = 0; k < 9; ++k)
                 w.PopPoint(1 + 7 * k)->SetListIndex(k + 2);
             w.PopPointRules->SetListIndex(2);
         },
         {{"PointRules", "i:2"}, {"Points_1", "i:2"}, {"Points_8", "i:3"}, {"Points_57", "i:10"}},
         [](WinMain &w) {
             // Under rule 2 the middle column of a group is not used: its heading stays visible
             // but blank, and its cells are hidden with their values kept.
             EXPECT_EQ(w.StaticTxt(12)->Text(), "Fixed");
             EXPECT_EQ(w.StaticTxt(13)->Text(), "");
             EXPECT_TRUE(w.StaticTxt(13)->Visible());
             EXPECT_EQ(w.StaticTxt(20)->Text(), "/p");
             EXPECT_FALSE(w.PopPoint(8)->Visible());
             EXPECT_TRUE(w.PopPoint(1)->Visible());
             // From here the check itself changes the rule, to look at the other two layouts. It
             // can do so because the keys were compared before it ran.
             w.PopPointRules->SetListIndex(0);
             EXPECT_FALSE(w.StaticTxt(12)->Visible());
             EXPECT_FALSE(w.PopPoint(1)->Visible());
             w.PopPointRules->SetListIndex(1);
             EXPECT_EQ(w.StaticTxt(12)->Text(), "CW");
             EXPECT_EQ(w.StaticTxt(13)->Text(), "Digi");
             int visible = 0;
             // Visible() counts as 0 or 1, so the sum is the number of cells shown: nine columns
             // of seven are 63.
             for (int n = 1; n <= 63; ++n)
                 visible += w.PopPoint(n)->Visible();
             EXPECT_EQ(visible, 63);
         }},
        {"a new exception choice brings the rules back to one column",
         [](WinMain &w) {
             // Choosing whom the exceptions are for sets the rules to one column. They are then
             // changed to 1, so that the second choice has something to bring back.
             w.PopDiffPointSelect->SetListIndex(1);
             EXPECT_EQ(w.PopDiffPointRules->ListIndex(), 0);
             w.PopDiffPointRules->SetListIndex(1);
             EXPECT_TRUE(w.PopDiffPoint(1)->Visible());
             EXPECT_TRUE(w.StaticTxt(44)->Visible());
             w.CheckDiffCont(3)->SetValue(true);
             w.PopDiffPointSelect->SetListIndex(2);
         },
         {{"UseDiffPoints", "i:2"}, {"DiffPointsRules", "i:0"}, {"DiffConts_3", "b:1"}},
         [](WinMain &w) {
             // Cells 1 and 21 are the first and last of the three exception columns. With both
             // hidden and cell 8 shown, only the middle column is left.
             EXPECT_FALSE(w.PopDiffPoint(1)->Visible());
             EXPECT_FALSE(w.PopDiffPoint(21)->Visible());
             EXPECT_TRUE(w.PopDiffPoint(8)->Visible());
             EXPECT_FALSE(w.CheckDiffCont(3)->Visible());
             EXPECT_TRUE(w.EditDiffDXCCs->Visible());
             EXPECT_TRUE(w.ListDXCC->Visible());
             w.PopDiffPointSelect->SetListIndex(0);
             EXPECT_FALSE(w.PopDiffPointRules->Enabled());
             // With no exceptions there is no rule to choose, so the popup shows no selection at
             // all instead of entry 0.
             EXPECT_EQ(w.PopDiffPointRules->ListIndex(), -1);
         }},
    };
    return table;
}

} // namespace

TEST_F(RuleforgeTest, CascadesAsATable) {
    for (const Cascade &c : Cascades()) {
        SCOPED_TRACE(c.name);
        c.action(*w);
        // The values are taken after the action and before the check, because some checks go on
        // operating the window. A missing key fails too: value() gives an empty string, and every
        // expected value has at least its type prefix.
        const auto keys = Keys();
        for (const auto &[k, v] : c.keys)
            EXPECT_EQ(keys.value(k), v) << k.toStdString();
        if (c.check)
            c.check(*w);
        // The next row must start from a reopened window, as an action relies on the starting
        // state for everything it doesn't set.
        Reopen();
    }
}

TEST_F(RuleforgeTest, FreshWindowState) {
    for (int n = 1; n <= 63; ++n) {
        // Each popup offers 0 to 20, so its index equals the points. The count is asserted first
        // because entry 20 is read next.
        ASSERT_EQ(w->PopPoint(n)->ListCount(), 21) << n;
        EXPECT_EQ(w->PopPoint(n)->List(0), "0");
        EXPECT_EQ(w->PopPoint(n)->List(20), "20");
        EXPECT_EQ(w->PopPoint(n)->ListIndex(), 1);
        // The nine columns form three groups of three, and a new window shows only the middle one
        // of each: columns 2, 5 and 8.
        EXPECT_EQ(w->PopPoint(n)->Visible(),
                  (n >= 8 && n <= 14) || (n >= 29 && n <= 35) || (n >= 50 && n <= 56))
            << n;
    }
    for (int n = 1; n <= 21; ++n) {
        ASSERT_EQ(w->PopDiffPoint(n)->ListCount(), 21);
        // Exceptions start at 0 points, unlike the normal grid, which starts at 1.
        EXPECT_EQ(w->PopDiffPoint(n)->ListIndex(), 0);
    }
    EXPECT_TRUE(w->ListDXCC->Visible());
    w->TabPanel1->SetValue(3);
    EXPECT_FALSE(w->ListDXCC->Visible()); // hidden the first time its tab is shown
    EXPECT_EQ(w->ListDXCC->ListCount(), 6);
}

TEST_F(RuleforgeTest, DxccPickersAppendPrefixes) {
    // tab 4 list: the selected row, followed by ", "
    w->EditDiffDXCCs->SetText("DL");
    w->ListDXCC->SetListIndex(1);
    w->ListDXCC->DoubleClick();
    // The prefix is put straight behind the existing text. A separator is written after it, never
    // before, so an unfinished 'DL' runs into 'F, '.
    EXPECT_EQ(w->EditDiffDXCCs->Text(), "DLF, ");

    // the picker window, aimed by the last button pressed
    w->PopFirstMulti->SetListIndex(1);
    // Both multipliers get their DXCC box ticked, so that both text fields are in use and a prefix
    // sent to the wrong one would be noticed.
    w->CheckDXCCasMulti1->SetValue(true);
    w->PopSecondMulti->SetListIndex(1);
    w->CheckDXCCasMulti2->SetValue(true);
    w->TabPanel1->SetValue(2);
    w->PushShowDXList2->Push();
    WinDXList *picker = fw::InstanceIfOpen<WinDXList>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->lb, 2);
    EXPECT_EQ(picker->Title(), "Double click to add a DXCC");
    w->PushShowDXList3->Push();
    // The second button doesn't open another picker. It aims the open one at the other field, by
    // changing 'lb' from 2 to 3.
    EXPECT_EQ(fw::InstanceIfOpen<WinDXList>(), picker);
    EXPECT_EQ(picker->lb, 3);
    // Rows are selected in the order 0, 3, 2, but the prefixes arrive in row order, so 9A comes
    // before W.
    picker->ListDXCC->SetSelected(0, true);
    picker->ListDXCC->SetSelected(3, true);
    picker->ListDXCC->SetSelected(2, true);
    picker->ListDXCC_DoubleClick();
    EXPECT_EQ(w->EditDXCCsForM2->Text(), "DL, 9A, W, ");
    EXPECT_EQ(w->EditDXCCsForM1->Text(), "");

    // sorting by CQ zone compares numbers
    picker->ListDXCC->PressHeader(2);
    // Compared as text, '30' would come before '5'. Finding 5 at the top and 30 at the bottom
    // shows that the zones are ordered as numbers.
    EXPECT_EQ(picker->ListDXCC->Cell(0, 2), "5");
    EXPECT_EQ(picker->ListDXCC->Cell(picker->ListDXCC->ListCount() - 1, 2), "30");

    // moving between tabs 1 and 3 keeps it; any other tab closes it and stores its place
    w->TabPanel1->SetValue(0);
    // Tab values count from 0: tab 1 is value 0 and tab 3 is value 2.
    EXPECT_NE(fw::InstanceIfOpen<WinDXList>(), nullptr);
    w->TabPanel1->SetValue(4);
    EXPECT_EQ(fw::InstanceIfOpen<WinDXList>(), nullptr);
    // The file is read while the main window is still open, so the picker must have stored its
    // entry when it closed, not when the program ends.
    plist prefs(fw::Paths::PreferencesFile("RuleforgeOwn.plist"));
    EXPECT_EQ(prefs.root->child("WinDXList")->GetString("windowName"), "Double click to add a DXCC");
}

TEST_F(RuleforgeTest, MissingDxccDatabaseIsReported) {
    // The database is looked for while the window is created, so the old window is discarded and
    // the file removed before a new one is made. The window must still open, with an empty list.
    Discard(w);
    QFile::remove(fw::Paths::DataFile("DXCC.rsd"));
    const int beeps = fw::BeepCount();
    fw::DialogScript::Push("OK");
    w = &fw::Instance<WinMain>();
    EXPECT_EQ(fw::DialogScript::Last().text, "DXCC.rsd not found!");
    EXPECT_GT(fw::BeepCount(), beeps);
    EXPECT_EQ(w->ListDXCC->ListCount(), 0);
}

TEST_F(RuleforgeTest, CabrilloLists) {
    // the Add buttons follow their fields
    w->EditContest->SetText("  ");
    // The button looks at the raw text, so two blanks are enough to enable it. The row that is
    // added is trimmed and therefore empty, and the field is emptied after that, which disables
    // the button again.
    EXPECT_TRUE(w->PushAddContest->Enabled());
    w->PushAddContest->Push();
    EXPECT_EQ(w->ListContest->ListCount(), 1);
    EXPECT_EQ(w->ListContest->Cell(0, 0), "");
    EXPECT_FALSE(w->PushAddContest->Enabled());

    // No row is selected yet, so each entry goes to the end and the order A, B, C is known.
    for (const char *t : {"A", "B", "C"}) {
        w->EditCategoryOverlay->SetText(t);
        w->PushAddCategoryOverlay->Push();
    }
    w->ListCategoryOverlay->SetSelected(1, true);
    // Blanks around a single entry are trimmed, so ' X ' is listed as 'X', in front of the
    // selected B.
    w->EditCategoryOverlay->SetText(" X ");
    w->PushAddCategoryOverlay->Push(); // inserted above the first selected row
    QStringList rows;
    for (int r = 0; r < w->ListCategoryOverlay->ListCount(); ++r)
        rows << w->ListCategoryOverlay->Cell(r, 0);
    EXPECT_EQ(rows, (QStringList{"A", "X", "B", "C"}));

    // several category lines are appended whatever is selected
    w->ListCategory->AddRow("FIRST");
    w->ListCategory->SetSelected(0, true);
    // Blank lines at the start and end are dropped, but one between entries is kept as an empty
    // row, and the indent of '  LOW' stays. FIRST is selected and would otherwise draw the new
    // rows above it.
    w->EditCategory->SetText("\nSINGLE-OP\n\n  LOW\nMULTI\n\n");
    w->PushAddCategory->Push();
    rows.clear();
    for (int r = 0; r < w->ListCategory->ListCount(); ++r)
        rows << w->ListCategory->Cell(r, 0);
    EXPECT_EQ(rows, (QStringList{"FIRST", "SINGLE-OP", "", "  LOW", "MULTI"}));
    EXPECT_EQ(w->EditCategory->Text(), "");

    // delete removes every selected row
    w->ListCategory->SetSelected(0, false);
    // The rows are chosen with a gap: 1, 2 and 4 are SINGLE-OP, the empty row and MULTI. Each
    // removal moves the rows below it up, so deleting by the old numbers from the top would hit
    // the wrong ones; '  LOW' in row 3 has to survive.
    for (int r : {1, 2, 4})
        w->ListCategory->SetSelected(r, true);
    EXPECT_TRUE(w->PushDeleteCategory->Enabled());
    w->PushDeleteCategory->Push();
    rows.clear();
    for (int r = 0; r < w->ListCategory->ListCount(); ++r)
        rows << w->ListCategory->Cell(r, 0);
    EXPECT_EQ(rows, (QStringList{"FIRST", "  LOW"}));
}
