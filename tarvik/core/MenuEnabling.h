// Which menu items the operating state enables: the application's rules (any
// window in front) and the main window's (while it is in front). Both only
// enable, except that a VHF contest log disables WindowBestTimes.
//
// Where the two rule sets disagreed, both follow what the command can do:
// "Full Multi Check" is not offered in the VHF contest (its check covers the
// ten HF bands), and the multiplier overview is offered in the VHF contest
// (as "Grids...") and in definition-file contests that have multipliers.
#pragma once

#include <QSet>
#include <QString>
#include <cstdint>

namespace tarvik::menus {

struct MenuState {
    // Application
    bool winMainIsOpen = false;
    bool winTermIsOpen = false;
    bool terminalConnected = false; // only looked at while the terminal is open
    bool lanOn = false;
    // Radio, keying and modes
    int trxType = 0;     // radio type (its capabilities: tarvik/rig/protocol/RadioTypes.h)
    QString mode;        // text of the mode popup: "CW", "RTTY", "SSB", "BPSK", "FM", "HELL"
    int cwInterface = 0; // 0 none, 1 WinKeyer, 2 the radio's keyer, 3 DTR, 4 RTS
    bool microHamUseCW = false;
    int voiceKeyerMode = 0;    // 0 none, 1 radio memories, 2 sound files
    int rttyInterface = 0;     // 3, 4, 5: the external modem program
    int bpskInterface = 0;     // 1: the external modem program
    bool keyboardMode = false; // check mark of ControlKeyboardMode
    // Contest
    int contestIdx = 0; // 99: definition file
    QString myCnt;
    bool pluginContest = false;
    QString pluginMulti1; // "", "DXCC", "rprt", "rprtnotserial", "prefix"
    bool statesExtraM1 = false;
    bool statesExtraM2 = false;
    bool useCallAreas = false;
    int pluginNumberOfMultis = 0;
    // Main window lists and fields
    int callLength = 0;             // characters in the call field
    int logRows = 0;                // rows of the recent-QSO list
    int logSelected = -1;           // its selected row, negative for none
    int logTop = 0;                 // offset of its first QSO
    std::int64_t nextQsoNumber = 1; // the next QSO's number (the counter)
};

struct Enabling {
    QSet<QString> enabled;
    QSet<QString> disabled;
};

// The application's rules; nothing while the main window is not open.
Enabling ApplicationEnabling(const MenuState &s);
// The main window's rules.
Enabling MainWindowEnabling(const MenuState &s);

// The multiplier overview fits the log's contest.
bool MultiOverviewOffered(int contestIdx, bool pluginContest, int pluginNumberOfMultis);
// "Full Multi Check" fits the log's contest.
bool FullMultiCheckOffered(int contestIdx);

} // namespace tarvik::menus
