// The rules that keep the tabs consistent with the choices just made. Setting
// a control from code runs its handler at once, so the rules cascade.
#include "ruleforge/WinDXList.h"
#include "ruleforge/WinMain.h"

namespace ruleforge {

namespace {

// Grid row (1..7) of a band index.
int GridRow(int band) {
    // The band indexes have gaps, so they are mapped one by one: band 5 is row 4 and band 10 is
    // row 7. The result 0 means no grid row, and CheckAllowedBand_Action then does nothing.
    switch (band) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 5:
        return 4;
    case 7:
        return 5;
    case 9:
        return 6;
    case 10:
        return 7;
    default:
        return 0;
    }
}

} // namespace

void WinMain::TabPanel1_Change() {
    const int v = TabPanel1->Value();
    if (v != 0 && v != 2) {
        // Away from tabs 0 and 2 an open picker window is closed; if none is open, nothing
        // happens.
        if (WinDXList *picker = fw::InstanceIfOpen<WinDXList>())
            picker->Close();
    }
    // The country list goes with choice 2 of PopDiffPointSelect, so it is hidden when the tab is
    // shown with another choice.
    if (v == 3 && PopDiffPointSelect->ListIndex() != 2)
        ListDXCC->SetVisible(false);
}

void WinMain::PopAllowedModes_Change() {
    if (PopAllowedModes->ListIndex() == 0) {
        CheckMultiPerMode->SetVisible(false);
        // Unticked as well as hidden, so the box can't keep a value the user no longer sees.
        CheckMultiPerMode->SetValue(false);
    } else {
        CheckMultiPerMode->SetVisible(true);
    }
}

// Shared by the band boxes, with Index telling which one was clicked. Ticking band 9 sets its
// multiplier popup to row 1 and then opens row 6 of the points grids.
void WinMain::CheckAllowedBand_Action(fw::CheckBox *box) {
    const int b = box->Index();
    const int r = GridRow(b);
    if (r == 0)
        return;
    const bool on = box->Value();
    if (fw::PopupMenu *f = PopBandMultiMulti(b)) {
        f->SetListIndex(on ? 1 : -1);
        f->SetEnabled(on);
    }
    SetRowPoints(r, on);
}

void WinMain::SetRowPoints(int r, bool allowed) {
    // The points popups are numbered down columns of seven, so a band's row comes back every 7
    // numbers: row 2 is 2, 9, 16 and so on up to 58. The exception grid has three such columns: 2,
    // 9 and 16.
    for (int k = 0; k <= 8; ++k)
        if (fw::PopupMenu *p = PopPoint(r + 7 * k)) {
            // Row 0 is the "0" that PopPoint_Open inserts, so a barred band gives no points.
            p->SetListIndex(allowed ? 1 : 0);
            p->SetEnabled(allowed);
        }
    for (int k = 0; k <= 2; ++k)
        if (fw::PopupMenu *p = PopDiffPoint(r + 7 * k)) {
            // A band that is allowed keeps its exception choice; barring it goes back to row 0.
            if (!allowed)
                p->SetListIndex(0);
            p->SetEnabled(allowed);
        }
}

void WinMain::PopAllowedQSOs_Change() {
    const int v = PopAllowedQSOs->ListIndex();
    for (auto &[i, c] : CheckAllowedCont)
        c->SetVisible(v == 1);
    const bool dx = v == 2;
    StaticTxt(2)->SetVisible(dx);
    EditAllowedDXCCs->SetVisible(dx);
    PushShowDXList->SetVisible(dx);
    // Emptied when hidden, so that no DXCCs stay behind from an earlier choice.
    if (!dx)
        EditAllowedDXCCs->SetText(QString());
}

// "Numbers only" holds the number part to digits: shown where the exchange has one (a serial,
// a serial and a text), unticked and hidden where it is text alone.
void WinMain::PopTXNumber_Change() {
    const int v = PopTXNumber->ListIndex();
    CheckTXNumbersOnly->SetVisible(v != 1);
    if (v == 1)
        CheckTXNumbersOnly->SetValue(false);
    // A serial alone has no fixed text, so the name field is hidden and emptied.
    if (v == 0) {
        CheckTXNumbersOnly->SetValue(true);
        StaticTxt(36)->SetVisible(false);
        EditTxFixedName->SetVisible(false);
        EditTxFixedName->SetText(QString());
        CheckSeparateNums->SetVisible(true);
    } else if (v == 1 || v == 2) {
        StaticTxt(36)->SetVisible(true);
        EditTxFixedName->SetVisible(true);
        // Separate numbers make sense only where there is a number, so text alone (1) hides the
        // box.
        CheckSeparateNums->SetVisible(v == 2);
    }
}

void WinMain::PopRXNumber_Change() {
    const int v = PopRXNumber->ListIndex();
    CheckRXNumbersOnly->SetVisible(v == 0 || v == 2);
    if (v == 1 || v == 3)
        CheckRXNumbersOnly->SetValue(false);
    if (v == 0) {
        CheckRXNumbersOnly->SetValue(true);
        StaticTxt(37)->SetVisible(false);
        EditRxFixedName->SetVisible(false);
        EditRxFixedName->SetText(QString());
        PopMultiWhichPart->SetVisible(false);
        StaticTxt(56)->SetVisible(false);
    } else if (v >= 1) {
        StaticTxt(37)->SetVisible(true);
        EditRxFixedName->SetVisible(true);
        // The part popup needs two things: an exchange that is more than a serial, and choice 2 as
        // first multiplier. PopFirstMulti_Change tests the same pair, so it doesn't matter which
        // is chosen first.
        const bool part = PopFirstMulti->ListIndex() == 2;
        PopMultiWhichPart->SetVisible(part);
        StaticTxt(56)->SetVisible(part);
    }
}

void WinMain::PopFirstMulti_Change() {
    const int f = PopFirstMulti->ListIndex();
    // Choice 0 locks and resets what builds on a first multiplier, the second one included. A
    // change of PopSecondMulti to 0 runs its own handler, which resets the boxes for the second
    // multiplier.
    if (f == 0) {
        CheckStatesAlsoasM1->SetEnabled(false);
        CheckStatesAlsoasM1->SetValue(false);
        CheckOwnDXCCallowedForM1->SetEnabled(false);
        CheckCntAsSupermulti->SetEnabled(false);
        CheckCntAsSupermulti->SetValue(false);
        PopSecondMulti->SetListIndex(0);
        PopSecondMulti->SetEnabled(false);
        CheckDXCCasMulti1->SetEnabled(false);
        CheckDXCCasMulti1->SetValue(false);
    } else {
        CheckStatesAlsoasM1->SetEnabled(true);
        CheckOwnDXCCallowedForM1->SetEnabled(true);
        CheckCntAsSupermulti->SetEnabled(true);
        PopSecondMulti->SetEnabled(true);
        CheckDXCCasMulti1->SetEnabled(true);
    }
    // Greater than 0 leaves out both the plain serial and a popup with no selection (-1).
    const bool part = f == 2 && PopRXNumber->ListIndex() > 0;
    PopMultiWhichPart->SetVisible(part);
    StaticTxt(56)->SetVisible(part);
    // Narrows the general enabling above: the states box stays open for choice 1 alone and is
    // unticked for the others.
    if (f == 1) {
        CheckStatesAlsoasM1->SetEnabled(true);
    } else {
        CheckStatesAlsoasM1->SetEnabled(false);
        CheckStatesAlsoasM1->SetValue(false);
    }
    // Call areas serve either multiplier, so the box stays open while one of the two popups is at
    // 1. PopSecondMulti_Change makes the same test from its side.
    if (f == 1 || PopSecondMulti->ListIndex() == 1) {
        CheckUseCallAreas->SetEnabled(true);
    } else {
        CheckUseCallAreas->SetValue(false);
        CheckUseCallAreas->SetEnabled(false);
    }
}

void WinMain::PopSecondMulti_Change() {
    const int s = PopSecondMulti->ListIndex();
    if (s == 1) {
        CheckStatesAlsoasM2->SetEnabled(true);
        CheckDXCCasMulti2->SetEnabled(true);
        CheckOwnDXCCallowedForM2->SetEnabled(true);
    } else {
        CheckStatesAlsoasM2->SetEnabled(false);
        CheckStatesAlsoasM2->SetValue(false);
        // Unticking a ticked box runs CheckDXCCasMulti2_Action, which also empties and locks its
        // DXCC field.
        CheckDXCCasMulti2->SetValue(false);
        CheckDXCCasMulti2->SetEnabled(false);
        CheckOwnDXCCallowedForM2->SetEnabled(false);
    }
    if (s == 1 || PopFirstMulti->ListIndex() == 1) {
        CheckUseCallAreas->SetEnabled(true);
    } else {
        CheckUseCallAreas->SetEnabled(false);
        CheckUseCallAreas->SetValue(false);
    }
}

// ---- QSO points and point exceptions ----

void WinMain::PopPoint_Open(fw::PopupMenu *pop) {
    // Adds 0 in front of the rows the popup already has and 11 to 20 after them. Row 1, chosen at
    // the end, is therefore the first of the original rows.
    pop->InsertRow(0, QStringLiteral("0"));
    for (int i = 11; i <= 20; ++i)
        pop->AddRow(QString::number(i));
    pop->SetListIndex(1);
}

void WinMain::PopDiffPoint_Open(fw::PopupMenu *pop) {
    // No "0" is inserted here, so row 0 is still the popup's own first entry, unlike in the normal
    // points popups.
    for (int i = 11; i <= 20; ++i)
        pop->AddRow(QString::number(i));
    pop->SetListIndex(0);
}

void WinMain::PopPointRules_Change() {
    const int p = PopPointRules->ListIndex();
    // The index picks a row of kCaptions below, so -1 must not get past this line.
    if (p != 0 && p != 1 && p != 2)
        return;
    static const char *kCaptions[3][3] = {
        {"CW", "Digi", "Fone"}, {"CW", "Digi", "Fone"}, {"Fixed", "", "/p"}};
    for (int g = 0; g < 3; ++g)
        for (int j = 0; j < 3; ++j) {
            // The captions are labels 12 to 20, three per group: group 1, column 2 is 12 + 3 + 2 =
            // 17.
            fw::Label *cap = StaticTxt(12 + 3 * g + j);
            if (p == 0) {
                cap->SetVisible(false);
            } else {
                cap->SetText(QString::fromLatin1(kCaptions[p][j]));
                cap->SetVisible(true);
            }
            for (int r = 1; r <= 7; ++r) {
                fw::PopupMenu *pop = PopPoint(21 * g + 7 * j + r);
                // Rule 0 shows the middle column for all modes, rule 1 shows all three, and rule 2
                // the outer two, for fixed and portable. Popup numbers run by group, column and
                // row: group 1, column 2, row 4 is 21 + 14 + 4 = 39.
                const bool shown = p == 1 || (p == 0 && j == 1) || (p == 2 && j != 1);
                pop->SetVisible(shown);
            }
        }
    // Must follow the loop, because the accessible names take in the captions that are now
    // visible.
    NamePointPopups();
}

void WinMain::CheckAddMultiForSum_Action() {
    // Ticking this unticks and locks CheckCntAsSupermulti, so the two can't be set together from
    // here.
    if (CheckAddMultiForSum->Value()) {
        CheckCntAsSupermulti->SetEnabled(false);
        CheckCntAsSupermulti->SetValue(false);
    } else {
        CheckCntAsSupermulti->SetEnabled(true);
    }
}

void WinMain::PopDiffPointSelect_Change() {
    const int e = PopDiffPointSelect->ListIndex();
    if (e == 0) {
        PopDiffPointRules->SetEnabled(false);
        // The change to -1 runs PopDiffPointRules_Change, which then hides the outer columns and
        // the captions.
        PopDiffPointRules->SetListIndex(-1);
    } else {
        PopDiffPointRules->SetEnabled(true);
        PopDiffPointRules->SetListIndex(0);
    }
    for (auto &[i, c] : CheckDiffCont)
        c->SetVisible(e == 1);
    StaticTxt(52)->SetVisible(e == 2);
    EditDiffDXCCs->SetVisible(e == 2);
    ListDXCC->SetVisible(e == 2);
}

void WinMain::PopDiffPointRules_Change() {
    const bool modes = PopDiffPointRules->ListIndex() == 1;
    // Numbers 1 to 7 and 15 to 21 are the outer columns. The middle one, 8 to 14, isn't touched,
    // as it stands for all modes when the others are hidden.
    for (int n = 1; n <= 7; ++n)
        PopDiffPoint(n)->SetVisible(modes);
    for (int n = 15; n <= 21; ++n)
        PopDiffPoint(n)->SetVisible(modes);
    for (int m = 42; m <= 44; ++m)
        StaticTxt(m)->SetVisible(modes);
    NameExceptionPointPopups();
}

// ---- multiplier exceptions ----

static void UpdateStateRow(WinMain &w) {
    // One row of controls serves both multipliers, so unticking one box leaves it visible while
    // the other is ticked.
    const bool wanted = w.CheckStatesAlsoasM1->Value() || w.CheckStatesAlsoasM2->Value();
    w.StaticTxt(58)->SetVisible(wanted);
    w.PopStateWhichPart->SetVisible(wanted);
    w.CheckDXCCextraState->SetVisible(wanted);
    if (!wanted)
        w.CheckDXCCextraState->SetValue(false);
}

void WinMain::CheckStatesAlsoasM1_Action() {
    UpdateStateRow(*this);
}
void WinMain::CheckStatesAlsoasM2_Action() {
    UpdateStateRow(*this);
}

void WinMain::CheckDXCCasMulti1_Action() {
    const bool on = CheckDXCCasMulti1->Value();
    PushShowDXList2->SetEnabled(on);
    StaticTxt(57)->SetEnabled(on);
    EditDXCCsForM1->SetEnabled(on);
    // Clears the field when the option goes off, so no unused DXCC list remains in a disabled
    // field.
    if (!on)
        EditDXCCsForM1->SetText(QString());
}

void WinMain::CheckDXCCasMulti2_Action() {
    const bool on = CheckDXCCasMulti2->Value();
    PushShowDXList3->SetEnabled(on);
    StaticTxt(59)->SetEnabled(on);
    EditDXCCsForM2->SetEnabled(on);
    if (!on)
        EditDXCCsForM2->SetText(QString());
}

void WinMain::CheckUseCallAreas_Action() {
    const bool on = CheckUseCallAreas->Value();
    PushShowDXList4->SetEnabled(on);
    StaticTxt(60)->SetEnabled(on);
    EditDXCCCallArea->SetEnabled(on);
    CheckDXCCextraArea->SetEnabled(on);
    // Switching call areas off, by hand or from the multiplier handlers, also drops the two
    // settings that depend on it.
    if (!on) {
        CheckDXCCextraArea->SetValue(false);
        EditDXCCCallArea->SetText(QString());
    }
}

} // namespace ruleforge
