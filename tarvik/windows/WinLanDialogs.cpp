/*
 * Builds the two dialogs for syncing logs and fills them from the current LAN link. The first asks
 * the group when it opens and gets its rows later, one AddLog call for each answer; the second
 * reads its rows from the link at once. In both, the action button follows the selection, and the
 * action takes its key from a cell of the selected row: the address for a sync request, the table
 * name for a drop. MakeList and MakeButton give both dialogs the same look.
 */
#include "tarvik/windows/WinLanDialogs.h"

#include "tarvik/lan/LanLink.h"

#include "framework/gui/Dialogs.h"
#include "framework/gui/Graphics.h"

namespace tarvik {

namespace {

const QColor kBack(243, 255, 231);

bool Stripes(fw::Graphics &g, int row) {
    g.SetForeColor(row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// The number of columns comes from the headings, so the widths string needs as many entries. The
// list ends at 14 + 172 = 186, just above the buttons, which MakeButton puts at 198.
fw::ListBox *MakeList(fw::Window *w, int width, const QStringList &headings, const QString &widths) {
    auto *list = new fw::ListBox(w, 20, 14, width, 172, int(headings.size()));
    list->SetName(QStringLiteral("ListLogs"));
    list->SetTextSize(12);
    list->SetHeadings(headings);
    list->SetColumnWidths(widths);
    list->SetHasHeading(true);
    list->SetColumnsResizable(false);
    list->SetSelectionType(fw::ListBox::SelectSingle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->CellBackgroundPaint = [](fw::Graphics &g, int r, int) { return Stripes(g, r); };
    return list;
}

fw::PushButton *MakeButton(fw::Window *w, const QString &name, int left, int width, const QString &caption) {
    auto *b = new fw::PushButton(w, left, 198, width, 20, caption);
    b->SetName(name);
    b->SetTextSize(12);
    return b;
}

} // namespace

// ---- Sync with Log ---------------------------------------------------------------------------

void WinMergeLogViaLan::OpenModal() {
    // A dialog that Ensure opened as an ordinary window is brought forward as it is, so the
    // answers already listed stay.
    if (WinMergeLogViaLan *w = IfOpen()) {
        w->Show();
        return;
    }
    // The slot is filled before ShowModal, so that an answer arriving while the dialog runs finds
    // it through Ensure and does not open a second one.
    auto &slot = fw::detail::InstanceSlot<WinMergeLogViaLan>();
    slot = fw::New<WinMergeLogViaLan>();
    slot->ShowModal();
}

WinMergeLogViaLan &WinMergeLogViaLan::Ensure() {
    if (WinMergeLogViaLan *w = IfOpen())
        return *w;
    WinMergeLogViaLan &w = fw::Instance<WinMergeLogViaLan>();
    w.Show();
    return w;
}

WinMergeLogViaLan *WinMergeLogViaLan::IfOpen() {
    return fw::InstanceIfOpen<WinMergeLogViaLan>();
}

WinMergeLogViaLan::WinMergeLogViaLan() : fw::Window(Frame::Modal) {
    SetTitle(QStringLiteral("Sync with Log"));
    SetBackColor(kBack);
    resize(450, 238);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    ListLogs = MakeList(this, 410,
                        {QStringLiteral("IP"), QStringLiteral("Station"), QStringLiteral("File name"),
                         QStringLiteral("Sync")},
                        QStringLiteral("0.6*,0.7*,*,0.25*"));
    ListLogs->Change = [this] { ListLogs_Change(); };
    ListLogs->DoubleClick = [this] { OpenLog(); };
    ListLogs->Open = [this] { ListLogs->SetColumnAlignment(3, fw::AlignCenter); };
    PushClose = MakeButton(this, QStringLiteral("PushClose"), 40, 80, QStringLiteral("Cancel"));
    SetCancelButton(PushClose);
    PushClose->Action = [this] { Close(); };
    PushOpen = MakeButton(this, QStringLiteral("PushOpen"), 320, 90, QStringLiteral("Synchronize"));
    PushOpen->SetDefault(true);
    SetDefaultButton(PushOpen);
    // Nothing is selected at first; ListLogs_Change sets the state from then on.
    PushOpen->SetEnabled(false);
    PushOpen->Action = [this] { OpenLog(); };
}

// Only puts the question; the rows come in through AddLog. Without a link nothing is asked.
void WinMergeLogViaLan::Event_Open() {
    if (lan::LanLink *link = lan::CurrentLink())
        link->AskForLogs();
}

// Each call adds a row, without looking for an earlier answer from the same address. The mark in
// the last column is also what OpenLog tests.
void WinMergeLogViaLan::AddLog(const QString &ip, const QString &station, const QString &log, bool synced) {
    ListLogs->AddRow(QStringList{ip, station, log, synced ? QStringLiteral("X") : QString()});
}

void WinMergeLogViaLan::ListLogs_Change() {
    PushOpen->SetEnabled(ListLogs->ListIndex() >= 0);
}

// A double click gets here without passing the button's enabled state, so the selection is checked
// again. A synced log is turned away before a request goes out, and a missing link and a failed
// request share one message. Whichever message appears, the dialog closes after it.
void WinMergeLogViaLan::OpenLog() {
    const int row = ListLogs->ListIndex();
    if (row < 0)
        return;
    lan::LanLink *link = lan::CurrentLink();
    if (!ListLogs->Cell(row, 3).isEmpty())
        fw::MsgBox(QStringLiteral("Logs are already synchronized"));
    else if (!link || !link->RequestSync(ListLogs->Cell(row, 0)))
        fw::MsgBox(QStringLiteral("Open a log first: the other station syncs with the open log."));
    else
        fw::MsgBox(QStringLiteral("A request to the other station was sent"));
    Close();
}

// ---- Do not sync Log -------------------------------------------------------------------------

void WinUnSync::OpenModal() {
    // A dialog still open is closed and replaced, not brought forward: its rows are read once, in
    // Event_Open, so only a new one shows the present tables.
    auto &slot = fw::detail::InstanceSlot<WinUnSync>();
    if (slot && !slot->IsClosed())
        slot->Close();
    slot = fw::New<WinUnSync>();
    slot->ShowModal();
}

WinUnSync::WinUnSync() : fw::Window(Frame::Modal) {
    SetTitle(QStringLiteral("Do not sync Log"));
    SetBackColor(kBack);
    resize(324, 238);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    // The table name has width 0: it takes no room, yet PushOpen_Action reads it from the row as
    // the key for the drop.
    ListLogs =
        MakeList(this, 284,
                 {QStringLiteral("Station name"), QStringLiteral("File name"), QStringLiteral("Table name")},
                 QStringLiteral("*,*,0"));
    ListLogs->Change = [this] { ListLogs_Change(); };
    PushClose = MakeButton(this, QStringLiteral("PushClose"), 20, 80, QStringLiteral("Cancel"));
    SetCancelButton(PushClose);
    PushClose->Action = [this] { Close(); };
    PushOpen = MakeButton(this, QStringLiteral("PushOpen"), 204, 100, QStringLiteral("Do not sync"));
    PushOpen->SetDefault(true);
    SetDefaultButton(PushOpen);
    PushOpen->SetEnabled(false);
    PushOpen->Action = [this] { PushOpen_Action(); };
}

void WinUnSync::Event_Open() {
    if (lan::LanLink *link = lan::CurrentLink())
        for (const lan::SyncTableInfo &t : link->SyncTables())
            ListLogs->AddRow(QStringList{t.station, t.log, t.table});
}

void WinUnSync::ListLogs_Change() {
    PushOpen->SetEnabled(ListLogs->ListIndex() >= 0);
}

// Without a selection or a link it ends before the question is put, and an answer other than OK
// leaves the table alone.
void WinUnSync::PushOpen_Action() {
    const int row = ListLogs->ListIndex();
    lan::LanLink *link = lan::CurrentLink();
    if (row < 0 || !link)
        return;
    if (fw::MsgBox(QStringLiteral("All sync data will be deleted!\nQSO data are not affected."),
                   fw::MsgBoxOKCancel | fw::MsgBoxCaution) != fw::AnswerOK)
        return;
    // A table that could not be dropped stays listed (the link reported why).
    if (link->DropSyncTable(ListLogs->Cell(row, 2)))
        ListLogs->RemoveRow(row);
    // Removing the row can change the selection, so the button's state is worked out anew.
    ListLogs_Change();
}

} // namespace tarvik
