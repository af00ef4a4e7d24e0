// Pages of the recent-QSO list and the same-time window.
#include "tarvik/logging/LogViews.h"

#include <gtest/gtest.h>

using namespace tarvik::logging;

namespace {

TEST(LogViews, PagingTitles) {
    // 400 QSOs of all stations: the next number is 401.
    auto p = PageDown(0, 401, true, "S1");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->offset, 150);
    EXPECT_EQ(p->title, "QSOs 150 - 300");
    p = PageDown(150, 401, true, "S1");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title, "QSOs 300 -  Start of log");
    EXPECT_FALSE(PageDown(300, 401, true, "S1"));
    // 150 QSOs: one page down is still offered, and it is the start of the log.
    p = PageDown(0, 151, true, "S1");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title, "QSOs 150 -  Start of log");
    // One station's view never shows the start-of-log marker.
    EXPECT_EQ(PageDown(150, 401, false, "S1")->title, "QSOs 300 - 450 by S1");
    EXPECT_EQ(PageUp(300, true, "S1").title, "QSOs 150 - 300");
    EXPECT_EQ(PageUp(150, true, "S1").title, "Last 150 QSOs");
    EXPECT_EQ(PageUp(0, false, "S1").title, "Last 150 QSOs by S1");
    EXPECT_EQ(PageUp(0, false, "S1").offset, 0);
    EXPECT_EQ(PageUp(300, false, "S1").title, "QSOs 150 - 300 by S1");
}

TEST(LogViews, SameTimeWindow) {
    TimeWindow w = SameTimeWindow(QTime(12, 34, 56));
    EXPECT_EQ(w.from, "12:04");
    EXPECT_EQ(w.to, "13:04");
    EXPECT_EQ(w.title, "All betwen '12:04' and '13:04'");
    EXPECT_EQ(SameTimeWindow(QTime(8, 10, 0)).from, "07:40");
    EXPECT_EQ(SameTimeWindow(QTime(9, 35, 20)).to, "10:05");
    w = SameTimeWindow(QTime(23, 50, 0));
    EXPECT_EQ(w.from, "23:20");
    EXPECT_EQ(w.to, "00:20");
}

} // namespace
