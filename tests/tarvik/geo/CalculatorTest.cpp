// The two-point calculator: coordinates, degrees, minutes and seconds, locators, and the
// distance, headings and sun texts, with the geometry checked against an independent
// great-circle computation.
#include "tests/tarvik/geo/GeoTestSupport.h"

#include "tarvik/geo/Calculator.h"
#include "tarvik/geo/SunTexts.h"

#include "common/country/Calculations.h"
#include "framework/core/Format.h"

using namespace tarvik::geo;

namespace {

// Locator pairs are measured by the library and by the reference functions, which start from the
// centre of each sub-square. Distances may differ by 1 km. Headings may differ by half a degree,
// the most that rounding to a whole degree can cost, with 1e-9 added so that an exact half does
// not fail on floating-point noise.
TEST(CalculatorGeometry, DistanceAndBothHeadingsAgreeWithHaversine) {
    const struct {
        const char *a, *b;
    } pairs[] = {{"JO51AA", "FN20PS"}, {"IO91WM", "PM95VQ"}, {"FN20PS", "QF56OD"}, {"AA00AA", "RR99XX"},
                 {"JO31NF", "JO31NG"}, {"KP20LE", "KP20LE"}, {"RE78IR", "AE15BV"}, {"GG87JD", "PM95VQ"},
                 {"JJ00AA", "JJ90AA"}, {"JQ78TF", "RB32ID"}};
    for (const auto &p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " " + p.b);
        const geotest::LatLon a = geotest::CentreOf(p.a), b = geotest::CentreOf(p.b);
        EXPECT_NEAR(Calculations::CalcDist(p.a, p.b), geotest::Haversine(a, b), 1.0);
        // Two equal locators have no direction between them, so KP20LE to itself is checked for
        // distance alone.
        if (QString(p.a) == p.b)
            continue;
        // The gap is taken on the circle: 359.8 against 0 counts as 0.2 degrees, not 359.8.
        EXPECT_LE(geotest::BearingGap(Calculations::CalcHeading(p.a, p.b), geotest::Bearing(a, b)),
                  0.5 + 1e-9);
        // The way back is computed afresh because on a great circle it is in general not the
        // outward heading plus 180.
        EXPECT_LE(geotest::BearingGap(Calculations::CalcHeading(p.b, p.a), geotest::Bearing(b, a)),
                  0.5 + 1e-9);
    }
    // Coordinates, typed rather than taken from a locator, go through the locator of the point.
    const struct {
        double lat, lon;
        const char *loc;
    } points[] = {
        {40.5, -3.75, "IN80DM"}, {48.51, 11.5, "JN58SM"}, {-33.8688, 151.2093, "QF56OD"}, {0, 0, "JJ00AA"}};
    // LocatorAt takes the longitude first, while the table lists the latitude first. For 40.5,
    // -3.75 the shifted longitude 176.25 gives I, 8 and D, the shifted latitude 130.5 gives N, 0
    // and M: IN80DM.
    for (const auto &p : points)
        EXPECT_EQ(LocatorAt(p.lon, p.lat), p.loc);
}

TEST(CalculatorGeometry, LimitsStayValidLocators) {
    // Plain division would put longitude 180 in a nineteenth field (360 / 20 = 18, counted from
    // 0), so the upper limits have to fall back into the last sub-square.
    EXPECT_EQ(LocatorAt(180, 90), "RR99XX");
    EXPECT_EQ(LocatorAt(-180, -90), "AA00AA");
    EXPECT_TRUE(Calculations::CheckLocatorIsValid(LocatorAt(179.99999, 89.99999)));
    EXPECT_TRUE(LatitudeInRange(90) && LatitudeInRange(-90) && !LatitudeInRange(90.5));
    EXPECT_TRUE(LongitudeInRange(180) && LongitudeInRange(-180) && !LongitudeInRange(-180.01));
}

// Seconds are cut, not rounded: 52.9999 leaves 59.64 seconds and reads 59. A tiny shortfall is
// still made up, so 40.7708333, with 14.99988 seconds, reads 15. The sign lives in the degrees
// text, which is why -0.5 gives "-0".
TEST(CalculatorCoordinates, SplitAndCombine) {
    const struct {
        double v;
        const char *d, *m, *s;
    } cases[] = {{52.5, "52", "30", "0"},        {-33.75, "-33", "45", "0"},  {12.345, "12", "20", "42"},
                 {52.999, "52", "59", "56"},     {52.9999, "52", "59", "59"}, {33.9, "33", "54", "0"},
                 {40.7708333, "40", "46", "15"}, {-0.5, "-0", "30", "0"},     {0, "0", "0", "0"},
                 {123, "123", "0", "0"}};
    for (const auto &c : cases) {
        const Dms d = SplitCoordinate(c.v);
        EXPECT_EQ(d.degrees, c.d) << c.v;
        EXPECT_EQ(d.minutes, c.m) << c.v;
        EXPECT_EQ(d.seconds, c.s) << c.v;
    }
    // Minutes and seconds take the sign of the degrees: "-33" with 30 minutes is -33.5, not -32.5.
    // Degrees are passed as text because a number could not tell "-0" from "0".
    EXPECT_DOUBLE_EQ(CombineCoordinate("48", 30, 36), 48.51);
    EXPECT_NEAR(CombineCoordinate("-33", 52, 0), -(33 + 52 / 60.0), 1e-12);
    EXPECT_DOUBLE_EQ(CombineCoordinate("-33", 30, 0), -33.5);
    EXPECT_DOUBLE_EQ(CombineCoordinate("10.5", 30, 0), 11);
    EXPECT_DOUBLE_EQ(CombineCoordinate("-0", 30, 0), -0.5);
    EXPECT_DOUBLE_EQ(CombineCoordinate("", 0, 0), 0);

    // Written and read back, every split gives the same degrees, minutes and seconds again.
    for (double v = -89.75; v < 90; v += 1.0 / 7) {
        const QString t = CoordinateText(v);
        const Dms d = SplitCoordinate(fw::Val(t));
        const double back = CombineCoordinate(d.degrees, fw::Val(d.minutes), fw::Val(d.seconds));
        const Dms again = SplitCoordinate(fw::Val(CoordinateText(back)));
        // The second split is compared with the first, not with v, since the first has already
        // dropped the fraction of a second.
        EXPECT_EQ(d.degrees + d.minutes + d.seconds, again.degrees + again.minutes + again.seconds)
            << t.toStdString();
    }
    EXPECT_EQ(CoordinateText(40.770833333), "40.7708333");
    EXPECT_EQ(CoordinateText(-74.70833333), "-74.7083333");
    EXPECT_EQ(CoordinateText(90), "90");
    // A value that rounds to zero at seven decimals must lose its minus sign too.
    EXPECT_EQ(CoordinateText(-0.00000001), "0");
}

TEST(CalculatorTexts, DistanceHeadingsAndStationLines) {
    EXPECT_EQ(DistanceText(6204, 0), "6204 km");
    EXPECT_EQ(DistanceText(3855, 1), "3855 miles");
    EXPECT_EQ(DistanceText(3350, 2), "3350 nm");
    // Units are numbered 0 to 2 here; another number yields no text at all.
    EXPECT_FALSE(DistanceText(1, 3));
    EXPECT_EQ(HeadingText(292), "292 deg");
    Country c;
    c.DXCC = "DL";
    c.Cntry = "Fed. Rep. of Germany";
    c.Cnt = "EU";
    c.Zone = 14;
    c.ITU = 28;
    EXPECT_EQ(CountryLine(c), "DL   Fed. Rep. of Germany");
    EXPECT_EQ(InfoLine(c), "Cnt: EU   CQ: 14   ITU: 28");
}

TEST(CalculatorSun, PlaceSunTimesAndTwilight) {
    const int day = QDate(2023, 6, 21).dayOfYear();
    const PlaceSun s = SunOfPlace("IO91WM", day, -6);
    EXPECT_EQ(s.rise, "0342z");
    EXPECT_EQ(s.set, "2021z");
    EXPECT_EQ(s.twilight, "0:48");
    // Deep twilight that never ends, and polar night.
    EXPECT_EQ(SunOfPlace("IO91WM", day, -18).twilight, "----");
    EXPECT_EQ(SunOfPlace("JQ78TF", QDate(2024, 12, 21).dayOfYear(), -6).rise, "----");
    // A twilight that starts before midnight UTC.
    EXPECT_EQ(Calculations::SubTimes("0005z", "2330z"), "0:35");
    // No locator, no sun times.
    EXPECT_EQ(SunOfPlace("JO51", day, -6).rise, "");
    EXPECT_EQ(SunOfPlace("JO51", day, -6).twilight, "----");
}

} // namespace
