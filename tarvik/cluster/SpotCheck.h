// One received line through the spot handling: read as a spot, classified by band and mode,
// passed through the four filters, the countries of spotter and station looked up, the
// multiplier flag and the band-map colour worked out. Reads the open log's scoring; writes
// nothing.
#pragma once

#include "tarvik/cluster/SpotFilters.h"
#include "tarvik/cluster/SpotParser.h"

#include "common/country/Records.h"

#include <QColor>
#include <QDate>
#include <QDateTime>

#include <optional>

namespace tarvik {
class Scoring;
}

namespace tarvik::cluster {

// What the checks read of the logger.
struct SpotContext {
    const Scoring *scoring = nullptr; // the open log's; null: no log
    bool pluginContest = false;       // the log's contest comes from a definition file
    QString band, mode;               // the main window's band and mode
    QDate localDate;                  // the computer's date, for the country look-ups
    QDateTime utc;                    // the arrival time in UTC
};

// The logger's UTC at the computer's local time: the clock less the main window's offset in
// minutes (the offset the operator set, or the computer's own), as a UTC time value.
QDateTime LoggerUtc(const QDateTime &local, int utcOffsetMinutes);

// The band-map colours of a spot.
QColor SpotColourPlain();  // black
QColor SpotColourMulti();  // red: a new multiplier
QColor SpotColourWorked(); // green: worked before on this band and mode (wins over red)

struct CheckedSpot {
    SpotLine line;
    SpotClass cls;
    // Callsign, Mode (RTTY for Digi), Band (when the band is known), DXCC, Cnt, cq, ITU.
    QSO qso;
    int spotterCont = 0, dxCont = 0; // continent indexes, 0 unknown
    QString flag;                    // "r", "y" or empty; always empty without a band
    QColor colour = SpotColourPlain();
    QDateTime utc; // when it arrived (the context's time)

    // A band-map entry is made only for a spot on a band.
    bool ForBandMap() const { return cls.band > 0; }
};

// nullopt: the line is no spot, or a filter holds it back.
std::optional<CheckedSpot> CheckSpot(const QString &line, const SpotFilters &filters, const SpotContext &ctx);

} // namespace tarvik::cluster
