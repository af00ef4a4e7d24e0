#include "ruleforge/core/RuleText.h"

#include <gtest/gtest.h>

using namespace ruleforge;

using namespace RuleText;

TEST(RuleText, VersionsCompareAsNumbers) {
    struct Case {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {
        {"10.0.0", "2.1.0", 1}, {"2.1.0", "2.1.0", 0}, {"2.0.12", "2.1.0", -1},
        {"2.1.1", "2.1.0", 1},  {"3.0", "2.1.0", 1},   {"2.1", "2.1.0", 0},
        {"", "2.1.0", -1},      {"x.y", "0.0", 0},     {"2.10.0", "2.9.9", 1},
    };
    for (const auto &c : cases) {
        const int r = CompareVersions(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(VersionText(), "2.1.0");
    EXPECT_TRUE(IsOlderVersion(""));
    EXPECT_TRUE(IsOlderVersion("2.0.12"));
    EXPECT_FALSE(IsOlderVersion("10.0.0"));
    EXPECT_FALSE(IsOlderVersion("2.1.0"));
}

TEST(RuleText, ListNameRule) {
    for (const char *ok : {"Zones", "areas", "B", "Cantons_2", "_x", "9A"})
        EXPECT_TRUE(IsValidListName(ok)) << ok;
    for (const char *bad : {"", " Zones", "a b", "a-b", "x\"; DROP TABLE prefs; --", "prefs", "PREFS",
                            "sqlite_master", "\xc3\xa4rger", "a.b"})
        EXPECT_FALSE(IsValidListName(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(ListTableIdentifier("Zones").value(), "\"Zones\"");
    EXPECT_FALSE(ListTableIdentifier("a\"b").has_value());
}

TEST(RuleText, EntryLines) {
    const auto e = ParseEntryLines("AB , Alpha Bravo\nAB\n,Alpha\n\nCD,Charlie,x\r\nEF,Echo");
    ASSERT_EQ(e.size(), 4);
    EXPECT_EQ(e[0], (Entry{"AB", "Alpha Bravo"}));
    EXPECT_EQ(e[1], (Entry{"AB", ""}));
    EXPECT_EQ(e[2], (Entry{"CD", "Charlie"}));
    EXPECT_EQ(e[3], (Entry{"EF", "Echo"}));
    EXPECT_EQ(FormatEntryLines({{" a ", "b"}, {"c", ""}}), " a ,b\nc,\n");
    EXPECT_EQ(ParseEntryLines(FormatEntryLines(e)), e);
}

TEST(RuleText, SwapLines) {
    EXPECT_EQ(SwapEntryLines("AB,Alpha"), "Alpha,AB\n");
    EXPECT_EQ(SwapEntryLines("ABC"), ",ABC\n");
    EXPECT_EQ(SwapEntryLines("AB\nA,\na,b,c"), "b,a\n");
}

TEST(RuleText, CategoryLines) {
    EXPECT_EQ(CategoryLines("  SINGLE-OP  "), QStringList{"SINGLE-OP"});
    EXPECT_EQ(CategoryLines("\n A\n\nB \n\n"), (QStringList{"A", "", "B"}));
    EXPECT_TRUE(CategoryLines("   ").isEmpty());
}
