// The controls of the microKeyer II settings window, made from tables: the
// routing groups with their radio buttons, the PTT boxes, the option boxes,
// the sliders with their labels, the display pop-ups and welcome texts, the
// event lists and the buttons. Handlers are bound after each control's
// design values, so creating the window runs none of them.
#include "tarvik/windows/WinMK.h"

#include "framework/gui/Controls.h"

namespace tarvik {

namespace {

using Col = microHAM::SettingsImage::Column;
using Flag = microHAM::SettingsImage::Flag;
using Byte = microHAM::SettingsImage::Byte;

const QColor kBack(243, 255, 231);
const QColor kWelcomeBack(0xF7, 0xFF, 0xEC);

// Radio in WinMK.cpp looks the buttons up by the same nine names in the same order, so a change
// here is needed there too.
const char *const kRadioNames[9] = {"RadioCW1",   "RadioCW2",    "RadioCW3",    "RadioDigi1", "RadioDigi2",
                                    "RadioDigi3", "RadioVoice1", "RadioVoice2", "RadioVoice3"};
// Routing group g sits in group box 3 * row + column.
int BoxOf(int g) {
    // Groups run down a column, boxes run along a row: RadioCW2, group 1, gives 3 * 1 + 0 = 3, the
    // first box of the second row; RadioVoice1, group 6, gives 3 * 0 + 2 = 2, the last of the
    // first.
    return 3 * (g % 3) + g / 3;
}

// name is what WinMK::Check looks for, caption is what the operator reads, and flag is what the
// shared handler sets in X.
struct FlagBox {
    const char *name, *caption;
    int left, top, width;
    Flag flag;
};
// A new row gets its box and handler without further code, but Controls_ and Event_Open name the
// boxes one by one and need a line each to save and load it.
const FlagBox kFlagBoxes[] = {
    {"CheckDelaySerialPtt", "DelaySerialPtt", 482, 32, 120, Flag::DelaySerialPtt},
    {"CheckLnaPtt", "LnaPtt", 482, 72, 75, Flag::LnaPtt},
    {"CheckPaPtt", "PaPtt", 482, 92, 75, Flag::PaPtt},
    {"CheckNoDelayOnLna", "NoDelayOnLna", 482, 52, 117, Flag::NoDelayOnLna},
    {"CheckQsk", "Qsk", 32, 469, 75, Flag::Qsk},
    {"CheckmicSelAuto", "micSelAuto", 643, 31, 97, Flag::MicSelAuto},
    {"CheckmicSelFront", "micSelFront", 643, 51, 105, Flag::MicSelFront},
    {"CheckuseAutoPtt", "useAutoPtt", 643, 71, 105, Flag::UseAutoPtt},
    {"CheckenableSleepMode", "enableSleepMode", 643, 91, 134, Flag::EnableSleepMode},
};

// The row number itself goes into X as the UpperLine or LowerLine byte: choosing 'TX data' writes
// 3. A line inserted or moved here would give the later ones other codes.
const char *const kBackgroundLines[] = {"empty line",
                                        "welcome message, stored in EEPROM",
                                        "decoded RX data (not implemented yet)",
                                        "TX data",
                                        "recording monitor",
                                        "current WPM or speed pot",
                                        "RX frequency",
                                        "TX frequency",
                                        "RX or TX frequency according to PTT",
                                        "system power supply voltage",
                                        "current serial number",
                                        "current WPM and serial number",
                                        "operating frequency (as reported by radio)",
                                        "VFO A frequency",
                                        "VFO B frequency"};
// The row number is the event's position in the arrays passed to SetEvents, so the order is fixed.
// The 22 names have to match SettingsImage::kEvents, the count by which CalcEvents and Controls_
// read the rows.
const char *const kEvents[] = {
    "recMsg",        "playMsg",        "txDecoder",      "rxDecoder",          "recDecoder", "wpmChange",
    "reserve",       "rxFreqChange",   "txFreqChange",   "modeChange",         "micChange",  "busy",
    "sysPwr",        "wpmInCwMod",     "cfgOverriden",   "wpmSnControlChange", "snChange",   "snInCwMode",
    "wpmSnInCwMode", "operFreqChange", "vfoAFreqChange", "vfoBFreqChange"};

// index is the label's place in the StaticText1 array; it also decides the width, 95 for the two
// slider labels 0 and 1 and 150 for the rest.
struct LabelSpec {
    int index;
    const char *text;
    int left, top, align;
};
const LabelSpec kLabels[] = {{0, "Contrast", 482, 189, fw::AlignLeft},
                             {1, "Backlight", 643, 145, fw::AlignLeft},
                             {2, "Background upper line", 483, 241, fw::AlignCenter},
                             {3, "Background lower line", 643, 241, fw::AlignCenter},
                             {4, "Welcome msg upper line", 482, 297, fw::AlignCenter},
                             {5, "Welcome msg lower line", 645, 297, fw::AlignCenter},
                             {6, "Event msg upper line", 481, 461, fw::AlignCenter},
                             {7, "Event msg lower line", 643, 461, fw::AlignCenter}};

// Gives the control the name and index by which the accessors find it; -1, the default in Find
// too, marks one outside an array. It returns its argument so that creating and naming fit in one
// expression.
template <class C> C *Named(C *c, const QString &name, int index = -1) {
    c->SetName(name);
    c->SetIndex(index);
    c->SetTextSize(12);
    return c;
}

} // namespace

// The group boxes have to exist before the radio buttons, which take their parent and their
// position from GroupBox1.
void WinMK::CreateControls() {
    // Routing groups, each with its four buttons, and the PTT boxes under each column.
    for (int b = 0; b < 9; ++b) {
        static const char *const kCaptions[3] = {"CW Audio", "Digi Audio", "Voice Audio"};
        // Boxes are numbered along the rows: box 5 has row 1 and column 2, so it is 'Voice Audio
        // TX' at left 250, top 152.
        const int row = b / 3, col = b % 3;
        Named(new fw::GroupBox(this, 20 + 115 * col, 17 + 135 * row, 110, 130,
                               QString::fromLatin1(kCaptions[col]) + (row == 0 ? " RX" : " TX")),
              "GroupBox1", b);
    }
    for (int g = 0; g < 9; ++g) {
        fw::GroupBox *box = GroupBox1(BoxOf(g));
        for (int k = 0; k < 4; ++k) {
            // The first button of RadioCW2 stands one pixel further right: left 41 for a box at
            // 20, where the three below it have 40.
            const int left = box->Left() + 20 + (g == 1 && k == 0 ? 1 : 0);
            auto *r = Named(
                new fw::RadioButton(box, left, box->Top() + 25 + 25 * k, 50, 20, QString(QChar('A' + k))),
                QString::fromLatin1(kRadioNames[g]), k);
            r->Action = [this, g, r] { Radio_Action(g, *r); };
        }
    }
    static const char *const kPttArrays[3] = {"CheckCW", "CheckDigi", "CheckVoice"};
    static const Col kCols[3] = {Col::CW, Col::Digi, Col::Voice};
    // Box m of column c: c = 1, m = 1 is CheckDigi 1, 'PTT 2', at left 147, top 449.
    for (int c = 0; c < 3; ++c)
        for (int m = 0; m < 2; ++m) {
            auto *box =
                Named(new fw::CheckBox(this, 32 + 115 * c, 429 + 20 * m, 68, 20, m == 0 ? "PTT 1" : "PTT 2"),
                      QString::fromLatin1(kPttArrays[c]), m);
            box->Action = [this, box, col = kCols[c]] { CheckPtt_Action(col, *box); };
        }

    for (const FlagBox &f : kFlagBoxes) {
        auto *box = Named(new fw::CheckBox(this, f.left, f.top, f.width, 20, QString::fromLatin1(f.caption)),
                          QString::fromLatin1(f.name));
        box->Action = [this, box, flag = f.flag] { CheckFlag_Action(flag, *box); };
    }

    // Sliders and their labels.
    auto slider = [this](const char *name, int left, int top, int w, int h, int min, int max, int value,
                         bool live, int index = -1) {
        // A slider taller than wide stands upright: 16 by 90 for the audio levels, while 125 by 16
        // lies flat.
        auto *s = new fw::Slider(this, left, top, w, h, h > w);
        s->SetName(QString::fromLatin1(name));
        s->SetIndex(index);
        s->SetMinimum(min);
        s->SetMaximum(max);
        s->SetValue(value);
        s->SetLineStep(1);
        s->SetPageStep(1);
        // Live is chosen for the two sliders whose handlers print milliseconds in a label, so the
        // text follows the drag.
        s->SetLiveScroll(live);
        return s;
    };
    fw::Slider *pttDelay = slider("SliderPttDelay", 482, 125, 125, 16, 0, 255, 0, true);
    pttDelay->ValueChanged = [this] { SliderPttDelay_ValueChanged(); };
    Named(new fw::Label(this, 482, 145, 125, 20, "PttDelay"), "StaticPttDelay");
    fw::Slider *contrast = slider("SliderContrast", 482, 169, 125, 16, 0, 25, 0, false);
    contrast->ValueChanged = [this, contrast] { X.SetByte(Byte::Contrast, contrast->Value()); };
    fw::Slider *brightness = slider("SliderBrightness", 643, 125, 125, 16, 15, 25, 0, false);
    brightness->ValueChanged = [this, brightness] { X.SetByte(Byte::Backlight, brightness->Value()); };
    for (const LabelSpec &l : kLabels) {
        auto *label =
            Named(new fw::Label(this, l.left, l.top, l.index < 2 ? 95 : 150, 20, QString::fromLatin1(l.text)),
                  "StaticText1", l.index);
        label->SetAlignment(l.align);
    }
    for (int i = 0; i < 3; ++i) {
        // Slider i stands beside the PTT boxes of column i, at left 110, 225 and 340, and starts
        // at 25, the top of its range.
        fw::Slider *a = slider("SliderAudio", 110 + 115 * i, 429, 16, 90, 0, 25, 25, false, i);
        a->ValueChanged = [this, a] { SliderAudio_ValueChanged(*a); };
    }
    fw::Slider *eventTime = slider("SliderEventTime", 643, 167, 125, 16, 0, 255, 0, true);
    eventTime->ValueChanged = [this] { SliderEventTime_ValueChanged(); };
    Named(new fw::Label(this, 643, 187, 125, 20, "Event Diplay Time"), "StaticEventTime");

    // Display pop-ups and the side tone.
    auto pop = [this](const char *name, int left, int top, int w, const QStringList &items, int index,
                      Byte byte) {
        auto *p = Named(new fw::PopupMenu(this, left, top, w, 20), QString::fromLatin1(name));
        p->AddRows(items);
        p->SetListIndex(index);
        // The row number is the byte written: '675Hz' writes 2, 'Off' writes 0.
        p->Change = [this, p, byte] { X.SetByte(byte, p->ListIndex()); };
    };
    QStringList lines;
    for (const char *l : kBackgroundLines)
        lines << QString::fromLatin1(l);
    // -1 leaves the pop-up without a choice until Event_Open selects the stored line.
    pop("PopBackgroundUpper", 482, 217, 150, lines, -1, Byte::UpperLine);
    pop("PopBackgroundLower", 643, 217, 150, lines, -1, Byte::LowerLine);
    pop("PopSideTone", 20, 501, 80, {"Off", "1350Hz", "675Hz", "450Hz", "338Hz"}, 0, Byte::SideTone);

    // Welcome texts and event lists.
    for (int i = 0; i < 2; ++i) {
        auto *t =
            Named(new fw::TextField(this, i == 0 ? 482 : 645, 275, 149, 22, QString()), "EditWelcome", i);
        t->SetLimitText(16);
        t->SetBackColor(kWelcomeBack);
        auto *list = Named(new fw::ListBox(this, i == 0 ? 482 : 643, 317, 149, 138, 2), "ListEvent", i);
        list->SetColumnWidths("*,24");
        list->SetHasHeading(false);
        for (const char *e : kEvents)
            list->AddRow(QString::fromLatin1(e));
        list->CellClick = [this, list](int row, int column, int, int) {
            return ListEvent_CellClick(*list, row, column);
        };
        list->CellBackgroundPaint = [this](fw::Graphics &g, int row, int column) {
            return ListEvent_CellBackgroundPaint(g, row, column);
        };
        // Called directly, not bound as an event, so column 1 has its check boxes as soon as the
        // list is built.
        ListEvent_Open(*list);
    }

    PushCancel = Named(new fw::PushButton(this, 444, 499, 80, 20, "Close"), "PushCancel");
    PushCancel->SetCancel(true);
    SetCancelButton(PushCancel);
    PushCancel->Action = [this] { PushCancel_Action(); };
    PushApply = Named(new fw::PushButton(this, 559, 499, 80, 20, "Apply"), "PushApply");
    PushApply->Action = [this] { PushApply_Action(); };
    PushDefault = Named(new fw::PushButton(this, 669, 499, 108, 20, "Save as Default"), "PushDefault");
    PushDefault->Action = [this] { PushDefault_Action(); };
}

WinMK::WinMK() : fw::Window(Frame::Document) {
    // CustomizeWindowHint switches off the default title bar buttons, so just the ones listed are
    // asked for: close and minimize, but no maximize, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    SetTitle(QStringLiteral("microKeyer II Preferences"));
    SetBackColor(kBack);
    SetWidth(823);
    SetHeight(555);
    SetResizable(false);
    CreateControls();
    AddMenuHandlers();
}

} // namespace tarvik
