#pragma once
// The direction and distance table: one row of 13 cells per place, seen from a viewpoint
// locator for one day of the year. Columns: 0 entity code, 1 name, 2 continent, 3 CQ zone,
// 4 ITU zone, 5 heading, 6 distance (in the country library's distance unit), 7 sunrise,
// 8 sunset, 9 twilight length, 10 daylight length, 11 the dawn (rise through the twilight
// altitude), 12 the place's locator.

#include "tarvik/geo/Places.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace tarvik::geo {

enum DirectionColumn {
    kColDxcc = 0,
    kColName = 1,
    kColCnt = 2,
    kColCq = 3,
    kColItu = 4,
    kColDeg = 5,
    kColDist = 6,
    kColRise = 7,
    kColSet = 8,
    kColTwilight = 9,
    kColDaylight = 10,
    kColDawn = 11,
    kColLocator = 12,
    kDirectionColumns = 13
};

// Columns 0 to 8, 11 and 12 of one place (9 and 10 empty).
QStringList DirectionRow(const Place &place, const QString &viewpoint, int dayOfYear, int twilight);
// Every place, with the daylight and twilight columns filled.
std::vector<QStringList> DirectionTable(const std::vector<Place> &places, const QString &viewpoint,
                                        int dayOfYear, int twilight);

// "Daylight" from sunrise and sunset texts.
QString DaylightText(const QString &rise, const QString &set);
// "Twilight" from the dawn, sunrise and sunset texts; a dawn without sunrise measures up to
// the set through the twilight altitude at the locator.
QString TwilightText(const QString &dawn, const QString &rise, const QString &set, const QString &locator,
                     int dayOfYear, int twilight);
// Rewrites columns 9 and 10 (daylight, twilight) of a row.
void FillLengths(QStringList &row, int dayOfYear, int twilight);
// Recomputes the dawn (column 11) for another twilight altitude, then the twilight column.
void RecomputeDawn(QStringList &row, int dayOfYear, int twilight);

// Whether the row lies in the gray line at minute `minuteOfDay` (0..1439 UTC) of the day.
bool InGrayLine(const QStringList &row, int minuteOfDay, int dayOfYear, int twilight);

// Order of two cells of a column: -1, 0 (equal) or 1. Numeric columns (3 to 8, and 9 and 10
// without their colon) compare by the number the text starts with; nothing for the columns
// the list compares as text.
std::optional<int> CompareDirectionCells(int column, const QString &a, const QString &b);

// Title of the direction window.
QString DirectionTitle(const QString &call, const QString &viewpoint);

} // namespace tarvik::geo
