// The invariant that catches scoring faults: for a few thousand QSOs of made-up traffic,
// the marks, points and score after logging them one by one equal those of a full
// re-evaluation of the log, also after deleting and editing some QSOs. For every built-in
// contest (Work All Germany from both sides).

#include "tests/common/country/CountryTestSupport.h"
#include "tests/tarvik/contest/ContestTestSupport.h"
#include "tests/tarvik/contest/ContestTraffic.h"

#include <random>

using namespace contesttest;
using namespace tarvik;

namespace {

// The test asserts that late QSOs and dupes turn up in this traffic, so a much smaller count could
// make those checks fail instead of just weakening them.
constexpr int kQSOs = 3000;

struct InvariantCase {
    const char *name;
    int contest;
    // Copied into the context's DL flag in SetUp; it tells the two Work All Germany cases apart,
    // which share the same contest number.
    bool germanOwnStation;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InvariantCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const InvariantCase &c, std::ostream *os) {
    *os << c.name;
}

// The parameter comes in through WithParamInterface because ScoringTest already brings the
// GoogleTest fixture base; TestWithParam would add that base a second time.
class Invariant : public ScoringTest, public ::testing::WithParamInterface<InvariantCase> {
protected:
    // Runs once for all contests, as the call list and the country tables are the same for each.
    // It just records how the loading went; SetUp asserts on it, so every case reports a missing
    // resource under its own name.
    static void SetUpTestSuite() {
        calls_ = new QStringList(MasterScpCalls());
        const DXCC::LoadReport r = DXCC::LoadTables(countrytest::Resource("DXCC.rsd"));
        loaded_ = r.ok();
    }
    static void TearDownTestSuite() {
        DXCC::ClearTables();
        delete calls_;
        calls_ = nullptr;
    }

    void SetUp() override {
        ASSERT_GT(calls_->size(), 10000) << "MASTER.SCP not found at " << MasterScpPath().toStdString();
        ASSERT_TRUE(loaded_) << "DXCC.rsd not found in the build's resources";
        const InvariantCase &c = GetParam();
        ContestContext ctx = OwnDL(c.contest);
        // Overrides what OwnDL set, and has to happen before OpenLog receives the context.
        ctx.DL = c.germanOwnStation;
        // This side of the contest is played from W or VE, so the own station moves to W in North
        // America.
        if (c.contest == kARRLWVESide) {
            ctx.MyDXCC = "W";
            ctx.MyCnt = "NA";
        }
        OpenLog(ctx);
        // SQLite then doesn't wait for the disk after each commit, which counts with thousands of
        // single inserts. Losing the file in a power cut doesn't matter for a scratch log.
        ASSERT_TRUE(db.SQLExecute("PRAGMA synchronous = OFF"));
    }

    // The score line and totals must equal what the file adds up.
    void ExpectTotalsOfFile(const char *when) {
        // Filled from SQL alone, apart from the QTC points, so that it doesn't lean on the running
        // totals it is compared with. For kWWDX the state is what follows the first blank of
        // numrx, or a bare pair of letters: "05 MA" and "ma" both give MA, while "05" gives NULL
        // and is left out.
        ScoreTotals t;
        // A log without a points column leaves the totals at their defaults; m1 and m2 are then
        // not queried either.
        const bool hasPoints = db.ColumnNamesOf("logbook").contains("points");
        if (hasPoints) {
            t.points = db.SQLScalar("SELECT sum(points) FROM logbook").IntegerValue();
            t.m1Count = db.SQLScalar("SELECT count(*) FROM logbook WHERE m1 <> ''").IntegerValue();
            t.m2Count = db.SQLScalar("SELECT count(*) FROM logbook WHERE m2 <> ''").IntegerValue();
            // Grouping by the upper-cased band folds "20m" and "20M" into one entry, so the map
            // gets one count per band.
            fw::RecordSet rs =
                db.SQLSelect("SELECT upper(band), count(*) FROM logbook WHERE m1 <> '' GROUP BY 1");
            for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
                t.m1PerBand[rs.Field(0).StringValue()] = rs.Field(1).IntegerValue();
        }
        // CQ WW RTTY's states and provinces, once per band, from the QSOs of W and VE stations
        // that are no dupes and count multipliers.
        if (scoring.Context().ContestIdx == kWWDX)
            t.m3Count =
                db.SQLScalar("SELECT count(*) FROM (SELECT DISTINCT upper(band), state FROM (SELECT "
                             "band, doub, mode, dxcc, CASE WHEN instr(trim(numrx), ' ') > 0 THEN "
                             "upper(trim(substr(trim(numrx), instr(trim(numrx), ' ') + 1))) WHEN "
                             "trim(numrx) GLOB '[A-Za-z][A-Za-z]' THEN upper(trim(numrx)) END AS state "
                             "FROM logbook) WHERE state IS NOT NULL AND coalesce(doub, '') <> 'double' "
                             "AND upper(mode) = 'RTTY' AND upper(dxcc) IN ('W', 'VE') AND lower(band) "
                             "NOT IN ('30m', '17m', '12m', '6m'))")
                    .IntegerValue();
        // The QTC points don't come from the logbook table, so the scoring's own figure is used
        // here.
        t.qtcPoints = scoring.QTCPoints();
        const ScoreLine want = ScoreOf(scoring.Context(), t);
        const ScoreLine got = scoring.TotalPoints();
        EXPECT_EQ(got.text, want.text) << when;
        EXPECT_EQ(got.score, want.score) << when;
        EXPECT_EQ(scoring.Totals().points, t.points) << when;
        EXPECT_EQ(scoring.Totals().m1Count, t.m1Count) << when;
        EXPECT_EQ(scoring.Totals().m2Count, t.m2Count) << when;
        EXPECT_EQ(scoring.Totals().m3Count, t.m3Count) << when;
    }

    // Overwrites every column the scoring keeps with wrong values, so that the re-evaluation
    // has to work each of them out again.
    void Scramble() {
        // Columns whose role is Untouched are left alone: the re-evaluation isn't expected to
        // restore them, so junk there would show up as a difference.
        const ColumnRoles roles = RolesOf(scoring.Context());
        // Wrong in both directions: ids 3, 6 and 9 become dupes whatever they were, and real dupes
        // with other ids lose their mark. This entry is always present, so the SET list is never
        // empty.
        QStringList sets{"doub = CASE WHEN id % 3 = 0 THEN 'double' ELSE '' END"};
        if (roles.points)
            sets << "points = 99";
        if (roles.m1 != ColumnRole::Untouched)
            sets << "m1 = 'junk'";
        if (roles.m2 != ColumnRole::Untouched)
            sets << "m2 = CASE WHEN id % 2 = 0 THEN 'junk' ELSE '' END";
        ASSERT_TRUE(db.SQLExecute("UPDATE logbook SET " + sets.join(", ")));
    }

    // Re-evaluates the file from scratch and compares it with what the one-by-one log holds.
    void ExpectRebuildEquals(const char *when) {
        // The marks and the score line have to be read before Scramble, which overwrites the
        // one-by-one result in the same file.
        const auto logged = ReadMarks(db);
        const ScoreLine loggedLine = scoring.TotalPoints();
        Scramble();
        // Scramble writes past the scoring, so the log is opened anew before the rebuild rather
        // than going on with the state from the logging.
        Reopen();
        EXPECT_GT(scoring.Rebuild(), 0) << when;
        const auto rebuilt = ReadMarks(db);
        // Fatal, because the loop below looks up each logged id with at(), which throws if the id
        // is absent.
        ASSERT_EQ(rebuilt.size(), logged.size()) << when;
        int differing = 0;
        for (const auto &[id, m] : logged) {
            const RowMarks &r = rebuilt.at(id);
            if (r == m)
                continue;
            // Prints the first five rows but goes on counting: 40 differing rows give five row
            // messages and one final "40 against 0".
            if (++differing <= 5)
                ADD_FAILURE() << when << ": row " << id << " logged (" << m.doub.toStdString() << ", "
                              << m.points << ", " << m.m1.toStdString() << ", " << m.m2.toStdString()
                              << ") rebuilt (" << r.doub.toStdString() << ", " << r.points << ", "
                              << r.m1.toStdString() << ", " << r.m2.toStdString() << ")";
        }
        EXPECT_EQ(differing, 0) << when;
        EXPECT_EQ(scoring.TotalPoints().text, loggedLine.text) << when;
        EXPECT_EQ(scoring.TotalPoints().score, loggedLine.score) << when;
        ExpectTotalsOfFile(when);
    }

    static QStringList *calls_;
    static bool loaded_;
};

QStringList *Invariant::calls_ = nullptr;
bool Invariant::loaded_ = false;

TEST_P(Invariant, LoggingOneByOneEqualsAFullReEvaluation) {
    const int contest = GetParam().contest;
    // The seed depends on the contest alone, so a failure can be repeated with the same traffic.
    // Both Work All Germany cases pass identical arguments here and differ just in the own
    // station.
    Traffic traffic(contest, *calls_, 20241026u + static_cast<unsigned>(contest), 600);
    std::vector<std::int64_t> ids;
    int correctedInOrder = 0, late = 0, dupes = 0;
    for (int i = 0; i < kQSOs; ++i) {
        const Contact c = traffic.Next();
        const Logged l = Log(c);
        ASSERT_GT(l.id, 0) << db.ErrorMessage().toStdString();
        ids.push_back(l.id);
        // Late() speaks of the contact Next() has just returned, so it must be read before the
        // next round.
        late += traffic.Late();
        dupes += !l.q.doubble.isEmpty();
        // A QSO logged in time order is stored right at once.
        if (!traffic.Late() && l.corrections != 0)
            ++correctedInOrder;
    }
    EXPECT_EQ(correctedInOrder, 0);
    // Without late QSOs and dupes in the traffic, the comparison with the rebuild would pass
    // without having tested the hard cases.
    EXPECT_GT(late, 0);
    EXPECT_GT(dupes, 0);
    if (contest == kWAEDC) {
        // These rows are inserted by plain SQL, past the scoring, so MakeQTCPoints has to follow
        // before the totals are compared.
        ASSERT_TRUE(db.SQLExecute("INSERT INTO qtc (callsign, points) VALUES ('K1ABC', 1), ('W1AW', 1)"));
        scoring.MakeQTCPoints();
    }
    // Checked before the rebuild, while the totals are still those kept up during logging.
    ExpectTotalsOfFile("logged");
    if (contest == kWWDX) {
        EXPECT_GT(scoring.Totals().m3Count, 10) << "the states of the RTTY QSOs count";
    }
    ExpectRebuildEquals("after logging");

    // Delete and edit some QSOs, each followed by what the logger runs after such a change.
    std::mt19937 rng(7u + static_cast<unsigned>(contest));
    // Deleted ids stay in the vector, so a pick may name a row that is gone; the loop skips it
    // when RowOf returns id 0. The distribution includes its upper bound, hence size() - 1.
    auto pick = [&] { return ids.at(std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng)); };
    // 17m is one of the bands the kWWDX state query above leaves out, so an edit can also move a
    // QSO off the counted bands.
    const QStringList bands =
        contest == kVHF ? QStringList{"2m", "70cm"} : QStringList{"80m", "20m", "17m", "160m"};
    for (int i = 0; i < 200; ++i) {
        const std::int64_t id = pick();
        // Read before the change, since the older way below needs the old call, band and mode to
        // find the groups the QSO left.
        const LogRow before = RowOf(db, id);
        if (before.id == 0)
            continue;
        // Every fifth round deletes; the others pass 0 to 3 to EditRow as the kind of edit.
        if (i % 5 == 0) {
            ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?1", {static_cast<long long>(id)}));
        } else {
            const std::optional<QString> exchange =
                contest == kDXpedition ? std::nullopt
                                       : std::optional<QString>(i % 3 ? "MA" : ""); // no column
            ASSERT_TRUE(EditRow(db, before, i % 5 - 1, i, bands, *calls_, exchange));
        }
        // Alternating by two against the five kinds of change lets both ways meet each kind: round
        // 0 deletes and calls Refresh, round 5 deletes and takes the older way.
        if (i % 2 == 0) {
            EXPECT_GE(scoring.Refresh(id), 0);
        } else {
            // The older way: the dupe group and the multiplier groups before and after.
            scoring.CheckDouble(before.callsign, before.band, before.mode);
            scoring.RecheckMultipliers(DBModul::QsoFromRow(before, contest));
            // After a deletion there is no row, and rechecking the old groups is enough. An edit
            // may have moved the QSO, say from 20m to 80m, so the groups it joined need the same
            // two calls.
            if (const LogRow now = RowOf(db, id); now.id != 0) {
                scoring.CheckDouble(now.callsign, now.band, now.mode);
                scoring.RecheckMultipliers(DBModul::QsoFromRow(now, contest));
            }
        }
    }
    ExpectTotalsOfFile("changed");
    ExpectRebuildEquals("after deleting and editing");
}

// The last argument makes InvariantCase::name the suffix of the test name, so the names must be
// unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, Invariant,
    ::testing::Values(InvariantCase{"DXpedition", kDXpedition, false}, InvariantCase{"WWDX", kWWDX, false},
                      InvariantCase{"FieldDay", kFieldDay, false}, InvariantCase{"IARU", kIARU, false},
                      InvariantCase{"WAGOutside", kWAG, false}, InvariantCase{"WAGInside", kWAG, true},
                      InvariantCase{"WAEDC", kWAEDC, false}, InvariantCase{"WPX", kWPX, false},
                      InvariantCase{"ARRLDXSide", kARRLDXSide, false},
                      InvariantCase{"ARRLWVESide", kARRLWVESide, false},
                      InvariantCase{"Unsupported", kUnsupported, false}, InvariantCase{"VHF", kVHF, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
