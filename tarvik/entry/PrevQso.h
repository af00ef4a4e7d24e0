#pragma once
// The previous-QSO check of a confirmed call, its band-by-mode grid, and the call-check
// announcement that reports the result on the status line and in speech.

#include "tarvik/entry/EntryTexts.h"

#include "common/country/Records.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace tarvik::entry {

class EntryChecks;

// What the check reads of the entry line.
struct PrevQsoInput {
    QString call;
    QString band, mode;                     // the pop-ups' texts
    int bandIndex = 0;                      // the band pop-up's index + 1
    QString labelDxcc, labelCnt, labelZone; // what the live check left in the labels
    QString numRx;                          // the received exchange field
    QString rxLocator;                      // the received locator field
    std::vector<QStringList> listRows;      // the history list as it stands
};

// The band-by-mode grid: [band 1..10 - 1][CW, RTTY, SSB] the earliest date-time.
using PrevGrid = std::array<std::array<QString, 3>, 10>;

struct PrevQsoResult {
    bool ran = false;                                // false: no log or an empty call; nothing changes
    bool dupe = false;                               // a new QSO would be a dupe
    std::optional<std::vector<QStringList>> history; // the new rows of the history list
    PrevGrid grid;                                   // filled from the history list
    std::optional<QString> numRx;                    // the received exchange taken over
    std::optional<QString> rxLocator;                // the received locator filled in
    std::optional<QString> status;                   // first status line text
    std::optional<QColor> statusColor;
    std::optional<QString> status2; // second status line (WAEDC QTCs)
    std::optional<QColor> status2Color;
};

// The grid cells from history rows (newest first) of a log of the contest: the earliest
// QSO per band and mode (CW, RTTY, SSB) that is not marked as a dupe.
PrevGrid GridFromHistory(const std::vector<QStringList> &rows, int contestIdx);
// WAEDC: the multiplier key of a worked station for the all-band check.
QString WaedcKey(const QSO &q, const QString &mode, const QString &myCnt);

// WinMain.CheckPrevQSO. Writes Multi(0, band) and the all-band marks into the state.
PrevQsoResult CheckPrevQso(const PrevQsoInput &in, EntryChecks &checks);

// The call-check announcement after the previous-QSO check.
struct Announcement {
    StatusText status; // the status line afterwards
    QString speak;     // what is spoken (empty: nothing)
};
Announcement Announce(bool dupe, const QString &status, const QString &call, bool speech);

} // namespace tarvik::entry
