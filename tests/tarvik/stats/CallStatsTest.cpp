// Call statistics over the whole log and for one entity, on a fixture log.
#include "tests/tarvik/stats/StatsLog.h"

#include "tarvik/stats/CallStats.h"

#include <map>

using namespace tarvik::stats;
using statstest::kHfBands;
using statstest::kVhfBands;
using statstest::Row;
using statstest::StatsLog;

namespace {

// One row of the call table as a test expects it. Band indices start at 1, so 5 is 20m in the HF
// list, and a band missing from the map is expected to have an empty cell.
struct Expected {
    const char *call;
    std::map<int, QString> cells; // band index -> initials
    int qsos, bands;
};

void ExpectRows(const CallStats &s, const std::vector<Expected> &rows) {
    // The size check leaves this helper before a missing row is indexed, but the calling test goes
    // on with its next line.
    ASSERT_EQ(s.rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].call);
        const CallRow &r = s.rows[i];
        EXPECT_EQ(r.call, rows[i].call);
        // All ten bands are walked, not just those in the map, so an initial that turns up in an
        // unexpected band fails too.
        for (int b = 1; b <= 10; ++b) {
            const auto it = rows[i].cells.find(b);
            EXPECT_EQ(r.bands[size_t(b - 1)], it == rows[i].cells.end() ? QString() : it->second)
                << "band " << b;
        }
        EXPECT_EQ(r.qsos, rows[i].qsos);
        EXPECT_EQ(r.bandCount, rows[i].bands);
    }
}

// Several bands and modes, dupes, a call worked only as dupes, a QSO without a mode and
// one on a band outside the list; DL3AA also has a QSO stored under another entity key.
void Fill(StatsLog &log) {
    // The mixed spellings matter: "DOUBLE" has to count as a dupe like "double", and "20M" has to
    // land in the 20m cell. Rows that name no entity key are counted under DL.
    log.Add({
        {"2024-10-26 10:00:00", "DL1AA", "20m", "SSB"},
        {"2024-10-26 10:01:00", "DL1AA", "20m", "CW"},
        {"2024-10-26 10:02:00", "DL1AA", "20m", "CW"},
        {"2024-10-26 10:03:00", "DL1AA", "40m", "BPSK"},
        {"2024-10-26 10:04:00", "DL1AA", "40m", "CW", "Eu", "DL", 14, "", "", "double"},
        {"2024-10-26 11:00:00", "DL2AA", "20m", "CW", "Eu", "DL", 14, "", "", "DOUBLE"},
        {"2024-10-26 12:00:00", "DL3AA", "80m", ""},
        {"2024-10-26 12:01:00", "DL3AA", "2m", "FM"},
        {"2024-10-26 12:02:00", "DL3AA", "15m", "RTTY", "Eu", "DM", 14},
        {"2024-10-26 13:00:00", "9A1AA", "20M", "HELL", "Eu", "9A", 15},
        {"2024-10-26 14:00:00", "K1AA", "6m", "SSB", "NA", "K", 5},
    });
}

TEST(CallStatistics, WholeLog) {
    StatsLog log;
    Fill(log);
    auto db = log.Reader();
    const CallStats s = CountCalls(*db, kHfBands, std::nullopt);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    // Each stored row counts here, dupes included: 5 for DL1AA, 1 for DL2AA, 3 for DL3AA and 1
    // each for 9A1AA and K1AA.
    EXPECT_EQ(s.total, 11);
    // Rows come in call order. A cell holds one initial per QSO, sorted, so SSB, CW, CW gives
    // "CCS", and the 40m dupe adds no C beside the B. DL3AA has 3 QSOs but 1 band, because the QSO
    // without a mode and the one on 2m fill no cell.
    ExpectRows(s, {
                      {"9A1AA", {{5, "H"}}, 1, 1},
                      {"DL1AA", {{3, "B"}, {5, "CCS"}}, 4, 2},
                      {"DL2AA", {}, 0, 0},
                      {"DL3AA", {{7, "R"}}, 3, 1},
                      {"K1AA", {{10, "S"}}, 1, 1},
                  });
    // The first element counts calls worked on one band: 9A1AA, DL3AA and K1AA. DL1AA is the one
    // with two, and DL2AA with no band is in no element.
    EXPECT_EQ(s.byBands, (std::array<int, 10>{3, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Pairs of a QSO count and the number of calls that have it, ascending. DL2AA has 0 QSOs and
    // gets no pair.
    EXPECT_EQ(s.byQsos, (std::vector<std::pair<int, int>>{{1, 2}, {3, 1}, {4, 1}}));
}

TEST(CallStatistics, OneEntityListsItsCallsWithAllTheirQsos) {
    StatsLog log;
    Fill(log);
    auto db = log.Reader();
    // The entity picks which calls are listed, not which of their QSOs count. DL3AA keeps 3 QSOs
    // and its 15m "R", although that QSO is stored under DM, while the total takes just the 5 + 1
    // + 2 rows stored under DL.
    const CallStats dl = CountCalls(*db, kHfBands, QString("DL"));
    ASSERT_TRUE(dl.ok);
    EXPECT_EQ(dl.total, 8) << "dupes of the entity count, the DM QSO does not";
    ExpectRows(dl, {
                       {"DL1AA", {{3, "B"}, {5, "CCS"}}, 4, 2},
                       {"DL2AA", {}, 0, 0},
                       {"DL3AA", {{7, "R"}}, 3, 1},
                   });
    const CallStats none = CountCalls(*db, kHfBands, QString("ZL"));
    EXPECT_EQ(none.total, 0);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.byBands, (std::array<int, 10>{}));
    EXPECT_TRUE(none.byQsos.empty());
    EXPECT_EQ(CountCalls(*db, kHfBands, QString("dl")).total, 0) << "the key compares exactly";
}

TEST(CallStatistics, AVhfLogCountsTheVhfBands) {
    StatsLog log(10);
    log.Add({{"2024-10-26 10:00:00", "DL1AA", "2m", "FM"}, {"2024-10-26 10:01:00", "DL1AA", "70cm", "SSB"}});
    auto db = log.Reader();
    // The band list passed in decides the columns: 2m, which filled no cell with the HF list, is
    // index 1 here and 70cm is index 2.
    const CallStats s = CountCalls(*db, kVhfBands, std::nullopt);
    ExpectRows(s, {{"DL1AA", {{1, "F"}, {2, "S"}}, 2, 2}});
}

TEST(CallStatistics, CountsAboveFiftyAreListedAndTheEmptyLogGivesZeros) {
    StatsLog log;
    // The 53 rows go in as one transaction, committed before the reader is opened so that the
    // count sees them. None has a dupe mark, so the same call, band and time still make 53 QSOs.
    log.db.BeginTransaction();
    for (int i = 0; i < 53; ++i)
        log.Add(Row{"2024-10-26 10:00:00", "OH1AA", "20m", "CW"});
    log.db.Commit();
    auto db = log.Reader();
    EXPECT_EQ(CountCalls(*db, kHfBands, std::nullopt).byQsos, (std::vector<std::pair<int, int>>{{53, 1}}));

    StatsLog empty;
    auto edb = empty.Reader();
    const CallStats s = CountCalls(*edb, kHfBands, std::nullopt);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.total, 0);
    EXPECT_TRUE(s.rows.empty());
}

// The call list keeps the rows' texts in one string: the cells come out as they went in, also a
// call with a tab (a long one cut), and a sort by a column keeps each row whole and its key.
TEST(CallStatistics, TheCallListGivesEachCellAndSortsByAnyColumn) {
    StatsLog log;
    Fill(log);
    auto db = log.Reader();
    CallStats s = CountCalls(*db, kHfBands, std::nullopt);
    // A call of 70,003 characters with a tab inside tests both the separation of cells and the
    // length limit. Its first and last bands are filled, so a shift caused by the cut would show
    // in the cells after it.
    s.rows.push_back({"X\tY" + QString(70000, 'Z'), {"C", "", "", "", "", "", "", "", "", "SS"}, 2, 2});
    CallList list(s);
    ASSERT_EQ(list.Count(), 6);
    // Thirteen columns: the call, ten bands, then QSOs in column 11 and the band count in column
    // 12.
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 13; ++c)
            cells << list.Cell(r, c);
        return cells;
    };
    EXPECT_EQ(row(1), (QStringList{"DL1AA", "", "", "B", "", "CCS", "", "", "", "", "", "4", "2"}));
    EXPECT_EQ(row(5).mid(1), (QStringList{"C", "", "", "", "", "", "", "", "", "SS", "2", "2"}));
    EXPECT_EQ(row(5).front(), ("X\tY" + QString(70000, 'Z')).left(65535)) << "a cell keeps 65,535 characters";
    // Column 13 and row 6 are the first ones past the end; both read as empty text.
    EXPECT_EQ(list.Cell(0, 13), QString());
    EXPECT_EQ(list.Cell(6, 0), QString());
    // The long call has done its work, and the sort cases below expect the five fixture rows.
    s.rows.pop_back();

    // Equal rows keep call order in both directions, so descending is not ascending reversed:
    // 9A1AA and K1AA, with 1 QSO each, stand in that order both times.
    const struct {
        int column;
        bool descending;
        QStringList calls;
    } cases[] = {
        {0, true, {"K1AA", "DL3AA", "DL2AA", "DL1AA", "9A1AA"}},
        {11, false, {"DL2AA", "9A1AA", "K1AA", "DL3AA", "DL1AA"}}, // as numbers; equal ones keep their order
        {11, true, {"DL1AA", "DL3AA", "9A1AA", "K1AA", "DL2AA"}},
        {5, false, {"DL2AA", "DL3AA", "K1AA", "DL1AA", "9A1AA"}}, // 20m: empty cells first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        // A fresh list for each case starts from call order again, so the order of equal rows does
        // not depend on the sort before.
        CallList sorted(s);
        // Key and 20m cell are noted per call before sorting. A sort that moved the calls but left
        // keys or other cells behind would break this pairing.
        std::map<QString, QStringList> before;
        for (int r = 0; r < sorted.Count(); ++r)
            before[sorted.Cell(r, 0)] = QStringList{QString::number(sorted.Key(r))} << sorted.Cell(r, 5);
        sorted.Sort(c.column, c.descending);
        QStringList calls;
        for (int r = 0; r < sorted.Count(); ++r) {
            calls << sorted.Cell(r, 0);
            EXPECT_EQ((QStringList{QString::number(sorted.Key(r))} << sorted.Cell(r, 5)),
                      before[calls.back()]);
        }
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(CallStatistics, Texts) {
    EXPECT_EQ(TotalText(33), "Total QSOs: 33");
    EXPECT_EQ(CallsText(7), "Different Calls: 7");
    // The first argument goes into the label and the second is the count.
    EXPECT_EQ(BandCountText(10, 2), "10-Band QSOs: 2");
}

// As text "10" would sort before "2". An empty cell sorts below "1", and "x", which is no number,
// compares equal to "0".
TEST(CallStatistics, QsoColumnComparesAsNumbers) {
    const struct {
        const char *a, *b;
        int result;
    } cases[] = {{"10", "2", 1}, {"2", "10", -1}, {"9", "9", 0}, {"", "1", -1}, {"x", "0", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(CompareQsoCells(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

} // namespace
