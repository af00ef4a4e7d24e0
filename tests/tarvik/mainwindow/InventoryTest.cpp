// The main window's controls as made: names, kinds, places, captions, states,
// list columns, masks, colours and the totals.
#include "WinMainTestSupport.h"

#include "framework/core/SerialPort.h"

#include <QSet>
#include <map>

namespace {

using K = tarvik::WinMain::Kind;
using tarvik::WinMain;
using wintest::Caption;
using wintest::MainWindowTest;

// Compares the main window's controls with expected values written out in tables, so a control
// that is lost, moved, renamed or set up otherwise fails by name. The tests reach the controls in
// two ways: through the inventory, a list of entries holding name, kind and control pointer that
// FindControl searches, and through the window's own members, some of them behind Entry(). One
// test ties the two ways together by comparing pointers. Apart from the typing at the end of the
// mask test, the tests only read, and none relies on another having run before it.
class Inventory : public MainWindowTest {};

// One expected control. The rows are filled by position and six of the fields are plain ints, so
// two swapped numbers still compile and show up only as a failed comparison. The table is a
// selection: the whole number of objects is held by the Totals test.
struct Row {
    const char *name;
    // -1 for a control that stands alone, otherwise its place in a control array: BevelStat is
    // listed here with 0, 3 and 6, three buttons under one name.
    int index;
    K kind;
    int left, top, width, height; // -1: a control without a place
    // Read as UTF-8 when compared; "" expects an empty caption, it does not skip the check.
    const char *caption;
    bool visible;
    bool enabled;
};

// clang-format off
const Row kRows[] = {
    // Log lists and status bar
    {"ListHistory", -1, K::ListBox, 2, 261, 492, 200, "", true, true},
    {"ListLog", -1, K::ListBox, 2, 260, 492, 198, "", true, true},
    {"StaticMyCall", -1, K::Label, 4, 481, 200, 26, "My_Call", true, true},
    {"RoundStatus", -1, K::RoundRectangle, 210, 472, 280, 48, "", true, true},
    {"StaticStatus2", -1, K::Label, 225, 495, 250, 20, "xxx", false, true},
    {"StaticSplit", -1, K::Label, 514, 474, 100, 20, "No TRX", true, true},
    {"PagePanel1", -1, K::PagePanel, 2, 2, 492, 255, "", true, true},
    {"ListStatistc", -1, K::ListBox, 504, 260, 270, 198, "", true, true},
    {"BevelStat", 0, K::BevelButton, 698, 228, 35, 22, "Total", true, true},
    {"BevelStat", 3, K::BevelButton, 578, 228, 35, 22, "SSB", true, true},
    {"BevelStat", 6, K::BevelButton, 738, 228, 35, 22, "Sum", true, true},
    {"RoundBusy", -1, K::RoundRectangle, 634, 478, 15, 15, "", false, true},
    {"StaticTotal", -1, K::Label, 504, 229, 270, 14, "8756 Pts * 453 = 1945543", true, true},
    {"StaticLog", -1, K::Label, 2, 460, 200, 20, "Last 150 QSOs", true, true},
    {"StaticMySun", -1, K::Label, 204, 505, 290, 20, "My  SR: 0600z-0630z  My  SS: 1730z-1800z", true, true},
    {"StaticOpsMode", -1, K::Label, 666, 474, 32, 20, "Run", true, true},
    {"StaticESM", -1, K::Label, 724, 474, 32, 20, "ESM", true, false},
    // Information boxes
    {"EditMaster", -1, K::TextArea, 504, 2, 270, 107, "", true, true},
    {"RoundRectangle1", -1, K::RoundRectangle, 643, 117, 125, 102, "", true, true},
    {"StaticSpeed1", -1, K::Label, 655, 151, 64, 20, "CW Speed:", true, true},
    {"StaticLogMode", -1, K::Label, 647, 195, 118, 20, "Logging Mode", false, true},
    {"StaticQTCsavail", -1, K::Label, 655, 166, 70, 20, "QTCs avail.:", true, true},
    {"StaticText12", -1, K::Label, 514, 182, 74, 20, "Bandchange:", true, true},
    {"StaticText17", -1, K::Label, 514, 197, 70, 20, "This hour:", true, true},
    {"StaticBandHour", -1, K::Label, 589, 197, 42, 20, "", true, true},
    // Entry line
    {"PopBand", -1, K::PopupMenu, 166, 229, 68, 20, "", true, true},
    {"PopMode", -1, K::PopupMenu, 237, 229, 68, 20, "", true, true},
    {"ListPrevQSO", -1, K::ListBox, 2, 2, 490, 168, "", true, true},
    {"StaticId", -1, K::Label, 4, 230, 38, 20, "0", true, true},
    {"EditCall", -1, K::TextField, 46, 229, 116, 20, "", true, true},
    {"EditNumRX", -1, K::TextField, 370, 229, 40, 20, "", true, true},
    {"EditrstRX", -1, K::TextField, 331, 229, 30, 20, "59", true, true},
    {"EditrstTX", -1, K::TextField, 331, 199, 30, 20, "59", true, true},
    {"EditNumTX", -1, K::TextField, 369, 199, 40, 20, "1088", false, true},
    {"EditRxLocator", -1, K::TextField, 421, 229, 60, 20, "", true, true},
    {"RoundRectangle2", -1, K::RoundRectangle, 3, 171, 490, 24, "", true, true},
    {"StaticTime", -1, K::Label, 411, 175, 82, 16, "Time", true, true},
    {"StaticDist", -1, K::Label, 7, 199, 256, 20, "0km     0deg", true, true},
    {"CanDir", -1, K::Canvas, 276, 199, 25, 25, "", true, true},
    {"StaticMyLocator", -1, K::Label, 419, 199, 60, 20, "LL55AA", true, true},
    {"StaticText2", -1, K::Label, 343, 210, 20, 20, "TX", true, true},
    // QSO edit panel
    {"GroupBox1", -1, K::GroupBox, 14, 9, 470, 224, "Edit", true, true},
    {"StaticText5", -1, K::Label, 51, 35, 37, 20, "Id:", true, false},
    {"EditEditId", -1, K::TextField, 101, 35, 50, 21, "", true, true},
    {"StaticCQ", -1, K::Label, 284, 105, 37, 20, "CQ:", false, false},
    {"EditEditCQ", -1, K::TextField, 335, 105, 37, 22, "", false, true},
    {"PushCancel", -1, K::PushButton, 39, 195, 69, 20, "Cancel ", true, true},
    {"PushSave", -1, K::PushButton, 189, 196, 69, 20, "Save ", true, true},
    {"StaticText8", -1, K::Label, 13, 140, 75, 20, "Band, Mode:", true, false},
    {"PopEditMode", -1, K::PopupMenu, 187, 140, 70, 20, "", true, true},
    {"StaticText18", -1, K::Label, 268, 141, 52, 20, "TRCVR:", true, false},
    {"EditEditStation", -1, K::TextField, 334, 141, 80, 22, "", true, true},
    // Digital-mode panel and macro-button row
    {"EditRTTY", -1, K::TextArea, 2, 526, 504, 127, "", true, true},
    {"BevelSendMacro", 1, K::BevelButton, 8, 532, 80, 20, "", false, true},
    {"BevelSendMacro", 5, K::BevelButton, 350, 532, 80, 20, "", false, true},
    {"BevelSendMacro", 8, K::BevelButton, 602, 532, 80, 20, "", false, true},
    {"ListRTTYCall", -1, K::ListBox, 708, 526, 66, 127, "", true, true},
    {"BevelLogQSO", -1, K::BevelButton, 688, 532, 80, 20, "Log QSO", false, true},
    {"CanSpectrum", -1, K::Canvas, 521, 526, 186, 54, "", false, true},
    {"CanTones", -1, K::Canvas, 521, 526, 186, 54, "", false, true},
    {"GroupLED", -1, K::GroupBox, 521, 583, 186, 68, "", true, true},
    {"BevelTxLock", -1, K::BevelButton, 547, 628, 45, 18, "Tx Lock", false, true},
    {"PopDB", -1, K::PopupMenu, 620, 608, 75, 20, "", false, true},
    {"PopFilter", -1, K::PopupMenu, 526, 588, 90, 20, "", true, true},
    // Controls without a look
    {"MovieVoiceKeyer", -1, K::MoviePlayer, -1, -1, -1, -1, "", false, true},
    {"StatThread1", -1, K::Thread, -1, -1, -1, -1, "", false, true},
    {"TX", -1, K::Serial, -1, -1, -1, -1, "", false, true},
    {"AutoLAN", -1, K::GroupSocket, -1, -1, -1, -1, "", false, true},
    {"IPCLandlist", -1, K::IpcSocket, -1, -1, -1, -1, "", false, true},
    {"TimerClock", -1, K::Timer, -1, -1, -1, -1, "", false, true},
};
// clang-format on

TEST_F(Inventory, ControlsAsMade) {
    for (const Row &r : kRows) {
        // All rows fail on the same source lines, so the trace adds which one it was, as
        // "BevelStat 3" or "EditCall -1".
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.index));
        const WinMain::ControlEntry *e = w->FindControl(r.name, r.index);
        // The entry is dereferenced next, so a missing one ends the whole test here; the rows
        // after it are then not checked.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, r.kind);
        // The left edge alone tells a control without a place, so a row must not use a negative
        // left for one that has a place. For such a row (TimerClock, TX) the name, the kind and
        // the null control pointer are all that is compared; its caption, visible and enabled
        // values are never read.
        if (r.left < 0) {
            EXPECT_EQ(e->control, nullptr);
            continue;
        }
        const fw::Control *c = e->control;
        // Guards the calls below: an entry with a place must also carry its control.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Left(), r.left);
        EXPECT_EQ(c->Top(), r.top);
        EXPECT_EQ(c->Width(), r.width);
        EXPECT_EQ(c->Height(), r.height);
        EXPECT_EQ(Caption(c), QString::fromUtf8(r.caption));
        EXPECT_EQ(c->Visible(), r.visible);
        EXPECT_EQ(c->Enabled(), r.enabled);
    }
}

// Holds the numbers for the whole window, which the table of rows does not cover. A control added
// or removed on purpose changes the object count, and for a new name also the name count and that
// of its kind.
TEST_F(Inventory, Totals) {
    EXPECT_EQ(w->Inventory().size(), 148u); // objects
    QSet<QString> names;
    std::map<K, QSet<QString>> byKind;
    for (const WinMain::ControlEntry &e : w->Inventory()) {
        // Lower case, so that two spellings of one name count once, in line with the lookup, which
        // ignores case too.
        names << e.name.toLower();
        // A set for each kind, so a control array counts as one name however many members it has.
        byKind[e.kind] << e.name.toLower();
    }
    // 13 fewer than the objects, which the two arrays account for: BevelStat has 7 members under
    // one name (6 more than names) and BevelSendMacro 8 (7 more).
    EXPECT_EQ(names.size(), 135);
    // Distinct names of each kind, not objects: the 5 bevel buttons include the two arrays as one
    // each. The counts add up to 135, the number of names above, so a new name needs both numbers
    // raised.
    const std::map<K, int> expected = {
        {K::Label, 53},      {K::TextField, 16},  {K::TextArea, 2},       {K::ListBox, 5},  {K::PopupMenu, 8},
        {K::PushButton, 2},  {K::BevelButton, 5}, {K::RoundRectangle, 9}, {K::GroupBox, 2}, {K::PagePanel, 1},
        {K::Canvas, 3},      {K::MoviePlayer, 1}, {K::Timer, 19},         {K::Serial, 4},   {K::Thread, 3},
        {K::GroupSocket, 1}, {K::IpcSocket, 1},
    };
    // A kind with no entry at all gives an empty set through operator[], so it fails as 0 against
    // the expected count.
    for (const auto &[kind, count] : expected)
        EXPECT_EQ(byKind[kind].size(), count) << int(kind);
    EXPECT_EQ(w->BevelStat.Indices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // This array starts at 1, unlike BevelStat, so code that loops over it must not begin at 0.
    EXPECT_EQ(w->BevelSendMacro.Indices(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Inventory, NamesMatchInAnyLetterCase) {
    const WinMain::ControlEntry *e = w->FindControl("BEVELSTAT", 3);
    ASSERT_NE(e, nullptr);
    // The same pointer, not just an equal control: the inventory entry and the array's own index
    // lead to one object.
    EXPECT_EQ(e->control, w->BevelStat(3));
    // Called without an index for a control that stands alone; the inventory also finds controls
    // that live behind Entry().
    EXPECT_EQ(w->FindControl("editcall")->control, w->Entry().EditCall);
    // An index the array lacks yields null from the lookup and from the array itself, as an
    // unknown name does below, so callers can test for it.
    EXPECT_EQ(w->FindControl("BevelSendMacro", 0), nullptr);
    EXPECT_EQ(w->BevelSendMacro(0), nullptr);
    EXPECT_EQ(w->FindControl("NoSuchControl"), nullptr);
}

TEST_F(Inventory, ListColumnsAndRows) {
    // What one list must look like as made. The headings are joined by '|' and the widths are kept
    // as the list's own comma-separated text.
    struct ListRow {
        fw::ListBox *list;
        int columns;
        QString headings; // "" for none
        QString widths;
        // With 0 rows the two cell texts that follow are not compared.
        int rows;
        QString firstRow, lastRow;
    };
    const ListRow lists[] = {
        {w->ListLog, 19,
         "ID|YYYY-MM-DD HH:MM:SS|Call|Band|Mode|TX|Num|RX|Num|VFO B|VFO A|Pt|M1|M2|double|DXCC|CQ|Cnt|Op",
         "0,140,109,47,0,0,35,35,35,38,40,40,0,0,0,0,0,0,76", 0, "", ""},
        {w->Entry().ListHistory, 14,
         "ID|YYYY-MM-DD HH:MM:SS|Call|Band|Mode|TX|RX|VFO B|VFO A|double|DXCC|CQ|Cnt|Op",
         "0,150,101,47,47,35,35,0,0,60,0,0,0,80", 0, "", ""},
        {w->ListStatistc, 6, " |DXCC|CQ|QSO|Double|Total", "", 12, "160m:", "Sum:"},
        {w->Entry().ListPrevQSO, 4, " |CW|RTTY|SSB", "61", 10, "160m:", "6m:"},
        {w->ListRTTYCall, 1, "", "", 7, "1", "7"},
    };
    for (const ListRow &l : lists) {
        SCOPED_TRACE(l.list->Name().toStdString());
        // An assertion, since the loop over the headings runs to the expected count and must not
        // ask for columns the list lacks.
        ASSERT_EQ(l.list->ColumnCount(), l.columns);
        EXPECT_EQ(l.list->HasHeading(), !l.headings.isEmpty());
        // Headings are read only from a list that has them; ListRTTYCall expects "" and so must
        // report none.
        if (l.list->HasHeading()) {
            QStringList headings;
            for (int c = 0; c < l.columns; ++c)
                headings << l.list->Heading(c);
            EXPECT_EQ(headings.join('|'), l.headings);
        }
        // The text comes back as it was set, not filled up for every column: ListPrevQSO has 4
        // columns but only "61".
        EXPECT_EQ(l.list->ColumnWidths(), l.widths);
        ASSERT_EQ(l.list->ListCount(), l.rows);
        // Without this an empty list would be asked for row -1. For ListStatistc with 12 rows the
        // cells read are row 0, "160m:", and row 11, "Sum:".
        if (l.rows > 0) {
            EXPECT_EQ(l.list->Cell(0, 0), l.firstRow);
            EXPECT_EQ(l.list->Cell(l.rows - 1, 0), l.lastRow);
        }
    }
    // Columns count from 0, so 3 is the "QSO" column here; in ListPrevQSO below, 0 is the band and
    // 2 is "RTTY".
    EXPECT_EQ(w->ListStatistc->ColumnAlignment(3), fw::AlignRight);
    EXPECT_EQ(w->Entry().ListPrevQSO->ColumnAlignment(0), fw::AlignRight);
    EXPECT_EQ(w->Entry().ListPrevQSO->ColumnAlignment(2), fw::AlignCenter);
}

TEST_F(Inventory, PopupItemsAndChoice) {
    struct PopRow {
        fw::PopupMenu *popup;
        QString items;
        // The item chosen at the start: 0 is the first one, -1 points at no item. The entry line's
        // band and mode begin at -1, their counterparts in the edit panel at 0.
        int listIndex;
    };
    const PopRow popups[] = {
        {w->Entry().PopBand, "160m|80m|40m|30m|20m|17m|15m|12m|10m|6m", -1},
        {w->Entry().PopMode, "CW|RTTY|SSB|BPSK|FM|HELL", -1},
        {w->PopEditBand, "160m|80m|40m|30m|20m|17m|15m|12m|10m|6m", 0},
        {w->PopEditMode, "CW|RTTY|SSB|BPSK|FM|HELL", 0},
        {w->PopSpectrum, "Spectrum|Waterfall", 0},
        {w->PopDB, "40 db|50 db|60 db|70 db|80 db|90 db", 0},
        {w->PopPSKMode, "BPSK31|QPSK31|BPSK63|QPSK63|BPSK125|QPSK125", 0},
        {w->PopFilter, "Wide|Narrow Low|Narrow High|FSK", 0},
    };
    for (const PopRow &p : popups) {
        QStringList items;
        for (int i = 0; i < p.popup->ListCount(); ++i)
            items << p.popup->List(i);
        // Joining the items checks their order as well as their texts, which matters because the
        // choice is held as a position: index 4 is "20m" in the band lists.
        EXPECT_EQ(items.join('|'), p.items) << p.popup->Name().toStdString();
        EXPECT_EQ(p.popup->ListIndex(), p.listIndex) << p.popup->Name().toStdString();
    }
}

TEST_F(Inventory, FieldMasksAndLimits) {
    // Sixteen places for a callsign, shared by the entry line and the edit panel; the typing below
    // shows that it turns letters into capitals and lets the slash through.
    const QString call = ">" + QString(16, '&');
    struct FieldRow {
        fw::TextField *field;
        QString mask;
        // 0 does not mean that nothing fits: EditCall has it and takes eight characters below. Of
        // the fields listed, EditRxLocator alone has a limit, 6, as long as its mask.
        int limit;
        bool readOnly;
    };
    const FieldRow fields[] = {
        {w->Entry().EditCall, call, 0, false},
        {w->Entry().EditrstRX, "999", 0, false},
        {w->Entry().EditrstTX, "999", 0, false},
        {w->Entry().EditNumTX, "", 0, true},
        {w->Entry().EditRxLocator, ">&&&&&&", 6, false},
        {w->EditEditId, "", 0, true},
        {w->EditEditDateTime, "9999-99-99 99\\:99\\:99", 0, false},
        {w->EditEditCall, call, 0, false},
        {w->EditEditrstTX, "999", 0, false},
        {w->EditEditCQ, "99", 0, false},
        {w->EditEditNumRX, "", 0, false},
    };
    for (const FieldRow &f : fields) {
        EXPECT_EQ(f.field->Mask(), f.mask) << f.field->Name().toStdString();
        EXPECT_EQ(f.field->LimitText(), f.limit) << f.field->Name().toStdString();
        EXPECT_EQ(f.field->ReadOnly(), f.readOnly) << f.field->Name().toStdString();
    }
    // Typed text goes through the masks.
    w->EditEditDateTime->TypeText("2024-05-06 07:08:09x");
    // The mask has 19 places, the typed text 20 characters: the separators fall on the mask's own
    // and the "x" at the end finds no place and is dropped.
    EXPECT_EQ(w->EditEditDateTime->Text(), "2024-05-06 07:08:09");
    w->Entry().EditCall->TypeText("dl1abc/p");
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC/P");
}

TEST_F(Inventory, ColoursAndFonts) {
    EXPECT_EQ(w->BackColor(), QColor(243, 255, 231));
    EXPECT_EQ(w->Entry().EditCall->BackColor(), QColor(255, 219, 227));
    EXPECT_TRUE(w->Entry().EditCall->Bold());
    EXPECT_EQ(w->Entry().EditNumRX->BackColor(), QColor(247, 255, 236));
    EXPECT_EQ(w->Entry().RoundStatus->FillColor(), QColor(206, 220, 185));
    EXPECT_EQ(w->Entry().RoundOpsMode->FillColor(), QColor(156, 255, 62));
    EXPECT_EQ(w->Entry().RoundESM->FillColor(), QColor(222, 220, 215));
    EXPECT_EQ(w->RoundBusy->FillColor(), QColor(234, 255, 203));
    EXPECT_EQ(w->StaticMyCall->TextColor(), QColor(51, 79, 155));
    EXPECT_TRUE(w->StaticMyCall->Bold());
    EXPECT_EQ(w->StaticLogMode->TextColor(), QColor(42, 22, 176));
    EXPECT_EQ(w->EditRTTY->TextColor(), QColor(242, 241, 34));
    EXPECT_EQ(w->EditRTTY->BackColor(), QColor(22, 13, 130));
    // Text sizes keep the layout's proportions: 22, 12 and 10 points.
    EXPECT_GT(w->StaticMyCall->TextSize(), w->Entry().StaticStatus->TextSize());
    // With the line above this gives a strict order of three sizes. They are compared with each
    // other, not with point numbers, so scaling all of them alike passes.
    EXPECT_GT(w->Entry().StaticStatus->TextSize(), w->EditRTTY->TextSize());
    EXPECT_EQ(w->ListRTTYCall->TextSize(), w->EditRTTY->TextSize());
    EXPECT_TRUE(w->BevelTxLock->isCheckable()); // a toggle
    // A plain button beside the toggle: it does not stay pressed after a click.
    EXPECT_FALSE(w->BevelRestore->isCheckable());
}

TEST_F(Inventory, SerialPortsAsMade) {
    struct PortRow {
        fw::SerialPort *port;
        // Rate, data bits and stop bits are positions in the port's lists of choices, not the
        // values themselves: a rate of 13 is no baud rate.
        int rate, bits, parity, stop;
        bool dtrFlow;
    };
    const PortRow ports[] = {
        {w->TX, 13, 3, 0, 0, false},
        {w->Keyer, 2, 3, 0, 2, false},
        {w->RTTY, 2, 3, 0, 0, true},
        {w->microKeyer, 15, 3, 0, 0, false},
    };
    for (const PortRow &p : ports) {
        // The ports have no place in the window and are named in the trace by their Qt object
        // name.
        SCOPED_TRACE(p.port->objectName().toStdString());
        EXPECT_EQ(p.port->RateIndex(), p.rate);
        EXPECT_EQ(p.port->DataBitsIndex(), p.bits);
        EXPECT_EQ(p.port->Parity(), p.parity);
        EXPECT_EQ(p.port->StopBitsIndex(), p.stop);
        EXPECT_EQ(p.port->DTRFlow(), p.dtrFlow);
        // The same for all four ports, hence no column in the table; DTR flow differs, being on
        // for RTTY alone.
        EXPECT_FALSE(p.port->XonXoff());
        EXPECT_FALSE(p.port->CTSFlow());
        // Setting up the window must not open a port by itself.
        EXPECT_FALSE(p.port->IsOpen());
    }
    EXPECT_FALSE(w->StatThread1->BandMode);
    // Only the end of the socket's path is fixed; the folder before it may differ from one run to
    // another.
    EXPECT_TRUE(w->IPCLandlist->Path.endsWith("/LandlisttoTvk"));
}

} // namespace
