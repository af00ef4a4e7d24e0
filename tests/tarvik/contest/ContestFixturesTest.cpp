// Per built-in contest: a small log chosen to hit its rules, logged QSO by QSO as the logger
// stores them, with the expected dupe mark, m1, m2 and points of every QSO and the score
// line. The same log re-evaluated from the file gives the same rows.

#include "tests/tarvik/contest/ContestTestSupport.h"

using namespace contesttest;
using namespace tarvik;

namespace {

// One logged QSO and what the log must hold for it. The expected values are compared only after
// the whole log of the case is in, so they describe the final state of the row and not just its
// state right after logging.
struct Row {
    Contact c;
    const char *doub; // "" or "double"
    // Empty when the QSO brings nothing new. In the DXpedition case even the first W stays empty,
    // because its country fields are given and that contest marks only a country it has looked up
    // itself.
    const char *m1;
    // What is stored here need not count as a multiplier. WPX keeps the prefix in m2 on every row,
    // dupes and 12 m included, while its 4 Mpl are the four rows with an m1: K1, DL1, F5 and EA8.
    const char *m2;
    // Points after the dupe rule: every row marked double expects 0, whatever the same QSO would
    // have scored as a first one.
    int points;
};

// One contest with its settings, its log in time order and the score line expected at the end. A
// new rule is covered by adding rows, and the line then has to be worked out again.
struct FixtureCase {
    // Becomes the last part of the test name, so it must be unique and made of letters, digits or
    // underscores only.
    const char *name;
    ContestContext ctx;
    std::vector<Row> rows;
    const char *line; // nullptr: no score line (contests 0 and 9)
};
// GoogleTest finds this by the argument type and prints the name in its messages; without it a
// case would show up as raw bytes.
void PrintTo(const FixtureCase &c, std::ostream *os) {
    *os << c.name;
}

// A contact with its country data given (no look-up).
Contact C(const char *minute, const char *call, const char *band, const char *mode, const char *rx,
          const char *dxcc, const char *cnt, int cq = 0, int itu = 0, const char *locator = "") {
    // The two digits become the minute of the time stamp, so rows written with rising numbers are
    // in time order: "03" gives 2024-10-26 00:03:00.
    return Contact{
        QString("2024-10-26 00:%1:00").arg(minute), call, band, mode, rx, dxcc, cnt, cq, itu, locator};
}

// Builds the settings of a case from those of the own DL station, with room to alter single
// fields. With no change given the function object is empty and tests false; calling it then would
// throw.
ContestContext Ctx(int contest, std::function<void(ContestContext &)> change = {}) {
    ContestContext ctx = OwnDL(contest);
    if (change)
        change(ctx);
    return ctx;
}

// The table of all cases. Every score line can be checked by hand from its rows. For WWDX the
// points are 3 + 3 + 1 + 3 + 3 = 13, five rows have an m1 and four an m2, which makes 9
// multipliers, and 13 x 9 = 117.
std::vector<FixtureCase> Cases() {
    // Points to a string literal, so the pointers copied into the rows stay valid after this
    // function has returned.
    const char *D = "double";
    return {
        {"DXpedition",
         Ctx(kDXpedition),
         {{C("01", "K1ABC", "20m", "CW", "", "W", "NA", 5, 8), "", "", "", 0},
          {C("02", "K1ABC", "20m", "CW", "", "W", "NA", 5, 8), D, "", "", 0},
          {C("03", "K1ABC", "20m", "SSB", "", "W", "NA", 5, 8), "", "", "", 0}},
         nullptr},
        {"WWDX",
         Ctx(kWWDX),
         {{C("01", "K1ABC", "20m", "CW", "", "W", "NA", 5, 8), "", "W", "5", 3},
          {C("02", "K1ABC", "20m", "CW", "", "W", "NA", 5, 8), D, "", "", 0},
          {C("03", "K1ABC", "40m", "CW", "", "W", "NA", 5, 8), "", "W", "5", 3},
          {C("04", "DL2XX", "20m", "CW", "", "DL", "Eu", 14, 28), "", "DL", "14", 0},
          // a zone counts once per band, whatever the mode
          {C("05", "F5AB", "20m", "SSB", "", "F", "Eu", 14, 27), "", "F", "", 1},
          {C("06", "W2XYZ", "20m", "SSB", "", "W", "NA", 5, 8), "", "", "", 3},
          {C("07", "K2AA", "30m", "CW", "", "W", "NA", 5, 8), "", "", "", 0},
          {C("08", "VE3ABC", "20m", "CW", "4", "VE", "NA", 5, 9), "", "VE", "4", 3},
          {C("09", "DL3ZZ", "6m", "CW", "", "DL", "Eu", 14, 28), "", "", "", 0},
          // a dupe opens no multiplier, not even with a new zone
          {C("10", "VE3ABC", "20m", "CW", "3", "VE", "NA", 5, 9), D, "", "", 0}},
         "13 QSO Pts x 9 Mpl = 117 Total"},
        {"FieldDay",
         Ctx(kFieldDay,
             [](ContestContext &c) {
                 // Points here are 2 + 1 + 1 + 2 = 6: CW and RTTY give 2, SSB and FM 1, and 17 m
                 // nothing. No row has a mark, so the 2 Mpl of the score line are not counted from
                 // the rows.
                 c.MyDXCC = "W";
                 c.MyCnt = "NA";
             }),
         {{C("01", "W1AW", "20m", "CW", "2A EPA", "W", "NA"), "", "", "", 2},
          {C("02", "W1AW", "20m", "CW", "2A EPA", "W", "NA"), D, "", "", 0},
          {C("03", "W1AW", "20m", "SSB", "2A EPA", "W", "NA"), "", "", "", 1},
          {C("04", "K1ABC", "6m", "FM", "1D CT", "W", "NA"), "", "", "", 1},
          {C("05", "K2AA", "17m", "CW", "1D NNY", "W", "NA"), "", "", "", 0},
          {C("06", "K3AA", "40m", "RTTY", "3A WPA", "W", "NA"), "", "", "", 2}},
         "6 QSO Pts x 2 Mpl = 12 Total"},
        {"IARU",
         Ctx(kIARU),
         {{C("01", "DL1AA", "20m", "CW", "28", "DL", "Eu", 14, 28), "", "28", "", 1},
          {C("02", "DL2BB", "20m", "CW", "DARC", "DL", "Eu", 14, 28), "", "DARC", "", 1},
          // an HQ society counts once per band, whatever the entity it is sent from
          {C("03", "F5AA", "20m", "CW", "DARC", "F", "Eu", 14, 27), "", "", "", 1},
          {C("04", "W1AW", "20m", "CW", "8", "W", "NA", 5, 8), "", "8", "", 5},
          {C("05", "K1ABC", "20m", "SSB", "8", "W", "NA", 5, 8), "", "", "", 5},
          // an empty exchange stores the ITU zone
          {C("06", "EA3AA", "20m", "CW", "", "EA", "Eu", 14, 37), "", "37", "", 3},
          {C("07", "EA3AA", "12m", "CW", "37", "EA", "Eu", 14, 37), "", "", "", 0},
          {C("08", "I2AA", "40m", "CW", "28", "I", "Eu", 15, 28), "", "28", "", 1},
          // officials count once per band each, whatever the entity they are sent from
          {C("09", "OH2AA", "20m", "CW", "R1", "OH", "Eu", 15, 18), "", "R1", "", 1},
          {C("10", "ON4AA", "20m", "CW", "R1", "ON", "Eu", 14, 27), "", "", "", 1},
          {C("11", "VE3AA", "20m", "CW", "AC", "VE", "NA", 4, 4), "", "AC", "", 1},
          {C("12", "W1AA", "20m", "CW", "AC", "W", "NA", 5, 8), "", "", "", 1},
          {C("13", "ON4AA", "40m", "CW", "R1", "ON", "Eu", 14, 27), "", "R1", "", 1},
          {C("14", "ZL1AA", "40m", "CW", "R3", "ZL", "Oc", 32, 60), "", "R3", "", 1},
          {C("15", "PY1AA", "40m", "CW", "R2", "PY", "SA", 11, 15), "", "R2", "", 1}},
         "24 QSO Pts x 10 Mpl = 240 Total"},
        {"WorkAllGermanyOutside",
         Ctx(kWAG,
             [](ContestContext &c) {
                 c.MyDXCC = "F";
                 // Chooses the side of the contest. With false the letter of the district is the
                 // multiplier, so F19 gives F; the next case sets true, and the same QSO gives the
                 // country DL. Here F opens on 20 m and on 40 m, so 15 x 2 = 30. The dupe with B01
                 // stores B in m2 but has no m1 and adds nothing.
                 c.DL = false;
             }),
         {{C("01", "DL1AA", "20m", "CW", "F19", "DL", "Eu", 14, 28), "", "F", "F", 3},
          {C("02", "DL2BB", "20m", "CW", "F05", "DL", "Eu", 14, 28), "", "", "F", 3},
          {C("03", "DL3CC", "40m", "CW", "F05", "DL", "Eu", 14, 28), "", "F", "F", 3},
          {C("04", "DL4DD", "20m", "CW", "NM", "DL", "Eu", 14, 28), "", "", "", 3},
          {C("05", "DL5EE", "20m", "CW", "19", "DL", "Eu", 14, 28), "", "", "", 3},
          {C("06", "DL6FF", "160m", "CW", "B01", "DL", "Eu", 14, 28), "", "", "", 0},
          {C("07", "F5AA", "20m", "CW", "001", "F", "Eu", 14, 27), "", "", "", 0},
          {C("08", "DL1AA", "20m", "CW", "B01", "DL", "Eu", 14, 28), D, "", "B", 0}},
         "15 QSO Pts x 2 Mpl = 30 Total"},
        {"WorkAllGermanyInside",
         Ctx(kWAG, [](ContestContext &c) { c.DL = true; }),
         {{C("01", "DL1AA", "20m", "CW", "F19", "DL", "Eu", 14, 28), "", "DL", "", 1},
          {C("02", "F5AA", "20m", "CW", "5", "F", "Eu", 14, 27), "", "F", "", 3},
          {C("03", "W1AW", "20m", "CW", "12", "W", "NA", 5, 8), "", "W", "", 5},
          {C("04", "F6BB", "20m", "CW", "7", "F", "Eu", 14, 27), "", "", "", 3},
          {C("05", "DL2BB", "160m", "CW", "B01", "DL", "Eu", 14, 28), "", "", "", 0}},
         "12 QSO Pts x 3 Mpl = 36 Total"},
        {"WAEDC",
         Ctx(kWAEDC),
         {{C("01", "K1ABC", "20m", "CW", "1", "W", "NA", 5, 8), "", "W1", "W1", 1},
          {C("02", "K1XYZ/4", "20m", "CW", "2", "W", "NA", 5, 8), "", "W4", "W4", 1},
          {C("03", "W1AW", "20m", "CW", "3", "W", "NA", 5, 8), "", "", "W1", 1},
          // Europe with Europe counts in RTTY only
          {C("04", "F5AA", "20m", "CW", "4", "F", "Eu", 14, 27), "", "", "", 0},
          {C("05", "F5AA", "20m", "RTTY", "5", "F", "Eu", 14, 27), "", "F", "F", 1},
          {C("06", "UA9AA", "40m", "CW", "6", "UA9", "As", 17, 30), "", "UA9", "UA9", 1},
          {C("07", "K1ABC", "80m", "CW", "7", "W", "NA", 5, 8), "", "W1", "W1", 1},
          {C("08", "K1ABC", "160m", "CW", "8", "W", "NA", 5, 8), "", "", "", 0},
          {C("09", "VK2AA", "15m", "SSB", "9", "VK", "Oc", 30, 59), "", "VK2", "VK2", 1}},
         // 7 QSO points + 2 QTC points; 4 x 1 (80) + 3 x 1 (40) + 2 x (3 + 1) (20, 15)
         "9  Pts x 15 Mpl = 135 Total"},
        {"WPX",
         Ctx(kWPX),
         {{C("01", "K1ABC", "20m", "CW", "1", "W", "NA"), "", "K1", "K1", 3},
          {C("02", "K1XYZ", "40m", "CW", "2", "W", "NA"), "", "", "K1", 6},
          {C("03", "DL1AA", "20m", "CW", "3", "DL", "Eu"), "", "DL1", "DL1", 1},
          {C("04", "DL1AA/P", "40m", "CW", "4", "DL", "Eu"), "", "", "DL1", 1},
          {C("05", "F5AA", "80m", "RTTY", "5", "F", "Eu"), "", "F5", "F5", 4},
          {C("06", "F5AA", "80m", "RTTY", "6", "F", "Eu"), D, "", "F5", 0},
          // no multiplier on 12 m: the prefix opens on the next counting band
          {C("07", "EA8/DL1AA", "12m", "CW", "7", "EA8", "Af"), "", "", "EA8", 0},
          {C("08", "EA8/DL1AA", "15m", "CW", "8", "EA8", "Af"), "", "EA8", "EA8", 3}},
         "18 QSO Pts x 4 Mpl = 72 Total"},
        {"ARRLDXSide",
         Ctx(kARRLDXSide),
         {{C("01", "K1ABC", "20m", "CW", "MA", "W", "NA"), "", "MA", "", 3},
          {C("02", "W1AW", "20m", "CW", "MA", "W", "NA"), "", "", "", 3},
          {C("03", "VE3AA", "20m", "CW", "ON", "VE", "NA"), "", "ON", "", 3},
          {C("04", "F5AA", "20m", "CW", "100", "F", "Eu"), "", "", "", 0},
          {C("05", "K1ABC", "40m", "CW", "MA", "W", "NA"), "", "MA", "", 3},
          {C("06", "K2AA", "17m", "CW", "NY", "W", "NA"), "", "", "", 0},
          {C("07", "W3AA", "20m", "SSB", "ma", "W", "NA"), "", "", "", 3}},
         "15 QSO Pts x 3 Mpl = 45 Total"},
        {"ARRLWVESide",
         Ctx(kARRLWVESide,
             [](ContestContext &c) {
                 // With the own station in W, four QSOs score 3 each, which makes 12, and DL
                 // counts on 20 m and again on 40 m: 12 x 2 = 24.
                 c.MyDXCC = "W";
                 c.MyCnt = "NA";
             }),
         {{C("01", "DL1AA", "20m", "CW", "100", "DL", "Eu"), "", "DL", "", 3},
          {C("02", "DL2BB", "20m", "CW", "100", "DL", "Eu"), "", "", "", 3},
          {C("03", "K1ABC", "20m", "CW", "MA", "W", "NA"), "", "", "", 0},
          // an unplaced call scores, but is no multiplier
          {C("04", "XQ1AA", "20m", "CW", "100", "??", "??"), "", "", "", 3},
          {C("05", "DL1AA", "40m", "CW", "100", "DL", "Eu"), "", "DL", "", 3},
          {C("06", "DL1AA", "6m", "CW", "100", "DL", "Eu"), "", "", "", 0}},
         "12 QSO Pts x 2 Mpl = 24 Total"},
        {"Unsupported",
         Ctx(kUnsupported),
         {{C("01", "DL1AA", "20m", "CW", "1", "DL", "Eu"), "", "", "", 0},
          {C("02", "DL1AA", "20m", "CW", "2", "DL", "Eu"), D, "", "", 0},
          {C("03", "DL1AA", "20m", "SSB", "3", "DL", "Eu"), "", "", "", 0}},
         nullptr},
        {"VHF",
         Ctx(kVHF),
         // m1 keeps the locator square the logger stores there
         {{C("01", "DL1AA", "2m", "CW", "1", "DL", "Eu", 14, 28, "JO31AB"), "", "JO31", "", 1},
          // one call counts once per band, whatever the mode
          {C("02", "DL1AA", "2m", "SSB", "2", "DL", "Eu", 14, 28, "JO31AB"), D, "JO31", "", 0},
          // 2.5' of latitude: 4.6 km
          {C("03", "DL2BB", "2m", "SSB", "3", "DL", "Eu", 14, 28, "JO31AC"), "", "JO31", "", 5},
          {C("04", "DL3CC", "2m", "CW", "4", "DL", "Eu", 14, 28, "jo31ac"), "", "jo31", "", 5},
          {C("05", "DL4DD", "2m", "CW", "5", "DL", "Eu", 14, 28, ""), "", "", "", 0},
          {C("06", "DL5EE", "70cm", "CW", "6", "DL", "Eu", 14, 28, "JO31AB"), "", "JO31", "", 1}},
         "Total: 12 QSO Points"},
    };
}

class ContestFixture : public ScoringTest, public ::testing::WithParamInterface<FixtureCase> {};

// Takes each log down two paths, QSO by QSO and then as a whole from the file, and holds both to
// the same table. A rule changed in one path alone fails in one of the two checks, and the word in
// the message tells which.
TEST_P(ContestFixture, MarksPointsAndScoreLine) {
    const FixtureCase &fc = GetParam();
    OpenLog(fc.ctx);
    // Runs parallel to fc.rows: ids[i] is the database id of row i, which is how check finds the
    // stored marks again.
    std::vector<std::int64_t> ids;
    for (const Row &r : fc.rows) {
        const Logged l = Log(r.c);
        // Ends the test at once, since later lookups by this id would have no row to find.
        ASSERT_GT(l.id, 0) << db.ErrorMessage().toStdString();
        EXPECT_EQ(l.corrections, 0) << r.c.call.toStdString() << " logged in time order needs no correction";
        ids.push_back(l.id);
    }
    // Only this case adds QTCs. Two of one point each raise the 7 QSO points to the 9 in the score
    // line.
    if (fc.ctx.ContestIdx == kWAEDC) {
        ASSERT_TRUE(db.SQLExecute("INSERT INTO qtc (callsign, points) VALUES ('K1ABC', 1), ('K1ABC', 1)"));
        // The insert goes straight to the database, past the scoring object, so the sum is read
        // here before the score line is asked for. It is not called again after Reopen, yet the
        // same 9 points are expected there.
        scoring.MakeQTCPoints();
    }

    auto check = [&](const char *when) {
        // Read anew on each call and from the database, so the comparison covers what was stored
        // and not what the scoring object remembers.
        const auto marks = ReadMarks(db);
        for (size_t i = 0; i < fc.rows.size(); ++i) {
            const Row &r = fc.rows[i];
            const RowMarks &got = marks.at(ids[i]);
            // Time and call together name the row, as a call alone can occur several times in a
            // log, like K1ABC in WWDX.
            const std::string what =
                std::string(when) + " " + r.c.time.toStdString() + " " + r.c.call.toStdString();
            EXPECT_EQ(got.doub, r.doub) << what;
            EXPECT_EQ(got.m1, r.m1) << what;
            EXPECT_EQ(got.m2, r.m2) << what;
            EXPECT_EQ(got.points, r.points) << what;
        }
        const ScoreLine line = scoring.TotalPoints();
        // A case without a line must also report that it shows none, so the missing text is itself
        // checked.
        EXPECT_EQ(line.shown, fc.line != nullptr) << when;
        if (fc.line) {
            EXPECT_EQ(line.text, fc.line) << when;
        }
    };
    check("logged");

    // The whole log re-evaluated from the file changes nothing.
    Reopen();
    // Zero means the rows stored during logging already agree with a full evaluation.
    EXPECT_EQ(scoring.Rebuild(), 0);
    // Repeated in full because the score line after Reopen has to match too, which the zero above
    // does not show.
    check("rebuilt");
}

// ValuesIn copies the table, so the reference from GetParam stays valid through the test. Each
// case runs as a test of its own with a new fixture object, named for example
// BuiltIn/ContestFixture.MarksPointsAndScoreLine/WWDX.
INSTANTIATE_TEST_SUITE_P(BuiltIn, ContestFixture, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
