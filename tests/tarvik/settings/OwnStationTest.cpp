// The own station's contest exchange: the info rows per contest, what a
// typed own call proposes, and the log's `prefs` rows a save stores.
#include "tarvik/settings/OwnStation.h"

#include "framework/gui/Dialogs.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tests/common/TestSupport.h"

#include <map>

namespace {

using namespace tarvik::settings;
using tarvik::MainState;

// Joins the rows in the order given, so one comparison also catches a wrong order, a missing row
// and a row too many.
QString Rows(const QList<DBModul::PrefsRow> &rows) {
    QStringList out;
    for (const auto &[entry, value] : rows)
        out << entry + "=" + value;
    return out.join(' ');
}

// One filled form goes through all contests, so a row shows which field it comes from. Contest 2
// stores info[1] first and then multiIndex, contest 4 puts DL or DX in front, contest 9 stores the
// check box as 1, and contest 99 stores the third field as Fixed_Number. The call loses its outer
// spaces.
TEST(OwnStation, PrefsRowsByContest) {
    OwnStationForm f;
    f.call = " DL1ABC ";
    f.locator = "JO62qm";
    f.info = {"A0", "B1", "C2"};
    f.multiIndex = 2;
    f.incChecked = true;
    const struct {
        int contest;
        bool german;
        const char *rows;
    } cases[] = {
        {0, false, "MyCall=DL1ABC MyLocator=JO62qm"},
        {1, false, "MyCall=DL1ABC MyInfo_1=A0 MyInfo_2=B1 MyInfo_3=C2 MyLocator=JO62qm"},
        {2, false, "MyCall=DL1ABC MyInfo_1=B1 MyInfo_2=2 MyLocator=JO62qm"},
        {3, false, "MyCall=DL1ABC MyInfo_1=A0 MyInfo_2=B1 MyInfo_3=C2 MyLocator=JO62qm"},
        {4, true, "MyCall=DL1ABC MyInfo_1=DL MyInfo_2=A0 MyLocator=JO62qm"},
        {4, false, "MyCall=DL1ABC MyInfo_1=DX MyLocator=JO62qm"},
        {5, false, "MyCall=DL1ABC MyInfo_1=A0 MyLocator=JO62qm"},
        {6, false, "MyCall=DL1ABC MyInfo_1=A0 MyInfo_2=B1 MyLocator=JO62qm"},
        {7, false, "MyCall=DL1ABC MyInfo_1=A0 MyLocator=JO62qm"},
        {9, false, "MyCall=DL1ABC MyInfo_1=1 MyLocator=JO62qm"},
        {10, false, "MyCall=DL1ABC MyLocator=JO62qm"},
        {99, false, "MyCall=DL1ABC MyInfo_1=A0 MyInfo_2=B1 Fixed_Number=C2 MyLocator=JO62qm"},
    };
    for (const auto &c : cases) {
        // For contest 4 the visible first field is what marks a German station. Contests 1 and 3
        // still store info[0] with the flag off.
        f.info0Shown = c.german;
        EXPECT_EQ(Rows(OwnStationRows(c.contest, f)), c.rows) << c.contest;
    }
}

// The state is carried from one contest to the next, so the order of the blocks counts: FDMulti
// stays 0 after contest 2 and DL stays true after contest 4.
TEST(OwnStation, InfoRowsByContest) {
    MainState s;
    s.own.MyDXCC = "DL";
    s.own.MyCQ = 14;
    s.own.MyITU = 28;
    s.own.MyCnt = "EU";
    s.own.MyNum = "B36";
    s.own.FDMulti = 5;
    DefinitionInfo def;

    s.contest.ContestIdx = 0;
    InfoLayout l = LayoutInfo(s, def);
    EXPECT_FALSE(l.field[0].shown || l.field[1].shown || l.field[2].shown || l.multiShown || l.incShown ||
                 l.pluginLabelShown);

    s.contest.ContestIdx = 1;
    l = LayoutInfo(s, def);
    EXPECT_EQ(l.field[1].caption, "My CQ:");
    EXPECT_EQ(l.field[1].value, "14");
    EXPECT_EQ(l.field[0].readOnly, true);
    EXPECT_EQ(l.field[1].readOnly, false);

    s.contest.ContestIdx = 2;
    l = LayoutInfo(s, def);
    EXPECT_TRUE(l.multiShown);
    EXPECT_EQ(l.multiIndex, 2);
    EXPECT_FALSE(l.field[0].shown);
    s.own.FDMulti = 0;
    // std::nullopt means "leave the control as it is", not "empty it". The same holds for readOnly
    // further down.
    EXPECT_EQ(LayoutInfo(s, def).multiIndex, std::nullopt) << "keeps \"1\"";

    s.contest.ContestIdx = 3;
    l = LayoutInfo(s, def);
    EXPECT_EQ(l.field[1].value, "28");
    EXPECT_EQ(l.field[2].readOnly, std::nullopt) << "editable as laid out";

    s.contest.ContestIdx = 4;
    l = LayoutInfo(s, def);
    EXPECT_FALSE(l.field[0].shown);
    // The caption is filled in although the field is hidden.
    EXPECT_EQ(l.field[0].caption, "TX num:");
    s.own.DL = true;
    EXPECT_EQ(LayoutInfo(s, def).field[0].value, "B36");

    s.contest.ContestIdx = 8;
    EXPECT_EQ(LayoutInfo(s, def).field[0].caption, "State:");

    s.contest.ContestIdx = 9;
    s.own.AutoInc = true;
    l = LayoutInfo(s, def);
    EXPECT_TRUE(l.incShown);
    EXPECT_EQ(l.incChecked, true);

    s.contest.ContestIdx = 99;
    l = LayoutInfo(s, def);
    // Without a known definition file the layout says so and leaves the third field hidden and
    // empty. Once the file is known, TxNumberType 2 shows that field with TXFixedName as its
    // caption and MyNum as its value.
    EXPECT_TRUE(l.pluginMissing);
    EXPECT_FALSE(l.field[2].shown);
    EXPECT_EQ(l.field[2].value, "");
    def.fileKnown = true;
    def.fileName = "Sprint.plist";
    def.TxNumberType = 2;
    def.TXFixedName = "Name";
    l = LayoutInfo(s, def);
    EXPECT_FALSE(l.pluginMissing);
    EXPECT_EQ(l.pluginLabel, "Plugin Filename: Sprint.plist");
    EXPECT_TRUE(l.field[2].shown);
    EXPECT_EQ(l.field[2].caption, "Name:");
    EXPECT_EQ(l.field[2].value, "B36");
}

// The proposal gets its country through the resolver passed in, so a small map replaces the
// country data and the counter shows whether a lookup took place at all.
TEST(OwnStation, ATypedCallProposesTheInfoFields) {
    std::map<QString, Country> world;
    world["DL1ABC"] = Country{"DL", "EU", 14, "Germany", 28, 230, ""};
    world["W1AW"] = Country{"K", "NA", 5, "United States", 8, 291, ""};
    int lookups = 0;
    auto resolve = [&](const QString &call) {
        ++lookups;
        // The count comes first because operator[] on the map would add an empty country for an
        // unknown call.
        return world.count(call) ? world[call] : Country{"??", "??", 0, "Unknown DXCC", 0, 0, ""};
    };
    CallProposal p = ProposeFromCall(1, "DL1ABC", resolve);
    EXPECT_EQ(p.info[0], "DL");
    EXPECT_EQ(p.info[1], "14");
    EXPECT_EQ(p.info[2], "EU");
    p = ProposeFromCall(3, "DL1ABC", resolve);
    EXPECT_EQ(p.info[0], "28");
    EXPECT_EQ(p.info[1], "28");
    EXPECT_EQ(ProposeFromCall(4, "DL1ABC", resolve).germanShown, true);
    EXPECT_EQ(ProposeFromCall(4, "W1AW", resolve).germanShown, false);
    EXPECT_EQ(ProposeFromCall(99, "W1AW", resolve).info[1], "NA");
    // An unknown call is still proposed with what the resolver returns, here zone 0 as "0".
    EXPECT_EQ(ProposeFromCall(1, "X/MM", resolve).info[1], "0");

    lookups = 0;
    // These contests propose no first field, and calls under three characters are too short to
    // resolve. Neither may cost a lookup, hence the reset of the counter above and the check for 0
    // below.
    for (int contest : {0, 2, 7, 8, 9, 10})
        EXPECT_FALSE(ProposeFromCall(contest, "DL1ABC", resolve).info[0]) << contest;
    EXPECT_FALSE(ProposeFromCall(1, "DL", resolve).info[0]) << "fewer than 3 characters";
    EXPECT_EQ(lookups, 0);
    // An empty text differs from no proposal: it clears the field, where std::nullopt would leave
    // it alone.
    EXPECT_EQ(ProposeFromCall(5, "DL", resolve).info[0], "") << "WAEDC empties the continent";
}

class StoreRowsTest : public testsupport::ScratchTest {
protected:
    // The database connection is static and outlives a test, so it is closed before and after each
    // one. Otherwise a log opened by one test would still be connected in the next.
    void SetUp() override {
        fw::DialogScript::SetScripted(true);
        fw::DialogScript::Clear();
        DBModul::Close();
    }
    void TearDown() override { DBModul::Close(); }
    // Dereferences the shared connection, so a log has to be open when this is called.
    std::map<QString, QString> Stored() { return SetupQueries::PrefsRows(*DBModul::DBase); }
};

TEST_F(StoreRowsTest, RowsAreUpdatedAndAMissingRowIsAdded) {
    const QString log = scratch.File("waedc.rsd");
    ASSERT_TRUE(DBModul::CreateLogFile(
        log, 5, {{"MyCall", "OLD"}, {"MyInfo_1", "AF"}, {"MyInfo_2", "x"}, {"AppName", "Tarvik2011"}}));
    DBModul::DBInit(log);
    ASSERT_TRUE(DBModul::DBisConnected);
    // Quotes and SQL in a value go in as a value.
    ASSERT_TRUE(StoreOwnStationRows(
        {{"MyCall", "DL1ABC"}, {"MyInfo_1", "EU'); DROP TABLE prefs;--"}, {"MyLocator", "JO62QM"}}));
    const auto rows = Stored();
    EXPECT_EQ(rows.at("MyCall"), "DL1ABC");
    EXPECT_EQ(rows.at("MyInfo_1"), "EU'); DROP TABLE prefs;--");
    EXPECT_EQ(rows.at("MyInfo_2"), "x") << "untouched";
    EXPECT_EQ(rows.at("MyLocator"), "JO62QM") << "added";
    EXPECT_EQ(rows.at("AppName"), "Tarvik2011");
}

// SetUp has closed any log, so the store has to notice the missing connection and return false.
TEST_F(StoreRowsTest, WithoutALogNothingIsStored) {
    EXPECT_FALSE(StoreOwnStationRows({{"MyCall", "DL1ABC"}}));
}

} // namespace
