// Label placement: columns, the overflow marker, the hit test and the colours; crowded bands
// spread their labels so that none covers another.
#include "tarvik/bandmap/Labels.h"

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"

#include <QRect>
#include <gtest/gtest.h>

#include <random>

using namespace tarvik::bandmap;

namespace {

// Checks how spots on a band become label boxes in columns beside the scale, and how those labels
// are then found, hit and coloured. Plain frequencies go through Spots, MakeScale and PlaceLabels
// into a LabelLayout, which the tests read directly or pass to HitTest and Visible. Frequencies
// are handed over in ascending order, and each spot yields one PlacedLabel, even when it finds no
// room and is not shown. Boxes and ExpectNoOverlap turn a layout back into rectangles so that
// crowded bands can be compared pair by pair.
class LabelsTest : public testing::Test {
protected:
    // Band edges and the country environment are global state. A VHF environment left by another
    // test would give the same band numbers other edges and so move every row expected here.
    void SetUp() override {
        DXCC::ResetQrgToDefaults();
        CountryEnv::SetEnvironment(nullptr);
    }
    static std::vector<LabelSpot> Spots(std::vector<double> kHz) {
        std::vector<LabelSpot> out;
        // Ids start at 1, since the store uses 0 for a spot that was not placed.
        SpotId id = 1;
        for (double f : kHz)
            out.push_back({id++, f});
        return out;
    }
    // The boxes of the drawn labels: 57 wide, 11 high above the baseline.
    static std::vector<QRect> Boxes(const LabelLayout &l) {
        std::vector<QRect> boxes;
        for (const PlacedLabel &p : l.labels)
            if (p.shown)
                boxes.emplace_back(p.x, int(p.baseline) - kLabelHeight, kLabelWidth, kLabelHeight);
        return boxes;
    }
    // Compares every pair, so the cost grows with the square of the drawn labels. ASSERT_FALSE
    // leaves only this helper at the first overlap; the calling test goes on. Boxes that merely
    // touch share no pixel and pass.
    static void ExpectNoOverlap(const LabelLayout &l) {
        const std::vector<QRect> boxes = Boxes(l);
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                ASSERT_FALSE(boxes[i].intersects(boxes[j]))
                    << "labels " << i << " and " << j << " at " << boxes[i].x() << "," << boxes[i].y();
    }
};

// A column is free again 12 pixels below its last label. The rows are 50, 54, 58, 62 and 70: 62 is
// 12 below 50 and returns to column 1, while 70 is only 8 below 62 but 16 below 54, so it takes
// column 2.
TEST_F(LabelsTest, ColumnsFillFromTheLeftAndFallBack) {
    // 2 ppk: 14020, 14022, 14024, 14026, 14030 take columns 1, 2, 3, 1, 2.
    const LabelLayout l = PlaceLabels(Spots({14020, 14022, 14024, 14026, 14030}), MakeScale(5, 2), 280);
    std::vector<int> columns, lefts;
    for (const PlacedLabel &p : l.labels) {
        columns.push_back(p.column);
        lefts.push_back(p.x);
    }
    EXPECT_EQ(columns, (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(lefts, (std::vector<int>{80, 140, 200, 80, 140}));
    // 20 kHz above the origin at 2 ppk is 40 rows, plus the 10 rows above the first tick. The
    // text's baseline lies 5 below the tick.
    EXPECT_EQ(l.labels[0].tickRow, 50);
    EXPECT_EQ(l.labels[0].baseline, 55);
    EXPECT_FALSE(l.overflow);
}

TEST_F(LabelsTest, TwelvePixelsApartShareAColumn) {
    // 10 ppk: 1.2 kHz is 12 pixels, 1.19 kHz is 11.9.
    EXPECT_EQ(PlaceLabels(Spots({14020, 14021.2}), MakeScale(5, 10), 280).labels[1].column, 1);
    EXPECT_EQ(PlaceLabels(Spots({14020, 14021.19}), MakeScale(5, 10), 280).labels[1].column, 2);
}

TEST_F(LabelsTest, ALabelWithoutRoomBecomesTheOverflowMarker) {
    // 210 pixels: columns 1 and 2 (80, 140: the label ends at 197, left of the ">" marks at
    // 201) fit, column 3 does not; at 200 pixels column 2 would reach under the marks.
    const LabelLayout l = PlaceLabels(Spots({14020, 14020.5, 14021, 14021.1}), MakeScale(5, 10), 210);
    ASSERT_EQ(l.labels.size(), 4u);
    EXPECT_TRUE(l.labels[0].shown);
    EXPECT_TRUE(l.labels[1].shown);
    EXPECT_FALSE(PlaceLabels(Spots({14020, 14020.5}), MakeScale(5, 10), 200).labels[1].shown);
    EXPECT_FALSE(l.labels[2].shown);
    EXPECT_EQ(l.labels[2].column, 3);
    // 14021 kHz at 10 ppk is row 220. The mark's baseline is 4 below the tick, not 5 as for a
    // label.
    EXPECT_EQ(l.labels[2].markBaseline, 224);
    EXPECT_TRUE(l.overflow);
    // An overflowing label still holds its column: the next one goes to column 4.
    EXPECT_EQ(l.labels[3].column, 4);
    EXPECT_FALSE(l.labels[3].shown);
}

TEST_F(LabelsTest, CrowdedBandsNeverDrawOneLabelOverAnother) {
    struct Case {
        const char *name;
        int ppk, width, spots;
        double spread; // kHz
    };
    const Case cases[] = {
        {"2000 spots, 2 ppk, narrow window", 2, 280, 2000, 350},
        {"2000 spots, 40 ppk, wide window", 40, 1600, 2000, 350},
        {"a pile-up on one frequency in a huge window", 8, 7000, 150, 0},
        {"5000 spots in 10 kHz", 15, 900, 5000, 10},
    };
    std::mt19937 rng(7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> kHz;
        // A spread of 0 is the pile-up case: the loop then takes 14025.0 and never draws from this
        // distribution. Its 150 labels would need 150 columns of 60 pixels, more than the 7000
        // available, so some must overflow.
        std::uniform_real_distribution<double> f(14000, 14000 + c.spread);
        for (int i = 0; i < c.spots; ++i)
            kHz.push_back(c.spread > 0 ? f(rng) : 14025.0);
        std::sort(kHz.begin(), kHz.end());
        const LabelLayout l = PlaceLabels(Spots(kHz), MakeScale(5, c.ppk), c.width);
        ASSERT_EQ(l.labels.size(), kHz.size());
        ExpectNoOverlap(l);
        for (const PlacedLabel &p : l.labels)
            if (p.shown) {
                EXPECT_LE(p.x + kLabelWidth, c.width - kEdgeRoom);
            }
    }
}

// All four edges are excluded: a hit needs x between 80 and 137 and a row between 44 and 55, which
// is the baseline less the label height.
TEST_F(LabelsTest, TheHitTestUsesTheOpenLabelBox) {
    // One label at x 80, baseline 55 (14020 kHz at 2 ppk).
    const LabelLayout l = PlaceLabels(Spots({14020}), MakeScale(5, 2), 280);
    struct Case {
        int x;
        double row;
        bool hit;
    };
    const Case cases[] = {{81, 50, true},   {80, 50, false},  {137, 50, false},  {136, 50, true},
                          {100, 55, false}, {100, 44, false}, {100, 44.5, true}, {100, 54.9, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.row);
        EXPECT_EQ(HitTest(l, c.x, c.row).has_value(), c.hit);
    }
}

TEST_F(LabelsTest, OnlyTheVisibleLabelsAreWalked) {
    std::vector<double> kHz;
    for (int i = 0; i < 350; ++i)
        kHz.push_back(14000 + i);
    const LabelLayout l = PlaceLabels(Spots(kHz), MakeScale(5, 10), 280);
    const auto [first, last] = l.Visible(1000, 1421);
    // One label every 10 rows puts 43 ticks between 1000 and 1421. The bound of 60 leaves room for
    // extra labels near the edges but fails if the whole band is walked.
    EXPECT_LT(last - first, 60u);
    // Checked one way only: the half-open range may hold labels outside the rows, but must not
    // miss one inside.
    for (size_t i = 0; i < l.labels.size(); ++i) {
        const bool inside = l.labels[i].tickRow >= 1000 && l.labels[i].tickRow <= 1421;
        if (inside) {
            EXPECT_TRUE(i >= first && i < last) << i;
        }
    }
}

// Near the radio a worked spot turns blue and the other two colours magenta, so a worked station
// can still be told apart. Away from the radio the colour passes through unchanged.
TEST_F(LabelsTest, LabelsNearTheRadioAreHighlighted) {
    EXPECT_EQ(LabelColour(ColourWorked(), true), QColor(0, 0, 255));
    EXPECT_EQ(LabelColour(ColourMulti(), true), QColor(255, 0, 255));
    EXPECT_EQ(LabelColour(ColourGrey(), true), QColor(255, 0, 255));
    EXPECT_EQ(LabelColour(ColourWorked(), false), ColourWorked());
    // Phone segment: 1.0 kHz counts, 1.01 does not; no radio: nothing is near.
    EXPECT_TRUE(NearRadio(14250, 14251));
    EXPECT_FALSE(NearRadio(14250, 14251.01));
    // In the CW segment the limit shrinks to 0.2 kHz, again with the limit itself included.
    EXPECT_TRUE(NearRadio(14025, 14025.2));
    EXPECT_FALSE(NearRadio(14025, 14025.21));
    EXPECT_FALSE(NearRadio(0, 0));
}

} // namespace
