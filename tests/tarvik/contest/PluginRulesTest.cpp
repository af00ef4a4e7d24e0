// The exchange, validity and point rules of a definition-file contest, case by case.

#include "tarvik/contest/PluginRules.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Change = std::function<void(Plugin::Rules &)>;

// Cases start from this fresh rule set and change only what they are about, so no setting leaks
// from one case into the next. The base switches on continents 1 to 7 and the bands at 1, 2, 3, 5,
// 7, 9 and 10; whatever a case leaves alone keeps the default of Plugin::Rules. Changing an entry
// here can therefore shift the expected results of the validity and point tables too.
Plugin::Rules With(const Change &change) {
    Plugin::Rules r;
    r.AllowedBands = {false, true, true, true, false, true, false, true, false, true, true};
    r.AllowedConts = {false, true, true, true, true, true, true, true};
    // An empty Change means the unchanged base, which the {} entries of the tables rely on.
    // Calling an empty std::function would throw std::bad_function_call, hence the test.
    if (change)
        change(r);
    return r;
}

// The part number picks a slice of the trimmed exchange: 0 the whole text, 1 the first character,
// 3 the last character, 5 the last word and 6 the first word. From " 599 12  NY " part 5 gives NY
// and part 6 gives 599, while part 0 keeps the double blank inside. Part 9 acts like 0, and a text
// shorter than its slice, such as "A" for parts 2 and 4, comes back whole.
TEST(PluginReceived, MultiplierAndStateParts) {
    struct Case {
        int part;
        const char *exchange;
        const char *want;
    };
    const Case multi[] = {{5, " 599 12  NY ", "NY"},
                          {6, " 599 12  NY ", "599"},
                          {0, " 599 12  NY ", "599 12  NY"},
                          {2, "A", "A"},
                          {4, "A", "A"},
                          {1, "", ""},
                          {9, "\t ab ", "ab"},
                          {3, "12NY", "Y"},
                          {1, "12NY", "1"}};
    for (const Case &c : multi)
        EXPECT_EQ(Plugin::GetMulti(With([&](auto &r) { r.WhichPartIsMulti = c.part; }), c.exchange), c.want)
            << c.part << " '" << c.exchange << "'";
    // State parts have their own numbering: 0 takes the first two characters, so NYC gives NY, and
    // 1 takes the last two. Part 5 has no slice of its own and yields the trimmed text with its
    // inner blank.
    const Case state[] = {{1, " NY ", "NY"}, {0, "NYC", "NY"}, {5, " x y ", "x y"}};
    for (const Case &c : state)
        EXPECT_EQ(
            Plugin::WhichPartIsState(With([&](auto &r) { r.WhichPartOfNumIsState = c.part; }), c.exchange),
            c.want)
            << c.part << " '" << c.exchange << "'";
}

TEST(PluginReceived, StoredExchangeLosesItsSerialNumberWhereThePartSaysSo) {
    struct Case {
        int kind, part, statePart;
        const char *numrx;
        const char *value;
        const char *state;
    };
    // With kind 2 a leading serial number is dropped before the slice is taken: "012 ABC" becomes
    // ABC and part 2 reads AB. A lone "123" leaves nothing, so both values are empty. Part 6 is
    // the exception, as it asks for the first word and still gets 123, while the state of the same
    // exchange is NY. Kind 0 drops nothing, so "007" stays whole and its state is the first two
    // characters, 00.
    const Case cases[] = {
        {2, 0, 0, "123 NY", "NY", "NY"}, {2, 0, 0, "123", "", ""},      {2, 6, 0, "123 NY", "123", "NY"},
        {2, 5, 1, "012 BE", "BE", "BE"}, {1, 0, 0, " MA ", "MA", "MA"}, {2, 2, 0, "012 ABC", "AB", "AB"},
        {3, 5, 1, "A B CD", "CD", "CD"}, {0, 0, 0, "007", "007", "00"},
    };
    for (const Case &c : cases) {
        // Both values are read from one rule set, so a row also shows that the multiplier part and
        // the state part do not influence each other.
        const Plugin::Rules r = With([&](auto &x) {
            x.RxNumberType = c.kind;
            x.WhichPartIsMulti = c.part;
            x.WhichPartOfNumIsState = c.statePart;
        });
        EXPECT_EQ(Plugin::ExchangeValue(r, c.numrx), c.value) << c.kind << "/" << c.part << " " << c.numrx;
        EXPECT_EQ(Plugin::StateValue(r, c.numrx), c.state) << c.kind << "/" << c.statePart << " " << c.numrx;
    }
    EXPECT_EQ(Plugin::GetNumMultiQuerry(With([](auto &r) { r.RxNumberType = 2; })), "");
    // Under kind 0 the query names the whole column even though part 3 is set; the slice is not
    // expressed in the SQL text.
    EXPECT_EQ(Plugin::GetNumMultiQuerry(With([](auto &r) {
                  r.RxNumberType = 0;
                  r.WhichPartIsMulti = 3;
              })),
              "numrx");
    // A negative start makes substr count from the end, so this is the SQL form of state part 1,
    // the last two characters.
    EXPECT_EQ(Plugin::GetNumStateQuerry(With([](auto &r) {
                  r.RxNumberType = 2;
                  r.WhichPartOfNumIsState = 1;
              })),
              "substr(numrx,-2)");
}

// A serial number is digits only, with blanks allowed around them but not between them. An empty
// exchange passes as well, so a true result does not promise that there is a number to convert; a
// sign or a letter makes it fail.
TEST(PluginReceived, SerialNumbers) {
    EXPECT_TRUE(Plugin::CheckIfSerial(""));
    EXPECT_TRUE(Plugin::CheckIfSerial(" 123 "));
    EXPECT_FALSE(Plugin::CheckIfSerial("12a"));
    EXPECT_FALSE(Plugin::CheckIfSerial("-5"));
    EXPECT_FALSE(Plugin::CheckIfSerial("1 2"));
}

TEST(PluginReceived, MultiplierValidity) {
    // The strict base for the cases below: a two-entry list is in force and one of the two tables
    // is in use. Each exemption is then reached by changing one or two settings, so a value such
    // as XX turns valid only through the exemption under test.
    const Change rprtWithList = [](Plugin::Rules &r) {
        r.Multi1 = "rprt";
        r.MultiTableName = "States";
        r.MultiTableTwoName = "Not used";
        r.ShortMultiList = {"MA", "NY"};
        r.List1Max = 1;
    };
    auto zones = [&](const char *table) {
        // The inner lambda copies the table pointer and the base rules because it runs long after
        // zones has returned; capturing the parameter by reference would leave it dangling.
        return [=](Plugin::Rules &r) {
            rprtWithList(r);
            r.MultiTableName = table;
        };
    };
    struct Case {
        const char *what;
        Change rules;
        const char *value;
        int which;
        const char *dxcc;
        bool valid;
    };
    // MultiNotInListIsValid wins over everything, even kind 3, which is refused otherwise. Zones
    // are judged by their number: 1 to 40 for CQ and up to 90 for ITU, with 5A passing as 5. A
    // list of a single entry does not restrict at all. For multiplier 2 with StatesExtraM2 the
    // list binds W and VE stations but not a DL station, so XX is valid for DL and invalid for W.
    const Case cases[] = {
        {"anything goes, even kind 3", [](auto &r) { r.MultiNotInListIsValid = true; }, "x", 3, "DL", true},
        {"kind 3", rprtWithList, "MA", 3, "DL", false},
        {"listed, any case", rprtWithList, "ny", 1, "DL", true},
        {"not listed", rprtWithList, "XX", 1, "DL", false},
        {"empty exchange value", rprtWithList, "", 1, "DL", true},
        {"serial number of rprtnotserial",
         [&](auto &r) {
             rprtWithList(r);
             r.Multi1 = "rprtnotserial";
         },
         "12", 1, "DL", true},
        {"entity that carries no multiplier 1",
         [&](auto &r) {
             rprtWithList(r);
             r.SelectedDXCCasMulti1 = true;
             r.DXCCsForM1 = {"W"};
         },
         "XX", 1, "DL", true},
        {"both tables unused",
         [&](auto &r) {
             rprtWithList(r);
             r.MultiTableName = "Not used";
         },
         "XX", 1, "DL", true},
        {"CQ zone 40", zones("CQ zones (internal)"), "40", 1, "DL", true},
        {"CQ zone 41", zones("CQ zones (internal)"), "41", 1, "DL", false},
        {"CQ zone 0", zones("CQ zones (internal)"), "0", 1, "DL", false},
        {"CQ zone 5 and a letter", zones("CQ zones (internal)"), "5A", 1, "DL", true},
        {"ITU zone 80", zones("ITU zones (internal)"), "80", 1, "DL", true},
        {"ITU zone 90", zones("ITU zones (internal)"), "90", 1, "DL", true},
        {"ITU zone 91", zones("ITU zones (internal)"), "91", 1, "DL", false},
        {"one list entry admits all",
         [&](auto &r) {
             rprtWithList(r);
             r.ShortMultiList = {"MA"};
         },
         "XX", 1, "DL", true},
        {"state of a DL station",
         [&](auto &r) {
             rprtWithList(r);
             r.StatesExtraM2 = true;
         },
         "XX", 2, "DL", true},
        {"state of a W station",
         [&](auto &r) {
             rprtWithList(r);
             r.StatesExtraM2 = true;
         },
         "XX", 2, "w", false},
        {"listed state of a VE station",
         [&](auto &r) {
             rprtWithList(r);
             r.StatesExtraM2 = true;
         },
         "MA", 2, "VE", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Plugin::MultiIsValid(With(c.rules), c.value, c.which, c.dxcc), c.valid) << c.what;
}

TEST(PluginReceived, FirstListOnlyAndSelectedEntities) {
    // List1Max is the last index of the first list, not its length: with 1, A and B belong to it
    // and C does not. B occurs again at index 3, so the lookup has to accept the earlier match.
    const Plugin::Rules r = With([](auto &x) {
        x.M1usesList1Only = true;
        x.ShortMultiList = {"A", "B", "C", "B"};
        x.List1Max = 1;
        x.SelectedDXCCasMulti1 = true;
        x.SelectedDXCCasMulti2 = true;
        x.DXCCsForM2 = {"W", "VE"};
        x.UsedCallAreas = {"W", "UA9"};
    });
    EXPECT_TRUE(Plugin::MultiIsValidForM1(r, "b"));
    EXPECT_FALSE(Plugin::MultiIsValidForM1(r, "C"));
    EXPECT_FALSE(Plugin::MultiIsValidForM1(r, "D"));
    // An upper index of -1 makes the first list empty, so even its would-be first entry is
    // refused.
    EXPECT_FALSE(Plugin::MultiIsValidForM1(With([](auto &x) {
                                               x.M1usesList1Only = true;
                                               x.List1Max = -1;
                                               x.ShortMultiList = {"A", "B"};
                                           }),
                                           "A"));
    EXPECT_FALSE(Plugin::CheckSelDXCCasMulti1(r, "W")); // selected, none listed
    EXPECT_TRUE(Plugin::CheckSelDXCCasMulti2(r, "ve"));
    EXPECT_FALSE(Plugin::CheckSelDXCCasMulti2(r, "DL"));
    // For an entity in UsedCallAreas the digit of the call is appended, so W and K5ABC give W5.
    // UA9 already ends in its digit and stays UA9 instead of becoming UA99; an entity outside the
    // list is returned unchanged.
    EXPECT_EQ(Plugin::CallAreaValue(r, "W", "K5ABC"), "W5");
    EXPECT_EQ(Plugin::CallAreaValue(r, "DL", "DL5ABC"), "DL");
    EXPECT_EQ(Plugin::CallAreaValue(r, "UA9", "UA9ABC"), "UA9");
}

// The received exchange defaults to a non-empty number because a QSO without one scores nothing
// unless ValidIfNoRxNum is set. Cases about other rules would otherwise all end at 0 points.
QSO Q(const char *call, const char *band, const char *mode, const char *dxcc, const char *cnt,
      const char *rx = "001") {
    QSO q;
    q.Callsign = call;
    q.Band = band;
    q.Mode = mode;
    q.DXCC = dxcc;
    q.Cnt = cnt;
    q.NumRX = rx;
    return q;
}

TEST(PluginValidity, ModeBandAndStationRules) {
    struct Case {
        const char *what;
        Change rules;
        QSO q;
        bool fullCheck;
        const char *currentMode;
        bool allowed;
    };
    const Change single = [](auto &r) { r.NumberOfModes = 1; };
    const Change cwPhone = [](auto &r) { r.NumberOfModes = 2; };
    const Change portables = [](auto &r) { r.AllowedQSOsMode = 3; };
    // Mode 2 admits by entity list, compared without regard to case, so "f" matches F.
    const Change entities = [](auto &r) {
        r.AllowedQSOsMode = 2;
        r.AllowedDXCCs = {"DL", "F"};
    };
    // Only continents 2 and 3 stay on, which admits NA and refuses Eu. A QSO with no continent is
    // refused too.
    const Change americas = [](auto &r) {
        r.AllowedQSOsMode = 1;
        r.AllowedConts = {false, false, true, true, false, false, false, false};
    };
    // The band is tested against the base rules, and a band outside the table, such as 2m, is
    // refused like a disabled one. In a single-mode contest the QSO must match currentMode; an
    // empty currentMode, as for a stored QSO, skips that comparison. With portables only, /p, /MM
    // and /am count in either case, but /QRP and /A do not, and a quick check lets a fixed station
    // through.
    const Case cases[] = {
        {"30 m", {}, Q("K1A", "30m", "CW", "W", "NA"), true, "", false},
        {"unknown band", {}, Q("K1A", "2m", "CW", "W", "NA"), true, "", false},
        {"single mode, other mode", single, Q("K1A", "20m", "CW", "W", "NA"), true, "SSB", false},
        {"single mode, the mode", single, Q("K1A", "20m", "SSB", "W", "NA"), true, "ssb", true},
        {"single mode, stored QSO", single, Q("K1A", "20m", "CW", "W", "NA"), true, "", true},
        {"CW and phone, FM", cwPhone, Q("K1A", "20m", "FM", "W", "NA"), true, "", true},
        {"CW and phone, RTTY", cwPhone, Q("K1A", "20m", "RTTY", "W", "NA"), true, "", false},
        {"all modes, HELL", [](auto &r) { r.NumberOfModes = 3; }, Q("K1A", "20m", "HELL", "W", "NA"), true,
         "", true},
        {"continent allowed", americas, Q("K1A", "20m", "CW", "W", "NA"), true, "", true},
        {"continent refused", americas, Q("DL1A", "20m", "CW", "DL", "Eu"), true, "", false},
        {"no continent", americas, Q("X1A", "20m", "CW", "", ""), true, "", false},
        {"listed entity", entities, Q("F5A", "20m", "CW", "f", "Eu"), true, "", true},
        {"entity not listed", entities, Q("K1A", "20m", "CW", "W", "NA"), true, "", false},
        {"/p", portables, Q("K1A/p", "20m", "CW", "W", "NA"), true, "", true},
        {"/MM", portables, Q("K1A/MM", "20m", "CW", "W", "NA"), true, "", true},
        {"/am", portables, Q("K1A/am", "20m", "CW", "W", "NA"), true, "", true},
        {"/QRP", portables, Q("K1A/QRP", "20m", "CW", "W", "NA"), true, "", false},
        {"/A", portables, Q("K1A/A", "20m", "CW", "W", "NA"), true, "", false},
        {"fixed, quick check", portables, Q("K1A", "20m", "CW", "W", "NA"), false, "", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Plugin::CheckIfQSOisAllowed(With(c.rules), c.q, c.fullCheck, c.currentMode), c.allowed)
            << c.what;
}

TEST(PluginPoints, TablesRelationsAndExceptions) {
    // Every entry holds its own number, so the result names the entry that was read.
    const Change numbered = [](Plugin::Rules &r) {
        // The numbers reveal the layout: 21 entries each for own entity, own continent and the
        // rest, split into three rows of seven bands, 160m first and 6m last. Phone on 20m with
        // the own continent reads 21 + 14 + 4 = 39. Row one serves CW, row two digital and row
        // three phone when scoring by mode; rule 0 stays in the middle row, and rule 2 uses row
        // three for portables and row one for the others.
        for (int n = 1; n <= 63; ++n)
            r.Points[n] = n;
        // The exception table has no split by relation, just the three rows of seven. The offset
        // of 100 keeps its results apart from the normal table: 113 is 100 + 7 + 6, the middle row
        // on 10m.
        for (int n = 1; n <= 21; ++n)
            r.DiffPoints[n] = 100 + n;
    };
    auto rule = [&](int pointRules, const Change &more = {}) {
        // Capturing by copy matters here: more may refer to the temporary made for the default
        // argument, which is gone by the time the rules are applied.
        return [=](Plugin::Rules &r) {
            numbered(r);
            r.PointRules = pointRules;
            if (more)
                more(r);
        };
    };
    const Change northAmerica = [](auto &r) {
        r.DiffPointMode = 1;
        r.DiffConts[2] = true;
    };
    struct Case {
        const char *what;
        Change rules;
        QSO q;
        std::int64_t points;
    };
    // A filled doubles mark has to beat every table, so this QSO is paired with an exception that
    // would otherwise match its entity F.
    QSO dupe = Q("F5A", "20m", "CW", "F", "Eu");
    dupe.doubble = "double";
    // A dupe, a missing exchange or a refused QSO ends at 0. A matching exception replaces the
    // normal table, which is why it still scores when PointRules is out of range. Without a
    // continent the continent exception cannot match, and the normal table treats the QSO as
    // another continent: 42 + 7 + 6 = 55.
    const Case cases[] = {
        {"phone, own continent", rule(1), Q("F5A", "20m", "SSB", "F", "Eu"), 39},
        {"digital, own entity", rule(1), Q("DL1A", "15m", "BPSK", "DL", "Eu"), 12},
        {"no rules, other continent", rule(0), Q("W1A", "40m", "CW", "W", "NA"), 52},
        {"portable", rule(2), Q("K1ABC/P", "10m", "SSB", "W", "NA"), 62},
        {"/QRP is not portable", rule(2), Q("F5XYZ/QRP", "6m", "CW", "F", "Eu"), 28},
        {"own entity, other continent", rule(0), Q("DL1A", "20m", "CW", "dl", "As"), 11},
        {"rule out of range", rule(5), Q("F5A", "20m", "CW", "F", "Eu"), 0},
        {"unknown mode by mode", rule(1), Q("F5A", "20m", "MFSK", "F", "Eu"), 0},
        {"exception by mode",
         rule(0,
              [&](auto &r) {
                  northAmerica(r);
                  r.DiffPointRules = 1;
              }),
         Q("W1A", "10m", "CW", "W", "NA"), 106},
        {"exception, middle row", rule(0, northAmerica), Q("W1A", "10m", "CW", "W", "NA"), 113},
        {"exception beats a rule out of range", rule(5, northAmerica), Q("W1A", "10m", "CW", "W", "NA"), 113},
        {"no exception without continent", rule(0, northAmerica), Q("X1A", "10m", "CW", "", ""), 55},
        {"exception for listed entities",
         rule(0,
              [](auto &r) {
                  r.DiffPointMode = 2;
                  r.DiffDXCC = {"W"};
              }),
         Q("W1A", "20m", "CW", "w", "NA"), 111},
        {"mobile /m", rule(0, [](auto &r) { r.DiffPointMode = 3; }), Q("F5A/m", "20m", "CW", "F", "Eu"), 111},
        {"/MM is no mobile", rule(0, [](auto &r) { r.DiffPointMode = 3; }),
         Q("F5A/MM", "20m", "CW", "F", "Eu"), 32},
        {"WARC", rule(0), Q("F5A", "17m", "CW", "F", "Eu"), 0},
        {"dupe, even with an exception",
         rule(0,
              [](auto &r) {
                  r.DiffPointMode = 2;
                  r.DiffDXCC = {"F"};
              }),
         dupe, 0},
        {"no exchange", rule(0), Q("F5A", "20m", "CW", "F", "Eu", ""), 0},
        {"no exchange accepted", rule(0, [](auto &r) { r.ValidIfNoRxNum = true; }),
         Q("F5A", "20m", "CW", "F", "Eu", ""), 32},
        {"a blank is an exchange", rule(0), Q("F5A", "20m", "CW", "F", "Eu", " "), 32},
        {"refused QSO, no exception",
         rule(0,
              [](auto &r) {
                  r.AllowedQSOsMode = 3;
                  r.DiffPointMode = 3;
              }),
         Q("F5A", "20m", "CW", "F", "Eu"), 0},
    };
    // The relation is worked out against this station, entity first: a DL contact counts as own
    // entity even when its continent says As.
    tarvik::ContestContext own;
    own.MyDXCC = "DL";
    own.MyCnt = "Eu";
    for (const Case &c : cases)
        EXPECT_EQ(Plugin::MakePoints(With(c.rules), own, c.q), c.points) << c.what;
}

} // namespace
