#pragma once
// What the scoring of the built-in contests reads of the main window's shared state.
//
// The main window fills one ContestContext from its own properties and hands it to
// the scoring (Scoring::Open / SetContext). Every field names the property it mirrors.

#include "common/country/ContestTypes.h"

#include <QString>

#include <array>

namespace tarvik {

struct ContestContext {
    // Rules of the open log. A change of any of these changes the marks and points of the
    // whole log: Scoring::SetContext reloads its in-memory state (and writes nothing).
    int ContestIdx = 0;  // WinMain.ContestIdx: 0..10 built-in, 99 definition file
    QString MyDXCC;      // WinMain.MyDXCC: own entity key (WWDX, WPX points)
    QString MyCnt;       // WinMain.MyCnt: own continent code (points, WAEDC continent rule)
    int MyITU = 0;       // WinMain.MyITU: own ITU zone (IARU points)
    bool DL = false;     // WinMain.DL: own station is German (Work All Germany side)
    QString MyLocator;   // WinMain.MyLocator: origin of the VHF distance
    int DistancesIn = 0; // WinMain.DistancesIn: 1 statute miles, 2 nautical miles, else km
    // Score only.
    int FDMulti = 0; // WinMain.FDMulti: ARRL Field Day power multiplier (1, 2, 5)
    // Entry line, read by the checks of a typed or new QSO.
    int BandIndex = 0;           // band of the entry line (1..10), 0 none
    bool FullMultiCheck = false; // check mark of the Log menu item "Full Multi Check"

    // The capabilities of the log's contest.
    const ContestType &Caps() const { return ContestCaps(ContestIdx); }
    // App.VHFContest: the log's contest is on the VHF bands.
    bool VHFContest() const { return Caps().vhfBands; }
};

// WinMain.Multi: [kind][band index]; kind 0 the band as a whole, 1 CW, 2 RTTY, 3 SSB;
// band index 1 (160 m) to 10 (6 m), index 0 unused. 0 no mark, 1 worked, 2 needed.
using MultiTable = std::array<std::array<int, 11>, 4>;

} // namespace tarvik
