// The score summary sheet: header values, operating time, score line and band table.
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "common/contestdef/ContestDefinition.h"
#include "framework/core/Paths.h"

#include "tarvik/logio/CabrilloSource.h"
#include "tarvik/logio/ScoreSummary.h"

using namespace tarvik::logio;
using namespace logiotest;

namespace {

// The statistics of a WWDX log: no cells for 30, 17, 12 and 6 m.
StatisticsTable WwdxStatistics() {
    StatisticsTable t;
    t.headings = {" ", "DXCC", "CQ", "QSOs", "Dupes", "Total"};
    // Labels and cells run in parallel, twelve entries each, and the loop below counts on that
    // number; a band added to one needs an entry in the other and a new loop bound.
    const char *labels[] = {
        "160m:", "80m:", "40m:", "30m:", "20m:", "17m:", "15m:", "12m:", "10m:", "6m:", "Total:", "Sum:"};
    // The last two rows differ on purpose in DXCC, 5 against 6: the expected sheet shows 6, so a
    // sheet that printed the "Total:" row in place of "Sum:" would fail. The Sum row adds up the
    // bands, as in 1 + 2 + 2 + 1 = 6 for DXCC.
    const QStringList cells[] = {{"0", "0", "0", "0", "0"},   {"1", "1", "4", "0", "4"},
                                 {"2", "1", "10", "1", "11"}, {},
                                 {"2", "1", "16", "0", "16"}, {},
                                 {"1", "0", "6", "0", "6"},   {},
                                 {"0", "0", "3", "0", "3"},   {},
                                 {"5", "3", "39", "1", "40"}, {"6", "3", "39", "1", "40"}};
    for (int r = 0; r < 12; ++r) {
        QStringList row{labels[r]};
        // A band without cells still gets five empty strings, so each row has six entries like the
        // headings and row[1] exists when the 30 m row is changed below.
        row << (cells[r].isEmpty() ? QStringList{"", "", "", "", ""} : cells[r]);
        if (r == 3)
            row[1] = "7"; // a value in a row without a total: the row stays out
        t.rows.push_back(row);
    }
    return t;
}

CabrilloForm ExampleForm() {
    CabrilloForm f;
    f.field[1] = "QQ9AA";
    f.field[2] = "DX";
    f.field[kContestRow] = "CQ-WW-CW";
    f.contestChosen = true;
    f.field[3] = "SINGLE-OP";
    f.field[4] = "ALL";
    f.field[5] = "LOW";
    f.field[6] = "CW";
    // Agrees with the result text in ExampleFacts: 96 x 9 = 864, the 9 being the 6 DXCC and 3 CQ
    // of the Sum row.
    f.field[12] = "864";
    f.field[20] = "QQ9AA";
    return f;
}

// Header labels are set right so that their colons share column 25, and form fields left empty get
// no line. The 160 m row stays because its total is "0", not empty, while 30 m is missing in spite
// of its 7. The last line ends without a line break.
const char *const kExample = "                        Score Summary Sheet\r\n"
                             "\r\n"
                             "                CALLSIGN: QQ9AA\r\n"
                             "                LOCATION: DX\r\n"
                             "                 CONTEST: CQ-WW-CW\r\n"
                             "       CATEGORY-OPERATOR: SINGLE-OP\r\n"
                             "           CATEGORY-BAND: ALL\r\n"
                             "          CATEGORY-POWER: LOW\r\n"
                             "           CATEGORY-MODE: CW\r\n"
                             "           CLAIMED-SCORE: 864\r\n"
                             "               OPERATORS: QQ9AA\r\n"
                             "          OPERATING TIME: 3.5 hours\r\n"
                             "\r\n"
                             "                  Result: 96 QSO Pts x 9 Mpl = 864 Total\r\n"
                             "\r\n"
                             "\r\n"
                             "       Band      DXCC        CQ      QSOs     Dupes     Total\r\n"
                             "       ------------------------------------------------------\r\n"
                             "      160m:         0         0         0         0         0\r\n"
                             "       80m:         1         1         4         0         4\r\n"
                             "       40m:         2         1        10         1        11\r\n"
                             "       20m:         2         1        16         0        16\r\n"
                             "       15m:         1         0         6         0         6\r\n"
                             "       10m:         0         0         3         0         3\r\n"
                             "\r\n"
                             "       Sum:         6         3        39         1        40";

SummaryFacts ExampleFacts(int contest) {
    // The result text goes in ready made, so the sheet tests depend on no log; the contest number
    // alone varies between calls.
    return SummaryFacts{contest, OperatingTimeText(3.5), "96 QSO Pts x 9 Mpl = 864 Total", WwdxStatistics()};
}

TEST(SummarySheet, WorkedExample) {
    EXPECT_EQ(SummarySheetText(ExampleForm(), ExampleFacts(1)).toStdString(), kExample);
    CabrilloForm cr = ExampleForm();
    cr.crlf = false;
    // With crlf off each line ends in a CR alone, not an LF, so the expected text comes from the
    // same constant.
    EXPECT_EQ(SummarySheetText(cr, ExampleFacts(1)).toUtf8(), CrOnly(kExample));
}

TEST(SummarySheet, NoResultLineForContestsWithoutScore) {
    for (int contest : {0, 9}) {
        const QString sheet = SummarySheetText(ExampleForm(), ExampleFacts(contest));
        EXPECT_FALSE(sheet.contains("Result:"));
        // Only the result line itself goes. The blank line before it and the two after it stay,
        // which makes four line ends in a row after the operating time.
        EXPECT_TRUE(sheet.contains("3.5 hours\r\n\r\n\r\n\r\n       Band"));
    }
}

TEST(SummarySheet, CategoriesFromTheThreeZeroPopupsOnlyAndNoSoapbox) {
    CabrilloForm f = ExampleForm();
    f.version2 = true;
    f.category2 = "SINGLE-OP ALL LOW";
    // With these fields empty, a CATEGORY-OPERATOR line could only come from category2, which must
    // not feed the sheet.
    for (int i = 3; i <= 10; ++i)
        f.field[i].clear();
    f.field[11] = "ROOKIE";
    f.soapbox = "not here";
    f.offTime[0] = "2010-11-27 0100";
    const QString sheet = SummarySheetText(f, ExampleFacts(1));
    EXPECT_TRUE(sheet.contains("       CATEGORY-OVERLAY: ROOKIE\r\n"));
    // The colon matters: "CATEGORY-OVERLAY:" does not contain this text, so only the single
    // version 2 line would match.
    EXPECT_FALSE(sheet.contains("CATEGORY:"));
    EXPECT_FALSE(sheet.contains("CATEGORY-OPERATOR"));
    EXPECT_FALSE(sheet.contains("not here"));
    EXPECT_FALSE(sheet.contains("OFFTIME"));
}

TEST(SummarySheet, OperatingTimeOneDecimal) {
    EXPECT_EQ(OperatingTimeText(3.54), "3.5");
    // Below one hour there is no zero before the point.
    EXPECT_EQ(OperatingTimeText(0.5), ".5");
    EXPECT_EQ(OperatingTimeText(0), ".0");
}

// The sheet of the WWDX fixture log, its score worked out from the log.
class FixtureSummary : public LogTest {};

TEST_F(FixtureSummary, SheetOfTheWwdxFixtureLog) {
    Open(1, "wwdx.sql");
    tarvik::ContestContext ctx;
    ctx.ContestIdx = 1;
    ctx.MyDXCC = "QX";
    ctx.MyCnt = "Eu";
    const std::optional<tarvik::ScoreLine> score = ScoreOfLog(db, ctx);
    ASSERT_TRUE(score.has_value());
    CabrilloForm f = BasicForm("CQ-WW-CW");
    // Claimed score and result line both come from the one ScoreOfLog result, so they cannot
    // disagree in the sheet.
    f.field[12] = ClaimedScoreText(score->score);
    f.field[3] = "MULTI-OP";
    f.field[8] = "TWO";
    f.field[14] = "Made-up Contest Club";
    // The band table is the hand-made one from above, not counted from the log: a change to
    // wwdx.sql can move the score lines of the golden file but not its table.
    const SummaryFacts facts{1, OperatingTimeText(23.96), score->text, WwdxStatistics()};
    ExpectGolden(SummarySheetText(f, facts), "wwdx_Summary.txt");
    f.crlf = false;
    // The CR form is derived from the same golden file, read after ExpectGolden, which in update
    // mode has just rewritten it.
    EXPECT_EQ(SummarySheetText(f, facts).toUtf8(), CrOnly(ReadFile(Fixture("wwdx_Summary.txt"))));
}

// A definition-file log is scored by the rules of its definition.
TEST_F(FixtureSummary, DefinitionLogScoredByItsDefinition) {
    Open(99, "helvetia.sql");
    const contestdef::ReadResult def =
        contestdef::ReadDefinition(fw::Paths::ResourceFile(QStringLiteral("Plugins/Helvetia Contest.plist")));
    // Stops here if the definition could not be read, before its rules are used for scoring.
    ASSERT_TRUE(def.ok());
    tarvik::ContestContext ctx;
    ctx.ContestIdx = 99;
    ctx.MyDXCC = "QX";
    ctx.MyCnt = "Eu";
    const std::optional<tarvik::ScoreLine> score = ScoreOfLog(db, ctx, &def.definition);
    ASSERT_TRUE(score.has_value());
    EXPECT_EQ(score->score, 18);
    EXPECT_TRUE(score->text.contains("18")) << score->text.toStdString();
    // Same log and context as above, so the missing definition alone makes the result empty.
    EXPECT_FALSE(ScoreOfLog(db, ctx).has_value()) << "no definition, no score";
}

TEST_F(FixtureSummary, NoScoreForContestsWithoutOne) {
    Open(0, "dxpedition.sql");
    tarvik::ContestContext ctx;
    EXPECT_FALSE(ScoreOfLog(db, ctx).has_value());
    // The log stays the one opened for contest 0; only the context changes, and index 99 without a
    // definition gives no score either.
    ctx.ContestIdx = 99;
    EXPECT_FALSE(ScoreOfLog(db, ctx).has_value());
}

} // namespace
