#pragma once
// What the tool windows of this folder read of the main window's state: the own call and
// locator, the clock offsets and the distance unit. The program installs a source that reads
// the main window; without one the own call and locator are empty, the offsets 0 and the
// unit that of the country library's environment.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace tarvik::geo {

struct StationView {
    QString MyCall;
    QString MyLocator;
    int utcOffset = 0;        // minutes: local time minus UTC
    int ServerTimeOffset = 0; // seconds: the log database's clock minus the computer's
    int DistancesIn = 0;      // 0 km, 1 statute miles, 2 nautical miles
};

// The values now.
StationView StationNow();
// Installs the source (an empty function restores the default).
void SetStationSource(std::function<StationView()> source);

// The default locator of the windows when no own locator is known.
inline const QString kDefaultLocator = QStringLiteral("LL55AA");

// The computer's local date and time less utcOffset minutes: the UTC wall clock.
QDateTime UtcNow(int utcOffsetMinutes);
// The day `dayIndex` + 1 of month `monthIndex` + 1 of `year`; a day the month lacks carries
// into the next month (31 April is 1 May, 30 February 2 or 1 March).
QDate ChosenDate(int year, int monthIndex, int dayIndex);

} // namespace tarvik::geo
