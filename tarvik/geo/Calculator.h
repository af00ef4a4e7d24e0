#pragma once
// The two-point calculator's conversions and results: decimal degrees to and from degrees,
// minutes and seconds, coordinates to a locator, and the texts of distance, headings and sun
// times of two places.

#include "common/country/Records.h"

#include <QString>

#include <optional>

namespace tarvik::geo {

// The one text form of a decimal coordinate in the calculator (whole values without a
// fraction, at most seven decimals).
QString CoordinateText(double degrees);

// A coordinate as whole degrees (carrying the sign, "-0" between -1 and 0), minutes and
// seconds, each rounded down. Seconds are counted to the hundredth before they are cut, so
// that a value written with CoordinateText splits back into the degrees, minutes and seconds
// it was made from.
struct Dms {
    QString degrees, minutes, seconds;
};
Dms SplitCoordinate(double degrees);
// Degrees (as typed), minutes and seconds to decimal degrees; the sign comes from the degree
// text alone ("-0" is negative).
double CombineCoordinate(const QString &degrees, double minutes, double seconds);

// Range checks of a decimal latitude (-90..90) and longitude (-180..180), limits included.
bool LatitudeInRange(double v);
bool LongitudeInRange(double v);
// The locator of a point; the northern and eastern limits (90, 180) give the last square
// instead of a character past "R".
QString LocatorAt(double longitude, double latitude);

// Distance with its unit (" km", " miles", " nm"); nothing for an unknown unit.
std::optional<QString> DistanceText(int distance, int distancesIn);
QString HeadingText(int degrees); // "123 deg"

// The country and info lines of a station look-up.
QString CountryLine(const Country &c); // "DL   Fed. Rep. of Germany"
QString InfoLine(const Country &c);    // "Cnt: EU   CQ: 14   ITU: 28"

// Sunrise, sunset and morning-twilight length of a valid locator on a day.
struct PlaceSun {
    QString rise, set, twilight;
};
PlaceSun SunOfPlace(const QString &locator, int dayOfYear, int twilight);
// The morning twilight from the shown sunrise to the rise through the twilight altitude.
QString TwilightLength(const QString &riseText, const QString &locator, int dayOfYear, int twilight);

} // namespace tarvik::geo
