// Distance, heading, midpoint and the world map's Mercator transform.

#include "common/country/Calculations.h"
#include "common/country/CountryEnvironment.h"

#include <algorithm>
#include <cmath>

namespace Calculations {

// Points on the globe come in as six-place locators, read in radians through GetLat and GetLong,
// or as Coordinates in degrees, which are divided by kDeg first. Both distance functions share
// CentralAngle; CalcDist alone depends on the user's settings. The two map functions are inverses
// that read the four variables below, which must be set before either is called.
qint32 MapCenterFromLeft = 0;
qint32 MapCenterFromTop = 0;
double PixelProGrad = 0;
double RadiusInPx = 0;

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = 57.29577951308232; // 180 / pi
constexpr double kKmPerDegree = 111.2;

// Central angle in radians; the cosine is kept inside -1..1 so that equal or
// antipodal points never give NaN.
double CentralAngle(double lat1, double lon1, double lat2, double lon2) {
    const double c =
        std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon2 - lon1);
    return std::acos(std::clamp(c, -1.0, 1.0));
}

qint32 RoundToInt(double v) {
    return static_cast<qint32>(std::lround(v));
}
} // namespace

qint32 CalcDist(const QString &fromLocator, const QString &toLocator) {
    // Only the length is checked, so the characters must be valid already; 0 stands for a distance
    // that could not be computed.
    if (fromLocator.size() != 6 || toLocator.size() != 6)
        return 0;
    const double c =
        CentralAngle(GetLat(fromLocator), GetLong(fromLocator), GetLat(toLocator), GetLong(toLocator));
    // The angle goes from radians to degrees to kilometres: 0.1 rad is 5.73 degrees or 637.1 km,
    // and 395.9 after the division in case 1.
    double d = c * kKmPerDegree * 180.0 / kPi;
    const auto &env = CountryEnv::Env();
    switch (env.DistancesIn()) {
    case 1:
        d /= 1.609344;
        break;
    case 2:
        d /= 1.852;
        break;
    default:
        break;
    }
    // A contest distance is cut and raised by one after the unit conversion, so 12.0 and 12.9 both
    // give 13 and two equal locators give 1, not 0.
    if (env.VHFContest())
        return static_cast<qint32>(std::floor(d)) + 1;
    return RoundToInt(d);
}

qint32 CalcHeading(const QString &fromLocator, const QString &toLocator) {
    if (fromLocator.size() != 6 || toLocator.size() != 6)
        return 0;
    const double p1 = GetLat(fromLocator), l1 = GetLong(fromLocator);
    const double p2 = GetLat(toLocator), l2 = GetLong(toLocator);
    const double dl = l2 - l1;
    // This atan2 counts from south, and subtracting it from 180 turns it into a compass bearing:
    // due north gives 180 - 180 = 0, due east 180 - 90 = 90. Rounding can return 360 as well as 0
    // for north.
    const double h =
        180.0 - std::atan2(std::sin(dl), std::sin(p1) * std::cos(dl) - std::cos(p1) * std::tan(p2)) * kDeg;
    return RoundToInt(h);
}

Coordinates CalcMidPoint(const Coordinates &a, const Coordinates &b) {
    const double pa = a.lat / kDeg, la = a.lon / kDeg;
    const double pb = b.lat / kDeg, lb = b.lon / kDeg;
    const double bx = std::cos(pb) * std::cos(lb - la);
    const double by = std::cos(pb) * std::sin(lb - la);
    const double pm = std::atan2(std::sin(pa) + std::sin(pb),
                                 std::sqrt((std::cos(pa) + bx) * (std::cos(pa) + bx) + by * by));
    const double lm = la + std::atan2(by, std::cos(pa) + bx);
    Coordinates r;
    r.lat = pm * kDeg;
    r.lon = lm * kDeg;
    // The sum can pass the date line: on the equator, 170 and -160 meet at 170 + 15 = 185, which
    // becomes -175.
    if (r.lon > 180)
        r.lon -= 360;
    if (r.lon < -180)
        r.lon += 360;
    return r;
}

// Takes degrees and returns kilometres rounded to nearest, whatever unit or contest setting
// CalcDist would apply.
qint32 CalcDistTwo(const Coordinates &a, const Coordinates &b) {
    const double c = CentralAngle(a.lat / kDeg, a.lon / kDeg, b.lat / kDeg, b.lon / kDeg);
    return RoundToInt(c * kKmPerDegree * 180.0 / kPi);
}

Coordinates CoordToMercator(double latitude, double longitude) {
    const double y =
        MapCenterFromTop - std::log(std::tan(latitude * kPi / 180.0 / 2.0 + kPi / 4.0)) * RadiusInPx;
    // Longitudes west of -169 are drawn at the right edge of the map: -175 becomes 185.
    if (longitude < -169)
        longitude += 360;
    const double x = longitude * PixelProGrad + MapCenterFromLeft;
    Coordinates r;
    // The result holds pixels, not degrees: lat carries y, growing downwards, and lon carries x. A
    // value that is not finite, as can happen at a pole, is passed on.
    r.lat = std::isfinite(y) ? std::round(y) : y;
    r.lon = std::isfinite(x) ? std::round(x) : x;
    return r;
}

Coordinates MercatorToCoord(qint32 x, qint32 y) {
    Coordinates r;
    // A scale still at 0 gives 0 instead of a division by zero. The wrap below undoes the shift
    // made by CoordToMercator, so 185 reads as -175 again.
    double lon = PixelProGrad != 0 ? (x - MapCenterFromLeft) / PixelProGrad : 0;
    if (lon < -180)
        lon += 360;
    if (lon > 180)
        lon -= 360;
    const double lat =
        RadiusInPx != 0
            ? (2.0 * std::atan(std::exp((MapCenterFromTop - y) / RadiusInPx)) - kPi / 2.0) * 180.0 / kPi
            : 0;
    r.lat = lat;
    r.lon = lon;
    return r;
}

} // namespace Calculations
