/*
 * Turns coordinates, distances, countries and sun times into the texts of a calculator, and degree
 * fields back into a number. SplitCoordinate and CombineCoordinate are counterparts: both carry
 * the sign in the degrees text, so "-0" has a meaning of its own. The other functions stand alone,
 * except that SunOfPlace builds on TwilightLength.
 */
#include "tarvik/geo/Calculator.h"

#include "tarvik/geo/SunTexts.h"

#include "common/country/Calculations.h"
#include "framework/core/Format.h"

#include <algorithm>
#include <cmath>

namespace tarvik::geo {

QString CoordinateText(double degrees) {
    if (!std::isfinite(degrees))
        return QStringLiteral("0");
    QString t = fw::Format(degrees, QStringLiteral("-0.#######"));
    // A tiny negative such as -0.00000001 rounds to zero at seven decimals but can keep its sign.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

// For -0.5 there are 180000 hundredths, so 1800 seconds, which gives "-0", "30" and "0". A value
// of less than one second, such as -0.0001, loses its sign and gives "0".
Dms SplitCoordinate(double degrees) {
    if (!std::isfinite(degrees))
        degrees = 0;
    const bool negative = degrees < 0;
    const double v = std::fabs(degrees);
    // Whole hundredths of a second, so that binary fractions just below a whole second count
    // as that second.
    const double hundredths = std::round(v * 360000.0);
    // All three parts come from this one whole count, so 59.996 seconds carries into the next
    // minute and never shows as 60.
    const double totalSeconds = std::floor(hundredths / 100.0);
    const double d = std::floor(totalSeconds / 3600.0);
    const double rest = totalSeconds - d * 3600.0;
    const double m = std::floor(rest / 60.0);
    const double s = rest - m * 60.0;
    Dms out;
    // "-0" keeps the sign of a value between -1 and 0.
    out.degrees = (negative && totalSeconds > 0 ? QStringLiteral("-") : QString()) +
                  fw::Str(static_cast<std::int64_t>(d));
    out.minutes = fw::Str(static_cast<std::int64_t>(m));
    out.seconds = fw::Str(static_cast<std::int64_t>(s));
    return out;
}

double CombineCoordinate(const QString &degrees, double minutes, double seconds) {
    const double d = fw::Val(degrees);
    // A parsed "-0" is not less than 0, so the sign must be read from the text: "-0" with 30
    // minutes gives -0.5.
    const bool negative = d < 0 || (d == 0 && degrees.trimmed().startsWith(QLatin1Char('-')));
    const double magnitude = (std::fabs(d) + minutes / 60.0) + seconds / 3600.0;
    return negative ? -magnitude : magnitude;
}

// NaN fails both comparisons and so counts as out of range.
bool LatitudeInRange(double v) {
    return v >= -90.0 && v <= 90.0;
}

bool LongitudeInRange(double v) {
    return v >= -180.0 && v <= 180.0;
}

QString LocatorAt(double longitude, double latitude) {
    constexpr double kInside = 1e-9;
    // A locator has 18 fields, A to R, of 20 degrees of longitude each. Exactly 180 would give
    // (180 + 180) / 20 = 18, one past R, so the upper edge is pulled just inside; latitude 90
    // likewise.
    longitude = std::clamp(longitude, -180.0, 180.0 - kInside);
    latitude = std::clamp(latitude, -90.0, 90.0 - kInside);
    return Calculations::CalcLocator(longitude, latitude);
}

// Only the unit's name is chosen here; the distance must already be in that unit.
std::optional<QString> DistanceText(int distance, int distancesIn) {
    switch (distancesIn) {
    case 0:
        return QString::number(distance) + QStringLiteral(" km");
    case 1:
        return QString::number(distance) + QStringLiteral(" miles");
    case 2:
        return QString::number(distance) + QStringLiteral(" nm");
    default:
        return std::nullopt;
    }
}

QString HeadingText(int degrees) {
    return QString::number(degrees) + QStringLiteral(" deg");
}

QString CountryLine(const Country &c) {
    return c.DXCC + QStringLiteral("   ") + c.Cntry;
}

QString InfoLine(const Country &c) {
    return QStringLiteral("Cnt: ") + c.Cnt + QStringLiteral("   CQ: ") + QString::number(c.Zone) +
           QStringLiteral("   ITU: ") + QString::number(c.ITU);
}

PlaceSun SunOfPlace(const QString &locator, int dayOfYear, int twilight) {
    PlaceSun s;
    s.rise = RiseText(locator, dayOfYear, kHorizon);
    s.set = SetText(locator, dayOfYear, kHorizon);
    // Needs s.rise, so it comes after the sunrise.
    s.twilight = TwilightLength(s.rise, locator, dayOfYear, twilight);
    return s;
}

// The time from the rise at the twilight angle to the sunrise passed in: 05:25 and 06:00 are 35
// minutes apart.
QString TwilightLength(const QString &riseText, const QString &locator, int dayOfYear, int twilight) {
    return Calculations::SubTimes(riseText, RiseText(locator, dayOfYear, twilight));
}

} // namespace tarvik::geo
