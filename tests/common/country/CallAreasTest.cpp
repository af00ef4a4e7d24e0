// Call-area digit, first suffix letter and the zone/locator tables.

#include "common/country/DXCC.h"

#include <gtest/gtest.h>

namespace {

// Pins how a call's area digit and first suffix letter are found, and which CQ zone, ITU zone and
// locator the functions for single countries derive from a call. ExpectZones picks the functions
// to check by a country letter, and the two zone tests feed it one ZoneCase per call. The
// functions work on the call text, so no country database is loaded first.
TEST(CountryCallAreas, AreaDigitAndSuffixLetter) {
    struct Case {
        const char *call;
        int digit;
    };
    // A single digit after the slash replaces the call's own (DL1ABC/4 gives 4), but two digits do
    // not (K1ABC/10 keeps 1). 0 is returned both for a call without a digit and for area 0.
    for (const Case &c :
         {Case{"DL1ABC/4", 4}, Case{"W/DL1ABC", 0}, Case{"/4", 4}, Case{"N", 0}, Case{"", 0}, Case{"W1AW", 1},
          Case{"K1ABC/P", 1}, Case{"KH6XX", 6}, Case{"WA6XYZ", 6}, Case{"2E0ABC", 0}, Case{"K1ABC/10", 1}})
        EXPECT_EQ(DXCC::GetNumber(c.call), c.digit) << c.call;

    // The suffix starts after the area digit, however long the prefix is: R9XA gives X, and UA9
    // has nothing left to give.
    EXPECT_EQ(DXCC::GetFirstSuffix("UA9XYZ"), "X");
    EXPECT_EQ(DXCC::GetFirstSuffix("RA9SAA"), "S");
    EXPECT_EQ(DXCC::GetFirstSuffix("R9XA"), "X");
    EXPECT_EQ(DXCC::GetFirstSuffix("UA0ABC"), "A");
    EXPECT_EQ(DXCC::GetFirstSuffix("UA9"), "");
    EXPECT_EQ(DXCC::GetFirstSuffix(""), "");
}

struct ZoneCase {
    const char *call;
    // The 'U' case checks no CQ zone, so its rows carry 0 as a filler.
    int cq, itu;
    const char *locator; // nullptr: no locator rule
};

// The W, V and U cases compare the locator without testing for nullptr, so their rows must give
// one.
void ExpectZones(char country, const ZoneCase &c) {
    switch (country) {
    case 'W':
        EXPECT_EQ(DXCC::GetWCQ(c.call), c.cq) << c.call;
        EXPECT_EQ(DXCC::GetWITU(c.call), c.itu) << c.call;
        EXPECT_EQ(DXCC::GetWLocator(c.call), c.locator) << c.call;
        break;
    case 'V':
        EXPECT_EQ(DXCC::GetVECQ(c.call), c.cq) << c.call;
        EXPECT_EQ(DXCC::GetVEITU(c.call), c.itu) << c.call;
        EXPECT_EQ(DXCC::GetVELocator(c.call), c.locator) << c.call;
        break;
    case 'K':
        EXPECT_EQ(DXCC::GetVKCQ(c.call), c.cq) << c.call;
        EXPECT_EQ(DXCC::GetVKITU(c.call), c.itu) << c.call;
        break;
    case '9':
        EXPECT_EQ(DXCC::GetUA9CQ(c.call), c.cq) << c.call;
        EXPECT_EQ(DXCC::GetUA9ITU(c.call), c.itu) << c.call;
        if (c.locator) {
            // The locator is looked up by ITU zone, not by call: UA9XYZ gives zone 20, and zone 20
            // gives LP51LL.
            EXPECT_EQ(DXCC::GetUA9Locator(DXCC::GetUA9ITU(c.call)), c.locator) << c.call;
        }
        break;
    case 'U':
        EXPECT_EQ(DXCC::GetUAITU(c.call), c.itu) << c.call;
        EXPECT_EQ(DXCC::GetUALocator(DXCC::GetUAITU(c.call)), c.locator) << c.call;
        break;
    }
}

TEST(CountryCallAreas, UnitedStatesCanadaAustralia) {
    // The digit after the slash decides, so this call is treated as area 4, not 1.
    ExpectZones('W', {"W1AW/4", 5, 8, "EM85AA"});
    ExpectZones('W', {"K6ABC", 3, 6, "CM98HF"});
    ExpectZones('W', {"k0abc", 4, 7, "EM08AA"});
    ExpectZones('V', {"VO1AA", 5, 9, "GN28RX"});
    ExpectZones('V', {"vy0xx", 1, 4, "EP14FL"});
    ExpectZones('V', {"VA3XYZ", 4, 4, "EO70BK"});
    ExpectZones('V', {"VE0ABC", 99, 0, "EO22QD"});
    ExpectZones('V', {"VE8AA", 1, 2, "CP74KG"});
    ExpectZones('K', {"VK6ABC", 29, 58, nullptr});
    ExpectZones('K', {"VK4ABC", 30, 55, nullptr});
    ExpectZones('K', {"VK8ABC", 29, 55, nullptr});
    ExpectZones('K', {"VK2ABC", 30, 59, nullptr});
}

TEST(CountryCallAreas, Russia) {
    ExpectZones('9', {"UA9XYZ", 17, 20, "LP51LL"});
    // Same digit as the row above but another zone pair: the first suffix letter, S against X,
    // decides.
    ExpectZones('9', {"RA9SAA", 16, 30, "LO84LL"});
    ExpectZones('9', {"UA0ABC", 18, 32, "OO22LL"});
    ExpectZones('9', {"UA0YAA", 23, 32, "OO22LL"});
    ExpectZones('9', {"UA0GAA", 19, 99, "NO15LL"});
    ExpectZones('9', {"R8TA", 18, 32, "OO22LL"});
    ExpectZones('9', {"UA9", 17, 30, "LO84LL"});
    ExpectZones('9', {"ua9xyz", 17, 20, "LP51LL"});
    ExpectZones('U', {"UA1NAA", 0, 19, "KP71LL"});
    ExpectZones('U', {"UA1PAA", 0, 20, "KO85LL"});
    ExpectZones('U', {"UA4WAA", 0, 30, "LO66LL"});
    ExpectZones('U', {"UA3AA", 0, 29, "LP67LL"});
    // None of the calls above leads to zone 23, so the locator table is asked directly.
    EXPECT_EQ(DXCC::GetUA9Locator(23), "PP42LL");
    EXPECT_EQ(DXCC::GetUALocator(99), "KO85LL");
}

} // namespace
