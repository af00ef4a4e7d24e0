// Sun rise/set, twilight, subsolar point and the clock-text helpers.
// Numeric times are compared to 1e-4 hours.

#include "common/country/Calculations.h"

#include <gtest/gtest.h>

namespace {

using namespace Calculations;
// Checks sun times, sun position and clock arithmetic with fixed stations and days of the year.
// The CalcSunRise and CalcSunSet forms give clock text, their "2" forms decimal hours that may lie
// outside 0 to 24. This altitude, in degrees, is the threshold passed for plain rise and set;
// other cases pass lower ones.
constexpr double kRise = -0.8333333333;

TEST(CountrySun, RiseAndSet) {
    struct Case {
        const char *loc;
        int day;
        double alt;
        const char *rise;
        const char *set;
    };
    // "++++" means the sun stays above the altitude all day, "----" that it stays below.
    const Case cases[] = {
        {"FN20PS", 172, kRise, "0927z", "0033z"}, {"FN20PS", 1, kRise, "1222z", "2142z"},
        {"IO91WM", 172, kRise, "0342z", "2021z"}, {"IO91WM", 172, -6, "0254z", "2109z"},
        {"IO91WM", 172, -18, "++++", "++++"},     {"JQ79AA", 1, kRise, "----", "----"},
        {"JQ79AA", 172, kRise, "++++", "++++"},   {"JQ79AA", 1, -18, "0644z", "1531z"},
        {"RE78IR", 1, kRise, "1653z", "0756z"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CalcSunRise(c.loc, c.day, c.alt), c.rise) << c.loc << " day " << c.day << " alt " << c.alt;
        EXPECT_EQ(CalcSunSet(c.loc, c.day, c.alt), c.set) << c.loc << " day " << c.day << " alt " << c.alt;
    }
    EXPECT_NEAR(CalcSunRise2("FN20PS", 172, kRise), 9.4556, 1e-4);
    // Hours past 24 belong to the next day: 24.5588 wraps to 0.5588, which is 33.5 minutes and
    // shows as "0033z" above.
    EXPECT_NEAR(CalcSunSet2("FN20PS", 172, kRise), 24.5588, 1e-4);
    EXPECT_NEAR(CalcSunRise2("RE78IR", 1, kRise), -7.1166, 1e-4);
    EXPECT_NEAR(CalcSunSet2("RE78IR", 1, kRise), 7.9469, 1e-4);
    // 9999 and -9999 are the numeric forms of "++++" and "----", so callers must test for them
    // before calculating.
    EXPECT_EQ(CalcSunRise2("IO91WM", 172, -18), 9999);
    EXPECT_EQ(CalcSunSet2("JQ79AA", 1, kRise), -9999);
}

TEST(CountrySun, DateFormsAgree) {
    const QDateTime qt(QDate(2023, 6, 21), QTime(10, 30), Qt::UTC); // day 172
    EXPECT_EQ(CalcSunRise("IO91WM", qt, kRise), "0342z");
    const fw::Date fd = fw::Date::FromFields(2023, 6, 21, 10, 30, 0, 0);
    EXPECT_EQ(CalcSunSet("IO91WM", fd, kRise), "2021z");
    EXPECT_NEAR(CalcSunZenit(fd).lon, CalcSunZenit(172, 10, 30).lon, 1e-9);
}

TEST(CountrySun, ElevationAtTheSubsolarPointIsNinety) {
    for (int day : {1, 80, 172, 300, 366}) {
        for (int hour : {0, 6, 12, 23}) {
            const Coordinates z = CalcSunZenit(day, hour, 15);
            EXPECT_NEAR(CalcHoehe(day, hour, 15, z.lon, z.lat), 90, 1e-6) << day << " " << hour;
        }
    }
    const Coordinates z = CalcSunZenit(172, 12, 0);
    EXPECT_NEAR(z.lat, 23.4, 0.1);
    EXPECT_NEAR(z.lon, 0, 1);
    // The point opposite has the longitude turned by 180 degrees and the latitude negated, so the
    // sun is straight below.
    EXPECT_NEAR(CalcHoehe(172, 12, 0, z.lon + 180, -z.lat), -90, 1e-6);
}

TEST(CountrySun, ClockTexts) {
    EXPECT_EQ(DezTime2String(6.25), "0615z");
    EXPECT_EQ(DezTime2String(23.999), "2359z");
    EXPECT_EQ(DezTime2String(24), "0000z");
    EXPECT_EQ(DezTime2String(25.5), "0130z");
    EXPECT_EQ(DezTime2String(-0.5), "2330z");
    // Minutes are cut, not rounded: 0.0999999 hours is 5.99999 minutes and gives 05.
    EXPECT_EQ(DezTime2String(9.0999999), "0905z");

    EXPECT_EQ(SubTimes("1845z", "0612z"), "12:33");
    // The second time is subtracted from the first, and a negative result gains a day: 6:12 less
    // 18:45 is -12:33, hence 11:27.
    EXPECT_EQ(SubTimes("0612z", "1845z"), "11:27");
    EXPECT_EQ(SubTimes("0612z", "0612z"), "0:00");
    EXPECT_EQ(SubTimes("0000z", "2359z"), "0:01");
    EXPECT_EQ(SubTimes("1810z", "0610z"), "12:00");
    EXPECT_EQ(SubTimes("----", "0612z"), "----");
    EXPECT_EQ(SubTimes("0612z", "++++"), "----");

    EXPECT_EQ(SubTimes2(18.5, 6.25), "12:15");
    EXPECT_EQ(SubTimes2(6.25, 18.5), "11:45");
    EXPECT_EQ(SubTimes2(30, 1), "5:00");
    EXPECT_EQ(SubTimes2(7.999, 6), "2:00"); // 59.94 minutes carry into the hour
}

} // namespace
