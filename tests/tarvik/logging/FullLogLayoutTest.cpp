// The full-log window's contest layouts, popup items and report check.
#include "tarvik/logging/FullLogLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvik::logging;
using Align = FullLogColumns::Align;

FullLogColumns Layout(int contest, const QString &mode = "CW", const QString &cnt = "Eu") {
    FullLogLayoutInput in;
    in.contestIdx = contest;
    in.mainMode = mode;
    in.myCnt = cnt;
    return FullLogLayout(in);
}

TEST(FullLogLayout, ColumnsPerContest) {
    struct Case {
        int contest;
        int columns;
        int column;
        const char *heading;
        const char *width;
        Align align;
        const char *mask;
    };
    const Case cases[] = {
        {0, 15, 9, "double", "1.935*", Align::Center, ""},
        {0, 15, 14, "Op", "2.5*", Align::Unset, ""},
        {1, 20, 10, "DX", "2.7*", Align::Center, ">&&&&&&&"},
        {2, 20, 6, "#", "3*", Align::Left, ">&&&&&&&"},
        {2, 20, 11, "M2", "0*", Align::Unset, ">&&&&&&&"},
        {3, 20, 10, "Multi", "2.7*", Align::Center, ">&&&&&&&"},
        {4, 20, 0, "ID", "2.5*", Align::Right, ">&&&&&&&"},
        {5, 21, 12, "QTC", "0*", Align::Center, "9999"},
        {5, 21, 20, "Op", "2*", Align::Unset, "9999"},
        {6, 20, 10, "Multi", "2.7*", Align::Center, ">9999"},
        {7, 20, 13, "VFO A", "4.5*", Align::Right, ">&&&&"},
        {8, 20, 13, "VFO A", "4.5*", Align::Right, ">&&&&"},
        {9, 20, 11, "M2", "2.1*", Align::Center, ">&&&&&&&&"},
        {10, 20, 6, "TX Num", "4.4*", Align::Center, ">&&&&&&&&&&&"},
        {10, 20, 9, "Points", "2.8*", Align::Right, ">&&&&&&&&&&&"},
        {99, 22, 20, "Note", "0", Align::Unset, ">&&&&&&&&&&&&"},
        {-3, 22, 21, "Prefix", "0", Align::Unset, ">&&&&&&&&&&&&"},
    };
    for (const Case &c : cases) {
        const FullLogColumns l = Layout(c.contest);
        const QStringList widths = l.widths.split(", ");
        ASSERT_EQ(l.headings.size(), c.columns) << c.contest;
        EXPECT_EQ(widths.size(), c.columns) << c.contest;
        EXPECT_EQ(int(l.aligns.size()), c.columns) << c.contest;
        EXPECT_EQ(l.headings[c.column], c.heading) << c.contest;
        EXPECT_EQ(widths[c.column], c.width) << c.contest << " column " << c.column;
        EXPECT_EQ(l.aligns[size_t(c.column)], c.align) << c.contest << " column " << c.column;
        EXPECT_EQ(l.exchangeShown, c.contest != 0) << c.contest;
        EXPECT_EQ(l.maskRX, c.mask) << c.contest;
        EXPECT_EQ(l.maskTX, c.mask) << c.contest;
        EXPECT_EQ(l.headings[1], "YYYY-MM-DD HH:MM:SS");
    }
}

TEST(FullLogLayout, WaedcQtcColumnAndDefinitionWidthsAndMasks) {
    const auto qtc = [](const QString &mode, const QString &cnt) {
        return Layout(5, mode, cnt).widths.split(", ")[12];
    };
    EXPECT_EQ(qtc("RTTY", "Eu"), "2.5*");
    EXPECT_EQ(qtc("rtty", "NA"), "2.5*");
    EXPECT_EQ(qtc("CW", "NA"), "2.5*");
    EXPECT_EQ(qtc("SSB", "eu"), "0*");

    FullLogLayoutInput in;
    in.contestIdx = 99;
    in.rxNumbersOnly = true;
    const FullLogColumns plain = FullLogLayout(in);
    EXPECT_EQ(plain.maskRX, "99999999");
    EXPECT_EQ(plain.maskTX, ">&&&&&&&&&&&&");
    EXPECT_TRUE(plain.widths.endsWith("3*, 3*, 0, 0"));
    in.savedWidths = "40*,100*,0";
    EXPECT_EQ(FullLogLayout(in).widths, "40*,100*,0");
    in.contestIdx = 3; // a built-in contest keeps its own widths
    EXPECT_NE(FullLogLayout(in).widths, "40*,100*,0");
}

TEST(FullLogLayout, SortHourAndDateItems) {
    EXPECT_EQ(FullLogSortItems(0, false, 0).size(), 10);
    EXPECT_EQ(FullLogSortItems(2, false, 0).size(), 10);
    EXPECT_EQ(FullLogSortItems(6, false, 0).last(), "Multi");
    EXPECT_EQ(FullLogSortItems(10, false, 0).mid(10), QStringList({"Grids", "Points"}));
    EXPECT_EQ(FullLogSortItems(99, true, 0).size(), 10);
    EXPECT_EQ(FullLogSortItems(99, true, 1).last(), "Multi 1");
    EXPECT_EQ(FullLogSortItems(99, true, 2).mid(10), QStringList({"Multi 1", "Multi 2"}));
    EXPECT_EQ(FullLogSortItems(99, true, 2).first(), "Date");

    const QStringList hours = FullLogHourItems();
    ASSERT_EQ(hours.size(), 25);
    EXPECT_EQ(hours[0], "All");
    EXPECT_EQ(hours[1], "00");
    EXPECT_EQ(hours[24], "23");

    EXPECT_EQ(FullLogDateItem("2012-03-07"), "2012-03-07, Wen");
    EXPECT_EQ(FullLogDateItem("2012-03-11"), "2012-03-11, Sun");
    EXPECT_EQ(FullLogDateItem("2012-03-10"), "2012-03-10, Sat");
    EXPECT_EQ(FullLogDateItem("garbage"), "garbage");
}

} // namespace
