// Whole Cabrillo files of fixture logs, compared byte for byte with golden files: one log per
// built-in contest and one per shipped definition file, with CR LF and with CR alone.
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logio/CabrilloSource.h"
#include "tarvik/logio/CabrilloWriter.h"

#include "common/contestdef/ContestDefinition.h"
#include "framework/core/Paths.h"

#include <functional>

using namespace tarvik::logio;
using namespace logiotest;

namespace {

// Runs each table row through one parameterised test. The test opens the row's fixture log, takes
// the basic form and lets the row's function fill in its header fields. A row with a definition
// file also gets its layout and claimed score from that definition. The same job is then written
// twice, with only the line end changed between the runs, and both texts are held against the one
// golden file.
struct GoldenCase {
    const char *golden;
    int contest;
    const char *fixture;
    const char *definitionFile; // shipped definition file, or nullptr
    // Called on a form that BasicForm has already filled, so a row states only what differs.
    std::function<void(CabrilloForm &)> header;
};

// Sets only these three rows of the form; a case that needs another category, such as field 5, 6
// or 11, sets it itself.
void Categories(CabrilloForm &f, const char *op, const char *band, const char *transmitter) {
    f.field[3] = op;
    f.field[4] = band;
    f.field[8] = transmitter;
}

const GoldenCase kCases[] = {
    {"dxpedition.cbr", 0, "dxpedition.sql", nullptr,
     [](CabrilloForm &f) {
         f.field[kContestRow] = "DXPEDITION";
         Categories(f, "MULTI-OP", "ALL", "TWO");
         f.field[2] = "DX";
         f.field[20] = "QX1AA QX2BB";
         // The line break becomes two blanks and the text is cut after sixty characters: 66 + 2 +
         // 48 = 116 characters make a piece of 60, ending in "at a", and one of 56.
         f.soapbox = QString("Twelve days on the island, four stations, two operators at a time.\r\n"
                             "Thanks to all who called; QSL via the home call.");
     }},
    {"wwdx.cbr", 1, "wwdx.sql", nullptr,
     [](CabrilloForm &f) {
         f.field[kContestRow] = "CQ-WW-CW";
         Categories(f, "MULTI-OP", "ALL", "TWO");
         f.field[5] = "LOW";
         f.field[12] = "864";
         f.field[14] = "Made-up Contest Club";
         f.field[16] = "Ann Example";
         f.field[17] = "Example Road 1";
         f.field[19] = "12345 Sample Town";
         // Begin and end alternate: the first pair is complete, the second is empty and gives no
         // line, the third has a begin without an end.
         f.offTime = {"2010-11-27 0100", "2010-11-27 0500", "", "", "2010-11-28 0200", ""};
     }},
    {"fieldday.cbr", 2, "fieldday.sql", nullptr,
     [](CabrilloForm &f) {
         f.field[kContestRow] = "ARRL-FD";
         Categories(f, "MULTI-OP", "ALL", "LIMITED");
     }},
    {"iaru.cbr", 3, "iaru.sql", nullptr,
     [](CabrilloForm &f) {
         f.field[kContestRow] = "IARU-HF";
         Categories(f, "SINGLE-OP", "ALL", "ONE");
     }},
    {"wag.cbr", 4, "wag.sql", nullptr,
     [](CabrilloForm &f) {
         f.field[kContestRow] = "DARC-WAG";
         Categories(f, "SINGLE-OP", "ALL", "");
         f.field[6] = "MIXED";
     }},
    {"waedc.cbr", 5, "waedc.sql", nullptr,
     [](CabrilloForm &f) {
         f.field[kContestRow] = "DARC-WAEDC-CW";
         Categories(f, "MULTI-OP", "ALL", "UNLIMITED");
     }},
    {"wpx.cbr", 6, "wpx.sql", nullptr,
     [](CabrilloForm &f) {
         // The trailing blank is deliberate input: the header must write the name without it.
         f.field[kContestRow] = "CQ-WPX-SSB ";
         Categories(f, "SINGLE-OP", "20M", "ONE");
         f.field[11] = "ROOKIE";
     }},
    {"arrldx.cbr", 7, "arrldx.sql", nullptr,
     [](CabrilloForm &f) {
         f.field[kContestRow] = "ARRL-DX-CW";
         Categories(f, "SINGLE-OP", "ALL", "ONE");
     }},
    {"arrlwve.cbr", 8, "arrlwve.sql", nullptr,
     [](CabrilloForm &f) {
         f.field[kContestRow] = "ARRL-DX-SSB ";
         Categories(f, "SINGLE-OP", "ALL", "ONE");
     }},
    {"unsupported.cbr", 9, "unsupported.sql", nullptr,
     [](CabrilloForm &f) { f.field[kContestRow] = "Unknown"; }},
    {"vhf.cbr", 10, "vhf.sql", nullptr, [](CabrilloForm &f) { f.field[kContestRow] = "IARU-R1-VHF"; }},
    {"darc10m.cbr", 99, "darc10m.sql", "DARC 10m Contest.plist",
     [](CabrilloForm &f) {
         f.field[kContestRow] = "DARC-10";
         f.version2 = true;
         f.category2 = "SINGLE-OP ALL LOW";
         f.field[11] = "ROOKIE"; // not part of a 2.0 header
     }},
    {"helvetia.cbr", 99, "helvetia.sql", "Helvetia Contest.plist",
     [](CabrilloForm &f) {
         f.field[kContestRow] = "HELVETIA";
         Categories(f, "MULTI-OP", "ALL", "TWO");
     }},
};

class CabrilloGolden : public LogTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(CabrilloGolden, FileMatchesGoldenWithEitherLineEnd) {
    const GoldenCase &c = GetParam();
    Open(c.contest, c.fixture);
    CabrilloJob job;
    job.form = BasicForm(QString());
    // Has to follow BasicForm, which was given an empty contest name; each row sets its own here.
    c.header(job.form);
    job.contestIdx = c.contest;
    job.myCall = "QX1AA";
    if (c.definitionFile) {
        const contestdef::ReadResult def = contestdef::ReadDefinition(
            fw::Paths::ResourceFile(QStringLiteral("Plugins/") + c.definitionFile));
        ASSERT_TRUE(def.ok()) << def.detail.toStdString();
        job.definition = LayoutOf(def.definition);
        // The claimed score as the export form proposes it: the log scored by the definition.
        tarvik::ContestContext ctx;
        ctx.ContestIdx = c.contest;
        ctx.MyDXCC = "QX";
        ctx.MyCnt = "Eu";
        const std::optional<tarvik::ScoreLine> score = ScoreOfLog(db, ctx, &def.definition);
        ASSERT_TRUE(score.has_value());
        // Set after the row's function, so the computed score wins over a value given there. A
        // score of 0 would give an empty text.
        job.form.field[12] = ClaimedScoreText(score->score);
    }

    const TextResult crlf = CabrilloText(db, job);
    ASSERT_TRUE(crlf.ok()) << crlf.error.toStdString();
    ExpectGolden(crlf.text, c.golden);

    job.form.crlf = false;
    const TextResult cr = CabrilloText(db, job);
    ASSERT_TRUE(cr.ok());
    // The dxpedition soapbox holds a line feed of its own, so this also covers text that comes
    // from the form.
    EXPECT_FALSE(cr.text.contains('\n'));
    // The expected bytes are derived from the same golden file, so the two line ends cannot drift
    // apart.
    EXPECT_EQ(cr.text.toUtf8(), CrOnly(ReadFile(Fixture(c.golden))));
}

INSTANTIATE_TEST_SUITE_P(Contests, CabrilloGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "wwdx.cbr" becomes "wwdx". The part before the first dot must stay
                             // unique among the rows.
                             return QString(info.param.golden).section('.', 0, 0).toStdString();
                         });

} // namespace
