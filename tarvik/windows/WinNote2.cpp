/*
 * Lists the noted QSOs of the log and keeps the list in step while it is open. Open subscribes to
 * the log's events and shows the window, whose open event fills the rows; the menu item or a
 * double-click passes the selected row to WinNote, and a note stored there or elsewhere comes back
 * as a NoteAdded event that updates the row. Rows are found again by the id in column 0, so that
 * cell must stay the plain decimal number.
 */
#include "tarvik/windows/WinNote2.h"

#include "tarvik/core/AppState.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/QsoWrites.h"
#include "tarvik/windows/WinNote.h"

#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Graphics.h"
#include "framework/gui/Menu.h"

namespace tarvik {

namespace {

const QColor kBack(243, 255, 231);
const QColor kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185);

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

} // namespace

// Subscribes once for each events object: a second call with the same one only replaces beforeNote
// and shows the window, so a stored note is not handled twice. Leaving out beforeNote clears the
// one set earlier.
WinNote2 &WinNote2::Open(LogEvents &events, std::function<void()> beforeNote) {
    WinNote2 &w = fw::Instance<WinNote2>();
    if (w.events_ != &events) {
        w.events_ = &events;
        w.following_ = events.Subscribe([&w](const LogEvent &e) {
            if (e.kind == LogEvent::Kind::NoteAdded)
                w.NoteStored(e.qso);
        });
    }
    w.beforeNote_ = std::move(beforeNote);
    w.Show();
    return w;
}

WinNote2::WinNote2() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("Notes"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 640, 345);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    ListNote = new fw::ListBox(this, 10, 14, 620, 280, 6);
    ListNote->SetName(QStringLiteral("ListNote"));
    ListNote->setAccessibleName(QStringLiteral("QSOs with a note"));
    ListNote->SetHeadings({QStringLiteral("ID"), QStringLiteral("YYYY-MM-DD HH:MM:SS"),
                           QStringLiteral("Call"), QStringLiteral("Band"), QStringLiteral("Mode"),
                           QStringLiteral("Note")});
    // The fixed columns take 40 + 150 + 101 + 47 + 47 = 385 of the 620 pixels; the note gets the
    // rest, and grows with the window.
    ListNote->SetColumnWidths(QStringLiteral("40,150,101,47,47,*"));
    ListNote->SetHasHeading(true);
    ListNote->SetColumnsResizable(true);
    ListNote->SetTextSize(12);
    ListNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListNote->DoubleClick = [this] { ListNote_DoubleClick(); };
    ListNote->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListNote_CellBackgroundPaint(g, r, c);
    };
    Anchor(ListNote, true, true, true, true);

    PushClose = new fw::PushButton(this, 496, 313, 69, 20, QStringLiteral("Close"));
    PushClose->SetName(QStringLiteral("PushClose"));
    PushClose->SetTextSize(12);
    PushClose->SetDefault(true);
    SetDefaultButton(PushClose);
    PushClose->Action = [this] { PushClose_Action(); };
    Anchor(PushClose, false, false, true, true);

    ListNote_Open();
    AddMenuHandlers();
}

void WinNote2::ListNote_Open() {
    ListNote->SetColumnAlignment(0, fw::AlignRight);
    ListNote->SetColumnAlignmentOffset(0, -3);
    ListNote->SetColumnAlignment(3, fw::AlignRight);
    ListNote->SetColumnAlignment(4, fw::AlignCenter);
}

// Position and registration come before the log is tested, so a window that stays empty for want
// of a log is still registered under the name that Event_Close removes.
void WinNote2::Event_Open() {
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinNote2"), *this);
    WinName = QStringLiteral("WinNote2");
    AppState::Instance().AppendToOpenWindows(WinName);
    if (!DBModul::DBfile.IsValid() || !DBModul::DBisConnected || !DBModul::DBase)
        return;
    const auto rows = DBModul::NotedQsos(*DBModul::DBase);
    if (!rows)
        return;
    for (const DBModul::NotedQso &n : *rows)
        ListNote->AddRow({n.id, n.datetime, n.callsign, n.band, n.mode, n.note});
}

// The preferences are loaded afresh here instead of being kept since opening, so that saving does
// not put back old values of other entries.
void WinNote2::Event_Close() {
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinNote2"), *this);
    prefs.Save();
    AppState::Instance().RemoveFromOpenWindow(WinName);
}

void WinNote2::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("QSONote"), [this] { return _QSONote_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
}

// Needs a selected row. The action tests the selection again, since a double-click reaches it
// without passing through the menu.
void WinNote2::Event_EnableMenuItems() {
    if (ListNote->ListIndex() >= 0)
        if (fw::MenuItem *item = fw::MenuBar::Instance().Item(QStringLiteral("QSONote")))
            item->SetEnabled(true);
}

void WinNote2::ListNote_DoubleClick() {
    _QSONote_Action();
}

bool WinNote2::_QSONote_Action() {
    const int r = ListNote->ListIndex();
    if (r < 0)
        return true;
    if (beforeNote_)
        beforeNote_();
    // Copied out before the modal window opens, because NoteStored may change the list while that
    // window is up. The order of the cells is the one WinNote::Edit expects: id, time, call, band.
    QStringList row;
    for (int c = 0; c < 6; ++c)
        row << ListNote->Cell(r, c);
    // Null unless the window was opened through Open.
    if (events_)
        WinNote::Edit(row, *events_);
    return true;
}

// The note cell of the QSO's row follows its stored note (the row stays while the window is
// open); a QSO noted elsewhere joins the list.
void WinNote2::NoteStored(const QSO &q) {
    if (IsClosed())
        return;
    const QString id = QString::number(q.id);
    // Ids are compared as text: QSO 57 matches the cell "57". An emptied note blanks its cell but
    // keeps the row, while an empty note for a QSO not listed adds nothing.
    for (int r = 0; r < ListNote->ListCount(); ++r)
        if (ListNote->Cell(r, 0) == id) {
            ListNote->SetCell(r, 5, q.note);
            return;
        }
    if (!q.note.isEmpty())
        ListNote->AddRow(QStringList{id, q.DateTime, q.Callsign, q.Band, q.Mode, q.note});
}

bool WinNote2::ListNote_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void WinNote2::PushClose_Action() {
    Close();
}

bool WinNote2::_WindowClose_Action() {
    Close();
    return true;
}

// Event_Close stores this position like one chosen by hand.
bool WinNote2::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

} // namespace tarvik
