// The multiplier views as data: the statistics grid of definition-file contests in every list
// mode, the multiplier overview of definition-file and built-in contests, the states list and
// the worked-DXCC table, counted from rows and from a log on a worker's connection.
#include "tests/tarvik/stats/MultisSupport.h"
#include "tests/tarvik/stats/StatsLog.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/stats/DefinitionStats.h"
#include "tarvik/stats/MultiViews.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tarvik::stats;
using multistest::Log;
using multistest::Made;
using multistest::Q;

namespace {

using Cells = std::map<std::pair<int, int>, int>; // (row, column) -> value

// Checks just the cells listed, so a case can leave out those it has nothing to say about. A
// wanted -1 means the cell is not in use, which differs from a count of 0.
void ExpectCells(const Grid &g, const Cells &want) {
    for (const auto &[rc, v] : want)
        EXPECT_EQ(g[size_t(rc.first)][size_t(rc.second)], v)
            << "cell (" << rc.first << ", " << rc.second << ")";
}

// 20m is row 4, 40m row 2, 10m row 8; the contest-wide row 10, the sum row 11.
TEST(DefinitionGrid, EachListModeCountsItsColumns) {
    // The rows are chosen for their edges. The SSB dupe adds to the totals and the dupe column but
    // not to a mode column. HELL belongs to no mode column, yet its value "B" is a multiplier. 30m
    // is no contest band: its row stays at -1, though "Z" counts in the contest-wide row. Value
    // "A" occurs on 20m and 10m, so it counts twice in the sum row and once contest-wide.
    const auto log = Log({
        {"20m", "CW", "DL", "A", "DL"},
        {"20m", "RTTY", "W", "NY", "W", "", "", 2},
        {"20m", "SSB", "DL", "", "", "", "double", 0},
        {"20m", "HELL", "DL", "B"},
        {"40m", "FM", "VE", "ON", "VE", "", "", 3},
        {"10m", "SSB", "G", "A", "G"},
        {"30m", "CW", "DL", "Z"},
    });
    // Columns shift with the number of modes and multipliers, so the same column number means
    // different things from case to case. In the first, columns 1 to 3 are CW, RTTY and phone, 4
    // is the multiplier and 5 the QSOs with dupes. 20m has A, NY and B, so row 4 shows 3; the sum
    // row takes them twice, 3 * 2 + 1 + 1 = 8; contest-wide there are A, NY, B, ON and Z, which is
    // 5.
    const struct {
        const char *what;
        int modes, multis;
        std::function<void(Plugin::Rules &)> tweak;
        Cells want;
    } cases[] = {
        {"three modes, one multiplier, 20m counts twice",
         3,
         1,
         [](Plugin::Rules &r) { r.MultiMultiplier[5] = 2; },
         {{{4, 1}, 1},
          {{4, 2}, 1},
          {{4, 3}, 0},
          {{4, 4}, 3},
          {{4, 5}, 4},
          {{2, 3}, 1},
          {{11, 4}, 8},
          {{10, 4}, 5},
          {{10, 1}, -1},
          {{11, 5}, 6},
          {{3, 1}, -1},
          {{3, 4}, -1},
          {{11, 3}, 2}}},
        {"three modes, two multipliers, W/VE extras per band",
         3,
         2,
         [](Plugin::Rules &r) { r.StatesExtraM1 = r.DXCCextraMultiState = r.MultiOnEachBand = true; },
         // m1: 20m 3 + m2 20m 2 + W on 20m 1; 40m: m1 1 + m2 1 + VE 1; 10m: m1 1 + m2 1
         {{{4, 4}, 6},
          {{2, 4}, 3},
          {{8, 4}, 2},
          {{11, 4}, 11},
          // split m1: W/VE {NY, ON} + others {A, B, Z (30m counts here)}; m2: {DL, W, VE, G}
          {{10, 4}, 9}}},
        {"three modes, no multiplier: points",
         3,
         0,
         nullptr,
         {{{4, 4}, 4}, {{2, 4}, 3}, {{11, 4}, 8}, {{10, 4}, -1}, {{10, 5}, -1}}},
        {"two modes, two multipliers",
         2,
         2,
         nullptr,
         {{{4, 1}, 1},
          {{4, 2}, 0},
          {{2, 2}, 1},
          {{4, 3}, 3},
          {{4, 4}, 2},
          {{10, 3}, 5},
          {{10, 4}, 4},
          {{10, 1}, -1},
          {{11, 3}, 5},
          {{11, 4}, 4}}},
        {"two modes, one multiplier, entities once per contest",
         2,
         1,
         [](Plugin::Rules &r) {
             // Without MultiOnEachBand the entities are added once, in the contest-wide row: W and
             // VE were worked and JA was not, hence 5 + 2, while 20m stays at 3. Column 4 is
             // points here, 4 + 3 + 1 = 8.
             r.DXCCextraMultiArea = true;
             r.UsedCallAreas = {"W", "VE", "JA"};
         },
         {{{4, 3}, 3}, {{10, 3}, 5 + 2}, {{4, 4}, 4}, {{11, 4}, 8}, {{10, 4}, -1}}},
        {"two modes, no multiplier: dupes", 2, 0, nullptr, {{{4, 3}, 4}, {{4, 4}, 1}, {{11, 4}, 1}}},
        {"one mode, two multipliers, entities per band",
         1,
         2,
         [](Plugin::Rules &r) {
             // With Multi2 as DXCC the second multiplier has its own column. On 20m that is DL and
             // W plus the extra W, so 3; on 40m VE plus the extra VE, so 2. With 1 for G on 10m
             // the sum row reaches 6.
             r.Multi2 = "DXCC";
             r.DXCCextraMultiArea = r.MultiOnEachBand = true;
             r.UsedCallAreas = {"W", "VE"};
         },
         // entity extras go to column 3 (the DXCC multiplier): 20m W, 40m VE; counter 2 bands
         {{{4, 1}, 3},
          {{4, 2}, 3},
          {{4, 3}, 3},
          {{2, 3}, 2},
          {{10, 3}, 4 + 2},
          {{11, 3}, 4 + 2},
          {{4, 4}, 4},
          {{10, 4}, -1}}},
        {"one mode, one multiplier: dupes",
         1,
         1,
         nullptr,
         {{{4, 1}, 3}, {{4, 2}, 3}, {{10, 2}, 5}, {{4, 3}, 4}, {{4, 4}, 1}, {{4, 5}, 4}, {{10, 3}, -1}}},
        {"one mode, no multiplier: column 2 empty",
         1,
         0,
         nullptr,
         {{{4, 2}, -1}, {{11, 2}, -1}, {{4, 1}, 3}, {{11, 1}, 5}, {{11, 4}, 1}, {{11, 5}, 6}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Rules are built anew for each case, so one tweak cannot leak into the next.
        Plugin::Rules r = Made(c.modes, c.multis);
        // A case with nullptr gives an empty std::function, and calling that would throw.
        if (c.tweak)
            c.tweak(r);
        ExpectCells(DefinitionGridOf(log, r), c.want);
    }
}

// Zero and -1 are kept apart: a column in use shows 0 on an empty log, while a band outside the
// contest stays at -1. Two QSOs without a value must not make "" a worked multiplier.
TEST(DefinitionGrid, EmptyValuesAndAnEmptyLogCountNothing) {
    const Plugin::Rules r = Made(3, 1);
    const Grid empty = DefinitionGridOf({}, r);
    EXPECT_EQ(empty[10][4], 0);
    EXPECT_EQ(empty[11][5], 0);
    EXPECT_EQ(empty[5][1], -1) << "17m is never a contest band";
    const Grid blanks = DefinitionGridOf(Log({{"20m", "CW"}, {"20m", "CW"}}), r);
    EXPECT_EQ(blanks[10][4], 0) << "the empty value is no multiplier";
    Plugin::Rules none = r;
    // List mode 0 counts nothing, even for a CW QSO on 20m that has a multiplier, and the cell
    // reads 0, not -1.
    none.QSOListMode = 0;
    EXPECT_EQ(DefinitionGridOf(Log({{"20m", "CW", "DL", "A"}}), none)[4][1], 0);
}

// The definitions are read from the shipped files, so editing one of those can change what is
// expected here.
TEST(DefinitionGrid, ShippedDefinitionsOnALog) {
    const auto log = Log({
        {"20m", "CW", "DL", "DL", "", "001 ZH"},
        {"20m", "SSB", "HB", "HB", "", "002 BE"},
        {"40m", "CW", "HB", "", "", "003 BE", "double"},
    });
    const Plugin::Rules helvetia = multistest::Shipped("Helvetia Contest.plist");
    EXPECT_EQ(helvetia.QSOListMode, 4);
    const Grid g = DefinitionGridOf(log, helvetia);
    // This is the layout with two modes and one multiplier: CW, phone, multiplier, and QSOs with
    // dupes in column 5. The 40m QSO is a dupe, so it appears in column 5 alone, and the sum there
    // is 2 + 1 = 3.
    ExpectCells(g, {{{4, 1}, 1}, {{4, 2}, 1}, {{4, 3}, 2}, {{10, 3}, 2}, {{2, 5}, 1}, {{11, 5}, 3}});
    const Plugin::Rules darc = multistest::Shipped("DARC 10m Contest.plist");
    const Grid d = DefinitionGridOf(log, darc);
    // AllowedBands counts from one place higher than the grid: entry 5 is 20m, which is row 4.
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(d[4][c], darc.AllowedBands[5] ? d[4][c] : -1) << "only the allowed bands count";
}

// The same counting as above, but from rows read through a connection. Two CW QSOs with values A
// and B give 2 in the 20m CW cell and 2 contest-wide.
TEST(DefinitionGrid, StatisticAllBandsReadsTheLog) {
    statstest::StatsLog log;
    ASSERT_TRUE(log.db.SQLExecute("INSERT INTO logbook (callsign, band, mode, dxcc, m1, points) VALUES "
                                  "('DL1AA','20m','CW','DL','A',2), ('G4AA','20m','CW','G','B',3)"));
    auto reader = log.Reader();
    const std::optional<DefinitionGrid> g = StatisticAllBands(*reader, Made(3, 1), [] { return false; });
    ASSERT_TRUE(g);
    EXPECT_EQ((*g)[4][1], 2);
    EXPECT_EQ((*g)[10][4], 2);
    // A database that was not opened yields no grid at all, so a failed read cannot pass for a log
    // without QSOs.
    fw::Database closed;
    EXPECT_FALSE(StatisticAllBands(closed, Made(3, 1), [] { return false; }));
}

// ---- the overview of a definition-file contest ---------------------------------------------------

QStringList Column(const ViewTable &t, int c) {
    QStringList out;
    for (const QStringList &r : t.rows)
        out << r.value(c);
    return out;
}

// Ten columns are value, total, seven bands and type; six are value, total, three modes and type;
// three are value, total and type. When both switches are on the band layout wins, and the mode is
// applied as a filter instead.
TEST(DefinitionOverview, LayoutsFollowTheSwitches) {
    const struct {
        bool band, mode;
        int cols;
        const char *widths;
    } cases[] = {{true, true, 10, "*,*,*,*,*,*,*,*,*,0"},
                 {true, false, 10, "*,*,*,*,*,*,*,*,*,0"},
                 {false, true, 6, "*,*,*,*,*,0"},
                 {false, false, 3, "*,*,0"}};
    for (const auto &c : cases) {
        Plugin::Rules r = Made(3, 1);
        r.MultiOnEachBand = c.band;
        r.MultiInEachMode = c.mode;
        const ViewTable t = DefinitionOverviewLayout(r);
        EXPECT_EQ(t.headings.size(), c.cols);
        EXPECT_EQ(t.headings.last(), "MultiType");
        EXPECT_EQ(t.widths, c.widths) << "the type column is hidden";
        EXPECT_EQ(t.typeColumn, c.cols - 1);
    }
}

TEST(DefinitionOverview, RowsAndCountsOfAMadeUpExchangeDefinition) {
    // The multiplier is the last word of a fixed exchange; states of W/VE count as first
    // multiplier; a second, DXCC multiplier.
    Plugin::Rules r = Made(3, 2);
    // RxNumberType is set again below, and the overview is built with the later value, 2.
    r.RxNumberType = 1;
    r.WhichPartIsMulti = 5;
    r.MultiOnEachBand = true;
    r.StatesExtraM1 = true;
    r.RxNumberType = 2;
    r.WhichPartOfNumIsState = 0;
    // Both spellings, "NY5" and "ny", must end up in the one row NY. "14" was worked on 6m alone:
    // it still gets a row, but its total stays empty.
    const auto log = Log({
        {"20m", "CW", "W", "NY", "W", "001 NY5"},
        {"20m", "CW", "W", "", "", "002 ny"},
        {"40m", "SSB", "DL", "B", "DL", "003 B"},
        {"6m", "CW", "DL", "14", "", "004 14"},
        {"6m", "CW", "DL", "3", "", "005 3"},
        {"17m", "CW", "DL", "3", "", "005 3"},
    });
    const ViewTable t = DefinitionOverview(log, r, "CW");
    // Text order puts "14" before "3", unlike the numeric order used without states. A separator
    // is a full-width row with an empty type, so code that walks the rows has to expect it.
    EXPECT_EQ(Column(t, 0), (QStringList{"14", "3", "B", "----", "NY", "----", "DL", "W"}))
        << "others in text order, a separator, the states; then the second multiplier";
    EXPECT_EQ(Column(t, 9), (QStringList{"DXCC", "DXCC", "DXCC", "", "State", "", "DXCC", "DXCC"}));
    // "NY": the first two letters of the second word, any letter case, W/VE only.
    EXPECT_EQ(t.rows[4], (QStringList{"NY", "2", "", "", "", "2", "", "", "", "State"}));
    EXPECT_EQ(t.rows[1][8], "") << "6m counts 3 once only on an allowed band... 17m is none";
    EXPECT_EQ(t.rows[0][1], "");
    EXPECT_EQ(t.rows[3], (QStringList{"----", "", "", "", "", "", "", "", "", ""}));
}

// Text that is no number sorts as 0, which puts O'Neil ahead of 3, 5 and 14. The last QSO has an
// empty m1 but received "5", and the total of 2 for that value shows that the exchange is what
// gets counted. The "CW" argument has no effect here, as SSB and RTTY QSOs are counted too.
TEST(DefinitionOverview, WithoutStatesValuesSortByNumber) {
    Plugin::Rules r = Made(3, 1);
    r.RxNumberType = 1;
    r.WhichPartIsMulti = 0;
    const auto log = Log({{"20m", "CW", "DL", "14", "", "14"},
                          {"20m", "SSB", "DL", "3", "", "3"},
                          {"40m", "RTTY", "DL", "5", "", "5"},
                          {"40m", "RTTY", "DL", "O'Neil", "", "O'Neil"},
                          {"40m", "HELL", "DL", "", "", "5"}});
    const ViewTable worked = DefinitionOverview(log, r, "CW");
    EXPECT_EQ(Column(worked, 0), (QStringList{"O'Neil", "3", "5", "14"}));
    EXPECT_EQ(Column(worked, 1), (QStringList{"1", "1", "2", "1"})) << "an apostrophe counts like any value";
    // Per mode the total covers the three mode groups, so "5" falls from 2 to 1 once the HELL QSO
    // has no column to go to.
    r.MultiInEachMode = true;
    const ViewTable modes = DefinitionOverview(log, r, "CW");
    EXPECT_EQ(modes.rows[2], (QStringList{"5", "1", "", "1", "", "Multi"})) << "HELL is in no mode group";
}

// With both switches on, the mode passed in selects the QSOs: two in SSB count and the CW one does
// not. The third QSO has no m1 and counts all the same, because the multiplier is the entity and
// that matches.
TEST(DefinitionOverview, BandAndModeCountsOnlyTheCurrentMode) {
    Plugin::Rules r = Made(3, 1);
    r.Multi1 = "DXCC";
    r.MultiOnEachBand = r.MultiInEachMode = true;
    const auto log = Log({{"20m", "SSB", "G", "G"}, {"20m", "CW", "G", ""}, {"20m", "SSB", "G", ""}});
    const ViewTable t = DefinitionOverview(log, r, "SSB");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0], (QStringList{"G", "2", "", "", "", "2", "", "", "", "DXCC"}));
    // Without multipliers there are no rows, even though the log has QSOs.
    r.NumberOfMultis = 0;
    EXPECT_TRUE(DefinitionOverview(log, r, "SSB").rows.empty());
}

// ---- the built-in contests ------------------------------------------------------------------

TEST(BuiltInOverview, TalliesPerContest) {
    TallySettings s;
    s.bands = statstest::kHfBands;
    // The m1, m2, received number and entity differ on purpose, so each contest index shows which
    // one it lists. "28" is in m1 and not in m2, hence it is listed for contest 3 and missing for
    // contest 1. Contest 6 sorts as text, giving 14, 28, 3. Contest 8 lists entities, and DL gets
    // 3 because the dupe counts.
    const auto log = Log({
        {"40m", "CW", "DL", "28", "", "28", "", 1, "DL1AA", "", "28"},
        {"20m", "CW", "DL", "", "", "28", "double", 1, "DL1AA", "", "28"},
        {"20m", "CW", "DL", "3", "3", "3", "", 1, "DL2AA", "", "3"},
        {"6m", "CW", "G", "14", "14", "14", "", 1, "G4AA", "", "14"},
    });
    const struct {
        int contest;
        QStringList values;
        QStringList firstRow;
    } cases[] = {
        {3, {"3", "14", "28"}, {"3", "1", "", "", "", "1", "", ""}},
        {1, {"3", "14"}, {"3", "1", "", "", "", "1", "", ""}},
        {6, {"14", "28", "3"}, {"14", "0", "", "", "", "", "", ""}},
        {8, {"DL", "G"}, {"DL", "3", "", "", "1", "2", "", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contest);
        s.contestIdx = c.contest;
        const ViewTable t = BuiltInOverview(log, s);
        EXPECT_EQ(Column(t, 0), c.values);
        ASSERT_FALSE(t.rows.empty());
        EXPECT_EQ(t.rows[0], c.firstRow);
    }
    s.contestIdx = 3;
    const ViewTable iaru = BuiltInOverview(log, s);
    // The two QSOs are the one on 40m and the dupe on 20m. The dupe has no m1, so it is not
    // matched through that column.
    EXPECT_EQ(iaru.rows[2], (QStringList{"28", "2", "", "", "1", "1", "", ""})) << "a dupe counts";
    s.contestIdx = 5;
    // The continent is given in lower case and still selects the European rule. The 20m QSO has no
    // m1 and is counted, while the one on 160m is not, which leaves a total of 1.
    s.myCnt = "eu";
    const auto waedc = Log({{"160m", "CW", "W", "W", "W"}, {"20m", "CW", "W", "", "W"}});
    EXPECT_EQ(BuiltInOverview(waedc, s).rows[0], (QStringList{"W", "1", "", "", "", "1", "", ""}))
        << "European: every QSO with the multiplier, never on 160m";
    s.contestIdx = 2;
    EXPECT_TRUE(BuiltInOverview(log, s).rows.empty());
}

// Value and total come before the ten bands, so 2m is column 2 and 4mm column 11. The HF overview
// has room for six bands.
TEST(BuiltInOverview, VhfCountsTenBands) {
    TallySettings s;
    s.contestIdx = 10;
    s.bands = statstest::kVhfBands;
    const ViewTable t = BuiltInOverview(Log({{"2m", "CW", "DL", "JO"}, {"4mm", "CW", "DL", "JO"}}), s);
    ASSERT_EQ(t.headings.size(), 12);
    EXPECT_EQ(t.headings[11], "4mm");
    EXPECT_EQ(t.rows[0], (QStringList{"JO", "2", "1", "", "", "", "", "", "", "", "", "1"}));
}

// The zones are the distinct m2 values in numeric order; the states come from the second word of
// the received number. MA was worked on 20m and 40m, so its total is 2, and the dupe, unlike in
// contest 3, adds nothing. CT was worked on 17m alone and gets no row.
TEST(BuiltInOverview, CqWwRttyStatesAndProvincesAfterTheZones) {
    TallySettings s;
    s.contestIdx = 1;
    s.bands = statstest::kHfBands;
    // band, mode, dxcc, m1, m2, numrx, doub (points, call, callarea, cq)
    const auto log = Log({
        {"20m", "RTTY", "W", "W", "5", "05 MA", "", 1, "K1AA", "", "5"},
        {"40m", "RTTY", "W", "W", "5", "05 MA", "", 1, "K1AA", "", "5"},
        {"20m", "RTTY", "W", "", "", "05 MA", "double", 1, "K1AA", "", "5"}, // a dupe counts nothing
        {"15m", "RTTY", "VE", "VE", "4", "04 ON", "", 1, "VE3AA", "", "4"},
        {"17m", "RTTY", "W", "", "", "05 CT", "", 1, "K2AA", "", "5"},       // no multipliers on 17 m
        {"20m", "CW", "W", "", "", "05", "", 1, "K2AA", "", "5"},            // states count in RTTY only
        {"20m", "RTTY", "KH6", "KH6", "31", "31", "", 1, "KH6AA", "", "31"}, // outside the 48 states
    });
    const ViewTable t = BuiltInOverview(log, s);
    EXPECT_EQ(Column(t, 0), (QStringList{"4", "5", "31", "MA", "ON"})) << "the zones, then the states";
    EXPECT_EQ(t.rows[3], (QStringList{"MA", "2", "", "", "1", "1", "", ""}));
    EXPECT_EQ(t.rows[4], (QStringList{"ON", "1", "", "", "", "", "1", ""}));
    s.contestIdx = 6;
    EXPECT_EQ(Column(BuiltInOverview(log, s), 0), (QStringList{"KH6", "VE", "W"}))
        << "another contest counts no states";
}

// The first field of a line is the group and the third the state. A group is printed when it
// differs from the line before, ignoring case, so "a" is left blank after "A", while "A" is
// printed again after "B". NY has 2 on 20m, dupe included, and 1 on 80m, so 3. ON stays empty
// because "on" was received.
TEST(BuiltInOverview, StatesOfTheArrlDxSide) {
    TallySettings s;
    s.contestIdx = 7;
    s.bands = statstest::kHfBands;
    s.statesText = "A#x#NY\nA#x#NJ\na#x#ME\nB#x#ON\nA#x#CT\n";
    const auto log = Log({{"20m", "CW", "W", "NY", "", "NY"},
                          {"20m", "CW", "W", "", "", "NY", "double"},
                          {"80m", "CW", "W", "", "", "NY"},
                          {"6m", "CW", "W", "", "", "NJ"},
                          {"20m", "CW", "VE", "", "", "on"}});
    const ViewTable t = BuiltInOverview(log, s);
    EXPECT_EQ(Column(t, 0), (QStringList{"A", "", "", "B", "A"}));
    EXPECT_EQ(t.rows[0], (QStringList{"A", "NY", "3", "", "1", "", "2", "", ""}));
    EXPECT_EQ(t.rows[1][2], "") << "6m counts nowhere, and no count shows as empty";
    EXPECT_EQ(t.rows[3][2], "") << "letter case counts";
    // The flag wins over statesText, which is still filled at this point.
    s.statesMissing = true;
    EXPECT_EQ(BuiltInOverview(log, s).message, "Can't open 'US_States.txt'");
}

// The columns are entity, total, ten HF bands and distinct calls. DL has one QSO on 40m and two on
// 20m, dupe included, so the total is 3; the 2m QSO has no column and is not in it. The calls are
// still 2, since DL2AA was worked on 2m alone. For CW the call DL1AA is counted once for its two
// QSOs.
TEST(WorkedDxccTable, PerModeWithDistinctCalls) {
    const auto log = Log({
        {"20m", "CW", "DL", "", "", "", "", 1, "DL1AA"},
        {"20m", "CW", "DL", "", "", "", "double", 1, "DL1AA"},
        {"40m", "SSB", "DL", "", "", "", "", 1, "DL1AA"},
        {"2m", "HELL", "DL", "", "", "", "", 1, "DL2AA"},
        {"10m", "cw", "??", "", "", "", "", 1, "XX1X"},
    });
    const ViewTable total = WorkedDxcc(log, "", statstest::kHfBands);
    EXPECT_EQ(total.headings.size(), 13);
    ASSERT_EQ(total.rows.size(), 2u);
    EXPECT_EQ(total.rows[0][0], "??");
    EXPECT_EQ(total.rows[1], (QStringList{"DL", "3", "", "", "1", "", "2", "", "", "", "", "", "2"}));
    const ViewTable cw = WorkedDxcc(log, "CW", statstest::kHfBands);
    ASSERT_EQ(cw.rows.size(), 1u) << "the mode compares exactly";
    EXPECT_EQ(cw.rows[0][1], "2");
    EXPECT_EQ(cw.rows[0][12], "1");
}

// Sorting with an inconsistent comparison is undefined behaviour in C++, so each pair is tried in
// both directions, including blanks, plain text, a negative number and a number with trailing
// letters. A blank equals "0", and "12abc" is read as 12.
TEST(SortOrder, NumericCellsFormAStrictWeakOrder) {
    const QStringList cells{"10", "9", "", "0", "x", "9", "-3", "12abc"};
    for (const QString &a : cells) {
        EXPECT_EQ(CompareNumbers(a, a), 0) << "irreflexive";
        for (const QString &b : cells)
            EXPECT_EQ(CompareNumbers(a, b), -CompareNumbers(b, a)) << "antisymmetric";
    }
    EXPECT_LT(CompareNumbers("9", "10"), 0);
    EXPECT_EQ(CompareNumbers("", "0"), 0);
    EXPECT_EQ(CellNumber("12abc"), 12);
}

// A missing column must not make the whole read fail. The field comes back null, which Qt keeps
// apart from an empty string, so the test asks for isNull and not isEmpty.
TEST(ReadingTheLog, ColumnsALayoutLacksReadAsNull) {
    statstest::StatsLog log(0); // a DX-pedition log has no multiplier columns
    ASSERT_TRUE(log.db.SQLExecute(
        "INSERT INTO logbook (callsign, band, mode, dxcc) VALUES ('DL1AA','20m','CW','DL')"));
    auto reader = log.Reader();
    QString error;
    const std::optional<Rows> rows = ReadRows(*reader, {}, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_TRUE((*rows)[0].m1.isNull());
    EXPECT_EQ((*rows)[0].dxcc, "DL");
}

// The counting function gets the rows of a log that could be read, and its table is returned with
// ok set. If reading fails, here because the table was dropped, the function is not called and the
// view carries the error text, so callers have to look at ok before using the rows.
TEST(ReadingTheLog, CountViewHandsTheRowsOnOrSaysWhyNot) {
    statstest::StatsLog log(0);
    ASSERT_TRUE(log.db.SQLExecute(
        "INSERT INTO logbook (callsign, band, mode, dxcc) VALUES ('DL1AA','20m','CW','DL')"));
    auto countRows = [](const Rows &rows) {
        ViewTable t;
        t.rows.push_back({QString::number(rows.size())});
        return t;
    };
    const ViewTable counted = CountView(*log.Reader(), {}, countRows);
    ASSERT_TRUE(counted.ok) << counted.error.toStdString();
    ASSERT_EQ(counted.rows.size(), 1u);
    EXPECT_EQ(counted.rows[0][0], "1");

    ASSERT_TRUE(log.db.SQLExecute("DROP TABLE logbook"));
    bool asked = false;
    const ViewTable failed = CountView(*log.Reader(), {}, [&](const Rows &) {
        asked = true;
        return ViewTable{};
    });
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_FALSE(asked) << "no view of a log that cannot be read";
}

} // namespace
