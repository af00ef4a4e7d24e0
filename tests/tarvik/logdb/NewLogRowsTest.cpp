#include "tarvik/logdb/NewLogRows.h"
#include "tarvik/logdb/LogSchema.h"

#include <gtest/gtest.h>

using namespace DBModul;

namespace {

QStringList Entries(const NewLogPlan &p) {
    QStringList out;
    for (const auto &r : p.prefs)
        out << r.first;
    return out;
}

QString Value(const NewLogPlan &p, const QString &entry) {
    for (const auto &r : p.prefs)
        if (r.first == entry)
            return r.second;
    return "<missing>";
}

NewLogInput Base(int row) {
    NewLogInput in;
    in.row = row;
    in.call = "  DL1ABC ";
    in.locator = "JO31AB";
    in.info[0] = "DL";
    in.info[1] = "14";
    in.info[2] = "EU";
    return in;
}

struct RowsCase {
    const char *name;
    int row;
    QStringList infoEntries; // entries between ContestNumber and MyLocator
    QStringList infoValues;
};

class PrefsRowsPerContest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(PrefsRowsPerContest, WritesTheContestsRowsInOrder) {
    const RowsCase &c = GetParam();
    const NewLogPlan p = PlanNewLog(Base(c.row));
    QStringList expected{"AppName", "MyCall", "ContestNumber"};
    expected << c.infoEntries << "MyLocator"
             << "PluginVersion";
    EXPECT_EQ(Entries(p), expected);
    EXPECT_EQ(Value(p, "AppName"), "Tarvik2011");
    EXPECT_EQ(Value(p, "MyCall"), "DL1ABC");
    EXPECT_EQ(Value(p, "ContestNumber"), QString::number(c.row));
    EXPECT_EQ(Value(p, "MyLocator"), "JO31AB");
    EXPECT_EQ(Value(p, "PluginVersion"), "2.0");
    for (int i = 0; i < c.infoEntries.size(); ++i)
        EXPECT_EQ(Value(p, c.infoEntries[i]), c.infoValues[i]) << c.infoEntries[i].toStdString();
    EXPECT_EQ(p.values.PluginContest, std::optional<bool>(false));
}

INSTANTIATE_TEST_SUITE_P(
    Builtin, PrefsRowsPerContest,
    ::testing::Values(RowsCase{"DxPedition", 0, {}, {}},
                      RowsCase{"WWDX", 1, {"MyInfo_1", "MyInfo_2", "MyInfo_3"}, {"DL", "14", "EU"}},
                      RowsCase{"FieldDay", 2, {"MyInfo_1", "MyInfo_2"}, {"14", "0"}},
                      RowsCase{"IARU", 3, {"MyInfo_1", "MyInfo_2", "MyInfo_3"}, {"DL", "14", "EU"}},
                      RowsCase{"WAGnonGerman", 4, {"MyInfo_1"}, {"DX"}},
                      RowsCase{"WAEDC", 5, {"MyInfo_1"}, {"DL"}},
                      RowsCase{"WPX", 6, {"MyInfo_1", "MyInfo_2"}, {"DL", "14"}},
                      RowsCase{"ArrlDxSide", 7, {"MyInfo_1"}, {"DL"}},
                      RowsCase{"ArrlWveSide", 8, {"MyInfo_1"}, {"DL"}},
                      RowsCase{"Unsupported", 9, {"MyInfo_1"}, {"0"}}, RowsCase{"IaruVhf", 10, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PrefsRows, FieldDayStoresClassPositionAndSetsClassNumber) {
    struct {
        int pos;
        const char *text;
        const char *stored;
        int multi;
    } cases[] = {{0, "1", "0", 1}, {1, "2", "1", 2}, {2, "5", "2", 5}};
    for (const auto &c : cases) {
        NewLogInput in = Base(2);
        in.multiPos = c.pos;
        in.multiText = c.text;
        const NewLogPlan p = PlanNewLog(in);
        EXPECT_EQ(Value(p, "MyInfo_2"), c.stored);
        EXPECT_EQ(p.values.FDMulti, std::optional<int>(c.multi));
        EXPECT_EQ(p.values.MyNum, std::optional<QString>("14"));
    }
}

TEST(PrefsRows, WorkAllGermanyGermanStationStoresItsNumber) {
    NewLogInput in = Base(4);
    in.germanVisible = true;
    in.info[0] = "B12";
    const NewLogPlan p = PlanNewLog(in);
    EXPECT_EQ(Value(p, "MyInfo_1"), "DL");
    EXPECT_EQ(Value(p, "MyInfo_2"), "B12");
    EXPECT_EQ(p.values.DL, std::optional<bool>(true));
    EXPECT_EQ(p.values.MyNum, std::optional<QString>("B12"));

    in.germanVisible = false;
    const NewLogPlan q = PlanNewLog(in);
    EXPECT_EQ(Value(q, "MyInfo_2"), "<missing>");
    EXPECT_EQ(q.values.DL, std::optional<bool>(false));
    EXPECT_FALSE(q.values.MyNum.has_value());
}

TEST(PrefsRows, UnsupportedContestStoresIncrementFlag) {
    NewLogInput in = Base(9);
    in.checkInc = true;
    const NewLogPlan p = PlanNewLog(in);
    EXPECT_EQ(Value(p, "MyInfo_1"), "1");
    EXPECT_EQ(p.values.AutoInc, std::optional<bool>(true));
}

TEST(PrefsRows, WwdxZoneIsTheLeadingNumber) {
    NewLogInput in = Base(1);
    in.info[1] = "14X";
    EXPECT_EQ(PlanNewLog(in).values.MyCQ, std::optional<int>(14));
    in.info[1] = "X14";
    EXPECT_EQ(PlanNewLog(in).values.MyCQ, std::optional<int>(0));
}

TEST(PrefsRows, DefinitionFileContest) {
    NewLogInput in = Base(12);
    in.isPlugin = true;
    in.rowText = "My Sprint (Plugin)";
    in.pluginFileName = "sprint.plist";
    in.info[2] = "  ";
    NewLogPlan p = PlanNewLog(in);
    EXPECT_EQ(p.contestNumber, 99);
    EXPECT_EQ(Entries(p), (QStringList{"AppName", "MyCall", "ContestNumber", "MyInfo_1", "MyInfo_2",
                                       "ContestName", "PluginFilename", "MyLocator", "PluginVersion"}));
    EXPECT_EQ(Value(p, "ContestNumber"), "99");
    EXPECT_EQ(Value(p, "ContestName"), "My Sprint");
    EXPECT_EQ(Value(p, "PluginFilename"), "sprint.plist");
    EXPECT_EQ(p.values.PluginContest, std::optional<bool>(true));
    EXPECT_EQ(p.values.MyNum, std::optional<QString>(""));

    in.info[2] = " NRW ";
    p = PlanNewLog(in);
    EXPECT_EQ(Entries(p).indexOf("Fixed_Number"), Entries(p).indexOf("PluginFilename") + 1);
    EXPECT_EQ(Value(p, "Fixed_Number"), "NRW");
    EXPECT_EQ(p.values.MyNum, std::optional<QString>("NRW"));
}

TEST(SchemaStatements, LayoutPerContest) {
    for (int c : {0, 1, 5, 10, 11, 99}) {
        const QStringList s = SchemaStatements(c);
        ASSERT_FALSE(s.isEmpty());
        EXPECT_TRUE(s.first().startsWith("CREATE TABLE logbook"));
        EXPECT_TRUE(s.last().startsWith("CREATE TABLE prefs"));
        EXPECT_EQ(s.size(), c == 5 ? 5 : 3) << c;
    }
}

TEST(SyncTableName, ReplacesEverythingButLettersDigitsAndUnderscore) {
    struct {
        const char *station;
        const char *log;
        const char *table;
    } cases[] = {
        {"DL1ABC/p", "CQ WW 2014", "xDL1ABC_p_CQ_WW_2014"},
        {"a", "b", "xa_b"},
        {"", "", "x_"},
        {"x'; DROP TABLE logbook; --", "\"]`", "xx___DROP_TABLE_logbook________"},
        {"Dörte", "日本", "xD_rte___"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SyncTableName(QString::fromUtf8(c.station), QString::fromUtf8(c.log)), c.table)
            << c.station;
}

// New Log refuses an own locator that is no locator; an empty one only where the contest's
// record asks for one (Field Day scores no distance: it takes none), a definition always.
TEST(NewLogLocator, EmptyOnlyWhereTheContestAsksForNone) {
    const struct {
        int row;
        bool plugin;
        const char *locator, *refusal;
    } cases[] = {
        {2, false, "", nullptr},   // Field Day
        {2, false, "  ", nullptr}, // blanks are none
        {2, false, "jo31", "Locator is invalid !"},
        {2, false, "FN42AB", nullptr},
        {0, false, "", "No locator given !"},
        {1, false, "", "No locator given !"},
        {10, false, "", "No locator given !"}, // VHF scores the distance
        {10, false, "JO62QM", nullptr},
        {2, true, "", "No locator given !"}, // a definition's row
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " '" + c.locator + "'");
        const std::optional<QString> r = NewLogLocatorRefusal(c.row, c.plugin, c.locator);
        EXPECT_EQ(r.value_or(QString()), QString(c.refusal ? c.refusal : ""));
        EXPECT_EQ(r.has_value(), c.refusal != nullptr);
    }
}

} // namespace
