#pragma once
// The call field as a command field (auto-CQ pause, QSY, split, operator), and the QSY to a
// typed frequency.

#include <QString>

namespace tarvik {
struct MainState;
}

namespace tarvik::entry {

struct CallCommand {
    enum Kind { Pause, Qsy, Split, Operator, Call, Empty };
    Kind kind = Empty;
    double number = 0; // seconds (Pause) or kHz (Qsy)
    QString op;        // the new operator (Operator), as typed
};

// What the call field's text means: a plain number from 0 to 99 (both excluded) is a pause
// in seconds, a number of 1000 or more a frequency in kHz, "-" the split toggle, "OP:" and a
// name a change of operator, any other text a call.
CallCommand ParseCallCommand(const QString &text);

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
