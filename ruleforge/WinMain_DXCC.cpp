// The DXCC lists: the one on the "Points Exceptions" tab and the picker window.
#include "ruleforge/WinDXList.h"
#include "ruleforge/WinMain.h"

#include "common/country/CountryDbRead.h"

#include <QFileInfo>

namespace ruleforge {

QString WinMain::DXCCDatabasePath() {
    return fw::Paths::DataFile(QStringLiteral("DXCC.rsd"));
}

// Appends the rows to whatever the list already holds. On a missing or unusable file the operator
// gets a message and the list is left as it was.
void WinMain::FillDXCCList(fw::ListBox &list) {
    const QString path = DXCCDatabasePath();
    // exists() follows links and is false for a link whose target is gone. The second test lets
    // such a link through to OpenProblem, which can report on it, instead of calling the file
    // missing.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        fw::Beep();
        fw::MsgBox(QStringLiteral("DXCC.rsd not found!"));
        return;
    }
    // A file that cannot serve (a named pipe, never opened; a damaged file) is named with why.
    if (const QString problem = CountryDb::OpenProblem(path); !problem.isEmpty()) {
        fw::MsgBox(CountryDb::UnusableText(QFileInfo(path).fileName(), problem));
        return;
    }
    fw::Database dxcc(path);
    if (!dxcc.ConnectReadOnly()) {
        fw::MsgBox(QStringLiteral("Can't open Database !"));
        return;
    }
    fw::RecordSet rs = dxcc.SQLSelect(QStringLiteral("select * from DXCC"));
    // Fields are read by position, 0 to 4, so the table's column order must match the list's
    // columns; a table with fewer than five fields adds no rows.
    if (rs.IsValid() && rs.FieldCount() >= 5) {
        for (int i = 0; i < rs.RecordCount(); ++i) {
            list.AddRow(rs.Field(0).StringValue());
            const int row = list.LastIndex();
            for (int c = 1; c <= 4; ++c)
                list.SetCell(row, c, rs.Field(c).StringValue());
            rs.MoveNext();
        }
    }
    for (int c = 2; c <= 4; ++c)
        list.SetColumnAlignment(c, fw::AlignCenter);
    dxcc.Close();
}

void WinMain::ListDXCC_Open() {
    FillDXCCList(*ListDXCC);
}

// Same numeric rule as in the picker window, for columns 2 and 3 only; the two should be changed
// together.
bool WinMain::ListDXCC_CompareRows(int row1, int row2, int column, int &result) {
    if (column != 2 && column != 3)
        return false;
    const double a = fw::Val(ListDXCC->Cell(row1, column));
    const double b = fw::Val(ListDXCC->Cell(row2, column));
    result = a < b ? -1 : (a > b ? 1 : 0);
    return true;
}

// Takes the one current row, unlike the picker, which adds every selected row.
void WinMain::ListDXCC_DoubleClick() {
    const int row = ListDXCC->ListIndex();
    if (row < 0)
        return;
    EditDiffDXCCs->SetText(EditDiffDXCCs->Text() + ListDXCC->Cell(row, 0) + QStringLiteral(", "));
}

// The trimmed text is written back first, so a cell of blanks becomes empty and then draws the
// message; the row itself stays.
void WinMain::ListDXCC_CellAction(int row, int column) {
    const QString t = ListDXCC->Cell(row, column).trimmed();
    ListDXCC->SetCell(row, column, t);
    if (t.isEmpty()) {
        fw::Beep();
        fw::MsgBox(QStringLiteral("No entry !"));
    }
}

// The target is set on every call, so the button pressed last decides where a double click goes.
// Raising and activating are needed because showing an already visible window does not bring it
// forward.
static void ShowPicker(int target) {
    WinDXList &picker = fw::Instance<WinDXList>();
    picker.Show();
    picker.raise();
    picker.activateWindow();
    picker.lb = target;
}

// The numbers 1 to 4 passed by these handlers must match the cases in
// WinDXList::ListDXCC_DoubleClick.
void WinMain::PushShowDXList_Action() {
    ShowPicker(1);
}
void WinMain::PushShowDXList2_Action() {
    ShowPicker(2);
}
void WinMain::PushShowDXList3_Action() {
    ShowPicker(3);
}
void WinMain::PushShowDXList4_Action() {
    ShowPicker(4);
}

} // namespace ruleforge
