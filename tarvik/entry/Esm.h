#pragma once
// Enter-sends-message (ESM): the highlight of the message buttons that shows what Enter does
// next, the case Enter then carries out, and the run / search-and-pounce and ESM switches.

#include <QColor>
#include <QString>

namespace tarvik {
struct MainState;
}

namespace tarvik::entry {

// The nine buttons as bits: bit n for message n (1..8), kLogButton for "Log QSO".
constexpr unsigned EsmButton(int message) {
    return 1u << message;
}
constexpr unsigned kLogButton = 1u << 9;

struct EsmInputs {
    bool esm = false;
    bool sandp = false;
    bool focus = false; // the call field has the focus
    QString call;       // the call field's text
    QString exchange;   // the received exchange's text
    int contestIdx = 0;
    QString mode;      // the mode pop-up's text
    bool dupe = false; // the status line says the call is a dupe here
    bool allowDupes = false;
};

// The buttons shown pressed (WinMain.SetESM).
unsigned EsmHighlight(const EsmInputs &in);

enum class EsmCase { None, Exchange, SandPStore, ThanksStore, WorkedBefore, NumberAgain, OwnCall, Cq };
// What Enter does for a highlight (WinMain.SendESM, step 5).
EsmCase EsmCaseFor(unsigned highlight, const QString &mode);

bool IsPhone(const QString &mode);
// The ESM choice of the mode's family (CW, phone, digital).
bool FamilyEsm(const MainState &state, const QString &mode);
void SetFamilyEsm(MainState &state, const QString &mode, bool on);

// The worked-before reply in CW and the digital modes: the call, "QSO B4" and "TU msg".
QString WorkedBeforeMessage(const QString &qsoB4, const QString &tuMsg);

// The look of the two indicators.
struct IndicatorLook {
    QString caption;
    QColor fill;
    bool enabled = true;
};
IndicatorLook OpsLook(bool sandp);
IndicatorLook EsmLook(bool esm);

} // namespace tarvik::entry
