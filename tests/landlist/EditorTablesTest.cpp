// The editor window on a small database: loading, editing, adding and removing rows, the
// edit flags, tab switching and a save that is read back.
#include "tests/landlist/LandlistTestUtil.h"

#include "framework/core/Clock.h"
#include "landlist/core/CountryDbFile.h"

#include <QDate>

using namespace landlist;

using namespace landlisttest;

namespace {

// The tests drive the editor window through its lists, buttons and tabs, and read the result from
// cells, labels, the static flags in App and the saved database file. EditCellText stands for
// typing by the operator and raises the edit flags, whereas SetCell just puts test data in place
// and leaves them alone. Answers to message boxes are queued in DialogScript before the step that
// opens the box. Row buttons act on the selected row, so a test selects one before pushing them.
class EditorTables : public EditorTest {};

TEST_F(EditorTables, LoadsEveryTableInStoredOrder) {
    WinMain &w = open();
    EXPECT_EQ(w.ListDXCC->ListCount(), 4);
    EXPECT_EQ(listRow(w.ListDXCC, 0, 7),
              (QStringList{"DL", "Fed. Rep. of Germany", "14", "28", "Eu", "230", "JO51EK"}));
    EXPECT_EQ(w.StaticDXCC->Text(), "4 entries");
    EXPECT_EQ(w.StaticPrefix->Text(), "6 entries");
    EXPECT_EQ(w.StaticCalls->Text(), "3 entries");
    EXPECT_EQ(listRow(w.ListPrefix, 1, 4), (QStringList{"DA", "DL", "1978-01-01", "2030-12-31"}));
    // Column 4 of the calls list is the check box for private entries, which are kept out of the
    // upload.
    EXPECT_FALSE(w.ListCalls->CellCheck(0, 4));
    EXPECT_TRUE(w.ListCalls->CellCheck(1, 4)); // W1AW is private
    EXPECT_EQ(w.ListArea->ListCount(), 3);
    EXPECT_EQ(w.template_, (QStringList{"first entry", "second entry"}));
    // Loading is no edit.
    EXPECT_FALSE(App::Datachanged);
    EXPECT_FALSE(App::CallDataChanged);
    // Nothing selected: the row buttons are off, Save is on.
    for (fw::PushButton *b :
         {w.PushAddDXCC, w.PushDeleteDXCC, w.PushShowInGE1, w.PushSetFromGE1, w.PushAddPre, w.PushDeletePre,
          w.PushAddCall, w.PushDeleteCall, w.PushAddArea, w.PushDeleteArea, w.PushImport, w.PushUpload})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
    EXPECT_TRUE(w.PushSave->Enabled());
    EXPECT_TRUE(w.PushDownload->Enabled());
    EXPECT_FALSE(w.PushCheckArea->Visible());
}

TEST_F(EditorTables, EntityKeyEditableOnlyInAddedRows) {
    WinMain &w = open();
    EXPECT_NE(w.ListDXCC->CellType(0, 0), fw::ListBox::TypeEditable);
    EXPECT_EQ(w.ListDXCC->CellType(0, 1), fw::ListBox::TypeEditable);
    w.ListDXCC->SetListIndex(2);
    w.PushAddDXCC->Push();
    EXPECT_EQ(listRow(w.ListDXCC, 2, 7), (QStringList{"??", "", "", "", "", "", ""}));
    // The new row goes in at the selected index and pushes the selected one down, so W moves from
    // row 2 to row 3.
    EXPECT_EQ(w.ListDXCC->Cell(3, 0), "W");
    EXPECT_EQ(w.ListDXCC->CellType(2, 0), fw::ListBox::TypeEditable);
    EXPECT_EQ(w.StaticDXCC->Text(), "5 entries");
    EXPECT_TRUE(App::Datachanged);
}

TEST_F(EditorTables, CellEditsAreTrimmedAndEmptyCellsBeep) {
    WinMain &w = open();
    // Beeps are compared with the count at the start, so sounds made before this point do not
    // matter.
    const int beeps = fw::BeepCount();
    w.ListDXCC->EditCellText(0, 1, "  Germany  ");
    EXPECT_EQ(w.ListDXCC->Cell(0, 1), "Germany");
    EXPECT_EQ(fw::BeepCount(), beeps);
    EXPECT_TRUE(App::Datachanged);
    EXPECT_FALSE(App::CallDataChanged);
    w.ListPrefix->EditCellText(0, 0, "   ");
    // The beep is a warning only: the blank text is trimmed to nothing and the empty cell is kept.
    EXPECT_EQ(w.ListPrefix->Cell(0, 0), "");
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    w.ListCalls->EditCellText(0, 0, " dl0xyz ");
    EXPECT_EQ(w.ListCalls->Cell(0, 0), "dl0xyz"); // letter case stays
    // Only an edit in the calls list raises this second flag; the edit of an entity above left it
    // false.
    EXPECT_TRUE(App::CallDataChanged);
}

// Sorted as text, the column would read 10, 14, 9, n/a. By value 9 comes before 10, and a cell
// without a number comes ahead of the numbers.
TEST_F(EditorTables, NumericColumnsSortByValue) {
    WinMain &w = open();
    w.ListDXCC->SetCell(1, 2, "9");
    w.ListDXCC->SetCell(2, 2, "10");
    w.ListDXCC->SetCell(3, 2, "n/a");
    w.ListDXCC->PressHeader(2);
    // A press on the header may leave either direction, so a descending result is turned round by
    // a second press before the order is read.
    if (w.ListDXCC->ColumnSortDirection(2) == fw::ListBox::SortDescending)
        w.ListDXCC->PressHeader(2);
    QStringList cq;
    for (int r = 0; r < 4; ++r)
        cq << w.ListDXCC->Cell(r, 2);
    EXPECT_EQ(cq, (QStringList{"n/a", "9", "10", "14"}));
    EXPECT_FALSE(App::Datachanged); // sorting is no edit
}

TEST_F(EditorTables, DeleteEntityAsksTwiceAndCascades) {
    WinMain &w = open();
    w.ListPrefix->SetCell(3, 1, "w"); // another letter case still belongs to W
    w.ListDXCC->SetListIndex(2);      // W
    // One answer is enough here: Cancel at the first question ends the removal, and the question
    // about the prefixes is not asked.
    fw::DialogScript::Push("Cancel");
    w.PushDeleteDXCC->Push();
    EXPECT_EQ(w.ListDXCC->ListCount(), 4);
    EXPECT_FALSE(App::Datachanged);

    // Two questions follow one another, the first for the entity and the second for its prefixes,
    // and each takes one queued answer.
    fw::DialogScript::Push("OK");
    fw::DialogScript::Push("OK");
    w.PushDeleteDXCC->Push();
    const auto shown = fw::DialogScript::Shown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2].text, "Are you sure to remove  'W' ?");
    EXPECT_EQ(shown.back().text, "Do you want to remove all prefixes for 'W' ?");
    EXPECT_EQ(w.ListDXCC->ListCount(), 3);
    EXPECT_EQ(w.ListPrefix->ListCount(), 4); // W and K gone
    EXPECT_EQ(w.ListCalls->ListCount(), 2);  // W1AW gone
    EXPECT_EQ(w.StaticPrefix->Text(), "4 entries");
    EXPECT_EQ(w.StaticCalls->Text(), "2 entries");
    // Removing the row also clears the selection, which in turn switches the Delete button off, so
    // a second push cannot hit the row that moved up.
    EXPECT_EQ(w.ListDXCC->ListIndex(), -1);
    EXPECT_FALSE(w.PushDeleteDXCC->Enabled());
    EXPECT_TRUE(App::Datachanged);
}

TEST_F(EditorTables, AddedRowsCarryTheirDefaults) {
    WinMain &w = open();
    w.ListPrefix->SetListIndex(0);
    w.PushAddPre->Push();
    EXPECT_EQ(listRow(w.ListPrefix, 0, 5), (QStringList{"??", "??", "1978-01-01", "2030-12-31", ""}));
    EXPECT_EQ(w.ListPrefix->ListIndex(), 0);
    EXPECT_EQ(w.StaticPrefix->Text(), "7 entries");

    // Adding the prefix has already raised the flag. It is reset so that the check below proves
    // that adding a call raises it as well.
    App::Datachanged = false;
    w.ListCalls->SetListIndex(0);
    w.PushAddCall->Push();
    const QDate today = fw::Today();
    // A new call gets a period of 14 days on either side of today, unlike a new prefix with its
    // fixed dates. The expected dates come from the framework's own clock.
    EXPECT_EQ(listRow(w.ListCalls, 0, 4), (QStringList{"??", "??", today.addDays(-14).toString("yyyy-MM-dd"),
                                                       today.addDays(14).toString("yyyy-MM-dd")}));
    EXPECT_FALSE(w.ListCalls->CellCheck(0, 4));
    EXPECT_TRUE(App::Datachanged);
    EXPECT_FALSE(App::CallDataChanged); // only an edit of the new row counts

    w.ListArea->SetListIndex(1);
    w.PushAddArea->Push();
    EXPECT_EQ(listRow(w.ListArea, 1, 7), (QStringList{"??", "", "", "", "", "", ""}));
    // W6 stood in row 1 and was pushed to row 2 by the new row.
    EXPECT_EQ(w.ListArea->Cell(2, 1), "W6");
}

// The question names the row by its own key: column 1 in the area list, where W6 stands, and the
// call in the calls list. Deleting a call raises both flags, whereas merely adding one leaves
// CallDataChanged false.
TEST_F(EditorTables, DeleteRowNamesTheRowAndCancelKeepsIt) {
    WinMain &w = open();
    w.ListArea->SetListIndex(1);
    fw::DialogScript::Push("Cancel");
    w.PushDeleteArea->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Are you sure to remove  'W6' ?");
    EXPECT_EQ(w.ListArea->ListCount(), 3);
    EXPECT_FALSE(App::Datachanged);

    w.ListCalls->SetListIndex(1);
    fw::DialogScript::Push("OK");
    w.PushDeleteCall->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Are you sure to remove  'W1AW' ?");
    EXPECT_EQ(w.ListCalls->ListCount(), 2);
    EXPECT_TRUE(App::Datachanged);
    EXPECT_TRUE(App::CallDataChanged);
}

// CallDataChanged says that the exchange lists no longer match the calls table. Leaving the Calls
// tab, index 2, rebuilds them and clears the flag; choosing the same tab again does not count as
// leaving. Save is hidden on the upload tab, index 5, and returns on the next one.
TEST_F(EditorTables, TabSwitchRebuildsExchangeListsOnceAndHidesSaveOnUpload) {
    WinMain &w = open();
    w.TabPanel1->SetValue(2);
    w.ListCalls->EditCellText(0, 1, "DL");
    EXPECT_TRUE(App::CallDataChanged);
    w.TabPanel1->SetValue(2);
    EXPECT_TRUE(App::CallDataChanged); // still on Calls
    w.TabPanel1->SetValue(1);
    EXPECT_FALSE(App::CallDataChanged);
    // Two calls are not private: both are offered for upload.
    EXPECT_EQ(w.ListCallsUL->ListCount(), 2);
    EXPECT_EQ(w.StaticCallsUL->Text(), "2 entries");
    EXPECT_TRUE(w.PushUpload->Enabled());

    w.TabPanel1->SetValue(5);
    EXPECT_FALSE(w.PushSave->Visible());
    w.TabPanel1->SetValue(4);
    EXPECT_TRUE(w.PushSave->Visible());
}

TEST_F(EditorTables, SaveWritesTheListsAndReopenShowsThem) {
    WinMain &w = open();
    // The bytes are read before the save, since the file at this path is replaced and its former
    // content must turn up in the backup, whose name has an "x" appended.
    const QByteArray before = readBytes(dataFile());
    w.ListDXCC->EditCellText(0, 1, "Germany");
    w.ListDXCC->EditCellText(0, 2, ""); // an empty zone is stored as 0
    w.ListPrefix->SetListIndex(0);
    w.PushAddPre->Push();
    w.ListPrefix->EditCellText(0, 0, "DB");
    w.ListPrefix->EditCellText(0, 1, "dl");
    w.ListCalls->SetListIndex(2);
    fw::DialogScript::Push("OK");
    w.PushDeleteCall->Push();
    w.ListCalls->SetCellCheck(0, 4, true);
    ASSERT_TRUE(App::Datachanged);

    // The lists are copied just before the save and compared with the reopened window, so row
    // order and letter case, such as the typed "dl", must survive the round trip.
    const auto dxcc = listRows(w.ListDXCC, 7);
    const auto prefix = listRows(w.ListPrefix, 4);
    const auto calls = listRows(w.ListCalls, 4);
    const auto area = listRows(w.ListArea, 6);
    w.PushSave->Push();
    // The newest dialog is still the question about the deleted call, which shows that the save
    // opened none.
    EXPECT_EQ(fw::DialogScript::Shown().back().text, "Are you sure to remove  'VK0ABC' ?"); // no save message
    EXPECT_FALSE(App::Datachanged);
    EXPECT_EQ(Said(w.StaticStatus), "");
    EXPECT_EQ(readBytes(dataFile() + "x"), before); // the old file is the backup

    const auto stored = tableRows(dataFile(), "dxcc");
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], (QStringList{"DL", "Germany", "0", "28", "Eu", "230", "JO51EK"}));
    // A ticked check box is stored as 1 in the fifth column.
    EXPECT_EQ(tableRows(dataFile(), "fullcalls")[0].value(4), "1");
    EXPECT_EQ(tableRows(dataFile(), "template").size(), 2u);

    WinMain &again = reopen();
    auto expectDxcc = dxcc;
    // The emptied zone is the one expected difference: it was saved as 0 and therefore does not
    // come back as an empty cell.
    expectDxcc[0][2] = "0";
    EXPECT_EQ(listRows(again.ListDXCC, 7), expectDxcc);
    EXPECT_EQ(listRows(again.ListPrefix, 4), prefix);
    EXPECT_EQ(listRows(again.ListCalls, 4), calls);
    EXPECT_EQ(listRows(again.ListArea, 6), area);
    EXPECT_TRUE(again.ListCalls->CellCheck(0, 4));
    EXPECT_TRUE(again.ListCalls->CellCheck(1, 4)); // W1AW
    EXPECT_EQ(again.template_, (QStringList{"first entry", "second entry"}));
}

TEST_F(EditorTables, EmptyAreaTableShowsOnePlaceholderRow) {
    buildDatabase(dataFile(), "small.sql");
    {
        // The inner block ends the life of this database object before the window opens the same
        // file.
        fw::Database db(dataFile());
        ASSERT_TRUE(db.Connect());
        ASSERT_TRUE(db.SQLExecute("delete from area"));
    }
    // The empty argument makes open use the file as it stands; building the sample database again
    // would bring the deleted area rows back.
    WinMain &w = open({});
    ASSERT_EQ(w.ListArea->ListCount(), 1);
    EXPECT_EQ(w.ListArea->Cell(0, 0), "??");
    EXPECT_FALSE(w.PushAddArea->Enabled());
}

TEST_F(EditorTables, MissingDatabaseReportsOnceAndAsksToQuit) {
    // The answer is queued before the window is opened, because the message already appears while
    // it loads.
    fw::DialogScript::Push("OK");
    WinMain &w = open({});
    EXPECT_TRUE(w.QuitRequested());
    EXPECT_EQ(fw::DialogScript::Last().text, "File 'DXCC.rsd' not found!");
    EXPECT_EQ(w.StaticPrefix->Text(), "No Data");
}

// Even rows are grey and odd rows green, and a mark in the flag column replaces the stripe with
// red, whether it is "x" or "X". The red differs slightly between the two lists. Row 7 lies beyond
// the calls list and still gets the odd stripe, so asking for a row that does not exist must work.
TEST_F(EditorTables, RowColoursFollowStripesAndMarks) {
    WinMain &w = open();
    EXPECT_EQ(w.RowBackground(w.ListDXCC, 0), QColor(240, 240, 240));
    EXPECT_EQ(w.RowBackground(w.ListDXCC, 1), QColor(206, 220, 185));
    w.ListPrefix->SetCell(1, WinMain::kPrefixFlag, "x");
    EXPECT_EQ(w.RowBackground(w.ListPrefix, 1), QColor(240, 16, 16));
    w.ListCalls->SetCell(0, WinMain::kCallsFlag, "X");
    EXPECT_EQ(w.RowBackground(w.ListCalls, 0), QColor(255, 16, 16));
    EXPECT_EQ(w.RowBackground(w.ListCalls, 7), QColor(206, 220, 185)); // below the last row
}

// The row colours are painted under the list's own selection, which stays visible.
TEST_F(EditorTables, SelectedRowShowsTheSelectionOverTheRowColour) {
    WinMain &w = open();
    w.Show();
    w.TabPanel1->SetValue(0);
    w.ListDXCC->SetListIndex(1);
    // Pending events are handled first, so that the new tab and selection have taken effect when
    // the image is grabbed.
    fw::DoEvents(0);
    const QImage img = w.ListDXCC->viewport()->grab().toImage();
    const QRect selected = w.ListDXCC->visualRect(w.ListDXCC->model()->index(1, 1));
    const QRect other = w.ListDXCC->visualRect(w.ListDXCC->model()->index(2, 1));
    ASSERT_TRUE(selected.isValid() && other.isValid());
    // The sample is taken two pixels inside the right edge of the cell at half its height, since a
    // pixel that hits a letter would give the text colour instead of the background.
    auto colourAt = [&](const QRect &r) { return QColor(img.pixel(r.right() - 2, r.center().y())); };
    EXPECT_EQ(colourAt(other), WinMain::StripeColor(2));
    EXPECT_NE(colourAt(selected), WinMain::StripeColor(1));
    EXPECT_EQ(colourAt(selected), w.ListDXCC->palette().color(QPalette::Highlight));
}

} // namespace
