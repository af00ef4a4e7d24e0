// The CW and RTTY pages: keying interface, keyer options, the eight messages
// and their macro-button captions. Rows come in creation order, which is also
// each page's keyboard order.
#include "tarvik/settings/ui/WinConfigRows.h"

namespace tarvik::config {

namespace {

// The item at index i is size 10 + i, so index 2 is "12". Inserting a size at the front would
// shift the meaning of every index. The message pages hold their own copy of this list, which does
// not follow a change made here.
const QStringList kFontSizes = {"10", "11", "12", "13", "14", "15", "16", "17", "18"};

// The eight caption fields of the macro buttons, one per message row.
void AddBevels(std::vector<Row> &rows, const char *name, int firstTop) {
    // Counts from 1 so that At(i) and the heard text agree with the function key. The tops are 27
    // apart: a firstTop of 176 gives 176 for F1, 203 for F2 and 365 for F8. The new rows go to the
    // end of the vector, so the point of the call decides their place in the keyboard order.
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Field(name, 600, firstTop + 27 * (i - 1), 80, 22)
                           .At(i)
                           .Centred()
                           .Heard(QStringLiteral("F%1 button text").arg(i))
                           .On(TextChange));
}

} // namespace

// The page is put together in blocks: the interface rows and key labels, the eight messages, the
// keyer options, the captions, then a tail. Moving a block or a row within one changes the
// keyboard order even if nothing moves on the screen, because position comes from the coordinates
// and order from the list.
std::vector<Row> CwRows() {
    // Entry 0 is unused, so that the key number 1 to 8 is the index. The step is 27 throughout,
    // which lets AddBevels reach the same heights from the first one alone.
    const int fieldTops[9] = {0, 176, 203, 230, 257, 284, 311, 338, 365};
    // Five keys have a starting text. The initialiser stops at index 5, so entries 6 to 8 are
    // default-constructed and F6, F7 and F8 start empty. The words with a percent sign are among
    // those listed in the StaticText38 row.
    const QString texts[9] = {{}, "CQ %MYCALL %MYCALL", "%RST", "%CORRECT TU %MYCALL", "%MYCALL", "%HISCALL"};
    // The key labels must stay StaticText12 to StaticText19 in key order, because the message loop
    // below works out their names from the key number. PopupCW starts with an empty item list and
    // disabled.
    std::vector<Row> rows = {
        Label("StaticTRXKeyer", 30, 70, 42, 20, "Port:").At(0),
        Popup("PopupCW", 115, 70, 160, 20, {}).TypedName().Disabled().NamedBy("StaticTRXKeyer", 0).On(Change),
        Label("StaticText11", 30, 45, 74, 20, "Interface:"),
        Popup("PopupInterface", 115, 45, 160, 20,
              {"None", "WinKey", "TRX Build in", "Use TRX Port DTR", "Use TRX Port RTS"})
            .NamedBy("StaticText11")
            .On(Change),
        Label("StaticText12", 30, 178, 42, 20, "F1:"),
        Label("StaticText13", 30, 206, 42, 20, "F2:"),
        Label("StaticText14", 30, 232, 42, 20, "F3:"),
        Label("StaticText15", 30, 259, 42, 20, "F4:"),
        Label("StaticText16", 30, 286, 42, 20, "F5:"),
        Label("StaticText17", 30, 313, 42, 20, "F6:"),
        Label("StaticText18", 30, 340, 42, 20, "F7:"),
        Label("StaticText19", 30, 367, 20, 20, "F8:"),
    };
    // The label name is 11 plus the key number: F1 is named by StaticText12 and F8 by
    // StaticText19. F1 may hold 100 characters and the other keys 70, while the mask is built with
    // 64 for all of them, so the limit and the mask are separate settings.
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Field("EditCW", 115, fieldTops[i], 475, 22, texts[i])
                           .At(i)
                           .Mask(UpperMask(64))
                           .Limit(i == 1 ? 100 : 70)
                           .NamedBy(QStringLiteral("StaticText%1").arg(11 + i))
                           .On(TextChange));
    // StaticTRXKeyer is one name shared by several labels, told apart by index: 1 is the keyer
    // mode, 2 the weighting, 3 and 4 the minimum and maximum speed, 5 the auto CQ. Each control
    // must name the index of its own label. The numbering goes on over the pages, with 6 on the
    // RTTY page and 7 on the Phone page, so a new label needs an unused index. CheckModeBit
    // indexes do not follow the list either: "Paddle swap" is 2 but comes after 5. The texts
    // beside the sliders are fixed literals, not worked out from the slider numbers.
    const std::vector<Row> rest = {
        Popup("PopupKeyMode", 115, 95, 100, 20, {"Lambic B", "Lambic A", "Ultimatic", "Bug"})
            .NamedBy("StaticTRXKeyer", 1)
            .On(Change),
        Check("CheckModeBit", 330, 45, 202, 20, "Disable paddle watchdog").At(0).On(Action),
        Check("CheckModeBit", 330, 65, 142, 20, "Paddle echoback").At(1).On(Action),
        Check("CheckModeBit", 330, 85, 130, 20, "Serial echoback").At(3).On(Action),
        Check("CheckModeBit", 330, 125, 100, 20, "Autospace").At(4).On(Action),
        Check("CheckModeBit", 548, 45, 130, 20, "Contest spacing").At(5).On(Action),
        Slider("SliderMax", 550, 145, 100, 16, 0, 0, 60, 1, 20)
            .NamedBy("StaticTRXKeyer", 4)
            .On(Open | ValueChanged),
        Slider("SliderMin", 550, 120, 100, 16, 5, 0, 20, 1, 20)
            .NamedBy("StaticTRXKeyer", 3)
            .On(Open | ValueChanged),
        Label("StaticTRXKeyer", 478, 120, 70, 20, "Min WPM:").At(3),
        Label("StaticTRXKeyer", 478, 145, 70, 20, "Max WPM:").At(4),
        Label("StaticMin", 658, 120, 20, 20, "35").Colour(kValueColour),
        Label("StaticMax", 658, 145, 20, 20, "35").Colour(kValueColour),
        Label("StaticTRXKeyer", 30, 95, 80, 20, "Keyermode:").At(1),
        Slider("SliderWeighting", 550, 95, 100, 16, 10, 50, 90, 1, 20)
            .NamedBy("StaticTRXKeyer", 2)
            .On(Open | ValueChanged),
        Label("StaticTRXKeyer", 478, 95, 70, 20, "Weighting:").At(2),
        Label("StaticWeighting", 658, 95, 28, 20, "35%").Colour(kValueColour),
        Check("CheckModeBit", 330, 105, 110, 20, "Paddle swap").At(2).On(Action),
        Label("StaticText27", 56, 205, 50, 20, "Run Msg").Role(),
        Label("StaticText28", 56, 232, 50, 20, "TU msg").Role(),
        Label("StaticText29", 56, 286, 50, 20, "His Call").Role(),
        Check("CheckAbk", 548, 70, 140, 20, "Abbreviate numbers").On(Action),
        Label("StaticText38", 107, 390, 493, 20,
              "%MYCALL, %HISCALL, %CORRECT, %RST, %TXNUM, %SPEED+/-x, %RUN, %S+P")
            .Centred(),
        Check("CheckReqToSend", 115, 120, 100, 20, "Set RTS Line").On(Action),
        Check("CheckDataTermReady", 218, 120, 100, 20, "Set DTR Line").On(Action),
        Label("StaticTRXKeyer", 30, 140, 65, 20, "Auto CQ:").At(5),
        Slider("SliderAutoCQCW", 115, 149, 100, 16, 500, 2000, 10000, 500, 500)
            .Ticks()
            .NamedBy("StaticTRXKeyer", 5)
            .On(ValueChanged),
        Label("StaticCQ", 30, 153, 65, 20, "1.0 sec"),
        Label("StaticText108", 602, 390, 76, 20, "Button Text").Centred(),
    };
    // Copies the option rows in behind the messages. This has to happen before AddBevels for the
    // captions to follow the options in keyboard order.
    rows.insert(rows.end(), rest.begin(), rest.end());
    // 176 is the top of the F1 field, so each caption lines up with its message: F3 comes to 176 +
    // 54 = 230, the same as fieldTops[3].
    AddBevels(rows, "EditCWBevel", 176);
    // These role labels belong beside F1, F4 and F6 to F8 by their heights, although they are
    // created last. The doubled ampersand is Qt's way to show a single one in a label, where a
    // lone one would mark a shortcut key. The 8 after the sidetone items is a zero-based index and
    // picks "2000 Hz".
    const std::vector<Row> tail = {
        Label("StaticText114", 56, 259, 50, 20, "My Call").Role(),
        Label("StaticText115", 56, 178, 50, 20, "CQ").Role(),
        Label("StaticText120", 56, 367, 50, 20, "NR ?").Role(),
        Label("StaticText123", 56, 340, 50, 20, "QSO B4").Role(),
        Label("StaticText126", 56, 313, 50, 20, "S&&P Msg").Role(),
        Check("CheckUseDTR", 30, 120, 80, 20, "Use DTR").On(Action),
        Check("CheckPaddleToneOnly", 330, 145, 142, 20, "Paddle Only Sidetone").On(Action),
        Popup("PopCWSideTone", 236, 149, 82, 20,
              {"400 Hz", "444 Hz", "500 Hz", "571 Hz", "666 Hz", "800 Hz", "1000 Hz", "1333 Hz", "2000 Hz",
               "4000 Hz"},
              8)
            .Disabled()
            .Heard("Sidetone")
            .On(Change),
    };
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

// Laid out in the same blocks as the CW page, but the key labels come from a loop, and their names
// start at StaticText30.
std::vector<Row> RttyRows() {
    // The labels have their own heights, two or three pixels below the fields (173 against 171 for
    // F1, 227 against 224 for F3). Both tables leave entry 0 unused and must be changed together
    // when a line moves.
    const int labelTops[9] = {0, 173, 201, 227, 254, 281, 308, 335, 362};
    const int fieldTops[9] = {0, 171, 198, 224, 252, 279, 306, 333, 360};
    // As on the CW page, the entries past the initialiser are empty, so F6 to F8 start without
    // text. F2 holds the exchange here.
    const QString texts[9] = {{},        "CQ CQ CQ de %MYCALL %MYCALL K",
                              "599",     "%CORRECT %HISCALL TU QRZ DE %MYCALL",
                              "%MYCALL", "%HISCALL"};
    std::vector<Row> rows;
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Label(QStringLiteral("StaticText%1").arg(29 + i), 30, labelTops[i], 42, 20,
                             QStringLiteral("F%1:").arg(i)));
    // The label number, 29 plus the key number, has to match the loop above, which makes F1
    // StaticText30 and F8 StaticText37. Here the limit equals the mask length of 64 for all keys,
    // where the CW page allows more.
    for (int i = 1; i <= 8; ++i)
        rows.push_back(Field("EditRTTY", 115, fieldTops[i], 475, 22, texts[i])
                           .At(i)
                           .Mask(UpperMask(64))
                           .Limit(64)
                           .NamedBy(QStringLiteral("StaticText%1").arg(29 + i))
                           .On(TextChange));
    // The baud list holds the same first fourteen rates as the radio port's list, without 115200,
    // so an index up to 13 means the same rate in both; the starting index 8 is "9600". CheckRXRev
    // and CheckTXRev have no text of their own and depend on NamedBy for a name. The auto CQ
    // slider takes label index 6 of StaticTRXKeyer and begins its range at 1000, where the CW one
    // begins at 500.
    const std::vector<Row> rest = {
        Label("StaticText39", 56, 200, 50, 20, "Exchange").Role(),
        Label("StaticText40", 56, 226, 50, 20, "TU msg").Role(),
        Label("StaticText41", 56, 281, 50, 20, "His Call").Role(),
        Label("StaticText42", 30, 84, 42, 20, "Port:"),
        Popup("PopupRTTYPort", 115, 84, 157, 20, {}).TypedName().NamedBy("StaticText42").On(Change),
        Label("StaticText43", 30, 109, 44, 20, "Baud:"),
        Popup("PopupRTTYBaud", 115, 109, 115, 19,
              {"300", "600", "1200", "1800", "2400", "3600", "4800", "7200", "9600", "14400", "19200",
               "28800", "38400", "57600"},
              8)
            .NamedBy("StaticText43")
            .On(Change),
        Popup(
            "PopupRTTYInterface", 115, 59, 200, 20,
            {"None", "PK 232", "PTCplus", "fldigi Normal RTTY", "fldigi Wide RTTY", "K3 (TX) + fldigi (RX)"})
            .NamedBy("StaticText44")
            .On(Change),
        Label("StaticText44", 30, 59, 58, 20, "Modem:"),
        Popup("PopTones", 424, 109, 60, 20, {"Low", "High"}).Disabled().NamedBy("StaticText47").On(Change),
        Label("StaticText47", 335, 109, 58, 20, "Tones:"),
        Label("StaticText48", 335, 59, 80, 20, "RX Reverse:"),
        Label("StaticText49", 335, 84, 80, 20, "TX Reverse:"),
        Check("CheckRXRev", 424, 58, 45, 20).NamedBy("StaticText48").On(Action),
        Check("CheckTXRev", 424, 84, 53, 20).NamedBy("StaticText49").On(Action),
        Label("StaticText22", 115, 388, 475, 20,
              "%MYCALL, %HISCALL, %CORRECT, %RST, %TXNUM, %LF,  %RUN, %S+P")
            .Centred(),
        Label("StaticText61", 506, 58, 60, 20, "Fontsize:"),
        Popup("PopRTTYFontSize", 615, 59, 60, 20, kFontSizes).NamedBy("StaticText61").On(Change),
        Label("StaticTRXKeyer", 506, 84, 65, 20, "Auto CQ:").At(6),
        Slider("SliderAutoCQRTTY", 506, 112, 100, 16, 1000, 2000, 10000, 500, 500)
            .NamedBy("StaticTRXKeyer", 6)
            .On(ValueChanged),
        Label("StaticRTTY", 618, 106, 50, 20, "1.0 sec"),
        Label("StaticText109", 602, 384, 76, 20, "Button Text").Centred(),
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    // With 171 the captions run from 171 for F1 to 360 for F8, the same first and last heights as
    // the message fields.
    AddBevels(rows, "EditRTTYBevel", 171);
    // PopupRTTYTrxMode and the remaining role labels come after the captions, so they are last in
    // the keyboard order although they sit at the left of the page.
    const std::vector<Row> tail = {
        Check("CheckUseCocoaTones", 424, 134, 20, 20).Disabled().NamedBy("StaticText113").On(Action),
        Label("StaticText113", 335, 134, 86, 20, "Use cM Tones:"),
        Label("StaticText116", 56, 173, 50, 20, "CQ").Role(),
        Label("StaticText117", 56, 254, 50, 20, "My Call").Role(),
        Label("StaticText121", 56, 362, 50, 20, "NR ?").Role(),
        Label("StaticText124", 56, 335, 50, 20, "QSO B4").Role(),
        Label("StaticText127", 56, 309, 50, 20, "S&&P Msg").Role(),
        Label("StaticText130", 30, 134, 82, 20, "Switch TX to:"),
        Popup("PopupRTTYTrxMode", 115, 134, 115, 19, {"FSK", "LSB", "USB"})
            .NamedBy("StaticText130")
            .On(Change),
    };
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

} // namespace tarvik::config
