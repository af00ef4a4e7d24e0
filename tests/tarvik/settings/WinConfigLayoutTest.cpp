// The settings window's controls against the layout: a sample of controls of
// every kind and page with place, text and state, the totals by kind and page,
// the control arrays' indices and the built-in band-edge table.
#include "tests/tarvik/settings/WinConfigTestSupport.h"

#include "common/country/DXCC.h"

#include <map>
#include <set>

using namespace settingstest;

namespace {

// One row describes one control. Name and index together are the lookup key, and the remaining
// fields are what the window must show for it. Whatever a row leaves out is also checked: no
// hidden means the control must be visible, no bold on a label means it must not be bold, and no
// in= means its parent must not be a group box.
struct Expected {
    const char *name;
    int index; // -1: not an array element
    const char *kind;
    int page; // 0 the window, 1 General ... 10 Network
    // Measured from the same origin for controls inside a group box as for the box itself.
    // PopupBaud stands at 419 while its box GroupBox1 starts at 291 and is 355 wide, so 419 lies
    // inside 291 to 646 and is not an offset from the box.
    int left, top, width, height;
    // A null pointer skips the text check, while an empty string demands an empty text. Null
    // therefore suits controls without text, such as sliders and ovals, and popups whose items the
    // row does not pin down, such as PopupCW.
    const char *text; // caption or text; a popup's items or a list's headings joined by "|"
    // Space-separated: hidden disabled checked role (10-point) centred bold cancel default ticks
    // index=N (popup) in=Group mask=M limit=N colour=#rrggbb range=min,value,max,line,page
    const char *state;
};

// Stands for the long mask of the message fields: a ">" followed by 64 ampersands, 65 characters
// in all. Rows write it as mask=64, and the layout test swaps in this string before it compares.
const QString kMessageMask = ">" + QString(64, '&');
// Rates of PopupBaud on the TRCVR page. Popup positions count from 0, so the row's index=8 means
// 9600: 300 is 0, 1200 is 2, 4800 is 6, 7200 is 7.
const char *const kBauds15 =
    "300|600|1200|1800|2400|3600|4800|7200|9600|14400|19200|28800|38400|57600|115200";
// The RTTY page's list ends at 57600, one entry short of the list above. The shared start keeps
// position 8 at 9600 in both.
const char *const kBauds14 = "300|600|1200|1800|2400|3600|4800|7200|9600|14400|19200|28800|38400|57600";
// Shared by the font size popups of the RTTY, BPSK and Hell pages, whose index=0 means size 10.
const char *const kSizes = "10|11|12|13|14|15|16|17|18";

// A sample, not the full set of controls; the totals and array tests below cover the ones left
// out. Rows may stand in any order, since each is looked up by name and index. An index=N counts
// from 0: in PopupUTC "-12" is 0 and "0" is 12, so index=13 is "+1".
const Expected kControls[] = {
    // the window
    {"PushCancel", -1, "PushButton", 0, 107, 422, 69, 20, "Cancel", "cancel"},
    {"PushSave", -1, "PushButton", 0, 577, 422, 69, 20, "Save", "default"},
    {"TabPanel1", -1, "TabPanel", 0, 10, 10, 680, 400,
     "General|TRCVR|CW|RTTY|Phone|BPSK|Hell|Frequencies|DX Cluster|Network", ""},
    // General
    {"StaticText20", -1, "Label", 1, 70, 66, 74, 20, "Callsign:", ""},
    {"EditMyCall", -1, "TextField", 1, 195, 66, 170, 22, "", ""},
    {"PopupContest", -1, "PopupMenu", 1, 195, 126, 170, 20,
     "DX Zaz|WWDX|ARRL Field Day|IARU Championship|Work All Germany|WAEDC|WPX|ARRL DX DX-Side|ARRL W/VE-Side|"
     "Unsupported|IARU Region 1 VHF",
     "disabled index=0"},
    {"PopupUTC", -1, "PopupMenu", 1, 275, 96, 60, 20,
     "-12|-11|-10|-9|-8|-7|-6|-5|-4|-3|-2|-1|0|+1|+2|+3|+4|+5|+6|+7|+8|+9|+10|+11|+12", "index=13"},
    {"EditInfo", 2, "TextField", 1, 195, 314, 80, 22, "", "hidden mask=>&&&&&&&"},
    {"StaticInfo", 4, "Label", 1, 70, 342, 111, 20, "Inc. Ctrl. Number:", "hidden"},
    {"OvalInfo", 3, "Oval", 1, 48, 378, 10, 10, nullptr, "hidden"},
    {"PopMulti", -1, "PopupMenu", 1, 195, 371, 60, 20, "1|2|5", "hidden index=0"},
    {"Oval4", -1, "Oval", 1, 403, 131, 10, 10, nullptr, ""},
    {"StaticText51", -1, "Label", 1, 316, 386, 369, 20,
     "Indicates that item is stored in Log Database, others local", "bold"},
    {"EditStation", -1, "TextField", 1, 542, 66, 100, 22, "Station", ""},
    {"EditLocator", -1, "TextField", 1, 542, 126, 100, 22, "LL55AA", "mask=>&&&&&& limit=6"},
    {"PopMicroHamPort", -1, "PopupMenu", 1, 497, 224, 157, 20, nullptr, "index=0"},
    {"CheckMHTRX", -1, "CheckBox", 1, 402, 300, 142, 20, "Use for TRX Control", "disabled"},
    {"CheckInc", -1, "CheckBox", 1, 195, 342, 20, 20, "", "hidden"},
    {"StaticPluginName", -1, "Label", 1, 70, 224, 264, 20, "Name", "hidden"},
    {"EditExchange", -1, "TextField", 1, 542, 343, 17, 22, "+", "limit=1"},
    {"PopTwilight", -1, "PopupMenu", 1, 195, 156, 170, 20,
     " -6 deg (civil)|-12 deg (nautical)|-18 deg (astronomical)", "index=0"},
    // TRCVR
    {"GroupBox1", -1, "GroupBox", 2, 291, 61, 355, 330, "Serial Port", ""},
    {"PopupBaud", -1, "PopupMenu", 2, 419, 133, 115, 19, kBauds15, "index=8 in=GroupBox1"},
    {"PopupBits", -1, "PopupMenu", 2, 419, 171, 80, 20, "5|6|7|8", "index=3 in=GroupBox1"},
    {"StaticText791", -1, "Label", 2, 511, 322, 65, 20, "Use CTS:", "in=GroupBox1"},
    {"CheckTXUseDTR", -1, "CheckBox", 2, 602, 360, 20, 20, "", "in=GroupBox1"},
    {"PopTRCVR", -1, "PopupMenu", 2, 106, 96, 143, 20,
     "None|TS-570|IC-706MKIIG (58h)|IC-7400 (66h)|IC-7000 (70h)|IC-756 PRO III (6Eh)|IC-7700 (74h)|FT-1000MP|"
     "FT-897|FT-857|FT-817|IC-765 (2Ch)|K3|FT-2000/FT-450/FT-950|FT-990|IC-735 (04h)|TS-590S",
     "index=0"},
    {"GroupBox4", -1, "GroupBox", 2, 43, 171, 206, 220, "Touch Pad Tuningstep", ""},
    {"PopTS", 4, "PopupMenu", 2, 138, 325, 91, 20, "Off|1000Hz|2000Hz|5000Hz|10000Hz|12500Hz|25000Hz",
     "index=0 in=GroupBox4"},
    {"StaticText24", -1, "Label", 2, 62, 295, 51, 20, "BPSK:", "in=GroupBox4"},
    // CW
    {"PopupInterface", -1, "PopupMenu", 3, 115, 45, 160, 20,
     "None|WinKey|TRX Build in|Use TRX Port DTR|Use TRX Port RTS", "index=0"},
    {"PopupCW", -1, "PopupMenu", 3, 115, 70, 160, 20, nullptr, "disabled"},
    {"StaticTRXKeyer", 1, "Label", 3, 30, 95, 80, 20, "Keyermode:", ""},
    {"PopupKeyMode", -1, "PopupMenu", 3, 115, 95, 100, 20, "Lambic B|Lambic A|Ultimatic|Bug", "index=0"},
    {"CheckModeBit", 0, "CheckBox", 3, 330, 45, 202, 20, "Disable paddle watchdog", ""},
    {"CheckModeBit", 2, "CheckBox", 3, 330, 105, 110, 20, "Paddle swap", ""},
    {"SliderWeighting", -1, "Slider", 3, 550, 95, 100, 16, nullptr, "range=10,50,90,1,20"},
    // The layout's value 0 lies under the range; the slider holds its lower end.
    {"SliderMin", -1, "Slider", 3, 550, 120, 100, 16, nullptr, "range=5,5,20,1,20"},
    {"SliderMax", -1, "Slider", 3, 550, 145, 100, 16, nullptr, "range=0,0,60,1,20"},
    {"StaticWeighting", -1, "Label", 3, 658, 95, 28, 20, "35%", "colour=#334f9b"},
    {"EditCW", 1, "TextField", 3, 115, 176, 475, 22, "CQ %MYCALL %MYCALL", "mask=64 limit=100"},
    {"EditCW", 8, "TextField", 3, 115, 365, 475, 22, "", "mask=64 limit=70"},
    {"StaticText19", -1, "Label", 3, 30, 367, 20, 20, "F8:", ""},
    {"StaticText126", -1, "Label", 3, 56, 313, 50, 20, "S&P Msg", "role"},
    {"SliderAutoCQCW", -1, "Slider", 3, 115, 149, 100, 16, nullptr, "range=500,2000,10000,500,500 ticks"},
    {"PopCWSideTone", -1, "PopupMenu", 3, 236, 149, 82, 20,
     "400 Hz|444 Hz|500 Hz|571 Hz|666 Hz|800 Hz|1000 Hz|1333 Hz|2000 Hz|4000 Hz", "index=8 disabled"},
    {"EditCWBevel", 5, "TextField", 3, 600, 284, 80, 22, "", "centred"},
    {"StaticText38", -1, "Label", 3, 107, 390, 493, 20,
     "%MYCALL, %HISCALL, %CORRECT, %RST, %TXNUM, %SPEED+/-x, %RUN, %S+P", "centred"},
    // RTTY
    {"PopupRTTYInterface", -1, "PopupMenu", 4, 115, 59, 200, 20,
     "None|PK 232|PTCplus|fldigi Normal RTTY|fldigi Wide RTTY|K3 (TX) + fldigi (RX)", "index=0"},
    {"PopupRTTYBaud", -1, "PopupMenu", 4, 115, 109, 115, 19, kBauds14, "index=8"},
    {"PopTones", -1, "PopupMenu", 4, 424, 109, 60, 20, "Low|High", "disabled index=0"},
    {"CheckRXRev", -1, "CheckBox", 4, 424, 58, 45, 20, "", ""},
    {"EditRTTY", 3, "TextField", 4, 115, 224, 475, 22, "%CORRECT %HISCALL TU QRZ DE %MYCALL",
     "mask=64 limit=64"},
    {"StaticText39", -1, "Label", 4, 56, 200, 50, 20, "Exchange", "role"},
    {"StaticText22", -1, "Label", 4, 115, 388, 475, 20,
     "%MYCALL, %HISCALL, %CORRECT, %RST, %TXNUM, %LF,  %RUN, %S+P", "centred"},
    {"PopRTTYFontSize", -1, "PopupMenu", 4, 615, 59, 60, 20, kSizes, "index=0"},
    {"StaticTRXKeyer", 6, "Label", 4, 506, 84, 65, 20, "Auto CQ:", ""},
    {"SliderAutoCQRTTY", -1, "Slider", 4, 506, 112, 100, 16, nullptr, "range=1000,2000,10000,500,500"},
    {"EditRTTYBevel", 8, "TextField", 4, 600, 360, 80, 22, "", "centred"},
    {"CheckUseCocoaTones", -1, "CheckBox", 4, 424, 134, 20, 20, "", "disabled"},
    {"PopupRTTYTrxMode", -1, "PopupMenu", 4, 115, 134, 115, 19, "FSK|LSB|USB", "index=0"},
    // Phone
    {"StaticAudioFile", 4, "Label", 5, 110, 243, 390, 20, "Filename", ""},
    {"PopVoice", -1, "PopupMenu", 5, 110, 88, 130, 20, "No Voice|Use TRCVR|Use Soundcard", "index=0"},
    {"PushNone", 8, "PushButton", 5, 520, 351, 69, 20, "None", ""},
    {"PushStartPlayer", -1, "PushButton", 5, 519, 88, 150, 20, "Start QuickTime", ""},
    {"PopVoicePTT", -1, "PopupMenu", 5, 315, 88, 130, 20, "No PTT|Use DTR |Use RTS", "disabled index=0"},
    {"StaticText77", -1, "Label", 5, 35, 190, 42, 20, "F2:", ""},
    {"StaticText112", -1, "Label", 5, 600, 376, 76, 20, "Button Text", "centred"},
    {"EditPhoneBevel", 1, "TextField", 5, 600, 162, 80, 22, "", "centred"},
    {"StaticTRXKeyer", 7, "Label", 5, 35, 125, 65, 20, "Auto CQ:", ""},
    {"SliderAutoCQVoice", -1, "Slider", 5, 110, 129, 130, 16, nullptr, "range=500,2000,10000,500,500"},
    {"StaticText136", -1, "Label", 5, 58, 190, 50, 20, "Run Msg", "role"},
    // BPSK
    {"PopBPSKModem", -1, "PopupMenu", 6, 120, 80, 157, 20, "None", "index=0"},
    {"StaticText64", -1, "Label", 6, 30, 201, 20, 20, "F2:", ""},
    {"EditBPSK", 2, "TextField", 6, 115, 198, 475, 22, "%HISCALL 599 %HISCALL K", "mask=64 limit=64"},
    {"PopBPSKFontSize", -1, "PopupMenu", 6, 612, 80, 60, 20, kSizes, "index=0"},
    {"EditPSKBevel", 8, "TextField", 6, 600, 360, 80, 22, "", "centred"},
    {"StaticText128", -1, "Label", 6, 56, 308, 50, 20, "S&P Msg", "role"},
    // Hell
    {"PopHellModem", -1, "PopupMenu", 7, 120, 80, 157, 20, "None", "index=0"},
    {"EditHell", 2, "TextField", 7, 115, 198, 475, 22, "235", "mask=64 limit=64"},
    {"StaticText97", -1, "Label", 7, 56, 280, 50, 20, "His Call", "role hidden"},
    {"PopHellFontSize", -1, "PopupMenu", 7, 612, 80, 60, 20, kSizes, "hidden index=0"},
    {"EditHellBevel", 1, "TextField", 7, 600, 171, 80, 22, "", "centred"},
    {"StaticText99", -1, "Label", 7, 115, 388, 475, 20,
     "%MYCALL, %HISCALL, %CORRECT, %RST, %TXNUM, %LF, %RUN, %S+P", "centred"},
    // Frequencies
    {"ListQRG", -1, "Listbox", 8, 135, 106, 441, 168, "Band|Lower edge|CW/RTTY|RTTY/SSB|Upper edge", ""},
    {"StaticText58", -1, "Label", 8, 135, 323, 446, 20,
     "Lower edge  <=  CW/RTTY  <=  RTTY/SSB  <=  Upper edge", "centred"},
    // DX Cluster
    {"GroupBox2", -1, "GroupBox", 9, 30, 58, 340, 329, "DX Announcements", ""},
    {"CheckBand", 0, "CheckBox", 9, 45, 119, 80, 14, "160m", "checked"},
    {"CheckBand", 10, "CheckBox", 9, 112, 294, 80, 14, "Other", ""},
    {"CheckDXCont", 0, "CheckBox", 9, 200, 119, 40, 20, "Eu", ""},
    {"CheckDXCont", 6, "CheckBox", 9, 200, 299, 40, 20, "An", "checked in=GroupBox2"},
    {"CheckCont", 0, "CheckBox", 9, 300, 119, 40, 20, "Eu", "checked"},
    {"CheckCont", 1, "CheckBox", 9, 300, 149, 40, 20, "NA", "in=GroupBox2"},
    {"CheckMode", 1, "CheckBox", 9, 200, 356, 50, 20, "Digi", "checked"},
    {"Separator1", -1, "Separator", 9, 264, 108, 11, 205, nullptr, ""},
    {"StaticText57", -1, "Label", 9, 270, 84, 96, 20, "Spotter is from:", ""},
    {"ListCluster", -1, "Listbox", 9, 410, 91, 251, 136, "Name|Address|Port", "in=GroupBox3"},
    {"EditName", -1, "TextField", 9, 502, 232, 159, 22, "",
     "in=GroupBox3 mask=&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&"},
    {"EditPort", -1, "TextField", 9, 502, 282, 100, 22, "", "in=GroupBox3 mask=99999"},
    {"PushAdd", -1, "PushButton", 9, 566, 313, 69, 20, "Add", "in=GroupBox3"},
    {"CheckAutoConnect", -1, "CheckBox", 9, 432, 356, 113, 20, "Auto Connect", "in=GroupBox3"},
    // Network
    {"PopLAN", -1, "PopupMenu", 10, 150, 113, 180, 20, "Off|On", "index=0"},
    {"EditLANPort", -1, "TextField", 10, 150, 200, 60, 22, "9090", "mask=#####"},
    {"StaticText59", -1, "Label", 10, 80, 200, 56, 22, "Port:", ""},
    {"EditLANName", -1, "TextField", 10, 150, 157, 180, 22, "", "hidden disabled"},
    {"StaticLANKey", -1, "Label", 10, 80, 229, 60, 22, "LAN key:", ""},
    {"EditLANKey", -1, "TextField", 10, 150, 229, 180, 22, "", ""},
    {"CheckShowLANKey", -1, "CheckBox", 10, 340, 230, 90, 20, "Show key", ""},
    {"CheckSendDX", -1, "CheckBox", 10, 367, 113, 180, 20, "Send DX spots to other", "hidden"},
    {"CheckRefreshStats", -1, "CheckBox", 10, 367, 200, 200, 20, "Refresh statistic after changes", ""},
};

// Splits a row's state at spaces into a map from word to value, so a value cannot itself contain a
// space. For example "index=8 in=GroupBox1" gives index with "8" and in with "GroupBox1", and a
// plain word such as hidden gets an empty value. Callers test a flag with count(), because its
// value is empty and operator[] would add the missing key. An empty state gives an empty map.
std::map<QString, QString> States(const char *state) {
    std::map<QString, QString> out;
    for (const QString &t : QString::fromLatin1(state).split(' ', Qt::SkipEmptyParts)) {
        // The first "=" ends the key, and everything behind it belongs to the value, even a
        // further "=". For "mask=>&&" this is position 4, giving the key mask and the value ">&&".
        const int eq = t.indexOf('=');
        out[eq < 0 ? t : t.left(eq)] = eq < 0 ? QString() : t.mid(eq + 1);
    }
    return out;
}

// Brings the different kinds of text to the single string form that the rows use. The casts find
// the real kind at run time, since the caller holds just the base pointer; a control type with
// text that is added to the rows needs its own branch here, or it compares as empty.
QString TextOf(const fw::Control *c) {
    if (auto *l = dynamic_cast<const fw::Label *>(c))
        return l->Text();
    if (auto *f = dynamic_cast<const fw::TextField *>(c))
        return f->Text();
    if (auto *b = dynamic_cast<const fw::CheckBox *>(c))
        return b->Caption();
    if (auto *b = dynamic_cast<const fw::PushButton *>(c))
        return b->Caption();
    if (auto *g = dynamic_cast<const fw::GroupBox *>(c))
        return g->Caption();
    if (auto *p = dynamic_cast<const fw::PopupMenu *>(c))
        return Items(p);
    // A list is described by its headings, not its rows. ListQRG gives "Band|Lower
    // edge|CW/RTTY|RTTY/SSB|Upper edge"; its cells have a separate test below.
    if (auto *l = dynamic_cast<const fw::ListBox *>(c)) {
        QStringList h;
        for (int i = 0; i < l->ColumnCount(); ++i)
            h << l->Heading(i);
        return h.join('|');
    }
    // The panel's text is its page captions in order, so a page that is renamed, moved or missing
    // shows up as a changed string.
    if (auto *t = dynamic_cast<const fw::TabPanel *>(c)) {
        QStringList h;
        for (int i = 0; i < t->PanelCount(); ++i)
            h << t->Caption(i);
        return h.join('|');
    }
    // Sliders, ovals and separators end up here. Their rows carry a null text, so this empty
    // result is not compared.
    return {};
}

// Finds the pixel size for a text size by setting it on a throwaway label and reading the font
// back. The expectation thus goes through the same conversion as the window's labels, and no pixel
// number tied to one screen resolution is written into the tests.
int PixelSize(double size) {
    fw::Label probe(nullptr);
    probe.SetTextSize(size);
    return probe.font().pixelSize();
}

} // namespace

TEST_F(WinConfigLayout, ControlsStandWhereTheLayoutPutsThem) {
    // The two label sizes the rows know: 10 for those marked role and 12 for the others. They are
    // worked out once, before the loop.
    const int role = PixelSize(10), plain = PixelSize(12);
    for (const Expected &e : kControls) {
        // Names the row in each failure message, for instance "EditCW(1)" or "PushSave(-1)". The
        // checks in the loop share the same source lines, so without it a failure would not tell
        // which control was meant.
        SCOPED_TRACE(QString("%1(%2)").arg(e.name).arg(e.index).toStdString());
        fw::Control *c = win->ControlByName(e.name, e.index);
        // ASSERT returns from the whole test, so a control that is not found ends the run and the
        // rows behind it stay unchecked. Going on is not possible, as the lines below use the
        // pointer.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Index(), e.index);
        EXPECT_EQ(KindOf(c), e.kind);
        EXPECT_EQ(PageOf(*win, c), e.page);
        EXPECT_EQ(QRect(c->Left(), c->Top(), c->Width(), c->Height()),
                  QRect(e.left, e.top, e.width, e.height));
        if (e.text) {
            EXPECT_EQ(TextOf(c), QString::fromUtf8(e.text));
        }
        auto s = States(e.state);
        // Compares in both directions: a control that is hidden without its row saying so fails as
        // much as one that should be hidden and is not. The same holds for disabled and checked
        // below.
        EXPECT_EQ(c->Visible(), !s.count("hidden"));
        EXPECT_EQ(c->Enabled(), !s.count("disabled"));
        if (auto *box = dynamic_cast<fw::CheckBox *>(c)) {
            EXPECT_EQ(box->Value(), s.count("checked") > 0);
        }
        // A popup row without index=, such as PopupCW, leaves the position unchecked. The cast
        // result is used directly, so index= belongs in PopupMenu rows alone.
        if (s.count("index")) {
            EXPECT_EQ(dynamic_cast<fw::PopupMenu *>(c)->ListIndex(), s["index"].toInt());
        }
        // A control in a group box has the box as its parent.
        auto *group = dynamic_cast<const fw::GroupBox *>(c->Widget()->parentWidget());
        // Without a group box as parent the name must be empty, so lying inside the box's
        // rectangle is not enough for in=. CheckDXCont shows the difference: both elements stand
        // within GroupBox2's area, yet element 6 has the box as parent and element 0 has not.
        EXPECT_EQ(group ? group->Name() : QString(), s.count("in") ? s["in"] : QString());
        if (auto *f = dynamic_cast<fw::TextField *>(c)) {
            // A field without mask= must have an empty mask. Here mask=64 is turned into the long
            // message mask, and other values are taken as written.
            const QString mask = s.count("mask") ? (s["mask"] == "64" ? kMessageMask : s["mask"]) : QString();
            EXPECT_EQ(f->Mask(), mask);
            // Mask and limit are separate properties and are compared separately: EditCW(1) has
            // the 64-place mask together with a limit of 100. A row without limit= expects 0.
            EXPECT_EQ(f->LimitText(), s.count("limit") ? s["limit"].toInt() : 0);
            EXPECT_EQ(f->Alignment(), s.count("centred") ? fw::AlignCenter : fw::AlignDefault);
            // Shared by the text fields, so it is fixed here and not repeated in the rows. A field
            // with a background of its own would need a new state word.
            EXPECT_EQ(f->BackColor(), QColor(0xF7, 0xFF, 0xEC));
        }
        if (auto *l = dynamic_cast<fw::Label *>(c)) {
            EXPECT_EQ(l->Alignment(), s.count("centred") ? fw::AlignCenter : fw::AlignDefault);
            EXPECT_EQ(l->Bold(), s.count("bold") > 0);
            // Black is expected unless the row names a colour, as StaticWeighting does with
            // #334f9b.
            EXPECT_EQ(l->TextColor(), s.count("colour") ? QColor(s["colour"]) : QColor(Qt::black));
            EXPECT_EQ(l->font().pixelSize(), s.count("role") ? role : plain);
        }
        if (auto *o = dynamic_cast<fw::Oval *>(c)) {
            EXPECT_EQ(o->FillColor(), QColor(0xFF, 0x85, 0x85));
            EXPECT_EQ(o->BorderColor(), QColor(0xFF, 0x85, 0x85));
        }
        if (auto *sl = dynamic_cast<fw::Slider *>(c)) {
            // The order is minimum, value, maximum, line step, page step. For SliderWeighting
            // "10,50,90,1,20" means 10 to 90, standing at 50, moving by 1 or by 20.
            const QStringList r = s["range"].split(',');
            // Guards the five reads below. A slider row that lacks range= yields an empty string,
            // which splits into one part, so the test stops here instead of reading past the end
            // of the list.
            ASSERT_EQ(r.size(), 5);
            EXPECT_EQ(sl->Minimum(), r[0].toInt());
            EXPECT_EQ(sl->Value(), r[1].toInt());
            EXPECT_EQ(sl->Maximum(), r[2].toInt());
            EXPECT_EQ(sl->singleStep(), r[3].toInt());
            EXPECT_EQ(sl->pageStep(), r[4].toInt());
            EXPECT_EQ(sl->tickPosition() != QSlider::NoTicks, s.count("ticks") > 0);
        }
        // Both flags are compared for each push button in the rows, so "Add" or "None" must be
        // neither default nor cancel.
        if (auto *b = dynamic_cast<fw::PushButton *>(c)) {
            EXPECT_EQ(b->Default(), s.count("default") > 0);
            EXPECT_EQ(b->Cancel(), s.count("cancel") > 0);
        }
    }
}

// Catches what the sample above cannot: a control added, dropped, turned into another kind or
// moved to another page. The figures hang together, so a new control changes the total, the
// instances of its kind and the count of its page, and with a new name also the two name counts.
TEST_F(WinConfigLayout, TotalsByKindAndPage) {
    const auto &controls = win->Controls();
    // Equals the sum of the instances by kind, 168 + 86 + 61 + 35 + 13 + 6 + 9 + 4 + 2 + 2 + 1,
    // and also the sum of the page counts below.
    EXPECT_EQ(controls.size(), 387u);

    std::map<QString, std::pair<std::set<QString>, int>> byKind; // names, instances
    std::map<int, int> byPage;
    std::set<QString> names;
    for (fw::Control *c : controls) {
        names.insert(c->Name());
        // The set takes an array's name once, while the counter beside it rises for each element.
        // EditCW with its eight elements adds one name and eight instances to TextField.
        byKind[KindOf(c)].first.insert(c->Name());
        ++byKind[KindOf(c)].second;
        ++byPage[PageOf(*win, c)];
    }
    // The names by kind below add up to this same 259, so no name is shared between two kinds. The
    // 128 controls beyond it are the further elements of control arrays.
    EXPECT_EQ(names.size(), 259u);

    const struct {
        const char *kind;
        size_t names;
        int instances;
    } kinds[] = {{"Label", 150, 168},   {"TextField", 21, 86}, {"CheckBox", 32, 61}, {"PopupMenu", 30, 35},
                 {"PushButton", 6, 13}, {"Slider", 6, 6},      {"Oval", 5, 9},       {"GroupBox", 4, 4},
                 {"Listbox", 2, 2},     {"Separator", 2, 2},   {"TabPanel", 1, 1}};
    size_t kindsSeen = 0;
    // Looking up a kind that the window lacks inserts it with zero counts, which then fails
    // against its row. After the loop the map therefore holds the listed kinds plus any others
    // that were met.
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(byKind[k.kind].first.size(), k.names);
        EXPECT_EQ(byKind[k.kind].second, k.instances);
        ++kindsSeen;
    }
    // More entries than rows means the window has a kind that the table does not list. The check
    // must follow the loop, since the lookups there fill in absent kinds.
    EXPECT_EQ(byKind.size(), kindsSeen) << "a control of an unexpected kind";

    // The window itself, then General ... Network.
    const int perPage[11] = {3, 49, 36, 64, 55, 48, 38, 33, 2, 46, 13};
    // Page 0 holds the controls outside the tabs: the two push buttons and the tab panel itself.
    for (int p = 0; p <= 10; ++p)
        EXPECT_EQ(byPage[p], perPage[p]) << "page " << p;

    // 34 short role labels beside the F-keys are set smaller than the rest.
    const int role = PixelSize(10);
    // Counted by the font in effect and not by name, so a label that loses or gains the small size
    // changes the count.
    int small = 0;
    for (fw::Control *c : controls)
        if (dynamic_cast<fw::Label *>(c) && c->Widget()->font().pixelSize() == role)
            ++small;
    EXPECT_EQ(small, 34);
}

TEST_F(WinConfigLayout, ControlArraysHaveTheirIndicesAndNoOthers) {
    const struct {
        const char *name;
        // Both ends are included. Some arrays start at 0 and others at 1: the message fields run
        // from 1 to 8 like the F-keys beside them. One array can span pages, as StaticTRXKeyer
        // does with element 1 on CW, 6 on RTTY and 7 on Phone.
        int first, last;
    } arrays[] = {
        {"StaticTRXKeyer", 0, 7},  {"EditCW", 1, 8},        {"CheckModeBit", 0, 5}, {"EditRTTY", 1, 8},
        {"EditInfo", 0, 2},        {"StaticInfo", 0, 4},    {"OvalInfo", 0, 4},     {"CheckBand", 0, 10},
        {"CheckCont", 0, 6},       {"CheckDXCont", 0, 6},   {"CheckMode", 0, 2},    {"EditBPSK", 1, 8},
        {"StaticAudioFile", 1, 8}, {"PushNone", 1, 8},      {"EditHell", 1, 8},     {"PopTS", 0, 5},
        {"EditCWBevel", 1, 8},     {"EditRTTYBevel", 1, 8}, {"EditPSKBevel", 1, 8}, {"EditHellBevel", 1, 8},
        {"EditPhoneBevel", 1, 8},
    };
    // Collects the indices really present under each array name; an index of 0 or more marks an
    // array element.
    std::map<QString, std::set<int>> found;
    for (fw::Control *c : win->Controls())
        if (c->Index() >= 0)
            found[c->Name()].insert(c->Index());
    // Has to run before the loop, whose lookups would insert missing names and hide a difference.
    // It catches an array that the table does not list.
    EXPECT_EQ(found.size(), std::size(arrays));
    for (const auto &a : arrays) {
        SCOPED_TRACE(a.name);
        std::set<int> want;
        for (int i = a.first; i <= a.last; ++i)
            want.insert(i);
        // Sets are compared whole, so a gap fails as well as an extra element. An array that is
        // absent gives an empty set and fails too.
        EXPECT_EQ(found[a.name], want);
    }
    // Plain controls carry no index; each name is one control.
    std::map<QString, int> plain;
    for (fw::Control *c : win->Controls())
        if (c->Index() < 0)
            ++plain[c->Name()];
    // A name used twice without an index would make the lookup by name ambiguous. The count also
    // includes array names that have an element without an index.
    for (const auto &[name, count] : plain)
        EXPECT_EQ(count, 1) << name.toStdString();

    // The accessors find elements by index and nothing outside the arrays.
    EXPECT_EQ(win->CheckBand(10)->Caption(), "Other");
    EXPECT_EQ(win->CheckCont(0)->Caption(), "Eu");
    EXPECT_EQ(win->StaticTRXKeyer(7)->Text(), "Auto CQ:");
    EXPECT_EQ(win->CheckModeBit(5)->Caption(), "Contest spacing");
    // Out of range gives a null pointer, tried here below the first element (EditCW starts at 1)
    // and on the next lines above the last (CheckBand ends at 10, PopTS at 5).
    EXPECT_EQ(win->EditCW(0), nullptr);
    EXPECT_EQ(win->CheckBand(11), nullptr);
    EXPECT_EQ(win->PopTS(6), nullptr);
    EXPECT_EQ(win->StaticAudioFile(0), nullptr);
}

// The Frequencies page shows the built-in edges of the country module, which
// are the values below; the edges in force start with the same table.
TEST_F(WinConfigLayout, BandEdgeRowsAreTheCountryModulesBuiltInTable) {
    const struct {
        const char *band;
        // In the order of the list's columns 1 to 4, rising but not strictly: 30m has 10150 twice
        // and 6m has 51000 twice, which fits the "<=" line on the page.
        double edges[4];
    } bands[10] = {
        {"160m:", {1810, 1835, 1835, 1950}},    {"80m:", {3500, 3580, 3600, 3800}},
        {"40m:", {7000, 7035, 7040, 7100}},     {"30m:", {10100, 10130, 10150, 10150}},
        {"20m:", {14000, 14068, 14100, 14350}}, {"17m:", {18068, 18110, 18130, 18168}},
        {"15m:", {21000, 21068, 21150, 21450}}, {"12m:", {24890, 24920, 24930, 24990}},
        {"10m:", {28000, 28068, 28300, 29700}}, {"6m:", {50080, 50150, 51000, 51000}},
    };
    fw::ListBox *list = win->ListQRG();
    ASSERT_EQ(list->ListCount(), 10);
    ASSERT_EQ(list->ColumnCount(), 5);
    // The edges in force are shared by the whole program and can be changed while it runs, so they
    // are put back to the defaults before being compared below.
    DXCC::ResetQrgToDefaults();
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(bands[r].band);
        EXPECT_EQ(list->Cell(r, 0), bands[r].band);
        for (int c = 1; c <= 4; ++c) {
            // QString::number writes six significant digits by default, enough for these values of
            // at most five digits, so 14350 becomes "14350" and not an exponent form.
            EXPECT_EQ(list->Cell(r, c), QString::number(bands[r].edges[c - 1]));
            // The module's table counts bands from 1 and the list's rows from 0, while the columns
            // agree because column 0 of the list holds the band name. For 80m, r is 1, and c = 1
            // compares cell (1, 1), "3500", with table entry [2][1].
            EXPECT_EQ(list->Cell(r, c).toDouble(), DXCC::DefaultQrgTable()[size_t(r + 1)][size_t(c)]);
            EXPECT_EQ(DXCC::qrg[size_t(r + 1)][size_t(c)], DXCC::DefaultQrgTable()[size_t(r + 1)][size_t(c)]);
        }
    }
}

// Set up when the list opens.
TEST_F(WinConfigTest, BandEdgeColumnsAreEditableAndTheRowsKeepBandOrder) {
    fw::ListBox *list = win->ListQRG();
    // The band name is fixed, and just the four edges can be typed over.
    EXPECT_NE(list->ColumnType(0), fw::ListBox::TypeEditable);
    EXPECT_EQ(list->ColumnAlignment(0), fw::AlignRight);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(list->ColumnType(c), fw::ListBox::TypeEditable);
        EXPECT_EQ(list->ColumnAlignment(c), fw::AlignDecimal);
        EXPECT_EQ(list->ColumnAlignmentOffset(c), -20);
    }
    EXPECT_EQ(list->ColumnPixelWidth(0), 50);
    // Clicks on the headings must not sort the list. Rows are matched to bands by position, so a
    // moved row would put its edges under another band. Both the name column and an edge column
    // are tried, then the first and last rows are compared.
    list->PressHeader(0);
    list->PressHeader(0);
    list->PressHeader(2);
    EXPECT_EQ(list->Cell(0, 0), "160m:");
    EXPECT_EQ(list->Cell(9, 0), "6m:");
}
