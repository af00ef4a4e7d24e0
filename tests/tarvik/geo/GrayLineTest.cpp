// The gray-line list: the sun table of the places and the evaluation at a moment, checked case
// by case and against the NOAA almanac computation.
#include "tests/tarvik/geo/GeoTestSupport.h"

#include "tarvik/geo/GrayLine.h"
#include "tarvik/geo/SunTexts.h"

using namespace tarvik::geo;

namespace {

// Hours are UTC. A twilight start may be negative and an end may exceed 24 when it falls on the
// neighbouring day; kNever and kAlways stand in for events that do not happen.
SunRow Row(double rise, double set, double tlStart, double tlEnd) {
    SunRow r;
    r.dxcc = "X";
    r.name = "Place";
    r.locator = "JO51AA";
    r.rise = rise;
    r.set = set;
    r.tlStart = tlStart;
    r.tlEnd = tlEnd;
    return r;
}

// Gives the text for one row at hour t, or "-" if the row is not listed. The check for an empty
// result comes first because front() on an empty vector is undefined.
QString At(const SunRow &r, double t) {
    const std::vector<GrayLineEntry> e = EvaluateGrayLine({r}, t);
    return e.empty() ? QStringLiteral("-") : e.front().time;
}

TEST(GrayLineEvaluation, TheCasesOfTheSunTable) {
    const SunRow day = Row(6, 18, 5.5, 18.5);
    EXPECT_EQ(At(day, 6), "0:00 until sunrise");
    // Both ends of the morning window count: 5.5 is listed with the full half hour and 6 with
    // nothing left.
    EXPECT_EQ(At(day, 5.5), "0:30 until sunrise");
    EXPECT_EQ(At(day, 6.01), "-");
    EXPECT_EQ(At(day, 18.25), "0:15 until full dark");
    EXPECT_EQ(At(day, 12), "-");

    // Morning twilight before 0 UTC, evening twilight past 24 UTC.
    const SunRow early = Row(0.4, 12, -0.5, 13);
    // Hour 23.6 has to be read as -0.4 to meet a twilight that starts at -0.5; from there to the
    // rise at 0.4 is 0.8 hours, or 48 minutes.
    EXPECT_EQ(At(early, 23.6), "0:48 until sunrise");
    EXPECT_EQ(At(early, 0.2), "0:12 until sunrise");
    const SunRow late = Row(9, 23.5, 8, 24.6);
    EXPECT_EQ(At(late, 23.8), "0:48 until full dark");
    // Here the moment moves forward instead: 0.3 becomes 24.3, 18 minutes before 24.6, whereas 0.7
    // becomes 24.7 and is past the end.
    EXPECT_EQ(At(late, 0.3), "0:18 until full dark");
    EXPECT_EQ(At(late, 0.7), "-");

    EXPECT_EQ(At(Row(kNever, kNever, kAlways, kAlways), 3.3), "Always in gray line");
    // Without a sunrise the single twilight spell from 22 to 25 is used, and its two ends do not
    // count.
    const SunRow noon = Row(kNever, kNever, 22, 25);
    EXPECT_EQ(At(noon, 23), "2:00 until full dark, no SR/SS");
    EXPECT_EQ(At(noon, 0.5), "0:30 until full dark, no SR/SS");
    EXPECT_EQ(At(noon, 22), "-");
    EXPECT_EQ(At(noon, 1), "-");
    // Twilight lasts all night, so the time left runs to the next sunrise: from 22 to 26 is four
    // hours. Hour 12 is plain daylight.
    const SunRow white = Row(2, 21, kAlways, kAlways);
    EXPECT_EQ(At(white, 22), "4:00 until sunrise, no night");
    EXPECT_EQ(At(white, 1), "1:00 until sunrise, no night");
    EXPECT_EQ(At(white, 12), "-");
    EXPECT_EQ(At(Row(kAlways, kAlways, kAlways, kAlways), 12), "-");
    EXPECT_EQ(At(Row(kNever, kNever, kNever, kNever), 12), "-");
    // Hours that are not a number must leave the place unlisted, not match some window by
    // accident.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(At(Row(nan, nan, nan, nan), 12), "-");
    // 1 h 59 min 45 s left reads 2:00.
    EXPECT_EQ(At(Row(8, 18, 6, 19), 8 - (119.75 / 60)), "2:00 until sunrise");
}

TEST(GrayLineEvaluation, SunCellTexts) {
    EXPECT_EQ(SunCellText(5.25), "5.25");
    EXPECT_EQ(SunCellText(14), "14.0");
    EXPECT_EQ(SunCellText(-3.5), "-3.5");
    EXPECT_EQ(SunCellText(kAlways), "++++");
    EXPECT_EQ(SunCellText(kNever), "----");
}

// A place is listed in the middle of its morning and evening gray line as the almanac gives
// them, with the time left to sunrise or full dark within two minutes, and not at noon.
TEST(GrayLineEvaluation, MembershipAgainstTheAlmanac) {
    const struct {
        const char *loc;
        int month, day;
        int twilight;
    } cases[] = {{"FI09QV", 3, 20, -6},   {"OJ11WI", 8, 1, -12},  {"IO91WM", 6, 21, -6},
                 {"IO91WM", 12, 21, -18}, {"QF56OD", 12, 21, -6}, {"FN30AS", 6, 21, -12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.loc) + " " + std::to_string(c.month));
        const geotest::LatLon p = geotest::CentreOf(c.loc);
        const int day = QDate(2024, c.month, c.day).dayOfYear();
        Place place{"X", c.loc, "", "", "", c.loc};
        const std::vector<SunRow> table = SunTable({place}, day, c.twilight);
        // The optionals are dereferenced unchecked, so a new case needs a place, day and altitude
        // at which the sun really crosses both the horizon and the twilight altitude.
        const double rise = *geotest::NoaaEvent(p.lat, p.lon, day, -0.8333, true);
        const double dawn = *geotest::NoaaEvent(p.lat, p.lon, day, c.twilight, true);
        const double set = *geotest::NoaaEvent(p.lat, p.lon, day, -0.8333, false);
        const double dusk = *geotest::NoaaEvent(p.lat, p.lon, day, c.twilight, false);
        // Middle of a span that may pass midnight: for 23.5 and 0.3 the end becomes 24.3 and the
        // middle 23.9. A middle of 24 or more is brought back into the day.
        auto mid = [](double a, double b) {
            double m = (a + (b < a ? b + 24 : b)) / 2;
            return m >= 24 ? m - 24 : m;
        };
        const double morning = mid(dawn, rise), evening = mid(set, dusk);
        const std::vector<GrayLineEntry> m = EvaluateGrayLine(table, morning);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_TRUE(m[0].time.endsWith(" until sunrise"));
        const double leftM = LengthMinutes(m[0].time.section(' ', 0, 0));
        // Adding 24 hours before the remainder keeps the difference positive: a rise at 0.3 seen
        // from 23.9 gives 24 minutes.
        EXPECT_NEAR(leftM, std::fmod((rise - morning + 24) * 60, 1440), 2.0);
        const std::vector<GrayLineEntry> e = EvaluateGrayLine(table, evening);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_TRUE(e[0].time.endsWith(" until full dark"));
        EXPECT_NEAR(LengthMinutes(e[0].time.section(' ', 0, 0)), std::fmod((dusk - evening + 24) * 60, 1440),
                    2.0);
        EXPECT_TRUE(EvaluateGrayLine(table, mid(rise, set)).empty());
    }
}

TEST(GrayLineEvaluation, TwilightRecomputationChangesOnlyTwilight) {
    Place place{"VK", "Queensland", "", "", "", "QG62LO"};
    std::vector<SunRow> t = SunTable({place}, 100, -6);
    // Copied before RecomputeTwilight rewrites the rows in place. The rise must then match
    // exactly, while the start moves earlier because the sun passes -18 before -6 in the morning.
    const double rise = t[0].rise, start6 = t[0].tlStart;
    RecomputeTwilight(t, 100, -18);
    EXPECT_EQ(t[0].rise, rise);
    EXPECT_LT(t[0].tlStart, start6);
    // Svalbard: polar day at midsummer; in December no rise, but twilight for -18 around noon.
    Place jw{"JW", "Svalbard", "", "", "", "JQ78TF"};
    const std::vector<SunRow> summer = SunTable({jw}, 173, -6);
    EXPECT_EQ(summer[0].rise, kAlways);
    EXPECT_EQ(summer[0].tlStart, kAlways);
    const std::vector<SunRow> winter = SunTable({jw}, 356, -18);
    EXPECT_EQ(winter[0].rise, kNever);
    // Start before 12 and end after it show one spell around midday, not a pair of twilights.
    EXPECT_GT(winter[0].tlStart, 0);
    EXPECT_LT(winter[0].tlStart, 12);
    EXPECT_GT(winter[0].tlEnd, 12);
}

} // namespace
