// Fixed-width fields and end cutting.

#include "common/country/Stringfunktionen.h"

#include <gtest/gtest.h>

namespace {

using namespace Stringfunktionen;

// Checks text padding and cutting helpers against literal results, including zero widths, empty
// input and cuts longer than the text. FillRight keeps the left end when it must cut, and FillLeft
// the right end.
TEST(CountryStrings, Fill) {
    EXPECT_EQ(FillRight("abc", 5), "abc  ");
    EXPECT_EQ(FillRight("abc", 3), "abc");
    EXPECT_EQ(FillRight("abc", 2), "ab");
    EXPECT_EQ(FillRight("abc", 0), "");
    EXPECT_EQ(FillRight("", 3), "   ");
    EXPECT_EQ(FillLeft("abc", 5), "  abc");
    EXPECT_EQ(FillLeft("abc", 2), "bc");
    EXPECT_EQ(FillLeft("abc", 0), "");
    // With an odd number of spare blanks the extra one goes to the left: width 6 leaves 3, so two
    // before and one after. Unlike the other two, FillMid returns text that is too long uncut.
    EXPECT_EQ(FillMid("abc", 4), " abc");
    EXPECT_EQ(FillMid("abc", 5), " abc ");
    EXPECT_EQ(FillMid("abc", 6), "  abc ");
    EXPECT_EQ(FillMid("abcd", 5), " abcd");
    EXPECT_EQ(FillMid("abcd", 8), "  abcd  ");
    EXPECT_EQ(FillMid("abc", 2), "abc");
    EXPECT_EQ(FillMid("", 3), "   ");
    EXPECT_EQ(FillRight(QString::fromUtf8("Zürich"), 7), QString::fromUtf8("Zürich "));
}

TEST(CountryStrings, Cut) {
    EXPECT_EQ(UnLeft("abc", 2), "c");
    EXPECT_EQ(UnLeft("abc", 0), "abc");
    EXPECT_EQ(UnLeft("abc", 3), "");
    EXPECT_EQ(UnLeft("abc", 7), "");
    EXPECT_EQ(UnRight("abc", 2), "a");
    EXPECT_EQ(UnRight("abc", 3), "");
    EXPECT_EQ(UnRight("K1ABC/P", 2), "K1ABC");
    EXPECT_EQ(UnRight("", 1), "");
}

TEST(CountryStrings, LogTime) {
    // The time starts after the date and blank.
    EXPECT_EQ(LogTime("2014-11-29 12:34:56"), "1234");
    EXPECT_EQ(LogTime("2014-11-29"), "");
    EXPECT_EQ(LogTime("2014-11-29 1"), "1");
}

} // namespace
