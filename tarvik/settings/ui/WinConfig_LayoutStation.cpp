// The General and TRCVR pages: own station, contest rows, options; the radio
// port and the tuning steps.
#include "tarvik/settings/ui/WinConfigRows.h"

#include "common/country/ContestTypes.h"

namespace tarvik::config {

namespace {

// The built-in contests by index.
QStringList Contests() {
    // Follows the order of contests::kBuiltin without sorting or filtering, so an index in the
    // popup is the same index in that table. Sorting the names here would break that match.
    QStringList items;
    for (const ContestType &c : contests::kBuiltin)
        items << QString::fromLatin1(c.shortName);
    return items;
}

// "-12" ... "0" ... "+12": the item at index i is an offset of i - 12 hours.
QStringList UtcOffsets() {
    QStringList items;
    // Both ends are included, which gives 25 items. Only positive hours need the sign added, as
    // QString::number already writes the minus and zero stays bare. Hour -12 is index 0, 0 is
    // index 12 and +1 is index 13.
    for (int h = -12; h <= 12; ++h)
        items << (h > 0 ? QStringLiteral("+%1").arg(h) : QString::number(h));
    return items;
}

// The popup below starts at index 8, counted from zero, which is "9600". New rates belong at the
// end: one put in front would shift that start, and would also break the match with the RTTY
// page's list, which has the same first fourteen entries.
const QStringList kBauds = {"300",  "600",   "1200",  "1800",  "2400",  "3600",  "4800",  "7200",
                            "9600", "14400", "19200", "28800", "38400", "57600", "115200"};
// A radio is identified by its place in this list, and the order is neither alphabetical nor by
// maker: "IC-765 (2Ch)" stands between "FT-817" and "K3". Inserting or sorting would change which
// radio an index means, so a new one goes at the end. Index 0 is "None", and one entry may stand
// for several models, as "FT-2000/FT-450/FT-950" does at index 13.
const QStringList kRadios = {"None",
                             "TS-570",
                             "IC-706MKIIG (58h)",
                             "IC-7400 (66h)",
                             "IC-7000 (70h)",
                             "IC-756 PRO III (6Eh)",
                             "IC-7700 (74h)",
                             "FT-1000MP",
                             "FT-897",
                             "FT-857",
                             "FT-817",
                             "IC-765 (2Ch)",
                             "K3",
                             "FT-2000/FT-450/FT-950",
                             "FT-990",
                             "IC-735 (04h)",
                             "TS-590S"};

} // namespace

// The order numbers are unique but have gaps: 19 and 20 are not used, and the dots have numbers
// from 74 up, above all other rows. A dot written next to its field in this list therefore still
// sorts after the controls. A new control can take 42 without disturbing the dots. The
// StaticText51 line explains the dots: an item with one beside it is stored in the log database,
// the others locally. Adding or removing a dot thus changes what the page tells the operator about
// where a setting is kept.
std::vector<Row> GeneralRows() {
    // Built once and shared by the three EditInfo fields, so they all take the same
    // seven-character mask.
    const QString infoMask = UpperMask(7);
    // Five contest items are tied together by the index of StaticInfo and OvalInfo: 0 to 2 are the
    // EditInfo fields, 3 is PopMulti and 4 is CheckInc. Control, label and dot all start hidden,
    // so showing an item means showing all three. PopMulti's index is not the class: index 2 is
    // "5". PopupUTC starts at 13, which is "+1". PopupContest is disabled and asks for no events.
    // The locator has both a mask and a limit of six characters, the length of its starting text,
    // while EditExchange takes a single character. The six CheckMH boxes start disabled.
    return {
        Label("StaticText20", 70, 66, 74, 20, "Callsign:").Order(0),
        Label("StaticText21", 195, 96, 74, 20, "UTC Offset:").Order(1),
        Field("EditMyCall", 195, 66, 170, 22).Order(2).NamedBy("StaticText20").On(TextChange | Open),
        Label("StaticText45", 70, 126, 74, 20, "Contest:").Order(3),
        Popup("PopupContest", 195, 126, 170, 20, Contests()).Order(4).NamedBy("StaticText45").Disabled(),
        Label("StaticText46", 425, 96, 74, 20, "Operator:").Order(5),
        Dot("Oval1", 48, 70).Order(74),
        Dot("Oval2", 48, 130).Order(75),
        Field("EditInfo", 195, 254, 80, 22)
            .At(0)
            .Order(6)
            .Mask(infoMask)
            .Hidden()
            .NamedBy("StaticInfo", 0)
            .On(KeyDown),
        Label("StaticInfo", 70, 254, 60, 20, "My DXCC:").At(0).Order(7).Hidden(),
        Dot("OvalInfo", 48, 258).At(0).Order(76).Hidden(),
        Field("EditInfo", 195, 284, 80, 22)
            .At(1)
            .Order(8)
            .Mask(infoMask)
            .Hidden()
            .NamedBy("StaticInfo", 1)
            .On(KeyDown),
        Label("StaticInfo", 70, 284, 60, 20, "My CQ:").At(1).Order(9).Hidden(),
        Dot("OvalInfo", 48, 288).At(1).Order(77).Hidden(),
        Field("EditInfo", 195, 314, 80, 22)
            .At(2)
            .Order(10)
            .Mask(infoMask)
            .Hidden()
            .NamedBy("StaticInfo", 2)
            .On(KeyDown),
        Label("StaticInfo", 70, 314, 113, 20, "My cont:").At(2).Order(11).Hidden(),
        Dot("OvalInfo", 48, 318).At(2).Order(78).Hidden(),
        Popup("PopupUTC", 275, 96, 60, 20, UtcOffsets(), 13).Order(12).NamedBy("StaticText21").On(Change),
        Popup("PopMulti", 195, 371, 60, 20, {"1", "2", "5"})
            .Order(13)
            .NamedBy("StaticInfo", 3)
            .Hidden()
            .On(Change),
        Label("StaticInfo", 70, 371, 70, 20, "Multi Class:").At(3).Order(14).Hidden(),
        Dot("OvalInfo", 48, 378).At(3).Order(79).Hidden(),
        Field("EditStation", 542, 66, 100, 22, "Station").Order(15).NamedBy("StaticText50").On(LostFocus),
        Label("StaticText50", 425, 66, 74, 20, "Station:").Order(16),
        Field("EditOp", 542, 96, 100, 22, "op").Order(17).NamedBy("StaticText46").On(LostFocus),
        Label("StaticText51", 316, 386, 369, 20,
              "Indicates that item is stored in Log Database, others local")
            .Order(18)
            .Bold(),
        Dot("Oval3", 302, 390).Order(100),
        Check("CheckInc", 195, 342, 20, 20)
            .Order(21)
            .NamedBy("StaticInfo", 4)
            .Hidden()
            .NoTextSize()
            .On(Action),
        Label("StaticInfo", 70, 342, 111, 20, "Inc. Ctrl. Number:").At(4).Order(22).Hidden(),
        Dot("OvalInfo", 48, 348).At(4).Order(217).Hidden(),
        Field("EditLocator", 542, 126, 100, 22, "LL55AA")
            .Order(23)
            .NamedBy("StaticText100")
            .Mask(UpperMask(6))
            .Limit(6)
            .On(LostFocus | TextChange),
        Label("StaticText100", 425, 126, 74, 20, "Locator:").Order(24),
        Dot("Oval4", 403, 131).Order(221),
        Label("StaticText102", 402, 224, 93, 20, "microHAM Port:").Order(25),
        Popup("PopMicroHamPort", 497, 224, 157, 20, {"None"})
            .TypedName()
            .Order(26)
            .NamedBy("StaticText102")
            .On(Change),
        Check("CheckMHRTTY", 548, 275, 132, 20, "Use for RTTY (FSK)").Order(27).Disabled().On(Action),
        Check("CheckMHCW", 548, 250, 100, 20, "Use for CW").Order(28).Disabled().On(Action),
        Check("CheckMHTRX", 402, 300, 142, 20, "Use for TRX Control").Order(29).Disabled().On(Action),
        Check("CheckMHPSK", 402, 275, 134, 20, "Use for PSK + Hell").Order(30).Disabled().On(Action),
        Check("CheckMHVoice", 402, 250, 106, 20, "Use for Voice").Order(31).Disabled().On(Action),
        Check("CheckMHAFSK", 548, 300, 113, 20, "Use for AFSK").Order(32).Disabled().On(Action),
        Check("CheckAutoUTC", 134, 96, 28, 20).Order(33).NamedBy("StaticText23").On(Action),
        Label("StaticText23", 70, 96, 66, 20, "Auto UTC:").Order(34),
        Label("StaticPluginName", 70, 224, 264, 20, "Name").Order(35).Hidden(),
        Label("Statictxt", 402, 343, 134, 20, "Key to start exchange:").Order(36),
        Field("EditExchange", 542, 343, 17, 22, "+")
            .Order(37)
            .NamedBy("Statictxt")
            .Limit(1)
            .On(TextChange | KeyDown),
        Popup("PopTwilight", 195, 156, 170, 20,
              {" -6 deg (civil)", "-12 deg (nautical)", "-18 deg (astronomical)"})
            .Order(38)
            .NamedBy("StaticText129")
            .On(Change),
        Label("StaticText129", 70, 156, 113, 20, "Default Grayline:").Order(39),
        Popup("PopDistancesIn", 542, 156, 120, 20, {"Kilometers", "Statute Miles", "Nautical Miles"})
            .Order(40)
            .NamedBy("StaticText138")
            .On(Change),
        Label("StaticText138", 425, 156, 83, 20, "Distances in:").Order(41),
    };
}

// Order numbers are kept per level: 0 to 3 on the page, 0 to 19 in GroupBox1 and 0 to 11 in
// GroupBox4. The number 0 thus occurs three times without a clash, and a row moved out of its box
// needs a number from the page's range. Coordinates do not restart in a box: the GroupBox1 rows
// lie inside its 291 to 646 span as page positions.
std::vector<Row> TrcvrRows() {
    // Both names must equal those of the Group rows below exactly, as In refers to the box by its
    // name.
    const char *g1 = "GroupBox1";
    const char *g4 = "GroupBox4";
    // The port popups start at zero-based indexes: 8 in kBauds is "9600" and 3 in the bits list is
    // "8". In the stop bits list index 1 is "1.5" and index 2 is "2", so an index must not be read
    // as the number itself. The PopTS indexes run down the screen from CW at 0 to HELL at 5, but
    // each popup has its own steps: index 3 is 50Hz for CW, 250Hz for SSB and 5000Hz for FM. Index
    // 0 is "Off" in all six. A step must therefore be looked up with its mode, and PopTS label
    // numbers follow no formula.
    return {
        Group("GroupBox1", 291, 61, 355, 330, "Serial Port").Order(0),
        Label("StaticText1", 324, 96, 42, 20, "Port:").In(g1).Order(0),
        Popup("PopupPort", 419, 96, 157, 20, {})
            .TypedName()
            .In(g1)
            .Order(1)
            .NamedBy("StaticText1")
            .On(Change),
        Label("StaticText2", 324, 133, 44, 20, "Baud:").In(g1).Order(2),
        Popup("PopupBaud", 419, 133, 115, 19, kBauds, 8).In(g1).Order(3).NamedBy("StaticText2").On(Change),
        Label("StaticText3", 324, 171, 37, 20, "Bits:").In(g1).Order(4),
        Popup("PopupBits", 419, 171, 80, 20, {"5", "6", "7", "8"}, 3)
            .In(g1)
            .Order(5)
            .NamedBy("StaticText3")
            .On(Change),
        Label("StaticText4", 324, 209, 51, 20, "Parity:").In(g1).Order(6),
        Popup("PopupParity", 419, 208, 80, 20, {"None", "Odd", "Even"})
            .In(g1)
            .Order(7)
            .NamedBy("StaticText4")
            .On(Change),
        Label("StaticText5", 324, 246, 67, 20, "Stopbits:").In(g1).Order(8),
        Popup("PopupStopbits", 419, 246, 70, 20, {"1", "1.5", "2"})
            .In(g1)
            .Order(9)
            .NamedBy("StaticText5")
            .On(Change),
        Label("StaticText6", 324, 284, 37, 20, "Xon:").In(g1).Order(10),
        Label("StaticText7", 324, 322, 59, 20, "Set RTS:").In(g1).Order(11),
        Label("StaticText8", 324, 360, 51, 20, "Set DTR:").In(g1).Order(12),
        Check("CheckXon", 419, 283, 51, 20).In(g1).Order(13).NamedBy("StaticText6").On(Action),
        Check("CheckRTS", 419, 322, 80, 20).In(g1).Order(14).NamedBy("StaticText7").On(Action),
        Check("CheckDTR", 419, 360, 57, 20).In(g1).Order(15).NamedBy("StaticText8").On(Action),
        Label("StaticText791", 511, 322, 65, 20, "Use CTS:").In(g1).Order(16),
        Check("CheckTXUseCTS", 602, 322, 20, 20).In(g1).Order(17).NamedBy("StaticText791").On(Action),
        Check("CheckTXUseDTR", 602, 360, 20, 20).In(g1).Order(18).NamedBy("StaticText811").On(Action),
        Label("StaticText811", 511, 360, 65, 20, "Use DTR:").In(g1).Order(19),
        Popup("PopTRCVR", 106, 96, 143, 20, kRadios).Order(1).NamedBy("StaticText9").On(Change),
        Label("StaticText9", 43, 96, 50, 20, "TRCVR:").Order(2),
        Group("GroupBox4", 43, 171, 206, 220, "Touch Pad Tuningstep").Order(3),
        Label("StaticText24", 62, 295, 51, 20, "BPSK:").In(g4).Order(0),
        Label("StaticText103", 62, 205, 42, 20, "CW:").In(g4).Order(1),
        Label("StaticText104", 62, 235, 44, 20, "RTTY:").In(g4).Order(2),
        Label("StaticText105", 62, 265, 37, 20, "SSB:").In(g4).Order(3),
        Label("StaticText25", 62, 355, 51, 20, "HELL:").In(g4).Order(4),
        Label("StaticText106", 62, 325, 37, 20, "FM:").In(g4).Order(5),
        Popup("PopTS", 138, 205, 91, 20, {"Off", "10Hz", "25Hz", "50Hz", "100Hz", "250Hz"})
            .At(0)
            .In(g4)
            .Order(6)
            .NamedBy("StaticText103")
            .Heard("CW tuning step")
            .On(Change),
        Popup("PopTS", 138, 234, 91, 20, {"Off", "10Hz", "25Hz", "50Hz", "100Hz", "250Hz", "500Hz"})
            .At(1)
            .In(g4)
            .Order(7)
            .NamedBy("StaticText104")
            .Heard("RTTY tuning step")
            .On(Change),
        Popup("PopTS", 138, 265, 91, 20, {"Off", "50Hz", "100Hz", "250Hz", "500Hz", "1000Hz", "2500Hz"})
            .At(2)
            .In(g4)
            .Order(8)
            .NamedBy("StaticText105")
            .Heard("SSB tuning step")
            .On(Change),
        Popup("PopTS", 138, 294, 91, 20, {"Off", "10Hz", "25Hz", "50Hz", "100Hz", "250Hz"})
            .At(3)
            .In(g4)
            .Order(9)
            .NamedBy("StaticText24")
            .Heard("BPSK tuning step")
            .On(Change),
        Popup("PopTS", 138, 325, 91, 20,
              {"Off", "1000Hz", "2000Hz", "5000Hz", "10000Hz", "12500Hz", "25000Hz"})
            .At(4)
            .In(g4)
            .Order(10)
            .NamedBy("StaticText106")
            .Heard("FM tuning step")
            .On(Change),
        Popup("PopTS", 138, 355, 91, 20, {"Off", "100Hz", "250Hz", "500Hz", "1000Hz", "2500Hz"})
            .At(5)
            .In(g4)
            .Order(11)
            .NamedBy("StaticText25")
            .Heard("Hell tuning step")
            .On(Change),
    };
}

} // namespace tarvik::config
