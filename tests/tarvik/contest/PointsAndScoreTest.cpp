// QSO points of the built-in contests and the score line, as tables.

#include "tests/tarvik/contest/ContestTestSupport.h"

#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/ScoreLine.h"

using namespace contesttest;
using namespace tarvik;

namespace {

// One row of the points table. The ITU zone and received exchange matter to the IARU rows and the
// locator to the VHF rows; elsewhere they are mostly left at 0 or empty.
struct PointsCase {
    const char *what;
    int contest;
    const char *band, *mode, *dxcc, *cnt;
    int itu;
    const char *numrx;
    const char *locator;
    bool dupe;
    std::int64_t points;
};
// GoogleTest finds this overload through the argument's namespace and prints the description
// instead of the raw bytes of the struct.
void PrintTo(const PointsCase &c, std::ostream *os) {
    *os << c.what;
}

class Points : public ::testing::TestWithParam<PointsCase> {};

// Rows within a contest differ in one or two inputs, so they also fix which rule comes first. In
// IARU a station in the own zone 28 scores 1 although it is on another continent, which would
// otherwise bring 5. In WPX the low bands double the rate between countries: 3 on 10m against 6 on
// 160m for another continent. For the same country only RTTY doubles, 2 on 80m and 1 on 15m.
TEST_P(Points, OfQSO) {
    const PointsCase &c = GetParam();
    ContestContext ctx = OwnDL(c.contest);
    // This contest is scored from the W/VE side, so the DL station must become a W station. With
    // DL left in place, the row that works DL would be a contact with the own country.
    if (c.contest == kARRLWVESide) {
        ctx.MyDXCC = "W";
        ctx.MyCnt = "NA";
    }
    QSO q;
    q.Band = c.band;
    q.Mode = c.mode;
    q.DXCC = c.dxcc;
    q.Cnt = c.cnt;
    q.ITU = c.itu;
    q.NumRX = c.numrx;
    q.Locator = c.locator;
    // The mark is set only for dupe rows; the other rows keep the default of a new QSO. The VHF
    // dupe would bring 1 point without it.
    if (c.dupe)
        q.doubble = "double";
    EXPECT_EQ(MakePoints(ctx, q), c.points) << c.what;
}

// Own station: DL, Europe, ITU 28, JO31AB (W in North America on the W/VE side).
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, Points,
    ::testing::Values(
        PointsCase{"WARC scores nothing", kFieldDay, "30m", "CW", "W", "NA", 8, "", "", false, 0},
        PointsCase{"6 m scores in Field Day", kFieldDay, "6m", "CW", "W", "NA", 8, "", "", false, 2},
        PointsCase{"6 m FM in Field Day", kFieldDay, "6m", "FM", "W", "NA", 8, "", "", false, 1},
        PointsCase{"6 m elsewhere", kWWDX, "6m", "CW", "W", "NA", 8, "", "", false, 0},
        PointsCase{"Field Day dupe", kFieldDay, "20m", "CW", "W", "NA", 8, "", "", true, 0},
        PointsCase{"DX pedition", kDXpedition, "20m", "CW", "W", "NA", 8, "", "", false, 0},
        PointsCase{"unsupported", kUnsupported, "20m", "CW", "W", "NA", 8, "", "", false, 0},
        PointsCase{"definition file", kDefinitionFile, "20m", "CW", "W", "NA", 8, "", "", false, 0},
        PointsCase{"WWDX own country", kWWDX, "20m", "CW", "dl", "NA", 0, "", "", false, 0},
        PointsCase{"WWDX other continent", kWWDX, "20m", "CW", "W", "NA", 0, "", "", false, 3},
        PointsCase{"WWDX same continent", kWWDX, "20m", "CW", "F", "eu", 0, "", "", false, 1},
        PointsCase{"WWDX dupe", kWWDX, "20m", "CW", "W", "NA", 0, "", "", true, 0},
        // CQ WW RTTY: the own country scores too.
        PointsCase{"WWDX RTTY own country", kWWDX, "20m", "RTTY", "DL", "Eu", 0, "", "", false, 1},
        PointsCase{"WWDX RTTY same continent", kWWDX, "20m", "RTTY", "F", "Eu", 0, "", "", false, 2},
        PointsCase{"WWDX RTTY other continent", kWWDX, "20m", "RTTY", "W", "NA", 0, "5 MA", "", false, 3},
        PointsCase{"WWDX RTTY dupe", kWWDX, "20m", "RTTY", "F", "Eu", 0, "", "", true, 0},
        PointsCase{"IARU own zone", kIARU, "20m", "CW", "W", "NA", 28, "28", "", false, 1},
        PointsCase{"IARU HQ", kIARU, "20m", "CW", "DL", "Eu", 0, "DARC", "", false, 1},
        PointsCase{"IARU empty exchange", kIARU, "20m", "CW", "DL", "Eu", 27, "", "", false, 1},
        PointsCase{"IARU own continent", kIARU, "20m", "CW", "F", "Eu", 27, "27", "", false, 3},
        PointsCase{"IARU other continent", kIARU, "20m", "CW", "W", "NA", 8, "8", "", false, 5},
        PointsCase{"WAG 160 m", kWAG, "160m", "CW", "DL", "Eu", 0, "", "", false, 0},
        PointsCase{"WAG outside, German", kWAG, "20m", "CW", "DL", "Eu", 0, "", "", false, 3},
        PointsCase{"WAG outside, other", kWAG, "20m", "CW", "F", "Eu", 0, "", "", false, 0},
        PointsCase{"WAEDC 160 m", kWAEDC, "160m", "CW", "W", "NA", 0, "", "", false, 0},
        PointsCase{"WAEDC Europe-outside", kWAEDC, "20m", "CW", "W", "NA", 0, "", "", false, 1},
        PointsCase{"WAEDC Europe-Europe CW", kWAEDC, "20m", "CW", "F", "Eu", 0, "", "", false, 0},
        PointsCase{"WAEDC Europe-Europe RTTY", kWAEDC, "20m", "RTTY", "F", "Eu", 0, "", "", false, 1},
        PointsCase{"WPX CW same country low", kWPX, "80m", "CW", "DL", "Eu", 0, "", "", false, 1},
        PointsCase{"WPX CW same country high", kWPX, "15m", "CW", "DL", "Eu", 0, "", "", false, 1},
        PointsCase{"WPX RTTY same country low", kWPX, "80m", "RTTY", "DL", "Eu", 0, "", "", false, 2},
        PointsCase{"WPX RTTY same country high", kWPX, "15m", "RTTY", "DL", "Eu", 0, "", "", false, 1},
        PointsCase{"WPX RTTY other country low", kWPX, "40m", "RTTY", "F", "Eu", 0, "", "", false, 4},
        PointsCase{"WPX RTTY other continent high", kWPX, "10m", "RTTY", "W", "NA", 0, "", "", false, 3},
        PointsCase{"WPX CW other continent low", kWPX, "160m", "CW", "W", "NA", 0, "", "", false, 6},
        PointsCase{"WPX SSB other country high", kWPX, "20m", "SSB", "F", "Eu", 0, "", "", false, 1},
        PointsCase{"ARRL DX side, W", kARRLDXSide, "20m", "CW", "W", "NA", 0, "MA", "", false, 3},
        PointsCase{"ARRL DX side, other", kARRLDXSide, "20m", "CW", "F", "Eu", 0, "100", "", false, 0},
        PointsCase{"ARRL W/VE side, VE", kARRLWVESide, "20m", "CW", "VE", "NA", 0, "", "", false, 0},
        PointsCase{"ARRL W/VE side, other", kARRLWVESide, "20m", "CW", "DL", "Eu", 0, "", "", false, 3},
        PointsCase{"VHF own square", kVHF, "2m", "CW", "DL", "Eu", 0, "", "JO31AB", false, 1},
        PointsCase{"VHF invalid locator", kVHF, "2m", "CW", "DL", "Eu", 0, "", "JO31", false, 0},
        PointsCase{"VHF dupe", kVHF, "2m", "CW", "DL", "Eu", 0, "", "JO31AB", true, 0}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so "WAG 160 m"
        // becomes WAG_160_m. Names must also be unique within the suite: two descriptions that
        // differ only in punctuation would collide.
        std::string n = info.param.what;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// A reduced row for WPX, whose points depend on band, mode, country and continent alone in these
// cases.
struct WpxCase {
    const char *band, *mode, *dxcc, *cnt;
    std::int64_t points;
};
void PrintTo(const WpxCase &c, std::ostream *os) {
    *os << c.dxcc << " " << c.band << " " << c.mode;
}

class WpxPointsFromW : public ::testing::TestWithParam<WpxCase> {};

// Own station in the USA: the same country scores 1 on every band before the North American
// rate, which holds between different North American countries only.
TEST_P(WpxPointsFromW, OfQSO) {
    const WpxCase &c = GetParam();
    // Only country and continent are replaced, since those are what the contact is compared with;
    // the rest of the DL context stays.
    ContestContext ctx = OwnDL(kWPX);
    ctx.MyDXCC = "W";
    ctx.MyCnt = "NA";
    QSO q;
    q.Band = c.band;
    q.Mode = c.mode;
    q.DXCC = c.dxcc;
    q.Cnt = c.cnt;
    EXPECT_EQ(MakePoints(ctx, q), c.points);
}

// The own country stays at 1 except for RTTY on a low band, which gives 2. Another North American
// country gives 2 on the high bands and 4 on the low ones, and another continent 3 and 6. The
// lower-case "w" checks that countries are compared without regard to case. There is no name
// generator, so the cases are numbered, and inserting a row renames those after it.
INSTANTIATE_TEST_SUITE_P(
    NorthAmerica, WpxPointsFromW,
    ::testing::Values(WpxCase{"20m", "CW", "W", "NA", 1}, WpxCase{"40m", "SSB", "w", "NA", 1},
                      WpxCase{"160m", "CW", "W", "NA", 1}, WpxCase{"10m", "SSB", "W", "NA", 1},
                      WpxCase{"40m", "RTTY", "W", "NA", 2}, WpxCase{"20m", "RTTY", "W", "NA", 1},
                      WpxCase{"40m", "CW", "VE", "NA", 4}, WpxCase{"15m", "SSB", "XE", "NA", 2},
                      WpxCase{"80m", "RTTY", "VE", "NA", 4}, WpxCase{"20m", "CW", "DL", "Eu", 3},
                      WpxCase{"80m", "CW", "DL", "Eu", 6}));

TEST(VhfPoints, DistanceUnitAndOwnLocator) {
    ContestContext ctx = OwnDL(kVHF);
    // JO31AA to JO32AA: one degree of latitude, 111.2 km, 69.1 statute or 60.04 nautical miles;
    // the VHF contest counts whole units plus one.
    EXPECT_EQ(VhfDistancePoints(ctx, "JO31AA", "JO32AA"), 112);
    // Value 1 selects statute miles: 69.1 is cut to 69, and one is added. The context as delivered
    // by OwnDL measured in kilometres, 111 + 1.
    ctx.DistancesIn = 1;
    EXPECT_EQ(VhfDistancePoints(ctx, "JO31AA", "JO32AA"), 70);
    // Value 2 selects nautical miles, 60 + 1.
    ctx.DistancesIn = 2;
    EXPECT_EQ(VhfDistancePoints(ctx, "JO31AA", "JO32AA"), 61);
    // an own locator that is not six characters long scores nothing
    ctx.MyLocator = "JO31";
    QSO q;
    q.Band = "2m";
    // The other locator is a complete one, so the zero can only come from the own side.
    q.Locator = "JO62QM";
    EXPECT_EQ(MakePoints(ctx, q), 0);
}

struct LineCase {
    const char *what;
    int contest;
    ScoreTotals totals;
    const char *text;
    std::int64_t score;
};
void PrintTo(const LineCase &c, std::ostream *os) {
    *os << c.what;
}

class ScoreLines : public ::testing::TestWithParam<LineCase> {};

// The text is compared character by character, including thousands separators and double blanks,
// so a change in layout fails here even when the score is right.
TEST_P(ScoreLines, FromTotals) {
    const LineCase &c = GetParam();
    const ScoreLine line = ScoreOf(OwnDL(c.contest), c.totals);
    EXPECT_TRUE(line.shown);
    EXPECT_EQ(line.text, c.text) << c.what;
    EXPECT_EQ(line.score, c.score) << c.what;
    // The sum cell is expected for a range of contest numbers, which relies on the constants from
    // kWPX to kARRLWVESide being consecutive. A contest numbered into that range would be expected
    // to have the cell as well.
    EXPECT_EQ(line.sumCell.has_value(), c.contest >= kWPX && c.contest <= kARRLWVESide);
}

// The totals not passed in, such as m3Count and qtcPoints, keep their defaults, so a row that
// needs them sets them itself.
ScoreTotals Totals(std::int64_t points, std::int64_t m1, std::int64_t m2 = 0) {
    ScoreTotals t;
    t.points = points;
    t.m1Count = m1;
    t.m2Count = m2;
    return t;
}

// The band counts are weighted 4 on 80M, 3 on 40M and 2 on 20M, 15M and 10M: 48 + 60 + 60 + 50 +
// 20 = 238. 160M and 17M are included to show that they add nothing. QTC points join the QSO
// points, 500 + 100 = 600, and 600 x 238 gives 142,800.
ScoreTotals Waedc() {
    ScoreTotals t;
    t.points = 500;
    t.qtcPoints = 100;
    t.m1PerBand = {{"80M", 12}, {"40M", 20}, {"20M", 30}, {"15M", 25}, {"10M", 10}, {"160M", 7}, {"17M", 3}};
    return t;
}

// Which counts enter the product depends on the contest. WWDX adds them, 10 + 5 = 15, while IARU
// uses the first alone, 56, and ignores the 9. Field Day multiplies by a fixed 2 whatever the
// count, and VHF has no multiplier. Zeros are printed as blanks, which leaves the gaps in the line
// of the empty log. The last row exceeds 32 bits in both the points and the product.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, ScoreLines,
    ::testing::Values(
        LineCase{"empty WWDX log", kWWDX, Totals(0, 0), " QSO Pts x  Mpl =  Total", 0},
        LineCase{"WWDX", kWWDX, Totals(100, 10, 5), "100 QSO Pts x 15 Mpl = 1,500 Total", 1500},
        LineCase{"WWDX with RTTY's states", kWWDX,
                 [] {
                     ScoreTotals t = Totals(100, 10, 5);
                     // The third count is added to the other two: 10 + 5 + 4 = 19.
                     t.m3Count = 4;
                     return t;
                 }(),
                 "100 QSO Pts x 19 Mpl = 1,900 Total", 1900},
        LineCase{"IARU", kIARU, Totals(1234, 56, 9), "1,234 QSO Pts x 56 Mpl = 69,104 Total", 69104},
        LineCase{"Field Day", kFieldDay, Totals(250, 9), "250 QSO Pts x 2 Mpl = 500 Total", 500},
        LineCase{"WAEDC", kWAEDC, Waedc(), "600  Pts x 238 Mpl = 142,800 Total", 142800},
        LineCase{"WPX", kWPX, Totals(10, 3), "10 QSO Pts x 3 Mpl = 30 Total", 30},
        LineCase{"VHF", kVHF, Totals(12345, 9), "Total: 12,345 QSO Points", 12345},
        LineCase{"64-bit score", kWAG, Totals(3'000'000'000, 2),
                 "3,000,000,000 QSO Pts x 2 Mpl = 6,000,000,000 Total", 6'000'000'000}));

// The totals are not zero, so it is the contest that hides the line and not an empty log, which
// still shows one in WWDX.
TEST(ScoreLine, DXpeditionAndUnsupportedShowNone) {
    EXPECT_FALSE(ScoreOf(OwnDL(kDXpedition), Totals(5, 5)).shown);
    EXPECT_FALSE(ScoreOf(OwnDL(kUnsupported), Totals(5, 5)).shown);
}

} // namespace
