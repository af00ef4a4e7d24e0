#pragma once
// The own sunrise and sunset line at the foot of the main window: when the morning twilight
// begins and the sun rises, when it sets and the evening twilight ends, at the own locator on
// the current UTC day; and whether a time lies in one of those two gray-line windows.

#include <QString>

namespace tarvik::geo {

struct OwnSunLine {
    // "HHMMz", or "----" (the sun stays below the altitude all day) or "++++" (above it).
    QString twilightStart, sunrise, sunset, twilightEnd;
    // "SR: 0547z-0621z   SS: 1802z-1836z (civil)"; empty without a usable own locator.
    QString text;
};

// The line for the locator on the day of the year, the twilight ending at twilightDegrees
// (-6 civil, -12 nautical, -18 astronomical; another value adds no suffix).
OwnSunLine MakeOwnSunLine(const QString &locator, int dayOfYear, int twilightDegrees);

// The time "HHMMz" lies in the morning window (twilight start to sunrise) or the evening
// window (sunset to twilight end), both ends included. A window that runs over 0000z wraps; a
// window with a "----" or "++++" end is none.
bool InOwnGrayLine(const OwnSunLine &line, const QString &now);

} // namespace tarvik::geo
