// The multiplier-list database multipliers.rsd and the list editor of the
// "Multiplier Lists" tab. Every access connects, works and closes again; a
// list name reaches SQL only as a checked, quoted table identifier.
#include "ruleforge/WinMain.h"
#include "ruleforge/core/RuleText.h"

#include "ruleforge/WinNewMulti.h"

#include "common/country/CountryDbRead.h"

#include <QFileInfo>

namespace ruleforge {

// Keeps the multiplier lists as tables of one SQLite database, a table per list, and moves their
// rows between that database, the names list, the entries list and the two popups. Opening the
// database fills these controls and sets MultiDBisOkay, which saving, renaming and deleting check
// before they connect. Edits stay in the entries list, marked by MultiEntryChanged, until
// SaveAllMultiEntries writes them back on a change of list or a fill from text. UsedTableName
// holds the table that the shown entries belong to, so a change of list saves under the old name
// before it takes the new one. The Cabrillo lists at the end work on their controls alone.
QString WinMain::MultiDatabasePath() const {
    return fw::Paths::DataFile(QStringLiteral("multipliers.rsd"));
}

// Rows 0 to 2 are the popup's fixed entries; list names start at row 3. Removing row 3 repeatedly
// works because the rows below it move up: with 5 rows, two passes leave 3.
static void TrimToFixedItems(fw::PopupMenu *pop) {
    while (pop->ListCount() > 3)
        pop->RemoveRow(3);
}

void WinMain::OpenMultiDatabase() {
    // While this flag is set both popup handlers return at once, so trimming the rows can't
    // overwrite SavedMultiTableName or SavedMultiTableTwoName.
    suppressListChange_ = true;
    TrimToFixedItems(PopMultiName);
    TrimToFixedItems(PopMultiName2);
    suppressListChange_ = false;
    if (!db)
        db = std::make_unique<fw::Database>();
    const QString path = MultiDatabasePath();
    if (path.isEmpty())
        return;
    db->DatabaseFile = path;
    // A file there that cannot serve (a named pipe, a file of another program): named, and moved
    // aside for a new one when the operator wants; it is never opened.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        // An empty text means no problem was found, and control goes on to the normal open below.
        if (const QString problem = CountryDb::UsableProblem(path, {QStringLiteral("prefs")});
            !problem.isEmpty()) {
            const QString aside = fw::SetAsideName(path, QStringLiteral(".damaged"));
            const int answer =
                fw::MsgBox(CountryDb::UnusableText(QFileInfo(path).fileName(), problem,
                                                   QStringLiteral("multiplier-list database")) +
                               QStringLiteral("\n\nMove it aside as '") + QFileInfo(aside).fileName() +
                               QStringLiteral("' and start a new one?"),
                           fw::MsgBoxYesNo | fw::MsgBoxCaution, QString());
            fw::FolderItem file(path);
            if (answer != fw::AnswerYes)
                return;
            // A failed move has to stop here, or the file still at this path would be opened
            // below.
            if (!file.MoveTo(fw::FolderItem(aside))) {
                fw::MsgBox(QStringLiteral("Can't move it aside: ") + file.LastError());
                return;
            }
        }
    }
    // Asked again because the file may just have been moved aside. If it is gone, this block is
    // skipped and a new database is created further down.
    if (QFileInfo::exists(path)) {
        if (!db->Connect()) {
            fw::MsgBox(QStringLiteral("Can't connect to Multi database!"));
            return;
        }
        db->AutoCommit = true;
        // The appname row marks the file as this program's own; the creating branch below writes
        // the same row. Without it no names are loaded and MultiDBisOkay isn't set.
        fw::RecordSet rs = db->SQLSelect(QStringLiteral("Select * from prefs where entry='appname'"));
        if (rs.IsValid() && rs.RecordCount() > 0) {
            if (rs.Field(QStringLiteral("value"))
                    .StringValue()
                    .compare(QLatin1String("Ruleforge"), Qt::CaseInsensitive) != 0) {
                fw::Beep();
                fw::MsgBox(QStringLiteral("Multiplier database not readable"));
            } else {
                MultiDBisOkay = true;
                ListMultiNames->DeleteAllRows();
                // SQLite's own catalogue supplies the list names, so a list needs no entry
                // elsewhere: creating, renaming or dropping its table is enough.
                fw::RecordSet names = db->SQLSelect(
                    QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
                for (int i = 0; names.IsValid() && i < names.RecordCount(); ++i) {
                    // The name is read before MoveNext, and MoveNext runs before the check, so a
                    // skipped table still moves on to the next record.
                    const QString name = names.Field(0).StringValue();
                    names.MoveNext();
                    if (!RuleText::IsValidListName(name))
                        continue; // prefs and anything we cannot address
                    // Column 0 is the name the user can edit; column 1 keeps the name the table
                    // has in the database. A rename is found by comparing the two.
                    ListMultiNames->AddRow(QStringList{name, name});
                    PopMultiName->AddRow(name);
                    PopMultiName2->AddRow(name);
                }
            }
        }
        db->Close();
        return;
    }
    if (!db->CreateDatabaseFile()) {
        fw::MsgBox(QStringLiteral("Can't create Multi database!"));
        return;
    }
    // Connects only if creating the file left no open connection.
    if (!db->IsConnected() && !db->Connect()) {
        fw::MsgBox(QStringLiteral("Can't connect to Multi database!"));
        return;
    }
    db->AutoCommit = true;
    // The primary key allows one row per entry, so there can't be two appname markers.
    db->SQLExecute(QStringLiteral("CREATE TABLE prefs(entry VarChar, value VarChar, PRIMARY KEY(entry))"));
    db->Commit();
    fw::DatabaseRecord marker;
    // The next opening looks for this marker; without it the lists in the file wouldn't be shown.
    marker.Column(QStringLiteral("entry"), QStringLiteral("appname"));
    marker.Column(QStringLiteral("value"), QStringLiteral("Ruleforge"));
    db->InsertRecord(QStringLiteral("prefs"), marker);
    db->Commit();
    db->Close();
    MultiDBisOkay = true;
}

// Adds an empty list: a row in the names list, above the selected one if there is a selection, and
// a table with the three columns that WriteListRows fills.
void WinMain::AddMulti(const QString &name) {
    const int sel = ListMultiNames->ListIndex();
    if (sel < 0)
        ListMultiNames->AddRow(QStringList{name, name});
    else
        ListMultiNames->InsertRow(sel, QStringList{name, name});
    db->DatabaseFile = MultiDatabasePath();
    if (!db->Connect())
        return;
    db->AutoCommit = true;
    // SQL can't take a table name as a bound parameter, so it has to be put into the statement
    // text, and for that the form returned by ListTableIdentifier is used.
    if (const auto ident = RuleText::ListTableIdentifier(name)) {
        if (!db->SQLExecute(
                QStringLiteral("CREATE TABLE %1 (shortname VarChar, longname VarChar, id integer)")
                    .arg(*ident)))
            fw::MsgBox(db->ErrorMessage());
    } else {
        fw::MsgBox(RuleText::InvalidListNameMessage(name));
    }
    db->Close();
    // This reads the names list and not the database, so it can run after Close.
    RenewPopMulti();
}

// Rebuilds both popups from the names list and finds each choice again by its text, because row
// numbers shift when lists come and go.
void WinMain::RenewPopMulti() {
    // Both texts must be read before the trimming below removes the rows they come from.
    const QString first = PopMultiName->Text();
    const QString second = PopMultiName2->Text();
    suppressListChange_ = true;
    for (fw::PopupMenu *pop : {PopMultiName, PopMultiName2}) {
        TrimToFixedItems(pop);
        for (int r = 0; r < ListMultiNames->ListCount(); ++r)
            pop->AddRow(ListMultiNames->Cell(r, 0));
    }
    // From here the handlers work again, so SetListIndex below can update the saved table names
    // and the enabled states.
    suppressListChange_ = false;
    // A popup keeps its chosen list while the name is still offered.
    for (auto [pop, text] : {std::pair{PopMultiName, first}, std::pair{PopMultiName2, second}}) {
        // Row 0 is the fallback: if the name is no longer offered, as after a delete, the popup
        // goes to its first entry.
        int idx = 0;
        // The search starts at row 0, so fixed entries are found again too. Example: with lists at
        // rows 3 and 4, deleting the one at 3 moves the other up, and its text is now found at 3.
        for (int i = 0; i < pop->ListCount(); ++i)
            if (pop->List(i).compare(text, Qt::CaseInsensitive) == 0) {
                idx = i;
                break;
            }
        if (pop->ListIndex() != idx) {
            pop->SetListIndex(idx); // runs the popup's rule
        } else if (idx >= 3) {
            // the same list under a new name (a rename)
            (pop == PopMultiName ? SavedMultiTableName : SavedMultiTableTwoName) = pop->Text();
        }
    }
}

// Needs a connected db, which the caller opens and closes. With replace the new rows take the
// place of the stored ones, otherwise they are added to them. Each failure shows a message and
// returns false.
bool WinMain::WriteListRows(const QString &table, const QVector<contestdef::MultiEntry> &rows, bool replace) {
    const auto ident = RuleText::ListTableIdentifier(table);
    if (!ident) {
        fw::MsgBox(RuleText::InvalidListNameMessage(table));
        return false;
    }
    // All rows or none: a failure rolls back to the rows stored before.
    fw::Transaction tx(*db);
    if (!tx.IsActive()) {
        fw::MsgBox(db->ErrorMessage());
        return false;
    }
    if (replace && !db->SQLExecute(QStringLiteral("DELETE FROM %1").arg(*ident))) {
        fw::MsgBox(db->ErrorMessage());
        return false;
    }
    {
        // The inner block ends the life of the prepared statement before the transaction commits.
        fw::Statement insert(
            *db, QStringLiteral("INSERT INTO %1 (shortname, longname, id) VALUES (?, ?, ?)").arg(*ident));
        if (!insert.IsValid()) {
            fw::MsgBox(insert.ErrorMessage());
            return false;
        }
        for (int i = 0; i < rows.size(); ++i) {
            // A prepared statement must be reset after a run before it can take the values of the
            // next row.
            insert.Reset();
            // The id is the row's position: three entries get 0, 1 and 2, so their order is stored
            // with them.
            if (!insert.BindAll({rows[i].Short, rows[i].Long, i}) || !insert.Execute()) {
                fw::MsgBox(insert.ErrorMessage());
                return false;
            }
        }
    }
    if (!tx.Commit()) {
        fw::MsgBox(db->ErrorMessage());
        return false;
    }
    return true;
}

// Returns early if the database isn't usable, no table is named or nothing was edited, so callers
// needn't check first.
void WinMain::SaveAllMultiEntries(const QString &table) {
    if (!MultiDBisOkay || table.isEmpty() || !MultiEntryChanged)
        return;
    QVector<contestdef::MultiEntry> rows;
    for (int i = 0; i < ListMultiEntries->ListCount(); ++i)
        rows.append({ListMultiEntries->Cell(i, 0).trimmed(), ListMultiEntries->Cell(i, 1).trimmed()});
    db->DatabaseFile = MultiDatabasePath();
    if (!db->Connect())
        return;
    db->AutoCommit = true;
    // The whole table is rewritten because MultiEntryChanged tells that something changed, not
    // which row.
    const bool written = WriteListRows(table, rows, true);
    db->Close();
    // The flag is cleared after a successful write; after a failure the entries still count as
    // unsaved.
    if (written)
        MultiEntryChanged = false;
}

// ---- list choice ----

void WinMain::PopMultiName_Change() {
    if (suppressListChange_)
        return;
    // No selection is turned into row 0. That runs this handler again, and the second run does the
    // work, hence the return.
    if (PopMultiName->ListIndex() < 0) {
        PopMultiName->SetListIndex(0);
        return;
    }
    SavedMultiTableName = PopMultiName->Text();
    // A second list can be chosen only while the first popup is off row 0. Going back to row 0
    // therefore resets and locks the second popup, and CheckUseListOne with it.
    if (PopMultiName->ListIndex() == 0) {
        PopMultiName2->SetEnabled(false);
        PopMultiName2->SetListIndex(0);
        SavedMultiTableTwoName = PopMultiName2->Text();
        CheckUseListOne->SetEnabled(false);
    } else {
        PopMultiName2->SetEnabled(true);
    }
}

void WinMain::PopMultiName2_Change() {
    if (suppressListChange_)
        return;
    if (PopMultiName2->ListIndex() < 0) {
        PopMultiName2->SetListIndex(0);
        return;
    }
    SavedMultiTableTwoName = PopMultiName2->Text();
    // CheckUseListOne concerns both lists, so it opens only once the second popup is off row 0.
    CheckUseListOne->SetEnabled(PopMultiName2->ListIndex() > 0);
}

// ---- names list ----

void WinMain::ListMultiNames_Open() {
    ListMultiNames->SetColumnType(0, fw::ListBox::TypeEditable);
}

// Saves the list being left and then shows the entries of the chosen one. PushDeleteMulti_Action
// also calls it directly to refresh the entries and buttons.
void WinMain::ListMultiNames_Change() {
    const int row = ListMultiNames->ListIndex();
    const bool any = row >= 0;
    for (fw::PushButton *b : {PushDeleteMulti, PushAddMultiEntry, PushFillListAdd, PushFillListAll})
        b->SetEnabled(any);
    if (!any) {
        if (!UsedTableName.isEmpty()) {
            SaveAllMultiEntries(UsedTableName);
            // With the name empty, a later SaveAllMultiEntries has no table to write to and
            // returns.
            UsedTableName.clear();
        }
        ListMultiEntries->DeleteAllRows();
        return;
    }
    if (MultiDBisOkay) {
        // Column 1 is preferred because column 0 may hold an edited name that the database doesn't
        // have yet.
        QString name = ListMultiNames->Cell(row, 1);
        if (name.isEmpty())
            name = ListMultiNames->Cell(row, 0);
        // The order matters: the save reads the entries list, so it must come before
        // DeleteAllRows, and it needs the old table name, so it must come before UsedTableName
        // changes.
        SaveAllMultiEntries(UsedTableName);
        UsedTableName = name;
        ListMultiEntries->DeleteAllRows();
        for (const auto &e : ReadListEntries(name))
            ListMultiEntries->AddRow(QStringList{e.Short, e.Long});
    }
    ListMultiEntries->SetScrollPosition(0);
}

// Lets through a few editing keys and single ASCII letters, digits and underscores. A space, a
// hyphen or an accented letter is refused.
static bool NameKeyAllowed(const fw::Key &key) {
    switch (key.code) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        break;
    }
    // Keys without text, such as function keys, end here, which also keeps at(0) within the
    // string.
    if (key.text.size() != 1)
        return false;
    const ushort u = key.text.at(0).unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// False lets the key go on to the cell; true swallows it after the beep.
bool WinMain::ListMultiNames_CellKeyDown(int, int, const fw::Key &key) {
    if (NameKeyAllowed(key))
        return false;
    fw::Beep();
    return true;
}

// Renames the table after its name cell was edited. Column 1 still holds the old name at this
// point, which is what ALTER TABLE needs.
void WinMain::ListMultiNames_CellAction(int row, int column) {
    if (column != 0 || row < 0 || row >= ListMultiNames->ListCount())
        return;
    const QString newName = ListMultiNames->Cell(row, 0).trimmed();
    const QString oldName = ListMultiNames->Cell(row, 1);
    // SQLite ignores case in table names, so a change from 'dok' to 'DOK' needs no rename.
    if (newName.compare(oldName, Qt::CaseInsensitive) == 0)
        return;
    if (!MultiDBisOkay)
        return;
    db->DatabaseFile = MultiDatabasePath();
    if (!db->Connect())
        return;
    db->AutoCommit = true;
    const auto from = RuleText::ListTableIdentifier(oldName);
    const auto to = RuleText::ListTableIdentifier(newName);
    QString error;
    // The message is about the name that failed: the old one if the new one gave an identifier,
    // otherwise the new one.
    if (!from || !to)
        error = RuleText::InvalidListNameMessage(to ? oldName : newName);
    else if (!db->SQLExecute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(*from, *to)))
        error = db->ErrorMessage();
    db->Close();
    if (!error.isEmpty()) {
        // Puts the old name back, so the cell again shows what the table is called.
        ListMultiNames->SetCell(row, 0, oldName);
        fw::MsgBox(error);
        return;
    }
    ListMultiNames->SetCell(row, 0, newName);
    ListMultiNames->SetCell(row, 1, newName);
    // If the renamed list is the one shown, the next save must go to the new name, as the old
    // table no longer exists.
    if (UsedTableName.compare(oldName, Qt::CaseInsensitive) == 0)
        UsedTableName = newName;
    RenewPopMulti();
}

void WinMain::PushAddMulti_Action() {
    fw::Instance<WinNewMulti>().ShowModal();
}

void WinMain::PushDeleteMulti_Action() {
    const int row = ListMultiNames->ListIndex();
    if (row < 0 || !MultiDBisOkay)
        return;
    QString name = ListMultiNames->Cell(row, 1);
    if (name.isEmpty())
        name = ListMultiNames->Cell(row, 0);
    db->DatabaseFile = MultiDatabasePath();
    if (!db->Connect())
        return;
    db->AutoCommit = true;
    if (const auto ident = RuleText::ListTableIdentifier(name)) {
        if (!db->SQLExecute(QStringLiteral("DROP TABLE %1").arg(*ident)))
            fw::MsgBox(db->ErrorMessage());
    } else {
        fw::MsgBox(RuleText::InvalidListNameMessage(name));
    }
    db->Close();
    // The deleted list's unsaved edits go with it.
    MultiEntryChanged = false;
    // Must be empty before ListMultiNames_Change runs below; otherwise that would try to save to
    // the dropped table.
    UsedTableName.clear();
    ListMultiNames->RemoveRow(row);
    // If the list still has a selection after the removal, it is cleared, so that no neighbouring
    // list is opened in place of the deleted one.
    if (ListMultiNames->ListIndex() >= 0)
        ListMultiNames->SetListIndex(-1);
    // Called directly because the selection may already be -1, in which case nothing above has
    // refreshed the entries and buttons.
    ListMultiNames_Change();
    RenewPopMulti();
}

// ---- entries list ----

void WinMain::ListMultiEntries_Open() {
    ListMultiEntries->SetColumnType(0, fw::ListBox::TypeEditable);
    ListMultiEntries->SetColumnType(1, fw::ListBox::TypeEditable);
}

void WinMain::ListMultiEntries_Change() {
    PushDeleteMultiEntry->SetEnabled(ListMultiEntries->ListIndex() >= 0);
}

bool WinMain::ListMultiEntries_CellKeyDown(int, int column, const fw::Key &key) {
    if (column == 0) {
        const int sel = ListMultiEntries->ListIndex();
        // Tab in the short-name cell opens the long-name cell of the same row, so an entry can be
        // typed in one go.
        if (key.code == Qt::Key_Tab && sel >= 0) {
            ListMultiEntries->EditCell(sel, 1);
            return true;
        }
        return false;
    }
    // With no row selected, PushAddMultiEntry_Action appends the next entry at the end instead of
    // inserting it above this one.
    ListMultiEntries->SetListIndex(-1);
    return false;
}

void WinMain::ListMultiEntries_CellAction(int, int) {
    // An edit just sets the flag; the database is written later by SaveAllMultiEntries.
    MultiEntryChanged = true;
}

void WinMain::PushAddMultiEntry_Action() {
    MultiEntryChanged = true;
    const int sel = ListMultiEntries->ListIndex();
    if (sel < 0)
        ListMultiEntries->AddRow(QStringList{"Short", "Long"});
    else
        ListMultiEntries->InsertRow(sel, QStringList{"Short", "Long"});
    ListMultiEntries->EditCell(ListMultiEntries->LastIndex(), 0);
}

void WinMain::PushDeleteMultiEntry_Action() {
    const int sel = ListMultiEntries->ListIndex();
    if (sel < 0)
        return;
    ListMultiEntries->RemoveRow(sel);
    MultiEntryChanged = true;
}

// Copies the entries into the text field for editing as text. Nothing goes back to the list until
// one of the two fill buttons is used.
void WinMain::PushFillEdit_Action() {
    QVector<RuleText::Entry> entries;
    for (int r = 0; r < ListMultiEntries->ListCount(); ++r)
        entries.append({ListMultiEntries->Cell(r, 0), ListMultiEntries->Cell(r, 1)});
    EditMenuEntries->SetText(RuleText::FormatEntryLines(entries));
}

void WinMain::FillListFromText(bool replace) {
    // Must be set before the save below, which returns early when nothing is marked as changed.
    MultiEntryChanged = true;
    if (replace)
        ListMultiEntries->DeleteAllRows();
    for (const auto &e : RuleText::ParseEntryLines(EditMenuEntries->Text()))
        ListMultiEntries->AddRow(QStringList{e.shortname, e.longname});
    SaveAllMultiEntries(UsedTableName);
}

void WinMain::PushFillListAll_Action() {
    FillListFromText(true);
}
void WinMain::PushFillListAdd_Action() {
    FillListFromText(false);
}

void WinMain::PushExchange_Action() {
    // Works on the text alone; the entries list takes the swapped names at the next fill.
    EditMenuEntries->SetText(RuleText::SwapEntryLines(EditMenuEntries->Text()));
}

// ---- Cabrillo lists ----

static int FirstSelectedRow(const fw::ListBox *list) {
    // Several rows can be selected; the topmost one decides where a new row goes, and -1 means
    // append.
    for (int r = 0; r < list->ListCount(); ++r)
        if (list->Selected(r))
            return r;
    return -1;
}

void WinMain::AddToList(fw::ListBox *list, fw::TextField *field) {
    const QString text = field->Text().trimmed();
    const int at = FirstSelectedRow(list);
    if (at < 0)
        list->AddRow(text);
    else
        list->InsertRow(at, text);
    field->SetText(QString());
}

void WinMain::DeleteSelectedRows(fw::ListBox *list) {
    int r = 0;
    // The index moves on only past rows that stay, since a removal brings the next row to the same
    // index. With rows 1 and 2 of four selected, both are removed at r = 1.
    while (r < list->ListCount()) {
        if (list->Selected(r))
            list->RemoveRow(r);
        else
            ++r;
    }
}

void WinMain::ListCategory_Change() {
    PushDeleteCategory->SetEnabled(ListCategory->SelCount() > 0);
}
void WinMain::ListCategoryOverlay_Change() {
    PushDeleteCategoryOverlay->SetEnabled(ListCategoryOverlay->SelCount() > 0);
}
void WinMain::ListContest_Change() {
    PushDeleteContest->SetEnabled(ListContest->SelCount() > 0);
}
void WinMain::EditCategory_TextChange() {
    PushAddCategory->SetEnabled(!EditCategory->Text().isEmpty());
}
void WinMain::EditCategoryOverlay_TextChange() {
    PushAddCategoryOverlay->SetEnabled(!EditCategoryOverlay->Text().isEmpty());
}
void WinMain::EditContest_TextChange() {
    PushAddContest->SetEnabled(!EditContest->Text().isEmpty());
}

void WinMain::PushAddCategory_Action() {
    const QStringList lines = RuleText::CategoryLines(EditCategory->Text());
    // A single line goes above the first selected row. Several are appended in their order, since
    // inserting them all at one index would reverse them. With no lines, just the field is
    // cleared.
    if (lines.size() == 1) {
        const int at = FirstSelectedRow(ListCategory);
        if (at < 0)
            ListCategory->AddRow(lines.first());
        else
            ListCategory->InsertRow(at, lines.first());
    } else {
        for (const QString &l : lines)
            ListCategory->AddRow(l);
    }
    EditCategory->SetText(QString());
}

void WinMain::PushAddCategoryOverlay_Action() {
    AddToList(ListCategoryOverlay, EditCategoryOverlay);
}
void WinMain::PushAddContest_Action() {
    AddToList(ListContest, EditContest);
}
void WinMain::PushDeleteCategory_Action() {
    DeleteSelectedRows(ListCategory);
}
void WinMain::PushDeleteCategoryOverlay_Action() {
    DeleteSelectedRows(ListCategoryOverlay);
}
void WinMain::PushDeleteContest_Action() {
    DeleteSelectedRows(ListContest);
}

} // namespace ruleforge
