// A definition contest's sent exchange, its main-window layout and the column widths kept in
// its file.
#include "tarvik/contest/PluginLayout.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/plist/plist.h"
#include "tests/common/TestSupport.h"

#include <QFile>

namespace {

// Multi1 is emptied when there are no multipliers, whatever was passed. RXFixedName is always
// "Canton", the heading the tests expect where Multi1 is "rprt".
Plugin::Rules Rules(int modes, int multis, int tx, int rx, const QString &multi1 = "rprt") {
    Plugin::Rules r;
    r.NumberOfModes = modes;
    r.NumberOfMultis = multis;
    r.TxNumberType = tx;
    r.RxNumberType = rx;
    r.Multi1 = multis > 0 ? multi1 : QString();
    r.RXFixedName = "Canton";
    return r;
}

} // namespace

// QString lives in the global namespace, so GoogleTest finds this printer just there, outside the
// unnamed namespace above. The quotes make a trailing blank such as in "001 " visible.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

TEST(PluginExchange, NextFromTheLog) {
    struct Case {
        // 0 sends the serial number, 1 the station's own text, 2 both with a blank between; any
        // other kind gives an empty exchange.
        int kind;
        int serial;
        const char *myNum;
        const char *expected;
    };
    // Numbers are padded to three digits and grow beyond that: 1 gives "001", 1000 stays "1000".
    // Kind 2 keeps its blank even when the own text is empty.
    const Case cases[] = {
        {0, 1, "OH", "001"}, {0, 1000, "", "1000"}, {2, 42, "OH", "042 OH"}, {2, 1, "", "001 "},
        {1, 7, "OH", "OH"},  {1, 7, "", ""},        {-1, 7, "OH", ""},       {5, 7, "OH", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.myNum);
        // Counts the calls of the serial callback. It must run exactly once for the kinds that
        // send a number and not at all for the others, so that no serial is asked for in vain.
        int asked = 0;
        const QString got = Plugin::GetNextTxNumber(
            c.kind,
            [&] {
                ++asked;
                return c.serial;
            },
            QString(c.myNum));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(asked, c.kind == 0 || c.kind == 2 ? 1 : 0);
    }
}

// This overload counts on from the text last sent instead of asking the log for a serial.
TEST(PluginExchange, NextFromTheOneJustSent) {
    struct Case {
        int kind;
        const char *current;
        const char *myNum;
        const char *expected;
    };
    // The number at the start of the text counts: "041 OH" gives "042", while "AB12" and an empty
    // text start again at "001". Kind 2 puts the own text in place of whatever followed, so "041
    // XY" becomes "042 OH". Kind -1 hands the current text back, where the callback overload
    // returns an empty one. An overlong number is capped before one is added instead of wrapping
    // round.
    const Case cases[] = {
        {0, "007", "", "008"},
        {0, "099", "", "100"},
        {0, "999", "", "1000"},
        {0, "1000", "", "1001"},
        {0, "", "", "001"},
        {0, "AB12", "", "001"},
        {0, "041 OH", "", "042"},
        {0, "12.5", "", "013"},
        {2, "041 OH", "OH", "042 OH"},
        {2, "041", "OH", "042 OH"},
        {2, "041 XY", "OH", "042 OH"},
        {2, "041", "", "042 "},
        {1, "041", "OH", "OH"},
        {1, "041", "", ""},
        {-1, "041 OH", "OH", "041 OH"},
        {0, "99999999999999999999999", "", "1000000000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " '" + c.current + "'");
        EXPECT_EQ(Plugin::GetNextTxNumber(c.kind, QString(c.current), QString(c.myNum)), c.expected);
    }
}

TEST(PluginExchange, TheLoadedDefinitionsKind) {
    // The overloads without a kind take it from the global model, so the test starts from the
    // cleared state, where the kind is -1.
    Plugin::DeInit();
    EXPECT_EQ(Plugin::GetNextTxNumber(QString("041 OH"), QString("OH")), "041 OH");
    EXPECT_EQ(Plugin::GetNextTxNumber([] { return 5; }, QString("OH")), "");
    // Set straight in the model; no definition file is needed for the kind to take effect.
    Plugin::Model().TxNumberType = 2;
    EXPECT_EQ(Plugin::GetNextTxNumber(QString("041 OH"), QString("OH")), "042 OH");
    EXPECT_EQ(Plugin::GetNextTxNumber([] { return 5; }, QString("OH")), "005 OH");
    // The model outlives this test, so kind 2 must not stay behind for the next one.
    Plugin::DeInit();
}

TEST(PluginLayout, StatisticsHeadingsAndLayoutCode) {
    struct Case {
        int modes;
        int multis;
        const char *multi1;
        QStringList headings; // columns 1..5; "" for a heading left as it is
        int listMode;         // 0: left as it is
    };
    // The pair of modes and multipliers picks the layout code, from 3/1 for code 1 down to 1/0 for
    // code 8. A column for "rprt" is headed with RXFixedName, one for "dxcc" in any case with
    // "DXCC". With one mode and five multipliers just the first and last headings are set and the
    // code is left alone; with no modes nothing is set.
    const Case cases[] = {
        {3, 1, "rprt", {"CW", "Digi", "SSB", "Multis", "Total"}, 1},
        {3, 0, "", {"CW", "Digi", "SSB", "Points", "Total"}, 2},
        {2, 2, "rprt", {"CW", "SSB", "Canton", "DXCC", "Total"}, 3},
        {2, 1, "dxcc", {"CW", "SSB", "DXCC", "Points", "Total"}, 4},
        {2, 1, "rprt", {"CW", "SSB", "Canton", "Points", "Total"}, 4},
        {2, 0, "", {"CW", "SSB", "Points", "Dupes", "Total"}, 5},
        {1, 2, "rprt", {"QSOs", "Canton", "DXCC", "Points", "Total"}, 6},
        {1, 1, "DXCC", {"QSOs", "DXCC", "Points", "Dupes", "Total"}, 7},
        {1, 0, "", {"QSOs", "----", "Points", "Dupes", "Total"}, 8},
        {1, 5, "", {"QSOs", "", "", "", "Total"}, 0},
        {0, 1, "", {"", "", "", "", ""}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.modes) + "/" + std::to_string(c.multis));
        Plugin::Rules r = Rules(c.modes, c.multis, 0, 0, c.multi1);
        const Plugin::MainLayout m = Plugin::ComputeMainLayout(r);
        QStringList got;
        // The array is indexed by column number, so slot 0 isn't looked at. A heading without a
        // value reads as "", like in the table.
        for (int col = 1; col <= 5; ++col)
            got << m.statHeadings[size_t(col)].value_or(QString());
        EXPECT_EQ(got, c.headings);
        // The codes in use start at 1, so 0 can stand for "no value" without hiding a wrong code.
        EXPECT_EQ(m.qsoListMode.value_or(0), c.listMode);
    }
}

TEST(PluginLayout, ListColumnsAndExchangeFields) {
    struct Case {
        Plugin::Rules rules;
        const char *widths;
        const char *col6, *col8, *col10;
        bool txReadOnly;
    };
    // An exchange kind of 2 widens its column from 35 to 55 and adds "Num" to the heading. The
    // third width is 149 without multipliers; in the case with one multiplier 40 of it goes to
    // column 10, leaving 109. With no multiplier column 10 keeps the heading "Multi1" but has
    // width 0. The sent exchange is read-only for kind 1 alone, where it is fixed text.
    const Case cases[] = {
        {Rules(1, 0, 1, 0), "0,140,149,47,40,0,35,0,35,30,0,0,0,0,0,0,0,0,76,0,0,", "TX", "RX", "Multi1",
         true},
        {Rules(3, 2, 2, 2), "0,140,109,47,40,0,55,0,55,30,40,40,0,0,0,0,0,0,76,0,0,", "TX Num", "RX Num",
         "M1", false},
        {Rules(3, 2, 1, 2), "0,140,49,47,40,0,35,0,55,30,40,40,0,0,0,0,0,0,76,0,0,", "TX", "RX Num", "M1",
         true},
        {Rules(1, 1, 0, 0, "DxCc"), "0,140,109,47,40,0,35,0,35,30,40,0,0,0,0,0,0,0,76,0,0,", "TX", "RX",
         "DXCC", false},
        // No definition loaded: no sent-exchange column of its own until room is left.
        {Rules(0, 0, -1, -1), "0,140,149,47,40,0,35,0,35,30,0,0,0,0,0,0,0,0,76,0,0,", "TX", "RX", "Multi1",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.widths);
        const Plugin::MainLayout m = Plugin::ComputeMainLayout(c.rules);
        EXPECT_EQ(m.log.widths, c.widths);
        EXPECT_EQ(m.history.widths, c.widths);
        // Fatal, as the headings are read up to index 21 below.
        ASSERT_EQ(m.log.count, 22);
        ASSERT_EQ(m.log.headings.size(), 22);
        EXPECT_EQ(m.log.headings[6], c.col6);
        EXPECT_EQ(m.log.headings[8], c.col8);
        EXPECT_EQ(m.log.headings[10], c.col10);
        EXPECT_EQ(m.log.headings[21], "Area");
        EXPECT_EQ(m.log.headings, m.history.headings);
        EXPECT_EQ(m.txReadOnly, c.txReadOnly);
    }
    // Mode is centred in the recent-QSO list only.
    const Plugin::MainLayout m = Plugin::ComputeMainLayout(Rules(2, 1, 0, 0));
    // The entries are compared as whole values, so column, alignment and the third number must all
    // match for the search to find it.
    const Plugin::ColumnAlign mode{4, Plugin::AlignCenter, 0};
    EXPECT_NE(std::find(m.log.aligns.begin(), m.log.aligns.end(), mode), m.log.aligns.end());
    EXPECT_EQ(std::find(m.history.aligns.begin(), m.history.aligns.end(), mode), m.history.aligns.end());
    EXPECT_EQ(m.log.aligns.front(), (Plugin::ColumnAlign{3, Plugin::AlignRight, -3}));
}

TEST(PluginLayout, Masks) {
    struct Case {
        bool txOnly, rxOnly;
        const char *tx, *rx;
    };
    // The received field has room for a report and the exchange's words; the check of the
    // contest refuses what is no number where both flags ask for numbers.
    const char *received = tarvik::contests::kReceived;
    // The sent mask follows TXNumbersOnly alone, and the received mask is the same for all four
    // combinations of the flags.
    const Case cases[] = {{true, true, "999999", received},
                          {true, false, "999999", received},
                          {false, true, ">&&&&&&", received},
                          {false, false, ">&&&&&&", received}};
    for (const Case &c : cases) {
        Plugin::Rules r = Rules(1, 0, 0, 0);
        r.TXNumbersOnly = c.txOnly;
        r.RXNumbersOnly = c.rxOnly;
        const Plugin::MainLayout m = Plugin::ComputeMainLayout(r);
        EXPECT_EQ(m.txMask, c.tx);
        EXPECT_EQ(m.rxMask, c.rx);
    }
}

// Init fills a model shared by the whole process, so every test here clears it again in TearDown.
class PluginWidths : public testsupport::ScratchTest {
protected:
    void TearDown() override { Plugin::DeInit(); }

    // Loads a definition file with a foreign key and returns its path.
    QString LoadDefinition() {
        // EXPECT is used throughout instead of ASSERT, because the fatal macros can't be used in a
        // function that returns a value.
        contestdef::ContestDefinition d;
        d.AppVersion = "2.1.0";
        d.ContestName = "Widths";
        const QString path = scratch.File("w.plist");
        EXPECT_TRUE(contestdef::SaveDefinition(d, path).ok());
        {
            // The additional key goes in through plist after SaveDefinition, as ContestDefinition
            // has no part in it. The block ends the object before Init reads the file.
            plist doc(path);
            doc.root->SetString("Foreign", "kept");
            doc.Save();
        }
        EXPECT_TRUE(Plugin::Init("w.plist", scratch.Path()).ok());
        return path;
    }
};

TEST_F(PluginWidths, WrittenIntoTheLoadedFileOnly) {
    const QString path = LoadDefinition();
    // A reference to the global model, so the widths set here belong to the definition Init has
    // just loaded, including the path they are written to.
    Plugin::Rules &r = Plugin::Model();
    r.ListStatWidth = "10,20,";
    r.ListMainLogWidth = "0,140,";
    r.ListLogHistoryWidth = "0,150,";
    ASSERT_TRUE(Plugin::WriteWidths(r));

    const contestdef::ReadResult back = contestdef::ReadDefinition(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.definition.ListStatWidth, QString("10,20,"));
    EXPECT_EQ(back.definition.ListMainLogWidth, QString("0,140,"));
    EXPECT_EQ(back.definition.ListLogHistoryWidth, QString("0,150,"));
    // This width was never set in the model and has to come back empty.
    EXPECT_EQ(back.definition.ListLogLogWidth, QString(""));
    EXPECT_EQ(back.definition.ContestName, "Widths");
    plist doc(path);
    // The foreign key shows that the widths are put into the existing file; writing a fresh
    // definition over it would drop the key.
    EXPECT_EQ(doc.root->GetString("Foreign", ""), "kept");

    // Read back by the next load.
    ASSERT_TRUE(Plugin::Init("w.plist", scratch.Path()).ok());
    EXPECT_EQ(Plugin::Model().ListMainLogWidth, "0,140,");
}

TEST_F(PluginWidths, NothingWrittenWithoutALoadedDefinition) {
    const QString path = LoadDefinition();
    // A copy, so that the same loaded rules can be tried against each state of the file in turn.
    Plugin::Rules copy = Plugin::Model();

    // Removed meanwhile.
    QFile::rename(path, path + ".away");
    EXPECT_FALSE(Plugin::WriteWidths(copy));
    // The failed write must not create a new file holding nothing but widths.
    EXPECT_FALSE(QFile::exists(path));
    QFile::rename(path + ".away", path);

    // Replaced by something that is no definition: left byte for byte.
    const QByteArray garbage = "no property list at all\n";
    scratch.Write("w.plist", garbage);
    EXPECT_FALSE(Plugin::WriteWidths(copy));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), garbage);

    // Cut short since it was loaded (no whole property list any more): left byte for byte, so
    // that the cut stays to be seen.
    {
        QFile::remove(path);
        contestdef::ContestDefinition d;
        d.ContestName = "Widths";
        ASSERT_TRUE(contestdef::SaveDefinition(d, path).ok());
        const QByteArray whole = testsupport::FileBytes(path);
        // Half the file has a valid beginning but no closing tags, which sets this case apart from
        // the garbage above.
        const QByteArray cut = whole.left(whole.size() / 2);
        scratch.Write("w.plist", cut);
        EXPECT_FALSE(Plugin::WriteWidths(copy));
        EXPECT_EQ(testsupport::FileBytes(path), cut);
    }

    // A rules model that was never loaded names no file to write.
    Plugin::Rules never;
    never.file = path;
    EXPECT_FALSE(Plugin::WriteWidths(never));
}

TEST_F(PluginWidths, AnEntryOfAnotherTypeStaysTheOthersAreWritten) {
    const QString path = LoadDefinition();
    {
        plist doc(path);
        // The string entry is taken out first, so that the key comes back as an integer and no
        // longer has the type WriteWidths expects.
        doc.root->Remove("ListStatWidth");
        doc.root->SetInteger("ListStatWidth", 5);
        doc.Save();
    }
    // The model was loaded before the file was changed, so it knows nothing of the new type.
    Plugin::Model().ListStatWidth = "1,2,";
    Plugin::Model().ListMainLogWidth = "3,4,";
    // Skipping one entry still counts as success; the integer is kept and the other width arrives.
    EXPECT_TRUE(Plugin::WriteWidths(Plugin::Model()));
    plist doc(path);
    EXPECT_EQ(doc.root->GetType("ListStatWidth"), "integer");
    EXPECT_EQ(doc.root->GetString("ListMainLogWidth", ""), "3,4,");
}
