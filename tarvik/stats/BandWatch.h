#pragma once
// The band-change monitor of the operating-time panel: how often this station changed band
// or mode in the current clock hour ("This hour:"), and how long ago the newest QSO on another
// band was made ("Bandchange:"), by the rules of each contest.

#include "tarvik/logdb/ContestStatsQueries.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tarvik::stats {

// How a contest reads the time on the present band.
struct BandWatchRule {
    bool thisStation = true;             // only this station's QSOs count (else every station's)
    bool referenceNonMultiplier = false; // the present band is that of the newest QSO that is
                                         // no multiplier (else the newest QSO's band and mode)
    bool modeCounts = true;              // a change of mode ends the time on the band
    bool m2Marks = false;                // m2 marks a multiplier too (WWDX)
    bool minutesUnit = false;            // below an hour the minutes carry "min"
    bool wholeMinutesFirst = false;      // the computer's seconds are dropped before the offsets
};
BandWatchRule BandWatchRuleOf(int contestIdx);

// Changes of band or mode from one to the next of the QSOs (oldest first, letter case
// ignored), followed by "x": "3x".
QString HourChangesText(const std::vector<DBModul::BandWatchQso> &hour);

// The minute the time on the band is measured to: the log time with its seconds dropped,
// before or after the offsets by the contest's rule.
QDateTime BandWatchNow(int contestIdx, const QDateTime &localNow, int utcOffsetMinutes,
                       int serverOffsetSeconds);

// "Bandchange:": the time since the newest QSO of `window` (newest first, since the cut-off)
// that ends the time on the present band: "45min" (or "45" without unit), "1.5h", ">10h".
// list: the recent-QSO list's rows (newest first); hour: this station's QSOs of the hour
// (oldest first). Nothing while the list has fewer than 2 rows.
std::optional<QString> TimeOnBandText(int contestIdx, const std::vector<DBModul::BandWatchQso> &window,
                                      const std::vector<DBModul::BandWatchQso> &list,
                                      const std::vector<DBModul::BandWatchQso> &hour, const QDateTime &now);

// Look back of the band watch: 10 hours 20 minutes.
constexpr int kBandWatchSeconds = 37200;

} // namespace tarvik::stats
