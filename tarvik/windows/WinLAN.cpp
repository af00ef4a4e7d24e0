/*
 * Shows the state of the LAN link in three lists and a label, copying what it is given and
 * computing nothing. Refresh pulls the members, the waiting changes and the refusal text from the
 * current link, then calls RefreshNotices, which pulls the lines from the board supplied through
 * SetNotices. Both rewrite just the cells that differ, so frequent calls cost little. The notice
 * functions live outside the window and can be set before it exists. LayOut shares the height
 * above the notices between the other two lists when the window's size or the waiting list's
 * visibility changes.
 */
#include "tarvik/windows/WinLAN.h"

#include "tarvik/core/Unbidden.h"
#include "tarvik/lan/LanLink.h"

#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Graphics.h"
#include "framework/gui/Menu.h"

namespace tarvik {

namespace {

// Raised in Event_Open once the bounds are restored and lowered at the end of Event_Close, so it
// follows the window's events and not the lifetime of the object.
bool g_open = false;

// Built on first use and kept for the rest of the program, so SetNotices can be called before a
// window exists and the functions outlast each window.
WinLAN::Notices &TheNotices() {
    static WinLAN::Notices notices;
    return notices;
}

// A notice as one line of the list: its lines joined.
QString OneLine(const QString &text) {
    QString out = text;
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Besides trimming the ends, simplified() folds runs of white space: "a\n\n b" becomes "a b".
    return out.simplified();
}

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

} // namespace

WinLAN &WinLAN::Open() {
    if (WinLAN *w = IfOpen()) {
        w->Show();
        return *w;
    }
    WinLAN &w = fw::Instance<WinLAN>();
    w.Show();
    return w;
}

// Refreshes before it reports the reading, so the notices are in the list by the time they count
// as read.
WinLAN &WinLAN::Look() {
    WinLAN &w = Open();
    w.Refresh();
    if (TheNotices().read)
        TheNotices().read();
    return w;
}

// The generations of two boards can be equal by chance, so an open window must forget the one it
// showed, or RefreshNotices could take the new board for the old and keep its lines.
void WinLAN::SetNotices(Notices notices) {
    TheNotices() = std::move(notices);
    if (WinLAN *w = IfOpen()) {
        w->noticesShown_.reset(); // another board
        w->RefreshNotices();
    }
}

WinLAN *WinLAN::IfOpen() {
    return fw::InstanceIfOpen<WinLAN>();
}

// Needs both the flag and an instance: an object that has not had its Event_Open yet, or has had
// its Event_Close, does not count as open.
bool WinLAN::IsOpen() {
    return g_open && IfOpen();
}

WinLAN::WinLAN() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("Local Network"));
    SetBounds(Left(), Top(), 350, 220);
    SetMinSize(64, 200);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    SetBackColor(QColor(243, 255, 231));
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    ListLAN = new fw::ListBox(this, 0, 0, 350, 120, lan::Member::kColumns);
    ListLAN->SetName(QStringLiteral("ListLAN"));
    ListLAN->setAccessibleName(QStringLiteral("Stations of the network"));
    ListLAN->SetTextSize(12);
    ListLAN->SetHeadings({QStringLiteral("Op@Station"), QStringLiteral("QRG"), QStringLiteral("Mode"),
                          QStringLiteral("Last QSO"), QStringLiteral("IP"), QStringLiteral("DL"),
                          QStringLiteral("UL"), QStringLiteral("Station"), QStringLiteral("Log")});
    // IP, Station and Log have width 0: their cells are filled like the others but take no room.
    // The string needs one entry for each heading, in the same order.
    ListLAN->SetColumnWidths(QStringLiteral("*,60,40,60,0,40,40,0,0"));
    ListLAN->SetHasHeading(true);
    ListLAN->SetColumnsResizable(false);
    ListLAN->SetSelectionType(fw::ListBox::SelectSingle);
    ListLAN->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListLAN->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListLAN_CellBackgroundPaint(g, r, c);
    };
    ListLAN->Open = [this] { ListLAN_Open(); };
    Anchor(ListLAN, true, true, true, true);

    ListWaiting = new fw::ListBox(this, 0, 60, 350, 60, 3);
    ListWaiting->SetName(QStringLiteral("ListWaiting"));
    ListWaiting->setAccessibleName(QStringLiteral("Changes that wait for a partner"));
    ListWaiting->SetTextSize(11);
    ListWaiting->SetHeadings({QStringLiteral("Waits for"), QStringLiteral("Change"), QStringLiteral("Why")});
    ListWaiting->SetColumnWidths(QStringLiteral("60,*,100"));
    ListWaiting->SetHasHeading(true);
    ListWaiting->SetColumnsResizable(false);
    ListWaiting->SetSelectionType(fw::ListBox::SelectSingle);
    ListWaiting->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stays hidden until Refresh finds a waiting change. It is not anchored, as LayOut sets its
    // bounds.
    ListWaiting->SetVisible(false);

    ListNotices = new fw::ListBox(this, 0, 120, 350, 83, 2);
    ListNotices->SetName(QStringLiteral("ListNotices"));
    ListNotices->setAccessibleName(QStringLiteral("Notices of the network"));
    ListNotices->SetTextSize(11);
    ListNotices->SetHeadings({QStringLiteral("Time"), QStringLiteral("Notice")});
    ListNotices->SetColumnWidths(QStringLiteral("60,*"));
    ListNotices->SetHasHeading(true);
    ListNotices->SetColumnsResizable(false);
    ListNotices->SetSelectionType(fw::ListBox::SelectSingle);
    ListNotices->DoubleClick = [this] { ListNotices_DoubleClick(); };
    ListNotices->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListNotices_CellBackgroundPaint(g, r, c);
    };
    Anchor(ListNotices, true, false, true, true);

    StaticDropped = new fw::Label(this, 4, 203, 342, 17);
    StaticDropped->SetName(QStringLiteral("StaticDropped"));
    StaticDropped->SetTextSize(10);
    Anchor(StaticDropped, true, false, true, true);

    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

// Columns count from 0, so 1 is QRG, 3 the last QSO and 5 the download state; these numbers must
// follow if the headings are reordered.
void WinLAN::ListLAN_Open() {
    ListLAN->SetColumnAlignment(1, fw::AlignDecimal);
    ListLAN->SetColumnAlignmentOffset(1, -8);
    ListLAN->SetColumnAlignment(2, fw::AlignCenter);
    ListLAN->SetColumnAlignment(3, fw::AlignRight);
    ListLAN->SetColumnAlignmentOffset(3, -8);
    ListLAN->SetColumnAlignment(5, fw::AlignCenter);
}

bool WinLAN::ListLAN_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// Row numbers past the end of the list give 0 in QuestionOf, just as plain notices do, and get no
// colour here.
bool WinLAN::ListNotices_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    if (QuestionOf(row) == 0)
        return false;
    g.SetForeColor(QColor(255, 228, 170)); // a question waiting
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// The range check comes first because callers pass the selection index and painted row numbers
// unchecked.
int WinLAN::QuestionOf(int row) const {
    return row >= 0 && row < ListNotices->ListCount() ? ListNotices->RowTag(row).toInt() : 0;
}

// Does nothing without a selection, on a plain notice or without an open function. RefreshNotices
// decides which rows carry an id.
void WinLAN::ListNotices_DoubleClick() {
    const int id = QuestionOf(ListNotices->ListIndex());
    if (id != 0 && TheNotices().open)
        TheNotices().open(id);
}

void WinLAN::RefreshNotices() {
    const unbidden::Board *board = TheNotices().board ? TheNotices().board() : nullptr;
    // Shown already as the board is (the stations' rows change far more often than the notices).
    const std::optional<quint64> generation = board ? std::optional(board->Generation()) : std::nullopt;
    // The outer optional tells whether anything was shown yet, the inner one whether there was a
    // board. Without a board the first call passes, as the outer is empty, clears the list and
    // stores an empty inner value; the second call finds the two equal and returns.
    if (noticesShown_ && generation == *noticesShown_)
        return;
    noticesShown_ = generation;
    std::vector<std::pair<QStringList, int>> rows;
    if (board) {
        for (const unbidden::Board::Item &l : board->Lines()) {
            QString text = OneLine(unbidden::Board::Shown(l));
            int question = 0;
            if (l.question && !l.answered) {
                // The question is looked up again by its id, and only one the board still finds
                // unopened puts its id into the row, which makes the row bold, coloured and open
                // to a double click. One already opened but unanswered is labelled as a question
                // and carries 0.
                const unbidden::Board::Item *q = board->Find(l.id);
                if (q && q->question && !q->opened) {
                    question = l.id;
                    text = QStringLiteral("Question (Ctrl+J or a double click): ") + text;
                } else {
                    text = QStringLiteral("Question: ") + text;
                }
            } else if (l.question) {
                text = QStringLiteral("Answered: ") + text;
            }
            rows.push_back({{l.lastAt, text}, question});
        }
        // Goes in last, below the board's own lines, with an empty time and no question id.
        if (board->LinesDropped() > 0)
            rows.push_back(
                {{QString(), QStringLiteral("%1 older notices not kept").arg(board->LinesDropped())}, 0});
    }
    // Rows are reused by position. Surplus ones go from the end, so the remaining indexes hold:
    // with 5 listed and 3 needed, row 4 and then row 3 are removed.
    while (ListNotices->ListCount() > int(rows.size()))
        ListNotices->RemoveRow(ListNotices->ListCount() - 1);
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto &[cells, question] = rows[size_t(r)];
        // AddRow is given the cells only, so a new row runs on through the steps below for its
        // help tag, id and bold type.
        if (r >= ListNotices->ListCount())
            ListNotices->AddRow(cells);
        for (int c = 0; c < 2; ++c)
            if (ListNotices->Cell(r, c) != cells[c])
                ListNotices->SetCell(r, c, cells[c]);
        if (ListNotices->CellHelpTag(r, 1) != cells[1])
            ListNotices->SetCellHelpTag(r, 1, cells[1]); // the whole text where the window is too narrow
        // A reused row may still carry the id of a question that stood there before, so 0 has to
        // be written too.
        if (QuestionOf(r) != question)
            ListNotices->SetRowTag(r, question);
        if (ListNotices->RowBold(r) != (question != 0))
            ListNotices->SetRowBold(r, question != 0);
    }
}

// The top edge of the notices is the lower limit for the other two lists. With it at 120 and
// changes waiting, each gets 60; with it at 60 the waiting list takes its minimum of 40 and the
// members keep 20.
void WinLAN::LayOut() {
    const int bottom = ListNotices->Top();
    const int waitHeight = ListWaiting->Visible() ? std::max(40, bottom / 2) : 0;
    ListLAN->SetBounds(0, 0, Width(), std::max(0, bottom - waitHeight));
    if (waitHeight > 0)
        ListWaiting->SetBounds(0, bottom - waitHeight, Width(), waitHeight);
}

void WinLAN::Event_Resized() {
    LayOut();
}

// Without a link both of its lists empty and the label is cleared, while the notices are still
// refreshed, as they come from the board.
void WinLAN::Refresh() {
    const lan::LanLink *link = lan::CurrentLink();
    const std::vector<lan::WaitingChange> waiting =
        link ? link->WaitingChanges() : std::vector<lan::WaitingChange>();
    while (ListWaiting->ListCount() > int(waiting.size()))
        ListWaiting->RemoveRow(ListWaiting->ListCount() - 1);
    for (size_t r = 0; r < waiting.size(); ++r) {
        const QStringList cells{waiting[r].station, waiting[r].what, waiting[r].why};
        if (int(r) >= ListWaiting->ListCount()) {
            ListWaiting->AddRow(cells);
            continue;
        }
        for (int c = 0; c < 3; ++c)
            if (ListWaiting->Cell(int(r), c) != cells[c])
                ListWaiting->SetCell(int(r), c, cells[c]);
    }
    // Compared first, so that the lists are laid out again only when the waiting list appears or
    // vanishes.
    if (ListWaiting->Visible() != !waiting.empty()) {
        ListWaiting->SetVisible(!waiting.empty());
        LayOut();
    }
    const QString dropped = link ? lan::RefusedText(link->Refused()) : QString();
    if (StaticDropped->Text() != dropped) {
        StaticDropped->SetText(dropped);
        StaticDropped->SetHelpTag(dropped); // the whole text where the window is too narrow
    }
    const int rows = link ? int(link->Members().size()) : 0;
    while (ListLAN->ListCount() > rows)
        ListLAN->RemoveRow(ListLAN->ListCount() - 1);
    // Members are matched to rows by index, not by station, so a departure in the middle rewrites
    // the rows after it.
    for (int r = 0; r < rows; ++r) {
        const lan::Member &m = link->Members()[size_t(r)];
        QStringList cells;
        for (int c = 0; c < lan::Member::kColumns; ++c)
            cells << m.Cell(c);
        if (r >= ListLAN->ListCount()) {
            ListLAN->AddRow(cells);
            continue;
        }
        for (int c = 0; c < lan::Member::kColumns; ++c)
            if (ListLAN->Cell(r, c) != cells[c])
                ListLAN->SetCell(r, c, cells[c]);
    }
    RefreshNotices();
}

void WinLAN::Event_Open() {
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinLAN"), *this);
    g_open = true;
    Refresh();
}

void WinLAN::Event_Activate() {
    if (TheNotices().read)
        TheNotices().read();
}

// The preferences are loaded anew and not kept from Event_Open, because other windows store their
// positions in the same file in the meantime.
void WinLAN::Event_Close() {
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinLAN"), *this);
    prefs.Save();
    g_open = false;
}

// Follows the members listed at the moment, so the item is enabled again once Refresh has removed
// the last row. The menu may lack the item, hence the test.
void WinLAN::Event_EnableMenuItems() {
    if (fw::MenuItem *item = fw::MenuBar::Instance().Item(QStringLiteral("WindowClose")))
        item->SetEnabled(ListLAN->ListCount() == 0);
}

bool WinLAN::_WindowClose_Action() {
    Close();
    return false;
}

bool WinLAN::_WindowHide_Action() {
    Hide();
    return false;
}

bool WinLAN::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

} // namespace tarvik
