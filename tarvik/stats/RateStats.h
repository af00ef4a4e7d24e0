#pragma once
// QSO-rate counts and charts: QSOs per UTC hour of the day (24 bars) and per date (pages of
// 14 dates), under the operator, transceiver, band, continent, mode and (hours only) date
// filters, with an optional second series for one mode; the bar heights, average and
// texts of both charts; the paging of the dates.

#include "tarvik/logdb/StatsQueries.h"
#include "tarvik/stats/StatsJob.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tarvik::stats {

// The filter choices as the rate window's popups show them. The operator and transceiver
// texts are the chosen items ("All", "Nil" or a name; both words compared without regard
// to letter case); an empty band, continent, mode, date or second mode stands for the
// popup's first item ("All", "None").
struct RateChoice {
    QString op = QStringLiteral("All");
    QString trcvr = QStringLiteral("All");
    QString band{}, cnt{}, mode{};
    QString date{};   // an item of the date popup ("2024-10-26, Sat"); its first ten characters count
    QString second{}; // the mode of the second series
};

// The conditions of a count; the date only on the hour chart.
DBModul::RateConditions Conditions(const RateChoice &choice, bool hours);

struct RateRequest {
    bool hours = false; // the hour chart, else a page of the date chart
    RateChoice choice;
    QStringList pageDates; // the date chart's page, oldest first (YYYY-MM-DD)
    // Also read the popups' lists (operators, transceivers, dates). With an empty page the
    // date chart then counts the first page of the dates read.
    bool withLists = false;
};

struct RateCounts {
    bool ok = true;
    QString error; // the database's text when not ok
    bool hours = false;
    bool second = false;                 // a second series was counted
    std::array<int, 24> hour{}, hour2{}; // per UTC hour 0..23
    QStringList pageDates;               // the dates counted
    std::vector<int> day, day2;          // per date of pageDates
    bool hasLists = false;
    QStringList operators, transceivers, dates;
};

// The counts of one request, read in one snapshot of the log.
RateCounts CountRate(fw::Database &db, const RateRequest &request, const Cancelled &cancelled = {});

// ---- charts

inline constexpr int kRateFullBar = 300;  // pixels of the largest bar in the window's design
inline constexpr int kRateBaseline = 350; // the y on which the bars stand in that design
inline constexpr int kDaysPerPage = 14;

// count / max x full with the fraction dropped (the quotient first, in double precision);
// 0 when max is 0.
int ScaledHeight(int count, int max, int full);

struct RateBar {
    int count = 0, height = 0;   // first series
    int count2 = 0, height2 = 0; // second series, on the first series' scale
    QString caption;             // hour number, or the date caption ("Fr 10.12")
};

struct RateChart {
    std::vector<RateBar> bars;
    bool second = false;
    int total = 0, max = 0;
    int averageTop =
        kRateBaseline;        // y of the average line: baseline - average / max x full, fraction dropped
    bool showAverage = false; // only while the total is not 0
    QString averageText;      // the average rounded to a whole number
    QString sumText;          // "<total> QSOs found"
};

// The hour chart: 24 bars, the average over all 24 hours.
RateChart HourChart(const RateCounts &counts);
// The date chart: one bar per date of the page, the average over the page's dates.
RateChart DayChart(const RateCounts &counts);

// The date popup's item of a date: "2024-10-26, Sat".
QString DateItem(const QString &sqlDate);
// The date chart's caption of a date: weekday, day and month, "Fr 10.12".
QString DayCaption(const QString &sqlDate);

// ---- arrows and pages

struct Arrows {
    bool forward = false, back = false;
    bool operator==(const Arrows &o) const { return forward == o.forward && back == o.back; }
};

// The arrows after a choice in the date popup (item index of itemCount items, "All" first).
Arrows DateArrows(int index, int itemCount);
// The arrows on switching to the hour chart.
Arrows HourTabArrows(int index, int itemCount);

struct DayPage {
    int start = 0; // index of the page's first date
    Arrows arrows;
    bool operator==(const DayPage &o) const { return start == o.start && arrows == o.arrows; }
};
// The arrows on switching to the date chart, from the page shown.
DayPage DayTabPage(int start, int dateCount);
// One page on (14 dates; the last page always ends with the newest date) and one back.
DayPage PageForward(int start, int dateCount, Arrows now);
DayPage PageBack(int start, int dateCount, Arrows now);
// The dates of the page that begins at start.
QStringList PageOf(const QStringList &dates, int start);

} // namespace tarvik::stats
