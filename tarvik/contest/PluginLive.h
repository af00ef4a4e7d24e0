#pragma once
// The checks of a call that is not logged yet in a definition-file contest: the live check
// while the operator types (with the all-band multiplier grid), and the spot flag and
// worked-before test of a cluster spot. They read the Scoring of the open log (whose
// definition rules must be a Plugin::Engine) and return what the window shows; they write
// nothing.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/Scoring.h"

#include "common/country/Records.h"

#include <QString>

#include <optional>

namespace Plugin {

// What the entry line shows of the typed call.
struct LiveInput {
    QString call;                // the call field
    QString band;                // the band popup's text
    QString mode;                // the mode popup's text
    QString dxcc;                // entity shown for the call ("??" or empty when not placed)
    QString cnt;                 // continent shown for the call
    int zone = 0;                // the number of the zone label (ITU zone where a multiplier list is
                                 // "ITU zones (internal)", else CQ zone); 0 when empty
    bool fullMultiCheck = false; // check mark of "Full Multi Check"
    // The received exchange (column `numrx`) of the newest earlier QSO of the call, the
    // history list's first row; unset when the call has no earlier QSO.
    std::optional<QString> lastExchange;
};

struct LiveResult {
    bool dupe = false; // the call is a dupe here: the entry line shows "*** <call> double ***"
    // Text for the received-exchange field (the expected exchange); unset: leave the field.
    std::optional<QString> exchangeField;
    bool notAllowed = false; // the definition does not let the QSO count
    bool statusRed = false;  // set the status line's colour to red, RGB (255, 0, 0)
    // Text for the status line; unset: leave it.
    std::optional<QString> status;
    // The call's multiplier values, as the QSO would be marked (empty: none).
    QString value1, value2;
    QString m1, m2; // the marks the QSO would get now
};

// Plugin.CheckPrevQSO: the live call check of the entry line. multi is the main window's
// band multiplier grid (WinMain.Multi), filled while "Full Multi Check" is on and the
// definition counts multipliers per band. Without an open definition-file log: all unset.
LiveResult CheckPrevQSO(const tarvik::Scoring &scoring, const LiveInput &in, tarvik::MultiTable &multi);

// Plugin.CheckForAllBandMulti: with "Full Multi Check" on and multipliers per band, sets
// every cell of multi: per allowed band (and mode column in use where multipliers count per
// mode) 1 where the call's values are all in the log, 2 where one is still needed, 0 else.
// row carries the call's country and received exchange; its band and mode are not read.
void CheckForAllBandMulti(const tarvik::Scoring &scoring, const tarvik::LogRow &row, bool fullMultiCheck,
                          tarvik::MultiTable &multi);

// Plugin.ClusterMultiCheck: the new-multiplier flag of a spot (call, band, mode and country
// fields filled, no exchange): "r" a new multiplier on the band of the band popup, "y" on
// another band, "" none or a QSO the definition does not let count (popMode decides the
// single-mode rule).
QString ClusterMultiCheck(const tarvik::Scoring &scoring, QSO q, const QString &popBand,
                          const QString &popMode);

// Plugin.CallWkdBefore: the call is in the log within the dupe rule's band and mode.
bool CallWkdBefore(const tarvik::Scoring &scoring, const QSO &q);

} // namespace Plugin
