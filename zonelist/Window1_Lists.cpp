// Loading the three lists from WAE.rsd, the in-place edit rule and sorting.
#include "zonelist/Window1.h"

#include "common/country/CountryDbRead.h"
#include "framework/core/Database.h"
#include "framework/core/Format.h"
#include "framework/core/Paths.h"
#include "framework/core/SafeSave.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/ListBox.h"

#include <QFileInfo>

namespace zonelist {

namespace {
constexpr int kDXCCColumns = 7;
constexpr int kPrefixColumns = 4;
} // namespace

void Window1::ListDXCC_Open() {
    LoadList(ListDXCC, "dxcc", kDXCCColumns, StaticDXCC, true);
}

void Window1::ListPrefix_Open() {
    LoadList(ListPrefix, "prefix", kPrefixColumns, StaticPrefix, false);
}

void Window1::ListCalls_Open() {
    LoadList(ListCalls, "fullcalls", kPrefixColumns, StaticCalls, false);
}

// A file that is there but cannot serve as the country list (no database, empty, without its
// tables): say which and why, and offer the shipped file in its place, keeping this one under
// another name. False when it stays (the program then ends).
bool Window1::CheckFile() {
    const QString path = FilePath();
    const QString problem = CountryDb::UsableProblem(path);
    if (problem.isEmpty())
        return true;
    const QString aside = fw::SetAsideName(path, ".damaged");
    const int answer = fw::MsgBox(CountryDb::UnusableQuestion(filename, problem, QFileInfo(aside).fileName()),
                                  fw::MsgBoxYesNo | fw::MsgBoxCaution, QString());
    QString error;
    if (answer == fw::AnswerYes &&
        CountryDb::StartFromShipped(path, aside, fw::Paths::ResourceFile(filename), &error))
        return true;
    if (answer == fw::AnswerYes)
        fw::MsgBox("Can't start from the shipped database: " + error);
    fw::MsgBox(CountryDb::CannotRunText("Zonelist", path, QFileInfo(aside).fileName()));
    if (QuitProgram)
        QuitProgram();
    return false;
}

// `reports`: the entity list, which loads first, tells the operator about a
// missing or unusable file; the other two stay silent.
Window1::LoadOutcome Window1::LoadList(fw::ListBox *list, const QString &table, int columns, fw::Label *label,
                                       bool reports) {
    const QString path = FilePath();
    // A link to a file that is not there, or a named pipe, is a file that cannot serve, not a
    // missing one.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        fileMissing_ = true;
        if (reports) {
            fw::Beep();
            fw::MsgBox("File '" + filename + "' not found!");
            if (QuitProgram)
                QuitProgram();
        }
        UpdateButtons();
        return LoadOutcome::Missing;
    }

    if ((reports && !CheckFile()) || unreadable_) {
        unreadable_ = true; // the file stays as it is: never saved over
        label->SetText(EntriesText(0));
        list->AddRow("??");
        UpdateButtons();
        return LoadOutcome::Unopenable;
    }

    LoadOutcome outcome = LoadOutcome::Loaded;
    fw::Database db(path);
    // A file that is no SQLite database opens lazily: the first read tells.
    bool opened = db.Connect();
    if (opened) {
        db.SQLScalar("select count(*) from sqlite_master");
        opened = !db.Error();
    }
    if (!opened) {
        outcome = LoadOutcome::Unopenable;
        unreadable_ = true;
        if (reports)
            fw::MsgBox("Can't open Database !");
    } else {
        // A table cut short shows the rows before the fault; Event_Open reports it.
        const CountryDb::TableRows rows = CountryDb::ReadTable(db, table);
        if (!rows.Complete())
            incomplete_ << table + ": " + rows.error;
        for (const QStringList &r : rows.rows) {
            list->AddRow(r.value(0));
            const int row = list->LastIndex();
            for (int c = 1; c < columns; ++c)
                list->SetCell(row, c, r.value(c));
        }
        if (columns == kDXCCColumns)
            for (int c = 2; c <= 5; ++c)
                list->SetColumnAlignment(c, fw::AlignCenter);
        for (int c = 0; c < columns; ++c)
            list->SetColumnType(c, fw::ListBox::TypeEditable);
        db.Close();
    }

    label->SetText(EntriesText(list->ListCount()));
    if (list->ListCount() == 0)
        list->AddRow("??");
    UpdateButtons();
    return outcome;
}

void Window1::List_CellAction(fw::ListBox *list, int row, int column) {
    const QString text = list->Cell(row, column).trimmed();
    list->SetCell(row, column, text);
    Datachanged = true;
    if (text.isEmpty()) {
        fw::Beep();
        fw::MsgBox("No entry !");
    }
}

// CQ, ITU and ADIF# sort by their leading number; the first of two equal
// numbers counts as the smaller. Other columns sort as text.
bool Window1::ListDXCC_CompareRows(int row1, int row2, int column, int &result) {
    if (column != 2 && column != 3 && column != 5)
        return false;
    const double a = fw::Val(ListDXCC->Cell(row1, column));
    const double b = fw::Val(ListDXCC->Cell(row2, column));
    result = a > b ? 1 : -1;
    return true;
}

} // namespace zonelist
