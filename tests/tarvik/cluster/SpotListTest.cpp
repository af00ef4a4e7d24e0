// The spot list's rows, the node list and the filters: bounded insertion at the top, flags
// after a band change and a logged QSO, a well-defined sort, colours, tuning frequency.
#include "tarvik/cluster/SpotList.h"
#include "tarvik/cluster/ClusterNodes.h"
#include "tarvik/cluster/SpotFilters.h"

#include <gtest/gtest.h>

using namespace tarvik::cluster;

namespace {

SpotRow Row(const QString &time, const QString &call, const QString &qrg, const QString &flag,
            const QString &band) {
    return {time, call, "CW", qrg, flag, band};
}

QStringList Calls(const SpotList &l) {
    QStringList out;
    for (int i = 0; i < l.Count(); ++i)
        out << l.Row(i).call;
    return out;
}

TEST(SpotList, NewestOnTopAndAtMost101Rows) {
    SpotList l;
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(l.Insert(Row("0000", QString("C%1").arg(i), "14000.0", "", "20m")));
    EXPECT_FALSE(l.Insert(Row("0000", "C100", "14000.0", "", "20m")));
    EXPECT_EQ(l.Count(), 101);
    EXPECT_TRUE(l.Insert(Row("0000", "C101", "14000.0", "", "20m")));
    EXPECT_EQ(l.Count(), 101);
    EXPECT_EQ(l.Row(0).call, "C101");
    EXPECT_EQ(l.Row(100).call, "C1"); // the oldest went
}

TEST(SpotList, FlagsFollowTheBandAndTheLoggedStation) {
    SpotList l;
    l.Insert(Row("0001", "DL1ABC", "7005.0", "r", "40m"));
    l.Insert(Row("0002", "dl1abc", "14005.0", "y", "20m"));
    l.Insert(Row("0003", "K1ABC", "14010.0", "", "20m"));
    l.Insert(Row("0004", "JA1ABC", "21010.0", "y", "15m"));
    EXPECT_EQ(l.ReCheck("20M"), (std::vector<int>{2, 3}));
    EXPECT_EQ(l.Row(0).flag, "y");
    EXPECT_EQ(l.Row(1).flag, "");
    EXPECT_EQ(l.Row(2).flag, "r");
    EXPECT_EQ(l.Row(3).flag, "y");
    // Logged on 20 m: only that band's row of the call loses its flag ...
    EXPECT_EQ(l.RemoveMulti("DL1ABC", "20m", false), std::vector<int>{2});
    EXPECT_EQ(l.Row(3).flag, "y");
    // ... unless one QSO per station counts in the whole contest.
    EXPECT_EQ(l.RemoveMulti("DL1ABC", "20m", true), std::vector<int>{3});
    EXPECT_TRUE(l.RemoveMulti("W1AW", "20m", true).empty());
}

TEST(SpotList, SortingIsAStrictOrderEvenWithEqualCells) {
    SpotList l;
    l.Insert(Row("1200", "B", "14025.0", "", "20m"));
    l.Insert(Row("0900", "A", "7005.0", "", "40m"));
    l.Insert(Row("1200", "C", "14025.0", "", "20m"));
    l.Insert(Row("0030", "D", "14025.00", "", "20m"));
    l.Sort(3, true);
    EXPECT_EQ(Calls(l), (QStringList{"A", "D", "C", "B"})); // equal frequencies keep their order
    l.Sort(0, false);
    EXPECT_EQ(Calls(l), (QStringList{"C", "B", "A", "D"}));
    l.Sort(1, true);
    EXPECT_EQ(Calls(l), (QStringList{"A", "B", "C", "D"}));
    for (int col : {0, 1, 3}) {
        EXPECT_EQ(CompareCells(col, "14025.0", "14025.0"), 0);
        EXPECT_EQ(CompareCells(col, "7005.0", "7005.0"), 0);
    }
    EXPECT_EQ(CompareCells(3, "7005.0", "14025.0"), -1); // by value, not as text
    EXPECT_EQ(CompareCells(1, "K1ABC", "k1abc"), 0);
}

TEST(SpotList, RowColoursByFlagAndParity) {
    EXPECT_EQ(RowColour("", 0), QColor(240, 240, 240));
    EXPECT_EQ(RowColour("y", 1), QColor(230, 230, 0));
    EXPECT_EQ(RowColour("R", 2), QColor(255, 80, 80));
    EXPECT_EQ(RowColour("r", 3), QColor(240, 50, 50));
    EXPECT_EQ(RowColour("Y", 4), QColor(240, 240, 0));
    EXPECT_EQ(RowColour("x", 5), QColor(206, 220, 185));
}

TEST(SpotList, TuningTakesTheFrequencyWhateverItsDecimals) {
    EXPECT_DOUBLE_EQ(TuneKHz("7005.5"), 7005.5);
    EXPECT_DOUBLE_EQ(TuneKHz("14025"), 14025.0);
    EXPECT_DOUBLE_EQ(TuneKHz("14025.25"), 14025.25);
    EXPECT_DOUBLE_EQ(TuneKHz("144300.000"), 144300.0);
    EXPECT_DOUBLE_EQ(TuneKHz(""), 0.0);
}

TEST(ClusterNodes, StoredItemsAndTheChosenRow) {
    const std::vector<Cluster> none = NodeList({});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].port, 8000);
    EXPECT_FALSE(none[0].name.isEmpty());
    const auto nodes = NodeList({"A#h1#7300", "B#h2", "C#h3#8000#x", "D#h4#23abc", "E", "", "F#h#8000.5"});
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_EQ(nodes[1].name, "A");
    EXPECT_EQ(nodes[1].address, "h1");
    EXPECT_EQ(nodes[1].port, 7300);
    EXPECT_EQ(nodes[2].port, 0);
    EXPECT_EQ(nodes[3].port, 8000);
    EXPECT_EQ(nodes[4].port, 23);
    EXPECT_EQ(nodes[5].address, "");
    EXPECT_EQ(nodes[6].name, "");
    EXPECT_EQ(nodes[7].port, 8000);
    EXPECT_EQ(NodeToSelect(2, 3), 2);
    EXPECT_EQ(NodeToSelect(3, 3), 0);
    EXPECT_EQ(NodeToSelect(-1, 3), 0);
}

TEST(ClusterNodes, TheChosenNodeStaysChosenWhenTheSavedListChanges) {
    const auto old = NodeList({"A#h1#7300", "B#h2#7373", "C#h3#8000"});
    const struct {
        const char *name;
        QStringList fresh;
        int chosen, kept;
    } cases[] = {
        {"an entry added above", {"N#h9#1", "A#h1#7300", "B#h2#7373", "C#h3#8000"}, 2, 3},
        {"an entry deleted above", {"B#h2#7373", "C#h3#8000"}, 2, 1},
        {"its address edited", {"A#h1#7300", "B#h2new#7300", "C#h3#8000"}, 2, 2},
        {"renamed", {"A#h1#7300", "Bee#h2#7373", "C#h3#8000"}, 2, 2},
        {"the same entry wins over a namesake", {"B#h5#1", "B#h2#7373"}, 2, 2},
        {"deleted", {"A#h1#7300", "C#h3#8000"}, 2, 0},
        {"the built-in entry stays", {"C#h3#8000"}, 0, 0},
        {"an empty list", {}, 3, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NodeToKeep(old, c.chosen, NodeList(c.fresh)), c.kept) << c.name;
}

TEST(SpotFilters, ElementZeroFollowsOtherOrStaysOpen) {
    std::array<bool, 11> band;
    band.fill(true);
    band[10] = false; // "Other"
    std::array<bool, 3> mode{false, false, false};
    std::array<bool, 7> cont;
    cont.fill(false);
    SpotFilters f = SpotFilters::FromChecks(band, mode, cont, cont);
    EXPECT_FALSE(f.PassesBand(0));
    EXPECT_FALSE(f.PassesBand(11));
    EXPECT_TRUE(f.PassesBand(5));
    EXPECT_TRUE(f.PassesMode(0));
    EXPECT_FALSE(f.PassesMode(1));
    EXPECT_TRUE(f.PassesDX(0));
    EXPECT_TRUE(f.PassesSpotter(0));
    EXPECT_FALSE(f.PassesDX(7));
    EXPECT_FALSE(f.PassesBand(12));
    EXPECT_FALSE(f.PassesMode(-1));
    band[10] = true;
    f.ApplyChecks(band, mode, cont, cont);
    EXPECT_TRUE(f.PassesBand(0));
    EXPECT_TRUE(f.PassesMode(0));
}

} // namespace
