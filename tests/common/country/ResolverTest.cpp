// Call-sign resolution on the small fixture database.

#include "tests/common/country/CountryTestSupport.h"

using countrytest::CountryFixtureDb;

namespace {

struct Case {
    const char *call;
    const char *date;
    const char *key; // expected country key
    int cq = -1;     // -1: not checked
    int itu = -1;
    const char *locator = nullptr;
    const char *cnt = nullptr;
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.call << " @ " << c.date;
}

class CountryResolveCase : public CountryFixtureDb, public ::testing::WithParamInterface<Case> {};

TEST_P(CountryResolveCase, GivesCountry) {
    const Case &c = GetParam();
    const Country r = DXCC::GetDXCC(c.call, QString(c.date));
    EXPECT_EQ(r.DXCC, c.key);
    if (c.cq >= 0) {
        EXPECT_EQ(r.Zone, c.cq);
    }
    if (c.itu >= 0) {
        EXPECT_EQ(r.ITU, c.itu);
    }
    if (c.locator) {
        EXPECT_EQ(r.Locator, c.locator);
    }
    if (c.cnt) {
        EXPECT_EQ(r.Cnt, c.cnt);
    }
    if (QString(c.key) == "??") {
        EXPECT_EQ(r.Cnt, "??");
        EXPECT_EQ(r.Cntry, "Unknown DXCC");
    }
}

const char *const D = "2023-06-01";

INSTANTIATE_TEST_SUITE_P(
    CountryFixture, CountryResolveCase,
    ::testing::Values(
        // plain calls, letter case, the first country row of a key
        Case{"DL1ABC", D, "DL", 14, 28, "JO51AA", "Eu"}, Case{"dl1abc", D, "DL", 14, 28},
        Case{"PA3ABC", D, "PA"},
        // maritime mobile is never a country, even as a listed full call
        Case{"K1ABC/MM", D, "??"}, Case{"DL1ABC/MM", D, "??"},
        // full calls: valid row wins over the prefix; expired row ignored
        Case{"DL7ZZ", D, "PA"}, Case{"DL8ZZ", D, "DL"}, Case{"DL8ZZ", "1999-12-31", "F"},
        // a full call is found again without its trailing marks, but not without an area digit
        Case{"DL7ZZ/P", D, "PA"}, Case{"DL7ZZ/M", D, "PA"}, Case{"DL7ZZ/QRP", D, "PA"},
        Case{"DL7ZZ/A", D, "PA"}, Case{"DL7ZZ/B", D, "PA"}, Case{"dl7zz/p/qrp", D, "PA"},
        Case{"DL8ZZ/P", "1999-12-31", "F"}, Case{"DL8ZZ/P", D, "DL"}, Case{"DL7ZZ/3", D, "DL"},
        Case{"DL7ZZ/MM", D, "??"},
        // portable marks
        Case{"DL1ABC/P", D, "DL"}, Case{"DL1ABC/M", D, "DL"}, Case{"DL1ABC/QRP", D, "DL"},
        Case{"DL1ABC/LH", D, "DL"}, Case{"DL1ABC/AM", D, "DL"},
        // two or more marks, marks around an area digit or a designator, two area digits
        Case{"DL1ABC/P/P", D, "DL", 14, 28}, Case{"DL1ABC/QRP/P", D, "DL"}, Case{"DL1ABC/B", D, "DL"},
        Case{"DL1ABC/B/M", D, "DL"}, Case{"DL1ABC/MM/P", D, "??"}, Case{"K1ABC/P/6", D, "W", 3, 6, "CM98HF"},
        Case{"K1ABC/6/P", D, "W", 3, 6}, Case{"W9FFA/4/8", D, "W", 5, 8, "EM85AA"},
        Case{"NH6HE/NQ7/M", D, "W", 3, 6, "DM39MA"}, Case{"DL1ABC/W6/P", D, "W", 3, 6, "CM98HF"},
        Case{"EA8/DL1ABC/P", D, "EA8"}, Case{"DL1ABC/EA8/QRP", D, "EA8"}, Case{"F/DL1ABC/P/QRP", D, "F"},
        Case{"KL7ABC/6/M", D, "W", 3, 6}, Case{"AL7ZZ/6/M", D, "W", 3, 6, "CM98HF"},
        Case{"RA3ABC/P/9", D, "UA9"}, Case{"SV1ABC/5/QRP", D, "SV5"},
        // the designator gives the call area
        Case{"PA3ABC/W6", D, "W", 3, 6, "CM98HF"}, Case{"W7/DL1ABC", D, "W", 3, 6},
        Case{"DL1ABC/VE8", D, "VE", 1, 2}, Case{"K4ABC/WY", D, "W", 5, 8}, Case{"W/DL1ABC", D, "W", 4, 7},
        // zones of the country file: of the call itself (also without its marks), else of the
        // prefix row that placed it; only within the entity found; sub-area rows change nothing
        Case{"DL2ZZ", D, "DL", 15, 29, "JO51AA"}, Case{"DL2ZZ/P/QRP", D, "DL", 15, 29},
        Case{"DL4ZZ/P", D, "DL", 16, 30}, Case{"DL4ZZ", D, "DL", 14, 28}, Case{"DL3ZZ", D, "DL", 14, 28},
        Case{"DL9ABC", D, "DL", 15, 29}, Case{"DL9ABC/P", D, "DL", 15, 29},
        Case{"DL1ABC/DL9", D, "DL", 15, 29}, Case{"DL7ZZ/P", D, "PA", 27, 27},
        Case{"K0ABC", D, "W", 40, 70, "EM08AA"}, Case{"K0ABC/6", D, "W", 3, 6},
        Case{"K6ABC/0", D, "W", 40, 70}, Case{"K1ABC", D, "W", 5, 8}, Case{"UA9XBJ", D, "UA", 17, 20},
        Case{"UA9XBJ", "2010-01-01", "UA9", 17, 20}, Case{"DL1ABC/MM", D, "??", 0, 0},
        // the shorter part decides
        Case{"DL/PA3ABC", D, "DL"}, Case{"PA3ABC/DL", D, "DL"}, Case{"PA3ABC/DL1", D, "DL"},
        Case{"F/DL1ABC", D, "F"}, Case{"W1ABC/", D, "W"},
        // digit suffixes move the country
        Case{"KL7ABC", D, "KL7", 1, 1}, Case{"KL7ABC/6", D, "W", 3, 6, "CM98HF"}, Case{"EA8ABC", D, "EA8"},
        Case{"EA8ABC/3", D, "EA"}, Case{"EA6ABC/1", D, "EA"}, Case{"EA9ABC/7", D, "EA"},
        Case{"SV1ABC/5", D, "SV5"}, Case{"SV1ABC/9", D, "SV9"}, Case{"SV9ABC/1", D, "SV"},
        Case{"SV5ABC/2", D, "SV"}, Case{"K1ABC/4", D, "W", 5, 8, "EM85AA"},
        // 04 is no digit suffix: the shorter part 04 decides
        Case{"K1ABC/04", D, "??"},
        // validity of prefix rows
        Case{"KH6XYZ", D, "KH6", 31, 61}, Case{"KH6XYZ", "1950-01-01", "W"}, Case{"DL0AB", D, "DL"},
        Case{"DL0AB", "1990-12-31", "F"},
        // short calls go down to one character
        Case{"K1A", D, "W", 5, 8}, Case{"F", D, "F"},
        // Russia: area digit and the 2011 rule
        Case{"RA9FAA", "2011-05-01", "UA", 16, 29}, Case{"RA9FAA", "2011-04-30", "UA9"},
        Case{"RA9XAA", "2015-01-01", "UA"}, Case{"RA9AA", D, "UA9"}, Case{"RA3AA", D, "UA", 16, 29, "LP67LL"},
        Case{"UA9XYZ", "2000-01-01", "UA9", 17, 20, "LP51LL"}, Case{"UA0ABC", D, "UA9", 18, 32, "OO22LL"},
        Case{"UA1NAA", D, "UA", 16, 19, "KP71LL"}, Case{"R8TA", D, "UA9", 18, 32},
        // Russia with a digit suffix: the suffix digit is the area
        Case{"RA3ABC/9", D, "UA9"}, Case{"RA9ABC/3", D, "UA"}, Case{"UA9ABC/0", D, "UA9"},
        // Turkey: TA1 is European
        Case{"TA1ABC", D, "TA", 20, 39, nullptr, "Eu"}, Case{"TA2ABC", D, "TA", 20, 39, nullptr, "As"},
        // call areas of Canada and Australia
        Case{"VO1AA", D, "VE", 5, 9, "GN28RX"}, Case{"VA3XYZ", D, "VE", 4, 4, "EO70BK"},
        Case{"VE0ABC", D, "VE", 99, 0, "EO22QD"}, Case{"VK6ABC", D, "VK", 29, 58, "PG66RH"},
        Case{"VK4ABC", D, "VK", 30, 55},
        // nothing matches, or the entity has no country row
        Case{"", D, "??"}, Case{"5Z4XX", D, "??"}, Case{"XQ1AA", D, "??"}));

TEST_F(CountryFixtureDb, TurkeyKeyTA1OnlyInWaeContestsAndNeverSticks) {
    Reload(5); // WAEDC reads the WAE list: TA1 comes from it directly
    EXPECT_EQ(DXCC::GetDXCC("TA1ABC", D).DXCC, "TA1");
    EXPECT_EQ(DXCC::GetDXCC("TA1ABC", D).Cnt, "Eu");
    EXPECT_EQ(DXCC::GetDXCC("TA2ABC", D).DXCC, "TA");
    EXPECT_EQ(DXCC::GetDXCC("TA2ABC", D).Cnt, "As");
    EXPECT_EQ(DXCC::GetDXCC("TA2XX/1", D).DXCC, "TA1"); // area 1 by the digit suffix
}

TEST_F(CountryFixtureDb, TurkeyRuleWithoutWaeListInWorkAllGermany) {
    // Work All Germany with only the DXCC list: the key becomes TA1 by the rule.
    env->contestIdx = 4;
    const DXCC::LoadReport r = DXCC::LoadTables(dir.filePath("DXCC.rsd"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(DXCC::GetDXCC("TA1ABC", D).DXCC, "TA1");
    EXPECT_EQ(DXCC::GetDXCC("TA3ABC", D).DXCC, "TA");
    EXPECT_EQ(DXCC::SearchForDXCC("TA").Cnt, "As"); // the table itself is untouched
}

TEST_F(CountryFixtureDb, WaeRowsWinInWaeContests) {
    EXPECT_EQ(DXCC::GetDXCC("IT9ABC", D).DXCC, "I");
    for (int contest : {1, 4, 5}) {
        Reload(contest);
        EXPECT_EQ(DXCC::GetDXCC("IT9ABC", D).DXCC, "IT9") << contest;
        EXPECT_EQ(DXCC::GetDXCC("IT9ZZ", D).DXCC, "IT9") << contest;
        EXPECT_EQ(DXCC::GetDXCC("I1ABC", D).DXCC, "I") << contest;
    }
    Reload(99);
    EXPECT_EQ(DXCC::GetDXCC("IT9ABC", D).DXCC, "I");
    env->useWAE = true;
    Reload(99);
    EXPECT_EQ(DXCC::GetDXCC("IT9ABC", D).DXCC, "IT9");
    EXPECT_EQ(DXCC::DXEntry[1].DXCC, "TA1"); // WAE entities first
}

TEST_F(CountryFixtureDb, LookupsReturnCopies) {
    Country c = DXCC::GetDXCC("DL1ABC", D);
    c.Cntry = "changed";
    EXPECT_EQ(DXCC::GetDXCC("DL1ABC", D).Cntry, "Fed. Rep. of Germany");
    Country s = DXCC::SearchForDXCC("dl");
    s.Zone = 1;
    EXPECT_EQ(DXCC::SearchForDXCC("DL").Zone, 14);
}

TEST_F(CountryFixtureDb, TableSearches) {
    EXPECT_EQ(DXCC::SearchForPrefix("kl7", D), "KL7");
    EXPECT_EQ(DXCC::SearchForPrefix("KL", D), "");
    EXPECT_EQ(DXCC::SearchForFullCall("DL7ZZ", "2023-06-01 12:00:00"), "PA");
    EXPECT_EQ(DXCC::SearchForFullCall("DL8ZZ", "2000-01-01"), "F"); // last day included
    EXPECT_EQ(DXCC::SearchForFullCall("DL8ZZ", "2000-01-02"), "");
    EXPECT_EQ(DXCC::SearchForDXCC("XX").DXCC, "");
    EXPECT_EQ(DXCC::SearchForDXCC("XX").Cntry, "");

    EXPECT_EQ(DXCC::GetAdifNumber("DL"), 230);
    EXPECT_EQ(DXCC::GetAdifNumber("ea8"), 29);
    EXPECT_EQ(DXCC::GetAdifNumber(""), 0);
    EXPECT_EQ(DXCC::GetAdifNumber("XX"), 0);

    const Country a = DXCC::ADIFtoCountry(291);
    EXPECT_EQ(a.DXCC, "W");
    EXPECT_EQ(a.Zone, 5);
    EXPECT_EQ(a.ITU, 8);
    EXPECT_EQ(a.Cnt, "NA");
    EXPECT_EQ(a.Cntry, "");
    EXPECT_EQ(a.ADIF, 0);
    EXPECT_EQ(a.Locator, "");
    for (int n : {0, -5, 12345})
        EXPECT_EQ(DXCC::ADIFtoCountry(n).DXCC, "") << n;
}

TEST_F(CountryFixtureDb, DatesFromFrameworkAndQt) {
    EXPECT_EQ(DXCC::GetDXCC("RA9FAA", QDate(2011, 5, 1)).DXCC, "UA");
    EXPECT_EQ(DXCC::GetDXCC("RA9FAA", QDateTime(QDate(2011, 4, 30), QTime(23, 59), Qt::UTC)).DXCC, "UA9");
    EXPECT_EQ(DXCC::GetDXCC("RA9FAA", fw::Date::FromFields(2011, 4, 30, 12, 0, 0, 0)).DXCC, "UA9");
}

TEST_F(CountryFixtureDb, TablesFilledByHandAreIndexedAgain) {
    DXCC::Prefix.push_back(Prefixtype{"5Z", "DL", "1900-01-01", "9999-12-31"});
    DXCC::prefixcount = static_cast<qint32>(DXCC::Prefix.size()) - 1;
    EXPECT_EQ(DXCC::GetDXCC("5Z4XX", D).DXCC, "DL");
    // A count beyond the vector is never read past.
    DXCC::prefixcount = 1000000;
    EXPECT_EQ(DXCC::GetDXCC("5Z4XX", D).DXCC, "DL");
}

// Keys are compared upper-cased: ASCII and other text alike, as Qt upper-cases them.
TEST_F(CountryFixtureDb, PrefixesMatchWhateverTheirCase) {
    DXCC::Prefix.push_back(Prefixtype{"stra\u00dfe", "DL", "1900-01-01", "9999-12-31"});
    DXCC::Prefix.push_back(Prefixtype{"\u00f65", "OE", "1900-01-01", "9999-12-31"});
    DXCC::prefixcount = static_cast<qint32>(DXCC::Prefix.size()) - 1;
    for (const char *text : {"STRASSE", "strasse", "Stra\u00dfe"})
        EXPECT_EQ(DXCC::SearchForPrefix(QString::fromUtf8(text), D), "DL") << text;
    for (const char *text : {"\u00d65", "\u00f65"})
        EXPECT_EQ(DXCC::SearchForPrefix(QString::fromUtf8(text), D), "OE") << text;
    EXPECT_EQ(DXCC::SearchForPrefix("O5", D), "");
}

} // namespace
