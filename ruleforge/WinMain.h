// The editor window of Ruleforge: every rule of one contest definition lives
// in the controls of its seven tabs. Controls are public members named as the
// operator's documentation names them; control arrays are reached by index
// (`PopPoint(8)`, `StaticTxt(0)`); a missing index yields null.
//
// The member functions are defined by concern:
//   WinMain_Layout.cpp    the controls (positions, captions, initial states)
//   WinMain_File.cpp      saving and opening definition files, window life cycle
//   WinMain_Definition.cpp  the definition model to and from the controls
//   WinMain_Rules.cpp     the cascades of the rule tabs, points and exceptions
//   WinMain_Lists.cpp     the multiplier-list database and its editor
//   WinMain_Cabrillo.cpp  the Cabrillo lists
//   WinMain_Names.cpp     what a screen reader calls the controls
#pragma once

#include "common/contestdef/ContestDefinition.h"
#include "framework/gui/Framework.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ruleforge {

class WinMain : public fw::Window {
public:
    WinMain();
    ~WinMain() override;

    // The program's preferences file in the user's preferences folder.
    static constexpr const char *kPrefsFile = "RuleforgeOwn.plist";

    // --- window properties ----------------------------------------------------
    QString filename;                 // the definition file being edited; empty: none
    std::unique_ptr<fw::Database> db; // multipliers.rsd, connected per operation
    bool MultiDBisOkay = false;
    QString UsedTableName;          // list shown in the list editor
    bool MultiEntryChanged = false; // its entries were edited and not yet written
    QString SavedMultiTableName;
    QString SavedMultiTableTwoName;

    // --- controls --------------------------------------------------------------
    fw::TabPanel *TabPanel1 = nullptr;
    fw::Label *StaticFileName = nullptr;
    fw::ControlArray<fw::Label> StaticTxt;

    // tab "QSOs and Multies"
    fw::TextField *EditContestName = nullptr;
    fw::PopupMenu *PopAllowedModes = nullptr;
    fw::PopupMenu *PopQSOperMode = nullptr;
    fw::ControlArray<fw::CheckBox> CheckAllowedBand;
    fw::PopupMenu *PopAllowedQSOs = nullptr;
    fw::ControlArray<fw::CheckBox> CheckAllowedCont;
    fw::PushButton *PushShowDXList = nullptr;
    fw::TextArea *EditAllowedDXCCs = nullptr;
    fw::PopupMenu *PopTXNumber = nullptr;
    fw::CheckBox *CheckTXNumbersOnly = nullptr;
    fw::CheckBox *CheckSeparateNums = nullptr;
    fw::TextField *EditTxFixedName = nullptr;
    fw::PopupMenu *PopRXNumber = nullptr;
    fw::CheckBox *CheckRXNumbersOnly = nullptr;
    fw::PopupMenu *PopMultiWhichPart = nullptr;
    fw::TextField *EditRxFixedName = nullptr;
    fw::GroupBox *GroupBox5 = nullptr;
    fw::TextField *EditPluginVersion = nullptr;
    fw::TextField *EditAuthor = nullptr;
    fw::Label *StaticLastChanges = nullptr;
    fw::Label *StaticRuleforgeVersion = nullptr;
    fw::PopupMenu *PopFirstMulti = nullptr;
    fw::PopupMenu *PopSecondMulti = nullptr;
    fw::ControlArray<fw::PopupMenu> PopBandMultiMulti;
    fw::CheckBox *CheckUseWAE = nullptr;
    fw::CheckBox *CheckMultiPerMode = nullptr;
    fw::CheckBox *CheckMultiPerBand = nullptr;

    // tab "QSO Points"
    fw::PopupMenu *PopPointRules = nullptr;
    fw::ControlArray<fw::PopupMenu> PopPoint;
    fw::ControlArray<fw::Line> LineTrenn;
    fw::CheckBox *CheckNoRxNumber = nullptr;
    fw::CheckBox *CheckDoubleCounts = nullptr;
    fw::CheckBox *CheckAddMultiForSum = nullptr;

    // tab "Multi Exceptions"
    fw::CheckBox *CheckStatesAlsoasM1 = nullptr;
    fw::CheckBox *CheckStatesAlsoasM2 = nullptr;
    fw::PopupMenu *PopStateWhichPart = nullptr;
    fw::CheckBox *CheckDXCCextraState = nullptr;
    fw::CheckBox *CheckCntAsSupermulti = nullptr;
    fw::CheckBox *CheckOwnDXCCallowedForM1 = nullptr;
    fw::CheckBox *CheckDXCCasMulti1 = nullptr;
    fw::PushButton *PushShowDXList2 = nullptr;
    fw::TextArea *EditDXCCsForM1 = nullptr;
    fw::CheckBox *CheckOwnDXCCallowedForM2 = nullptr;
    fw::CheckBox *CheckDXCCasMulti2 = nullptr;
    fw::PushButton *PushShowDXList3 = nullptr;
    fw::TextArea *EditDXCCsForM2 = nullptr;
    fw::CheckBox *CheckUseCallAreas = nullptr;
    fw::CheckBox *CheckDXCCextraArea = nullptr;
    fw::PushButton *PushShowDXList4 = nullptr;
    fw::TextArea *EditDXCCCallArea = nullptr;

    // tab "Points Exceptions"
    fw::PopupMenu *PopDiffPointSelect = nullptr;
    fw::PopupMenu *PopDiffPointRules = nullptr;
    fw::ControlArray<fw::CheckBox> CheckDiffCont;
    fw::ControlArray<fw::PopupMenu> PopDiffPoint;
    fw::TextArea *EditDiffDXCCs = nullptr;
    fw::ListBox *ListDXCC = nullptr;

    // tab "Multiplier Lists"
    fw::CheckBox *CheckMultiValid = nullptr;
    fw::PopupMenu *PopMultiName = nullptr;
    fw::PopupMenu *PopMultiName2 = nullptr;
    fw::CheckBox *CheckUseListOne = nullptr;
    fw::Line *Line1 = nullptr;
    fw::ListBox *ListMultiNames = nullptr;
    fw::ListBox *ListMultiEntries = nullptr;
    fw::PushButton *PushDeleteMulti = nullptr;
    fw::PushButton *PushAddMulti = nullptr;
    fw::PushButton *PushDeleteMultiEntry = nullptr;
    fw::PushButton *PushAddMultiEntry = nullptr;
    fw::PushButton *PushFillEdit = nullptr;
    fw::PushButton *PushFillListAll = nullptr;
    fw::PushButton *PushFillListAdd = nullptr;
    fw::TextArea *EditMenuEntries = nullptr;
    fw::PushButton *PushExchange = nullptr;

    // tab "Cabrillo"
    fw::GroupBox *GroupBox1 = nullptr;
    fw::ListBox *ListCategory = nullptr;
    fw::TextArea *EditCategory = nullptr;
    fw::PushButton *PushAddCategory = nullptr;
    fw::PushButton *PushDeleteCategory = nullptr;
    fw::GroupBox *GroupBox2 = nullptr;
    fw::ListBox *ListCategoryOverlay = nullptr;
    fw::TextField *EditCategoryOverlay = nullptr;
    fw::PushButton *PushAddCategoryOverlay = nullptr;
    fw::PushButton *PushDeleteCategoryOverlay = nullptr;
    fw::GroupBox *GroupBox3 = nullptr;
    fw::ListBox *ListContest = nullptr;
    fw::TextField *EditContest = nullptr;
    fw::PushButton *PushAddContest = nullptr;
    fw::PushButton *PushDeleteContest = nullptr;
    fw::GroupBox *GroupBox4 = nullptr;
    fw::ControlArray<fw::TextField> EditCabrillo;
    fw::ControlArray<fw::TextField> EditCabrilloDummy;

    // tab "Note"
    fw::Label *Label1 = nullptr;
    fw::TextArea *TextNote = nullptr;

    // --- window events and menu commands ---------------------------------------
    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Close() override;
    void AddMenuHandlers();
    bool _FileSaveas_Action();
    bool _FileOpen_Action();
    bool _FileSave_Action();

    // Writes the definition into `path`; false (after telling the operator)
    // when the file could not be written.
    bool SaveContest(const QString &path);
    void OpenContest(const QString &path);

    // The definition the controls hold, without the multiplier-list entries
    // (those come from the database when saving).
    contestdef::ContestDefinition DefinitionFromControls() const;
    // Sets the controls from a definition in the reading order, running their
    // handlers; creates a named multiplier list that the database lacks.
    void ShowDefinition(const contestdef::ContestDefinition &def);
    // The definition as it would be saved now (key, type and value text per
    // key, in writing order; the list arrays excluded).
    std::vector<std::pair<QString, QString>> DefinitionSnapshot() const;
    bool HasUnsavedChanges() const;
    void MarkSaved();

    // --- multiplier-list database ----------------------------------------------
    QString MultiDatabasePath() const;
    void OpenMultiDatabase();
    void AddMulti(const QString &name);
    void RenewPopMulti();
    void SaveAllMultiEntries(const QString &table);
    QVector<contestdef::MultiEntry> ReadListEntries(const QString &table);
    // Writes the rows of a list (after deleting its old rows when `replace`)
    // in one transaction; false, after telling the operator, when it failed.
    bool WriteListRows(const QString &table, const QVector<contestdef::MultiEntry> &rows, bool replace);

    // --- handlers ---------------------------------------------------------------
    void TabPanel1_Change();
    void PopAllowedModes_Change();
    void CheckAllowedBand_Action(fw::CheckBox *box);
    void PopAllowedQSOs_Change();
    void PopTXNumber_Change();
    void PopRXNumber_Change();
    void PopFirstMulti_Change();
    void PopSecondMulti_Change();
    void PopPointRules_Change();
    void PopPoint_Open(fw::PopupMenu *pop);
    void PopDiffPoint_Open(fw::PopupMenu *pop);
    void CheckAddMultiForSum_Action();
    void PopDiffPointSelect_Change();
    void PopDiffPointRules_Change();
    void CheckStatesAlsoasM1_Action();
    void CheckStatesAlsoasM2_Action();
    void CheckDXCCasMulti1_Action();
    void CheckDXCCasMulti2_Action();
    void CheckUseCallAreas_Action();

    void ListDXCC_Open();
    bool ListDXCC_CompareRows(int row1, int row2, int column, int &result);
    void ListDXCC_DoubleClick();
    void ListDXCC_CellAction(int row, int column);
    void PushShowDXList_Action();
    void PushShowDXList2_Action();
    void PushShowDXList3_Action();
    void PushShowDXList4_Action();

    void PopMultiName_Change();
    void PopMultiName2_Change();
    void ListMultiNames_Open();
    void ListMultiNames_Change();
    bool ListMultiNames_CellKeyDown(int row, int column, const fw::Key &key);
    void ListMultiNames_CellAction(int row, int column);
    void PushAddMulti_Action();
    void PushDeleteMulti_Action();
    void ListMultiEntries_Open();
    void ListMultiEntries_Change();
    bool ListMultiEntries_CellKeyDown(int row, int column, const fw::Key &key);
    void ListMultiEntries_CellAction(int row, int column);
    void PushAddMultiEntry_Action();
    void PushDeleteMultiEntry_Action();
    void PushFillEdit_Action();
    void PushFillListAll_Action();
    void PushFillListAdd_Action();
    void PushExchange_Action();

    void ListCategory_Change();
    void ListCategoryOverlay_Change();
    void ListContest_Change();
    void EditCategory_TextChange();
    void EditCategoryOverlay_TextChange();
    void EditContest_TextChange();
    void PushAddCategory_Action();
    void PushAddCategoryOverlay_Action();
    void PushAddContest_Action();
    void PushDeleteCategory_Action();
    void PushDeleteCategoryOverlay_Action();
    void PushDeleteContest_Action();

    // Row colours of every list of the program.
    static bool PaintRowBackground(fw::Graphics &g, int row);
    // Fills a DXCC list from DXCC.rsd (both pickers).
    static void FillDXCCList(fw::ListBox &list);
    static QString DXCCDatabasePath();

private:
    void CreateControls();
    void BindEvents();
    // What a screen reader calls the controls; the points popups' names follow their columns.
    void NameControls();
    void NamePointPopups();
    void NameExceptionPointPopups();
    void SetRowPoints(int row, bool allowed);
    void FillListFromText(bool replace);
    void AddToList(fw::ListBox *list, fw::TextField *field);
    static void DeleteSelectedRows(fw::ListBox *list);
    void SelectMultiPopup(fw::PopupMenu *pop, const QString &name);
    bool CreateListFromFile(const QString &name, const QVector<contestdef::MultiEntry> &entries);

    // As last saved or opened; none before the window's opening ends (a box of its controls'
    // opening answered by a quit has nothing to save).
    std::optional<contestdef::ContestDefinition> saved_;
    bool suppressListChange_ = false;
};

} // namespace ruleforge
