// The shared state as made, and the window heights of the lower strip.
#include "tarvik/core/MainState.h"
#include "tarvik/core/PanelLayout.h"

#include <gtest/gtest.h>

namespace {

using tarvik::MainState;

TEST(MainState, StartsEmpty) {
    const MainState s;
    EXPECT_EQ(s.contest.ContestIdx, 0); // DX pedition until a log says otherwise
    EXPECT_FALSE(s.contest.PluginContest);
    EXPECT_EQ(s.contest.statistic, 0);
    EXPECT_EQ(s.contest.TotalPoints, 0);
    EXPECT_EQ(s.times.utcOffset, 0);
    EXPECT_EQ(s.keyer.LastCwId, 0.0);
    EXPECT_EQ(s.entry.LastCheckedQRG, 0.0);
    EXPECT_EQ(s.times.TwilightHoehe, 0);
    EXPECT_FALSE(s.times.AutoUTC);
    EXPECT_FALSE(s.entry.ESM);
    // The loop goes over pointers, so the members themselves are looked at and a failure does not
    // depend on a copy.
    for (const QString *text :
         {&s.own.MyCall, &s.contest.Contest, &s.own.op, &s.own.station, &s.own.MyLocator, &s.own.MyNum,
          &s.keyer.Modestring, &s.entry.ExchangeKey, &s.keyer.CWtoSend, &s.digital.RTTYtoSend})
        EXPECT_TRUE(text->isEmpty());
    for (const tarvik::MessageTexts *texts :
         {&s.keyer.CWText, &s.digital.RTTYText, &s.digital.BPSKText, &s.digital.HellText,
          &s.keyer.CWBevelText, &s.keyer.PhoneBevelText, &s.digital.RTTYBevelText, &s.digital.BPSKBevelText,
          &s.digital.HellBevelText}) {
        // The size is checked before the texts, because an empty container would pass the inner
        // loop without a single comparison.
        ASSERT_EQ(texts->size(), 9u); // 0 a scratch slot, 1..8 the function keys
        for (const QString &t : *texts)
            EXPECT_TRUE(t.isEmpty());
    }
    ASSERT_EQ(s.keyer.Voicememory.size(), 9u);
    for (const QString &sound : s.keyer.Voicememory)
        EXPECT_TRUE(sound.isEmpty());
    ASSERT_EQ(s.contest.Multi.size(), 4u);
    for (const auto &row : s.contest.Multi) {
        // The grid is 4 rows of 11 columns, so [3][10] is its last cell.
        ASSERT_EQ(row.size(), 11u);
        for (int v : row)
            EXPECT_EQ(v, 0);
    }
    ASSERT_EQ(s.digital.m_wfColorTable.size(), 256u);
    for (const QColor &c : s.digital.m_wfColorTable)
        EXPECT_EQ(c, QColor(0, 0, 0));
}

TEST(MainState, ClearMultiEmptiesTheGridAndKeepsItsBounds) {
    MainState s;
    s.contest.Multi[0][1] = 2;
    // The last cell is set as well as an early one, so a clearing that stops short is noticed.
    s.contest.Multi[3][10] = 1;
    s.contest.ClearMulti();
    for (const auto &row : s.contest.Multi)
        for (int v : row)
            EXPECT_EQ(v, 0);
    // The bounds are checked on their own: if clearing emptied the containers, the loops above
    // would have nothing to compare and would pass.
    EXPECT_EQ(s.contest.Multi.size(), 4u);
    EXPECT_EQ(s.contest.Multi[3].size(), 11u);
}

// The macro row moves everything down by 30 (526 to 556). The receive panel adds 132 to the height
// alone (526 to 658) and leaves both tops where they were. In the four cases ledTop is panelTop +
// 60.
TEST(PanelLayout, HeightsAndTops) {
    struct Case {
        bool macroRow, receivePanel;
        int height, panelTop, ledTop;
    } cases[] = {
        {false, false, 526, 526, 586},
        {true, false, 556, 556, 616},
        {false, true, 658, 526, 586},
        {true, true, 688, 556, 616},
    };
    for (const Case &c : cases) {
        const tarvik::PanelLayout p = tarvik::MainPanelLayout(c.macroRow, c.receivePanel);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.panelTop, c.panelTop);
        EXPECT_EQ(p.ledTop, c.ledTop);
        // The receive text (127 high) ends 5 pixels above the bottom edge when in view.
        if (c.receivePanel) {
            // With the macro row, 556 + 127 = 683 = 688 - 5; without it, 526 + 127 = 653 = 658 -
            // 5. A change to one of the heights in the table has to keep this sum.
            EXPECT_EQ(p.panelTop + 127, p.height - 5);
        }
    }
}

} // namespace
