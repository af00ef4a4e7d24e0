#pragma once
// Sun times of a place as the tables show them: "HHMMz", "----" (the sun stays below the
// altitude all day), "++++" (it stays above), and lengths "h:mm" with the fixed texts
// "0:00", "24:00", "++++" and "----". A place without a valid six-character locator has no
// sun times: its cells stay empty and its lengths read "----".

#include <QString>

namespace tarvik::geo {

// Altitude of the sun's centre at sunrise and sunset.
constexpr double kHorizon = -0.8333333333;

QString RiseText(const QString &locator, int dayOfYear, double altitude);
QString SetText(const QString &locator, int dayOfYear, double altitude);
double Rise2(const QString &locator, int dayOfYear, double altitude); // hours, +-9999; NaN without locator
double Set2(const QString &locator, int dayOfYear, double altitude);

bool IsClockText(const QString &t);  // "HHMMz"
int ClockMinutes(const QString &t);  // minutes after midnight of "HHMMz"
QString LengthText(int minutes);     // "h:mm"
int LengthMinutes(const QString &t); // "h:mm" read back; a part without a number counts 0
// Twilight altitude of a popup index: 0 -6, 1 -12, 2 -18; other indexes keep `current`.
int TwilightOfIndex(int index, int current);

} // namespace tarvik::geo
