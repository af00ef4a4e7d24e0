// A log's prefs rows into the shared state, the contest layouts, and the date converter.
#include "tarvik/startup/LogSetup.h"
#include "tarvik/startup/ContestLayout.h"

#include <gtest/gtest.h>

using namespace tarvik;

inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using Rows = std::map<QString, QString>;

Rows Base(const QString &contest) {
    return {
        {"AppName", "Tarvik2011"}, {"MyCall", "DL1ABC"}, {"MyLocator", "JO31AB"}, {"ContestNumber", contest}};
}

Rows With(Rows r, std::initializer_list<std::pair<const char *, const char *>> more) {
    for (const auto &[k, v] : more)
        r[k] = v;
    return r;
}

// A state full of another log's values.
MainState Dirty() {
    MainState s;
    s.contest.Contest = "Old";
    s.own.MyDXCC = "OLD";
    s.own.MyCnt = "Oc";
    s.own.MyNum = "OLDNUM";
    s.own.MyCQ = 33;
    s.own.MyITU = 66;
    s.own.FDMulti = 5;
    s.own.DL = true;
    s.own.AutoInc = true;
    s.contest.PluginContest = true;
    return s;
}

} // namespace

TEST(LogPrefs, ContestRowsIntoTheState) {
    struct Case {
        Rows rows;
        int idx;
        const char *contest, *dxcc, *cnt, *num;
        int cq, itu, fdMulti;
        bool dl, autoInc;
    };
    const Case cases[] = {
        {Base("0"), 0, "DX zaz", "", "", "", 0, 0, 1, false, false},
        {With(Base("1"), {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}}), 1, "WWDX", "DL", "Eu",
         "14", 14, 0, 1, false, false},
        {With(Base("2"), {{"MyInfo_1", "2A"}, {"MyInfo_2", "1"}}), 2, "ARRL Field Day", "", "", "2A", 0, 0, 2,
         false, false},
        {With(Base("2"), {{"MyInfo_1", "2A"}, {"MyInfo_2", "2"}}), 2, "ARRL Field Day", "", "", "2A", 0, 0, 5,
         false, false},
        {With(Base("3"), {{"MyInfo_1", "DA0HQ"}, {"MyInfo_2", "28"}, {"MyInfo_3", "Eu"}}), 3,
         "IARU Championship", "", "Eu", "DA0HQ", 0, 28, 1, false, false},
        {With(Base("4"), {{"MyInfo_1", "dl"}, {"MyInfo_2", "B01"}}), 4, "Work All Germany", "", "", "B01", 0,
         0, 1, true, false},
        {With(Base("4"), {{"MyInfo_1", "DX"}}), 4, "Work All Germany", "", "", "", 0, 0, 1, false, false},
        {With(Base("5"), {{"MyInfo_1", "NA"}}), 5, "WAEDC", "", "NA", "", 0, 0, 1, false, false},
        {With(Base("6"), {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}), 6, "WPX", "DL", "Eu", "", 0, 0, 1, false,
         false},
        {With(Base("7"), {{"MyInfo_1", "100"}}), 7, "ARRL DX DX-Side", "", "", "100", 0, 0, 1, false, false},
        {With(Base("8"), {{"MyInfo_1", "MA"}}), 8, "ARRL DX W/VE-Side", "", "", "MA", 0, 0, 1, false, false},
        {With(Base("9"), {{"MyInfo_1", "1"}}), 9, "Unknown Contest", "", "", "", 0, 0, 1, false, true},
        {With(Base("9"), {{"MyInfo_1", "0"}}), 9, "Unknown Contest", "", "", "", 0, 0, 1, false, false},
        {Base("10"), 10, "IARU Region 1 VHF", "", "", "", 0, 0, 1, false, false},
        {With(Base("99"), {{"MyInfo_1", "DL"},
                           {"MyInfo_2", "Eu"},
                           {"ContestName", "Helvetia Contest"},
                           {"PluginFilename", "Helvetia Contest.plist"},
                           {"Fixed_Number", "ZH"}}),
         99, "Helvetia Contest (Plugin)", "DL", "Eu", "ZH", 0, 0, 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contest);
        MainState s = Dirty();
        const LogPrefsResult r = ApplyLogPrefs(c.rows, s);
        EXPECT_TRUE(r.problems.isEmpty()) << r.Message().toStdString();
        EXPECT_EQ(s.contest.ContestIdx, c.idx);
        EXPECT_EQ(s.contest.Contest, c.contest);
        EXPECT_EQ(s.own.MyCall, "DL1ABC");
        EXPECT_EQ(s.own.MyLocator, "JO31AB");
        EXPECT_EQ(s.own.MyDXCC, c.dxcc);
        EXPECT_EQ(s.own.MyCnt, c.cnt);
        EXPECT_EQ(s.own.MyNum, c.num);
        EXPECT_EQ(s.own.MyCQ, c.cq);
        EXPECT_EQ(s.own.MyITU, c.itu);
        EXPECT_EQ(s.own.FDMulti, c.fdMulti);
        EXPECT_EQ(s.own.DL, c.dl);
        EXPECT_EQ(s.own.AutoInc, c.autoInc);
        EXPECT_FALSE(s.contest.PluginContest); // set only once the definition has loaded
        EXPECT_EQ(r.pluginContest, c.idx == 99);
        EXPECT_EQ(r.pluginFilename, c.idx == 99 ? "Helvetia Contest.plist" : "");
    }
}

TEST(LogPrefs, MissingOrUnreadableRowsTakeDefaultsAndAreNamed) {
    struct Case {
        const char *what;
        Rows rows;
        QStringList problems;
        int idx;
    };
    const Case cases[] = {
        {"no rows at all", {}, {"MyLocator", "MyCall", "ContestNumber"}, 0},
        {"contest number not a number", With(Base("WPX"), {}), {"ContestNumber"}, 0},
        {"unknown contest number", Base("11"), {"ContestNumber"}, 0},
        {"zone not a number",
         With(Base("1"), {{"MyInfo_1", "DL"}, {"MyInfo_2", "x4"}, {"MyInfo_3", "Eu"}}),
         {"MyInfo_2"},
         1},
        {"zone missing", With(Base("1"), {{"MyInfo_1", "DL"}, {"MyInfo_3", "Eu"}}), {"MyInfo_2"}, 1},
        {"power class 3", With(Base("2"), {{"MyInfo_1", "2A"}, {"MyInfo_2", "3"}}), {"MyInfo_2"}, 2},
        {"no definition name",
         With(Base("99"), {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}, {"ContestName", "X"}}),
         {},
         99},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MainState s = Dirty();
        const LogPrefsResult r = ApplyLogPrefs(c.rows, s);
        EXPECT_EQ(r.problems, c.problems);
        EXPECT_EQ(r.Message().isEmpty(), c.problems.isEmpty());
        EXPECT_EQ(s.contest.ContestIdx, c.idx);
        // Defaults, never the other log's values.
        EXPECT_EQ(s.own.MyCQ, 0);
        EXPECT_EQ(s.own.FDMulti, 1);
        EXPECT_FALSE(s.own.DL);
        EXPECT_NE(s.contest.Contest, "Old");
        EXPECT_NE(s.own.MyNum, "OLDNUM");
    }
    // A missing fixed text is the normal case of a definition log.
    MainState s = Dirty();
    const LogPrefsResult r = ApplyLogPrefs(
        With(Base("99"),
             {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}, {"ContestName", "X"}, {"PluginFilename", "x"}}),
        s);
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_EQ(s.own.MyNum, "");
    EXPECT_EQ(s.contest.Contest, "X (Plugin)");
}

TEST(LogPrefs, EntryNamesIgnoreLetterCase) {
    MainState s;
    ApplyLogPrefs({{"mycall", "DL1ABC"}, {"MYLOCATOR", "JO31AB"}, {"contestnumber", "5"}, {"myinfo_1", "Eu"}},
                  s);
    EXPECT_EQ(s.own.MyCall, "DL1ABC");
    EXPECT_EQ(s.contest.ContestIdx, 5);
    EXPECT_EQ(s.own.MyCnt, "Eu");
}

TEST(LogPrefs, TarvikDate) {
    const std::pair<const char *, const char *> cases[] = {
        {"05-Jan-2011", "05.01.2011"},  {"05-JAN-2011", "05.01.2011"}, {"24-Dec-1999", "24.12.1999"},
        {"05-xyz-2011", "05.xyz.2011"}, {"5-Jan-2011", "5-.01.2011"},  {"Jan 5 2011", "Ja..2011"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TarvikDate(in), out) << in;
}

// A log starts on a band and in a mode its contest allows (band indexes 1 160 m .. 9 10 m, 10 6 m;
// modes 1 CW, 2 RTTY, 3 SSB, 4 BPSK, 5 FM).
TEST(LogPrefs, StartBandAndModeTheContestAllows) {
    std::array<bool, 11> tenMetres{};
    tenMetres[9] = true;
    std::array<bool, 11> lowBands{};
    lowBands[1] = lowBands[3] = true;
    const std::array<bool, 11> none{};
    const struct {
        const char *what;
        qint32 band, mode;
        std::array<bool, 11> allowed;
        int modes;
        qint32 wantBand, wantMode;
    } cases[] = {
        {"20 m in a 10 m contest", 5, 1, tenMetres, 3, 9, 1},
        {"an allowed band stays", 9, 3, tenMetres, 3, 9, 3},
        {"the nearest allowed band", 6, 1, lowBands, 3, 3, 1},
        {"the lower of two as near", 2, 1, {false, true, false, true}, 3, 1, 1},
        {"no band chosen yet", 0, 1, lowBands, 3, 1, 1},
        {"no allowed band known: the band stays", 5, 1, none, 3, 5, 1},
        {"RTTY in a CW and phone contest", 9, 2, tenMetres, 2, 9, 1},
        {"FM in a CW and phone contest", 9, 5, tenMetres, 2, 9, 5},
        {"RTTY in a one-mode contest", 9, 2, tenMetres, 1, 9, 2},
    };
    for (const auto &c : cases) {
        const BandModeStart s = AllowedStart(c.band, c.mode, c.allowed, c.modes);
        EXPECT_EQ(s.band, c.wantBand) << c.what;
        EXPECT_EQ(s.mode, c.wantMode) << c.what;
    }
}

TEST(ContestLayouts, ListsAndExchangePerContest) {
    struct Case {
        int idx;
        bool dl, autoInc;
        int columns;
        const char *col10; // heading of column 10 ("" for 15 columns)
        const char *widths;
        const char *txMask; // "-" not set
        TxStart start;
        int readOnly; // -1 not set
    };
    const Case cases[] = {
        {0, false, false, 15, "DXCC", "0,150,101,47,47,35,35,0,0,60,0,0,0,77,0", "-", TxStart::Empty, -1},
        {1, false, false, 20, "DX", "0,140,109,47,0,0,35,0,35,30,40,40,0,0,0,0,0,0,76,0", ">&&&&&&&",
         TxStart::MyNum, 1},
        {3, false, false, 20, "Multi", "0,140,123,47,40,0,0,0,48,30,48,0,0,0,0,0,0,0,77,0", "-",
         TxStart::MyNum, 1},
        {4, true, false, 20, "Multi", "0,140,99,47,40,0,35,0,45,30,40,0,0,0,0,0,0,0,76,0", ">&&&&&&&",
         TxStart::MyNum, 1},
        {4, false, false, 20, "Multi", "0,140,99,47,40,0,35,0,45,30,40,0,0,0,0,0,0,0,76,0", "9999",
         TxStart::NextSerial, 0},
        {5, false, false, 20, "Multi", "0,140,119,47,0,0,40,0,40,40,50,0,0,0,0,0,0,0,0,76", "9999",
         TxStart::NextSerial, 0},
        {9, false, true, 20, "DX", "0,140,99,47,40,0,45,0,45,0,0,0,0,0,60,0,0,0,70,0", "9999",
         TxStart::NextSerial, 0},
        {9, false, false, 20, "DX", "0,140,99,47,40,0,45,0,45,0,0,0,0,0,60,0,0,0,70,0", ">&&&&&&&&",
         TxStart::LastListRow, 0},
        {10, false, false, 20, "Grid", "0,140,91,47,40,0,0,0,80,40,40,0,0,0,0,0,0,0,76,0", "9999",
         TxStart::NextSerial, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.idx);
        const std::optional<BuiltInLayout> l = ContestLayout(c.idx, c.dl, c.autoInc);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->lists.count, c.columns);
        EXPECT_EQ(l->lists.headings.size(), c.columns);
        EXPECT_EQ(l->lists.headings[10], c.col10);
        EXPECT_EQ(l->lists.widths, c.widths);
        EXPECT_EQ(l->exchange.txMask.value_or("-"), c.txMask);
        EXPECT_EQ(l->exchange.start, c.start);
        EXPECT_EQ(l->exchange.txReadOnly ? int(*l->exchange.txReadOnly) : -1, c.readOnly);
        EXPECT_EQ(SendsSerial(c.idx, c.dl, c.autoInc), c.start == TxStart::NextSerial);
    }
    // WAEDC keeps 20 columns although its headings name 21: no operator column.
    EXPECT_EQ(ContestLayout(5, false, false)->lists.headings.last(), "TRCVR");
    EXPECT_FALSE(ContestLayout(99, false, false));
    EXPECT_FALSE(ContestLayout(11, false, false));
    EXPECT_EQ(ContestLayout(10, false, false)->statWidths, "1.3*,1.5*,1*,1*,1*,1*");
}
