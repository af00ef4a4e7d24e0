// Sunrise and sunset of the country library's sun model, as the tables show them, against
// almanac values: a published table for London and the NOAA general solar position computed
// here. The model (a sine declination and a two-term equation of time, minutes cut rather
// than rounded) is within two minutes at the equator and at the solstices; between them, at
// middle and high latitudes, where the sun crosses the horizon at a shallow angle, it drifts
// by up to five minutes. Polar day and night give their marks, and no place gives anything
// but a clock time or a mark.
#include "tests/tarvik/geo/GeoTestSupport.h"

#include "tarvik/geo/SunTexts.h"

#include "common/country/Calculations.h"

using namespace tarvik::geo;

namespace {

// London (IO91WM), UTC, on the 1st of each month: a published almanac table.
TEST(SunAccuracy, LondonAgainstAPublishedTable) {
    const struct {
        int month;
        const char *rise, *set;
        double tolerance;
    } table[] = {{1, "0807z", "1601z", 2},  {2, "0742z", "1648z", 5},  {3, "0649z", "1739z", 2},
                 {4, "0539z", "1831z", 2},  {5, "0435z", "1922z", 5},  {6, "0351z", "2007z", 2},
                 {7, "0347z", "2022z", 2},  {8, "0423z", "1952z", 2},  {9, "0512z", "1852z", 5},
                 {10, "0600z", "1743z", 5}, {11, "0652z", "1637z", 5}, {12, "0743z", "1557z", 2}};
    for (const auto &t : table) {
        const int day = QDate(2025, t.month, 1).dayOfYear();
        const double rise = QString(t.rise).left(2).toInt() + QString(t.rise).mid(2, 2).toInt() / 60.0;
        const double set = QString(t.set).left(2).toInt() + QString(t.set).mid(2, 2).toInt() / 60.0;
        EXPECT_LE(geotest::MinutesApart(RiseText("IO91WM", day, kHorizon), rise), t.tolerance) << t.month;
        EXPECT_LE(geotest::MinutesApart(SetText("IO91WM", day, kHorizon), set), t.tolerance) << t.month;
    }
}

TEST(SunAccuracy, EquatorAndSolsticesWithinTwoMinutes) {
    const struct {
        const char *loc;
        int month, day;
    } cases[] = {
        {"FI09QV", 1, 15},  {"FI09QV", 3, 20},  {"FI09QV", 6, 21}, {"FI09QV", 9, 22},
        {"FI09QV", 12, 21},                                                            // Quito
        {"OJ11WI", 1, 15},  {"OJ11WI", 4, 10},  {"OJ11WI", 8, 1},  {"OJ11WI", 11, 5},  // Singapore
        {"KI88LS", 2, 14},  {"KI88LS", 7, 30},                                         // Nairobi
        {"IO91WM", 6, 21},  {"IO91WM", 12, 21}, {"FN30AS", 6, 21}, {"FN30AS", 12, 21}, // London, New York
        {"QF56OD", 6, 21},  {"QF56OD", 12, 21}, {"JO59JW", 6, 21}, {"PM95VQ", 12, 21}, // Sydney, Oslo, Tokyo
    };
    for (const auto &c : cases) {
        const geotest::LatLon p = geotest::CentreOf(c.loc);
        const int day = QDate(2024, c.month, c.day).dayOfYear();
        for (bool rise : {true, false}) {
            const std::optional<double> almanac = geotest::NoaaEvent(p.lat, p.lon, day, -0.8333, rise);
            ASSERT_TRUE(almanac) << c.loc;
            const QString shown = rise ? RiseText(c.loc, day, kHorizon) : SetText(c.loc, day, kHorizon);
            EXPECT_LE(geotest::MinutesApart(shown, *almanac), 2.0)
                << c.loc << " " << c.month << "/" << c.day << (rise ? " rise " : " set ")
                << shown.toStdString();
        }
    }
}

TEST(SunAccuracy, PolarDayAndNightGiveTheirMarks) {
    const struct {
        const char *loc;
        int month;
        const char *mark;
    } cases[] = {{"JQ78TF", 6, "++++"}, {"JQ78TF", 12, "----"}, {"KC90AA", 6, "----"}, {"KC90AA", 12, "++++"},
                 {"JR90AA", 6, "++++"}, {"AA00AX", 6, "----"},  {"RR99XX", 12, "----"}};
    for (const auto &c : cases) {
        const int day = QDate(2024, c.month, 21).dayOfYear();
        EXPECT_EQ(RiseText(c.loc, day, kHorizon), c.mark) << c.loc;
        EXPECT_EQ(SetText(c.loc, day, kHorizon), c.mark) << c.loc;
    }
}

// Every locator field and every tenth day: a clock text or a mark, never anything else, also
// for places on both sides of the date line, where the event falls on another UTC day.
TEST(SunAccuracy, EveryPlaceGivesAClockTextOrAMark) {
    const QString fields = "ABCDEFGHIJKLMNOPQR";
    for (QChar f1 : fields) {
        for (QChar f2 : fields) {
            for (const char *rest : {"00AA", "55LL", "99XX"}) {
                const QString loc = QString(f1) + f2 + QLatin1String(rest);
                for (int day = 1; day <= 366; day += 10) {
                    for (double alt : {kHorizon, -6.0, -18.0}) {
                        for (const QString &t : {RiseText(loc, day, alt), SetText(loc, day, alt)})
                            ASSERT_TRUE(IsClockText(t) || t == "----" || t == "++++")
                                << loc.toStdString() << " " << day << " " << t.toStdString();
                    }
                }
            }
        }
    }
    // Far east and far west: the event of the UTC day lies on the day before or after.
    EXPECT_LT(Calculations::CalcSunRise2("RE78IR", 1, kHorizon), 0);
    EXPECT_GT(Calculations::CalcSunSet2("AE15BV", 172, kHorizon), 24);
    EXPECT_TRUE(IsClockText(RiseText("RE78IR", 1, kHorizon)));
    EXPECT_TRUE(IsClockText(SetText("AE15BV", 172, kHorizon)));
    // Texts that are no locator give no sun time at all.
    for (const char *bad : {"", "JO51", "ZZ99ZZ", "JO51AAB"})
        EXPECT_EQ(RiseText(bad, 100, kHorizon), "") << bad;
    EXPECT_EQ(RiseText("jo51aa", 100, kHorizon), RiseText("JO51AA", 100, kHorizon));
}

} // namespace
