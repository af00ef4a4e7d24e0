// The sun functions with the framework's date value.

#include "common/country/Calculations.h"

namespace Calculations {

// Each overload splits the date value into day of year, plus hour and minute for CalcSunZenit and
// CalcHoehe, and forwards to the overload that takes plain numbers. Nothing is converted to UTC
// here, unlike in the QDateTime overloads, so the date passed in must already hold UTC.
QString CalcSunRise(const QString &locator, const fw::Date &utc, double altitude) {
    return CalcSunRise(locator, utc.DayOfYear(), altitude);
}
QString CalcSunSet(const QString &locator, const fw::Date &utc, double altitude) {
    return CalcSunSet(locator, utc.DayOfYear(), altitude);
}
double CalcSunRise2(const QString &locator, const fw::Date &utc, double altitude) {
    return CalcSunRise2(locator, utc.DayOfYear(), altitude);
}
double CalcSunSet2(const QString &locator, const fw::Date &utc, double altitude) {
    return CalcSunSet2(locator, utc.DayOfYear(), altitude);
}
Coordinates CalcSunZenit(const fw::Date &utc) {
    return CalcSunZenit(utc.DayOfYear(), utc.Hour(), utc.Minute());
}
double CalcHoehe(const fw::Date &utc, double longitude, double latitude) {
    return CalcHoehe(utc.DayOfYear(), utc.Hour(), utc.Minute(), longitude, latitude);
}

} // namespace Calculations
