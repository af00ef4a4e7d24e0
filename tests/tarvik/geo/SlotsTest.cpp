// The gray-line slot planner on a fixture: the four-window and single-window rules, the row
// classes, the distance filter, the home point without sunrise, and the current-slot test.
#include "tests/tarvik/geo/GeoTestSupport.h"

#include "tarvik/geo/Slots.h"
#include "tarvik/geo/SolarPage.h"
#include "tarvik/geo/UsStates.h"

#include "common/country/Calculations.h"

using namespace tarvik::geo;

namespace {

// Times are decimal UTC hours or the kAlways and kNever marks. The default distance lies above the
// 2500 threshold, so a row that does not set its own is judged by its windows alone.
SlotPlace Area(const char *name, double rise, double set, double tlStart, double tlEnd,
               const char *dist = "9000") {
    SlotPlace p;
    p.sun.dxcc = "X";
    p.sun.name = name;
    p.sun.locator = "AA00AA";
    p.sun.rise = rise;
    p.sun.set = set;
    p.sun.tlStart = tlStart;
    p.sun.tlEnd = tlEnd;
    p.heading = "45";
    p.distance = dist;
    return p;
}

// The pointer leads into r.lines, so the result must outlive it. A row that the planner dropped
// gives nullptr, which is how the tests check for absence.
const SlotLine *Line(const SlotResult &r, const char *name) {
    for (const SlotLine &l : r.lines)
        if (l.name == name)
            return &l;
    return nullptr;
}

TEST(SlotComputation, WindowsMeetAtHome) {
    // London, 20 March: the home windows from the library's sun model.
    const QString home = "IO91WM";
    const int day = 80;
    const double hTS = Calculations::CalcSunRise2(home, day, -6),
                 hSR = Calculations::CalcSunRise2(home, day, -0.8333333333);
    const double hSS = Calculations::CalcSunSet2(home, day, -0.8333333333),
                 hTE = Calculations::CalcSunSet2(home, day, -6);
    // Most rows are placed relative to the home times, so each one keeps hitting its intended
    // window pair even if the sun model shifts by a few minutes.
    const std::vector<SlotPlace> rows{
        Area("Morning overlap", hSR - 0.2, 14, hTS - 0.3, 15),     // area dawn before home dawn: test 1
        Area("Later dawn", hSR + 1, 14, hTS + 0.1, 15),            // test 2
        Area("Evening meets morning", 1, hTS + 0.1, 0.5, hSR + 2), // area dusk over home dawn: test 3
        Area("Only evening", 9, hSS + 0.05, 8.5, hTE + 1),         // test 7
        Area("Nothing", 11, 12, 10.5, 12.5),
        Area("Too near", hSR - 0.2, 14, hTS - 0.3, 15, "2499"),
        Area("Polar day", kAlways, kAlways, kAlways, kAlways),
        Area("Polar night", kNever, kNever, kNever, kNever),
        Area("Rise without twilight", 8, 16, kNever, kNever),
        Area("All day twilight", kNever, kNever, kAlways, kAlways),
        Area("Noon twilight", kNever, kNever, hTS - 1, hSR - 0.1),
    };
    // "Too near" has the same times as "Morning overlap", so only its distance of 2499 against
    // 2500 can remove it.
    const SlotResult r = ComputeSlots(home, rows, day, -6, 2500);
    ASSERT_TRUE(r.homeHasSunrise);
    EXPECT_EQ(r.sunriseLabel, "SR: " + Calculations::CalcSunRise(home, day, -0.8333333333) + " (" +
                                  Calculations::CalcSunRise(home, day, -6) + "-" +
                                  Calculations::CalcSunRise(home, day, -0.8333333333) + ")");
    // Expected slots go through the library's own formatter, so the comparison is between finished
    // texts and does not depend on how it cuts minutes.
    auto slot = [](double a, double b) {
        return Calculations::DezTime2String(a) + "-" + Calculations::DezTime2String(b);
    };
    // Stops the test here if the row is missing, since the next lines dereference the pointer.
    ASSERT_TRUE(Line(r, "Morning overlap"));
    // A slot is the intersection of two windows: the later start and the earlier end. The area's
    // dawn runs from hTS - 0.3 to hSR - 0.2 and home's from hTS to hSR, which leaves hTS to hSR -
    // 0.2.
    EXPECT_EQ(Line(r, "Morning overlap")->morning, slot(hTS, hSR - 0.2));
    EXPECT_EQ(Line(r, "Morning overlap")->evening, "");
    EXPECT_EQ(Line(r, "Later dawn")->morning, slot(hTS + 0.1, hSR));
    // Here the area's dusk, from its sunset at hTS + 0.1 to hSR + 2, meets the home dawn and is
    // cut at hSR.
    EXPECT_EQ(Line(r, "Evening meets morning")->morning, slot(hTS + 0.1, hSR)); // test 4
    EXPECT_EQ(Line(r, "Only evening")->morning, "");
    EXPECT_EQ(Line(r, "Only evening")->evening, slot(hSS + 0.05, hTE)); // test 8
    // Without a sunrise or sunset the area has a single window, its whole twilight from hTS - 1 to
    // hSR - 0.1, which is cut at the home start.
    EXPECT_EQ(Line(r, "Noon twilight")->morning, slot(hTS, hSR - 0.1));
    EXPECT_EQ(Line(r, "All day twilight")->morning, slot(hTS, hSR));
    EXPECT_EQ(Line(r, "All day twilight")->evening, slot(hSS, hTE));
    for (const char *none : {"Nothing", "Too near", "Polar day", "Polar night", "Rise without twilight"})
        EXPECT_FALSE(Line(r, none)) << none;
    // A distance equal to the threshold passes.
    EXPECT_TRUE(Line(ComputeSlots(home, {Area("Edge", hSR - 0.2, 14, hTS - 0.3, 15, "2500")}, day, -6, 2500),
                     "Edge"));
    // A home point without sunrise: no lines.
    const SlotResult polar = ComputeSlots("JQ78TF", rows, 356, -6, 0);
    EXPECT_FALSE(polar.homeHasSunrise);
    EXPECT_TRUE(polar.lines.empty());
    EXPECT_TRUE(polar.sunriseLabel.startsWith("SR: ----"));
}

TEST(SlotComputation, WhiteNightsAtHome) {
    // London at midsummer with -18: no full night; the home windows run from the previous
    // sunset to sunrise and from sunset to the next sunrise.
    const int day = 172;
    // Secures the premise: the sun does not sink to -18 degrees that night, so home has no
    // twilight start of its own.
    ASSERT_EQ(Calculations::CalcSunRise2("IO91WM", day, -18), 9999);
    // An area in twilight all day cuts nothing off, so the slots show the home windows in full.
    const SlotResult r =
        ComputeSlots("IO91WM", {Area("All day twilight", kNever, kNever, kAlways, kAlways)}, day, -18, 0);
    ASSERT_EQ(r.lines.size(), 1u);
    const double hSR = Calculations::CalcSunRise2("IO91WM", day, -0.8333333333);
    const double hSS = Calculations::CalcSunSet2("IO91WM", day, -0.8333333333);
    // The previous sunset is taken as this day's sunset less 24 hours: a sunset at 20.35 would
    // give a start of -3.65.
    EXPECT_EQ(r.lines[0].morning,
              Calculations::DezTime2String(hSS - 24) + "-" + Calculations::DezTime2String(hSR));
    EXPECT_EQ(r.lines[0].evening,
              Calculations::DezTime2String(hSS) + "-" + Calculations::DezTime2String(hSR + 24));
}

TEST(SlotComputation, SlotTableFromPlaces) {
    const std::vector<Place> places{{"VK", "Queensland", "", "", "", "QG62LO"},
                                    {"HC", "Ecuador", "", "", "", ""}};
    // Ecuador has no locator. Its row stays in the table, with distance "0" and NaN for the
    // sunrise, so code that reads the times must expect NaN.
    std::vector<SlotPlace> t = SlotTable(places, "JO51AA", 100, -12);
    EXPECT_EQ(t[0].distance, QString::number(Calculations::CalcDist("JO51AA", "QG62LO")));
    EXPECT_EQ(t[1].distance, "0");
    EXPECT_TRUE(std::isnan(t[1].sun.rise));
    RemeasureFrom(t, "FN20PS");
    EXPECT_EQ(t[0].heading, QString::number(Calculations::CalcHeading("FN20PS", "QG62LO")));
    // Kept from day 100. Both calls below pass day 200, which shows that the twilight call leaves
    // the sunrise alone and only the full recomputation moves it.
    const double rise = t[0].sun.rise;
    RecomputeSlotTwilight(t, 200, -18);
    EXPECT_EQ(t[0].sun.rise, rise);
    RecomputeSun(t, 200, -18);
    EXPECT_NE(t[0].sun.rise, rise);
}

TEST(SlotComputation, DistanceFilterAndCurrentSlot) {
    EXPECT_EQ(DistanceFilterItems(0).at(3), ">10.000km");
    EXPECT_EQ(DistanceFilterItems(1).at(3), ">7.500m");
    EXPECT_EQ(DistanceFilterItems(2).front(), ">1.000nm");
    EXPECT_TRUE(DistanceFilterItems(3).isEmpty());
    EXPECT_EQ(DistanceThreshold(0, "Show all"), 0);
    // The dot separates thousands, so ">2.500km" means 2500 and not 2.5. The number is taken as
    // written, without unit conversion, and a unit index without a list of its own still works.
    EXPECT_EQ(DistanceThreshold(1, ">2.500km"), 2500);
    EXPECT_EQ(DistanceThreshold(1, ">1.000m"), 1000);
    EXPECT_EQ(DistanceThreshold(5, ">10.000nm"), 10000);

    for (const char *s : {"0715z-0745z", "0730z-0800z", "0700z-0730z"})
        EXPECT_TRUE(SlotHolds(s, "0730z")) << s;
    EXPECT_FALSE(SlotHolds("0731z-0800z", "0730z"));
    // Unlike the own gray-line windows, a slot text that runs over midnight is not wrapped.
    EXPECT_FALSE(SlotHolds("2350z-0010z", "2355z"));
    EXPECT_FALSE(SlotHolds("", "0730z"));
}

TEST(UsStates, TwoHalvesGroupedByLabel) {
    QStringList lines;
    for (int i = 1; i <= 63; ++i)
        lines << QString("W%1#State %2#S%2").arg(i <= 3 ? 1 : (i <= 40 ? 2 : 3)).arg(i);
    lines[2] = "w1#State 3#S3"; // same label, other letter case
    const std::vector<QStringList> rows = UsStatesRows(lines.join("\r\n"));
    // 63 lines give 32 rows, the left half taking the odd one. Row k holds lines k + 1 and k + 33,
    // so row 8 pairs State 9 with State 41, the first W3.
    ASSERT_EQ(rows.size(), 32u);
    // The right half starts with its label again, although W2 already began on the left. Cells are
    // label, third field, second field.
    EXPECT_EQ(rows[0], QStringList({"W1", "S1", "State 1", "W2", "S33", "State 33"}));
    EXPECT_EQ(rows[1][0], "");
    EXPECT_EQ(rows[2][0], "");
    EXPECT_EQ(rows[3][0], "W2");
    EXPECT_EQ(rows[8][3], "W3");
    EXPECT_EQ(rows[31][3], "");
    EXPECT_EQ(rows[31][2], "State 32");
    // A short list leaves its cells empty; a line without "#" is all label.
    const std::vector<QStringList> few = UsStatesRows("W1#Maine#ME\nKL7\n");
    EXPECT_EQ(few[1], QStringList({"KL7", "", "", "", "", ""}));
    // Row 2 exists although the text has only two lines, so the table does not shrink to its
    // input.
    EXPECT_EQ(few[2][1], "");
}

TEST(SolarPage, PageText) {
    const QString page = SolarPageHtml("http://127.0.0.1/solar.html", "http://127.0.0.1/img.php?a=1&b=2");
    // The markup is compared literally, including its repeated body tags, so any tidying of the
    // page text shows up here.
    EXPECT_TRUE(page.startsWith(
        "<body>\n<html>\n<body bgcolor=\"#CCCC99\" </body><center><a href=\"http://127.0.0.1/solar.html\""));
    EXPECT_TRUE(
        page.contains("<img src=\"http://127.0.0.1/img.php?a=1&amp;b=2\"></a></center></html>\n<body>\n"));
    EXPECT_TRUE(page.endsWith("</html>\n<body>\n"));
    EXPECT_TRUE(SolarUnreachableHtml("http://x/<y>", "refused").contains("not reachable"));
    // The address is escaped before it goes into the page, so its angle brackets appear as text
    // and do not open a tag.
    EXPECT_TRUE(SolarUnreachableHtml("http://x/<y>", "refused").contains("&lt;y&gt;"));
}

} // namespace
