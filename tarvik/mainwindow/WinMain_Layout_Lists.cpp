// The log lists, the page panel, the statistics list with its view buttons and the status bar.
#include "tarvik/mainwindow/WinMain_Layout.h"

#include <QHeaderView>

namespace tarvik {

namespace {
// Lays out the log lists, page panel, statistics and status controls, then connects them to the
// window's handlers. CreateLogLists makes the controls from a table and sets the scroll bars,
// fonts and focus rules the table doesn't carry. BindLogLists reads the finished statistics list
// to caption the shared statistics table and routes clicks, keys, wheel, painting and page changes
// to WinMain's methods. It uses the pointers the first method fills, so creation must come first.
// The handlers hold a plain pointer to the window, which must outlive any call they make.
const QColor kFrame(0xCE, 0xDC, 0xB9);
} // namespace

// Column headings are split at "|" and widths at ",", one width for each heading: 14 in
// ListHistory, 19 in ListLog. Adding a column means extending both strings at the same place. The
// order matters beyond the display: ListFollows writes value c of a QSO's row into column c, so a
// heading moved alone would stand over the wrong data. The ID column has width 0 but keeps its
// place at 0, where DeleteQSO reads the id from the matching stored row.
void WinMain::CreateLogLists() {
    using K = Kind;
    // clang-format off
    const ControlSpec rows[] = {
        {.kind = K::ListBox, .name = "ListHistory", .left = 2, .top = 261, .width = 492, .height = 200,
         .items = "ID|YYYY-MM-DD HH:MM:SS|Call|Band|Mode|TX|RX|VFO B|VFO A|double|DXCC|CQ|Cnt|Op",
         .widths = "0,150,101,47,47,35,35,0,0,60,0,0,0,80", .slot = Slot(entry_->ListHistory)},
        {.kind = K::Label, .name = "StaticMyCall", .left = 4, .top = 481, .width = 200, .height = 26,
         .text = "My_Call", .size = 22, .bold = true, .align = fw::AlignCenter,
         .color = QColor(0x33, 0x4F, 0x9B), .slot = Slot(StaticMyCall)},
        {.kind = K::RoundRectangle, .name = "RoundStatus", .left = 210, .top = 472, .width = 280,
         .height = 48, .fill = kFrame, .slot = Slot(entry_->RoundStatus)},
        {.kind = K::Label, .name = "StaticStatus", .parent = "RoundStatus", .left = 225, .top = 474,
         .width = 250, .height = 20, .text = "xxx", .bold = true, .align = fw::AlignCenter,
         .slot = Slot(entry_->StaticStatus)},
        {.kind = K::Label, .name = "StaticStatus2", .parent = "RoundStatus", .left = 225, .top = 495,
         .width = 250, .height = 20, .text = "xxx", .bold = true, .align = fw::AlignCenter, .visible = false,
         .slot = Slot(entry_->StaticStatus2)},
        {.kind = K::RoundRectangle, .name = "RoundRectangle3", .left = 504, .top = 472, .width = 120,
         .height = 24, .fill = kFrame, .slot = Slot(RoundRectangle3)},
        {.kind = K::Label, .name = "StaticSplit", .parent = "RoundRectangle3", .left = 514, .top = 474,
         .width = 100, .height = 20, .text = "No TRX", .align = fw::AlignCenter, .slot = Slot(StaticSplit)},
        {.kind = K::ListBox, .name = "ListLog", .left = 2, .top = 260, .width = 492, .height = 198,
         .items = "ID|YYYY-MM-DD HH:MM:SS|Call|Band|Mode|TX|Num|RX|Num|VFO B|VFO A|Pt|M1|M2|double|DXCC|CQ|Cnt|Op",
         .widths = "0,140,109,47,0,0,35,35,35,38,40,40,0,0,0,0,0,0,76", .slot = Slot(ListLog)},
        {.kind = K::PagePanel, .name = "PagePanel1", .left = 2, .top = 2, .width = 492, .height = 255,
         .slot = Slot(PagePanel1)},
        {.kind = K::ListBox, .name = "ListStatistc", .left = 504, .top = 260, .width = 270, .height = 198,
         .items = " |DXCC|CQ|QSO|Double|Total",
         .rows = "160m:|80m:|40m:|30m:|20m:|17m:|15m:|12m:|10m:|6m:|Total:|Sum:", .slot = Slot(ListStatistc)},
        // The view buttons, in their order of creation; left to right they read CW RY SSB PSK FM Total Sum.
        {.kind = K::BevelButton, .name = "BevelStat", .index = 0, .left = 698, .top = 228, .width = 35,
         .height = 22, .text = "Total", .color = Qt::black, .slot = Slot(BevelStat)},
        {.kind = K::BevelButton, .name = "BevelStat", .index = 1, .left = 499, .top = 228, .width = 35,
         .height = 22, .text = "CW", .color = Qt::black, .slot = Slot(BevelStat)},
        {.kind = K::BevelButton, .name = "Bevelstat", .index = 3, .left = 578, .top = 228, .width = 35,
         .height = 22, .text = "SSB", .color = Qt::black, .slot = Slot(BevelStat)},
        {.kind = K::BevelButton, .name = "BevelStat", .index = 2, .left = 538, .top = 228, .width = 35,
         .height = 22, .text = "RY", .color = Qt::black, .slot = Slot(BevelStat)},
        {.kind = K::BevelButton, .name = "BevelStat", .index = 4, .left = 618, .top = 228, .width = 35,
         .height = 22, .text = "PSK", .color = Qt::black, .slot = Slot(BevelStat)},
        {.kind = K::BevelButton, .name = "BevelStat", .index = 5, .left = 658, .top = 228, .width = 35,
         .height = 22, .text = "FM", .color = Qt::black, .slot = Slot(BevelStat)},
        {.kind = K::BevelButton, .name = "BevelStat", .index = 6, .left = 738, .top = 228, .width = 35,
         .height = 22, .text = "Sum", .color = Qt::black, .slot = Slot(BevelStat)},
        {.kind = K::Label, .name = "StaticCWEcho", .left = 504, .top = 505, .width = 270, .height = 18,
         .size = kDefault, .align = fw::AlignRight, .slot = Slot(StaticCWEcho)},
        {.kind = K::RoundRectangle, .name = "RoundBusy", .left = 634, .top = 478, .width = 15, .height = 15,
         .fill = QColor(0xEA, 0xFF, 0xCB), .visible = false, .slot = Slot(RoundBusy)},
        {.kind = K::Label, .name = "StaticOp", .left = 106, .top = 505, .width = 95, .height = 20,
         .text = "Operator", .size = kDefault, .align = fw::AlignCenter, .slot = Slot(StaticOp)},
        {.kind = K::Label, .name = "StaticTotal", .left = 504, .top = 229, .width = 270, .height = 14,
         .text = "8756 Pts * 453 = 1945543", .align = fw::AlignCenter, .slot = Slot(StaticTotal)},
        {.kind = K::Label, .name = "StaticStation", .left = 3, .top = 505, .width = 100, .height = 20,
         .text = "Station", .align = fw::AlignCenter, .slot = Slot(StaticStation)},
        {.kind = K::Label, .name = "StaticLog", .left = 2, .top = 460, .width = 200, .height = 20,
         .text = "Last 150 QSOs", .align = fw::AlignLeft, .slot = Slot(StaticLog)},
        {.kind = K::Label, .name = "StaticMySun", .left = 204, .top = 505, .width = 290, .height = 20,
         .text = "My  SR: 0600z-0630z  My  SS: 1730z-1800z", .align = fw::AlignCenter,
         .slot = Slot(StaticMySun)},
        {.kind = K::RoundRectangle, .name = "RoundOpsMode", .left = 660, .top = 472, .width = 44,
         .height = 24, .fill = QColor(0x9C, 0xFF, 0x3E), .slot = Slot(entry_->RoundOpsMode)},
        {.kind = K::Label, .name = "StaticOpsMode", .parent = "RoundOpsMode", .left = 666, .top = 474,
         .width = 32, .height = 20, .text = "Run", .align = fw::AlignCenter, .slot = Slot(entry_->StaticOpsMode)},
        {.kind = K::RoundRectangle, .name = "RoundESM", .left = 717, .top = 472, .width = 44, .height = 24,
         .fill = QColor(0xDE, 0xDC, 0xD7), .slot = Slot(entry_->RoundESM)},
        {.kind = K::Label, .name = "StaticESM", .parent = "RoundESM", .left = 724, .top = 474, .width = 32,
         .height = 20, .text = "ESM", .align = fw::AlignCenter, .enabled = false, .slot = Slot(entry_->StaticESM)},
    };
    // clang-format on
    for (const ControlSpec &row : rows)
        Make(row);

    // The two log lists lie on top of each other; the worked-before list is
    // shown in place of the recent-QSO list on demand.
    for (fw::WheelListBox *list : {entry_->ListHistory, ListLog, ListStatistc}) {
        // The starting widths don't all fit, so the user may adjust them: ListLog's add up to 595
        // pixels in a list 492 wide.
        list->SetColumnsResizable(true);
        // Focus comes by Tab or click, which the key handlers need, but not by the wheel:
        // scrolling a list leaves the keyboard where it was.
        list->setFocusPolicy(Qt::StrongFocus);
    }
    // Dense log columns: headings one pixel smaller than the rows so they fit their columns.
    for (fw::WheelListBox *list : {entry_->ListHistory, ListLog}) {
        // A copy of the list's font, so the smaller size reaches the header and not the rows.
        QFont f = list->font();
        // A fixed size, not computed from the rows' font; if that font changes, this number must
        // follow by hand.
        f.setPixelSize(11);
        list->header()->setFont(f);
        list->SetKeepsRowImages(true); // rows striped by parity, nothing else drawn
    }
    // Bars that stay visible keep the area for rows the same size whether the list is empty or
    // full.
    ListLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Here the table gets the whole 270 by 198 area; a column dragged wider can run past the edge
    // with no bar to show it.
    ListStatistc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListStatistc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click on a view button leaves the keyboard focus where it was, and Tab passes the buttons
    // by.
    for (fw::BevelButton *b : BevelStat.Members())
        b->setFocusPolicy(Qt::NoFocus);
}

// Handlers are attached only after the lists have been filled from their table rows, so that
// filling triggers none of them.
void WinMain::BindLogLists() {
    // The statistics table starts as the list is laid out: its headings and row captions.
    StatisticsTable &t = state_.contest.Statistics;
    // Writes through a reference into the contest state, with the list as the one source of the
    // captions: column 1 becomes "DXCC".
    for (int c = 0; c < ListStatistc->ColumnCount(); ++c)
        t.SetHeading(c, ListStatistc->Heading(c));
    // Only column 0 is copied, from "160m:" in row 0 to "Sum:" in row 11; the figures in the other
    // columns are not touched.
    for (int r = 0; r < ListStatistc->ListCount(); ++r)
        t.SetCell(r, 0, ListStatistc->Cell(r, 0));
    // The handler's result goes back to the list, as it does for the keys, header, wheel and cell
    // painting; keep the return when changing one.
    ListLog->CellClick = [this](int r, int c, int x, int y) { return ListLog_CellClick(r, c, x, y); };
    ListLog->KeyDown = [this](const fw::Key &k) { return ListLog_KeyDown(k); };
    ListLog->DoubleClick = [this] { ListLog_DoubleClick(); };
    // The list has no caption of its own, so this is the name a screen reader gets.
    ListLog->setAccessibleName(QStringLiteral("Recent QSOs"));
    ListStatistc->setAccessibleName(QStringLiteral("Statistics by band"));
    ListLog->Change = [this] { ListLog_Change(); };
    ListLog->HeaderPressed = [this](int column) { return ListLog_SortColumn(column); };
    ListLog->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListLog_CellBackgroundPaint(g, r, c);
    };
    ListLog->MouseWheel = [this](int x, int y, int dx, int dy) { return ListLog_MouseWheel(x, y, dx, dy); };
    // The buttons are looked up when the page changes, not when this is bound; they must exist by
    // the first change.
    PagePanel1->Change = [this] {
        // Return and Escape press Save and Cancel only while the edit page is shown.
        const bool editing = PagePanel1->Value() == 1;
        // Set on every change, in both directions: page 1 gives true, any other value false, which
        // takes the keys away again.
        PushSave->SetDefault(editing);
        PushCancel->SetCancel(editing);
        PagePanel1_Change();
    };
    PagePanel1->Open = [this] { PagePanel1_Open(); };
    ListStatistc->DoubleClick = [this] { ListStatistc_DoubleClick(); };
    ListStatistc->KeyDown = [this](const fw::Key &k) { return ListStatistc_KeyDown(k); };
    ListStatistc->HeaderPressed = [this](int column) { return ListStatistc_SortColumn(column); };
    ListStatistc->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListStatistc_CellBackgroundPaint(g, r, c);
    };
    ListStatistc->Open = [this] { ListStatistc_Open(); };
    ListStatistc->Change = [this] { ListStatistc_Change(); };
    ListStatistc->MouseWheel = [this](int x, int y, int dx, int dy) {
        return ListStatistc_MouseWheel(x, y, dx, dy);
    };
    // The pointer b is captured by value, so each button keeps its own. The index passed on is the
    // one from the table, not the position on screen: "Total" sends 0 although it stands sixth
    // from the left.
    for (fw::BevelButton *b : BevelStat.Members())
        b->Action = [this, b] { BevelStat_Action(b->Index()); };
}

} // namespace tarvik
