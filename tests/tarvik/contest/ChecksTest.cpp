// The checks of a typed or new QSO: country fill, multiplier marks, the band multiplier
// state and the all-band multiplier grid.

#include "tests/tarvik/contest/ContestTestSupport.h"

using namespace contesttest;
using namespace tarvik;

namespace {

QSO Typed(const char *call, const char *band, const char *mode, const char *dxcc = "", const char *cnt = "",
          int cq = 0) {
    QSO q;
    q.DateTime = "2024-10-26 12:00:00";
    q.Callsign = call;
    q.Band = band;
    q.Mode = mode;
    q.DXCC = dxcc;
    q.Cnt = cnt;
    q.cq = cq;
    return q;
}

Contact At(const char *time, const char *call, const char *band, const char *mode, const char *rx = "",
           const char *dxcc = "DL", const char *cnt = "Eu", int cq = 14, int itu = 28) {
    return Contact{QString("2024-10-26 %1:00").arg(time), call, band, mode, rx, dxcc, cnt, cq, itu, ""};
}

TEST_F(ScoringTest, WithoutAnOpenLogNothingChanges) {
    QSO q = Typed("DL1ABC", "20m", "CW");
    multi[0][5] = 7;
    scoring.CheckForMulti(q, multi);
    EXPECT_TRUE(q.Cnt.isEmpty());
    EXPECT_TRUE(q.m1.isEmpty());
    EXPECT_EQ(multi[0][5], 7);
    EXPECT_FALSE(scoring.TotalPoints().shown);
    EXPECT_EQ(scoring.Refresh(1), 0);
}

struct FillCase {
    int contest;
    int cqIn, ituIn;
    int cqOut, ituOut;
};
void PrintTo(const FillCase &c, std::ostream *os) {
    *os << "contest " << c.contest << ", cq " << c.cqIn;
}

class CountryFill : public ScoringCountryTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(CountryFill, FromTheLookUpOnlyWhenTheContinentIsEmpty) {
    const FillCase &c = GetParam();
    OpenLog(OwnDL(c.contest));
    QSO q = Typed("DL1ABC", "20m", "CW");
    q.cq = c.cqIn;
    q.ITU = c.ituIn;
    scoring.CheckForMulti(q, multi);
    EXPECT_EQ(q.DXCC, "DL");
    EXPECT_EQ(q.Cnt, "Eu");
    EXPECT_EQ(q.Country, "Fed. Rep. of Germany");
    EXPECT_EQ(q.Locator, "JO51AA");
    EXPECT_EQ(q.cq, c.cqOut);
    EXPECT_EQ(q.ITU, c.ituOut);

    // A QSO that brings its continent keeps every country field.
    QSO filled = Typed("DL1ABC", "20m", "CW", "PA", "Eu", 3);
    filled.ITU = 4;
    filled.Country = "given";
    scoring.CheckForMulti(filled, multi);
    EXPECT_EQ(filled.DXCC, "PA");
    EXPECT_EQ(filled.cq, 3);
    EXPECT_EQ(filled.ITU, 4);
    EXPECT_EQ(filled.Country, "given");
}

INSTANTIATE_TEST_SUITE_P(Contests, CountryFill,
                         ::testing::Values(FillCase{kWWDX, 0, 0, 14, 28},   // zone filled when 0
                                           FillCase{kWWDX, 5, 0, 5, 28},    // a received zone stays
                                           FillCase{kIARU, 5, 0, 14, 28},   // every field
                                           FillCase{kWAG, 0, 77, 14, 77},   // no ITU zone
                                           FillCase{kWAEDC, 0, 77, 14, 77}, //
                                           FillCase{kWPX, 0, 77, 14, 77},   //
                                           FillCase{kFieldDay, 0, 0, 14, 28}));

TEST_F(ScoringCountryTest, WWDXMarksAndBandState) {
    ContestContext ctx = OwnDL(kWWDX);
    ctx.BandIndex = 5;
    OpenLog(ctx);
    QSO first = Typed("DL1ABC", "20m", "CW", "DL", "Eu", 14);
    scoring.CheckForMulti(first, multi);
    EXPECT_EQ(first.m1, "DL");
    EXPECT_EQ(first.m2, "14");
    EXPECT_EQ(multi[0][5], 2);
    Log(At("12:00", "DL1ABC", "20m", "CW"));

    QSO second = Typed("DL2XYZ", "20m", "CW", "DL", "Eu", 14);
    scoring.CheckForMulti(second, multi);
    EXPECT_EQ(second.m1, "");
    EXPECT_EQ(second.m2, "");
    EXPECT_EQ(multi[0][5], 1);

    // Another band opens both again; the state goes to the entry line's band.
    QSO other = Typed("DL2XYZ", "40m", "CW", "DL", "Eu", 14);
    scoring.CheckForMulti(other, multi);
    EXPECT_EQ(other.m1, "DL");
    EXPECT_EQ(other.m2, "14");
    EXPECT_EQ(multi[0][5], 2);
    EXPECT_EQ(multi[0][3], 0);

    // A call the look-up cannot place changes neither mark nor state.
    multi[0][5] = 7;
    QSO unknown = Typed("QQ1ABC", "40m", "CW");
    unknown.m1 = "kept";
    scoring.CheckForMulti(unknown, multi);
    EXPECT_EQ(unknown.DXCC, "??");
    EXPECT_EQ(unknown.m1, "kept");
    EXPECT_EQ(multi[0][5], 7);

    // A dupe is no new multiplier.
    QSO dupe = Typed("DL1ABC", "20m", "CW", "DL", "Eu", 3);
    EXPECT_TRUE(scoring.IsDupe(dupe));
    scoring.CheckForMulti(dupe, multi);
    EXPECT_EQ(dupe.m2, "");
    EXPECT_EQ(multi[0][5], 1);
}

struct StateCase {
    const char *what;
    int contest;
    QSO q;
    const char *m1, *m2;
    int state;
};
void PrintTo(const StateCase &c, std::ostream *os) {
    *os << c.what;
}

class BandState : public ScoringTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(BandState, OfOneQSO) {
    const StateCase &c = GetParam();
    OpenLog(OwnDL(c.contest));
    multi[0][5] = 9;
    QSO q = c.q;
    q.m1 = "old";
    q.m2 = "old";
    scoring.CheckForMulti(q, multi);
    EXPECT_EQ(q.m1, c.m1) << c.what;
    EXPECT_EQ(q.m2, c.m2) << c.what;
    EXPECT_EQ(multi[0][5], c.state) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Contests, BandState,
    ::testing::Values(
        StateCase{"WAEDC Europe-Europe CW", kWAEDC, Typed("F5AA", "20m", "CW", "F", "Eu"), "", "", 1},
        StateCase{"WAEDC Europe-Europe RTTY", kWAEDC, Typed("F5AA", "20m", "RTTY", "F", "Eu"), "F", "F", 2},
        StateCase{"WAEDC 160 m", kWAEDC, Typed("K1ABC", "160m", "CW", "W", "NA"), "", "", 1},
        StateCase{"WAEDC unplaced", kWAEDC, Typed("XX1AA", "20m", "CW", "??", "??"), "old", "old", 1},
        StateCase{"WAG 160 m", kWAG, Typed("DL1AA", "160m", "CW", "DL", "Eu"), "", "", 1},
        StateCase{"ARRL DX side, not W/VE", kARRLDXSide, Typed("F5AA", "20m", "CW", "F", "Eu"), "", "", 0},
        StateCase{"ARRL W/VE side, W", kARRLWVESide, Typed("K1AA", "20m", "CW", "W", "NA"), "", "", 0},
        StateCase{"ARRL W/VE side, DL", kARRLWVESide, Typed("DL1AA", "20m", "CW", "DL", "Eu"), "DL", "", 2},
        StateCase{"WWDX on 30 m", kWWDX, Typed("K1AA", "30m", "CW", "W", "NA", 5), "", "", 0},
        StateCase{"IARU on 6 m", kIARU, Typed("K1AA", "6m", "CW", "W", "NA", 5), "", "old", 0},
        StateCase{"WPX leaves the state", kWPX, Typed("K1AA", "20m", "CW", "W", "NA"), "K1", "K1", 9},
        StateCase{"Field Day marks nothing", kFieldDay, Typed("K1AA", "20m", "CW", "W", "NA"), "old", "old",
                  9}),
    [](const auto &info) {
        std::string n = info.param.what;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(ScoringCountryTest, IARUEmptyExchangeTakesTheITUZone) {
    OpenLog(OwnDL(kIARU));
    QSO q = Typed("DL1ABC", "20m", "CW");
    scoring.CheckForMulti(q, multi);
    EXPECT_EQ(q.NumRX, "28");
    EXPECT_EQ(q.m1, "28");
}

TEST_F(ScoringCountryTest, DXpeditionMarksAnEntityNewOnBandAndMode) {
    OpenLog(OwnDL(kDXpedition));
    Log(At("12:00", "DL1ABC", "20m", "CW"));
    QSO sameMode = Typed("DL2XYZ", "20m", "CW");
    scoring.CheckForMulti(sameMode, multi);
    EXPECT_EQ(sameMode.m1, "");
    QSO otherMode = Typed("DL2XYZ", "20m", "SSB");
    scoring.CheckForMulti(otherMode, multi);
    EXPECT_EQ(otherMode.m1, "DL");
    // With its country fields given nothing is looked up or marked.
    QSO given = Typed("DL2XYZ", "20m", "SSB", "DL", "Eu", 14);
    scoring.CheckForMulti(given, multi);
    EXPECT_EQ(given.m1, "");
}

// CQ WW in RTTY: each state and province a W or VE station gives after its zone is a multiplier
// once per band, beside countries and zones; a dupe, a QSO in CW, a zone alone and a band without
// multipliers count none; a new one makes the QSO a new multiplier; deleting its only QSO takes it
// back; the log scored at once counts the same.
TEST_F(ScoringTest, CqWwRttyCountsTheStatesAndProvincesOnEachBand) {
    OpenLog(OwnDL(kWWDX));
    const struct {
        Contact c;
        std::int64_t states;
    } log[] = {
        {At("10:00", "K1AA", "20m", "RTTY", "5 MA", "W", "NA", 5, 8), 1},
        {At("10:01", "K1AB", "20m", "RTTY", "5 MA", "W", "NA", 5, 8), 1}, // MA on 20 m already
        {At("10:02", "K1AC", "40m", "RTTY", "5 MA", "W", "NA", 5, 8), 2}, // another band
        {At("10:03", "VE3AA", "20m", "RTTY", "4 ON", "VE", "NA", 4, 9), 3},
        {At("10:04", "K1AB", "20m", "RTTY", "5 NY", "W", "NA", 5, 8), 3},    // a dupe
        {At("10:05", "K1AD", "20m", "CW", "5 NY", "W", "NA", 5, 8), 3},      // CW: no states
        {At("10:06", "KH6AA", "20m", "RTTY", "31", "KH6", "Oc", 31, 61), 3}, // a country
        {At("10:07", "K1AE", "30m", "RTTY", "5 TX", "W", "NA", 5, 8), 3},    // no multipliers there
        {At("10:08", "F5AA", "20m", "RTTY", "14 MA", "F", "Eu", 14, 27), 3}, // no state from France
        {At("10:09", "K1AF", "80m", "RTTY", "5 LB", "W", "NA", 5, 8), 4},    // Labrador: an area
    };
    std::int64_t lastId = 0;
    for (const auto &l : log) {
        SCOPED_TRACE(l.c.call.toStdString() + " " + l.c.rx.toStdString());
        lastId = Log(l.c).id;
        EXPECT_EQ(scoring.Totals().m3Count, l.states);
    }
    const ScoreTotals &t = scoring.Totals();
    EXPECT_EQ(scoring.TotalPoints().multipliers, t.m1Count + t.m2Count + 4);

    // A new state on a band where the country and the zone are worked is a new multiplier.
    scoring.SetContext([&] {
        ContestContext ctx = scoring.Context();
        ctx.BandIndex = 5; // 20 m
        return ctx;
    }());
    QSO q = Typed("K2AA", "20m", "RTTY", "W", "NA", 5);
    q.DateTime = "2024-10-26 11:00:00";
    q.NumRX = "5 CA";
    scoring.CheckForMulti(q, multi);
    EXPECT_EQ(multi[0][5], 2);
    q.NumRX = "5 MA";
    scoring.CheckForMulti(q, multi);
    EXPECT_EQ(multi[0][5], 1) << "MA on 20 m is worked";

    ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?1", {static_cast<long long>(lastId)}));
    scoring.Refresh(lastId);
    EXPECT_EQ(scoring.Totals().m3Count, 3);
    const ScoreLine before = scoring.TotalPoints();
    Reopen();
    EXPECT_EQ(scoring.Totals().m3Count, 3);
    EXPECT_EQ(scoring.TotalPoints().text, before.text);
}

// A stand-in for the definition-file engine: every QSO of a call is one dupe group, the
// entity is multiplier 1, every valid QSO scores 2, and the score is the points.
struct StubRules : DefinitionRules {
    mutable int annotated = 0;
    ColumnRoles Roles() const override { return {true, ColumnRole::Mark, ColumnRole::Mark}; }
    RowRules RulesOfRow(const ContestContext &, const LogRow &row) const override {
        RowRules r;
        r.dupeKey = KeyText(row.callsign);
        r.workedKey = r.dupeKey;
        if (!row.dxcc.isEmpty())
            r.mark[0] = {KeyText(row.dxcc), row.dxcc};
        return r;
    }
    std::int64_t PointsOfRow(const ContestContext &, const LogRow &, bool dupe) const override {
        return dupe ? 0 : 2;
    }
    void Annotate(const ContestContext &, QSO &q) const override {
        ++annotated;
        q.note = "annotated";
    }
    const ContestDescription &Description() const override {
        static const ContestDescription none;
        return none;
    }
    ScoreLine Score(const ContestContext &, const ScoreTotals &t) const override {
        ScoreLine s;
        s.shown = true;
        s.text = "engine line";
        s.score = t.points * t.m1Count;
        return s;
    }
};

TEST_F(ScoringCountryTest, DefinitionFileLogGoesToItsRules) {
    OpenLog(OwnDL(kDefinitionFile));
    auto rules = std::make_shared<StubRules>();
    scoring.SetDefinitionRules(rules);
    Log(At("12:00", "DL1ABC", "20m", "CW"));
    QSO q = Typed("F5XYZ", "40m", "SSB");
    scoring.CheckForMulti(q, multi);
    EXPECT_EQ(rules->annotated, 2);
    EXPECT_EQ(q.Cnt, "Eu"); // the country fill ran first
    EXPECT_EQ(q.m1, "F");
    EXPECT_EQ(q.note, "annotated");
    EXPECT_TRUE(scoring.IsDupe(Typed("DL1ABC", "80m", "SSB")));
    EXPECT_TRUE(scoring.Worked("DL1ABC"));
    EXPECT_EQ(scoring.MakePoints(q), 2);
    EXPECT_EQ(scoring.TotalPoints().text, "engine line");
    EXPECT_EQ(scoring.TotalPoints().score, 2);
}

// ---- all-band multiplier check ---------------------------------------------------------------

class AllBand : public ScoringTest {
protected:
    void SetUp() override { Preset(); }
    // Every cell 9, to see which cells the check writes (logging writes the current band's).
    void Preset() {
        for (auto &kind : multi)
            kind.fill(9);
    }
    std::array<int, 11> Bands() const { return multi[0]; }
};

TEST_F(AllBand, WWDXCountryThenZone) {
    ContestContext ctx = OwnDL(kWWDX);
    ctx.FullMultiCheck = true;
    ctx.BandIndex = 5;
    OpenLog(ctx);
    Log(At("12:00", "DL2AA", "20m", "CW", "", "DL", "Eu", 14));
    Log(At("12:01", "F5AA", "40m", "CW", "", "F", "Eu", 14));
    Log(At("12:02", "DL4CC", "40m", "CW", "", "DL", "Eu", 15));
    Log(At("12:03", "DL3BB", "80m", "CW", "", "DL", "Eu", 15));
    Preset();
    scoring.CheckForAllBandMulti("DL", "14", multi);
    //                 -  160 80 40 30 20 17 15 12 10 6
    const std::array<int, 11> want{9, 2, 2, 1, 0, 9, 0, 2, 0, 2, 9};
    EXPECT_EQ(Bands(), want);
    EXPECT_EQ(multi[1][3], 9); // the mode kinds are not written
}

TEST_F(AllBand, OptionOffWritesNothing) {
    OpenLog(OwnDL(kWWDX));
    scoring.CheckForAllBandMulti("DL", "14", multi);
    for (const auto &kind : multi)
        for (int v : kind)
            EXPECT_EQ(v, 9);
}

TEST_F(AllBand, NoMultiplierValueIsZeroEverywhere) {
    ContestContext ctx = OwnDL(kARRLWVESide);
    ctx.FullMultiCheck = true;
    OpenLog(ctx);
    scoring.CheckForAllBandMulti("W", "", multi);
    const std::array<int, 11> want{9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    EXPECT_EQ(Bands(), want);
}

TEST_F(AllBand, WorkAllGermanyLeaves160And6Alone) {
    ContestContext ctx = OwnDL(kWAG);
    ctx.FullMultiCheck = true;
    ctx.DL = false;
    ctx.BandIndex = 3;
    OpenLog(ctx);
    Log(At("12:00", "DL1AA", "20m", "CW", "F19"));
    Preset();
    scoring.CheckForAllBandMulti("F", "", multi);
    const std::array<int, 11> want{9, 9, 2, 9, 0, 1, 0, 2, 0, 2, 9};
    EXPECT_EQ(Bands(), want);
}

TEST_F(AllBand, DXpeditionPerBandAndMode) {
    ContestContext ctx = OwnDL(kDXpedition);
    ctx.FullMultiCheck = true;
    OpenLog(ctx);
    Log(At("12:00", "DL1AA", "20m", "CW"));
    Log(At("12:01", "DL1AA", "40m", "SSB"));
    Log(At("12:02", "DL1AA", "40m", "FM")); // only CW, RTTY and SSB are looked at
    Preset();
    scoring.CheckForAllBandMulti("DL", "", multi);
    EXPECT_EQ(multi[1][5], 1);
    EXPECT_EQ(multi[3][5], 2);
    EXPECT_EQ(multi[3][3], 1);
    EXPECT_EQ(multi[2][3], 2);
    EXPECT_EQ(multi[1][10], 2);
    EXPECT_EQ(multi[0][5], 9); // the band column is not written
    scoring.CheckForAllBandMulti("", "", multi);
    for (int kind = 1; kind <= 3; ++kind)
        for (int band = 1; band <= 10; ++band)
            EXPECT_EQ(multi[kind][band], 0);
}

// ---- QTC points -------------------------------------------------------------------------------

TEST_F(ScoringTest, QTCPointsOfTheWAEDCLog) {
    OpenLog(OwnDL(kWAEDC));
    QtcFigures none = scoring.MakeQTCPoints();
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.points, 0);
    EXPECT_EQ(none.count, 0);
    ASSERT_TRUE(
        db.SQLExecute("INSERT INTO qtc (callsign, points) VALUES ('K1ABC', 1), ('K1ABC', 1), ('W1AW', 1)"));
    const QtcFigures three = scoring.MakeQTCPoints();
    EXPECT_EQ(three.points, 3);
    EXPECT_EQ(three.count, 3);
    EXPECT_EQ(scoring.QTCPoints(), 3);

    // A log without a qtc table reads nothing.
    scoring.Close();
    OpenLog(OwnDL(kWWDX));
    EXPECT_FALSE(scoring.MakeQTCPoints().ok);
}

} // namespace
