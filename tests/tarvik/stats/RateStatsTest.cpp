// QSO-rate counts on a fixture log, the charts made of them and the paging of the dates.
#include "tests/tarvik/stats/StatsLog.h"

#include "tarvik/stats/RateStats.h"

#include <map>

using namespace tarvik::stats;
using statstest::Row;
using statstest::StatsLog;

namespace {

// Three days with a gap, QSOs on both sides of midnight, empty and missing operators and
// transceivers, a dupe and a row without a readable time.
void Fill(StatsLog &log) {
    log.Add({
        {"2024-10-26 05:00:00", "JA1AA", "40m", "CW", "As", "JA", 25, "DL1ABC", "B"},
        {"2024-10-26 23:10:00", "K1AA", "20m", "SSB", "NA", "K", 5, "", ""},
        {"2024-10-26 23:59:59", "DL1AA", "20m", "CW", "Eu", "DL", 14, "DL1ABC", "A"},
        {"2024-10-27 00:00:00", "G4AA", "20m", "CW", "Eu", "G", 14, "O'Brien", "A"},
        {"2024-10-27 00:30:00", "VK2AA", "15m", "RTTY", "Oc", "VK", 30, "", "B"},
        {"2024-10-27 05:15:00", "PY1AA", "10m", "SSB", "SA", "PY", 11, "DL1ABC", "A"},
        {"2024-10-29 12:00:00", "ZS6AA", "20m", "CW", "Af", "ZS", 38, "O'Brien", ""},
        {"2024-10-29 12:30:00", "DL2AA", "20m", "CW", "Eu", "DL", 14, "", "A", "double"},
        {"garbage", "X1X", "20m", "CW", "Eu", "DL", 14},
    });
}

RateCounts Count(const StatsLog &log, const RateRequest &r) {
    auto db = log.Reader();
    return CountRate(*db, r);
}

std::map<int, int> NonZero(const std::array<int, 24> &a) {
    std::map<int, int> out;
    for (int h = 0; h < 24; ++h)
        if (a[static_cast<size_t>(h)])
            out[h] = a[static_cast<size_t>(h)];
    return out;
}

TEST(RateCounts, HoursUnderEveryFilter) {
    StatsLog log;
    Fill(log);
    const struct {
        const char *name;
        RateChoice choice;
        std::map<int, int> hours, second;
    } cases[] = {
        {"all", {}, {{0, 2}, {5, 2}, {12, 2}, {23, 2}}, {}},
        {"operator Nil: empty or none", {"nil"}, {{0, 1}, {12, 1}, {23, 1}}, {}},
        {"one operator", {"DL1ABC"}, {{5, 2}, {23, 1}}, {}},
        {"operator with a quote", {"O'Brien"}, {{0, 1}, {12, 1}}, {}},
        {"transceiver Nil", {"All", "Nil"}, {{12, 1}, {23, 1}}, {}},
        {"one transceiver", {"All", "A"}, {{0, 1}, {5, 1}, {12, 1}, {23, 1}}, {}},
        {"band", {"All", "All", "20m"}, {{0, 1}, {12, 2}, {23, 2}}, {}},
        {"continent", {"All", "All", "", "Eu"}, {{0, 1}, {12, 1}, {23, 1}}, {}},
        {"mode", {"All", "All", "", "", "SSB"}, {{5, 1}, {23, 1}}, {}},
        {"date", {"All", "All", "", "", "", "2024-10-27, Sun"}, {{0, 2}, {5, 1}}, {}},
        {"second mode",
         {"All", "All", "", "", "", "", "CW"},
         {{0, 2}, {5, 2}, {12, 2}, {23, 2}},
         {{0, 1}, {5, 1}, {12, 2}, {23, 1}}},
        {"nothing matches", {"Nobody"}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RateRequest r;
        r.hours = true;
        r.choice = c.choice;
        const RateCounts counts = Count(log, r);
        ASSERT_TRUE(counts.ok) << counts.error.toStdString();
        EXPECT_EQ(NonZero(counts.hour), c.hours);
        EXPECT_EQ(NonZero(counts.hour2), c.second);
        EXPECT_EQ(counts.second, !c.choice.second.isEmpty());
    }
}

TEST(RateCounts, OpeningReadsTheListsAndCountsTheFirstPage) {
    StatsLog log;
    Fill(log);
    RateRequest r;
    r.withLists = true;
    r.choice.second = "SSB";
    const RateCounts counts = Count(log, r);
    ASSERT_TRUE(counts.ok);
    ASSERT_TRUE(counts.hasLists);
    QStringList ops = counts.operators, trcvrs = counts.transceivers;
    ops.sort();
    trcvrs.sort();
    EXPECT_EQ(ops, (QStringList{"DL1ABC", "O'Brien"}));
    EXPECT_EQ(trcvrs, (QStringList{"A", "B"}));
    EXPECT_EQ(counts.dates, (QStringList{"2024-10-26", "2024-10-27", "2024-10-29"}))
        << "no date of the bad row";
    EXPECT_EQ(counts.pageDates, counts.dates);
    EXPECT_EQ(counts.day, (std::vector<int>{3, 3, 2}));
    EXPECT_EQ(counts.day2, (std::vector<int>{1, 1, 0}));
}

// The opening reads the lists and counts in one pass; under every filter it counts what the
// later requests (hours, or a page of dates) count.
TEST(RateCounts, TheOpeningCountsAsTheLaterRequestsDo) {
    StatsLog log;
    Fill(log);
    const RateChoice choices[] = {{},
                                  {"nil"},
                                  {"DL1ABC"},
                                  {"All", "Nil"},
                                  {"All", "A", "20m"},
                                  {"All", "All", "", "Eu"},
                                  {"All", "All", "", "", "SSB"},
                                  {"All", "All", "", "", "", "2024-10-27, Sun"},
                                  {"All", "All", "", "", "", "", "CW"},
                                  {"O'Brien", "All", "", "", "", "2024-10-29, Tue", "CW"}};
    for (const RateChoice &choice : choices) {
        SCOPED_TRACE((choice.op + "/" + choice.trcvr + "/" + choice.band + "/" + choice.cnt + "/" +
                      choice.mode + "/" + choice.date + "/" + choice.second)
                         .toStdString());
        for (const bool hours : {true, false}) {
            RateRequest opening;
            opening.hours = hours;
            opening.choice = choice;
            opening.withLists = true;
            const RateCounts first = Count(log, opening);
            ASSERT_TRUE(first.ok) << first.error.toStdString();
            RateRequest later = opening;
            later.withLists = false;
            later.pageDates = first.dates;
            const RateCounts again = Count(log, later);
            ASSERT_TRUE(again.ok) << again.error.toStdString();
            EXPECT_EQ(first.hour, again.hour);
            EXPECT_EQ(first.hour2, again.hour2);
            if (!hours) {
                EXPECT_EQ(first.pageDates, again.pageDates);
                EXPECT_EQ(first.day, again.day);
                EXPECT_EQ(first.day2, again.day2);
            }
        }
    }
}

// The opening cuts the date and hour from the time text itself: times too short for an hour,
// with a letter for an hour digit, an hour past 23, and characters outside ASCII before the
// hour count as the database's substr() cuts them.
TEST(RateCounts, TheOpeningCutsOddTimesAsTheDatabaseDoes) {
    StatsLog log;
    log.Add({
        {"2024-10-27 08:00:00", "DL1AA", "20m", "CW"},
        {"2024-10-27 9", "DL2AA", "20m", "CW"},
        {"2024-10-27", "DL3AA", "20m", "CW"},
        {"2024-10-27 1x:00:00", "DL4AA", "20m", "CW"},
        {"2024-10-27 24:00:00", "DL5AA", "20m", "CW"},
        {"2024\u201310\u201327 10:00:00", "DL6AA", "20m", "CW"},
        {"\u00e4024-10-28 11:00:00", "DL7AA", "20m", "CW"},
        {"", "DL8AA", "20m", "CW"},
    });
    for (const bool hours : {true, false}) {
        SCOPED_TRACE(hours ? "hours" : "dates");
        RateRequest opening;
        opening.hours = hours;
        opening.withLists = true;
        const RateCounts first = Count(log, opening);
        ASSERT_TRUE(first.ok) << first.error.toStdString();
        RateRequest later = opening;
        later.withLists = false;
        later.pageDates = first.dates;
        const RateCounts again = Count(log, later);
        ASSERT_TRUE(again.ok) << again.error.toStdString();
        if (hours) {
            EXPECT_EQ(NonZero(first.hour), (std::map<int, int>{{8, 1}, {10, 1}, {11, 1}}));
            EXPECT_EQ(first.hour, again.hour);
        } else {
            EXPECT_EQ(first.dates, QStringList{"2024-10-27"});
            EXPECT_EQ(first.day, std::vector<int>{5});
            EXPECT_EQ(first.day, again.day);
        }
    }
}

TEST(RateCounts, ADatePageIgnoresTheDateFilterAndCountsDatesWithoutQsosAsZero) {
    StatsLog log;
    Fill(log);
    RateRequest r;
    r.pageDates = {"2024-10-27", "2024-10-28", "2024-10-29"};
    r.choice.date = "2024-10-26, Sat";
    r.choice.band = "20m";
    const RateCounts counts = Count(log, r);
    ASSERT_TRUE(counts.ok);
    EXPECT_FALSE(counts.hasLists);
    EXPECT_EQ(counts.day, (std::vector<int>{1, 0, 2}));
}

TEST(RateCounts, AnEmptyLogCountsNothing) {
    StatsLog log;
    RateRequest r;
    r.withLists = true;
    const RateCounts days = Count(log, r);
    ASSERT_TRUE(days.ok);
    EXPECT_TRUE(days.dates.isEmpty());
    EXPECT_TRUE(days.day.empty());
    r.hours = true;
    EXPECT_TRUE(NonZero(Count(log, r).hour).empty());
}

TEST(RateCounts, AFileThatIsNoLogGivesAnErrorNotACrash) {
    fw::Database none;
    RateRequest r;
    r.withLists = true;
    const RateCounts counts = CountRate(none, r);
    EXPECT_FALSE(counts.ok);
    EXPECT_FALSE(counts.error.isEmpty());
}

TEST(RateCharts, BarsAreScaledToTheLargestCountWithTheFractionDropped) {
    const struct {
        int count, max, height;
    } cases[] = {{57, 100, 170}, {1, 7, 42}, {7, 7, 300}, {0, 7, 0}, {0, 0, 0}, {5, 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ScaledHeight(c.count, c.max, kRateFullBar), c.height) << c.count << "/" << c.max;
}

TEST(RateCharts, HourChart) {
    const struct {
        const char *name;
        std::array<int, 24> hours;
        int total, maxHeightHour, averageTop;
        const char *average;
        bool shown;
    } cases[] = {
        {"empty", {}, 0, -1, kRateBaseline, "0", false},
        {"48 in hour 5",
         [] {
             std::array<int, 24> a{};
             a[5] = 48;
             return a;
         }(),
         48, 5, 337, "2", true},
        {"every hour alike",
         [] {
             std::array<int, 24> a{};
             a.fill(9);
             return a;
         }(),
         216, 0, 50, "9", true},
        {"100 in all",
         [] {
             std::array<int, 24> a{};
             a[0] = 60;
             a[1] = 40;
             return a;
         }(),
         100, 0, 329, "4", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RateCounts counts;
        counts.hours = true;
        counts.hour = c.hours;
        const RateChart chart = HourChart(counts);
        ASSERT_EQ(chart.bars.size(), 24u);
        EXPECT_EQ(chart.total, c.total);
        EXPECT_EQ(chart.sumText, QString::number(c.total) + " QSOs found");
        EXPECT_EQ(chart.averageTop, c.averageTop);
        EXPECT_EQ(chart.averageText, c.average);
        EXPECT_EQ(chart.showAverage, c.shown);
        for (int h = 0; h < 24; ++h) {
            EXPECT_EQ(chart.bars[size_t(h)].caption, QString::number(h));
            EXPECT_GE(chart.bars[size_t(h)].height, 0);
            EXPECT_LE(chart.bars[size_t(h)].height, kRateFullBar);
        }
        if (c.maxHeightHour >= 0) {
            EXPECT_EQ(chart.bars[size_t(c.maxHeightHour)].height, kRateFullBar);
        }
    }
}

TEST(RateCharts, TheSecondSeriesSharesTheFirstSeriesScale) {
    RateCounts counts;
    counts.hours = true;
    counts.second = true;
    counts.hour[3] = 10;
    counts.hour2[3] = 5;
    counts.hour[4] = 4;
    counts.hour2[4] = 4;
    const RateChart chart = HourChart(counts);
    EXPECT_EQ(chart.bars[3].height2, 150);
    EXPECT_EQ(chart.bars[4].height2, chart.bars[4].height);
}

TEST(RateCharts, DayChartAveragesOverThePageDates) {
    RateCounts counts;
    counts.pageDates = {"2021-12-10", "2025-01-03", "2024-10-26", "2024-10-27", "2024-10-30"};
    counts.day = {10, 0, 5, 0, 0};
    const RateChart chart = DayChart(counts);
    ASSERT_EQ(chart.bars.size(), 5u);
    EXPECT_EQ(chart.bars[0].caption, "Fr 10.12");
    EXPECT_EQ(chart.bars[1].caption, "Fr 3.1");
    EXPECT_EQ(chart.bars[2].caption, "Sa 26.10");
    EXPECT_EQ(chart.bars[3].caption, "Su 27.10");
    EXPECT_EQ(chart.averageText, "3");
    EXPECT_EQ(chart.averageTop, 260); // 350 - 3 / 10 x 300
    EXPECT_EQ(chart.sumText, "15 QSOs found");
    RateCounts none;
    const RateChart empty = DayChart(none);
    EXPECT_TRUE(empty.bars.empty());
    EXPECT_FALSE(empty.showAverage);
    EXPECT_EQ(empty.sumText, "0 QSOs found");
}

TEST(RateCharts, DateItemsNameTheWeekday) {
    EXPECT_EQ(DateItem("2024-10-26"), "2024-10-26, Sat");
    EXPECT_EQ(DateItem("2024-10-30 12:00:00"), "2024-10-30, Wen");
    EXPECT_EQ(DateItem("2024-10-27"), "2024-10-27, Sun");
}

TEST(RatePaging, ArrowsOfTheHourChart) {
    const struct {
        int index, items;
        Arrows afterChoice, onTab;
    } cases[] = {
        {0, 4, {true, false}, {true, false}},   {1, 4, {true, false}, {true, false}},
        {2, 4, {true, true}, {true, false}},    {3, 4, {false, true}, {false, true}},
        {0, 1, {false, false}, {false, false}}, {1, 2, {false, false}, {false, false}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateArrows(c.index, c.items), c.afterChoice) << c.index << " of " << c.items;
        EXPECT_EQ(HourTabArrows(c.index, c.items), c.onTab) << c.index << " of " << c.items;
    }
}

TEST(RatePaging, PagesOfFourteenDatesEndWithTheNewest) {
    const Arrows firstPage{true, false};
    // 40 dates: 0 -> 14 -> 26 (the newest 14), back 12 -> 0.
    DayPage p = PageForward(0, 40, firstPage);
    EXPECT_EQ(p, (DayPage{14, {true, true}}));
    p = PageForward(p.start, 40, p.arrows);
    EXPECT_EQ(p, (DayPage{26, {false, true}}));
    p = PageBack(p.start, 40, p.arrows);
    EXPECT_EQ(p, (DayPage{12, {true, true}}));
    p = PageBack(p.start, 40, p.arrows);
    EXPECT_EQ(p, (DayPage{0, {true, false}}));
    EXPECT_EQ(PageForward(0, 30, firstPage), (DayPage{16, {false, true}}));
    EXPECT_EQ(PageForward(0, 15, firstPage), (DayPage{1, {false, true}}));
    EXPECT_EQ(PageBack(1, 15, {false, true}), (DayPage{0, {true, false}}));
    // Switching to the date chart derives the arrows from the page shown.
    EXPECT_EQ(DayTabPage(0, 14), (DayPage{0, {false, false}}));
    EXPECT_EQ(DayTabPage(0, 15), (DayPage{0, {true, false}}));
    EXPECT_EQ(DayTabPage(26, 40), (DayPage{26, {false, true}}));
    EXPECT_EQ(PageOf({"a", "b", "c"}, 1), (QStringList{"b", "c"}));
    EXPECT_EQ(PageOf({"a", "b"}, 5), QStringList{});
}

} // namespace
