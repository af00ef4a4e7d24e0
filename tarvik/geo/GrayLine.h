#pragma once
// The gray-line list: a sun table of every place (sunrise and sunset at the horizon, start of
// the morning and end of the evening twilight, decimal UTC hours of one day that may lie
// below 0 or above 24), and the evaluation that lists the places whose sun stands between
// the twilight altitude and the horizon at a moment, with the time they stay there.

#include "tarvik/geo/Places.h"

#include <QString>

#include <vector>

namespace tarvik::geo {

// Sun times of one place. kAlways (9999): the sun stays above the altitude all day;
// kNever (-9999): it stays below. A place without a valid locator has NaN times.
constexpr double kAlways = 9999;
constexpr double kNever = -9999;

struct SunRow {
    QString dxcc, name, locator;
    double rise = 0, set = 0;      // horizon
    double tlStart = 0, tlEnd = 0; // twilight altitude
};

std::vector<SunRow> SunTable(const std::vector<Place> &places, int dayOfYear, int twilight);
// Recomputes the twilight columns for another altitude or day.
void RecomputeTwilight(std::vector<SunRow> &rows, int dayOfYear, int twilight);

// The text of a sun cell: the hours with up to seven decimals, "++++" or "----".
QString SunCellText(double hours);

struct GrayLineEntry {
    QString dxcc, name, time; // time: how long it stays, with the case's suffix
};

// The places in the gray line at `hours` (UTC time of day, 0 <= hours < 24), in table order.
std::vector<GrayLineEntry> EvaluateGrayLine(const std::vector<SunRow> &rows, double hours);

} // namespace tarvik::geo
