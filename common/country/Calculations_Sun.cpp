// Sun model: rise and set at a given altitude, subsolar point, elevation, and
// the clock-text helpers. Pure functions of their arguments.

#include "common/country/Calculations.h"

#include <algorithm>
#include <cmath>

namespace Calculations {

namespace {
// RiseSet computes the hour of an event in UTC from the locator, day of year and altitude; the
// number overloads return it as it is, and the text overloads pass it through RiseSetText. The
// QDateTime overloads convert to UTC and then call the ones taking plain numbers. Two marker
// values stand for days without an event, so callers of CalcSunRise2 and CalcSunSet2 must test for
// them before calculating with the result.
constexpr double kPi = 3.141592653589793;

// The result is in hours, since it is subtracted from 12.0 to find solar noon: day 1 gives about
// -0.06, so noon falls nearly four minutes after 12.
double EquationOfTime(int n) {
    return -0.171 * std::sin(0.0337 * n + 0.465) - 0.1299 * std::sin(0.01787 * n - 0.168);
}
// In radians: zero near day 80 and at most 0.4095, about 23.5 degrees, near day 173.
double Declination(int n) {
    return 0.4095 * std::sin(0.016906 * (n - 80.086));
}

enum class Event { Rise, Set };
// RiseSetText compares these two with ==, so they must reach it unchanged.
constexpr double kNeverReached = -9999; // "----"
constexpr double kAlwaysAbove = 9999;   // "++++"

double RiseSet(const QString &locator, int n, double altitude, Event ev) {
    const double e = EquationOfTime(n);
    const double d = Declination(n);
    const double phi = GetLat(locator);
    const double lambda = GetLong(locator);
    const double a = altitude * kPi / 180.0;
    // q is the cosine of the hour angle at which the sun passes the altitude. Above 1 the sun
    // never climbs that high, below -1 it never sinks that low. With altitude and declination 0, q
    // is 0 and w is 6 hours either side of solar noon.
    const double q = (std::sin(a) - std::sin(phi) * std::sin(d)) / (std::cos(phi) * std::cos(d));
    // NaN would fail both comparisons below and come out as a time, so it is caught first.
    if (std::isnan(q))
        return kNeverReached;
    if (q > 1)
        return kNeverReached;
    if (q < -1)
        return kAlwaysAbove;
    const double w = std::acos(q) * 12.0 / kPi;
    const double lonHours = (lambda * 180.0 / kPi) / 15.0;
    // The hour is not wrapped into a day: with w = 6 and e = 0, 150 degrees east gives 12 - 6 - 10
    // = -4, which DezTime2String shows as 2000z.
    if (ev == Event::Rise)
        return (12.0 - e) - w - lonHours;
    return w + (12.0 - e) - lonHours;
}

QString RiseSetText(double t) {
    if (t == kNeverReached)
        return QStringLiteral("----");
    if (t == kAlwaysAbove)
        return QStringLiteral("++++");
    return DezTime2String(t);
}

QString TwoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// "h:mm" from a non-negative number of hours, rounded to whole minutes (a
// minute part that rounds to 60 carries into the hour).
QString HoursText(double d) {
    const long long minutes = std::llround(d * 60.0);
    return QString::number(minutes / 60) + QLatin1Char(':') + TwoDigits(static_cast<int>(minutes % 60));
}

// Reads "0615z" as 6 + 15/60 = 6.25; a part that is no number counts as 0.
double ClockHours(const QString &t) {
    const int hh = t.left(2).toInt();
    // The number at the start of the text from the third character on ("15z" -> 15).
    const QString rest = t.mid(2);
    int i = 0;
    while (i < rest.size() && rest.at(i).isDigit())
        ++i;
    const int mm = rest.left(i).toInt();
    return hh + mm / 60.0;
}

int DayOfYear(const QDateTime &utc) {
    // The conversion comes before the date is taken, because near midnight the local date can be a
    // different day.
    return utc.toUTC().date().dayOfYear();
}
} // namespace

double CalcSunRise2(const QString &locator, int dayOfYear, double altitude) {
    return RiseSet(locator, dayOfYear, altitude, Event::Rise);
}
double CalcSunSet2(const QString &locator, int dayOfYear, double altitude) {
    return RiseSet(locator, dayOfYear, altitude, Event::Set);
}
QString CalcSunRise(const QString &locator, int dayOfYear, double altitude) {
    return RiseSetText(CalcSunRise2(locator, dayOfYear, altitude));
}
QString CalcSunSet(const QString &locator, int dayOfYear, double altitude) {
    return RiseSetText(CalcSunSet2(locator, dayOfYear, altitude));
}

Coordinates CalcSunZenit(int dayOfYear, int hour, int minute) {
    Coordinates r;
    r.lat = Declination(dayOfYear) * 180.0 / kPi;
    // The longitude, in degrees, where it is solar noon now: 18:00 gives about -90. It is not
    // wrapped, so at 00:00 on day 1 it is slightly above 180.
    r.lon = (12.0 - hour - minute / 60.0 - EquationOfTime(dayOfYear)) * 15.0;
    return r;
}

double CalcHoehe(int dayOfYear, int hour, int minute, double longitude, double latitude) {
    const double e = EquationOfTime(dayOfYear);
    const double d = Declination(dayOfYear);
    // Hour angle in degrees, 0 when the sun stands on the meridian; 15 degrees make one hour.
    const double h = longitude + ((hour + minute / 60.0 - 12.0) + e) * 15.0;
    const double phi = latitude * kPi / 180.0;
    const double s = std::sin(d) * std::sin(phi) + std::cos(h * kPi / 180.0) * std::cos(d) * std::cos(phi);
    // Rounding may push s just past 1, where asin would give NaN. A negative result is a sun below
    // the horizon.
    return std::asin(std::clamp(s, -1.0, 1.0)) * 180.0 / kPi;
}

QString CalcSunRise(const QString &locator, const QDateTime &utc, double altitude) {
    return CalcSunRise(locator, DayOfYear(utc), altitude);
}
QString CalcSunSet(const QString &locator, const QDateTime &utc, double altitude) {
    return CalcSunSet(locator, DayOfYear(utc), altitude);
}
double CalcSunRise2(const QString &locator, const QDateTime &utc, double altitude) {
    return CalcSunRise2(locator, DayOfYear(utc), altitude);
}
double CalcSunSet2(const QString &locator, const QDateTime &utc, double altitude) {
    return CalcSunSet2(locator, DayOfYear(utc), altitude);
}
Coordinates CalcSunZenit(const QDateTime &utc) {
    const QDateTime u = utc.toUTC();
    return CalcSunZenit(u.date().dayOfYear(), u.time().hour(), u.time().minute());
}
double CalcHoehe(const QDateTime &utc, double longitude, double latitude) {
    const QDateTime u = utc.toUTC();
    return CalcHoehe(u.date().dayOfYear(), u.time().hour(), u.time().minute(), longitude, latitude);
}

QString SubTimes(const QString &t1, const QString &t2) {
    // The four-character marks of RiseSetText fail this test, so a missing event shows as "----"
    // here too.
    if (t1.size() != 5 || t2.size() != 5)
        return QStringLiteral("----");
    double d = ClockHours(t1) - ClockHours(t2);
    // The span runs from t2 forward to t1, across midnight if needed: "0130z" less "2215z" is
    // -20.75 + 24 = 3.25, shown as "3:15".
    if (d < 0)
        d += 24;
    return HoursText(d);
}

QString SubTimes2(double h1, double h2) {
    double d = h1 - h2;
    if (h2 > h1)
        d += 24;
    if (d > 24)
        d -= 24;
    if (!std::isfinite(d) || d < 0)
        d = 0;
    return HoursText(d);
}

QString DezTime2String(double hours) {
    double x = hours;
    if (!std::isfinite(x))
        x = 0;
    // One day is added or taken off at most, so hours should lie from -24 to below 48.
    if (x >= 24)
        x -= 24;
    if (x < 0)
        x += 24;
    const double h = std::floor(x);
    // Minutes are cut, not rounded, so they never reach 60: 5.999 gives "0559z", where HoursText
    // would give "6:00".
    const int minutes = static_cast<int>((x - h) * 60.0);
    return TwoDigits(static_cast<int>(h)) + TwoDigits(minutes) + QLatin1Char('z');
}

} // namespace Calculations
