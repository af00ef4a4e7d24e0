/*
 * Computes decimal sun times per place and picks the places that are in twilight at a given hour.
 * SunTable fills the horizon times and leaves the twilight times to RecomputeTwilight, which can
 * also run alone when only the altitude changes. EvaluateGrayLine sorts each time into a Kind
 * first, so that the marker values never enter the arithmetic.
 */
#include "tarvik/geo/GrayLine.h"

#include "tarvik/geo/SunTexts.h"

#include "common/country/Calculations.h"
#include "framework/core/Format.h"

#include <cmath>

namespace tarvik::geo {

namespace {

enum class Kind { Time, Above, Below, None };

// NaN equals nothing, itself included, so without its own test it would pass as a time.
Kind KindOf(double v) {
    if (std::isnan(v))
        return Kind::None;
    if (v == kAlways)
        return Kind::Above;
    if (v == kNever)
        return Kind::Below;
    return Kind::Time;
}

} // namespace

std::vector<SunRow> SunTable(const std::vector<Place> &places, int dayOfYear, int twilight) {
    std::vector<SunRow> rows;
    rows.reserve(places.size());
    for (const Place &p : places) {
        SunRow r;
        r.dxcc = p.dxcc;
        r.name = p.name;
        r.locator = p.locator;
        r.rise = Rise2(p.locator, dayOfYear, kHorizon);
        r.set = Set2(p.locator, dayOfYear, kHorizon);
        rows.push_back(r);
    }
    RecomputeTwilight(rows, dayOfYear, twilight);
    return rows;
}

void RecomputeTwilight(std::vector<SunRow> &rows, int dayOfYear, int twilight) {
    for (SunRow &r : rows) {
        r.tlStart = Rise2(r.locator, dayOfYear, twilight);
        r.tlEnd = Set2(r.locator, dayOfYear, twilight);
    }
}

QString SunCellText(double hours) {
    switch (KindOf(hours)) {
    case Kind::Above:
        return QStringLiteral("++++");
    case Kind::Below:
        return QStringLiteral("----");
    case Kind::None:
        return QString();
    case Kind::Time:
        break;
    }
    return fw::Format(hours, QStringLiteral("-0.0######"));
}

std::vector<GrayLineEntry> EvaluateGrayLine(const std::vector<SunRow> &rows, double t) {
    std::vector<GrayLineEntry> out;
    auto add = [&](const SunRow &r, const QString &text) { out.push_back({r.dxcc, r.name, text}); };
    for (const SunRow &r : rows) {
        const Kind horizon = KindOf(r.rise), dusk = KindOf(r.tlStart);
        if (horizon == Kind::Time && dusk == Kind::Time) {
            const double a = r.tlStart, rise = r.rise, s = r.set, e = r.tlEnd;
            // Times may lie outside 0 to 24, so the morning is also tried a day later: a window of
            // -0.5 to 0.2 holds 23.7 as 23.5 to 24.2. The evening is also tried a day earlier.
            if ((a <= t && t <= rise) || (a + 24 <= t && t <= rise + 24))
                add(r, Calculations::SubTimes2(rise, t) + QStringLiteral(" until sunrise"));
            else if ((s <= t && t <= e) || (s - 24 <= t && t <= e - 24))
                add(r, Calculations::SubTimes2(e, t) + QStringLiteral(" until full dark"));
        } else if (horizon == Kind::Below && dusk == Kind::Above) {
            // The sun neither reaches the horizon nor sinks below the twilight altitude.
            add(r, QStringLiteral("Always in gray line"));
        } else if (horizon == Kind::Below && dusk == Kind::Time) {
            const double a = r.tlStart, e = r.tlEnd;
            // Twilight without a sunrise is one window, tried on the day itself, a day later and a
            // day earlier.
            if ((a < t && t < e) || (a + 24 < t && t < e + 24) || (a - 24 < t && t < e - 24))
                add(r, Calculations::SubTimes2(e, t) + QStringLiteral(" until full dark, no SR/SS"));
        } else if (horizon == Kind::Time && dusk == Kind::Above) {
            const double rise = r.rise, s = r.set;
            // Without full night the gray line runs from sunset to the next sunrise: for 22 and 2
            // that is -2 to 2 or 22 to 26.
            if ((s - 24 < t && t < rise) || (s < t && t < rise + 24))
                add(r, Calculations::SubTimes2(rise, t) + QStringLiteral(" until sunrise, no night"));
        }
    }
    return out;
}

} // namespace tarvik::geo
