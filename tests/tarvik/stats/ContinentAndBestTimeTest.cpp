// Continent tables and best-time histograms on fixture logs.
#include "tests/tarvik/stats/StatsLog.h"

#include "tarvik/stats/BestTime.h"
#include "tarvik/stats/ContinentStats.h"

using namespace tarvik::stats;
using statstest::kHfBands;
using statstest::kVhfBands;
using statstest::Row;
using statstest::StatsLog;
using Kind = DBModul::BestTimeConditions::Kind;

namespace {

// With one QSO an absent mode filter and the filter "CW" must give the same table, so the loop
// runs both. Row 4 is 20m and column 0 is Eu; columnTotal and columnShare have an eighth slot,
// index 7, for the sum over the continents. In a table that has QSOs a zero share reads ".0%".
TEST(ContinentTables, OneCwQsoInEurope) {
    StatsLog log;
    log.Add(Row{"2024-10-26 10:00:00", "DL1AA", "20m", "CW", "Eu"});
    auto db = log.Reader();
    for (const std::optional<QString> &mode : {std::optional<QString>(), std::optional<QString>("CW")}) {
        const ContinentTable t = CountContinents(*db, kHfBands, mode);
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(t.counts[4][0], 1);
        EXPECT_EQ(t.rowTotal[4], 1);
        EXPECT_EQ(t.columnTotal[0], 1);
        EXPECT_EQ(t.Grand(), 1);
        EXPECT_EQ(t.rowShare[4], "100.0%");
        EXPECT_EQ(t.rowShare[0], ".0%");
        EXPECT_EQ(t.columnShare[0], "100.0%");
        EXPECT_EQ(t.columnShare[7], "100.0%");
        EXPECT_EQ(t.columnShare[1], ".0%");
    }
    // A mode that was not worked gives a grand total of 0, so a share would be 0/0; the strings
    // stay empty instead of reading ".0%".
    for (const char *mode : {"RTTY", "SSB", "BPSK", "FM"}) {
        const ContinentTable t = CountContinents(*db, kHfBands, QString(mode));
        EXPECT_EQ(t.Grand(), 0) << mode;
        EXPECT_TRUE(t.rowShare[4].isEmpty()) << "no shares without QSOs";
        EXPECT_TRUE(t.columnShare[7].isEmpty());
    }
}

// Nine QSOs go in and six are counted. The continent must match exactly, which drops "EU" and the
// empty value, and 2m has no row among the HF bands. The dupe does count: 20m/Eu holds 2 from two
// QSOs with DL1AA.
TEST(ContinentTables, CountsByBandAndContinentWithTotalsAndShares) {
    StatsLog log;
    log.Add({
        {"2024-10-26 10:00:00", "DL1AA", "20m", "CW", "Eu"},
        {"2024-10-26 10:01:00", "DL1AA", "20m", "CW", "Eu", "DL", 14, "", "", "double"},
        {"2024-10-26 10:02:00", "K1AA", "20m", "SSB", "NA"},
        {"2024-10-26 10:03:00", "JA1AA", "40m", "CW", "As"},
        {"2024-10-26 10:04:00", "VK2AA", "10m", "HELL", "Oc"},
        {"2024-10-26 10:05:00", "CE1AA", "160m", "SSB", "SA"},
        {"2024-10-26 10:06:00", "DL2AA", "20m", "CW", "EU"}, // another spelling: nowhere
        {"2024-10-26 10:07:00", "DL3AA", "2m", "FM", "Eu"},  // not an HF band: nowhere
        {"2024-10-26 10:08:00", "DL4AA", "20m", "CW", ""},
    });
    auto db = log.Reader();
    const ContinentTable all = CountContinents(*db, kHfBands, std::nullopt);
    // The first index is the band's place in kHfBands (0 is 160m, 2 is 40m, 4 is 20m, 8 is 10m).
    // The columns run Eu, As, NA, SA, with Oc at index 5, so a changed continent order fails here.
    EXPECT_EQ(all.counts[4], (std::array<int, 7>{2, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(all.counts[2], (std::array<int, 7>{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(all.counts[8], (std::array<int, 7>{0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(all.counts[0], (std::array<int, 7>{0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(all.rowTotal, (std::array<int, 10>{1, 0, 1, 0, 3, 0, 0, 0, 1, 0}));
    EXPECT_EQ(all.columnTotal, (std::array<int, 8>{2, 1, 1, 1, 0, 1, 0, 6}));
    // Shares are taken of the grand total 6, with one decimal: 3/6 is 50.0%, 1/6 is 16.7%, 2/6 is
    // 33.3%.
    EXPECT_EQ(all.rowShare[4], "50.0%");
    EXPECT_EQ(all.rowShare[0], "16.7%");
    EXPECT_EQ(all.columnShare[0], "33.3%");
    // Three CW QSOs are left: two on 20m with Eu, and JA1AA on 40m.
    const ContinentTable cw = CountContinents(*db, kHfBands, QString("CW"));
    EXPECT_EQ(cw.Grand(), 3);
    EXPECT_EQ(cw.counts[4][0], 2);

    // Same log, other band list: 2m is now row 0, so DL3AA, dropped above, is the one QSO counted.
    const ContinentTable vhf = CountContinents(*db, kVhfBands, std::nullopt);
    EXPECT_EQ(vhf.Grand(), 1) << "in a VHF log only the VHF bands count";
    EXPECT_EQ(vhf.counts[0][0], 1);
}

// 1234 of 10000 is 12.34, shown as 12.3%. A zero share has no digit before the point, and a whole
// of 0 gives an empty string, not a division.
TEST(ContinentTables, Shares) {
    EXPECT_EQ(Share(1234, 10000), "12.3%");
    EXPECT_EQ(Share(5, 5), "100.0%");
    EXPECT_EQ(Share(0, 5), ".0%");
    EXPECT_EQ(Share(1, 0), "");
}

// Two days, QSOs in several hours and bands, and a zone that differs within one entity.
void FillBestTimes(StatsLog &log) {
    // The date plays no part in the hour slots: 23:59:59 on the first day and two QSOs on the
    // second make three in hour 23. K is split over zones 5 and 3. The 2m QSO has no HF panel of
    // its own and shows up in the all-bands panel alone. The expected counts of
    // PanelsUnderEachFilter depend on these rows.
    log.Add({
        {"2024-10-26 00:00:00", "DL1AA", "20m", "CW", "Eu", "DL", 14},
        {"2024-10-26 23:59:59", "DL1AA", "40m", "CW", "Eu", "DL", 14},
        {"2024-10-27 23:10:00", "DL2AA", "40m", "SSB", "Eu", "DL", 14},
        {"2024-10-27 23:20:00", "DL3AA", "40m", "SSB", "Eu", "DL", 14},
        {"2024-10-27 07:00:00", "K1AA", "20m", "CW", "NA", "K", 5},
        {"2024-10-27 07:30:00", "K6AA", "20m", "CW", "NA", "K", 3},
        {"2024-10-27 08:00:00", "K6AB", "6m", "CW", "NA", "K", 3},
        {"2024-10-27 09:00:00", "W1AW", "2m", "FM", "NA", "K", 5},
    });
}

TEST(BestTimes, PanelsUnderEachFilter) {
    StatsLog log;
    FillBestTimes(log);
    auto db = log.Reader();
    // In the Low group panel 0 is all bands and panels 1 to 5 are 160m to 20m; in the High group
    // panels 0 to 5 are 20m to 6m. The continent case passes "DL" and 14 along and still finds
    // four NA QSOs, so entity and zone are ignored there. An empty prefix matches nothing, not
    // everything.
    const struct {
        const char *name;
        DBModul::BestTimeConditions filter;
        BestTimeBands bands;
        int panel;
        std::map<int, int> counts;
        const char *caption;
    } cases[] = {
        {"all bands, all QSOs",
         BestTimeFilter(1, "All", "", 0),
         BestTimeBands::Low,
         0,
         {{0, 1}, {7, 2}, {8, 1}, {9, 1}, {23, 3}},
         "All bands: 8 QSOs"},
        {"40m, all QSOs", BestTimeFilter(1, "All", "", 0), BestTimeBands::Low, 3, {{23, 3}}, "40m:  3 QSOs"},
        {"20m high, all QSOs",
         BestTimeFilter(1, "All", "", 0),
         BestTimeBands::High,
         0,
         {{0, 1}, {7, 2}},
         "20m:  3 QSOs"},
        {"6m", BestTimeFilter(1, "All", "", 0), BestTimeBands::High, 5, {{8, 1}}, "6m:  1 QSOs"},
        {"entity K zone 3",
         BestTimeFilter(0, "Select:", "K", 3),
         BestTimeBands::Low,
         0,
         {{7, 1}, {8, 1}},
         "All bands: 2 QSOs"},
        {"entity K zone 5 on 20m",
         BestTimeFilter(0, "Select:", "K", 5),
         BestTimeBands::Low,
         5,
         {{7, 1}},
         "20m:  1 QSOs"},
        {"continent NA",
         BestTimeFilter(3, "NA", "DL", 14),
         BestTimeBands::Low,
         0,
         {{7, 2}, {8, 1}, {9, 1}},
         "All bands: 4 QSOs"},
        {"no prefix yet: zone 0 and no entity",
         BestTimeFilter(0, "Select:", "", 0),
         BestTimeBands::Low,
         0,
         {},
         "All bands: 0 QSOs"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const BestTimeResult r = CountBestTimes(*db, c.filter, c.bands, kHfBands);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const BestTimePanel &p = r.panels[size_t(c.panel)];
        // Hours without QSOs stay out of the map, so a QSO counted in an unexpected hour appears
        // as an extra key and fails the comparison.
        std::map<int, int> got;
        for (int h = 0; h < 24; ++h)
            if (p.counts[size_t(h)])
                got[h] = p.counts[size_t(h)];
        EXPECT_EQ(got, c.counts);
        EXPECT_EQ(p.caption, c.caption);
        // The busiest hour is 100 high and the others are scaled to it. The division is guarded
        // because max is 0 in the case without matching QSOs, where the heights must be 0.
        int max = 0;
        for (int n : p.counts)
            max = std::max(max, n);
        for (int h = 0; h < 24; ++h)
            EXPECT_EQ(p.heights[size_t(h)], max ? p.counts[size_t(h)] * 100 / max : 0);
    }
}

// Panel 5 of Low and panel 0 of High both show 20m. Counts of 1, 2 and 3 give heights 33, 66 and
// 100: 2 * 100 / 3 is cut to 66, not rounded to 67. A band without QSOs keeps its caption.
TEST(BestTimes, BandFiveIsInBothGroupsAndHeightsAreTruncated) {
    StatsLog log;
    log.Add({
        {"2024-10-26 01:00:00", "DL1AA", "20m", "CW"},
        {"2024-10-26 02:00:00", "DL2AA", "20m", "CW"},
        {"2024-10-26 02:10:00", "DL3AA", "20m", "CW"},
        {"2024-10-26 03:00:00", "DL4AA", "20m", "CW"},
        {"2024-10-26 03:10:00", "DL5AA", "20m", "CW"},
        {"2024-10-26 03:20:00", "DL6AA", "20m", "CW"},
    });
    auto db = log.Reader();
    const auto all = BestTimeFilter(1, "All", "", 0);
    const BestTimeResult low = CountBestTimes(*db, all, BestTimeBands::Low, kHfBands);
    const BestTimeResult high = CountBestTimes(*db, all, BestTimeBands::High, kHfBands);
    EXPECT_EQ(low.panels[5].counts, high.panels[0].counts);
    EXPECT_EQ(low.panels[5].heights[1], 33);
    EXPECT_EQ(low.panels[5].heights[2], 66);
    EXPECT_EQ(low.panels[5].heights[3], 100);
    EXPECT_EQ(low.panels[1].caption, "160m:  0 QSOs");
    EXPECT_EQ(low.panels[1].heights, (std::array<int, 24>{}));
}

// The empty word in the first Low slot stands for all bands. The band list passed in decides the
// words, so the slot that holds 20m for HF holds 9cm for VHF.
TEST(BestTimes, PanelBandsAndVhfWords) {
    EXPECT_EQ(PanelBands(BestTimeBands::Low, kHfBands),
              (std::array<QString, 6>{"", "160m", "80m", "40m", "30m", "20m"}));
    EXPECT_EQ(PanelBands(BestTimeBands::High, kHfBands),
              (std::array<QString, 6>{"20m", "17m", "15m", "12m", "10m", "6m"}));
    EXPECT_EQ(PanelBands(BestTimeBands::High, kVhfBands)[0], "9cm");
}

// An empty log is a valid result, not an error: ok is set and the captions are still written.
TEST(BestTimes, AnEmptyLogGivesZeroPanels) {
    StatsLog log;
    auto db = log.Reader();
    const BestTimeResult r =
        CountBestTimes(*db, BestTimeFilter(1, "All", "", 0), BestTimeBands::Low, kHfBands);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.panels[0].caption, "All bands: 0 QSOs");
    for (const BestTimePanel &p : r.panels) {
        EXPECT_EQ(p.sum, 0);
        EXPECT_EQ(p.heights, (std::array<int, 24>{}));
    }
}

// The first argument is the popup index. 0 takes entity and zone from the last two arguments, 1
// means no restriction, and 7 takes the continent from the item text.
TEST(BestTimes, FilterOfTheContinentPopup) {
    const auto entity = BestTimeFilter(0, "Select:", "DL", 14);
    EXPECT_EQ(entity.kind, Kind::Entity);
    EXPECT_EQ(entity.dxcc, "DL");
    EXPECT_EQ(entity.zone, 14);
    EXPECT_EQ(BestTimeFilter(1, "All", "DL", 14).kind, Kind::All);
    const auto oc = BestTimeFilter(7, "Oc", "DL", 14);
    EXPECT_EQ(oc.kind, Kind::Continent);
    EXPECT_EQ(oc.cnt, "Oc");
}

TEST(BestTimes, NewEntityAndLine) {
    const auto country = [](const char *key, int zone, const char *name) {
        Country c;
        c.DXCC = key;
        c.Zone = zone;
        c.Cntry = name;
        return c;
    };
    const Country dl = country("DL", 14, "Fed. Rep. of Germany");
    EXPECT_EQ(EntityLine(dl), "DL (zone 14)   Fed. Rep. of Germany");
    // The country is compared with the previous key and zone. Letter case is ignored, so "dl"
    // equals DL. The last argument says whether a zone change counts: 14 after 15 is new with true
    // and not with false.
    EXPECT_TRUE(IsNewEntity(dl, "", 0, true));
    EXPECT_FALSE(IsNewEntity(dl, "dl", 14, true));
    EXPECT_TRUE(IsNewEntity(dl, "DL", 15, true));
    EXPECT_FALSE(IsNewEntity(dl, "DL", 15, false));
    // Both keys differ from DL and zone 14 and still are not new, so a call without a known entity
    // does not count as a change.
    EXPECT_FALSE(IsNewEntity(country("??", 0, "Unknown DXCC"), "DL", 14, true));
    EXPECT_FALSE(IsNewEntity(country("##", 0, "none"), "DL", 14, true));
}

} // namespace
