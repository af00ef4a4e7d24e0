// The contest definition between the model and the controls: filling the
// model from the controls for saving, setting the controls from an opened
// definition, and the unsaved-changes check.
#include "ruleforge/WinMain.h"
#include "ruleforge/core/RuleText.h"

namespace ruleforge {

namespace {

using contestdef::kBands;
using contestdef::kCabrilloParts;
using contestdef::kContinents;
using contestdef::kDiffPoints;
using contestdef::kPoints;

// Reads column 0 only, in the order shown, so the row order becomes part of the definition.
QStringList ListRows(const fw::ListBox *list) {
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r)
        out << list->Cell(r, 0);
    return out;
}

// Only appends; the caller has to clear the list first.
void FillList(fw::ListBox *list, const QStringList &rows) {
    for (const QString &s : rows)
        list->AddRow(s);
}

// Sets a popup from a stored index; -1 selects nothing, an index the popup
// does not offer selects its first item.
void SetPopup(fw::PopupMenu *pop, int value) {
    // With 5 items, 7 and -2 both become 0, while -1 is kept. The test uses the current item
    // count, so the popup must already hold its final items when this is called.
    if (value < -1 || value >= pop->ListCount())
        value = 0;
    pop->SetListIndex(value);
}

// Ignores case and returns the first match, or -1 if the name is not offered.
int FindItem(const fw::PopupMenu *pop, const QString &name) {
    for (int i = 0; i < pop->ListCount(); ++i)
        if (pop->List(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The keys as comparable text, in writing order.
struct SnapshotVisitor {
    // Each value carries a type mark, so that the text 1, the number 1 and a ticked box stay
    // distinct as "s:1", "i:1" and "b:1".
    std::vector<std::pair<QString, QString>> keys;
    void String(const QString &k, const QString &v) { keys.emplace_back(k, "s:" + v); }
    void Text(const QString &k, const QString &v) { String(k, v); }
    void Integer(const QString &k, int v) { keys.emplace_back(k, "i:" + QString::number(v)); }
    void Boolean(const QString &k, bool v) { keys.emplace_back(k, v ? "b:1" : "b:0"); }
    // Joined with a control character rather than a comma, so the rows "a" and "b" do not look the
    // same as the single row "a,b".
    void Strings(const QString &k, const QStringList &v) { keys.emplace_back(k, "a:" + v.join(QChar(0x1f))); }
    // List entries and widths are received but not recorded, which keeps the multiplier lists out
    // of the snapshot.
    void Entries(const QString &, const QVector<contestdef::MultiEntry> &) {}
    void Width(const QString &, const std::optional<QString> &) {}
};

} // namespace

// Reads the controls without changing them, so it can also serve the unsaved-changes check. Popups
// are stored by index, which means that reordering a popup's items would change the meaning of
// stored definitions. A new key must be added both here and in ShowDefinition, or it will not
// survive opening and saving.
contestdef::ContestDefinition WinMain::DefinitionFromControls() const {
    contestdef::ContestDefinition d;
    // Taken from the running program and not from the opened file, so saving a definition again
    // stamps it with the current version.
    d.AppVersion = RuleText::VersionText();
    // Trimmed, so blanks around the text neither reach the file nor count as a change.
    d.Author = EditAuthor->Text().trimmed();
    d.PluginVersion = EditPluginVersion->Text().trimmed();
    d.ContestName = EditContestName->Text().trimmed();
    d.AllowedModes = PopAllowedModes->ListIndex();
    d.QSOsPerModeOrBand = PopQSOperMode->ListIndex();
    // The values in kBands are themselves the indexes, for the control array and the model array
    // alike.
    for (int b : kBands)
        d.AllowedBand[b] = CheckAllowedBand(b)->Value();
    d.AllowedQSOs = PopAllowedQSOs->ListIndex();
    // Continents, points and Cabrillo parts count from 1 up to and including their constant, in
    // the controls as in the model.
    for (int k = 1; k <= kContinents; ++k)
        d.AllowedCont[k] = CheckAllowedCont(k)->Value();
    d.AllowedDXCCs = EditAllowedDXCCs->Text();
    d.TXNumber = PopTXNumber->ListIndex();
    d.TXNumbersOnly = CheckTXNumbersOnly->Value();
    d.SeparateNums = CheckSeparateNums->Value();
    d.RXNumber = PopRXNumber->ListIndex();
    d.RXNumbersOnly = CheckRXNumbersOnly->Value();
    d.Multi_1 = PopFirstMulti->ListIndex();
    d.Multi_2 = PopSecondMulti->ListIndex();
    d.StateAsM1 = CheckStatesAlsoasM1->Value();
    d.StateAsM2 = CheckStatesAlsoasM2->Value();
    d.CntSupermulti = CheckCntAsSupermulti->Value();
    d.UseCallAreas = CheckUseCallAreas->Value();
    d.DXCCasMulti1 = CheckDXCCasMulti1->Value();
    d.DXCCasMulti2 = CheckDXCCasMulti2->Value();
    d.CallAreasToUse = EditDXCCCallArea->Text();
    d.DXCCsForM1 = EditDXCCsForM1->Text();
    d.DXCCsForM2 = EditDXCCsForM2->Text();
    d.WhichPartIsState = PopStateWhichPart->ListIndex();
    d.TxNumberName = EditTxFixedName->Text().trimmed();
    d.RxNumberName = EditRxFixedName->Text().trimmed();
    d.WhichPartIsMulti = PopMultiWhichPart->ListIndex();
    d.DXextraMultiStates = CheckDXCCextraState->Value();
    d.DXextraMultiArea = CheckDXCCextraArea->Value();
    for (int b : kBands)
        d.BandMulti[b] = PopBandMultiMulti(b)->ListIndex();
    d.UseWAEList = CheckUseWAE->Value();
    d.MultiPerMode = CheckMultiPerMode->Value();
    d.MultiPerBand = CheckMultiPerBand->Value();
    d.OwnDXCCallowedM1 = CheckOwnDXCCallowedForM1->Value();
    d.OwnDXCCallowedM2 = CheckOwnDXCCallowedForM2->Value();
    d.PointRules = PopPointRules->ListIndex();
    for (int n = 1; n <= kPoints; ++n)
        d.Points[n] = PopPoint(n)->ListIndex();
    d.ValidIfNoRxNum = CheckNoRxNumber->Value();
    d.AddMultiForSum = CheckAddMultiForSum->Value();
    d.DoubleQValid = CheckDoubleCounts->Value();
    d.UseDiffPoints = PopDiffPointSelect->ListIndex();
    d.DiffPointsRules = PopDiffPointRules->ListIndex();
    for (int n = 1; n <= kDiffPoints; ++n)
        d.DiffPoints[n] = PopDiffPoint(n)->ListIndex();
    for (int k = 1; k <= kContinents; ++k)
        d.DiffConts[k] = CheckDiffCont(k)->Value();
    d.DiffDXCCs = EditDiffDXCCs->Text();
    // The multiplier lists are kept by name, not by index, because the position of a list in the
    // popup depends on what the database holds.
    d.MultiTableName = PopMultiName->Text();
    d.MultiTableTwoName = PopMultiName2->Text();
    d.MultiNotInListIsValid = CheckMultiValid->Value();
    d.Multi1UsesList1Only = CheckUseListOne->Value();
    d.Category = ListRows(ListCategory);
    d.CategoryOverlay = ListRows(ListCategoryOverlay);
    d.ContestCabrilloName = ListRows(ListContest);
    for (int n = 1; n <= kCabrilloParts; ++n) {
        d.CabrilloPosition[n] = static_cast<int>(fw::ValInt(EditCabrillo(n)->Text()));
        d.CabrilloDummy[n] = EditCabrilloDummy(n)->Text().trimmed();
    }
    d.ContestNote = TextNote->Text();
    return d;
}

// Each control is set after the handlers that reset it have run, so the
// stored value stands; the order below is part of the behaviour.
void WinMain::ShowDefinition(const contestdef::ContestDefinition &d) {
    SetPopup(PopAllowedModes, d.AllowedModes);
    SetPopup(PopQSOperMode, d.QSOsPerModeOrBand);
    for (int b : kBands)
        CheckAllowedBand(b)->SetValue(d.AllowedBand[b]);
    // Set before the continent boxes and the DXCC text, so that its change handler has finished
    // when those stored values arrive.
    SetPopup(PopAllowedQSOs, d.AllowedQSOs);
    for (int k = 1; k <= kContinents; ++k)
        CheckAllowedCont(k)->SetValue(d.AllowedCont[k]);
    EditAllowedDXCCs->SetText(d.AllowedDXCCs);
    SetPopup(PopTXNumber, d.TXNumber);
    // "Numbers only" where the exchange has a number part (a file of an earlier build may tick it
    // for a text alone).
    CheckTXNumbersOnly->SetValue(d.TXNumbersOnly && CheckTXNumbersOnly->Visible());
    CheckSeparateNums->SetValue(d.SeparateNums);
    SetPopup(PopRXNumber, d.RXNumber);
    // Visible() has to be read after PopRXNumber is set. A stored tick for a hidden box is
    // dropped, so the next save writes it as false.
    CheckRXNumbersOnly->SetValue(d.RXNumbersOnly && CheckRXNumbersOnly->Visible());
    SetPopup(PopFirstMulti, d.Multi_1);
    SetPopup(PopSecondMulti, d.Multi_2);
    CheckStatesAlsoasM1->SetValue(d.StateAsM1);
    CheckStatesAlsoasM2->SetValue(d.StateAsM2);
    CheckCntAsSupermulti->SetValue(d.CntSupermulti);
    SetPopup(PopStateWhichPart, d.WhichPartIsState);
    CheckUseCallAreas->SetValue(d.UseCallAreas);
    CheckDXCCasMulti1->SetValue(d.DXCCasMulti1);
    CheckDXCCasMulti2->SetValue(d.DXCCasMulti2);
    // These texts follow the check boxes above, which have handlers of their own; set earlier, a
    // stored text could be lost to one of them.
    EditDXCCCallArea->SetText(d.CallAreasToUse);
    EditDXCCsForM1->SetText(d.DXCCsForM1);
    EditDXCCsForM2->SetText(d.DXCCsForM2);
    EditTxFixedName->SetText(d.TxNumberName);
    EditRxFixedName->SetText(d.RxNumberName);
    SetPopup(PopMultiWhichPart, d.WhichPartIsMulti);
    CheckDXCCextraState->SetValue(d.DXextraMultiStates);
    CheckDXCCextraArea->SetValue(d.DXextraMultiArea);
    for (int b : kBands)
        SetPopup(PopBandMultiMulti(b), d.BandMulti[b]);
    CheckUseWAE->SetValue(d.UseWAEList);
    CheckMultiPerMode->SetValue(d.MultiPerMode);
    CheckMultiPerBand->SetValue(d.MultiPerBand);
    CheckOwnDXCCallowedForM1->SetValue(d.OwnDXCCallowedM1);
    CheckOwnDXCCallowedForM2->SetValue(d.OwnDXCCallowedM2);
    // The rule comes first and the single points after it, so that the stored points replace
    // whatever the rule's handler selects. The exception points further down follow the same
    // order.
    SetPopup(PopPointRules, d.PointRules);
    for (int n = 1; n <= kPoints; ++n)
        SetPopup(PopPoint(n), d.Points[n]);
    CheckNoRxNumber->SetValue(d.ValidIfNoRxNum);
    CheckAddMultiForSum->SetValue(d.AddMultiForSum);
    CheckDoubleCounts->SetValue(d.DoubleQValid);
    SetPopup(PopDiffPointSelect, d.UseDiffPoints);
    SetPopup(PopDiffPointRules, d.DiffPointsRules);
    for (int n = 1; n <= kDiffPoints; ++n)
        SetPopup(PopDiffPoint(n), d.DiffPoints[n]);
    for (int k = 1; k <= kContinents; ++k)
        CheckDiffCont(k)->SetValue(d.DiffConts[k]);
    EditDiffDXCCs->SetText(d.DiffDXCCs);
    // Both names are remembered before any popup is touched, because the steps below select by
    // them, and they stay known even if a list can be neither found nor created.
    SavedMultiTableName = d.MultiTableName;
    SavedMultiTableTwoName = d.MultiTableTwoName;
    CheckMultiValid->SetValue(d.MultiNotInListIsValid);
    CheckUseListOne->SetValue(d.Multi1UsesList1Only);

    // The two multiplier lists: choose them, or create a missing one from the
    // copy of its entries that the file carries.
    if (!SavedMultiTableName.isEmpty()) {
        // A copy, so the name used in this block stays the same even if a call below changes the
        // member.
        const QString name = SavedMultiTableName;
        // A list already in the database wins, and the entries carried by the file are then not
        // used. Without a usable database a missing list is passed over and the popup is left
        // alone.
        if (FindItem(PopMultiName, name) >= 0) {
            SelectMultiPopup(PopMultiName, name);
        } else if (MultiDBisOkay) {
            // Checked before anything is created: a refused name brings a message and no list.
            if (!RuleText::IsValidListName(name)) {
                fw::MsgBox(RuleText::InvalidListNameMessage(name));
            } else if (CreateListFromFile(name, d.MultiList)) {
                // Once a list has been created, both popups are selected again by their remembered
                // names, not just the one being handled.
                SelectMultiPopup(PopMultiName, SavedMultiTableName);
                SelectMultiPopup(PopMultiName2, SavedMultiTableTwoName);
            }
        }
    }
    if (!SavedMultiTableTwoName.isEmpty()) {
        const QString name = SavedMultiTableTwoName;
        if (FindItem(PopMultiName2, name) >= 0) {
            SelectMultiPopup(PopMultiName2, name);
        } else if (MultiDBisOkay) {
            if (!RuleText::IsValidListName(name)) {
                fw::MsgBox(RuleText::InvalidListNameMessage(name));
            } else {
                CreateListFromFile(name, d.MultiList2);
                SelectMultiPopup(PopMultiName2, SavedMultiTableTwoName);
                SelectMultiPopup(PopMultiName, SavedMultiTableName);
            }
        }
    }

    // FillList appends, so without clearing, the rows of a previously shown definition would stay
    // in front of the new ones.
    ListCategory->DeleteAllRows();
    ListCategoryOverlay->DeleteAllRows();
    ListContest->DeleteAllRows();
    FillList(ListCategory, d.Category);
    FillList(ListCategoryOverlay, d.CategoryOverlay);
    FillList(ListContest, d.ContestCabrilloName);
    for (int n = 1; n <= kCabrilloParts; ++n) {
        // Written as plain digits, which DefinitionFromControls turns back into a number through
        // ValInt.
        EditCabrillo(n)->SetText(QString::number(d.CabrilloPosition[n]));
        EditCabrilloDummy(n)->SetText(d.CabrilloDummy[n]);
    }
    TextNote->SetText(d.ContestNote);
}

// ---------------------------------------------------------------------------
// unsaved changes

std::vector<std::pair<QString, QString>> WinMain::DefinitionSnapshot() const {
    // VisitKeys walks the definition and calls the visitor method that fits each key's type; the
    // order of those calls is the order of the result.
    SnapshotVisitor snap;
    const contestdef::ContestDefinition def = DefinitionFromControls();
    contestdef::VisitKeys(def, snap);
    return snap.keys;
}

// Entry edits need their own flag because the definition read from the controls leaves the list
// entries out. While saved_ is empty, only that flag can make this true.
bool WinMain::HasUnsavedChanges() const {
    return MultiEntryChanged || (saved_ && !(DefinitionFromControls() == *saved_));
}

// The reference is read back from the controls and not taken from the file, so adjustments made
// while showing a definition do not count as edits: a stored index of 99 shown as item 0 is
// remembered as 0. MultiEntryChanged is not reset here.
void WinMain::MarkSaved() {
    saved_ = DefinitionFromControls();
}

} // namespace ruleforge
