#pragma once
// The band-change monitor of the operating-time panel: how often this station changed band
// or mode in the current clock hour ("This hour:"), and how long ago the newest QSO on another
// band was made ("Bandchange:"), by the rules of each contest.

#include "tarvik/logdb/ContestStatsQueries.h"

#include "common/country/ContestTypes.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tarvik::stats {

// How a contest reads the time on the present band (a field of its capability record).
using tarvik::BandWatchRule;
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
