#pragma once
// The call field as a command field (auto-CQ pause, QSY, split, operator), and the QSY to a
// typed frequency.

#include "common/country/CallText.h"

#include <QString>

namespace tarvik {
struct MainState;
}

namespace tarvik::entry {

// What the call field's text means (common/country/CallText.h).
using CallText::CallCommand;
using CallText::ParseCallCommand;

// An auto-CQ pause of seconds: its period in whole milliseconds; stored as the pause of the
// mode (CW, RTTY, or SSB and FM; nothing in BPSK and HELL).
int PauseMs(double seconds);
void StorePause(MainState &state, const QString &mode, int ms);

// The steps of a QSY to a frequency.
struct QsyPlan {
    bool refused = false;    // the frequency lies in no band: nothing is changed
    int band = -1;           // band index, -1 none
    int mode = -1;           // 1 CW, 2 RTTY, 3 SSB; -1 unchanged (no segment, VHF contest)
    bool k3 = false;         // a K3 gets the frequency first and 800 ms to follow
    bool selectMode = false; // the mode pop-up moves to mode
    bool selectBand = false; // the band pop-up moves to band
    bool splitAgain = false; // split on again after the mode command and after the frequency
};
// popMode and popBand: the indexes (+ 1) the pop-ups show now.
QsyPlan PlanQsy(double kHz, int popMode, int popBand, int trxType, bool splitOn, int contestIdx);

} // namespace tarvik::entry
