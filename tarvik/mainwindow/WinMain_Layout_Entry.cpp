// The entry line, on page 1 of PagePanel1. Its positions are those of the VHF
// arrangement; SetContestLayout() arranges it for a log's contest.
#include "tarvik/mainwindow/WinMain_Layout.h"

namespace tarvik {

// Builds the line in which a QSO is entered, together with the table of earlier QSOs above it and
// the framed labels for country, date and distance. Make puts the rows on the first page of
// PagePanel1, which must exist by then, and each frame stands in the table before the labels that
// name it as parent. BindEntryLine afterwards connects the controls to the window's handlers
// through the pointers stored here, so it cannot run first.
void WinMain::CreateEntryLine() {
    using K = Kind;
    // Fill of the two rounded frames. The labels inside are their children but keep the page's
    // coordinates: StaticDist at 7, 199 lies 4 to the right of and 3 below the corner of
    // RoundRectangle6 at 3, 196.
    const QColor frame(0xCE, 0xDC, 0xB9);
    // Background of the text fields except EditCall, whose row gives it a pink of its own.
    const QColor field(0xF7, 0xFF, 0xEC);
    // The rows of ListPrevQSO repeat these bands in the same order, each with a colon, so a row
    // and the menu entry of the same number mean the same band: 160m is the first in both and 6m
    // the tenth. A band added or moved here has to be changed there too, and in PopEditBand on the
    // edit page.
    const char *bands = "160m|80m|40m|30m|20m|17m|15m|12m|10m|6m";
    // ListPrevQSO has columns for CW, RTTY and SSB only, so the other three modes of this menu
    // have no heading there.
    const char *modes = "CW|RTTY|SSB|BPSK|FM|HELL";
    // clang-format off
    const ControlSpec rows[] = {
        {.kind = K::PopupMenu, .name = "PopBand", .page = 1, .left = 166, .top = 229, .width = 68,
         .height = 20, .items = bands, .slot = Slot(PopBand)},
        {.kind = K::PopupMenu, .name = "PopMode", .page = 1, .left = 237, .top = 229, .width = 68,
         .height = 20, .items = modes, .slot = Slot(PopMode)},
        {.kind = K::Label, .name = "StaticText2", .page = 1, .left = 343, .top = 210, .width = 20,
         .height = 20, .text = "TX", .align = fw::AlignCenter, .slot = Slot(StaticText2)},
        {.kind = K::Label, .name = "StaticText1", .page = 1, .left = 434, .top = 210, .width = 20,
         .height = 20, .text = "RX", .align = fw::AlignCenter, .slot = Slot(StaticText1)},
        {.kind = K::Label, .name = "StaticId", .page = 1, .left = 4, .top = 230, .width = 38, .height = 20,
         .text = "0", .align = fw::AlignRight, .slot = Slot(StaticId)},
        {.kind = K::ListBox, .name = "ListPrevQSO", .page = 1, .left = 2, .top = 2, .width = 490,
         .height = 168, .items = " |CW|RTTY|SSB", .widths = "61",
         .rows = "160m:|80m:|40m:|30m:|20m:|17m:|15m:|12m:|10m:|6m:", .slot = Slot(ListPrevQSO)},
        {.kind = K::TextField, .name = "EditCall", .page = 1, .left = 46, .top = 229, .width = 116,
         .height = 20, .bold = true, .fill = QColor(255, 219, 227), .slot = Slot(EditCall)},
        {.kind = K::TextField, .name = "EditNumRX", .page = 1, .left = 370, .top = 229, .width = 40,
         .height = 20, .fill = field, .slot = Slot(EditNumRX)},
        {.kind = K::TextField, .name = "EditrstRX", .page = 1, .left = 331, .top = 229, .width = 30,
         .height = 20, .text = "59", .fill = field, .slot = Slot(EditrstRX)},
        {.kind = K::TextField, .name = "EditrstTX", .page = 1, .left = 331, .top = 199, .width = 30,
         .height = 20, .text = "59", .fill = field, .slot = Slot(EditrstTX)},
        {.kind = K::RoundRectangle, .name = "RoundRectangle2", .page = 1, .left = 3, .top = 171, .width = 490,
         .height = 24, .fill = frame, .slot = Slot(RoundRectangle2)},
        {.kind = K::Label, .name = "StaticDate", .parent = "RoundRectangle2", .left = 295, .top = 175,
         .width = 110, .height = 16, .text = "Date", .align = fw::AlignLeft, .slot = Slot(StaticDate)},
        {.kind = K::Label, .name = "StaticTime", .parent = "RoundRectangle2", .left = 411, .top = 175,
         .width = 82, .height = 16, .text = "Time", .align = fw::AlignLeft, .slot = Slot(StaticTime)},
        {.kind = K::Label, .name = "StaticDXCC", .parent = "RoundRectangle2", .left = 17, .top = 173,
         .width = 44, .height = 20, .text = "DXCC", .align = fw::AlignLeft, .slot = Slot(StaticDXCC)},
        {.kind = K::Label, .name = "StaticCnt", .parent = "RoundRectangle2", .left = 67, .top = 173,
         .width = 20, .height = 20, .text = "Cn", .align = fw::AlignLeft, .slot = Slot(StaticCnt)},
        {.kind = K::Label, .name = "StaticZone", .parent = "RoundRectangle2", .left = 94, .top = 173,
         .width = 20, .height = 20, .text = "CQ", .align = fw::AlignLeft, .slot = Slot(StaticZone)},
        {.kind = K::Label, .name = "StaticCntry", .parent = "RoundRectangle2", .left = 126, .top = 173,
         .width = 160, .height = 20, .text = "Country", .align = fw::AlignLeft, .slot = Slot(StaticCntry)},
        {.kind = K::TextField, .name = "EditNumTX", .page = 1, .left = 369, .top = 199, .width = 40,
         .height = 20, .text = "1088", .fill = field, .visible = false, .readOnly = true,
         .slot = Slot(EditNumTX)},
        {.kind = K::RoundRectangle, .name = "RoundRectangle6", .page = 1, .left = 3, .top = 196, .width = 264,
         .height = 24, .fill = frame, .slot = Slot(RoundRectangle6)},
        {.kind = K::Label, .name = "StaticDist", .parent = "RoundRectangle6", .left = 7, .top = 199,
         .width = 256, .height = 20, .text = "0km     0deg", .align = fw::AlignCenter, .slot = Slot(StaticDist)},
        {.kind = K::Canvas, .name = "CanDir", .page = 1, .left = 276, .top = 199, .width = 25, .height = 25,
         .slot = Slot(CanDir)},
        {.kind = K::Label, .name = "StaticMyLocator", .page = 1, .left = 419, .top = 199, .width = 60,
         .height = 20, .text = "LL55AA", .align = fw::AlignCenter, .slot = Slot(StaticMyLocator)},
        {.kind = K::TextField, .name = "EditRxLocator", .page = 1, .left = 421, .top = 229, .width = 60,
         .height = 20, .fill = field, .mask = ">&&&&&&", .limit = 6, .slot = Slot(EditRxLocator)},
    };
    // clang-format on
    for (const ControlSpec &row : rows)
        Make(row);

    // The columns, one with a blank heading for the band and three for the modes, cannot be
    // dragged to another width by the operator.
    ListPrevQSO->SetColumnsResizable(false);
    // Without scroll bars the whole 490 by 168 area is left to the cells. The wheel still reaches
    // the window through the handler set in BindEntryLine.
    ListPrevQSO->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListPrevQSO->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Connects the entry line to the window's handlers. Each lambda captures just the window and
// passes on what the control reports. Those for keys, clicks, the wheel and cell backgrounds also
// return the handler's answer, which would be lost to the control if the return were dropped.
void WinMain::BindEntryLine() {
    // Make filled both menus before Change was set, so building them does not look like a choice
    // by the operator.
    PopBand->Change = [this] { PopBand_Change(); };
    PopMode->Change = [this] { PopMode_Change(); };
    ListPrevQSO->CellClick = [this](int r, int c, int x, int y) { return ListPrevQSO_CellClick(r, c, x, y); };
    ListPrevQSO->KeyDown = [this](const fw::Key &k) { return ListPrevQSO_KeyDown(k); };
    // A press on a heading goes to the handler for sorting, which gets the column number and whose
    // result goes back to the list.
    ListPrevQSO->HeaderPressed = [this](int column) { return ListPrevQSO_SortColumn(column); };
    ListPrevQSO->Open = [this] { ListPrevQSO_Open(); };
    // Called for single cells, with the row and column to paint. The graphics object is a
    // reference lent for the call and must not be kept.
    ListPrevQSO->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListPrevQSO_CellBackgroundPaint(g, r, c);
    };
    ListPrevQSO->MouseWheel = [this](int x, int y, int dx, int dy) {
        return ListPrevQSO_MouseWheel(x, y, dx, dy);
    };
    EditCall->Open = [this] { EditCall_Open(); };
    // EditCall, EditNumRX and EditRxLocator are followed while their text changes, unlike the two
    // report fields.
    EditCall->TextChange = [this] { EditCall_TextChange(); };
    EditCall->KeyDown = [this](const fw::Key &k) { return EditCall_KeyDown(k); };
    EditCall->GotFocus = [this] { EditCall_GotFocus(); };
    EditCall->LostFocus = [this] { EditCall_LostFocus(); };
    EditNumRX->KeyDown = [this](const fw::Key &k) { return EditNumRX_KeyDown(k); };
    EditNumRX->GotFocus = [this] { EditNumRX_GotFocus(); };
    EditNumRX->TextChange = [this] { EditNumRX_TextChange(); };
    // The report fields have no TextChange: their handlers run on a key and when the focus leaves,
    // so a half-typed report calls nothing but the key handler.
    EditrstRX->KeyDown = [this](const fw::Key &k) { return EditrstRX_KeyDown(k); };
    EditrstRX->LostFocus = [this] { EditrstRX_LostFocus(); };
    // The row's "59" is already in the field when this runs, as Make sets the text at creation.
    EditrstRX->Open = [this] { EditrstRX_Open(); };
    EditrstTX->KeyDown = [this](const fw::Key &k) { return EditrstTX_KeyDown(k); };
    EditrstTX->LostFocus = [this] { EditrstTX_LostFocus(); };
    EditrstTX->Open = [this] { EditrstTX_Open(); };
    // The field is read-only and hidden at first, but once shown it can still hold the focus, so
    // its keys need a handler as well.
    EditNumTX->KeyDown = [this](const fw::Key &k) { return EditNumTX_KeyDown(k); };
    // The canvas has no content of its own; what it shows is drawn anew by this handler at each
    // paint.
    CanDir->Paint = [this](fw::Graphics &g) { CanDir_Paint(g); };
    // The row gave this field a mask and a limit of 6 characters, so a handler that is to accept a
    // longer locator needs a change in the row too.
    EditRxLocator->GotFocus = [this] { EditRxLocator_GotFocus(); };
    EditRxLocator->KeyDown = [this](const fw::Key &k) { return EditRxLocator_KeyDown(k); };
    EditRxLocator->TextChange = [this] { EditRxLocator_TextChange(); };
}

} // namespace tarvik
