// The header of a Cabrillo file, the checks before a run and the choices the form offers.
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logio/CabrilloLines.h"

using namespace tarvik::logio;
using namespace logiotest;

namespace {

// Calls the refusal check, the header builder and the form's choice functions directly, with forms
// and mode counts made up in each test, so no log is opened. HeaderLines turns a filled form into
// the lines in file order, with the soapbox cut up as SoapboxPieces does it. The preselection
// functions turn a log's QSO counts by mode into an index into a list of contest names.
TEST(CabrilloRefusal, ContestIsCheckedBeforeCall) {
    CabrilloForm f;
    EXPECT_EQ(Refusal(f), "No Contest selected !");
    // The call is still empty, so the refusal moves on from the contest to the call.
    f.contestChosen = true;
    EXPECT_EQ(Refusal(f), "No Call given !");
    f.field[1] = "QX1AA";
    EXPECT_FALSE(Refusal(f).has_value());
}

TEST(CabrilloHeader, LinesInOrderAndOnlyForFilledFields) {
    CabrilloForm f = BasicForm("CQ-WW-CW");
    f.field[2] = " "; // blanks count as a value
    f.field[17] = "Example Road 1";
    f.field[19] = "12345 Sample Town"; // an empty middle address line leaves no gap
    // Pairs of begin and end: the first lacks its end and is written with a trailing blank, the
    // second has only an end and gives no line.
    f.offTime = {"2010-11-27 0100", "", "", "2010-11-27 0600", "", ""};
    EXPECT_EQ(HeaderLines(f),
              QStringList({"START-OF-LOG: 3.0", "CALLSIGN: QX1AA", "LOCATION:  ", "CONTEST: CQ-WW-CW",
                           "CREATED-BY: Tarvik Ver. 3.2.13  by Ulvo, QQ0XYZ", "ADDRESS: Example Road 1",
                           "ADDRESS: 12345 Sample Town", "OFFTIME: 2010-11-27 0100 "}));
}

TEST(CabrilloHeader, VersionTwoWritesOneCategoryLine) {
    CabrilloForm f = BasicForm("DARC-10");
    f.field[3] = "SINGLE-OP";
    // Neither this nor field 3 may show up, since version 2.0 takes its category from category2
    // alone.
    f.field[11] = "ROOKIE";
    f.version2 = true;
    f.category2 = "SINGLE-OP ALL LOW";
    const QStringList lines = HeaderLines(f);
    EXPECT_EQ(lines.first(), "START-OF-LOG: 2.0");
    // The filter finds every line that contains the word, so the joined text would show a leftover
    // 3.0 category line as well.
    EXPECT_EQ(lines.filter("CATEGORY").join('|'), "CATEGORY: SINGLE-OP ALL LOW");
}

TEST(CabrilloHeader, ContestNameWithoutTrailingBlanksAndValuesOnOneLine) {
    CabrilloForm f = BasicForm("CQ-WPX-SSB ");
    // CR and LF are each replaced by one blank, hence the two blanks in the expected name.
    f.field[16] = "Ann\r\nExample";
    const QStringList lines = HeaderLines(f);
    EXPECT_TRUE(lines.contains("CONTEST: CQ-WPX-SSB"));
    EXPECT_TRUE(lines.contains("NAME: Ann  Example"));
}

TEST(CabrilloHeader, SoapboxInPiecesOfSixty) {
    const QString sixty(60, 'a');
    // Pieces are counted in characters: 59 letters and this one make sixty, though they take 61
    // UTF-16 units. A cut after 60 units would split the pair.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    struct Case {
        QString text;
        QStringList pieces;
    };
    // Exactly sixty characters give one piece with no empty one after it, and an empty text gives
    // none at all.
    const Case cases[] = {
        {"", {}},
        {sixty, {sixty}},
        {sixty + "b", {sixty, "b"}},
        {"first line\r\nsecond", {"first line  second"}},
        {QString(59, 'a') + smile + "b", {QString(59, 'a') + smile, "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SoapboxPieces(c.text), c.pieces) << c.text.toStdString();
    CabrilloForm f = BasicForm("X");
    // The blank at the start of the second piece is kept, so its line has two blanks after the
    // colon.
    f.soapbox = sixty + " x";
    EXPECT_EQ(HeaderLines(f).filter("SOAPBOX:"), QStringList({"SOAPBOX: " + sixty, "SOAPBOX:  x"}));
}

TEST(CabrilloHeader, TransmitterNumberForMultiTransmitterCategories) {
    struct Case {
        bool version2;
        const char *category;
        bool numbered;
    };
    // Being a multi-operator category is not enough: MULTI-ONE is not numbered, MULTI-TWO is. The
    // last case shows that lower case counts too.
    const Case cases[] = {{false, "", false},
                          {false, "ONE", false},
                          {false, "SWL", false},
                          {false, "TWO", true},
                          {false, "LIMITED", true},
                          {false, "UNLIMITED", true},
                          {true, "SINGLE-OP ALL LOW", false},
                          {true, "MULTI-ONE", false},
                          {true, "MULTI-TWO", true},
                          {true, "MULTI-MULTI", true},
                          {true, "MULTI-LIMITED", true},
                          {true, "multi-unlimited", true}};
    for (const Case &c : cases) {
        CabrilloForm f;
        // Only the field that belongs to the version is filled, category2 for 2.0 and field 8 for
        // 3.0; the other stays empty.
        f.version2 = c.version2;
        (c.version2 ? f.category2 : f.field[8]) = c.category;
        EXPECT_EQ(TransmitterNumbered(f), c.numbered) << c.category;
    }
}

// The contest a log's QSOs are in is chosen, whatever the mode popup shows; an empty log takes
// the mode popup's.
TEST(CabrilloChoices, ContestNamesAndPreselection) {
    struct Case {
        int contest, mode;
        LogModes log;       // CW, RTTY, SSB, BPSK, FM, HELL
        const char *chosen; // "" none
    };
    // The mode with the most QSOs wins over the popup: 7 CW and 1 SSB give CW with the popup at 2.
    // At 3 CW and 3 SSB the popup decides if it shows one of the two (2 gives SSB); otherwise CW
    // is taken. Popup numbers depend on the contest: 1 is RTTY for contest 1 but SSB for contest
    // 7.
    const Case cases[] = {{0, 4, {}, "DXPEDITION"},
                          {1, 1, {}, "CQ-WW-RTTY"},
                          {1, 3, {}, ""},
                          {1, 2, {7, 0, 1, 0, 0, 0}, "CQ-WW-CW"},
                          {1, 3, {0, 0, 2, 0, 3, 0}, "CQ-WW-SSB"},
                          {1, 0, {0, 4, 0, 1, 0, 1}, "CQ-WW-RTTY"},
                          {1, 2, {3, 0, 3, 0, 0, 0}, "CQ-WW-SSB"},
                          {1, 1, {3, 0, 3, 0, 0, 0}, "CQ-WW-CW"},
                          {2, 0, {}, "ARRL-FD"},
                          {5, 2, {}, "DARC-WAEDC-SSB"},
                          {5, 0, {0, 9, 0, 0, 0, 0}, "DARC-WAEDC-RTTY"},
                          {6, 2, {}, "CQ-WPX-SSB"},
                          {6, 1, {}, "CQ-WPX-RTTY"},
                          {6, 3, {}, ""},
                          {6, 0, {0, 0, 5, 0, 0, 0}, "CQ-WPX-SSB"},
                          {7, 1, {}, "ARRL-DX-SSB"},
                          {7, 2, {5, 0, 1, 0, 0, 0}, "ARRL-DX-CW"},
                          {8, 0, {}, "ARRL-DX-CW"},
                          {8, 0, {1, 0, 5, 0, 0, 0}, "ARRL-DX-SSB"},
                          {9, 0, {}, "Unknown"},
                          {10, 0, {}, ""},
                          {99, 0, {}, ""},
                          {11, 0, {}, ""}};
    for (const Case &c : cases) {
        const QStringList names = ContestNames(c.contest);
        const int i = PreselectedContest(c.contest, c.log, c.mode);
        // An index outside the list counts as no choice, which the cases write as "".
        EXPECT_EQ(i >= 0 && i < names.size() ? names[i] : QString(), c.chosen) << c.contest << "/" << c.mode;
        for (const QString &n : names)
            EXPECT_EQ(n, n.trimmed());
    }
    // Mode names match in either case, and FT8 has no place among the six counts, so its 4 QSOs
    // are dropped.
    EXPECT_EQ(ModesOf({{"CW", 7}, {"ssb", 1}, {"FT8", 4}, {"FM", 2}}), (LogModes{7, 0, 1, 0, 2, 0}));
}

// A definition's names: the one that says the log's mode, MIXED for a log of several modes.
TEST(CabrilloChoices, DefinitionNamesByTheLogsModes) {
    const QStringList modes{"XY-DX-CW", "XY-DX-SSB", "XY-DX-RTTY", "XY-DX-MIXED"};
    const struct {
        QStringList names;
        LogModes log;
        int chosen;
    } cases[] = {
        {modes, {}, 0},
        {modes, {3, 0, 0, 0, 0, 0}, 0},
        {modes, {0, 0, 2, 0, 1, 0}, 1},
        {modes, {0, 1, 0, 2, 0, 0}, 2},
        {modes, {5, 0, 1, 0, 0, 0}, 3},
        {{"XY-DX-CW", "XY-DX-PH"}, {5, 0, 6, 0, 0, 0}, 1},
        {{"HELVETIA"}, {5, 0, 6, 0, 0, 0}, 0},
        {{}, {5, 0, 0, 0, 0, 0}, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PreselectedByName(c.names, c.log, 0), c.chosen) << c.names.join(",").toStdString();
}

TEST(CabrilloChoices, DefaultTexts) {
    EXPECT_EQ(CreatedBy(3, 2, 13), "Tarvik Ver. 3.2.13  by Ulvo, QQ0XYZ");
    EXPECT_EQ(ClaimedScoreText(1234567), "1234567");
    // No score gives an empty text rather than "0", so the field counts as not filled.
    EXPECT_EQ(ClaimedScoreText(0), "");
    // The key is built from the field's number, so renumbering the form's fields would change the
    // keys of stored values.
    EXPECT_EQ(StoredFieldKey(17), "CabField17");
    EXPECT_EQ(RowTag(25), "Begin     YYYY-MM-DD HHMM     End");
    // The empty first item lets the operator leave the category out.
    EXPECT_EQ(CategoryItems(11), QStringList({"", "ROOKIE", "TB-WIRES", "NOVICE-TECH", "OVER-50"}));
}

} // namespace
