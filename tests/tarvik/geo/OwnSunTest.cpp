// The own sunrise and sunset line and its gray-line check.
#include "tarvik/geo/OwnSun.h"

#include <gtest/gtest.h>

using namespace tarvik::geo;

namespace {

TEST(OwnSun, LineOfTheLocatorAndTheTwilight) {
    const OwnSunLine civil = MakeOwnSunLine("JO31AB", 80, -6);
    ASSERT_FALSE(civil.text.isEmpty());
    EXPECT_TRUE(civil.text.startsWith("SR: "));
    EXPECT_TRUE(civil.text.endsWith(" (civil)"));
    // The checks rely on fixed columns: five-character clock texts start at 4, 10, 22 and 28, so a
    // label or separator of another width breaks those after it.
    EXPECT_EQ(civil.text.mid(4, 5), civil.twilightStart);
    EXPECT_EQ(civil.text.mid(10, 5), civil.sunrise);
    EXPECT_EQ(civil.text.mid(15, 7), "   SS: ");
    EXPECT_EQ(civil.text.mid(22, 5), civil.sunset);
    EXPECT_EQ(civil.text.mid(28, 5), civil.twilightEnd);
    const OwnSunLine naut = MakeOwnSunLine("JO31AB", 80, -12);
    EXPECT_TRUE(naut.text.endsWith(" (naut.)"));
    // Comparing the texts compares the times, because they have a fixed width and leading zeros.
    EXPECT_LT(naut.twilightStart, civil.twilightStart) << "the deeper twilight starts earlier";
    EXPECT_TRUE(MakeOwnSunLine("JO31AB", 80, -18).text.endsWith(" (astro.)"));
    EXPECT_FALSE(MakeOwnSunLine("JO31AB", 80, -9).text.endsWith(")"));
}

TEST(OwnSun, GrayLineWindowsIncludeTheirEnds) {
    OwnSunLine l;
    l.twilightStart = "0500z";
    l.sunrise = "0535z";
    l.sunset = "1800z";
    l.twilightEnd = "1835z";
    l.text = "x";
    for (const char *t : {"0500z", "0535z", "1800z", "1835z", "0510z"})
        EXPECT_TRUE(InOwnGrayLine(l, t)) << t;
    for (const char *t : {"0536z", "1200z", "1836z", "0459z"})
        EXPECT_FALSE(InOwnGrayLine(l, t)) << t;
    // A window over 0000z wraps; one with "----" is none.
    l.sunset = "2350z";
    // The end now sorts before the start, so a plain start-to-end comparison would reject 0010z.
    l.twilightEnd = "0020z";
    EXPECT_TRUE(InOwnGrayLine(l, "0010z"));
    // 0510z lay in the morning window until its start became a mark; the evening window, 2350z to
    // 0020z, does not reach it.
    l.twilightStart = "----";
    EXPECT_FALSE(InOwnGrayLine(l, "0510z"));
}

} // namespace
