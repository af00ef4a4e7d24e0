// The new-multiplier flag of spotted stations per contest from the log's scoring, before and
// after a QSO; the worked-before colour; the spot handling with its filters.
#include "tests/tarvik/contest/ContestTestSupport.h"

#include "tarvik/cluster/MultiCheck.h"
#include "tarvik/cluster/SpotCheck.h"

#include "framework/core/Paths.h"

using namespace tarvik;
using namespace tarvik::cluster;
using contesttest::Contact;
using contesttest::OwnDL;

namespace {

QSO Spot(const QString &call, const QString &band, const QString &mode, const QString &dxcc,
         const QString &cnt = "Eu", int cq = 14, int itu = 28) {
    QSO q;
    q.Callsign = call;
    q.Band = band;
    q.Mode = mode;
    q.DXCC = dxcc;
    q.Cnt = cnt;
    q.cq = cq;
    q.ITU = itu;
    return q;
}

Contact Qso(const QString &call, const QString &band, const QString &mode, const QString &dxcc,
            const QString &cnt = "Eu", int cq = 14, int itu = 28, const QString &rx = {}) {
    Contact c;
    c.time = "2024-01-01 12:00:00";
    c.call = call;
    c.band = band;
    c.mode = mode;
    c.rx = rx;
    c.dxcc = dxcc;
    c.cnt = cnt;
    c.cq = cq;
    c.itu = itu;
    return c;
}

class SpotFlags : public contesttest::ScoringTest {
protected:
    QString Flag(const QSO &spot, const QString &band = "20m", const QString &mode = "CW") {
        return MultiCheck(scoring, spot, band, mode);
    }
};

TEST_F(SpotFlags, WwdxCountryThenZoneOnTheBandInTheMainMode) {
    OpenLog(OwnDL(kWWDX));
    Log(Qso("DL1AAA", "20m", "CW", "DL", "Eu", 14));
    EXPECT_EQ(Flag(Spot("DL2BBB", "20m", "CW", "DL", "Eu", 14)), "");
    EXPECT_EQ(Flag(Spot("DL2BBB", "20m", "CW", "DL", "Eu", 15)), "r"); // zone new
    EXPECT_EQ(Flag(Spot("F5AA", "20m", "CW", "F", "Eu", 14)), "r");    // country new
    EXPECT_EQ(Flag(Spot("DL2BBB", "40m", "CW", "DL", "Eu", 14)), "y");
    EXPECT_EQ(Flag(Spot("F5AA", "20m", "SSB", "F")), "");        // not the main window's mode
    EXPECT_EQ(Flag(Spot("ZZ9ZZ", "20m", "CW", "??", "??")), ""); // country unknown
    for (const char *band : {"30m", "17m", "12m", "6m"})
        EXPECT_EQ(Flag(Spot("F5AA", band, "CW", "F")), "") << band;
}

TEST_F(SpotFlags, AQsoClearsTheFlagAndTheWorkedTestFollows) {
    OpenLog(OwnDL(kWWDX));
    const QSO f = Spot("F5AA", "20m", "CW", "F", "Eu", 14);
    EXPECT_EQ(Flag(f), "r");
    EXPECT_FALSE(CallWkdBefore(scoring, false, f));
    Log(Qso("F5AA", "20m", "CW", "F", "Eu", 14));
    EXPECT_EQ(Flag(f), "");
    EXPECT_TRUE(CallWkdBefore(scoring, false, f));
    EXPECT_FALSE(CallWkdBefore(scoring, false, Spot("F5AA", "20m", "SSB", "F")));
    EXPECT_EQ(Flag(Spot("F5AA", "40m", "CW", "F", "Eu", 14)), "y");
}

TEST_F(SpotFlags, IaruAndWagCheckCwAndSsbSpotsWhateverTheMainMode) {
    OpenLog(OwnDL(kIARU));
    Log(Qso("DL1AAA", "20m", "CW", "DL", "Eu", 14, 28));
    EXPECT_EQ(Flag(Spot("DL2BBB", "20m", "SSB", "DL", "Eu", 14, 28)), "");
    EXPECT_EQ(Flag(Spot("OK1AA", "20m", "SSB", "OK", "Eu", 15, 27)), "r");
    EXPECT_EQ(Flag(Spot("OK1AA", "20m", "RTTY", "OK", "Eu", 15, 27)), "");

    contesttest::ScoringTest::TearDown();
    ContestContext wag = OwnDL(kWAG);
    wag.DL = true;
    OpenLog(wag);
    Log(Qso("F5AA", "20m", "CW", "F"));
    EXPECT_EQ(Flag(Spot("F6BB", "20m", "SSB", "F")), "");
    EXPECT_EQ(Flag(Spot("G3AA", "20m", "SSB", "G")), "r");
    EXPECT_EQ(Flag(Spot("G3AA", "160m", "CW", "G")), "");
    wag.DL = false;
    scoring.SetContext(wag);
    EXPECT_EQ(Flag(Spot("G3AA", "20m", "SSB", "G")), "");
}

TEST_F(SpotFlags, WaedcCallAreasAndTheContinentRule) {
    OpenLog(OwnDL(kWAEDC));
    Log(Qso("W1AW", "20m", "CW", "W", "NA", 5, 8, "001"));
    EXPECT_EQ(Flag(Spot("W1XYZ", "20m", "CW", "W", "NA")), "");
    EXPECT_EQ(Flag(Spot("W4XYZ", "20m", "CW", "W", "NA")), "r");
    EXPECT_EQ(Flag(Spot("F5AA", "20m", "CW", "F", "Eu")), "");                   // Europe to Europe in CW
    EXPECT_EQ(Flag(Spot("F5AA", "20m", "RTTY", "F", "Eu"), "20m", "RTTY"), "r"); // counts in RTTY
    EXPECT_EQ(Flag(Spot("W4XYZ", "160m", "CW", "W", "NA"), "160m"), "");
}

TEST_F(SpotFlags, WpxPrefixesCountOnceInTheWholeLog) {
    OpenLog(OwnDL(kWPX));
    Log(Qso("DL1AAA", "40m", "CW", "DL", "Eu", 14, 28, "001"));
    EXPECT_EQ(Flag(Spot("DL1XYZ", "20m", "CW", "DL")), "");
    EXPECT_EQ(Flag(Spot("DL2XYZ", "20m", "CW", "DL")), "r");
    EXPECT_EQ(Flag(Spot("DL2XYZ", "40m", "CW", "DL")), "y");
    EXPECT_EQ(Flag(Spot("DL2XYZ", "40m", "SSB", "DL")), "");
}

TEST_F(SpotFlags, ArrlWveSideAndContestsWithoutACheck) {
    OpenLog(OwnDL(kARRLWVESide));
    Log(Qso("F5AA", "20m", "CW", "F"));
    EXPECT_EQ(Flag(Spot("F6BB", "20m", "CW", "F")), "");
    EXPECT_EQ(Flag(Spot("K1ABC", "20m", "CW", "W", "NA")), "");
    EXPECT_EQ(Flag(Spot("ZZ9ZZ", "20m", "CW", "??", "??")), "r");
    for (int contest : {kDXpedition, kFieldDay, kARRLDXSide, kUnsupported, kVHF}) {
        scoring.SetContext(OwnDL(contest));
        EXPECT_EQ(Flag(Spot("G3AA", "20m", "CW", "G")), "") << contest;
    }
    scoring.Close();
    EXPECT_EQ(Flag(Spot("G3AA", "20m", "CW", "G")), ""); // no open log
}

// The whole handling of a line with the shipped country list.
class SpotHandling : public contesttest::ScoringTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(DXCC::LoadTables(fw::Paths::ResourceFile("DXCC.rsd")).ok()); }
    static void TearDownTestSuite() { DXCC::ClearTables(); }
    void SetUp() override {
        DXCC::ResetQrgToDefaults();
        std::array<bool, 11> band;
        band.fill(true);
        std::array<bool, 3> mode{true, true, true};
        std::array<bool, 7> cont;
        cont.fill(true);
        filters = SpotFilters::FromChecks(band, mode, cont, cont);
        ctx.band = "20m";
        ctx.mode = "CW";
        ctx.localDate = QDate(2024, 1, 1);
        ctx.utc = QDateTime(QDate(2024, 1, 1), QTime(9, 5));
    }
    std::optional<CheckedSpot> Check(const QString &line) { return CheckSpot(line + '\r', filters, ctx); }

    SpotFilters filters;
    SpotContext ctx;
};

TEST_F(SpotHandling, EachFilterHoldsBackItsClass) {
    const QString line = "DX de W3LPL:     14025.0  DL1ABC       CQ WW TEST                     1234Z";
    ASSERT_TRUE(Check(line));
    const struct {
        bool *element;
    } cases[] = {
        {&filters.ShowMode[1]}, {&filters.ShowBand[5]}, {&filters.ShowCont[2]}, {&filters.ShowDXCont[1]}};
    for (const auto &c : cases) {
        *c.element = false;
        EXPECT_FALSE(Check(line));
        *c.element = true;
    }
    filters.ShowBand[0] = false; // "Other"
    EXPECT_FALSE(Check("DX de ON4KST:  144300.0  PA3ABC       tropo                          1855Z"));
    filters.ShowBand[0] = true;
    const auto vhf = Check("DX de ON4KST:  144300.0  PA3ABC       tropo                          1855Z");
    ASSERT_TRUE(vhf);
    EXPECT_FALSE(vhf->ForBandMap());
    EXPECT_EQ(vhf->cls.modeText, "?");
    EXPECT_FALSE(Check("WWV de VE7CC <18>:   SFI=150, A=5, K=1"));
}

TEST_F(SpotHandling, FlagAndBandMapColourFromTheLog) {
    OpenLog(OwnDL(kWWDX));
    ctx.scoring = &scoring;
    const QString line = "DX de W3LPL:     14025.0  F5AA         CQ                             1234Z";
    auto s = Check(line);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->flag, "r");
    EXPECT_EQ(s->colour, SpotColourMulti());
    EXPECT_EQ(s->qso.Band, "20m");
    EXPECT_EQ(s->qso.DXCC, "F");
    // What the band map places: call, frequency, band, line and the arrival time.
    EXPECT_EQ(s->line.call, "F5AA");
    EXPECT_DOUBLE_EQ(s->line.kHz, 14025.0);
    EXPECT_EQ(s->cls.band, 5);
    EXPECT_EQ(s->utc, QDateTime(QDate(2024, 1, 1), QTime(9, 5)));
    EXPECT_EQ(s->line.fullLine, line + '\r');

    Log(Qso("F5AA", "20m", "CW", "F", "Eu", 14));
    s = Check(line);
    EXPECT_EQ(s->flag, "");
    EXPECT_EQ(s->colour, SpotColourWorked());
    // A digital spot without a mode word is checked as RTTY.
    s = Check("DX de W3LPL:     14085.0  G3AA         tnx                            1234Z");
    EXPECT_EQ(s->cls.modeText, "Digi");
    EXPECT_EQ(s->qso.Mode, "RTTY");
    EXPECT_EQ(s->flag, ""); // the main window is in CW
    ctx.mode = "RTTY";
    EXPECT_EQ(Check("DX de W3LPL:     14085.0  G3AA         tnx                            1234Z")->flag,
              "r");
}

} // namespace
