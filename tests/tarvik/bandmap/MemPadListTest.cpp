// The memory pad's rows: removal by a logged QSO, ages, the rows kept while
// the window is closed, sorting and what a recall tunes.
#include "tarvik/bandmap/MemPadList.h"

#include <gtest/gtest.h>

using tarvik::bandmap::MemPadAge;
using tarvik::bandmap::MemPadList;
using tarvik::bandmap::MemPadRow;

// Checks the memory pad as a plain list: how old a note is, which rows a logged QSO removes, how
// rows survive storing, and how they are sorted and recalled. Ages use only hours and minutes, so
// a note later than now is taken as yesterday's: 0010z less 2350z is 20 minutes. A missing or
// short time gives dashes.
TEST(MemPadList, Ages) {
    struct Case {
        const char *now, *noted, *age;
    };
    const Case cases[] = {{"0010z", "2350z", "0:20h"},
                          {"1423z", "1423z", "0:00h"},
                          {"1300z", "1200z", "1:00h"},
                          {"1300z", "", "----h"},
                          {"1300z", "12z", "----h"}};
    for (const Case &c : cases)
        EXPECT_EQ(MemPadAge(c.now, c.noted).toStdString(), c.age) << c.now << " " << c.noted;
}

// Call and mode match in any letter case, but blanks are not trimmed. Two of the five rows go; the
// CW row, the 40 m row and the one with the trailing blank stay in order.
TEST(MemPadList, RemoveCallTakesOnlyThatBandAndMode) {
    MemPadList l;
    l.Add({"DL1ABC", "20m", "SSB", "14250.000", "1200z"});
    l.Add({"dl1abc", "20m", "ssb", "14251.000", "1201z"});
    l.Add({"DL1ABC", "20m", "CW", "", "1202z"});
    l.Add({"DL1ABC", "40m", "SSB", "", "1203z"});
    l.Add({"DL1ABC ", "20m", "SSB", "", "1204z"});
    EXPECT_EQ(l.RemoveCall("DL1ABC", "20m", "SSB"), 2);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Rows()[0].mode, "CW");
    EXPECT_EQ(l.Rows()[2].call, "DL1ABC "); // a stored blank keeps the row
}

TEST(MemPadList, StoredRowsComeBackWhole) {
    MemPadList l;
    // Stored rows separate their fields with "#", so a "#" inside a call must be escaped, and a
    // plain "%" must come back unchanged too.
    l.Add({"K1#X", "20m", "CW", "14025.000", "1200z"});
    l.Add({"DL1ABC", "40%", "SSB", "", "0000z"});
    MemPadList back;
    back.Restore(l.Stored());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Rows()[0].call, "K1#X");
    EXPECT_EQ(back.Rows()[0].band, "20m");
    EXPECT_EQ(back.Rows()[1].band, "40%");
    // The plain form of earlier rows reads as before.
    back.Restore({"DL2XX#20m#SSB#14200.000#1300z#"});
    // Restore replaces the rows: the first is now the 1300z one, not K1#X.
    EXPECT_EQ(back.Rows()[0].utc, "1300z");
}

TEST(MemPadList, SortAndRecall) {
    MemPadList l;
    l.Add({"K1XX", "20m", "CW", "1000.000", "1200z"});
    l.Add({"DL1ABC", "40m", "SSB", "1000.001", "1201z"});
    l.SortBy(0);
    EXPECT_EQ(l.Rows()[0].call, "DL1ABC");
    // Sorting by the same column again reverses the order.
    l.SortBy(0);
    EXPECT_EQ(l.Rows()[0].call, "K1XX");
    // The order is now descending by call, so AA1A belongs last.
    l.Add({"AA1A", "80m", "FM", "", "1202z"}); // kept in the chosen order
    EXPECT_EQ(l.Rows()[2].call, "AA1A");
    auto band = [](double) { return 5; };
    // The recall tunes only above 1000 kHz: 1000.000 gives no frequency, 1000.001 does.
    EXPECT_FALSE(tarvik::bandmap::PlanMemPadRecall(l.Rows()[0], band).kHz);
    const auto r = tarvik::bandmap::PlanMemPadRecall(l.Rows()[1], band);
    ASSERT_TRUE(r.kHz);
    EXPECT_EQ(r.mode, 3);
    // A mode name without a number of its own gives -1.
    EXPECT_EQ(tarvik::bandmap::PlanMemPadRecall({"X", "", "PACTOR", "", "", ""}, band).mode, -1);
}
