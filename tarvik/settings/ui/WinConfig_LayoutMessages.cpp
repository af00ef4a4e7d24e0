// The Phone, BPSK and Hell pages: voice keyer and voice files, the PSK and
// Hellschreiber modems, messages and macro-button captions. Rows come in
// creation order, which is also each page's keyboard order.
#include "tarvik/settings/ui/WinConfigRows.h"

namespace tarvik::config {

namespace {

// The item at index i is size 10 + i. BPSK and Hell share this list, so a change shows on both
// pages. It is built at program start, so the row functions must not be called while another
// source file's globals are still being set up.
const QStringList kFontSizes = {"10", "11", "12", "13", "14", "15", "16", "17", "18"};
// Shared by the message fields and the captions of both digital pages, which keeps each caption
// level with its message. Entry 0 is unused; F1 is at 171 and each key is 27 further down.
const int kDigitalFieldTops[9] = {0, 171, 198, 225, 252, 279, 306, 333, 360};
// One text for both pages. It is for reading only and does nothing to the messages themselves.
const char *const kPlaceholders = "%MYCALL, %HISCALL, %CORRECT, %RST, %TXNUM, %LF, %RUN, %S+P";

// A message field, named by its "Fn:" label (the label rows after firstLabel, one per key).
Row Message(const char *name, int index, int firstLabel, const QString &text = {}) {
    // firstLabel is the number of the F1 label itself, hence the minus one: with 63, F1 is named
    // by StaticText63 and F8 by StaticText70. This works only while a page's eight key labels are
    // numbered without a gap. The index must be 1 to 8, as it also reads the height table
    // unchecked.
    return Field(name, 115, kDigitalFieldTops[index], 475, 22, text)
        .At(index)
        .Mask(UpperMask(64))
        .Limit(64)
        .NamedBy(QStringLiteral("StaticText%1").arg(firstLabel + index - 1))
        .On(TextChange);
}

// Takes the height from the caller, because the Phone page has its own line positions while the
// digital pages use kDigitalFieldTops. The index is the key number and ends up in the heard name,
// so 3 is heard as "F3 button text".
Row Caption(const char *name, int index, int top) {
    return Field(name, 600, top, 80, 22)
        .At(index)
        .Centred()
        .Heard(QStringLiteral("F%1 button text").arg(index))
        .On(TextChange);
}

} // namespace

std::vector<Row> PhoneRows() {
    // The Phone lines start at 162 instead of 171, still 27 apart. Four kinds of row use this
    // table: key labels, file names, "None" buttons and captions.
    const int tops[9] = {0, 162, 189, 216, 243, 270, 297, 324, 351};
    std::vector<Row> rows;
    // Makes StaticText76 to StaticText83. StaticText84 is already the voice keyer's label, so the
    // run cannot grow past eight. The F2 label alone sits one pixel lower, at 190, level with its
    // "Run Msg" role label.
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Label(QStringLiteral("StaticText%1").arg(75 + i), 35, i == 2 ? 190 : tops[i], 42, 20,
                             QStringLiteral("F%1:").arg(i)));
    // A message here is an audio file, so the line is a label that listens for drops and mouse
    // events in place of a text field. The file name label, the "None" button and the caption of
    // one key are tied together by the same At index.
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Label("StaticAudioFile", 110, tops[i], 390, 20, "Filename")
                           .At(i)
                           .On(DropObject | MouseDown | Open | MouseEnter | MouseExit));
    rows.push_back(Popup("PopVoice", 110, 88, 130, 20, {"No Voice", "Use TRCVR", "Use Soundcard"})
                       .NamedBy("StaticText84")
                       .On(Change));
    rows.push_back(Label("StaticText84", 35, 88, 70, 20, "Voicekeyer:"));
    // A separate loop from the file labels, so the eight buttons follow each other in keyboard
    // order instead of alternating with the labels.
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Button("PushNone", 520, tops[i], 69, 20, "None").At(i).On(Action));
    // PopVoicePTT starts disabled. Its "Use DTR " item ends in a space, so a comparison by text
    // has to include it.
    const std::vector<Row> keyer = {
        Button("PushStartPlayer", 519, 88, 150, 20, "Start QuickTime").On(Action),
        Popup("PopVoicePTT", 315, 88, 130, 20, {"No PTT", "Use DTR ", "Use RTS"})
            .Disabled()
            .NamedBy("StaticText107")
            .On(Change),
        Label("StaticText107", 276, 88, 33, 20, "PTT:"),
        Label("StaticText112", 600, 376, 76, 20, "Button Text").Centred(),
    };
    rows.insert(rows.end(), keyer.begin(), keyer.end());
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Caption("EditPhoneBevel", i, tops[i]));
    // The auto CQ label is index 7 of the StaticTRXKeyer labels that the CW and RTTY pages begin,
    // and the slider must name that same index. "1.0 sec" is a fixed starting text, not taken from
    // the slider's numbers.
    const std::vector<Row> tail = {
        Label("StaticTRXKeyer", 35, 125, 65, 20, "Auto CQ:").At(7),
        Slider("SliderAutoCQVoice", 110, 129, 130, 16, 500, 2000, 10000, 500, 500)
            .NamedBy("StaticTRXKeyer", 7)
            .On(ValueChanged),
        Label("StaticCQVoice", 255, 125, 65, 20, "1.0 sec"),
        Label("StaticText131", 58, 243, 50, 20, "My Call").Role(),
        Label("StaticText132", 58, 162, 50, 20, "CQ").Role(),
        Label("StaticText133", 58, 351, 50, 20, "NR ?").Role(),
        Label("StaticText134", 58, 324, 50, 20, "QSO B4").Role(),
        Label("StaticText135", 58, 297, 50, 20, "S&&P Msg").Role(),
        Label("StaticText136", 58, 190, 50, 20, "Run Msg").Role(),
        Label("StaticText137", 58, 216, 50, 20, "TU msg").Role(),
    };
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

std::vector<Row> BpskRows() {
    // Two empty entries lead here: index 0 is the unused one and index 1 leaves F1 without a
    // starting text. F6 to F8 are empty as well, since the list ends at 5.
    const QString texts[9] = {
        {}, {}, "%HISCALL 599 %HISCALL K", "%CORRECT %HISCALL TU QRZ DE %MYCALL", "%MYCALL", "%HISCALL"};
    // StaticText63 to StaticText70 must stay in key order, because Message finds its label by
    // counting up from 63.
    std::vector<Row> rows = {
        Popup("PopBPSKModem", 120, 80, 157, 20, {"None"}).NamedBy("StaticText62").On(Open | Change),
        Label("StaticText62", 35, 80, 58, 20, "Modem:"),
        Label("StaticText63", 30, 173, 42, 20, "F1:"),
        Label("StaticText64", 30, 201, 20, 20, "F2:"),
        Label("StaticText65", 30, 227, 42, 20, "F3:"),
        Label("StaticText66", 30, 254, 42, 20, "F4:"),
        Label("StaticText67", 30, 281, 42, 20, "F5:"),
        Label("StaticText68", 30, 308, 42, 20, "F6:"),
        Label("StaticText69", 30, 335, 42, 20, "F7:"),
        Label("StaticText70", 30, 362, 42, 20, "F8:"),
    };
    // The 63 is the F1 label's number from the block above. Renumbering those labels means
    // changing it here too.
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Message("EditBPSK", i, 63, texts[i]));
    const std::vector<Row> middle = {
        Label("StaticText71", 56, 201, 50, 20, "Exchange").Role(),
        Label("StaticText72", 56, 227, 50, 20, "TU msg").Role(),
        Label("StaticText73", 56, 281, 50, 20, "His Call").Role(),
        Label("StaticText74", 115, 388, 475, 20, kPlaceholders).Centred(),
        Label("StaticText75", 539, 80, 60, 20, "Fontsize:"),
        Popup("PopBPSKFontSize", 612, 80, 60, 20, kFontSizes).NamedBy("StaticText75").On(Change),
        Label("StaticText110", 602, 385, 76, 20, "Button Text").Centred(),
    };
    rows.insert(rows.end(), middle.begin(), middle.end());
    // Reads the same height table as Message, so moving a line there moves the field and its
    // caption together.
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Caption("EditPSKBevel", i, kDigitalFieldTops[i]));
    const std::vector<Row> tail = {
        Label("StaticText118", 56, 254, 50, 20, "My Call").Role(),
        Label("StaticText119", 56, 173, 50, 20, "CQ").Role(),
        Label("StaticText122", 56, 362, 50, 20, "NR ?").Role(),
        Label("StaticText125", 56, 335, 50, 20, "QSO B4").Role(),
        Label("StaticText128", 56, 308, 50, 20, "S&&P Msg").Role(),
    };
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

std::vector<Row> HellRows() {
    // The messages are written out here because they interleave with the labels: the F1 field is
    // created before the F8 label. Putting them in a loop after the labels would change the
    // creation order and so the keyboard order. The calls without a text, F1 and F6 to F8, fall
    // back on Message's empty default. "His Call" and the font size rows are hidden but keep their
    // places in the list.
    std::vector<Row> rows = {
        Popup("PopHellModem", 120, 80, 157, 20, {"None"}).NamedBy("StaticText86").On(Open | Change),
        Label("StaticText86", 35, 80, 58, 20, "Modem:"),
        Label("StaticText87", 30, 173, 42, 20, "F1:"),
        Label("StaticText88", 30, 201, 42, 20, "F2:"),
        Label("StaticText89", 30, 227, 42, 20, "F3:"),
        Label("StaticText90", 30, 254, 42, 20, "F4:"),
        Label("StaticText91", 30, 281, 42, 20, "F5:"),
        Label("StaticText92", 30, 308, 42, 20, "F6:"),
        Label("StaticText93", 30, 335, 42, 20, "F7:"),
        Message("EditHell", 1, 87),
        Label("StaticText94", 30, 362, 42, 20, "F8:"),
        Message("EditHell", 2, 87, "235"),
        Message("EditHell", 3, 87, "%CORRECT %HISCALL TU QRZ DE %MYCALL"),
        Message("EditHell", 4, 87, "%MYCALL"),
        Message("EditHell", 5, 87, "%HISCALL"),
        Message("EditHell", 6, 87),
        Message("EditHell", 7, 87),
        Message("EditHell", 8, 87),
        Label("StaticText95", 56, 200, 50, 20, "Exchange").Role(),
        Label("StaticText96", 56, 226, 50, 20, "TU msg").Role(),
        Label("StaticText97", 56, 280, 50, 20, "His Call").Role().Hidden(),
        Label("StaticText98", 539, 80, 60, 20, "Fontsize:").Hidden(),
        Popup("PopHellFontSize", 612, 80, 60, 20, kFontSizes).Hidden().NamedBy("StaticText98").On(Change),
        Label("StaticText99", 115, 388, 475, 20, kPlaceholders).Centred(),
        Label("StaticText111", 602, 385, 76, 20, "Button Text").Centred(),
    };
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Caption("EditHellBevel", i, kDigitalFieldTops[i]));
    return rows;
}

} // namespace tarvik::config
