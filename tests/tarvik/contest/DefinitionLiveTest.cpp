// Definition-file contests around the log: the live call check with its all-band grid, the
// spot checks, dupes with DoubleQValid, the deletion of a QSO and the score line's forms.

#include "tests/tarvik/contest/DefinitionTestSupport.h"

#include "tarvik/contest/PluginDelete.h"
#include "tarvik/contest/PluginLive.h"

using namespace contesttest;
using namespace tarvik;

namespace {

// Zones as received exchange and multiplier 1, the entity as multiplier 2, per band.
Plugin::Rules Zones(const std::function<void(contestdef::ContestDefinition &)> &more = {}) {
    // RulesOf hands the lambda a fresh definition and then turns it into rules as the loader does,
    // so each call starts from the defaults alone.
    return RulesOf([&](contestdef::ContestDefinition &d) {
        d.AllowedModes = 2;
        d.RXNumber = 1;
        d.Multi_1 = 2;
        d.Multi_2 = 1;
        d.MultiPerBand = true;
        WeighAllBands(d, 1);
        d.MultiTableName = "CQ zones (internal)";
        d.MultiTableTwoName = "Not used";
        // With one point in each entry and weight 1 on the bands, the points of a log equal its
        // count of valid QSOs.
        for (int n = 1; n <= 63; ++n)
            d.Points[n] = 1;
        // Runs last, so a test can override any value set above, such as Multi_2 = 0 to drop the
        // entity as multiplier.
        if (more)
            more(d);
    });
}

// The three states of last differ: nullopt means no earlier exchange is given, so the zone is
// expected; a null QString stands for an earlier QSO without exchange, so nothing is expected; a
// text is itself the expected exchange, " 4 " being read as "4".
Plugin::LiveInput Typed(const char *call, const char *band, const char *mode, const char *dxcc,
                        const char *cnt, int zone, std::optional<QString> last = std::nullopt) {
    Plugin::LiveInput in;
    in.call = call;
    in.band = band;
    in.mode = mode;
    in.dxcc = dxcc;
    in.cnt = cnt;
    in.zone = zone;
    in.fullMultiCheck = true;
    in.lastExchange = std::move(last);
    return in;
}

using LiveCheck = DefinitionTest;

TEST_F(LiveCheck, ExpectedExchangeDupeAndNeededMultipliers) {
    OpenDefinitionLog(Zones());
    Plugin::LiveResult r = Plugin::CheckPrevQSO(scoring, Typed("K1ABC", "20m", "CW", "W", "NA", 5), multi);
    EXPECT_FALSE(r.dupe);
    EXPECT_EQ(r.exchangeField, "5");
    EXPECT_EQ(r.value1, "5");
    EXPECT_EQ(r.value2, "W");
    // Both multipliers are missing here and the text says "new". With just one missing it says
    // "needed", even in an empty log, as the country test below shows.
    EXPECT_EQ(r.status, "*** 5 new Multi and W new DXCC ***");
    EXPECT_FALSE(r.statusRed);

    // These two rows put zone 5 and W on 20 m and 40 m. The second is in SSB, yet it counts for
    // the CW check below because multipliers go by band, not by mode.
    Log(Def("00:01:00", "K1ABC", "20m", "CW", "5", "W", "NA"));
    Log(Def("00:02:00", "W2XX", "40m", "SSB", "5", "W", "NA"));
    // The station sent 4 last time, whatever zone the window shows.
    r = Plugin::CheckPrevQSO(scoring, Typed("K1ABC", "20m", "SSB", "W", "NA", 5, QString(" 4 ")), multi);
    EXPECT_FALSE(r.dupe); // another mode
    EXPECT_EQ(r.exchangeField, "4");
    EXPECT_EQ(r.status, "*** 4 needed Multi ***");
    // Per band: 160 80 40 30 20 17 15 12 10 6
    const std::array<int, 11> bands{0, 2, 2, 2, 0, 2, 0, 2, 0, 2, 2};
    // Index 0 holds no band. A 2 marks a band where at least one of the two multipliers is needed:
    // on 40 m W is worked but zone 4 is not, so the cell is still 2. The unused 30, 17 and 12 m
    // stay 0.
    EXPECT_EQ(multi[0], bands);
    // Without MultiPerMode just the first row of the grid is filled; the rows from 1 on belong to
    // the modes.
    EXPECT_EQ(multi[1], (std::array<int, 11>{}));

    // Same call, band and mode as the first row: a dupe gets no status text, but the grid is
    // filled all the same.
    r = Plugin::CheckPrevQSO(scoring, Typed("K1ABC", "20m", "CW", "W", "NA", 5, QString("5")), multi);
    EXPECT_TRUE(r.dupe);
    EXPECT_FALSE(r.status);
    // A 1 marks a band where both multipliers are worked already.
    const std::array<int, 11> worked{0, 2, 2, 1, 0, 1, 0, 2, 0, 2, 2}; // 5 and W on 20 and 40 m
    EXPECT_EQ(multi[0], worked);

    // An earlier QSO without exchange: the zone stays in the field but nothing is expected.
    r = Plugin::CheckPrevQSO(scoring, Typed("K9ZZ", "20m", "CW", "W", "NA", 4, QString()), multi);
    EXPECT_EQ(r.exchangeField, "4");
    EXPECT_EQ(r.value1, "");
}

TEST_F(LiveCheck, NotAllowedAndCountryTexts) {
    OpenDefinitionLog(Zones([](auto &d) {
        d.Multi_1 = 1;
        d.Multi_2 = 0;
        d.MultiTableName = "Not used";
        // Moves the grid from row 0 to one row per mode, which is why the cells below are read at
        // 1 to 3; column 5 is 20 m.
        d.MultiPerMode = true;
        d.AllowedModes = 1; // CW and phone
    }));
    // A refused mode changes the status, but the grid still shows where F is needed in the allowed
    // modes.
    Plugin::LiveResult r = Plugin::CheckPrevQSO(scoring, Typed("F5AB", "20m", "RTTY", "F", "Eu", 14), multi);
    EXPECT_TRUE(r.notAllowed);
    EXPECT_TRUE(r.statusRed);
    EXPECT_EQ(r.status, "***  QSO not allowed ***");
    // Modes in use CW and phone: the RTTY column stays 0; the band column is not used.
    EXPECT_EQ(multi[1][5], 2);
    EXPECT_EQ(multi[2][5], 0);
    EXPECT_EQ(multi[3][5], 2);
    EXPECT_EQ(multi[0][5], 0);

    r = Plugin::CheckPrevQSO(scoring, Typed("F5AB", "20m", "CW", "F", "Eu", 14), multi);
    EXPECT_FALSE(r.notAllowed);
    EXPECT_EQ(r.status, "*** F needed country  ***");
    EXPECT_FALSE(r.exchangeField); // no zone list
}

TEST_F(LiveCheck, GridKeptWithoutFullMultiCheckOrBandMultipliers) {
    OpenDefinitionLog(Zones([](auto &d) { d.MultiPerBand = false; }));
    // The 7 is a marker unlike the 0, 1 and 2 the check writes in the tests above, so clearing or
    // refilling the grid would show. Typed asks for the full check, so it is MultiPerBand = false
    // that keeps the grid here.
    multi[0][5] = 7;
    Plugin::CheckPrevQSO(scoring, Typed("K1ABC", "20m", "CW", "W", "NA", 5), multi);
    EXPECT_EQ(multi[0][5], 7);
}

TEST_F(LiveCheck, SerialNumberAndFixedText) {
    OpenDefinitionLog(Zones([](auto &d) {
        d.RXNumber = 2;
        d.MultiTableName = "Not used";
    }));
    Plugin::LiveResult r =
        Plugin::CheckPrevQSO(scoring, Typed("K1ABC", "20m", "CW", "W", "NA", 5, QString("014 MA")), multi);
    // The exchange now starts with a serial, so there is no zone to put in the field. Only the
    // text after the serial counts as multiplier: "014 MA" gives "MA", and "014" alone gives
    // nothing.
    EXPECT_FALSE(r.exchangeField);
    EXPECT_EQ(r.value1, "MA");
    r = Plugin::CheckPrevQSO(scoring, Typed("K1ABC", "20m", "CW", "W", "NA", 5, QString("014")), multi);
    EXPECT_EQ(r.value1, "");
}

TEST_F(LiveCheck, NothingWithoutAnOpenLog) {
    // Set up by hand because OpenDefinitionLog would also open a log; the rules are there, and
    // just the log is missing.
    engine = std::make_shared<Plugin::Engine>(Zones());
    scoring.SetDefinitionRules(engine);
    const Plugin::LiveResult r =
        Plugin::CheckPrevQSO(scoring, Typed("K1ABC", "20m", "CW", "W", "NA", 5), multi);
    EXPECT_FALSE(r.dupe);
    EXPECT_FALSE(r.status);
    EXPECT_FALSE(scoring.TotalPoints().shown);
    EXPECT_FALSE(Plugin::CallWkdBefore(scoring, QSO()));
}

using Spots = DefinitionTest;

// A spot carries no received exchange; a test that needs one sets NumRX afterwards.
QSO Spot(const char *call, const char *band, const char *mode, const char *dxcc, const char *cnt) {
    QSO q;
    q.Callsign = call;
    q.Band = band;
    q.Mode = mode;
    q.DXCC = dxcc;
    q.Cnt = cnt;
    return q;
}

TEST_F(Spots, NewMultiplierFlagAndWorkedBefore) {
    OpenDefinitionLog(Zones([](auto &d) {
        d.Multi_1 = 1;
        d.Multi_2 = 0;
        d.QSOsPerModeOrBand = 1;
        d.AllowedQSOs = 1;
        d.AllowedCont[4] = false; // no Africa
    }));
    Log(Def("00:01:00", "F5AA", "20m", "CW", "599", "F", "Eu"));
    // F is worked on 20 m only. The result is "r" when the needed spot is on the band passed in,
    // "y" when it is on another band, and empty when the entity is worked there or its continent
    // is not allowed.
    EXPECT_EQ(Plugin::ClusterMultiCheck(scoring, Spot("F5BB", "40m", "CW", "F", "Eu"), "40m", "CW"), "r");
    EXPECT_EQ(Plugin::ClusterMultiCheck(scoring, Spot("F5BB", "40m", "CW", "F", "Eu"), "20m", "CW"), "y");
    EXPECT_EQ(Plugin::ClusterMultiCheck(scoring, Spot("F5BB", "20m", "CW", "F", "Eu"), "20m", "CW"), "");
    EXPECT_EQ(Plugin::ClusterMultiCheck(scoring, Spot("5H1A", "20m", "CW", "5H", "Af"), "20m", "CW"), "");

    // With these settings a call counts once per band: CW on 20 m also blocks SSB there, while 40
    // m stays open.
    EXPECT_TRUE(Plugin::CallWkdBefore(scoring, Spot("F5AA", "20m", "SSB", "F", "Eu")));
    EXPECT_FALSE(Plugin::CallWkdBefore(scoring, Spot("F5AA", "40m", "CW", "F", "Eu")));
}

TEST_F(Spots, ExchangeMultipliersFlagNoSpot) {
    // Leaves the exchange as the only multiplier, and a spot has none to judge by.
    OpenDefinitionLog(Zones([](auto &d) { d.Multi_2 = 0; }));
    EXPECT_EQ(Plugin::ClusterMultiCheck(scoring, Spot("K1ABC", "20m", "CW", "W", "NA"), "20m", "CW"), "");
}

using Dupes = DefinitionTest;

TEST_F(Dupes, DifferentMultiplierPartsAreNoDupes) {
    OpenDefinitionLog(Zones([](auto &d) {
        d.DoubleQValid = true;
        d.RXNumber = 2;
        d.MultiTableName = "Not used";
    }));
    Log(Def("00:01:00", "K1ABC", "20m", "SSB", "014 MA", "W", "NA"));
    Log(Def("00:02:00", "K1ABC", "20m", "SSB", "203 NH", "W", "NA"));
    QSO q = Spot("K1ABC", "20m", "SSB", "W", "NA");
    // The serial is new and the case differs, but NH matches the second row, so it is a dupe. CT
    // matches neither row.
    q.NumRX = "311 nh";
    EXPECT_TRUE(scoring.IsDupe(q));
    q.NumRX = "312 CT";
    EXPECT_FALSE(scoring.IsDupe(q));
    // The entry line knows no exchange yet: any QSO of the call there is a dupe.
    EXPECT_TRUE(Plugin::CheckPrevQSO(scoring, Typed("K1ABC", "20m", "SSB", "W", "NA", 5), multi).dupe);
    EXPECT_FALSE(Plugin::CheckPrevQSO(scoring, Typed("K1ABC", "40m", "SSB", "W", "NA", 5), multi).dupe);
}

using Deletion = DefinitionTest;

// Reads the row as 23 texts in the table's column order, the form DeletedFromRow takes. Both this
// count and the index 22 used below depend on that order.
QStringList Cells(fw::Database &db, std::int64_t id) {
    fw::RecordSet rs = db.SQLSelect("SELECT * FROM logbook WHERE id = ?1", {static_cast<long long>(id)});
    QStringList cells;
    for (int i = 0; i < 23; ++i)
        cells << rs.Field(i).StringValue();
    return cells;
}

TEST_F(Deletion, TheNextQSOTakesTheValidMarkAndTheCallArea) {
    OpenDefinitionLog(Zones([](auto &d) {
        d.Multi_1 = 1;
        d.Multi_2 = 0;
        d.UseCallAreas = true;
        d.CallAreasToUse = "W";
        d.MultiTableName = "Not used";
    }));
    // All three calls lie in area W6. The first row holds the multiplier, the second is its dupe,
    // and the third is valid but brings no new area.
    const std::int64_t first = Log(Def("00:01:00", "K6AA", "20m", "CW", "599", "W", "NA")).id;
    const std::int64_t second = Log(Def("00:02:00", "K6AA", "20m", "CW", "599", "W", "NA")).id;
    const std::int64_t third = Log(Def("00:03:00", "N6BB", "20m", "CW", "599", "W", "NA")).id;
    ASSERT_EQ(Cells(db, first)[22], "W6");

    // Must come before DeleteQSO, since it is built from the row that the deletion removes.
    const std::optional<Plugin::DeletedQSO> d = Plugin::DeletedFromRow(engine->rules(), Cells(db, first));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->id, first);
    EXPECT_EQ(d->q.DXCC, "W6");
    EXPECT_EQ(d->q.m1, "W6");
    // The key joins time, call, band and mode with character 1 between them.
    EXPECT_EQ(d->key,
              QString("2024-10-26 00:01:00") + QChar(1) + "K6AA" + QChar(1) + "20m" + QChar(1) + "CW");
    // A row with too few cells gives an empty optional.
    EXPECT_FALSE(Plugin::DeletedFromRow(engine->rules(), {"x"}));

    ASSERT_TRUE(Plugin::DeleteQSO(db, scoring, first));
    const auto marks = ReadMarks(db);
    EXPECT_EQ(marks.count(first), 0u);
    // With the first row gone the second is valid, earns its point and takes over W6. The third
    // keeps its point without a multiplier, so the score is 2 x 1 = 2.
    EXPECT_EQ(marks.at(second), (RowMarks{"", 1, "W6", ""}));
    EXPECT_EQ(marks.at(third), (RowMarks{"", 1, "", ""}));
    EXPECT_EQ(scoring.TotalPoints().text, "2 QSO Pts x 1 Mpl = 2 Total");
}

TEST(DefinitionScore, FormsOfTheLine) {
    struct Case {
        const char *what;
        std::function<void(contestdef::ContestDefinition &)> def;
        std::int64_t points, m1;
        const char *line;
        std::int64_t score;
    };
    // A zero count or total is left blank in the line, except for the continents, which print "0
    // Cnt". CntSupermulti also shortens "QSO Pts" to "Pts".
    const Case cases[] = {
        {"empty log", [](auto &d) { d.Multi_1 = 1; }, 0, 0, " QSO Pts x  Mpl =  Total", 0},
        {"no multipliers", {}, 0, 0, " QSO Pts", 0},
        {"no multipliers, continents", [](auto &d) { d.CntSupermulti = true; }, 1234, 0, "1,234 Pts", 1234},
        {"sum",
         [](auto &d) {
             d.Multi_1 = 1;
             // Points and multipliers are added, 1234 + 56 = 1290, and the continents are no
             // factor of the sum although they are switched on.
             d.AddMultiForSum = true;
             d.CntSupermulti = true;
         },
         1234, 56, "1,234 Pts + 56 Mpl = 1,290 Total", 1290},
        {"product", [](auto &d) { d.Multi_1 = 1; }, 1234, 56, "1,234 QSO Pts x 56 Mpl = 69,104 Total", 69104},
        {"beyond 32 bits", [](auto &d) { d.Multi_1 = 1; }, 3000000, 1000,
         "3,000,000 QSO Pts x 1,000 Mpl = 3,000,000,000 Total", 3000000000LL},
        {"no continents",
         [](auto &d) {
             d.Multi_1 = 1;
             // The totals below set no continents, so the product is 10 x 2 x 0 = 0.
             d.CntSupermulti = true;
         },
         10, 2, "10 Pts x 2 Mpl x 0 Cnt =  Total", 0},
    };
    for (const Case &c : cases) {
        const Plugin::Engine e(RulesOf([&](auto &d) {
            WeighAllBands(d, 1);
            // The case without multipliers has an empty function, and calling that would throw.
            if (c.def)
                c.def(d);
        }));
        ScoreTotals t;
        t.points = c.points;
        t.m1Count = c.m1;
        const ScoreLine s = e.Score(ContestContext(), t);
        EXPECT_EQ(s.text.toStdString(), c.line) << c.what;
        EXPECT_EQ(s.score, c.score) << c.what;
    }
}

} // namespace
