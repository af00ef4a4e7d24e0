// What saving an edited QSO writes, asks and sends.
#include "tests/tarvik/contest/DefinitionTestSupport.h"

#include "tarvik/logging/EditQso.h"
#include "tarvik/logging/LanTexts.h"

#include "common/contestdef/ContestDefinition.h"

using namespace tarvik;
using namespace tarvik::logging;

namespace {

Country Of(const char *dxcc, const char *cnt, int cq, int itu) {
    Country c;
    c.DXCC = dxcc;
    c.Cnt = cnt;
    c.Zone = cq;
    c.ITU = itu;
    return c;
}

const Country kUSA = Of("W", "NA", 5, 8);

EditFields Same() {
    EditFields f;
    f.datetime = "2024-03-16 10:00:00";
    f.call = "W1AW";
    f.band = "20m";
    f.mode = "CW";
    f.rstTX = "599";
    f.rstRX = "599";
    f.cq = "5";
    f.numTX = "001";
    f.numRX = "5";
    f.station = "S1";
    f.op = "OP";
    return f;
}

LogOwner Owner(int contest) {
    LogOwner o;
    o.contestIdx = contest;
    o.pluginContest = contest == kDefinitionFile;
    o.myCnt = "Eu";
    return o;
}

TEST(EditQso, CellsAndMasks) {
    EXPECT_EQ(CellsFor(kDXpedition).cq, 11);
    EXPECT_EQ(CellsFor(kDXpedition).op, 14);
    EXPECT_EQ(CellsFor(kWAEDC).station, 19);
    EXPECT_EQ(CellsFor(kWWDX).cq, 16);
    // The received exchange takes what the entry line's takes (a report before a zone and a
    // state, "599 05 MA"); the sent one the contest's own.
    for (const int contest : {kWWDX, kWAEDC, kWPX, kARRLWVESide, kUnsupported, kDefinitionFile})
        EXPECT_EQ(MasksFor(contest, false).rx, ">&&&&&&&&&&&&") << contest;
    EXPECT_EQ(MasksFor(kWWDX, false).tx, ">&&&&&&&");
    EXPECT_EQ(MasksFor(kUnsupported, true).tx, "9999");
}

TEST(EditQso, UnknownCountryIsStoredEmpty) {
    EditFields f = Same();
    f.call = "K1ABC ";
    const EditPlan p = PlanEdit(f, Owner(kWPX), Of("??", "??", 0, 0), Plugin::Rules(), {});
    EXPECT_EQ(p.columns.Column("callsign"), "K1ABC");
    EXPECT_EQ(p.columns.Column("dxcc"), "");
    EXPECT_EQ(p.columns.Column("cnt"), "??");
}

TEST(EditQso, BuiltInColumns) {
    struct Case {
        const char *what;
        int contest;
        bool dl;
        QString numRX, numTX, cq;
        Country country;
        std::map<QString, QString> expect;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"IARU empty exchange", kIARU, true, "", "28", "", kUSA, {{"numrx", "8"}, {"m2", ""}}, "8"},
        {"WWDX zero zone",
         kWWDX,
         true,
         "0",
         "14",
         "",
         Of("W", "NA", 4, 7),
         {{"numrx", "4"}, {"cq", "4"}},
         ""},
        {"WAG outside DL",
         kWAG,
         false,
         "12B",
         "7",
         "",
         Of("DL", "Eu", 14, 28),
         {{"numtx", "007"}, {"m2", "B"}},
         ""},
        {"VHF locator", kVHF, true, "001 JO31AB", "002 JN48CD", "", kUSA, {{"m1", "JO31"}}, ""},
        {"WAEDC area", kWAEDC, true, "1", "1", "", Of("UA9", "As", 17, 30), {{"m2", "UA9"}}, ""},
        {"WPX prefix", kWPX, true, "1", "1", "", kUSA, {{"m2", "K1"}}, ""},
        {"Field Day keeps the zone", kFieldDay, true, "1A EPA", "1A", "3", kUSA, {{"cq", "3"}}, ""},
        {"DX pedition keeps the zone", kDXpedition, true, "", "", "33", kUSA, {{"cq", "33"}}, ""},
        {"DX pedition zone 0",
         kDXpedition,
         true,
         "",
         "",
         "0",
         kUSA,
         {{"cq", "5"}, {"numrx", "-"}, {"m1", "-"}},
         ""},
    };
    for (const Case &c : cases) {
        EditFields f = Same();
        f.call = c.contest == kWAEDC ? "UA9AA" : "K1ABC";
        f.numRX = c.numRX;
        f.numTX = c.numTX;
        f.cq = c.cq;
        if (c.contest == kVHF)
            f.band = "2m";
        LogOwner o = Owner(c.contest);
        o.dl = c.dl;
        const EditPlan p = PlanEdit(f, o, c.country, Plugin::Rules(), {});
        for (const auto &[column, value] : c.expect) {
            if (value == "-")
                EXPECT_FALSE(p.columns.Has(column)) << c.what;
            else
                EXPECT_EQ(p.columns.Column(column), value) << c.what << " " << column.toStdString();
        }
        EXPECT_EQ(p.numRXShown, c.shown) << c.what;
    }
}

// An edit is judged as Return judges a QSO: the reports of the mode, the zone field.
TEST(EditQso, TheReportsAndTheZoneFitAsOnReturn) {
    const struct {
        const char *what, *mode, *rstTX, *rstRX, *cq;
        int contest;
        std::optional<QsoPart> refused;
    } cases[] = {
        {"CW", "CW", "599", "579", "5", kWPX, std::nullopt},
        {"RST 7 in CW", "CW", "7", "599", "5", kWPX, QsoPart::RstSent},
        {"RST 59 received in CW", "CW", "599", "59", "5", kWPX, QsoPart::RstReceived},
        {"RST 59 in SSB", "SSB", "59", "57", "5", kWPX, std::nullopt},
        {"RST 599 in SSB", "SSB", "599", "59", "5", kWPX, QsoPart::RstSent},
        {"the zone field of a DX pedition", "CW", "599", "599", "41", kDXpedition, QsoPart::Zone},
    };
    for (const auto &c : cases) {
        EditFields f = Same();
        f.mode = c.mode;
        f.rstTX = c.rstTX;
        f.rstRX = c.rstRX;
        f.cq = c.cq;
        const EditPlan p = PlanEdit(f, Owner(c.contest), kUSA, Plugin::Rules(), {});
        EXPECT_EQ(p.refused ? std::optional(p.refused->part) : std::nullopt, c.refused) << c.what;
        EXPECT_EQ(p.columns.Count() == 0, c.refused.has_value()) << c.what << ": nothing to write";
    }
}

TEST(EditQso, DefinitionQuestion) {
    Plugin::Rules r = contesttest::RulesOf([](contestdef::ContestDefinition &d) {
        d.RXNumber = 2;
        d.Multi_1 = 2;
        contesttest::WeighAllBands(d, 1);
        d.MultiTableName = "States";
        d.MultiTableTwoName = "Not used";
    });
    r.ShortMultiList = {"MA", "NY", "CT"};
    r.List1Max = 2;
    int asked = 0;
    const AskFn decline = [&](Question) { return ++asked, false; };
    EditFields f = Same();
    f.numRX = "123 MA";
    EditPlan p = PlanEdit(f, Owner(kDefinitionFile), kUSA, r, decline);
    EXPECT_FALSE(p.declined);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(p.cqShown, "5");
    EXPECT_EQ(p.columns.Column("numrx"), "123 MA");
    EXPECT_EQ(p.columns.Column("m1"), "");
    f.numRX = "123 XX";
    p = PlanEdit(f, Owner(kDefinitionFile), kUSA, r, decline);
    EXPECT_TRUE(p.declined);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(p.cqShown, "5"); // the zone field is set before the question
}

} // namespace
