// The row of a logged QSO: time stamp, common columns, dupe mark, the contest columns of
// every built-in contest, a definition contest's questions, and what follows the insert.
#include "tests/tarvik/contest/DefinitionTestSupport.h"

#include "tarvik/contest/PluginEngine.h"
#include "tarvik/logging/NewQso.h"

#include "common/contestdef/ContestDefinition.h"

using namespace tarvik;
using namespace tarvik::logging;

namespace {

// Puts a Country together by position. The CQ zone comes before the ITU zone and both are ints, so
// swapped arguments still compile. For kUSA they are 5 and 8: the DX pedition case reads the 5
// back from cq, and the empty IARU exchange reads the 8 back from numrx. Cntry is the same for
// each country built here, so it tells none of them apart.
Country Of(const char *dxcc, const char *cnt, int cq, int itu) {
    Country c;
    c.DXCC = dxcc;
    c.Cnt = cnt;
    c.Zone = cq;
    c.ITU = itu;
    c.Cntry = "Somewhere";
    return c;
}

const Country kUSA = Of("W", "NA", 5, 8);
const Country kGermany = Of("DL", "Eu", 14, 28);

// A test calls Open first, then changes owner, radio or rules as it likes, then calls Prepare, and
// calls Store only when a later QSO has to find this one in the log. Prepare by itself writes
// nothing to the log, so a test may repeat it for the same entry.
class NewQsoTest : public contesttest::ScoringTest {
protected:
    // The country is passed in and not looked up from the call, so a German call needs kGermany
    // given explicitly. The time stamp is fixed, which makes every prepared row carry the same
    // datetime.
    NewQso Prepare(const EntryValues &e, const Country &country = kUSA) {
        return PrepareQso(e, radio, owner, "2024-03-16 10:00:00", country, scoring, multi, rules);
    }
    // The scoring's context and the owner say alike whether the own station is German, as the
    // window's state gives both.
    void Open(int contest, bool dl = true) {
        // The DL flag has to be in the context before OpenLog receives it; the owner gets the same
        // value below.
        tarvik::ContestContext ctx = contesttest::OwnDL(contest);
        ctx.DL = dl;
        contesttest::ScoringTest::OpenLog(ctx);
        // Open leaves autoInc and pluginContest alone, so a value set earlier in the same test
        // survives a second Open, and tests that need them set them after this call.
        owner.contestIdx = contest;
        owner.dl = dl;
        owner.myCQ = 14;
        owner.myLocator = "JO31AB";
        owner.station = "Station 1";
        owner.op = "DL1OP";
    }
    // Stores a prepared row as the window does and lets the scoring take it in.
    void Store(const NewQso &n) {
        // A failed assertion leaves only this helper, so Refresh is skipped but the calling test
        // goes on. LastRowID belongs to the latest insert, so nothing may be inserted between
        // these two lines.
        ASSERT_TRUE(db.InsertRecord("logbook", n.row));
        scoring.Refresh(db.LastRowID());
    }
    // The received and the sent report differ (599 and 579, or 59 and 57 on phone), so a row that
    // mixes up the two columns fails the test.
    static EntryValues Entry(const char *call, const char *rx = "", const char *tx = "",
                             const char *band = "20m", const char *mode = "CW") {
        EntryValues e;
        e.call = call;
        e.band = band;
        e.mode = mode;
        // SSB and FM get two-digit reports; any other mode, RTTY included, gets three digits.
        const bool phone = QString(mode) == "SSB" || QString(mode) == "FM";
        e.rstRX = phone ? "59" : "599";
        e.rstTX = phone ? "57" : "579";
        e.numRX = rx;
        e.numTX = tx;
        return e;
    }
    RadioValues radio;
    LogOwner owner;
    Plugin::Rules rules;
};

TEST(QsoTimeStamp, MovesTheClockByBothOffsets) {
    const QDateTime local(QDate(2024, 3, 16), QTime(0, 30, 0));
    // The first offset is in minutes and is subtracted: 00:30 less 60 minutes is 23:30 of the day
    // before.
    EXPECT_EQ(QsoTimeStamp(local, 60, 0), "2024-03-15 23:30:00");
    EXPECT_EQ(QsoTimeStamp(local, 0, 0), "2024-03-16 00:30:00");
    // A negative minute offset moves the time forward, and the second offset is in seconds and is
    // added: 00:30:00 plus 120 minutes plus 45 seconds is 02:30:45.
    EXPECT_EQ(QsoTimeStamp(local, -120, 45), "2024-03-16 02:30:45");
    // The seconds carry through minute, day and year: 23:59:50 plus 15 seconds falls in the next
    // year.
    EXPECT_EQ(QsoTimeStamp(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 50)), 0, 15), "2025-01-01 00:00:05");
}

TEST_F(NewQsoTest, CommonColumns) {
    Open(kWPX);
    radio.avfo = "14025.500";
    // The call goes in with small letters; both the row and the QSO object must hold it in
    // capitals.
    const NewQso n = Prepare(Entry("w1aw", "1"));
    EXPECT_EQ(n.row.Column("datetime"), "2024-03-16 10:00:00");
    EXPECT_EQ(n.row.Column("callsign"), "W1AW");
    EXPECT_EQ(n.row.Column("band"), "20m");
    EXPECT_EQ(n.row.Column("mode"), "CW");
    EXPECT_EQ(n.row.Value("rstrx").IntegerValue(), 599);
    EXPECT_EQ(n.row.Value("rsttx").IntegerValue(), 579);
    EXPECT_EQ(n.row.Column("qrgrx"), "14025.500");
    // Has tells a column that was never set from one set to an empty text, which Column alone
    // would not show. A QSO that is no dupe leaves doub unset.
    EXPECT_FALSE(n.row.Has("qrgtx"));
    EXPECT_FALSE(n.row.Has("doub"));
    EXPECT_EQ(n.row.Column("dxcc"), "W");
    EXPECT_EQ(n.row.Column("cnt"), "NA");
    EXPECT_EQ(n.row.Column("trcvr"), "Station 1");
    EXPECT_EQ(n.row.Column("op"), "DL1OP");
    EXPECT_EQ(n.q.Callsign, "W1AW");
}

TEST_F(NewQsoTest, FrequenciesAboveTheBottomOfTopBandOnly) {
    Open(kWPX);
    struct Case {
        QString a, b;
        bool split;
        bool rx, tx;
    };
    // The two frequencies are judged separately. 1800 itself is not stored while 1800.1 is, and a
    // text that is no number counts as no frequency. The transmit column also needs split: in the
    // third case B is 7010, but without split qrgtx stays unset.
    for (const Case &c :
         {Case{"", "", false, false, false}, Case{"1800", "1800.1", true, false, true},
          Case{"1800.1", "7010", false, true, false}, Case{"abc", "7010", true, false, true}}) {
        radio = {c.a, c.b, c.split, 0};
        const NewQso n = Prepare(Entry("W1AW", "1"));
        EXPECT_EQ(n.row.Has("qrgrx"), c.rx) << c.a.toStdString();
        EXPECT_EQ(n.row.Has("qrgtx"), c.tx) << c.b.toStdString();
        // The QSO object follows the row: it holds the frequency as given when the column is set,
        // and an empty text otherwise.
        EXPECT_EQ(n.q.QRGRX, c.rx ? c.a : QString());
    }
}

TEST_F(NewQsoTest, UnknownCountryStoresAnEmptyEntity) {
    Open(kWPX);
    // Only the entity is emptied for an unknown country; the continent keeps its question marks.
    const NewQso n = Prepare(Entry("QQ1X", "1"), Of("??", "??", 0, 0));
    EXPECT_EQ(n.row.Column("dxcc"), "");
    EXPECT_EQ(n.row.Column("cnt"), "??");
}

TEST_F(NewQsoTest, DupesOverEveryStationAndByContestRule) {
    Open(kWPX);
    // The dupe check sees a QSO only after it is stored and taken in by the scoring, so this step
    // must come before the checks below.
    Store(Prepare(Entry("W1AW", "1")));
    owner.station = "Station 2"; // another station's QSO counts the same
    EXPECT_TRUE(Prepare(Entry("W1AW", "2")).dupe);
    // A dupe is marked, not refused: the row is still complete and carries the mark in doub, as
    // the QSO object does in doubble.
    EXPECT_EQ(Prepare(Entry("W1AW", "2")).row.Column("doub"), "double");
    EXPECT_EQ(Prepare(Entry("W1AW", "2")).q.doubble, "double");
    // In this contest a QSO is a dupe only on the same band and in the same mode, so a change of
    // either one makes it count as new.
    EXPECT_FALSE(Prepare(Entry("W1AW", "2", "", "20m", "SSB")).dupe);
    EXPECT_FALSE(Prepare(Entry("W1AW", "2", "", "40m")).dupe);
    // A quote in the call is no call: nothing is asked of the log for it.
    const NewQso quoted = Prepare(Entry("W1AW' OR '1'='1", "2"));
    // The assertion must stop the test here, because the next line reads through the optional.
    ASSERT_TRUE(quoted.refused);
    EXPECT_EQ(quoted.refused->part, QsoPart::Call);
    EXPECT_TRUE(quoted.row.Column("callsign").isEmpty());

    Open(kVHF);
    EntryValues first = Entry("DL1AB", "1", "1", "2m", "CW");
    first.rxLocator = "JO31AB";
    Store(Prepare(first, kGermany));
    // The VHF contest ignores the mode: CW and then SSB with the same call, band and locator is a
    // dupe, where the WPX case above was not.
    EntryValues again = Entry("DL1AB", "2", "2", "2m", "SSB");
    again.rxLocator = "JO31AB";
    EXPECT_TRUE(Prepare(again, kGermany).dupe);
}

// The contest columns of each built-in contest (unset columns are absent). Every contest with an
// exchange sets its note and multiplier columns, empty where it has nothing for them, as every
// other path sets them.
TEST_F(NewQsoTest, ContestColumns) {
    struct Case {
        const char *what;
        int contest;
        bool dl;
        bool autoInc;
        Country country;
        const char *rx, *tx, *loc;
        // The key is a column name and the value its expected text; columns left out of the map
        // are not checked.
        std::map<QString, QString> expect; // "-": not set
    };
    // An empty WWDX zone is filled from the country (14), a typed 5 goes to both numrx and cq, and
    // the typed sent 3 gives way to the owner's zone 14. Serials are padded to three digits but
    // not cut: 7 becomes 007, 1000 stays. WAG pads the received number only from Germany to a
    // station abroad. On VHF each side's locator follows its serial, and m1 keeps the first four
    // characters, JN48 of JN48CD.
    const std::vector<Case> cases = {
        {"DX pedition",
         kDXpedition,
         true,
         false,
         kUSA,
         "hello",
         "",
         "",
         {{"note", "hello"}, {"cq", "5"}, {"numtx", "-"}, {"numrx", "-"}, {"points", "-"}, {"m1", "-"}}},
        {"WWDX empty zone",
         kWWDX,
         true,
         false,
         Of("W", "NA", 14, 8),
         "",
         "3",
         "",
         {{"numtx", "14"}, {"numrx", "14"}, {"cq", "14"}, {"note", ""}}},
        {"WWDX zone given",
         kWWDX,
         true,
         false,
         Of("W", "NA", 14, 8),
         "5",
         "3",
         "",
         {{"numtx", "14"}, {"numrx", "5"}, {"cq", "5"}}},
        {"Field Day",
         kFieldDay,
         true,
         false,
         kUSA,
         "1A EPA",
         "2B",
         "",
         {{"numtx", "2B"}, {"numrx", "1A EPA"}, {"m1", ""}, {"m2", ""}}},
        {"IARU empty", kIARU, true, false, kUSA, "", "28", "", {{"numrx", "8"}, {"m2", ""}, {"note", ""}}},
        {"WAG from DL to W",
         kWAG,
         true,
         false,
         kUSA,
         "7",
         "F12",
         "",
         {{"numrx", "007"}, {"numtx", "F12"}, {"note", ""}}},
        {"WAG from DL to DL", kWAG, true, false, kGermany, "F12", "B01", "", {{"numrx", "F12"}}},
        {"WAG outside DL", kWAG, false, false, kGermany, "7", "001", "", {{"numrx", "7"}}},
        {"WAEDC", kWAEDC, true, false, kUSA, "1000", "1", "", {{"numtx", "001"}, {"numrx", "1000"}}},
        {"WPX", kWPX, true, false, kUSA, "12", "7", "", {{"numtx", "007"}, {"numrx", "012"}}},
        {"ARRL DX", kARRLDXSide, true, false, kUSA, "MA", "100", "", {{"numrx", "MA"}, {"m2", ""}}},
        {"Unsupported counting",
         kUnsupported,
         true,
         true,
         kUSA,
         "x",
         "5",
         "",
         {{"numtx", "005"}, {"m1", ""}, {"m2", ""}, {"points", "-"}}},
        {"Unsupported", kUnsupported, true, false, kUSA, "x", "5", "", {{"numtx", "5"}}},
        {"VHF",
         kVHF,
         true,
         false,
         kGermany,
         "3",
         "12",
         "JN48CD",
         {{"numtx", "012 JO31AB"}, {"numrx", "003 JN48CD"}, {"m1", "JN48"}, {"m2", ""}}},
    };
    for (const Case &c : cases) {
        Open(c.contest, c.dl);
        // This has to follow Open, which does not reset autoInc; setting it for each case keeps
        // one case's value out of the next.
        owner.autoInc = c.autoInc;
        EntryValues e =
            Entry(c.contest == kVHF ? "DL1AB" : "W1AW", c.rx, c.tx, c.contest == kVHF ? "2m" : "20m");
        e.rxLocator = c.loc;
        const NewQso n = Prepare(e, c.country);
        for (const auto &[column, value] : c.expect) {
            // The dash must be tested before Column is read, since it asks for an unset column and
            // is not a value to compare.
            if (value == "-")
                EXPECT_FALSE(n.row.Has(column)) << c.what << " " << column.toStdString();
            else
                EXPECT_EQ(n.row.Column(column), value) << c.what << " " << column.toStdString();
        }
    }
}

TEST_F(NewQsoTest, BuiltInMultiplierAndPoints) {
    Open(kWPX);
    NewQso first = Prepare(Entry("W1AW", "1"));
    EXPECT_EQ(first.row.Column("m1"), "W1");
    EXPECT_GT(first.row.Value("points").IntegerValue(), 0);
    Store(first);
    // The first QSO brought the multiplier W1. Once it is stored, the same call gives neither
    // multiplier nor points.
    const NewQso again = Prepare(Entry("W1AW", "2"));
    EXPECT_EQ(again.row.Column("m1"), "");
    EXPECT_EQ(again.row.Value("points").IntegerValue(), 0); // a dupe scores nothing
}

// A definition whose multiplier is a state of the received exchange, from a list.
Plugin::Rules StateRules(int rxNumber) {
    // rxNumber chooses how the received exchange is read: with 1 the whole text is the state, with
    // 2 a serial stands before it, as in "123 NY".
    Plugin::Rules r = contesttest::RulesOf([rxNumber](contestdef::ContestDefinition &d) {
        d.RXNumber = rxNumber;
        d.Multi_1 = 2; // rprt
        d.MultiPerBand = true;
        contesttest::WeighAllBands(d, 1);
        d.MultiTableName = "States";
        d.MultiTableTwoName = "Not used";
    });
    // The list is set on the finished rules, not in the definition. List1Max is one less than the
    // number of entries, so a longer list needs both lines changed.
    r.ShortMultiList = {"MA", "NY", "CT"};
    r.List1Max = 2;
    return r;
}

class DefinitionQso : public NewQsoTest {
protected:
    void OpenDefinition(const Plugin::Rules &r) {
        // The member has to be filled first: Prepare passes it to PrepareQso and the engine below
        // is built from it, so both judge a QSO by the same rules. The engine is handed to the
        // scoring only after Open has opened the log.
        rules = r;
        Open(kDefinitionFile);
        owner.pluginContest = true;
        scoring.SetDefinitionRules(std::make_shared<Plugin::Engine>(rules));
    }
};

TEST_F(DefinitionQso, ValidMultiplierAsksNothing) {
    OpenDefinition(StateRules(1));
    const NewQso n = Prepare(Entry("W1AW", "NY", "001"), kUSA);
    EXPECT_TRUE(n.questions.empty());
    EXPECT_EQ(n.row.Column("numrx"), "NY");
    EXPECT_EQ(n.row.Column("numtx"), "001");
    EXPECT_EQ(n.row.Column("m1"), "NY");
    EXPECT_EQ(n.row.Column("note"), "");
    // The exchange gives no zone here, so cq comes from the country.
    EXPECT_EQ(n.row.Value("cq").IntegerValue(), 5);
    EXPECT_TRUE(n.row.Has("points"));
}

// The doubtful multiplier is a question for the operator; the row is the one stored once he
// answers OK.
TEST_F(DefinitionQso, DoubtfulMultiplierIsPutToTheOperator) {
    OpenDefinition(StateRules(1));
    const NewQso n = Prepare(Entry("W1AW", "XX"), kUSA);
    EXPECT_EQ(n.questions, std::vector<Question>{Question::Multiplier});
    EXPECT_EQ(n.row.Column("numrx"), "XX");
    EXPECT_EQ(n.row.Column("callsign"), "W1AW");
    EXPECT_TRUE(n.row.Has("points"));
    EXPECT_EQ(QuestionText(Question::Multiplier),
              "Multiplier seems to be wrong!\nDo you want to save the QSO?");
    EXPECT_EQ(QuestionText(Question::State), "State seems to be wrong!\nDo you want to save the QSO?");
}

TEST_F(DefinitionQso, SerialAndFixedPartValidatesThePartAfterTheBlank) {
    OpenDefinition(StateRules(2));
    const NewQso n = Prepare(Entry("W1AW", "123 NY"), kUSA);
    EXPECT_TRUE(n.questions.empty());
    // The row keeps the exchange whole, while the multiplier is only the part after the blank.
    EXPECT_EQ(n.row.Column("numrx"), "123 NY");
    EXPECT_EQ(n.row.Column("m1"), "NY");
    EXPECT_EQ(Prepare(Entry("W1AW", "123 XX"), kUSA).questions, std::vector<Question>{Question::Multiplier});
}

TEST(AfterInsert, NextSentNumber) {
    LogOwner o;
    Plugin::Rules r;
    struct Case {
        int contest;
        bool dl, autoInc;
        const char *sent, *next;
    };
    // Serials count up and outgrow three digits (999 gives 1000), and an empty text starts at 001.
    // What is no serial stays as sent: the WWDX zone, or F12 from a German station in WAG. The
    // unsupported contest counts because autoInc is on, and pads 7 to 008.
    for (const Case &c : {Case{kWAEDC, false, false, "015", "016"}, Case{kWPX, false, false, "999", "1000"},
                          Case{kWAG, true, false, "F12", "F12"}, Case{kWAG, false, false, "099", "100"},
                          Case{kVHF, true, false, "", "001"}, Case{kWWDX, false, false, "14", "14"},
                          Case{kUnsupported, false, true, "7", "008"}}) {
        o.contestIdx = c.contest;
        o.dl = c.dl;
        o.autoInc = c.autoInc;
        EXPECT_EQ(NextSentNumber(c.sent, o, r), c.next) << c.contest;
    }
    // A definition's exchange of a serial and a fixed part; counting first when AutoInc is on.
    o = LogOwner();
    o.contestIdx = kDefinitionFile;
    o.pluginContest = true;
    o.myNum = "NY";
    r.TxNumberType = 2;
    // Only the serial moves on; the fixed part after the blank is kept.
    EXPECT_EQ(NextSentNumber("007 NY", o, r), "008 NY");
    o.autoInc = true;
    EXPECT_EQ(NextSentNumber("007 NY", o, r), "009 NY");
}

TEST(AfterInsert, FrequencyTheLanHears) {
    // The frequency is cut to one decimal. Without split it is the first one; with split the
    // fourth value decides, where 12 and 1 give the second frequency and 2 gives the first. With
    // no frequency at all the band name is sent instead.
    EXPECT_EQ(LanFrequency({"14025.500", "14030.000", false, 12}, "20m"), "14025.5");
    EXPECT_EQ(LanFrequency({"14025.500", "14030.000", true, 12}, "20m"), "14030.0");
    EXPECT_EQ(LanFrequency({"14025.500", "14030.000", true, 1}, "20m"), "14030.0");
    EXPECT_EQ(LanFrequency({"14025.500", "14030.000", true, 2}, "20m"), "14025.5");
    EXPECT_EQ(LanFrequency({"", "", false, 0}, "20m"), "20m");
    EXPECT_EQ(DefaultReport("FM"), "59");
    EXPECT_EQ(DefaultReport("RTTY"), "599");
}

} // namespace
