/*
 * Guards the country library's sun calculations behind a usable locator and converts between the
 * table texts and minutes. The rise and set functions come in pairs, one giving cell text and one
 * giving hours, and both forms signal a missing locator in their own way. Clock texts have to pass
 * the format test before they are turned into minutes.
 */
#include "tarvik/geo/SunTexts.h"

#include "tarvik/geo/Places.h"

#include "common/country/Calculations.h"
#include "framework/core/Format.h"

#include <cmath>
#include <limits>

namespace tarvik::geo {

QString RiseText(const QString &locator, int dayOfYear, double altitude) {
    const QString l = UsableLocator(locator);
    return l.isEmpty() ? QString() : Calculations::CalcSunRise(l, dayOfYear, altitude);
}

QString SetText(const QString &locator, int dayOfYear, double altitude) {
    const QString l = UsableLocator(locator);
    return l.isEmpty() ? QString() : Calculations::CalcSunSet(l, dayOfYear, altitude);
}

double Rise2(const QString &locator, int dayOfYear, double altitude) {
    const QString l = UsableLocator(locator);
    // NaN keeps "no locator" apart from the 9999 values, and it fails every ordered comparison.
    return l.isEmpty() ? std::numeric_limits<double>::quiet_NaN()
                       : Calculations::CalcSunRise2(l, dayOfYear, altitude);
}

double Set2(const QString &locator, int dayOfYear, double altitude) {
    const QString l = UsableLocator(locator);
    return l.isEmpty() ? std::numeric_limits<double>::quiet_NaN()
                       : Calculations::CalcSunSet2(l, dayOfYear, altitude);
}

bool IsClockText(const QString &t) {
    // The length test alone turns away empty cells, "----" and "++++".
    if (t.size() != 5)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!t.at(i).isDigit())
            return false;
    return true;
}

int ClockMinutes(const QString &t) {
    // "0635z" gives 6 * 60 + 35 = 395; text that is not digits would silently count as 0.
    return t.left(2).toInt() * 60 + t.mid(2, 2).toInt();
}

QString LengthText(int minutes) {
    if (minutes < 0)
        minutes = 0;
    return QString::number(minutes / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

int LengthMinutes(const QString &t) {
    const int colon = int(t.indexOf(QLatin1Char(':')));
    const QString hours = colon >= 0 ? t.left(colon) : t;
    const int h = static_cast<int>(fw::ValInt(hours));
    // Minutes are the last two characters, so "7:05" gives 425; without a colon the whole text is
    // hours.
    const int m = colon >= 0 ? static_cast<int>(fw::ValInt(t.right(2))) : 0;
    return h * 60 + m;
}

int TwilightOfIndex(int index, int current) {
    switch (index) {
    case 0:
        return -6;
    case 1:
        return -12;
    case 2:
        return -18;
    default:
        return current;
    }
}

} // namespace tarvik::geo
