// The live check of the call field against fixture logs: the status text and its colour,
// the zone and the exchange preset, for the built-in contests and a definition-file contest.
#include "EntryTestSupport.h"

#include "tarvik/contest/PluginEngine.h"

#include "common/contestdef/ContestDefinition.h"
#include "tarvik/entry/LiveCheck.h"

#include "common/country/Calculations.h"

namespace {

using namespace tarvik::entry;
using entrytest::EntryTest;

// One row of a verdict table: what is typed, then what the check must answer. An empty color means
// the result carries no colour, and numRx of std::nullopt means no exchange is offered, which is
// not the same as an empty text.
struct StatusCase {
    const char *call;
    const char *band;
    const char *mode;
    const char *status;
    std::optional<QColor> color;
    const char *zone;
    std::optional<QString> numRx;
};

class LiveCheck : public EntryTest {
protected:
    // The entry line's band goes into checks before the check runs, so each row is judged on its
    // own band. The fixed UTC time keeps results that depend on the clock repeatable.
    LiveResult Check(const QString &call, const QString &band = "20m", const QString &mode = "CW") {
        checks.SetEntryLine(DXCC::mBandtox(band), false);
        return RunLiveCheck({call, band, mode, entrytest::TestUtc()}, checks);
    }
    // Rows must be texts the check accepts, because checked is required of each one. The EXPECT
    // macros let the remaining rows run after a failure, and the trace names the row.
    void Expect(const std::vector<StatusCase> &cases) {
        for (const StatusCase &c : cases) {
            SCOPED_TRACE(std::string(c.call) + " " + c.band + " " + c.mode);
            const LiveResult r = Check(c.call, c.band, c.mode);
            EXPECT_TRUE(r.checked);
            EXPECT_EQ(r.status.text, QString(c.status));
            EXPECT_EQ(r.status.color, c.color);
            EXPECT_EQ(r.zone, QString(c.zone));
            EXPECT_EQ(r.numRx, c.numRx);
        }
    }
};

// With DL1AAA and W1AW in the log, 20 m has DL, W and zones 14 and 5. DL1ABC therefore brings
// nothing new, EA1XX only its country (zone 14 is worked), and UA9XX both. On 40 m nothing is
// logged, so even DL1AAA is a double multiplier there.
TEST_F(LiveCheck, WwdxShowsCountryZoneAndDupe) {
    OpenLog(1);
    Log("DL1AAA");
    Log("W1AW");
    Expect({
        {"DL1ABC", "20m", "CW", "", {}, "14", "14"},
        {"DL1AAA", "20m", "CW", "*** DL1AAA double ***", kRed, "14", "14"},
        {"DL1AAA", "20m", "SSB", "", {}, "14", "14"}, // another mode is no dupe
        {"EA1XX", "20m", "CW", "*** EA needed country  ***", {}, "14", "14"},
        {"UA9XX", "20m", "CW", "***  CQ and DXCC Multi  ***", {}, "16", "16"}, // zone by call area
        {"DL1AAA", "40m", "CW", "***  CQ and DXCC Multi  ***", {}, "14", "14"},
        {"ZZ9ZZ", "20m", "CW", "", {}, "", std::nullopt},
    });
    // A call without a country still gets a full result: placeholder texts for the country, and no
    // heading, hence an empty distance line.
    const LiveResult unknown = Check("ZZ9ZZ");
    EXPECT_EQ(unknown.dxcc, "??");
    EXPECT_EQ(unknown.cntry, "Unknown DXCC");
    EXPECT_EQ(unknown.distLine, "");
    EXPECT_FALSE(unknown.heading);
}

// Between two European stations CW is refused but RTTY counts, with the country as multiplier. For
// W calls in CW the multiplier is the call area: W1AW in the log covers W1AB, while W2XX is still
// needed.
TEST_F(LiveCheck, WaedcDependsOnContinentsAndMode) {
    OpenLog(5);
    Log("W1AW");
    Expect({
        {"EA1XX", "20m", "CW", "***  QSO not allowed ***", kRed, "14", std::nullopt},
        {"EA1XX", "20m", "RTTY", "*** EA needed multi  ***", {}, "14", std::nullopt},
        {"W2XX", "20m", "CW", "*** W2 needed multi  ***", {}, "5", std::nullopt},
        {"W1AB", "20m", "CW", "", {}, "5", std::nullopt},
        {"W1AW", "20m", "CW", "*** W1AW double ***", kRed, "5", std::nullopt},
        {"ZZ9ZZ", "20m", "CW", "", {}, "", std::nullopt}, // own station in Europe
        // 160 m: no country look-up at all.
        {"W1AW", "160m", "CW", "", {}, "", std::nullopt},
    });
}

// Seen from North America the verdicts turn round: an unknown country now gets a warning, where a
// European station gets no text, and a contact with K1AB is refused.
TEST_F(LiveCheck, WaedcUnknownCountryFromOutsideEurope) {
    OpenLog(5, "NA", "W");
    Expect({{"ZZ9ZZ", "20m", "CW", "***  DXCC unknown ***", kOlive, "", std::nullopt},
            {"K1AB", "20m", "CW", "***  QSO not allowed ***", kRed, "5", std::nullopt}});
}

// Contest 7 is run from outside North America and accepts W and VE only; contest 8 is the opposite
// side, where W is refused and DL counts. In the first half W1AW and VE3XX get no multiplier text
// although the log is empty.
TEST_F(LiveCheck, ArrlDxSides) {
    OpenLog(7);
    Expect({
        {"W1AW", "20m", "CW", "", {}, "5", std::nullopt},
        {"VE3XX", "20m", "CW", "", {}, "4", std::nullopt},
        {"DL1ABC", "20m", "CW", "***  QSO not allowed ***", kRed, "14", std::nullopt},
        {"ZZ9ZZ", "20m", "CW", "***  DXCC unknown ***", kOlive, "", std::nullopt},
    });
    scoring.Close();
    DBModul::Close();
    OpenLog(8, "NA", "W");
    Expect({{"W1AW", "20m", "CW", "***  QSO not allowed ***", kRed, "5", std::nullopt},
            {"DL1ABC", "20m", "CW", "*** DL needed multi  ***", {}, "14", std::nullopt}});
}

// W1AWX begins with the logged W1AW and is still no dupe, so whole calls are compared.
TEST_F(LiveCheck, FieldDayAndVhfOnlyReportDupes) {
    OpenLog(2);
    Log("W1AW");
    Expect({{"W1AW", "20m", "CW", "*** W1AW double ***", kRed, "5", std::nullopt},
            {"W1AWX", "20m", "CW", "", {}, "5", std::nullopt}});
    scoring.Close();
    DBModul::Close();
    OpenLog(10);
    Log("DL1ABC", "2m", "CW");
    // In the VHF contest a call counts once per band, whatever the mode.
    Expect({{"DL1ABC", "2m", "SSB", "*** DL1ABC double ***", kRed, "14", std::nullopt}});
}

// A definition whose first multiplier is the received exchange (ITU zones) and whose second
// is the entity, per band; only European and North American stations count.
Plugin::Rules ItuZoneRules() {
    contestdef::ContestDefinition d;
    d.AllowedModes = 2;
    d.RXNumber = 1;
    d.Multi_1 = 2;
    d.Multi_2 = 1;
    d.MultiPerBand = true;
    for (int b : contestdef::kBands)
        d.BandMulti[b] = 1;
    d.AllowedQSOs = 1;
    // DL and W stations must pass this list and VK2AB must fail it; DefinitionFileContest relies
    // on both.
    d.AllowedCont = {false, true, true, false, false, false, false, false};
    d.MultiTableName = "ITU zones (internal)";
    d.MultiTableTwoName = "Not used";
    Plugin::Rules r;
    Plugin::ReadAllData(d, r, nullptr);
    r.loaded = true;
    return r;
}

class FakeLinks : public EntryLinks {
public:
    // The frequency is text in kHz; the check reports it in Hz, so 14025.500 becomes 14025500.0.
    QString AVFOQRG() const override { return "14025.500"; }
};

TEST_F(LiveCheck, DefinitionFileContest) {
    // The zones expected below are ITU zones, 28 for DL and 8 for W, where the built-in contests
    // show 14 and 5.
    Plugin::Model() = ItuZoneRules();
    OpenLog(99);
    scoring.SetDefinitionRules(std::make_shared<Plugin::Engine>(Plugin::Model()));
    FakeLinks links;
    checks.SetLinks(&links);
    // The received 8 works zone 8 and entity W on 20 m, so W2XX brings nothing new. DL1ABC is
    // announced for its country only, although zone 28 is not in the log either. On 40 m W is
    // needed again, as multipliers count per band.
    Log("W1AW", "20m", "CW", "8");
    Expect({
        {"VK2AB", "20m", "CW", "***  QSO not allowed ***", kRed, "59", std::nullopt}, // Oceania
        {"DL1ABC", "20m", "CW", "*** DL needed country  ***", {}, "28", std::nullopt},
        {"W1AW", "20m", "CW", "*** W1AW double ***", kRed, "8", std::nullopt},
        {"W1AW", "40m", "CW", "*** W needed country  ***", {}, "8", std::nullopt},
        {"W2XX", "20m", "CW", "", {}, "8", std::nullopt},
    });
    EXPECT_DOUBLE_EQ(Check("DL1ABC").lastCheckedQrg, 14025500.0);
    // The rules were put into Plugin::Model(), which lives outside the fixture, so the test ends
    // the plugin itself.
    Plugin::DeInit();
}

TEST_F(LiveCheck, TextsThatAreNotChecked) {
    OpenLog(1);
    // The two flags are independent: "DL" is checked but too short to arm the search, while a
    // frequency such as "14025" arms it without being checked as a call.
    struct Case {
        const char *text;
        bool checked, arm;
    } cases[] = {{"", false, false},      {"D", false, false},      {"DL", true, false},
                 {"DL1", true, true},     {"9A1A", true, true},     {"14025", false, true},
                 {"7012.5", false, true}, {"op:dl1abc", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const LiveResult r = Check(c.text);
        EXPECT_EQ(r.checked, c.checked);
        EXPECT_EQ(r.armSearch, c.arm);
        EXPECT_EQ(r.clearList, !c.arm);
        EXPECT_EQ(r.clearStatus2, !c.checked);
        if (!c.checked) {
            EXPECT_EQ(r.status.text, "");
        }
    }
    // An empty field turns the status green, whereas a single character gives no colour at all.
    EXPECT_EQ(Check("").status.color, kGreen);
    EXPECT_EQ(Check("D").status.color, std::nullopt);
    // The "OP:" prefix, in either letter case, drops the leading ">" from the mask; an ordinary
    // call keeps it.
    EXPECT_EQ(Check("OP:").mask, QString(16, '&'));
    EXPECT_EQ(Check("op:x").mask, QString(16, '&'));
    EXPECT_EQ(Check("DL1").mask, ">" + QString(16, '&'));
}

TEST_F(LiveCheck, DistanceLineOfAKnownCountry) {
    OpenLog(1);
    state.times.DistancesIn = 2;
    const LiveResult r = Check("EA1XX");
    // The heading is dereferenced below, so the test must stop here if there is none.
    ASSERT_TRUE(r.heading);
    const QString expected =
        DistanceLine(Calculations::CalcDist("JO31AB", "IN80FH"), "nm  ", *r.heading,
                     Calculations::CalcSunRise("IN80FH", entrytest::TestUtc(), -0.8333333333),
                     Calculations::CalcSunSet("IN80FH", entrytest::TestUtc(), -0.8333333333));
    EXPECT_EQ(r.distLine, expected);
    EXPECT_TRUE(r.distLine.contains("nm     ")) << r.distLine.toStdString();
    // Fixed values pin the layout: the four-character unit "km  " is followed by three more
    // spaces. Unit index 7 gives an empty unit, which leaves just those three.
    EXPECT_EQ(DistanceLine(523, "km  ", 231, "0412z", "1945z"), "523km     231deg   SR: 0412z   SS: 1945z");
    EXPECT_EQ(DistanceLine(523, UnitText(7), 231, "0412z", "1945z"), "523   231deg   SR: 0412z   SS: 1945z");
}

TEST_F(LiveCheck, WithoutALogOnlyTheCountry) {
    // The contest is chosen but OpenLog is not called, so the country is found while the status
    // stays empty and no dupe is reported.
    state.contest.ContestIdx = 1;
    const LiveResult r = Check("EA1XX");
    EXPECT_EQ(r.dxcc, "EA");
    EXPECT_EQ(r.status.text, "");
    EXPECT_FALSE(r.dupe);
}

} // namespace
