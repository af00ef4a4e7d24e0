// Maidenhead locator <-> coordinates. Pure functions, free of the framework
// (the country-file generator uses them).

#include "common/country/Calculations.h"

#include <cmath>

namespace Calculations {

namespace {
// GetLong and GetLat turn a locator into radians, while CalcLocator takes degrees, longitude
// first, and builds the six characters. The readers do not validate and count from capital
// letters, whereas CheckLocatorIsValid also accepts lower case, so such text must be upper-cased
// before it is read.
constexpr double kPi = 3.141592653589793;
int Code(const QString &s, int pos) {
    // A position past the end reads as 0, which avoids an access out of range but still enters the
    // sum.
    return pos < s.size() ? s.at(pos).unicode() : 0;
}
} // namespace

double GetLong(const QString &locator) {
    // The last term moves the point to the middle of the smallest square: JO62QM gives 0 + 12 +
    // 16/12 + 1/24 = 13.375 degrees.
    const double deg = (Code(locator, 0) - 65) * 20 - 180 + (Code(locator, 2) - 48) * 2 +
                       (Code(locator, 4) - 65) / 12.0 + 1.0 / 24.0;
    return deg * kPi / 180.0;
}

double GetLat(const QString &locator) {
    const double deg = (Code(locator, 1) - 65) * 10 - 90 + (Code(locator, 3) - 48) +
                       (Code(locator, 5) - 65) / 24.0 + 1.0 / 48.0;
    return deg * kPi / 180.0;
}

QString CalcLocator(double longitude, double latitude) {
    double m = longitude + 180.0;
    // Longitude must stay below 180 and latitude below 90: 180 would give index 18 and the letter
    // S, which CheckLocatorIsValid refuses.
    const int i = static_cast<int>(std::floor(m / 20.0));
    double v = latitude + 90.0;
    const int j = static_cast<int>(std::floor(v / 10.0));
    m -= 20.0 * i;
    const int k = static_cast<int>(std::floor(m / 2.0));
    const double lonRest = (m - 2.0 * k) * 12.0;
    v -= 10.0 * j;
    const int n = static_cast<int>(std::floor(v));
    const double latRest = (v - n) * 24.0;
    QString r;
    r += QChar(65 + i);
    r += QChar(65 + j);
    r += QChar(48 + k);
    r += QChar(48 + n);
    r += QChar(65 + static_cast<int>(std::floor(lonRest)));
    r += QChar(65 + static_cast<int>(std::floor(latRest)));
    return r;
}

bool CheckLocatorIsValid(const QString &text) {
    if (text.size() != 6)
        return false;
    const QString t = text.toUpper();
    auto in = [&](int pos, char lo, char hi) {
        const ushort c = t.at(pos).unicode();
        return c >= static_cast<ushort>(lo) && c <= static_cast<ushort>(hi);
    };
    return in(0, 'A', 'R') && in(1, 'A', 'R') && in(2, '0', '9') && in(3, '0', '9') && in(4, 'A', 'X') &&
           in(5, 'A', 'X');
}

} // namespace Calculations
