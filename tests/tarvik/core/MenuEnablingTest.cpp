// Menu enabling by operating state: the application's rules and the main
// window's, per contest, mode, interface and list state.
#include "tarvik/core/MenuEnabling.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using tarvik::menus::Enabling;
using tarvik::menus::MenuState;

namespace {

// One operating state and what it must do to the menus. The setter changes only what differs from
// Open(), and the two lists are partial: an item named in neither is not checked, so a new item
// needs its own entry to be covered.
struct Case {
    const char *what;
    std::function<void(MenuState &)> set;
    QStringList on;
    QStringList off;
};

// The state the cases start from: main window open, CW, contest 1, a European station, nothing
// logged yet. Cases with an empty setter test exactly this state, so a value changed here changes
// what they prove.
MenuState Open() {
    MenuState s;
    s.winMainIsOpen = true;
    s.mode = "CW";
    s.contestIdx = 1;
    s.myCnt = "Eu";
    s.nextQsoNumber = 1;
    return s;
}

// The rules come in as a function, so one kind of table serves the application's rules and the
// main window's. The case's name goes into the message because a failure is reported from here,
// not from the table.
void Check(const Case &c, const std::function<Enabling(const MenuState &)> &rules) {
    MenuState s = Open();
    // The setter runs on the filled base state, so it can overwrite any of its values, as the
    // closed main window does.
    c.set(s);
    const Enabling e = rules(s);
    for (const QString &name : c.on)
        EXPECT_TRUE(e.enabled.contains(name)) << c.what << ": " << name.toStdString() << " should be enabled";
    // Being off means not being in the enabled set. That says nothing of the disabled set, which
    // the test of WindowBestTimes looks at.
    for (const QString &name : c.off)
        EXPECT_FALSE(e.enabled.contains(name))
            << c.what << ": " << name.toStdString() << " should not be enabled";
}

// Two things must usually come together here, such as a mode and its interface. The cases
// therefore come in pairs, one with both and one with a part missing: interface 4 enables the five
// RTTY modem items in RTTY and none of them in CW.
TEST(ApplicationEnabling, ByRadioModeInterfaceContestAndLan) {
    // The full set, enabled by interfaces 4 and 5. Interface 3 enables only the first two names
    // and interface 1 none.
    const QStringList rttyModem{"RTTYShowcMWindow", "RTTYShowcMConfigpanel", "RTTYShowcMControls",
                                "RTTYShowcMSpectrum", "RTTYShowSpectrum"};
    const QStringList bpskModem{"BPSKShowSpectrum", "BPSKShowcMConfigPanel", "BPSKShowcMMainWindow"};
    // These two items go on and off together. The text rprtnotserial enables them outside a
    // definition file, while rprt does so only inside one; the second multiplier by states and the
    // call areas are enough on their own.
    const QStringList rt{"WindowMultisRT", "WindowMultis2RT"};
    // Texts are compared without letter case: "rtty", "eu" and "RPRT" work like the usual
    // spellings. In contest 5 a European station gets LogRXQTC and others LogTXQTC, and an empty
    // continent counts as outside Europe. WindowMulti and LogFullMultiCheck are independent of
    // each other: contest 0 has only the check, 6 and 10 only the window, 1 both, and 2 and 9
    // neither. With a definition file the check is on even without multipliers, but the window
    // needs at least one.
    const Case cases[] = {
        {"K3, main window closed",
         [](MenuState &s) { s.trxType = 12, s.winMainIsOpen = false; },
         {},
         {"TRCVRShowK3Controls"}},
        {"K3", [](MenuState &s) { s.trxType = 12; }, {"TRCVRShowK3Controls"}, {}},
        {"TS-590S", [](MenuState &s) { s.trxType = 16; }, {}, {"TRCVRShowK3Controls"}},
        {"RTTY, modem normal",
         [](MenuState &s) { s.mode = "RTTY", s.rttyInterface = 3; },
         {"RTTYShowcMWindow", "RTTYShowcMConfigpanel"},
         {"RTTYShowcMControls", "RTTYShowcMSpectrum", "RTTYShowSpectrum"}},
        {"RTTY, modem wide", [](MenuState &s) { s.mode = "rtty", s.rttyInterface = 4; }, rttyModem, {}},
        {"RTTY, K3 and modem", [](MenuState &s) { s.mode = "RTTY", s.rttyInterface = 5; }, rttyModem, {}},
        {"RTTY, PK-232", [](MenuState &s) { s.mode = "RTTY", s.rttyInterface = 1; }, {}, rttyModem},
        {"CW, modem wide", [](MenuState &s) { s.rttyInterface = 4; }, {}, rttyModem},
        {"BPSK, modem", [](MenuState &s) { s.mode = "BPSK", s.bpskInterface = 1; }, bpskModem, {}},
        {"CW, PSK modem", [](MenuState &s) { s.bpskInterface = 1; }, {}, bpskModem},
        {"terminal open", [](MenuState &s) { s.winTermIsOpen = true; }, {"WindowDXSpots"}, {}},
        {"terminal closed", [](MenuState &) {}, {}, {"WindowDXSpots"}},
        {"WAEDC in Europe",
         [](MenuState &s) { s.contestIdx = 5, s.myCnt = "eu"; },
         {"WindowQTCs", "LogRXQTC"},
         {"LogTXQTC"}},
        {"WAEDC outside",
         [](MenuState &s) { s.contestIdx = 5, s.myCnt = "NA"; },
         {"WindowQTCs", "LogTXQTC"},
         {"LogRXQTC"}},
        {"WAEDC, no continent",
         [](MenuState &s) { s.contestIdx = 5, s.myCnt = ""; },
         {"LogTXQTC"},
         {"LogRXQTC"}},
        {"WWDX",
         [](MenuState &) {},
         {"WindowMulti", "LogFullMultiCheck"},
         {"WindowQTCs", "LogRXQTC", "LogTXQTC"}},
        {"Field Day", [](MenuState &s) { s.contestIdx = 2; }, {}, {"WindowMulti", "LogFullMultiCheck"}},
        {"WPX", [](MenuState &s) { s.contestIdx = 6; }, {"WindowMulti"}, {"LogFullMultiCheck"}},
        {"DX pedition", [](MenuState &s) { s.contestIdx = 0; }, {"LogFullMultiCheck"}, {"WindowMulti"}},
        {"unsupported", [](MenuState &s) { s.contestIdx = 9; }, {}, {"WindowMulti", "LogFullMultiCheck"}},
        // The two rule sets agree with what the commands can do: grids in VHF, no HF multi check.
        {"VHF", [](MenuState &s) { s.contestIdx = 10; }, {"WindowMulti"}, {"LogFullMultiCheck"}},
        {"definition file with a multiplier",
         [](MenuState &s) { s.contestIdx = 99, s.pluginContest = true, s.pluginNumberOfMultis = 1; },
         {"LogFullMultiCheck", "WindowMulti"},
         {}},
        {"definition file without multipliers",
         [](MenuState &s) { s.contestIdx = 99, s.pluginContest = true, s.pluginNumberOfMultis = 0; },
         {"LogFullMultiCheck"},
         {"WindowMulti"}},
        {"rprtnotserial outside a definition file",
         [](MenuState &s) { s.pluginMulti1 = "rprtnotserial"; },
         rt,
         {}},
        {"rprt outside a definition file", [](MenuState &s) { s.pluginMulti1 = "rprt"; }, {}, rt},
        {"rprt in a definition file",
         [](MenuState &s) { s.pluginMulti1 = "RPRT", s.pluginContest = true; },
         rt,
         {}},
        {"states as second multiplier", [](MenuState &s) { s.statesExtraM2 = true; }, rt, {}},
        {"call areas", [](MenuState &s) { s.useCallAreas = true; }, rt, {}},
        {"LAN off", [](MenuState &) {}, {}, {"WindowLAN", "LogMerge"}},
        {"LAN on", [](MenuState &s) { s.lanOn = true; }, {"WindowLAN", "LogMerge"}, {}},
    };
    for (const Case &c : cases)
        Check(c, tarvik::menus::ApplicationEnabling);
}

// This item works the other way round from those above: the rules do not enable it, they only name
// it as disabled. A caller that looked at the enabled set alone would miss it.
TEST(ApplicationEnabling, BestTimesIsOffOnlyInTheVhfContest) {
    for (int contest : {0, 1, 2, 5, 6, 9, 10, 99}) {
        MenuState s = Open();
        s.contestIdx = contest;
        const Enabling e = tarvik::menus::ApplicationEnabling(s);
        EXPECT_EQ(e.disabled.contains("WindowBestTimes"), contest == 10) << contest;
        // Checked for each contest, so that the item does not turn up in both sets for contest 10.
        EXPECT_FALSE(e.enabled.contains("WindowBestTimes"));
    }
    // Made without Open(), so winMainIsOpen keeps its initial value. Contest 10 alone then
    // disables nothing, although it does so above with the window open.
    MenuState closed;
    closed.contestIdx = 10;
    EXPECT_TRUE(tarvik::menus::ApplicationEnabling(closed).disabled.isEmpty());
}

// Some items need only one of several conditions. QSOAddtoBandMap is on with three typed
// characters or with a logged QSO, while two characters and an empty list are not enough.
// QSODelete needs a selected row, and logSelected = 0 counts as one, so rows are numbered from 0.
// QSOSpotlastQSO needs the terminal window as well as the connection, because the connected flag
// can still be set when the window is closed.
TEST(MainWindowEnabling, ByModeInterfaceContestAndLists) {
    // The two speed items depend on who does the keying, not on the mode: with interface 1 they
    // stay on in SSB, where ControlTune and CWAutoCQ go off. With interface 2 the radio type
    // decides: types 1, 12 and 16 have them, type 5 has only CWAutoCQ.
    const QStringList speed{"CWCWSpeedMinus", "CWCWSpeedPlus"};
    // Paging goes by 150 rows. With logTop 150, a nextQsoNumber of 301 enables Logdown and 300
    // does not; on the first page the same step lies between 151 and 150. In BPSK, transmit and
    // receive need both the modem and keyboard mode, and a case leaves out each of them in turn.
    // In contest 5 a European station in RTTY gets both QTC directions, but in CW only the
    // receiving one.
    const Case cases[] = {
        {"two characters, empty list", [](MenuState &s) { s.callLength = 2; }, {}, {"QSOAddtoBandMap"}},
        {"three characters", [](MenuState &s) { s.callLength = 3; }, {"QSOAddtoBandMap"}, {}},
        {"one logged QSO",
         [](MenuState &s) { s.logRows = 1; },
         {"QSOAddtoBandMap", "QSONote"},
         {"QSODelete"}},
        {"a row selected",
         [](MenuState &s) { s.logRows = 3, s.logSelected = 0; },
         {"QSODelete", "QSONote"},
         {}},
        {"terminal closed, socket was connected",
         [](MenuState &s) { s.terminalConnected = true; },
         {},
         {"QSOSpotlastQSO"}},
        {"terminal open and connected",
         [](MenuState &s) { s.winTermIsOpen = true, s.terminalConnected = true; },
         {"QSOSpotlastQSO"},
         {}},
        {"WinKeyer in SSB",
         [](MenuState &s) { s.cwInterface = 1, s.mode = "SSB"; },
         speed,
         {"ControlTune", "CWAutoCQ"}},
        {"WinKeyer in CW",
         [](MenuState &s) { s.cwInterface = 1; },
         speed + QStringList{"ControlTune", "CWAutoCQ"},
         {}},
        {"radio keyer on a TS-570",
         [](MenuState &s) { s.cwInterface = 2, s.trxType = 1; },
         speed,
         {"ControlTune"}},
        {"radio keyer on a K3",
         [](MenuState &s) { s.cwInterface = 2, s.trxType = 12; },
         speed,
         {"ControlTune"}},
        {"radio keyer on a TS-590S", [](MenuState &s) { s.cwInterface = 2, s.trxType = 16; }, speed, {}},
        {"radio keyer on another radio",
         [](MenuState &s) { s.cwInterface = 2, s.trxType = 5; },
         {"CWAutoCQ"},
         speed},
        {"microHAM CW only",
         [](MenuState &s) { s.microHamUseCW = true; },
         speed + QStringList{"ControlTune", "CWAutoCQ"},
         {}},
        {"DTR keying in CW",
         [](MenuState &s) { s.cwInterface = 3; },
         speed + QStringList{"CWAutoCQ"},
         {"ControlTune"}},
        {"RTS keying in CW",
         [](MenuState &s) { s.cwInterface = 4; },
         speed + QStringList{"CWAutoCQ"},
         {"ControlTune"}},
        {"no CW interface", [](MenuState &) {}, {}, speed + QStringList{"ControlTune", "CWAutoCQ"}},
        {"Hellschreiber",
         [](MenuState &s) {
             // The interfaces and the voice keyer are switched on here so that the mode alone
             // keeps the items off. Without them the off list would hold merely for want of an
             // interface.
             s.mode = "HELL", s.cwInterface = 1, s.rttyInterface = 1, s.bpskInterface = 1,
             s.voiceKeyerMode = 2;
             s.keyboardMode = true;
         },
         {},
         {"CWAutoCQ", "RTTYAutoCQ", "VoiceAutoCQ", "RTTYResetTNC", "RTTYTransmit", "BPSKResetModem",
          "BPSKTransmit"}},
        {"RTTY without interface",
         [](MenuState &s) { s.mode = "RTTY"; },
         {"RTTYResetTNC", "RTTYRXReverse", "RTTYTXReverse"},
         {"RTTYAutoCQ", "RTTYTransmit", "RTTYReceive"}},
        {"RTTY, keyboard mode",
         [](MenuState &s) { s.mode = "RTTY", s.rttyInterface = 1, s.keyboardMode = true; },
         {"RTTYAutoCQ", "RTTYTransmit", "RTTYReceive"},
         {"BPSKTransmit", "BPSKReceive"}},
        {"BPSK without interface, keyboard mode",
         [](MenuState &s) { s.mode = "BPSK", s.keyboardMode = true; },
         {},
         {"BPSKResetModem", "BPSKReceive", "BPSKTransmit"}},
        {"BPSK with modem",
         [](MenuState &s) { s.mode = "BPSK", s.bpskInterface = 1; },
         {"BPSKResetModem"},
         {"BPSKReceive", "BPSKTransmit", "RTTYTransmit"}},
        {"BPSK, keyboard mode",
         [](MenuState &s) { s.mode = "BPSK", s.bpskInterface = 1, s.keyboardMode = true; },
         {"BPSKResetModem", "BPSKReceive", "BPSKTransmit"},
         {"RTTYTransmit", "RTTYReceive"}},
        {"no voice keyer in SSB", [](MenuState &s) { s.mode = "SSB"; }, {}, {"VoiceAutoCQ"}},
        {"voice memories in FM",
         [](MenuState &s) { s.mode = "FM", s.voiceKeyerMode = 1; },
         {"VoiceAutoCQ"},
         {}},
        {"sound files in CW", [](MenuState &s) { s.voiceKeyerMode = 2; }, {}, {"VoiceAutoCQ"}},
        {"WAEDC in Europe, CW",
         [](MenuState &s) { s.contestIdx = 5, s.myCnt = "EU"; },
         {"WindowQTCs", "LogRXQTC"},
         {"LogTXQTC"}},
        {"WAEDC in Europe, RTTY",
         [](MenuState &s) { s.contestIdx = 5, s.mode = "RTTY"; },
         {"WindowQTCs", "LogRXQTC", "LogTXQTC"},
         {}},
        {"WAEDC outside Europe",
         [](MenuState &s) { s.contestIdx = 5, s.myCnt = "SA"; },
         {"LogTXQTC"},
         {"LogRXQTC"}},
        {"first page", [](MenuState &s) { s.nextQsoNumber = 151; }, {"Logdown"}, {"Logup"}},
        {"149 QSOs", [](MenuState &s) { s.nextQsoNumber = 150; }, {}, {"Logdown"}},
        {"second page of 300",
         [](MenuState &s) { s.logTop = 150, s.nextQsoNumber = 301; },
         {"Logup", "Logdown"},
         {}},
        {"last page", [](MenuState &s) { s.logTop = 150, s.nextQsoNumber = 300; }, {"Logup"}, {"Logdown"}},
        {"definition file with a multiplier",
         [](MenuState &s) { s.contestIdx = 99, s.pluginContest = true, s.pluginNumberOfMultis = 2; },
         {"LogResetColumnsWidth", "LogFullMultiCheck", "WindowMulti"},
         {}},
        {"definition file without multipliers",
         [](MenuState &s) { s.contestIdx = 99, s.pluginContest = true; },
         {"LogResetColumnsWidth", "LogFullMultiCheck"},
         {"WindowMulti"}},
        {"built-in contest", [](MenuState &) {}, {"WindowMulti"}, {"LogResetColumnsWidth"}},
        {"VHF", [](MenuState &s) { s.contestIdx = 10; }, {"WindowMulti"}, {"LogFullMultiCheck"}},
        {"Field Day", [](MenuState &s) { s.contestIdx = 2; }, {}, {"WindowMulti", "LogFullMultiCheck"}},
        {"LAN on", [](MenuState &s) { s.lanOn = true; }, {"WindowLAN"}, {}},
    };
    // The table format and the base state are the same as for the application's rules; only the
    // rule function differs.
    for (const Case &c : cases)
        Check(c, tarvik::menus::MainWindowEnabling);
}

// A key the modes share reaches one item: never two of them are enabled at once.
TEST(MainWindowEnabling, AtMostOneItemOfASharedKey) {
    // The items of a group exclude each other by mode. An item that is to share one of these keys
    // belongs in its group here, or a clash will go unnoticed.
    const QStringList groups[] = {{"CWAutoCQ", "RTTYAutoCQ", "VoiceAutoCQ"},
                                  {"RTTYTransmit", "BPSKTransmit"},
                                  {"RTTYReceive", "BPSKReceive"}};
    for (const char *mode : {"CW", "RTTY", "SSB", "BPSK", "FM", "HELL"}) {
        MenuState s = Open();
        s.mode = mode;
        // From here on every interface and keyer is on at once, together with keyboard mode, so
        // only the mode is left to keep the items of a group apart.
        s.cwInterface = 1;
        s.microHamUseCW = true;
        s.rttyInterface = 5;
        s.bpskInterface = 1;
        s.voiceKeyerMode = 1;
        s.keyboardMode = true;
        const Enabling e = tarvik::menus::MainWindowEnabling(s);
        for (const QStringList &group : groups) {
            int on = 0;
            // contains gives a bool, which adds 0 or 1 to the count.
            for (const QString &name : group)
                on += e.enabled.contains(name);
            // At most one, not exactly one: in Hellschreiber, for example, none of the three auto
            // CQ items is on.
            EXPECT_LE(on, 1) << mode << " " << group.join(",").toStdString();
        }
    }
}

} // namespace
