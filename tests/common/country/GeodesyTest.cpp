// Locators, great-circle distance and heading, midpoint and the map transform.
// Angles are compared to 1e-6 degrees; distances and headings are whole numbers.

#include "common/country/Calculations.h"
#include "common/country/CountryEnvironment.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace Calculations;
// Degrees per radian, 180/pi. GetLong and GetLat return radians, while CalcLocator and Coordinates
// work in degrees.
constexpr double kDeg = 57.29577951308232;
constexpr double kTol = 1e-6;

class CountryGeodesy : public ::testing::Test {
protected:
    void SetUp() override {
        env = std::make_shared<CountryEnv::FixedEnvironment>();
        CountryEnv::SetEnvironment(env);
    }
    // The environment and the four map values are globals, so a test that sets them would
    // otherwise change the results of the tests after it.
    void TearDown() override {
        CountryEnv::SetEnvironment(nullptr);
        MapCenterFromLeft = MapCenterFromTop = 0;
        PixelProGrad = RadiusInPx = 0;
    }
    std::shared_ptr<CountryEnv::FixedEnvironment> env;
};

TEST_F(CountryGeodesy, LocatorToPoint) {
    // The point is the centre of the smallest square, 1/12 degree wide and 1/24 high: AA00AA
    // starts at -180, so its centre is -180 + 1/24 = -179.958333.
    EXPECT_NEAR(GetLong("JJ00AA") * kDeg, 1.0 / 24, kTol);
    EXPECT_NEAR(GetLat("JJ00AA") * kDeg, 1.0 / 48, kTol);
    EXPECT_NEAR(GetLong("AA00AA") * kDeg, -179.958333, kTol);
    EXPECT_NEAR(GetLat("AA00AA") * kDeg, -89.979167, kTol);
    EXPECT_NEAR(GetLong("RR99XX") * kDeg, 179.958333, kTol);
    EXPECT_NEAR(GetLat("RR99XX") * kDeg, 89.979167, kTol);
}

TEST_F(CountryGeodesy, PointToLocator) {
    EXPECT_EQ(CalcLocator(0, 0), "JJ00AA");
    // Squares are found by rounding down, not toward zero: a hair below 0 belongs to the last
    // square of II, not to JJ00AA.
    EXPECT_EQ(CalcLocator(-0.0001, -0.0001), "II99XX");
    EXPECT_EQ(CalcLocator(-180, -90), "AA00AA");
    EXPECT_EQ(CalcLocator(179.9999, 89.9999), "RR99XX");
    EXPECT_EQ(CalcLocator(-74.70833, 40.77083), "FN20PS");
}

TEST_F(CountryGeodesy, LocatorValidity) {
    for (const char *ok : {"FN20PS", "fn20ps", "RR99XX", "AA00AA"})
        EXPECT_TRUE(CheckLocatorIsValid(ok)) << ok;
    for (const char *bad : {"FN20YA", "SN20AA", "F020PS", "FN2APS", "FN20P", "FN20PSX", ""})
        EXPECT_FALSE(CheckLocatorIsValid(bad)) << bad;
}

TEST_F(CountryGeodesy, DistanceInEveryUnitAndTheVhfRule) {
    EXPECT_EQ(CalcDist("FN20PS", "IO91WM"), 5612);
    EXPECT_EQ(CalcDist("IO91WM", "FN20PS"), 5612);
    // 1 gives statute miles (5612 / 1.609 = 3487), 2 nautical miles (5612 / 1.852 = 3030), 0
    // kilometres.
    env->distancesIn = 1;
    EXPECT_EQ(CalcDist("FN20PS", "IO91WM"), 3487);
    env->distancesIn = 2;
    EXPECT_EQ(CalcDist("IO91WM", "FN20PS"), 3030);
    env->distancesIn = 0;
    EXPECT_EQ(CalcDist("JJ00AA", "JJ00AB"), 5);
    env->vhfContest = true;
    // The results fit dropping the fraction and adding 1: 4.63 km gives 5 with or without the
    // rule, but 5612 becomes 5613.
    EXPECT_EQ(CalcDist("FN20PS", "IO91WM"), 5613);
    EXPECT_EQ(CalcDist("JJ00AA", "JJ00AB"), 5);
}

TEST_F(CountryGeodesy, DistanceOfEqualAndAntipodalPointsIsFinite) {
    for (const char *loc : {"JO62QM", "FN20PS", "AA00AA", "RR99XX", "JJ00AA", "KN41LA"})
        EXPECT_EQ(CalcDist(loc, loc), 0) << loc;
    // JJ00AA and its antipode: half the circumference, never NaN.
    EXPECT_NEAR(CalcDist("JJ00AA", CalcLocator(-180 + 1.0 / 24, -1.0 / 48)), 20016, 2);
    env->vhfContest = true;
    // Under the VHF rule even the same square counts 1. CalcDistTwo ignores the rule, so 111.2 km
    // stays 111 below.
    EXPECT_EQ(CalcDist("JO62QM", "JO62QM"), 1);
    Coordinates a{52.5, 13.4};
    EXPECT_EQ(CalcDistTwo(a, a), 0);
    Coordinates p{0.123456789, 0.987654321};
    EXPECT_EQ(CalcDistTwo(p, p), 0);
    EXPECT_EQ(CalcDistTwo(Coordinates{0, 0}, Coordinates{0, 180}), 20016);
    EXPECT_EQ(CalcDistTwo(Coordinates{0, 0}, Coordinates{0, 1}), 111);
}

TEST_F(CountryGeodesy, ShortTextsGiveZero) {
    EXPECT_EQ(CalcDist("FN20P", "IO91WM"), 0);
    EXPECT_EQ(CalcHeading("FN20P", "IO91WM"), 0);
    EXPECT_EQ(CalcDist("", ""), 0);
}

TEST_F(CountryGeodesy, Headings) {
    struct Case {
        const char *from;
        const char *to;
        int heading;
    };
    // The way back is not the way out plus 180, since the heading changes along a great circle: 51
    // and 289. West is 270, not -90.
    for (const Case &c :
         {Case{"FN20PS", "IO91WM", 51}, Case{"IO91WM", "FN20PS", 289}, Case{"JJ00AA", "JJ00AB", 0},
          Case{"JJ00AB", "JJ00AA", 180}, Case{"JJ00AA", "JJ00BA", 90}, Case{"JJ00BA", "JJ00AA", 270}})
        EXPECT_EQ(CalcHeading(c.from, c.to), c.heading) << c.from << " -> " << c.to;
}

TEST_F(CountryGeodesy, MidPointAcrossTheDateLine) {
    // The longitude is not wrapped: half of the 20 degree gap is added on the starting side, 170 +
    // 10 = 180 or -170 - 10 = -180.
    Coordinates m = CalcMidPoint(Coordinates{0, 170}, Coordinates{0, -170});
    EXPECT_NEAR(m.lat, 0, kTol);
    EXPECT_NEAR(m.lon, 180, kTol);
    m = CalcMidPoint(Coordinates{0, -170}, Coordinates{0, 170});
    EXPECT_NEAR(m.lat, 0, kTol);
    EXPECT_NEAR(m.lon, -180, kTol);
    m = CalcMidPoint(Coordinates{0, 0}, Coordinates{0, 90});
    EXPECT_NEAR(m.lon, 45, kTol);
}

TEST_F(CountryGeodesy, Mercator) {
    MapCenterFromLeft = 1541;
    MapCenterFromTop = 1244;
    PixelProGrad = 9.089855072463768;
    // Ties the radius to the scale, so that a degree of longitude is PixelProGrad pixels: 13.4 *
    // 9.09 = 121.8, and 1541 + 121.8 rounds to 1663.
    RadiusInPx = PixelProGrad * 180 / 3.141592653589793;
    Coordinates p = CoordToMercator(0, 0);
    EXPECT_EQ(p.lat, 1244);
    EXPECT_EQ(p.lon, 1541);
    p = CoordToMercator(52.5, 13.4);
    EXPECT_EQ(p.lat, 681);
    EXPECT_EQ(p.lon, 1663);
    EXPECT_EQ(CoordToMercator(0, -169).lon, 5);
    // West of -169 a point moves to the right side of the map: -169.0001 + 360 = 190.9999.
    // MercatorToCoord does not undo this, so x = 0 gives -169.5297 below.
    EXPECT_EQ(CoordToMercator(0, -169.0001).lon, 3277);
    Coordinates c = MercatorToCoord(1541, 1244);
    EXPECT_NEAR(c.lat, 0, kTol);
    EXPECT_NEAR(c.lon, 0, kTol);
    c = MercatorToCoord(0, 0);
    EXPECT_NEAR(c.lat, 79.5145, 1e-4);
    EXPECT_NEAR(c.lon, -169.5297, 1e-4);
}

} // namespace
