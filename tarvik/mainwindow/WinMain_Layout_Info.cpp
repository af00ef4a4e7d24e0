// The information boxes: the partial-call box, the rates box and the operating-times box.
#include "tarvik/mainwindow/WinMain_Layout.h"

namespace tarvik {

// Builds the two framed boxes and the read-only EditMaster field from one table: each row
// describes a control, and the loop hands the rows to Make in the order written. A row with a
// parent gives it by name and stands after that parent's own row, so keep frames ahead of their
// labels. Positions are window coordinates, for children too: RoundRectangle1 spans 643 to 768,
// and its captions start at 655. Values are right-aligned to a common edge, 720 + 40 = 725 + 35 =
// 760 here and 589 + 42 = 631 in the other box. Since EditMaster belongs to entry_, that object
// must exist before this runs.
void WinMain::CreateInfoBoxes() {
    using K = Kind;
    // Shared by both frames, so they can't drift apart; EditMaster has a lighter fill of its own.
    // The log list layout holds the same three values in kFrame for its status frames, and a
    // change of colour has to be made in both places to keep all these boxes alike. When moving a
    // box, its labels must be moved by hand as well, since their numbers don't derive from the
    // frame's. Caption widths are tight: "CW Speed:" ends at 655 + 64 = 719, one pixel before its
    // value at 720.
    const QColor frame(0xCE, 0xDC, 0xB9);
    // clang-format off
    const ControlSpec rows[] = {
        {.kind = K::RoundRectangle, .name = "RoundRectangle1", .left = 643, .top = 117, .width = 125,
         .height = 102, .fill = frame, .slot = Slot(RoundRectangle1)},
        {.kind = K::Label, .name = "StaticText3", .parent = "RoundRectangle1", .left = 655, .top = 121,
         .width = 53, .height = 20, .text = "Last 10:", .align = fw::AlignLeft, .slot = Slot(StaticText3)},
        {.kind = K::Label, .name = "StaticText4", .parent = "RoundRectangle1", .left = 655, .top = 136,
         .width = 53, .height = 20, .text = "Last 100:", .align = fw::AlignLeft, .slot = Slot(StaticText4)},
        // Wide enough that the caption is not cut.
        {.kind = K::Label, .name = "StaticSpeed1", .parent = "RoundRectangle1", .left = 655, .top = 151,
         .width = 64, .height = 20, .text = "CW Speed:", .align = fw::AlignLeft, .slot = Slot(StaticSpeed1)},
        {.kind = K::Label, .name = "StaticLogMode", .parent = "RoundRectangle1", .left = 647, .top = 195,
         .width = 118, .height = 20, .text = "Logging Mode", .align = fw::AlignCenter,
         .color = QColor(0x2A, 0x16, 0xB0), .visible = false, .slot = Slot(StaticLogMode)},
        {.kind = K::Label, .name = "Static10", .parent = "RoundRectangle1", .left = 720, .top = 121,
         .width = 40, .height = 20, .align = fw::AlignRight, .slot = Slot(Static10)},
        {.kind = K::Label, .name = "Static100", .parent = "RoundRectangle1", .left = 720, .top = 136,
         .width = 40, .height = 20, .align = fw::AlignRight, .slot = Slot(Static100)},
        {.kind = K::Label, .name = "StaticWPM", .parent = "RoundRectangle1", .left = 720, .top = 151,
         .width = 40, .height = 20, .align = fw::AlignRight, .slot = Slot(StaticWPM)},
        {.kind = K::Label, .name = "StaticQTCsavail", .parent = "RoundRectangle1", .left = 655, .top = 166,
         .width = 70, .height = 20, .text = "QTCs avail.:", .align = fw::AlignLeft,
         .slot = Slot(StaticQTCsavail)},
        {.kind = K::Label, .name = "StaticQTC", .parent = "RoundRectangle1", .left = 725, .top = 165,
         .width = 35, .height = 21, .align = fw::AlignRight, .slot = Slot(StaticQTC)},
        {.kind = K::TextArea, .name = "EditMaster", .left = 504, .top = 2, .width = 270, .height = 107,
         .fill = QColor(0xF7, 0xFF, 0xEC), .readOnly = true, .wordList = true, .slot = Slot(entry_->EditMaster)},
        {.kind = K::RoundRectangle, .name = "RoundRectangle5", .left = 510, .top = 117, .width = 125,
         .height = 102, .fill = frame, .slot = Slot(RoundRectangle5)},
        {.kind = K::Label, .name = "StaticText13", .parent = "RoundRectangle5", .left = 514, .top = 119,
         .width = 70, .height = 20, .text = "All Time on:", .align = fw::AlignLeft,
         .slot = Slot(StaticText13)},
        {.kind = K::Label, .name = "StaticText14", .parent = "RoundRectangle5", .left = 514, .top = 134,
         .width = 70, .height = 20, .text = "All Time off:", .align = fw::AlignLeft,
         .slot = Slot(StaticText14)},
        {.kind = K::Label, .name = "StaticOn", .parent = "RoundRectangle5", .left = 589, .top = 119,
         .width = 42, .height = 20, .align = fw::AlignRight, .slot = Slot(StaticOn)},
        {.kind = K::Label, .name = "StaticOff", .parent = "RoundRectangle5", .left = 589, .top = 134,
         .width = 42, .height = 20, .align = fw::AlignRight, .slot = Slot(StaticOff)},
        {.kind = K::Label, .name = "StaticText15", .parent = "RoundRectangle5", .left = 514, .top = 151,
         .width = 70, .height = 20, .text = "Op Time on:", .align = fw::AlignLeft,
         .slot = Slot(StaticText15)},
        {.kind = K::Label, .name = "StaticText16", .parent = "RoundRectangle5", .left = 514, .top = 166,
         .width = 70, .height = 20, .text = "Op Time off:", .align = fw::AlignLeft,
         .slot = Slot(StaticText16)},
        {.kind = K::Label, .name = "StaticOpOn", .parent = "RoundRectangle5", .left = 589, .top = 151,
         .width = 42, .height = 20, .align = fw::AlignRight, .slot = Slot(StaticOpOn)},
        {.kind = K::Label, .name = "StaticOpOff", .parent = "RoundRectangle5", .left = 589, .top = 166,
         .width = 42, .height = 20, .align = fw::AlignRight, .slot = Slot(StaticOpOff)},
        {.kind = K::Label, .name = "StaticText12", .parent = "RoundRectangle5", .left = 514, .top = 182,
         .width = 74, .height = 20, .text = "Bandchange:", .align = fw::AlignLeft,
         .slot = Slot(StaticText12)},
        {.kind = K::Label, .name = "StaticBandAgo", .parent = "RoundRectangle5", .left = 589, .top = 182,
         .width = 42, .height = 20, .align = fw::AlignRight, .slot = Slot(StaticBandAgo)},
        // Children of the window; their text clear of the frame's lower edge and corner.
        {.kind = K::Label, .name = "StaticText17", .left = 514, .top = 197, .width = 70, .height = 20,
         .text = "This hour:", .align = fw::AlignLeft, .slot = Slot(StaticText17)},
        {.kind = K::Label, .name = "StaticBandHour", .left = 589, .top = 197, .width = 42, .height = 20,
         .align = fw::AlignRight, .slot = Slot(StaticBandHour)},
    };
    // clang-format on
    for (const ControlSpec &row : rows)
        Make(row);
}

// Attaches no handlers: the labels and frames made by CreateInfoBoxes are for display, and
// EditMaster gets none here either. It is the counterpart of that method as BindLogLists is of
// CreateLogLists; a handler for one of these controls belongs here, to be set once the control has
// been made and its pointer filled.
void WinMain::BindInfoBoxes() {}

} // namespace tarvik
