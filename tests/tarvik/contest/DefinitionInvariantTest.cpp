// The invariant for definition-file contests: for a few thousand QSOs of made-up traffic,
// the marks, points and score after logging them one by one equal those of a full
// re-evaluation of the log, also after deleting and editing some QSOs.

#include "tests/common/country/CountryTestSupport.h"
#include "tests/tarvik/contest/ContestTraffic.h"
#include "tests/tarvik/contest/DefinitionTestSupport.h"

#include "tarvik/contest/PluginDelete.h"
#include "tarvik/logdb/LogSchema.h"

#include <random>

using namespace contesttest;
using namespace tarvik;

namespace {

constexpr int kQSOs = 3000;

// What the stations of each definition send after the serial number or report.
enum class Sends { Canton, Dok, State, Zone };

struct InvariantCase {
    const char *name;
    std::function<Plugin::Rules()> rules;
    Sends sends;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InvariantCase. Without it a failing case is shown as raw bytes instead of its name.
void PrintTo(const InvariantCase &c, std::ostream *os) {
    *os << c.name;
}

// Builds two opposite rule sets from one body. With zones false it sets states and call areas as
// multiplier 1; with zones true it sets zones plus a second multiplier, counted per mode as well
// as per band, with continents on top.
Plugin::Rules StatesAreasZones(bool zones) {
    return RulesOf([zones](contestdef::ContestDefinition &d) {
        d.AllowedModes = 2;
        d.QSOsPerModeOrBand = zones ? 3 : 1;
        d.DoubleQValid = zones;
        d.RXNumber = 1;
        d.Multi_1 = zones ? 2 : 1;
        d.Multi_2 = zones ? 1 : 0;
        d.StateAsM1 = !zones;
        d.DXextraMultiStates = !zones;
        d.UseCallAreas = !zones;
        d.CallAreasToUse = "JA, VK, W";
        d.DXextraMultiArea = !zones;
        d.OwnDXCCallowedM1 = zones;
        d.MultiPerBand = true;
        d.MultiPerMode = zones;
        WeighAllBands(d, zones ? 2 : 1);
        // Has to follow WeighAllBands, which would otherwise overwrite the zero. It keeps one
        // band, 80 m, whose multipliers weigh nothing.
        d.BandMulti[2] = 0;
        d.CntSupermulti = zones;
        d.MultiTableName = zones ? "ITU zones (internal)" : "States";
        d.MultiTableTwoName = "Not used";
        d.MultiList = {{"MA", ""}, {"NY", ""}, {"ON", ""}, {"QC", ""}, {"HQ1", ""}};
        d.PointRules = zones ? 2 : 1;
        // Values cycle through 0 to 4 (index 5 gives 0, index 63 gives 3), so neighbouring entries
        // differ and some QSOs are worth nothing.
        for (int n = 1; n <= 63; ++n)
            d.Points[n] = n % 5;
        d.UseDiffPoints = zones ? 3 : 1;
        d.DiffConts = {false, false, true, false, false, false, false, false};
        d.DiffPointsRules = zones ? 1 : 0;
        // Gives 11 to 31, a range apart from the 0 to 4 above, so points show which of the two
        // tables they came from.
        for (int n = 1; n <= 21; ++n)
            d.DiffPoints[n] = 10 + n;
    });
}

class DefinitionInvariant : public DefinitionTest, public ::testing::WithParamInterface<InvariantCase> {
protected:
    // Runs once for all the parameter cases, which share the call list and country tables. A
    // failed load is only remembered here; SetUp reports it.
    static void SetUpTestSuite() {
        calls_ = new QStringList(MasterScpCalls());
        loaded_ = DXCC::LoadTables(countrytest::Resource("DXCC.rsd")).ok();
    }
    static void TearDownTestSuite() {
        DXCC::ClearTables();
        delete calls_;
        calls_ = nullptr;
    }
    void SetUp() override {
        ASSERT_GT(calls_->size(), 10000) << "MASTER.SCP not found at " << MasterScpPath().toStdString();
        ASSERT_TRUE(loaded_) << "DXCC.rsd not found in the build's resources";
        OpenDefinitionLog(GetParam().rules());
        // SQLite then doesn't wait for the disk at each insert. Durability doesn't matter for a
        // temporary log.
        ASSERT_TRUE(db.SQLExecute("PRAGMA synchronous = OFF"));
    }

    // The exchange a station sends: serial number or report, and its part of the rules.
    QString Exchange(const Contact &c) {
        auto pick = [&](const QStringList &l) {
            return l.at(std::uniform_int_distribution<int>(0, l.size() - 1)(rng_));
        };
        // Drawn even for State and Zone, which don't use it. Moving the draw into the branches
        // would change the random sequence, and so the log, of those cases.
        const QString serial =
            QString::number(std::uniform_int_distribution<int>(1, 999)(rng_)).rightJustified(3, '0');
        switch (GetParam().sends) {
        case Sends::Canton:
            return c.call.startsWith("HB") ? serial + " " + pick({"BE", "ZH", "be", "GE", "XX", "TI"})
                                           : serial;
        case Sends::Dok:
            return c.call.startsWith("D") ? serial + " " + pick({"A01", "B02", "C03", "Z99"}) : serial;
        case Sends::State:
            return pick({"MA", "NY", "ON", "qc", "XX", "599", ""});
        case Sends::Zone:
            return pick({"14", "28", "85", "95", "HQ1", "hq1", "", "8"});
        }
        return serial;
    }

    // The logged marks and score line must be read before the UPDATE spoils the columns. Rows are
    // spoilt unevenly: id 6 gets a false dupe mark and a junk m2, id 1 gets both emptied, and
    // every row gets 99 points and a junk m1, so a row the rebuild passes over shows up.
    void ExpectRebuildEquals(const char *when) {
        const auto logged = ReadMarks(db);
        const ScoreLine line = scoring.TotalPoints();
        ASSERT_TRUE(
            db.SQLExecute("UPDATE logbook SET doub = CASE WHEN id % 3 = 0 THEN 'double' ELSE '' END, "
                          "points = 99, m1 = 'junk', m2 = CASE WHEN id % 2 = 0 THEN 'junk' ELSE '' END"));
        Reopen();
        EXPECT_GT(scoring.Rebuild(), 0) << when;
        const auto rebuilt = ReadMarks(db);
        ASSERT_EQ(rebuilt.size(), logged.size()) << when;
        // Counts every differing row but prints only the first five, to keep a broad failure
        // readable.
        int differing = 0;
        for (const auto &[id, m] : logged)
            if (!(rebuilt.at(id) == m) && ++differing <= 5)
                ADD_FAILURE() << when << ": row " << id << " logged " << m << " rebuilt " << rebuilt.at(id);
        EXPECT_EQ(differing, 0) << when;
        EXPECT_EQ(scoring.TotalPoints().text, line.text) << when;
        EXPECT_EQ(scoring.TotalPoints().score, line.score) << when;
        // The running totals agree with what the file adds up.
        EXPECT_EQ(scoring.Totals().points, db.SQLScalar("SELECT sum(points) FROM logbook").IntegerValue())
            << when;
        // A NULL m1 is left out of this count too, since NULL <> '' isn't true in SQL.
        EXPECT_EQ(scoring.Totals().m1Count,
                  db.SQLScalar("SELECT count(*) FROM logbook WHERE m1 <> ''").IntegerValue())
            << when;
        EXPECT_EQ(scoring.Totals().m2Count,
                  db.SQLScalar("SELECT count(*) FROM logbook WHERE m2 <> ''").IntegerValue())
            << when;
    }

    std::mt19937 rng_{4711};
    static QStringList *calls_;
    static bool loaded_;
};

QStringList *DefinitionInvariant::calls_ = nullptr;
bool DefinitionInvariant::loaded_ = false;

TEST_P(DefinitionInvariant, LoggingOneByOneEqualsAFullReEvaluation) {
    // With 600 regulars and 70 percent of the contacts drawn from them, about 2100 of the 3000
    // QSOs go to few stations, which brings the dupes checked below.
    Traffic traffic(kDefinitionFile, *calls_, 20241026u, 600);
    std::vector<std::int64_t> ids;
    int correctedInOrder = 0, late = 0, dupes = 0, marks = 0;
    for (int i = 0; i < kQSOs; ++i) {
        Contact c = traffic.Next();
        c.rx = Exchange(c);
        const Logged l = Log(c);
        ASSERT_GT(l.id, 0) << db.ErrorMessage().toStdString();
        ids.push_back(l.id);
        late += traffic.Late();
        dupes += !l.q.doubble.isEmpty();
        marks += !l.q.m1.isEmpty() || !l.q.m2.isEmpty();
        // A QSO logged in time order is stored right at once.
        if (!traffic.Late() && l.corrections != 0)
            ++correctedInOrder;
    }
    // Late arrivals are exempt because they sort before stored rows and may take over a mark,
    // which rewrites those rows.
    EXPECT_EQ(correctedInOrder, 0);
    EXPECT_GT(late, 0);
    EXPECT_GT(dupes, 0);
    EXPECT_GT(marks, 0);
    ExpectRebuildEquals("after logging");

    // Delete and edit some QSOs, each followed by what the logger runs after such a change.
    std::mt19937 rng(7u);
    // May return an id deleted in an earlier round; RowOf then gives id 0 and the round is
    // skipped.
    auto pick = [&] { return ids.at(std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng)); };
    const QStringList bands{"80m", "20m", "17m", "10m"};
    for (int i = 0; i < 200; ++i) {
        const std::int64_t id = pick();
        const LogRow before = RowOf(db, id);
        if (before.id == 0)
            continue;
        if (i % 5 == 0) {
            ASSERT_TRUE(Plugin::DeleteQSO(db, scoring, id));
            continue;
        }
        // Remainders 1 to 4 become edit kinds 0 to 3: i = 7 changes the band, i = 9 the mode and
        // the exchange, here to "NY".
        ASSERT_TRUE(EditRow(db, before, i % 5 - 1, i, bands, *calls_, QString(i % 3 ? "001 BE" : "NY")));
        if (i % 2 == 0) {
            EXPECT_GE(scoring.Refresh(id), 0);
        } else {
            // The re-evaluations by the QSO's values, before and after the edit.
            const LogRow now = RowOf(db, id);
            // Both sets of values are needed: the QSOs the row used to compete with may gain a
            // mark it held, and those it now matches may lose one.
            for (const LogRow &r : {before, now}) {
                scoring.CheckDouble(r.callsign, r.band, r.mode, r.numrx);
                scoring.MultiDouble(DBModul::QsoFromRow(r, DBModul::kPluginContest));
            }
        }
    }
    ExpectRebuildEquals("after deleting and editing");
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, DefinitionInvariant,
    ::testing::Values(
        InvariantCase{"Helvetia", [] { return ShippedRules("Helvetia Contest.plist"); }, Sends::Canton},
        InvariantCase{"DARC10m", [] { return ShippedRules("DARC 10m Contest.plist"); }, Sends::Dok},
        InvariantCase{"StatesAndAreas", [] { return StatesAreasZones(false); }, Sends::State},
        InvariantCase{"ZonesAndWeights", [] { return StatesAreasZones(true); }, Sends::Zone}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
