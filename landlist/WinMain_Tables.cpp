// The four table lists: loading from DXCC.rsd, editing, sorting, adding and removing rows.
#include "framework/core/Clock.h"
#include "landlist/App.h"
#include "landlist/WinMain.h"
#include "landlist/core/CountryDbFile.h"

#include "common/country/CountryDbRead.h"
#include "framework/core/SafeSave.h"

#include <QDate>
#include <QFileInfo>

namespace landlist {

namespace {

// Writes the trimmed text back to the cell and returns it. An empty result is not refused: the
// beep is the only notice, and the cell stays empty.
QString trimmedCell(fw::ListBox *list, int row, int column) {
    const QString t = list->Cell(row, column).trimmed();
    list->SetCell(row, column, t);
    if (t.isEmpty())
        fw::Beep();
    return t;
}

// OK/Cancel question with the caution icon and no title; true for OK.
bool confirm(const QString &text) {
    return fw::MsgBox(text, fw::MsgBoxOKCancel | fw::MsgBoxCaution, QString()) == fw::AnswerOK;
}

QString removeQuestion(const QString &what) {
    return "Are you sure to remove  '" + what + "' ?";
}

// Compares by value and not by text, so "9" sorts before "10". It returns true in each case, which
// lets the CompareRows handlers pass its answer straight on as "result is set".
bool compareNumbers(fw::ListBox *list, int row1, int row2, int column, int &result) {
    const double a = fw::Val(list->Cell(row1, column));
    const double b = fw::Val(list->Cell(row2, column));
    result = a > b ? 1 : (a < b ? -1 : 0);
    return true;
}

// Brings a row to exactly the wanted number of cells, so that later column numbers are there
// whatever the table held. With a count of 5, three cells gain two blanks and eight are cut to the
// first five.
QStringList padded(QStringList cells, int count) {
    while (cells.size() < count)
        cells << QString();
    if (cells.size() > count)
        cells = cells.mid(0, count);
    return cells;
}

} // namespace

// ---- shared --------------------------------------------------------------------------------

bool WinMain::OpenDatabase(fw::Database &db, bool &exists) {
    const QString path = DatabasePath();
    // Lets callers tell two failures apart: false with exists unset means there is no regular file
    // at the path, false with exists set means the file is there but cannot be used. A directory
    // of that name counts as missing.
    exists = QFileInfo(path).isFile();
    if (!exists)
        return false;
    db.DatabaseFile = path;
    if (!db.Connect())
        return false;
    // A file that is no SQLite database opens lazily; ask it something to find out.
    if (!db.SQLSelect("select count(*) from sqlite_master").IsValid()) {
        db.Close();
        return false;
    }
    return true;
}

void WinMain::ReportMissingDatabase() {
    if (quitRequested_)
        return; // one message is enough
    // Set before the message box opens, so that another list that finds the file missing stays
    // silent, whether it loads meanwhile or afterwards.
    quitRequested_ = true;
    fw::Beep();
    fw::MsgBox("File '" + filename + "' not found!");
    App::QuitSoon();
}

// A file that is there but cannot serve as a country database (a crash of the disk, a file
// copied in by mistake, an empty file, one without its tables): say what is wrong and offer the shipped
// database in its place, keeping the file under another name. False when the program ends instead.
bool WinMain::CheckDatabaseFile() {
    const QString path = DatabasePath();
    if (quitRequested_)
        return false;
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true; // the lists report a missing file (a link to nothing, a named pipe cannot serve)
    const QString problem = CountryDb::UsableProblem(path);
    if (problem.isEmpty())
        return true;
    // The name is chosen once, before the question, so the question, the renaming and the closing
    // message all speak of the same file.
    const QString aside = fw::SetAsideName(path, ".damaged");
    const int answer = fw::MsgBox(CountryDb::UnusableQuestion(filename, problem, QFileInfo(aside).fileName()),
                                  fw::MsgBoxYesNo | fw::MsgBoxCaution, QString());
    QString error;
    // Only a Yes that also succeeds lets the program go on, and the caller then opens the shipped
    // copy. A No and a failed replacement both run on to the message below and end the program.
    if (answer == fw::AnswerYes &&
        CountryDb::StartFromShipped(path, aside, fw::Paths::ResourceFile(filename), &error))
        return true;
    if (answer == fw::AnswerYes)
        fw::MsgBox("Can't start from the shipped database: " + error);
    fw::MsgBox(CountryDb::CannotRunText("Landlist", path, QFileInfo(aside).fileName()));
    quitRequested_ = true; // nothing to edit
    App::QuitSoon();
    return false;
}

// Only collects the reason. Each list loads on its own, and ReportIncompleteFile later shows all
// reasons in one message. Once the program is ending, nothing more is noted.
void WinMain::ReportUnreadableDatabase(const QString &table, const QString &reason) {
    if (!quitRequested_)
        incomplete_ << table + ": " + reason;
}

std::vector<QStringList> WinMain::ReadTable(fw::Database &db, const QString &table, QStringList *columns) {
    CountryDb::TableRows rows = CountryDb::ReadTable(db, table);
    // An incomplete read is noted but not thrown away: the rows that were read still go to the
    // caller.
    if (!rows.Complete())
        ReportUnreadableDatabase(table, rows.error);
    if (columns)
        *columns = rows.columns;
    // The move is needed to avoid a copy, since a member of a local object is not moved by a plain
    // return.
    return std::move(rows.rows);
}

void WinMain::ReportIncompleteFile() {
    if (incomplete_.isEmpty() || quitRequested_)
        return;
    SetTitle(Title() + " (incomplete)");
    fw::MsgBox("'" + filename + "' could not be read completely:\n" + incomplete_.join("\n") +
               "\n\nThe lists show what could be read. Saving is refused, so that the file is not "
               "replaced by the shortened lists.");
}

void WinMain::SetCount(fw::Label *label, const fw::ListBox *list) {
    label->SetText(QString::number(list->ListCount()) + " entries");
}

void WinMain::RemoveRowsOfEntity(fw::ListBox *list, int column, const QString &key) {
    // Runs from the last row upwards, because a removal shifts the rows behind it. Going down with
    // matches in rows 2 and 3, removing row 2 would bring the other match to row 2 and the loop
    // would step over it.
    for (int r = list->ListCount() - 1; r >= 0; --r)
        if (QString::compare(list->Cell(r, column), key, Qt::CaseInsensitive) == 0)
            list->RemoveRow(r);
}

QColor WinMain::StripeColor(int row) {
    return row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185);
}

// Gives red for a row whose mark cell holds "X", as written by the checks before a save, and the
// stripe otherwise. Each list keeps its mark in a column of its own; for a list without one, such
// as the entities, flag stays -1.
QColor WinMain::RowBackground(const fw::ListBox *list, int row) const {
    int flag = -1;
    QColor red(255, 16, 16);
    if (list == ListPrefix) {
        flag = kPrefixFlag;
        red = QColor(240, 16, 16);
    } else if (list == ListCalls) {
        flag = kCallsFlag;
    } else if (list == ListArea) {
        flag = kAreaFlag;
    }
    if (flag >= 0 && row >= 0 && row < list->ListCount() &&
        QString::compare(list->Cell(row, flag), "X", Qt::CaseInsensitive) == 0)
        return red;
    return StripeColor(row);
}

void WinMain::TabPanel1_Change() {
    const int tab = TabPanel1->Value();
    PushSave->SetVisible(tab <= 4);
    // Tab 2 holds the calls table. The comparisons wait until the user is on another tab, so ten
    // edits in a row cost one rebuild and not ten. The flag is cleared only after both lists are
    // built anew.
    if (tab != 2 && App::CallDataChanged) {
        InitDlList();
        InitUlList();
        App::CallDataChanged = false;
    }
}

// ---- entities ------------------------------------------------------------------------------

void WinMain::ListDXCC_Open() {
    fw::Database db;
    bool exists = false;
    // Has to come before the file is opened, since it may put the shipped database in its place.
    if (!CheckDatabaseFile()) {
        // the program ends
    } else if (OpenDatabase(db, exists)) {
        for (const QStringList &r : ReadTable(db, "dxcc"))
            ListDXCC->AddRow(padded(r, 7));
        for (int c : {2, 3, 4, 5})
            ListDXCC->SetColumnAlignment(c, fw::AlignCenter);
        // Column 0 is left out on purpose: prefixes, calls and areas refer to an entity by this
        // key, and a changed key would cut them off. Only a row added by hand gets an editable
        // key.
        for (int c = 1; c <= 6; ++c)
            ListDXCC->SetColumnType(c, fw::ListBox::TypeEditable);
        db.Close();
    } else if (!exists) {
        ReportMissingDatabase();
    } else {
        fw::MsgBox("Can't open Database !");
        // Besides the message, the failure is noted as an incomplete file. Otherwise a save could
        // replace the database by empty lists.
        ReportUnreadableDatabase("dxcc", db.ErrorMessage());
    }
    SetCount(StaticDXCC, ListDXCC);
}

void WinMain::ListDXCC_CellAction(int row, int column) {
    App::Datachanged = true;
    trimmedCell(ListDXCC, row, column);
}

bool WinMain::ListDXCC_CompareRows(int row1, int row2, int column, int &result) {
    // These columns hold numbers, and text order would put "10" before "9".
    if (column == 2 || column == 3 || column == 5)
        return compareNumbers(ListDXCC, row1, row2, column, result);
    return false;
}

void WinMain::ListDXCC_Change() {
    const bool on = ListDXCC->ListIndex() >= 0;
    for (fw::PushButton *b : {PushAddDXCC, PushDeleteDXCC, PushShowInGE1, PushSetFromGE1})
        b->SetEnabled(on);
}

void WinMain::PushAddDXCC_Action() {
    const int sel = ListDXCC->ListIndex();
    if (sel < 0)
        return;
    // The new row takes the place of the selected one, which moves down by one. Its key cell is
    // then made editable, because the column as a whole is not.
    ListDXCC->InsertRow(sel, QStringList{"??", "", "", "", "", "", ""});
    ListDXCC->SetCellType(sel, 0, fw::ListBox::TypeEditable);
    SetCount(StaticDXCC, ListDXCC);
    App::Datachanged = true;
}

void WinMain::PushDeleteDXCC_Action() {
    const int sel = ListDXCC->ListIndex();
    if (sel < 0)
        return;
    // The key is copied before the row goes, as the second question and the removals still need
    // it.
    const QString key = ListDXCC->Cell(sel, 0);
    if (!confirm(removeQuestion(key)))
        return;
    App::Datachanged = true;
    ListDXCC->RemoveRow(sel);
    ListDXCC->SetListIndex(-1);
    SetCount(StaticDXCC, ListDXCC);
    // A separate question, asked when the entity is already gone. Cancel keeps its prefixes and
    // calls, and the check before a save marks them red if no other entity row has that key.
    if (!confirm("Do you want to remove all prefixes for '" + key + "' ?"))
        return;
    RemoveRowsOfEntity(ListPrefix, 1, key);
    // The count before and after tells whether a call was really removed, so the comparisons are
    // not rebuilt for nothing.
    const int calls = ListCalls->ListCount();
    RemoveRowsOfEntity(ListCalls, 1, key);
    if (ListCalls->ListCount() != calls)
        App::CallDataChanged = true;
    SetCount(StaticCalls, ListCalls);
    SetCount(StaticPrefix, ListPrefix);
}

// ---- prefixes ------------------------------------------------------------------------------

void WinMain::ListPrefix_Open() {
    ListPrefix->SetColumnAlignment(2, fw::AlignCenter);
    ListPrefix->SetColumnAlignment(3, fw::AlignCenter);
    fw::Database db;
    bool exists = false;
    if (!OpenDatabase(db, exists)) {
        if (exists)
            ReportUnreadableDatabase("prefix", db.ErrorMessage());
        return; // a missing file leaves "No Data"; the entity list has reported it
    }
    // Padding to four first keeps a further table column out of the fifth cell, which is reserved
    // for the check mark and has to start blank. A row of three cells gets one blank for the data
    // and one for the mark.
    for (const QStringList &r : ReadTable(db, "prefix"))
        ListPrefix->AddRow(padded(padded(r, 4) << QString(), 5));
    for (int c = 0; c <= 3; ++c)
        ListPrefix->SetColumnType(c, fw::ListBox::TypeEditable);
    db.Close();
    SetCount(StaticPrefix, ListPrefix);
}

void WinMain::ListPrefix_CellAction(int row, int column) {
    App::Datachanged = true;
    // Column 4 is the check mark and is blank on a good row, so trimming it would beep without
    // reason.
    if (column <= 3)
        trimmedCell(ListPrefix, row, column);
}

void WinMain::ListPrefix_Change() {
    const bool on = ListPrefix->ListIndex() >= 0;
    PushAddPre->SetEnabled(on);
    PushDeletePre->SetEnabled(on);
}

void WinMain::PushDeletePre_Action() {
    const int sel = ListPrefix->ListIndex();
    if (sel < 0)
        return;
    if (confirm(removeQuestion(ListPrefix->Cell(sel, 0)))) {
        ListPrefix->RemoveRow(sel);
        ListPrefix->SetListIndex(-1);
        App::Datachanged = true;
    }
    SetCount(StaticPrefix, ListPrefix);
}

void WinMain::PushAddPre_Action() {
    const int sel = ListPrefix->ListIndex();
    if (sel < 0)
        return;
    App::Datachanged = true;
    ListPrefix->InsertRow(sel, QStringList{"??", "??", "1978-01-01", "2030-12-31", ""});
    ListPrefix->SetListIndex(sel);
    SetCount(StaticPrefix, ListPrefix);
}

// ---- full calls ----------------------------------------------------------------------------

void WinMain::ListCalls_Open() {
    for (int c : {2, 3, 4})
        ListCalls->SetColumnAlignment(c, fw::AlignCenter);
    ListCalls->SetColumnType(4, fw::ListBox::TypeCheckbox);
    for (int c = 0; c <= 3; ++c)
        ListCalls->SetColumnType(c, fw::ListBox::TypeEditable);
    fw::Database db;
    bool exists = false;
    if (OpenDatabase(db, exists)) {
        QStringList columns;
        const auto rows = ReadTable(db, "fullcalls", &columns);
        // The private column is looked up by name, in any case of letters, and only in a table of
        // exactly five columns. Otherwise the index is -1 and no box is ticked while loading.
        const int privat = columns.size() == 5 ? int(columns.indexOf(QRegularExpression(
                                                     "^privat$", QRegularExpression::CaseInsensitiveOption)))
                                               : -1;
        // While this is set, ListCalls_CellAction returns at once. Without it, a cell event raised
        // by the filling would count as an edit, and closing the window would ask about unsaved
        // changes.
        loading_ = true;
        for (const QStringList &r : rows) {
            // Four data cells, one for the private checkbox and one for the check mark make six.
            ListCalls->AddRow(padded(padded(r, 4) << QString() << QString(), 6));
            if (privat >= 0) {
                const QString v = r.value(privat).trimmed();
                // Both spellings of a yes are accepted, the word and a number: "True" and "1" tick
                // the box, "0" does not.
                const bool on = v.compare("true", Qt::CaseInsensitive) == 0 || fw::Val(v) != 0;
                ListCalls->SetCellCheck(ListCalls->ListCount() - 1, 4, on);
            }
        }
        loading_ = false;
        db.Close();
    } else if (exists) {
        ReportUnreadableDatabase("fullcalls", db.ErrorMessage());
    }
    SetCount(StaticCalls, ListCalls);
}

void WinMain::ListCalls_CellAction(int row, int column) {
    if (loading_)
        return;
    App::Datachanged = true;
    // Tells TabPanel1_Change to rebuild the download and upload comparisons, which both depend on
    // this table.
    App::CallDataChanged = true;
    if (column < 4)
        trimmedCell(ListCalls, row, column);
}

bool WinMain::ListCalls_CompareRows(int row1, int row2, int column, int &result) {
    if (column != 4)
        return false;
    const bool a = ListCalls->CellCheck(row1, 4), b = ListCalls->CellCheck(row2, 4);
    result = a == b ? 0 : (a ? -1 : 1);
    return true;
}

void WinMain::ListCalls_Change() {
    const bool on = ListCalls->ListIndex() >= 0;
    PushAddCall->SetEnabled(on);
    PushDeleteCall->SetEnabled(on);
}

void WinMain::PushDeleteCall_Action() {
    const int sel = ListCalls->ListIndex();
    if (sel < 0)
        return;
    if (confirm(removeQuestion(ListCalls->Cell(sel, 0)))) {
        ListCalls->RemoveRow(sel);
        ListCalls->SetListIndex(-1);
        App::Datachanged = true;
        App::CallDataChanged = true;
    }
    SetCount(StaticCalls, ListCalls);
}

void WinMain::PushAddCall_Action() {
    const int sel = ListCalls->ListIndex();
    if (sel < 0)
        return;
    App::Datachanged = true;
    const QDate today = fw::Today();
    // The period spans 14 days to either side of today: a row added on the 15th runs from the 1st
    // to the 29th. The ISO form has year, month and day in falling order, so text order is date
    // order.
    ListCalls->InsertRow(sel, QStringList{"??", "??", today.addDays(-14).toString("yyyy-MM-dd"),
                                          today.addDays(14).toString("yyyy-MM-dd"), "", ""});
    ListCalls->SetListIndex(sel);
    SetCount(StaticCalls, ListCalls);
}

// ---- call areas ----------------------------------------------------------------------------

void WinMain::ListArea_Open() {
    fw::Database db;
    bool exists = false;
    if (OpenDatabase(db, exists)) {
        // Six data cells, then a blank one for the check mark in column 6.
        for (const QStringList &r : ReadTable(db, "area"))
            ListArea->AddRow(padded(padded(r, 6) << QString(), 7));
        for (int c = 2; c <= 5; ++c)
            ListArea->SetColumnAlignment(c, fw::AlignCenter);
        for (int c = 0; c <= 5; ++c)
            ListArea->SetColumnType(c, fw::ListBox::TypeEditable);
        db.Close();
    } else if (!exists) {
        ReportMissingDatabase();
    } else if (!quitRequested_) {
        fw::MsgBox("Can't open Database !");
        ReportUnreadableDatabase("area", db.ErrorMessage());
    }
    // Adding works only with a row selected, so an empty list gets a placeholder row to start
    // from.
    if (ListArea->ListCount() == 0)
        ListArea->AddRow(QStringList{"??", "", "", "", "", "", ""});
}

void WinMain::ListArea_CellAction(int row, int column) {
    App::Datachanged = true;
    // Column 6 is the check mark and stays out of the trimming, as in the prefix list.
    if (column <= 5)
        trimmedCell(ListArea, row, column);
}

bool WinMain::ListArea_CompareRows(int row1, int row2, int column, int &result) {
    if (column == 2 || column == 3)
        return compareNumbers(ListArea, row1, row2, column, result);
    return false;
}

void WinMain::ListArea_Change() {
    const bool on = ListArea->ListIndex() >= 0;
    for (fw::PushButton *b : {PushAddArea, PushDeleteArea, PushShowInGE2, PushSetFromGE2})
        b->SetEnabled(on);
}

void WinMain::PushAddArea_Action() {
    const int sel = ListArea->ListIndex();
    if (sel < 0)
        return;
    ListArea->InsertRow(sel, QStringList{"??", "", "", "", "", "", ""});
    ListArea->SetListIndex(sel);
    App::Datachanged = true;
}

void WinMain::PushDeleteArea_Action() {
    const int sel = ListArea->ListIndex();
    if (sel < 0)
        return;
    // Names the area by column 1, because column 0 holds the entity key, which several areas can
    // share.
    if (!confirm(removeQuestion(ListArea->Cell(sel, 1))))
        return;
    ListArea->RemoveRow(sel);
    ListArea->SetListIndex(-1);
    App::Datachanged = true;
}

void WinMain::PushCheckArea_Action() {
    const int n = ListDXCC->ListCount();
    // Looks at each pair of entity rows once and shows one message per equal pair, ignoring case.
    // A key present three times gives three messages; without duplicates nothing is shown.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (QString::compare(ListDXCC->Cell(i, 0), ListDXCC->Cell(j, 0), Qt::CaseInsensitive) == 0)
                fw::MsgBox(" Double DXCC '" + ListDXCC->Cell(i, 0));
}

} // namespace landlist
