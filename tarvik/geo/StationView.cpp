/*
 * Hands out station values from one process-wide function slot, falling back to defaults while it
 * is empty, and turns clock readings and list indexes into dates.
 */
#include "tarvik/geo/StationView.h"

#include "common/country/CountryEnvironment.h"
#include "framework/core/Clock.h"

namespace tarvik::geo {

namespace {
std::function<StationView()> &Source() {
    static std::function<StationView()> source;
    return source;
}
} // namespace

StationView StationNow() {
    if (Source())
        return Source()();
    StationView s;
    s.DistancesIn = CountryEnv::Env().DistancesIn();
    return s;
}

void SetStationSource(std::function<StationView()> source) {
    Source() = std::move(source);
}

QDateTime UtcNow(int utcOffsetMinutes) {
    const QDateTime local = fw::Now();
    // The local wall time is only labelled UTC, then shifted: 14:30 at offset 120 becomes 12:30
    // UTC.
    return QDateTime(local.date(), local.time(), Qt::UTC).addSecs(-qint64(utcOffsetMinutes) * 60);
}

QDate ChosenDate(int year, int monthIndex, int dayIndex) {
    const int month = qBound(1, monthIndex + 1, 12);
    const int day = qBound(1, dayIndex + 1, 31);
    // Counting on from day 1 avoids the invalid QDate that 31 April would give.
    return QDate(year, month, 1).addDays(day - 1);
}

} // namespace tarvik::geo
