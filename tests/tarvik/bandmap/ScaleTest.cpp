// The scale as numbers: rows, ticks and texts, segment bars, the radio marker and scrolling.
#include "tarvik/bandmap/Scale.h"

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"

#include <gtest/gtest.h>

using namespace tarvik::bandmap;

namespace {

class ScaleTest : public testing::Test {
protected:
    void SetUp() override {
        DXCC::ResetQrgToDefaults();
        CountryEnv::SetEnvironment(nullptr);
    }
    void TearDown() override {
        CountryEnv::SetEnvironment(nullptr);
        DXCC::ResetQrgToDefaults();
    }
};

TEST_F(ScaleTest, EdgesBecomeMultiplesOfTenKilohertz) {
    struct Case {
        int band, ppk;
        qint64 origin, end, height;
    };
    const Case cases[] = {
        {6, 10, 18060, 18170, 1120},  // 17 m: 18068 .. 18168
        {5, 2, 14000, 14350, 720},    // 20 m: a high edge of 14350 is not raised
        {5, 40, 14000, 14350, 14020}, //
        {1, 10, 1810, 1950, 1420},    // 160 m
        {9, 40, 28000, 29700, 68020}, // 10 m at the highest zoom
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.band);
        const Scale s = MakeScale(c.band, c.ppk);
        EXPECT_EQ(s.origin, c.origin);
        EXPECT_EQ(s.end, c.end);
        EXPECT_EQ(s.Height(), c.height);
    }
    EXPECT_FALSE(MakeScale(0, 8).Valid());
    EXPECT_FALSE(MakeScale(11, 8).Valid());
}

TEST_F(ScaleTest, AZoomOfZeroIsNeverUsed) {
    EXPECT_EQ(MakeScale(5, 0).ppk, 8);
    EXPECT_EQ(MakeScale(5, -3).ppk, 8);
    // The tick walk of such a scale ends.
    EXPECT_EQ(TicksBetween(MakeScale(5, 0), 0, 1000000).size(), 71u);
}

TEST_F(ScaleTest, TicksAndTextsOf17mAt10ppk) {
    const Scale s = MakeScale(6, 10);
    const std::vector<Tick> ticks = TicksBetween(s, 0, s.Height());
    ASSERT_EQ(ticks.size(), 23u); // 18060 .. 18170 every 5 kHz
    EXPECT_EQ(ticks.front().row, 10);
    EXPECT_EQ(ticks.front().label, "18060");
    EXPECT_TRUE(ticks.front().isLong);
    EXPECT_EQ(ticks[1].row, 60);
    EXPECT_FALSE(ticks[1].isLong);
    EXPECT_EQ(ticks[1].label, "");
    EXPECT_EQ(ticks.back().row, 1110);
    EXPECT_EQ(ticks.back().label, "18170");

    const std::vector<Bar> bars = SegmentBars(s);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].fromRow, 90);
    EXPECT_EQ(bars[0].toRow, 510);
    EXPECT_EQ(bars[0].colour, QColor(0, 150, 100));
    EXPECT_EQ(bars[1].toRow, 710);
    EXPECT_EQ(bars[1].colour, QColor(200, 130, 0));
    EXPECT_EQ(bars[2].toRow, 1090);
    EXPECT_EQ(bars[2].colour, QColor(0, 0, 255));
}

TEST_F(ScaleTest, EveryFiveKilohertzCarriesItsTextFrom15ppkUp) {
    for (int ppk : {2, 5, 8, 10, 15, 25, 40}) {
        SCOPED_TRACE(ppk);
        const std::vector<Tick> ticks = TicksBetween(MakeScale(5, ppk), 0, 100000);
        ASSERT_GT(ticks.size(), 2u);
        EXPECT_EQ(ticks[1].label.isEmpty(), ppk < 15);
        EXPECT_EQ(ticks[1].row - ticks[0].row, 5 * ppk);
    }
}

TEST_F(ScaleTest, OnlyTheTicksOfTheRowsAskedForAreMade) {
    // 10 m at 40 ppk is 68020 rows high; a canvas of 421 rows scrolled down a long way.
    const Scale s = MakeScale(9, 40);
    const std::vector<Tick> ticks = TicksBetween(s, 40000, 40421);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0].row, 40010);
    EXPECT_EQ(ticks[0].label, "29000");
    EXPECT_TRUE(ticks[0].isLong);
    EXPECT_EQ(ticks[1].row, 40210);
    EXPECT_EQ(ticks[1].label, "29005");
    EXPECT_FALSE(ticks[1].isLong);
    EXPECT_EQ(ticks[2].row, 40410);
    EXPECT_EQ(ticks[2].label, "29010");
    EXPECT_TRUE(TicksBetween(s, 80000, 90000).empty());
}

TEST_F(ScaleTest, SixMetresAndVhfBandsHaveNoBars) {
    EXPECT_TRUE(SegmentBars(MakeScale(10, 8)).empty());
    EXPECT_EQ(SegmentBars(MakeScale(5, 8)).size(), 3u);
    // 30 m: the phone bar has no length.
    const std::vector<Bar> bars = SegmentBars(MakeScale(4, 10));
    EXPECT_EQ(bars[2].fromRow, bars[2].toRow);
}

TEST_F(ScaleTest, AVhfBandIsDrawnFromItsOwnEdges) {
    auto env = std::make_shared<CountryEnv::FixedEnvironment>();
    env->vhfContest = true;
    CountryEnv::SetEnvironment(env);
    const Scale s = MakeScale(1, 2); // 2 m: 144 .. 148 MHz
    EXPECT_EQ(s.origin, 144000);
    EXPECT_EQ(s.end, 148000);
    EXPECT_TRUE(SegmentBars(s).empty());
    // A 2 m spot lies on the scale, where the first HF row would put it far below.
    EXPECT_EQ(s.Row(144300), 610);
    EXPECT_EQ(MakeScale(2, 2).origin, 430000); // 70 cm
}

TEST_F(ScaleTest, TheRadioMarkerAndTheScrolling) {
    struct Case {
        const char *name;
        double radio;
        int top, canvas;
        double row;
        bool radioShown;
        const char *label;
        int newTop;
    };
    const Case cases[] = {
        {"inside", 14025.5, 0, 421, 265, true, "5.5", 0},
        {"far down", 14300, 0, 421, 3010, true, "0.0", -2604},
        {"no radio", 0, 0, 421, 1, false, "", 14},
        {"below the band", 7000, 0, 421, 1, true, "0.0", 14},
        {"above the band", 21000, 0, 421, 3519, true, "0.0", -3113},
        {"rounds the tenth", 14025.46, 0, 421, 264.6, true, "5.5", 0},
    };
    const Scale s = MakeScale(5, 10); // 3520 rows
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Marker m = RadioMarker(s, c.radio);
        EXPECT_NEAR(m.row, c.row, 1e-6);
        EXPECT_EQ(m.radio, c.radioShown);
        EXPECT_EQ(m.label, c.label);
        EXPECT_EQ(ScrollToMarker(m.row, c.top, c.canvas), c.newTop);
    }
    // A marker inside the margins does not move the map.
    EXPECT_EQ(ScrollToMarker(300, -100, 421), -100);
    // A canvas lower than 30 rows: the bottom margin wins.
    EXPECT_EQ(ScrollToMarker(100, 0, 20), -95);
}

TEST_F(ScaleTest, TheWheelScrollsWithinTheScale) {
    // 475-row window, 3520-row scale: the top may go down to 475 - 3520 - 130.
    EXPECT_EQ(WheelTop(0, 3, 475, 3520), -15);
    EXPECT_EQ(WheelTop(-15, -3, 475, 3520), 0);
    EXPECT_EQ(WheelTop(0, -3, 475, 3520), 0);
    EXPECT_EQ(WheelTop(-3170, 3, 475, 3520), -3175);
    // A short scale is moved down so that its bottom is 130 rows above the window's bottom.
    EXPECT_EQ(WheelTop(0, 3, 475, 300), 45);
    EXPECT_EQ(WheelTop(0, -3, 475, 300), 45);
}

TEST_F(ScaleTest, StoredItemsOutsideThePopupsFallBackToTheDefaults) {
    EXPECT_EQ(ZoomOfItem(0), 2);
    EXPECT_EQ(ZoomOfItem(6), 40);
    EXPECT_EQ(ZoomOfItem(7), 8);
    EXPECT_EQ(ZoomOfItem(-1), 8);
    EXPECT_EQ(ValidAgeItem(8), 2);
    EXPECT_EQ(AgeMinutesOfItem(0), 0);
    EXPECT_EQ(AgeMinutesOfItem(7), 120);
    EXPECT_EQ(AgeItems().size(), 8);
    EXPECT_EQ(ZoomItems().at(2), "8 ppk");
}

} // namespace
