// Adding, deleting and checking rows of the three lists.
#include "zonelist/Window1.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/ListBox.h"

namespace zonelist {

namespace {

constexpr int kOkCancelCaution = 1 + 48;
constexpr int kOK = 1;

bool Confirm(const QString &text) {
    return fw::MsgBox(text, kOkCancelCaution) == kOK;
}

// Removes every row whose DXCC column (column 1) holds `code`, case ignored.
void RemoveRowsOf(fw::ListBox *list, const QString &code) {
    // The index moves on only when a row stays, because a removal shifts the rows below up by one.
    // With matches in rows 3 and 4, removing row 3 puts the second match at 3, where the next pass
    // finds it.
    int row = 0;
    while (row < list->ListCount()) {
        if (list->Cell(row, 1).compare(code, Qt::CaseInsensitive) == 0)
            list->RemoveRow(row);
        else
            ++row;
    }
}

} // namespace

// The new row takes the place of the selected one (or becomes the first row
// of an empty list); it is neither selected nor opened for editing.
void Window1::AddRow(fw::ListBox *list, const QString &placeholder, fw::Label *label) {
    // Without a selection ListIndex is negative, and the new row goes to the top even when the
    // list has entries.
    const int at = list->ListIndex() >= 0 ? list->ListIndex() : 0;
    list->InsertRow(at, placeholder);
    Datachanged = true;
    label->SetText(EntriesText(list->ListCount()));
    UpdateButtons();
}

void Window1::PushAddDXCC_Action() {
    AddRow(ListDXCC, "??", StaticDXCC);
}
void Window1::PushAddPre_Action() {
    AddRow(ListPrefix, "???", StaticPrefix);
}
void Window1::PushAddCall_Action() {
    AddRow(ListCalls, "?", StaticCalls);
}

// With no selection or a refused question only the label and buttons are refreshed, and
// Datachanged keeps its value.
void Window1::DeleteRow(fw::ListBox *list, fw::Label *label) {
    const int row = list->ListIndex();
    if (row >= 0 && Confirm("Are you sure to remove  '" + list->Cell(row, 0) + "' ?")) {
        list->RemoveRow(row);
        Datachanged = true;
    }
    label->SetText(EntriesText(list->ListCount()));
    UpdateButtons();
}

void Window1::PushDeletePre_Action() {
    DeleteRow(ListPrefix, StaticPrefix);
}
void Window1::PushDeleteCall_Action() {
    DeleteRow(ListCalls, StaticCalls);
}

void Window1::PushDeleteDXCC_Action() {
    const int row = ListDXCC->ListIndex();
    if (row < 0)
        return;
    // Copied before the row goes, since the second question and RemoveRowsOf still need it.
    const QString code = ListDXCC->Cell(row, 0);
    if (!Confirm("Are you sure to remove  '" + code + "' ?"))
        return;
    ListDXCC->RemoveRow(row);
    Datachanged = true;
    StaticDXCC->SetText(EntriesText(ListDXCC->ListCount()));
    UpdateButtons();
    // Cancel here does not bring the entity back: it is already removed and counted, and its
    // prefixes and full calls simply stay.
    if (!Confirm("Do you want to remove all prefixes for '" + code + "' ?"))
        return;
    RemoveRowsOf(ListPrefix, code);
    RemoveRowsOf(ListCalls, code);
    StaticCalls->SetText(EntriesText(ListCalls->ListCount()));
    StaticDXCC->SetText(EntriesText(ListDXCC->ListCount()));
    StaticPrefix->SetText(EntriesText(ListPrefix->ListCount()));
    UpdateButtons();
}

// Compares each pair of rows once, ignoring case, and changes nothing. Every matching pair gets
// its own message, so a code in rows 0, 1 and 2 is reported three times: 0-1, 0-2 and 1-2.
void Window1::PushCheckDXCC_Action() {
    const int n = ListDXCC->ListCount();
    for (int i = 0; i < n - 1; ++i) {
        const QString code = ListDXCC->Cell(i, 0);
        for (int j = i + 1; j < n; ++j)
            if (code.compare(ListDXCC->Cell(j, 0), Qt::CaseInsensitive) == 0)
                fw::MsgBox(" Double DXCC '" + code);
    }
}

} // namespace zonelist
