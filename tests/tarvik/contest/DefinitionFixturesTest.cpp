// Definition-file contests: the two shipped definitions and two made for the test, each
// with a small log logged QSO by QSO as the logger stores it, the expected dupe mark, m1,
// m2 and points of every QSO, and the score line. The same log re-evaluated from a file
// whose marks were all spoilt gives the same rows.

#include "tests/tarvik/contest/DefinitionTestSupport.h"

#include "tarvik/contest/PluginRules.h"

using namespace contesttest;
using namespace tarvik;

namespace {

struct Row {
    Contact c;
    const char *doub;
    const char *m1;
    const char *m2;
    int points;
};

struct DefinitionCase {
    const char *name;
    std::function<Plugin::Rules()> rules;
    std::vector<Row> rows;
    const char *line;
    std::int64_t score;
};
void PrintTo(const DefinitionCase &c, std::ostream *os) {
    *os << c.name;
}

const char *const D = "double";

// States of W/VE as multiplier 1 (with W and VE as extra multipliers), the entity or its
// call area (JA, VK) for everyone else, not the own entity; points by mode and relation,
// with an exception for VK; one QSO per call and band.
Plugin::Rules StatesAndAreas() {
    return RulesOf([](contestdef::ContestDefinition &d) {
        d.AllowedModes = 2;
        d.QSOsPerModeOrBand = 1;
        d.RXNumber = 1;
        d.Multi_1 = 1;
        d.StateAsM1 = true;
        d.DXextraMultiStates = true;
        d.UseCallAreas = true;
        d.CallAreasToUse = "JA, VK";
        d.DXextraMultiArea = true;
        d.OwnDXCCallowedM1 = false;
        d.MultiPerBand = true;
        WeighAllBands(d, 1);
        d.MultiTableName = "States";
        d.MultiTableTwoName = "Not used";
        d.MultiList = {{"MA", "Massachusetts"}, {"NY", "New York"}, {"ON", "Ontario"}, {"QC", "Quebec"}};
        d.PointRules = 1; // by mode: CW, digital, phone
        for (int g = 1; g <= 7; ++g) {
            d.Points[g] = 1;           // own entity, CW
            d.Points[21 + g] = 2;      // own continent, CW
            d.Points[42 + g] = 3;      // other continent, CW
            d.Points[42 + 14 + g] = 1; // other continent, phone
        }
        d.UseDiffPoints = 2;
        d.DiffDXCCs = "VK";
        d.DiffPointsRules = 0; // the middle row
        for (int g = 1; g <= 7; ++g)
            d.DiffPoints[7 + g] = 10;
    });
}

// ITU zones (or a headquarters of the list) as multiplier 1 and the entity as multiplier 2,
// per band with band weights, continents as a further multiplier, only some continents
// allowed; one QSO per call in the contest unless the zone differs; points for portable
// stations, and by mode for mobiles.
Plugin::Rules ZonesWeightsContinents() {
    return RulesOf([](contestdef::ContestDefinition &d) {
        d.AllowedModes = 2;
        d.QSOsPerModeOrBand = 3;
        d.DoubleQValid = true;
        d.RXNumber = 1;
        d.Multi_1 = 2;
        d.Multi_2 = 1;
        d.MultiPerBand = true;
        d.BandMulti[5] = 2; // 20 m
        d.BandMulti[3] = 1; // 40 m
        d.BandMulti[2] = 0; // 80 m
        d.CntSupermulti = true;
        d.AllowedQSOs = 1;
        d.AllowedCont = {false, true, true, false, true, true, true, true}; // no South America
        d.MultiTableName = "ITU zones (internal)";
        d.MultiTableTwoName = "Not used";
        d.MultiList = {{"HQ1", "Headquarters 1"}, {"HQ2", "Headquarters 2"}};
        d.PointRules = 2; // fixed and portable
        for (int rel = 0; rel < 3; ++rel)
            for (int g = 1; g <= 7; ++g) {
                d.Points[21 * rel + g] = 1;
                d.Points[21 * rel + 14 + g] = 5;
            }
        d.UseDiffPoints = 3; // calls ending in /M
        d.DiffPointsRules = 1;
        for (int g = 1; g <= 7; ++g) {
            d.DiffPoints[g] = 7;
            d.DiffPoints[14 + g] = 9;
        }
    });
}

std::vector<DefinitionCase> Cases() {
    return {
        {"Helvetia",
         [] { return ShippedRules("Helvetia Contest.plist"); },
         {{Def("00:01:00", "HB9AA", "20m", "CW", "001 BE", "HB", "Eu"), "", "BE", "", 3},
          {Def("00:02:00", "HB9BB", "20m", "CW", "002 be", "HB", "Eu"), "", "", "", 3},
          {Def("00:03:00", "HB9BB", "20m", "CW", "003 BE", "HB", "Eu"), D, "", "", 0},
          // the canton counts anew in each mode and on each band
          {Def("00:04:00", "HB9BB", "20m", "SSB", "004 BE", "HB", "Eu"), "", "BE", "", 3},
          {Def("00:05:00", "HB9CC", "40m", "CW", "005 XX", "HB", "Eu"), "", "", "", 3},
          {Def("00:06:00", "DL1AA", "20m", "CW", "006", "DL", "Eu"), "", "", "", 1},
          {Def("00:07:00", "HB9DD", "20m", "RTTY", "007 ZH", "HB", "Eu"), "", "", "", 0},
          {Def("00:08:00", "HB9EE", "6m", "CW", "008 ZH", "HB", "Eu"), "", "", "", 0},
          {Def("00:09:00", "HB9FF", "17m", "CW", "009 ZH", "HB", "Eu"), "", "", "", 0},
          {Def("00:10:00", "HB9GG", "10m", "SSB", "", "HB", "Eu"), "", "", "", 0},
          {Def("00:11:00", "HB9HH", "15m", "FM", "011 ZH", "HB", "Eu"), "", "ZH", "", 3},
          {Def("00:12:00", "HB9II", "15m", "SSB", "012 ZH", "HB", "Eu"), "", "ZH", "", 3}},
         "19 QSO Pts x 4 Mpl = 76 Total",
         76},
        {"DARC10m",
         [] { return ShippedRules("DARC 10m Contest.plist"); },
         {{Def("00:01:00", "DL1AA", "10m", "CW", "001 A01", "DL", "Eu"), "", "", "", 1},
          {Def("00:02:00", "DL2BB", "10m", "CW", "002 B02", "DL", "Eu"), "", "", "", 1},
          {Def("00:03:00", "DL2BB", "10m", "SSB", "003 B02", "DL", "Eu"), "", "DL", "", 1},
          {Def("00:04:00", "DL2BB", "10m", "SSB", "004 B02", "DL", "Eu"), D, "", "", 0},
          {Def("00:05:00", "F5AA", "10m", "CW", "005", "F", "Eu"), "", "F", "", 1},
          {Def("00:06:00", "F5BB", "20m", "CW", "006", "F", "Eu"), "", "", "", 0},
          {Def("00:07:00", "ZZ9ZZ", "10m", "CW", "007", "", "??"), "", "", "", 1},
          {Def("00:08:00", "W1AW", "10m", "RTTY", "008", "W", "NA"), "", "", "", 0},
          {Def("00:09:00", "G3AA", "10m", "FM", "009", "G", "Eu"), "", "G", "", 1},
          // logged late: the earliest DL QSO in CW takes the mark from the first row
          {Def("00:00:30", "DL9ZZ", "10m", "CW", "010 C03", "DL", "Eu"), "", "DL", "", 1}},
         "7 QSO Pts x 4 Mpl = 28 Total",
         28},
        {"StatesAndAreas",
         StatesAndAreas,
         {{Def("00:01:00", "K1AA", "20m", "CW", "MA", "W", "NA"), "", "MA", "", 3},
          {Def("00:02:00", "K2BB", "20m", "SSB", "MA", "W", "NA"), "", "", "", 1},
          {Def("00:03:00", "VE3CC", "20m", "CW", "ON", "VE", "NA"), "", "ON", "", 3},
          {Def("00:04:00", "K3DD", "20m", "CW", "XX", "W", "NA"), "", "", "", 3},
          {Def("00:05:00", "JA1AA", "20m", "CW", "599", "JA", "As"), "", "JA1", "", 3},
          {Def("00:06:00", "JA1BB", "20m", "CW", "599", "JA", "As"), "", "", "", 3},
          {Def("00:07:00", "JA2CC", "20m", "CW", "599", "JA", "As"), "", "JA2", "", 3},
          {Def("00:08:00", "DL1AA", "20m", "CW", "599", "DL", "Eu"), "", "", "", 1},
          {Def("00:09:00", "F5AA", "20m", "CW", "599", "F", "Eu"), "", "F", "", 2},
          {Def("00:10:00", "VK2AA", "20m", "CW", "599", "VK", "Oc"), "", "VK2", "", 10},
          {Def("00:11:00", "K1AA", "20m", "RTTY", "MA", "W", "NA"), D, "", "", 0},
          {Def("00:12:00", "K1AA", "40m", "CW", "MA", "W", "NA"), "", "MA", "", 3}},
         // 7 marks, W and VE on 20 m and W on 40 m, JA and VK on 20 m
         "35 QSO Pts x 12 Mpl = 420 Total",
         420},
        {"ZonesWeightsContinents",
         ZonesWeightsContinents,
         {{Def("00:01:00", "DL1AA", "20m", "CW", "28", "DL", "Eu"), "", "28", "DL", 1},
          {Def("00:02:00", "DL1AA", "40m", "CW", "28", "DL", "Eu"), D, "", "", 0},
          {Def("00:03:00", "DL1AA", "40m", "CW", "29", "DL", "Eu"), "", "29", "DL", 1},
          {Def("00:04:00", "F5AA/P", "20m", "SSB", "27", "F", "Eu"), "", "27", "F", 5},
          {Def("00:05:00", "F5BB/M", "20m", "CW", "27", "F", "Eu"), "", "", "", 7},
          {Def("00:06:00", "PY1AA", "20m", "CW", "15", "PY", "SA"), "", "", "", 0},
          {Def("00:07:00", "JA1AA", "80m", "CW", "45", "JA", "As"), "", "", "", 1},
          {Def("00:08:00", "W1AW", "20m", "CW", "95", "W", "NA"), "", "", "W", 1},
          {Def("00:09:00", "VK2AA", "20m", "CW", "85", "VK", "Oc"), "", "85", "VK", 1},
          {Def("00:10:00", "K1ZZ", "20m", "SSB", "HQ1", "W", "NA"), "", "HQ1", "", 1}},
         // 20 m: 8 marks weigh 2, 40 m: 2 marks weigh 1, 80 m weighs 0; 5 continents
         "18 Pts x 18 Mpl x 5 Cnt = 1,620 Total",
         1620},
    };
}

class DefinitionFixture : public DefinitionTest, public ::testing::WithParamInterface<DefinitionCase> {
protected:
    void ExpectRows(const char *when) {
        const auto marks = ReadMarks(db);
        const std::vector<Row> &rows = GetParam().rows;
        ASSERT_EQ(marks.size(), rows.size()) << when;
        std::int64_t id = 0;
        for (const Row &r : rows) {
            ++id;
            const RowMarks want{r.doub, r.points, r.m1, r.m2};
            EXPECT_EQ(marks.at(id), want)
                << when << ": " << r.c.call.toStdString() << " at " << r.c.time.toStdString();
        }
        const ScoreLine line = scoring.TotalPoints();
        EXPECT_TRUE(line.shown) << when;
        EXPECT_EQ(line.text.toStdString(), GetParam().line) << when;
        EXPECT_EQ(line.score, GetParam().score) << when;
    }
};

TEST_P(DefinitionFixture, LoggedAndReEvaluated) {
    OpenDefinitionLog(GetParam().rules());
    for (const Row &r : GetParam().rows)
        ASSERT_GT(Log(r.c).id, 0) << db.ErrorMessage().toStdString();
    ExpectRows("logged");

    ASSERT_TRUE(db.SQLExecute("UPDATE logbook SET doub = CASE WHEN id % 2 = 0 THEN 'double' ELSE '' END, "
                              "points = 99, m1 = 'junk', m2 = CASE WHEN id % 3 = 0 THEN 'junk' ELSE '' END"));
    Reopen();
    EXPECT_GT(scoring.Rebuild(), 0);
    ExpectRows("re-evaluated");
}

INSTANTIATE_TEST_SUITE_P(Definitions, DefinitionFixture, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
