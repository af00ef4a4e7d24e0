// The new-multiplier flag of a spotted station and the worked-before test, answered from the
// open log's scoring in memory (no query of the log per spot).
//
// Flag: "r" the station would be a new multiplier on the spot's band, which is the band the
// main window is set to; "y" a new multiplier on another band; empty otherwise (not new, a
// band without multipliers, a mode the contest does not check, an unknown country where the
// contest needs one, a contest without multipliers, or no open log).
#pragma once

#include "common/country/Records.h"

#include <QString>

namespace tarvik {
class Scoring;
}

namespace tarvik::cluster {

// The flag for the built-in contests. spot carries Callsign, Band, Mode ("RTTY" for a digital
// spot without a mode word), DXCC ("??" unknown), Cnt, cq and ITU; band and mode are the main
// window's.
QString MultiCheck(const Scoring &scoring, const QSO &spot, const QString &band, const QString &mode);

// The flag of either kind of contest: a definition file's own check or MultiCheck.
QString SpotFlag(const Scoring &scoring, bool pluginContest, const QSO &spot, const QString &band,
                 const QString &mode);

// The log holds a QSO of the spotted call on its band in its mode (the VHF contest: on the
// band; a definition file: within its dupe rule). False without an open log.
bool CallWkdBefore(const Scoring &scoring, bool pluginContest, const QSO &spot);

} // namespace tarvik::cluster
