/*
 * Builds the rows of the direction table as text and derives the length cells from cells already
 * in the row. DirectionTable makes each row with DirectionRow, then FillLengths fills the two
 * cells left empty. RecomputeDawn and InGrayLine later work from the row itself, so its sunrise,
 * sunset, dawn and locator cells are the only stored state. InGrayLine needs the day and altitude
 * the row was last computed with, because it computes the end of twilight anew.
 */
#include "tarvik/geo/DirectionTable.h"

#include "tarvik/geo/SunTexts.h"

#include "common/country/Calculations.h"
#include "framework/core/Format.h"

namespace tarvik::geo {

namespace {
const QString kBelow = QStringLiteral("----");
const QString kAbove = QStringLiteral("++++");

int Sign(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

QStringList DirectionRow(const Place &place, const QString &viewpoint, int dayOfYear, int twilight) {
    QStringList row;
    row.reserve(kDirectionColumns);
    const QString &l = place.locator;
    // The order must match DirectionColumn. The two empty texts hold the places of twilight and
    // daylight, so that the dawn lands in cell 11 and the locator in cell 12.
    row << place.dxcc << place.name << place.cnt << place.zone << place.itu
        << QString::number(Calculations::CalcHeading(viewpoint, l))
        << QString::number(Calculations::CalcDist(viewpoint, l)) << RiseText(l, dayOfYear, kHorizon)
        << SetText(l, dayOfYear, kHorizon) << QString() << QString() << RiseText(l, dayOfYear, twilight) << l;
    return row;
}

std::vector<QStringList> DirectionTable(const std::vector<Place> &places, const QString &viewpoint,
                                        int dayOfYear, int twilight) {
    std::vector<QStringList> rows;
    rows.reserve(places.size());
    for (const Place &p : places) {
        rows.push_back(DirectionRow(p, viewpoint, dayOfYear, twilight));
        FillLengths(rows.back(), dayOfYear, twilight);
    }
    return rows;
}

QString DaylightText(const QString &rise, const QString &set) {
    if (rise == kBelow)
        return QStringLiteral("0:00");
    if (rise == kAbove)
        return QStringLiteral("24:00");
    if (!IsClockText(rise) || !IsClockText(set))
        return kBelow;
    int d = ClockMinutes(set) - ClockMinutes(rise);
    // In UTC the sun may set before it rises: rise 2000z and set 0600z give 360 - 1200 = -840, and
    // a day more makes 600 minutes.
    if (d < 0)
        d += 24 * 60;
    // Equal texts do not tell no daylight from a whole day, so no length is given.
    return d == 0 ? kBelow : LengthText(d);
}

QString TwilightText(const QString &dawn, const QString &rise, const QString &set, const QString &locator,
                     int dayOfYear, int twilight) {
    if (dawn == kBelow)
        return QStringLiteral("0:00");
    // It never gets fully dark, so twilight fills the time from sunset to sunrise, or the whole
    // day when the sun does not rise.
    if (dawn == kAbove) {
        if (rise == kAbove)
            return kAbove;
        if (rise == kBelow)
            return QStringLiteral("24:00");
        return Calculations::SubTimes(rise, set);
    }
    if (!IsClockText(dawn))
        return kBelow;
    if (rise == kBelow)
        return Calculations::SubTimes(SetText(locator, dayOfYear, twilight), dawn);
    return Calculations::SubTimes(rise, dawn);
}

void FillLengths(QStringList &row, int dayOfYear, int twilight) {
    row[kColDaylight] = DaylightText(row.at(kColRise), row.at(kColSet));
    row[kColTwilight] = TwilightText(row.at(kColDawn), row.at(kColRise), row.at(kColSet), row.at(kColLocator),
                                     dayOfYear, twilight);
}

// Daylight depends on sunrise and sunset alone, so that cell stays as it is.
void RecomputeDawn(QStringList &row, int dayOfYear, int twilight) {
    row[kColDawn] = RiseText(row.at(kColLocator), dayOfYear, twilight);
    row[kColTwilight] = TwilightText(row.at(kColDawn), row.at(kColRise), row.at(kColSet), row.at(kColLocator),
                                     dayOfYear, twilight);
}

bool InGrayLine(const QStringList &row, int m, int dayOfYear, int twilight) {
    const QString &length = row.at(kColTwilight);
    const int t = LengthMinutes(length);
    if (t < 1)
        return false;
    if (length == QLatin1String("24:00"))
        return true;
    const QString &rise = row.at(kColRise);
    if (rise != kBelow) {
        if (!IsClockText(rise) || !IsClockText(row.at(kColSet)))
            return false;
        const int s = ClockMinutes(rise);
        // The ends do not count: with sunrise at 0600z (360) and a length of 30, minutes 331 to
        // 359 match. The evening window below takes the morning's length instead of computing its
        // own.
        if (s - t < m && m < s)
            return true;
        const int e = ClockMinutes(row.at(kColSet));
        return e < m && m < e + t;
    }
    // Without a sunrise, morning and evening twilight join into one window around noon.
    const QString &dawn = row.at(kColDawn);
    const QString end = SetText(row.at(kColLocator), dayOfYear, twilight);
    if (!IsClockText(dawn) || !IsClockText(end))
        return false;
    return ClockMinutes(dawn) < m && m < ClockMinutes(end);
}

std::optional<int> CompareDirectionCells(int column, const QString &a, const QString &b) {
    if (column >= kColCq && column <= kColSet)
        return Sign(fw::Val(a), fw::Val(b));
    if (column == kColTwilight || column == kColDaylight) {
        // Dropping the colon keeps the order of lengths: "9:05" becomes 905 and "10:00" becomes
        // 1000.
        auto number = [](QString t) {
            const qsizetype colon = t.indexOf(QLatin1Char(':'));
            if (colon >= 0)
                t.remove(colon, 1);
            return fw::Val(t);
        };
        return Sign(number(a), number(b));
    }
    return std::nullopt;
}

QString DirectionTitle(const QString &call, const QString &viewpoint) {
    return QStringLiteral("Directions and distances seen from ") + call + QStringLiteral(" (") + viewpoint +
           QLatin1Char(')');
}

} // namespace tarvik::geo
