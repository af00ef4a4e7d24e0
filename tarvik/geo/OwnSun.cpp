/*
 * Makes the line of the own sun times as text and tests a time against its two twilight windows.
 * InOwnGrayLine reads the four time texts that MakeOwnSunLine stored, not the joined line.
 */
#include "tarvik/geo/OwnSun.h"

#include "tarvik/geo/SunTexts.h"

namespace tarvik::geo {

namespace {

bool InWindow(const QString &start, const QString &end, const QString &now) {
    if (!IsClockText(start) || !IsClockText(end) || !IsClockText(now))
        return false;
    const int s = ClockMinutes(start), e = ClockMinutes(end), n = ClockMinutes(now);
    // A start after the end means the window crosses midnight: 2350z to 0020z is 1430 to 20, and
    // 0010z (10) matches through n <= e.
    return s <= e ? (n >= s && n <= e) : (n >= s || n <= e);
}

} // namespace

OwnSunLine MakeOwnSunLine(const QString &locator, int dayOfYear, int twilightDegrees) {
    OwnSunLine l;
    l.twilightStart = RiseText(locator, dayOfYear, twilightDegrees);
    // The first time doubles as the locator check, so the line text stays empty too.
    if (l.twilightStart.isEmpty())
        return l; // no usable locator
    l.sunrise = RiseText(locator, dayOfYear, kHorizon);
    l.sunset = SetText(locator, dayOfYear, kHorizon);
    l.twilightEnd = SetText(locator, dayOfYear, twilightDegrees);
    QString suffix;
    if (twilightDegrees == -6)
        suffix = QStringLiteral(" (civil)");
    else if (twilightDegrees == -12)
        suffix = QStringLiteral(" (naut.)");
    else if (twilightDegrees == -18)
        suffix = QStringLiteral(" (astro.)");
    l.text = QStringLiteral("SR: ") + l.twilightStart + QLatin1Char('-') + l.sunrise +
             QStringLiteral("   SS: ") + l.sunset + QLatin1Char('-') + l.twilightEnd + suffix;
    return l;
}

bool InOwnGrayLine(const OwnSunLine &line, const QString &now) {
    return InWindow(line.twilightStart, line.sunrise, now) || InWindow(line.sunset, line.twilightEnd, now);
}

} // namespace tarvik::geo
