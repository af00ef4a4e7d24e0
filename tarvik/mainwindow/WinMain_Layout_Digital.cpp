// The strip below the log area: the macro-button row and the digital-mode
// receive panel with its tuning display. It lies at or below 526 and comes
// into view only when the window grows (SetPanelLayout).
#include "tarvik/mainwindow/WinMain_Layout.h"

namespace tarvik {

// Builds the digital-mode strip from a table of rows, then sets what Make does not: accessible
// names, scroll bars, the toggle type and the focus rules. BindDigitalPanel afterwards connects
// the controls to the window's handlers. It uses the pointers that Make stored through the slots,
// so creation has to come first. One slot lies in entry_, which therefore must exist before the
// table is written.
void WinMain::CreateDigitalPanel() {
    using K = Kind;
    // clang-format off
    auto macro = [this](int index, int left, const char *parent) {
        // All macro buttons share one name and one slot, and only the index tells them apart. Each
        // is 80 wide: button 1 covers 8 to 88 and button 2 starts at 92. They start hidden.
        return ControlSpec{.kind = K::BevelButton, .name = "BevelSendMacro", .index = index, .parent = parent,
                           .left = left, .top = 532, .width = 80, .height = 20, .visible = false,
                           .slot = Slot(BevelSendMacro)};
    };
    // The order counts, since Make looks a parent up by name: EditRTTY stands before its buttons,
    // CanSpectrum before CanTones, and GroupLED before its buttons and menus. CanTones has the
    // same rectangle as its parent and covers it whole when shown. ListRTTYCall gives no headings,
    // so it becomes a single column with seven rows.
    const ControlSpec rows[] = {
        {.kind = K::TextArea, .name = "EditRTTY", .left = 2, .top = 526, .width = 504, .height = 127,
         .size = 10, .color = QColor(0xF2, 0xF1, 0x22), .fill = QColor(0x16, 0x0D, 0x82), .readOnly = true,
         .slot = Slot(EditRTTY)},
        // Buttons 1 to 5 start inside EditRTTY; their Open handler moves them to the window.
        macro(1, 8, "EditRTTY"),
        macro(2, 92, "EditRTTY"),
        macro(3, 176, "EditRTTY"),
        macro(4, 260, "EditRTTY"),
        macro(5, 350, "EditRTTY"),
        {.kind = K::ListBox, .name = "ListRTTYCall", .left = 708, .top = 526, .width = 66, .height = 127,
         .size = 10, .rows = "1|2|3|4|5|6|7", .slot = Slot(ListRTTYCall)},
        macro(6, 434, nullptr),
        macro(7, 518, nullptr),
        macro(8, 602, nullptr),
        {.kind = K::BevelButton, .name = "BevelLogQSO", .left = 688, .top = 532, .width = 80, .height = 20,
         .text = "Log QSO", .visible = false, .slot = Slot(entry_->BevelLogQSO)},
        {.kind = K::Canvas, .name = "CanSpectrum", .left = 521, .top = 526, .width = 186, .height = 54,
         .visible = false, .slot = Slot(CanSpectrum)},
        {.kind = K::Canvas, .name = "CanTones", .parent = "CanSpectrum", .left = 521, .top = 526,
         .width = 186, .height = 54, .visible = false, .slot = Slot(CanTones)},
        {.kind = K::GroupBox, .name = "GroupLED", .left = 521, .top = 583, .width = 186, .height = 68,
         .slot = Slot(GroupLED)},
        {.kind = K::BevelButton, .name = "BevelRestore", .parent = "GroupLED", .left = 547, .top = 608,
         .width = 45, .height = 18, .text = "Restore", .size = 10, .visible = false,
         .slot = Slot(BevelRestore)},
        {.kind = K::BevelButton, .name = "BevelTxLock", .parent = "GroupLED", .left = 547, .top = 628,
         .width = 45, .height = 18, .text = "Tx Lock", .size = 10, .visible = false,
         .slot = Slot(BevelTxLock)},
        {.kind = K::PopupMenu, .name = "PopSpectrum", .parent = "GroupLED", .left = 620, .top = 588,
         .width = 75, .height = 20, .size = 10, .items = "Spectrum|Waterfall", .listIndex = 0,
         .visible = false, .slot = Slot(PopSpectrum)},
        {.kind = K::PopupMenu, .name = "PopDB", .parent = "GroupLED", .left = 620, .top = 608, .width = 75,
         .height = 20, .size = 10, .items = "40 db|50 db|60 db|70 db|80 db|90 db", .listIndex = 0,
         .visible = false, .slot = Slot(PopDB)},
        {.kind = K::PopupMenu, .name = "PopPSKMode", .parent = "GroupLED", .left = 620, .top = 628,
         .width = 75, .height = 20, .size = 10, .items = "BPSK31|QPSK31|BPSK63|QPSK63|BPSK125|QPSK125",
         .listIndex = 0, .visible = false, .slot = Slot(PopPSKMode)},
        {.kind = K::PopupMenu, .name = "PopFilter", .parent = "GroupLED", .left = 526, .top = 588,
         .width = 90, .height = 20, .size = 10, .items = "Wide|Narrow Low|Narrow High|FSK", .listIndex = 0,
         .slot = Slot(PopFilter)},
    };
    // clang-format on
    for (const ControlSpec &row : rows)
        Make(row);

    // Neither control has a caption of its own, so a screen reader needs these names to announce
    // them.
    ListRTTYCall->setAccessibleName(QStringLiteral("Received calls"));
    EditRTTY->setAccessibleName(QStringLiteral("Received text"));
    // A menu shows just its current choice, such as "Wide", and the name says what is being
    // chosen. The first entry spells out std::pair because that fixes the type as which the bare
    // braces after it are read.
    for (const auto &[popup, name] : {std::pair{PopFilter, "RTTY filter"},
                                      {PopSpectrum, "Tuning display"},
                                      {PopDB, "Display range"},
                                      {PopPSKMode, "PSK mode"}})
        popup->setAccessibleName(QLatin1String(name));
    // The single column fills the 66 pixel wide list, so there is nothing to drag or to scroll
    // sideways.
    ListRTTYCall->SetColumnsResizable(false);
    ListRTTYCall->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListRTTYCall->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A toggle stays down until it is pressed again. Make sets no button type, so it is done here.
    BevelTxLock->SetButtonType(fw::BevelButton::TypeToggle);
    // A click on these leaves the keyboard focus where it was, so the operator can go on typing in
    // the same field.
    for (fw::BevelButton *b : {entry_->BevelLogQSO, BevelRestore, BevelTxLock})
        b->setFocusPolicy(Qt::NoFocus);
    // The macro buttons do take the focus, by Tab as well as by click. Members() has them only
    // after the loop over the rows has run.
    for (fw::BevelButton *b : BevelSendMacro.Members())
        b->setFocusPolicy(Qt::StrongFocus);
}

// Connects the strip's controls to the window's handlers. Where a handler returns a value, as for
// keys, mouse presses, the wheel and cell backgrounds, the lambda has to return it too, since the
// control gets its answer that way.
void WinMain::BindDigitalPanel() {
    EditRTTY->MouseEnter = [this] { EditRTTY_MouseEnter(); };
    EditRTTY->MouseExit = [this] { EditRTTY_MouseExit(); };
    EditRTTY->MouseWheel = [this](int x, int y, int dx, int dy) { return EditRTTY_MouseWheel(x, y, dx, dy); };
    EditRTTY->MouseDown = [this](int x, int y) { return EditRTTY_MouseDown(x, y); };
    EditRTTY->SelChange = [this] { EditRTTY_SelChange(); };
    EditRTTY->KeyDown = [this](const fw::Key &k) { return EditRTTY_KeyDown(k); };
    // The pointer is captured by value because the loop variable is gone when a handler runs. The
    // index is asked for at the call, so one pair of handlers serves the whole row of buttons.
    for (fw::BevelButton *b : BevelSendMacro.Members()) {
        // Buttons 1 to 5 rely on this handler to leave EditRTTY, so it has to be set before the
        // controls open.
        b->Open = [this, b] { BevelSendMacro_Open(b->Index()); };
        b->Action = [this, b] { BevelSendMacro_Action(b->Index()); };
    }
    ListRTTYCall->DoubleClick = [this] { ListRTTYCall_DoubleClick(); };
    ListRTTYCall->KeyDown = [this](const fw::Key &k) { return ListRTTYCall_KeyDown(k); };
    ListRTTYCall->MouseEnter = [this] { ListRTTYCall_MouseEnter(); };
    ListRTTYCall->MouseExit = [this] { ListRTTYCall_MouseExit(); };
    ListRTTYCall->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListRTTYCall_CellBackgroundPaint(g, r, c);
    };
    CanSpectrum->Paint = [this](fw::Graphics &g) { CanSpectrum_Paint(g); };
    CanSpectrum->MouseDown = [this](int x, int y) { return CanSpectrum_MouseDown(x, y); };
    CanSpectrum->KeyDown = [this](const fw::Key &k) { return CanSpectrum_KeyDown(k); };
    // While CanTones is visible it lies over CanSpectrum and gets the mouse first, so it needs
    // mouse and key handlers of its own.
    CanTones->Paint = [this](fw::Graphics &g) { CanTones_Paint(g); };
    CanTones->MouseDown = [this](int x, int y) { return CanTones_MouseDown(x, y); };
    CanTones->MouseExit = [this] { CanTones_MouseExit(); };
    CanTones->MouseEnter = [this] { CanTones_MouseEnter(); };
    CanTones->KeyDown = [this](const fw::Key &k) { return CanTones_KeyDown(k); };
    GroupLED->MouseEnter = [this] { GroupLED_MouseEnter(); };
    GroupLED->MouseExit = [this] { GroupLED_MouseExit(); };
    BevelRestore->Action = [this] { BevelRestore_Action(); };
    BevelTxLock->Action = [this] { BevelTxLock_Action(); };
    // Make has already selected the first entry of each menu, before any Change was set, so that
    // first choice does not reach these handlers.
    PopSpectrum->Change = [this] { PopSpectrum_Change(); };
    PopDB->Change = [this] { PopDB_Change(); };
    PopPSKMode->Change = [this] { PopPSKMode_Change(); };
    PopFilter->Change = [this] { PopFilter_Change(); };
}

} // namespace tarvik
