/*
 * Finds the times at which home and another place are in twilight together. SlotTable takes its
 * sun times from SunTable and adds heading and distance; the Recompute functions and RemeasureFrom
 * then update only the columns that a new day, altitude or home touches. ComputeSlots builds a
 * morning and an evening window for home and intersects each with the windows of the place. The
 * rows must have been measured from the same home and computed for the same day and altitude that
 * ComputeSlots is given.
 */
#include "tarvik/geo/Slots.h"

#include "tarvik/geo/SunTexts.h"

#include "common/country/Calculations.h"
#include "framework/core/Format.h"

#include <cmath>

namespace tarvik::geo {

namespace {

// The limits shut out kAlways and kNever, and isfinite shuts out NaN, while times below 0 or above
// 24 still pass.
bool IsTime(double v) {
    return std::isfinite(v) && v > -1000 && v < 1000;
}

QString Slot(double from, double to) {
    return Calculations::DezTime2String(from) + QLatin1Char('-') + Calculations::DezTime2String(to);
}

// The first test that holds gives the slot; the end is the earlier of the two ends (the
// area's on a tie).
struct Window {
    double start, end;
};

// Two windows overlap when one starts inside the other, so each area window gets two tests. With
// home 6.0 to 6.5 and an area morning of 6.2 to 7.0, the second test holds and the slot is 6.2 to
// 6.5. The area's morning is tried first, so an overlap with its evening as well is not reported.
QString FourWindowHalf(Window home, Window areaMorning, Window areaEvening) {
    const double hs = home.start, he = home.end;
    auto end = [&](double areaEnd) { return he < areaEnd ? he : areaEnd; };
    if (areaMorning.start <= hs && hs <= areaMorning.end)
        return Slot(hs, end(areaMorning.end));
    if (hs <= areaMorning.start && areaMorning.start <= he)
        return Slot(areaMorning.start, end(areaMorning.end));
    if (areaEvening.start <= hs && hs <= areaEvening.end)
        return Slot(hs, end(areaEvening.end));
    if (hs <= areaEvening.start && areaEvening.start <= he)
        return Slot(areaEvening.start, end(areaEvening.end));
    return QString();
}

// The same two tests for a place whose twilight is one unbroken window.
QString SingleWindowHalf(Window home, Window area) {
    const double hs = home.start, he = home.end;
    auto end = [&] { return he < area.end ? he : area.end; };
    if (area.start <= hs && hs <= area.end)
        return Slot(hs, end());
    if (hs <= area.start && area.start <= he)
        return Slot(area.start, end());
    return QString();
}

} // namespace

std::vector<SlotPlace> SlotTable(const std::vector<Place> &places, const QString &home, int dayOfYear,
                                 int twilight) {
    std::vector<SlotPlace> rows;
    rows.reserve(places.size());
    for (const SunRow &s : SunTable(places, dayOfYear, twilight))
        rows.push_back({s, QString(), QString()});
    RemeasureFrom(rows, home);
    return rows;
}

void RemeasureFrom(std::vector<SlotPlace> &rows, const QString &home) {
    for (SlotPlace &r : rows) {
        r.heading = QString::number(Calculations::CalcHeading(home, r.sun.locator));
        r.distance = QString::number(Calculations::CalcDist(home, r.sun.locator));
    }
}

// Heading and distance do not depend on the day and stay as they are.
void RecomputeSun(std::vector<SlotPlace> &rows, int dayOfYear, int twilight) {
    for (SlotPlace &r : rows) {
        r.sun.rise = Rise2(r.sun.locator, dayOfYear, kHorizon);
        r.sun.set = Set2(r.sun.locator, dayOfYear, kHorizon);
    }
    RecomputeSlotTwilight(rows, dayOfYear, twilight);
}

void RecomputeSlotTwilight(std::vector<SlotPlace> &rows, int dayOfYear, int twilight) {
    for (SlotPlace &r : rows) {
        r.sun.tlStart = Rise2(r.sun.locator, dayOfYear, twilight);
        r.sun.tlEnd = Set2(r.sun.locator, dayOfYear, twilight);
    }
}

QStringList DistanceFilterItems(int distancesIn) {
    switch (distancesIn) {
    case 0:
        return {">2.500km", ">5.000km", ">7.500km", ">10.000km", ">12.500km", ">15.000km"};
    case 1:
        return {">1.000m", ">3.000m", ">5.000m", ">7.500m", ">10.000m", ">12.000m"};
    case 2:
        return {">1.000nm", ">3.000nm", ">5.000nm", ">7.500nm", ">10.000nm", ">12.000nm"};
    default:
        return {};
    }
}

int DistanceThreshold(int index, const QString &item) {
    if (index <= 0)
        return 0;
    // Drops the leading ">" and the dots that group thousands, so ">2.500km" is read as 2500 and
    // not as 2.5.
    QString t = item.mid(1);
    t.remove(QLatin1Char('.'));
    return static_cast<int>(fw::ValInt(t));
}

SlotResult ComputeSlots(const QString &home, const std::vector<SlotPlace> &rows, int day, int twilight,
                        int threshold) {
    SlotResult out;
    // The texts serve the labels, and the decimal hours below serve the windows. The labels are
    // set before the early return, so a home without a sunrise still gets them.
    const QString sr = RiseText(home, day, kHorizon), ts = RiseText(home, day, twilight);
    const QString ss = SetText(home, day, kHorizon), te = SetText(home, day, twilight);
    out.sunriseLabel =
        QStringLiteral("SR: ") + sr + QStringLiteral(" (") + ts + QLatin1Char('-') + sr + QLatin1Char(')');
    out.sunsetLabel =
        QStringLiteral("SS: ") + ss + QStringLiteral(" (") + ss + QLatin1Char('-') + te + QLatin1Char(')');
    const double hSR = Rise2(home, day, kHorizon);
    double hTS = Rise2(home, day, twilight);
    const double hSS = Set2(home, day, kHorizon);
    double hTE = Set2(home, day, twilight);
    if (!IsTime(hSR)) {
        out.homeHasSunrise = false;
        return out;
    }
    // No full night at home: the morning gray line starts at the previous sunset and the evening
    // one lasts to the next sunrise.
    if (hTS == kAlways) {
        // With sunset at 22 and sunrise at 2.5 the morning window becomes -2 to 2.5 and the
        // evening one 22 to 26.5. This must happen before the windows are built, since kAlways is
        // no usable start.
        hTS = hSS - 24;
        hTE = hSR + 24;
    }
    const Window homeMorning{hTS, hSR}, homeEvening{hSS, hTE};
    for (const SlotPlace &p : rows) {
        // The distance is compared in the unit it was measured in, and a place exactly at the
        // threshold stays.
        if (fw::Val(p.distance) < threshold)
            continue;
        const SunRow &a = p.sun;
        const bool riseTime = IsTime(a.rise), twilightTime = IsTime(a.tlStart);
        QString morning, evening;
        if (riseTime && twilightTime) {
            const Window am{a.tlStart, a.rise}, ae{a.set, a.tlEnd};
            morning = FourWindowHalf(homeMorning, am, ae);
            evening = FourWindowHalf(homeEvening, am, ae);
        } else if (a.rise == kNever && twilightTime) {
            // The sun stays below the horizon but passes the twilight altitude, so the place has
            // one window around its noon.
            const Window w{a.tlStart, a.tlEnd};
            morning = SingleWindowHalf(homeMorning, w);
            evening = SingleWindowHalf(homeEvening, w);
        } else if (riseTime && a.tlStart == kAlways) {
            // A white night: from the sunset of the day to the sunrise of the next.
            const Window w{a.set, a.rise + 24};
            morning = SingleWindowHalf(homeMorning, w);
            evening = SingleWindowHalf(homeEvening, w);
        } else if (a.rise == kNever && a.tlStart == kAlways) {
            // The place is in twilight all day, so the home windows alone set the slots.
            morning = Slot(homeMorning.start, homeMorning.end);
            evening = Slot(homeEvening.start, homeEvening.end);
        }
        // Other combinations, such as a sun that stays up all day, leave both halves empty and
        // drop the place. One filled half is enough for a line.
        if (morning.isEmpty() && evening.isEmpty())
            continue;
        out.lines.push_back({a.dxcc, a.name, p.heading, p.distance, morning, evening});
    }
    return out;
}

bool SlotHolds(const QString &slot, const QString &now) {
    // Two times of five characters and the hyphen make 11; an empty slot ends here.
    if (slot.size() < 11)
        return false;
    const QString from = slot.left(5), to = slot.right(5);
    // Comparing text works because the times have a fixed width with leading zeros: "0755z" sorts
    // between "0730z" and "0800z".
    return QString::compare(now, from, Qt::CaseInsensitive) >= 0 &&
           QString::compare(now, to, Qt::CaseInsensitive) <= 0;
}

} // namespace tarvik::geo
