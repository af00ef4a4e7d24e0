#include "tarvik/windows/WinNewFile.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/contest/Plugin.h"

#include "common/country/ContestTypes.h"
#include "common/country/CountryDbSchema.h"
#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "framework/core/EventLoop.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Paths.h"
#include "framework/gui/Events.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

using namespace tarvik;

using namespace DBModul;

namespace {

// A small country database: Germany, Japan and the USA.
void LoadCountries(const QString &file) {
    fw::Database db(file);
    ASSERT_TRUE(db.CreateDatabaseFile());
    for (const char *s : CountryDb::kDxccTables)
        ASSERT_TRUE(db.SQLExecute(s));
    ASSERT_TRUE(
        db.SQLExecute(CountryDb::kInsertDxcc, {"DL", "Fed. Rep. of Germany", 14, 28, "EU", 230, "JO51AA"}));
    ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertDxcc, {"JA", "Japan", 25, 45, "AS", 339, "PM95UQ"}));
    ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertPrefix, {"DL", "DL", "1900-01-01", "9999-12-31"}));
    ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertPrefix, {"JA", "JA", "1900-01-01", "9999-12-31"}));
    ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertDxcc, {"W", "United States", 5, 8, "NA", 291, "FN42AA"}));
    ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertPrefix, {"K", "W", "1900-01-01", "9999-12-31"}));
    db.Close();
    DXCC::LoadTables(file);
    ASSERT_TRUE(DXCC::DXCCBaseValid);
}

void CopyFolder(const QString &from, const QString &to) {
    QDir().mkpath(to);
    for (const QFileInfo &fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            CopyFolder(fi.filePath(), to + "/" + fi.fileName());
        else
            QFile::copy(fi.filePath(), to + "/" + fi.fileName());
    }
}

class NewLogDialog : public LogdbTest {
protected:
    void SetUp() override {
        LogdbTest::SetUp();
        LoadCountries(Path("DXCC.rsd"));
        plugins = fw::Paths::DataFile("Plugins");
        fw::FolderItem(plugins).DeleteRecursive();
        prefsFile = fw::Paths::PreferencesFile("TarvikOwn.plist");
        QFile::remove(prefsFile);
    }
    void TearDown() override {
        if (auto *w = fw::InstanceIfOpen<WinNewFile>())
            w->Close();
        fw::FolderItem(plugins).DeleteRecursive();
        DXCC::ClearTables();
        LogdbTest::TearDown();
    }
    void UsePluginFixtures() {
        QString data = qEnvironmentVariable("TARVIK_TEST_DATA");
        if (data.isEmpty()) // run by hand: the fixtures beside this source
            data = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../../data";
        CopyFolder(data + "/logdb/Plugins", plugins);
        ASSERT_TRUE(QFileInfo::exists(plugins + "/sprint.plist")) << data.toStdString();
    }

    // The dialog shown in front.
    static WinNewFile &InFront() {
        WinNewFile &w = fw::Instance<WinNewFile>();
        w.Show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        return w;
    }

    QString StoredLogFileName() {
        plist p(prefsFile);
        return p.root->GetString("LogFileName", "<none>");
    }

    int RowOf(WinNewFile &w, const QString &text) {
        for (int i = 0; i < w.PopupContest->ListCount(); ++i)
            if (w.PopupContest->List(i) == text)
                return i;
        return -1;
    }

    // Fills call and locator, chooses the row, answers the save dialog and presses Okay.
    void Okay(WinNewFile &w, const QString &fileName) {
        fw::DialogScript::PushFile(Path(fileName));
        w.PushOkay->Push();
    }

    std::vector<int> VisibleGroups(WinNewFile &w) {
        std::vector<int> out;
        for (int g = 0; g <= 5; ++g) {
            const bool label = w.StaticInfos(g)->Visible();
            EXPECT_EQ(w.OvalInfos(g)->Visible(), label) << g;
            const fw::Control *input = g <= 2   ? static_cast<fw::Control *>(w.EditInfos(g))
                                       : g == 3 ? static_cast<fw::Control *>(w.PopMulti)
                                       : g == 4 ? static_cast<fw::Control *>(w.CheckInc)
                                                : static_cast<fw::Control *>(w.EditInfos(3));
            EXPECT_EQ(input->Visible(), label) << g;
            if (label)
                out.push_back(g);
        }
        return out;
    }

    QString plugins;
    QString prefsFile;
};

TEST_F(NewLogDialog, FreshDialogListsBuiltInAndDefinitionFileContests) {
    UsePluginFixtures();
    host.bandTimerMode = 2;
    WinNewFile &w = fw::Instance<WinNewFile>();
    EXPECT_EQ(&w, &fw::Instance<WinNewFile>());
    EXPECT_EQ(w.PluginFileOffset, 11);
    QStringList rows;
    for (int i = 0; i < w.PopupContest->ListCount(); ++i)
        rows << w.PopupContest->List(i);
    EXPECT_EQ(rows, (QStringList{"DX Zaz", "WWDX", "ARRL Field Day", "IARU Championship", "Work All Germany",
                                 "WAEDC", "WPX", "ARRL DX DX-Side", "ARRL DX W/VE-Side", "Unsupported",
                                 "IARU Region 1 VHF", "Serial Only (Plugin)", "Sprint Test (Plugin)"}));
    ASSERT_EQ(w.PluginFile.size(), 2u);
    EXPECT_EQ(w.PluginFile[0].Name(), "serial.plist");
    EXPECT_EQ(w.PluginFile[1].Name(), "sprint.plist");
    EXPECT_EQ(w.PopupContest->ListIndex(), 0);
    EXPECT_EQ(w.PopMulti->Text(), "1");
    EXPECT_FALSE(w.CheckInc->Value());
    EXPECT_FALSE(w.IsaPlugin);
    EXPECT_TRUE(VisibleGroups(w).empty());
    EXPECT_EQ(w.EditInfos.Count(), 4);
    EXPECT_EQ(w.StaticInfos.Count(), 6);
    EXPECT_EQ(w.OvalInfos.Count(), 6);
    EXPECT_EQ(host.bandTimerMode, 0); // paused while the dialog is open

    w.PushCancel->Push();
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(host.bandTimerMode, 2);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.rsd"}, QDir::Files), QStringList{"DXCC.rsd"});
    EXPECT_EQ(StoredLogFileName(), "<none>");
}

TEST_F(NewLogDialog, WithoutPluginsFolderOnlyBuiltInContests) {
    WinNewFile &w = fw::Instance<WinNewFile>();
    EXPECT_EQ(w.PopupContest->ListCount(), 11);
    EXPECT_EQ(w.PluginFileOffset, 11);
}

TEST_F(NewLogDialog, LocatorIsCheckedBeforeTheCall) {
    WinNewFile &w = fw::Instance<WinNewFile>();
    const int beeps = fw::BeepCount();
    fw::DialogScript::Push("OK");
    w.PushOkay->Push();
    EXPECT_EQ(Messages(), QStringList{"No locator given !"}) << "an empty locator is named as missing";
    EXPECT_FALSE(w.IsClosed());
    w.EditLocator->TypeText("jo31");
    fw::DialogScript::Push("OK");
    w.PushOkay->Push();
    EXPECT_EQ(Messages(), QStringList{"Locator is invalid !"});
    w.EditLocator->SetText("");

    w.EditLocator->TypeText("jo31ab");
    EXPECT_EQ(w.EditLocator->Text(), "JO31AB");
    fw::DialogScript::Push("OK");
    w.PushOkay->Push();
    EXPECT_EQ(Messages(), QStringList{"No call given !"});
    EXPECT_EQ(fw::BeepCount(), beeps + 3);
    EXPECT_FALSE(w.IsClosed());
    EXPECT_FALSE(DBisConnected);
}

TEST_F(NewLogDialog, CallFieldTakesSixteenCharactersInUpperCase) {
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.EditLocator->TypeText("jo31abcd");
    EXPECT_EQ(w.EditLocator->Text(), "JO31AB");
    w.EditMyCall->TypeText("dl1abc/p/mm/xyzwq");
    EXPECT_EQ(w.EditMyCall->Text(), "DL1ABC/P/MM/XYZW");
    w.EditInfos(1)->SetText("");
    w.EditInfos(1)->TypeText("abcdefghijkl");
    EXPECT_EQ(w.EditInfos(1)->Text(), "ABCDEFGHIJ");
    EXPECT_TRUE(w.EditInfos(0)->ReadOnly());
}

TEST_F(NewLogDialog, WwdxLogFromTheOwnCall) {
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.EditMyCall->TypeText("dl1abc");
    EXPECT_EQ(w.EditLocator->Text(), "JO51AA"); // the country's default locator
    w.EditLocator->SetText("JO31AB");
    w.PopupContest->SetListIndex(1);
    EXPECT_EQ(VisibleGroups(w), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(w.StaticInfos(0)->Text(), "My DXCC:");
    EXPECT_EQ(w.StaticInfos(1)->Text(), "My CQ:");
    EXPECT_EQ(w.StaticInfos(2)->Text(), "My cont:");
    EXPECT_TRUE(w.EditInfos(0)->ReadOnly());
    EXPECT_FALSE(w.EditInfos(1)->ReadOnly());
    EXPECT_TRUE(w.EditInfos(2)->ReadOnly());
    EXPECT_EQ(w.EditInfos(0)->Text(), "DL");
    EXPECT_EQ(w.EditInfos(1)->Text(), "14");
    EXPECT_EQ(w.EditInfos(2)->Text(), "EU");
    EXPECT_EQ(w.EditLocator->Text(), "JO31AB") << "a locator typed is kept";

    Okay(w, "Wwdx");
    EXPECT_TRUE(w.IsClosed());
    const QString file = Path("Wwdx.rsd");
    const auto prefs = Prefs(file);
    const std::map<QString, QString> expected{
        {"AppName", "Tarvik2011"}, {"MyCall", "DL1ABC"}, {"ContestNumber", "1"},  {"MyInfo_1", "DL"},
        {"MyInfo_2", "14"},        {"MyInfo_3", "EU"},   {"MyLocator", "JO31AB"}, {"PluginVersion", "2.0"}};
    EXPECT_EQ(prefs, expected);
    EXPECT_EQ(DBase->ColumnNamesOf("logbook").size(), 23);
    EXPECT_TRUE(DBisConnected);
    EXPECT_EQ(StoredLogFileName(), file);
    EXPECT_EQ(host.values.MyCQ, std::optional<int>(14));
    EXPECT_EQ(host.values.MyDXCC, std::optional<QString>("DL"));
    EXPECT_EQ(host.contest, "WWDX");
    EXPECT_EQ(host.call, "DL1ABC");
    EXPECT_EQ(host.locator, "JO31AB");
    EXPECT_EQ(host.calls, (QStringList{"ApplyOwnStation", "PluginDeInit", "CloseOpenWindow", "WinInit",
                                       "CalcAllOnOff(0)", "CalcOpOnOff(0)", "SetContestAndStation"}));
    EXPECT_EQ(host.bandTimerMode, 0); // Okay leaves the timer to the main window's set-up
}

// CQ WW from the USA or Canada: the own state or province is asked beside the zone (sent after it
// in RTTY), refused when it is none or missing, and stored with the log; a station elsewhere is
// asked none.
TEST_F(NewLogDialog, WwdxAsksTheOwnStateInTheUsaAndCanada) {
    WinNewFile &w = InFront();
    w.PopupContest->SetListIndex(1);
    w.EditMyCall->SetText("DL1ABC");
    EXPECT_EQ(VisibleGroups(w), (std::vector<int>{0, 1, 2}));
    w.EditMyCall->SetText("K1ABC");
    EXPECT_EQ(VisibleGroups(w), (std::vector<int>{0, 1, 2, 5})) << w.EditInfos(0)->Text().toStdString();
    EXPECT_EQ(w.StaticInfos(5)->Text(), "My state:");
    w.EditLocator->SetText("FN42AB");
    for (const auto &[typed, told] : {std::pair{"", "State or province missing (MA)"},
                                      {"xx", "The state sent must be your state or province, as 'MA'!"}}) {
        w.EditInfos(3)->SetText(typed);
        fw::DialogScript::Push("OK");
        w.PushOkay->Push();
        EXPECT_EQ(fw::DialogScript::Last().text, told) << typed;
        EXPECT_FALSE(w.IsClosed());
        EXPECT_EQ(QApplication::focusWidget(), w.EditInfos(3)) << typed;
    }
    w.EditInfos(3)->SetText("");
    w.EditInfos(3)->SetFocus();
    QTest::keyClicks(w.EditInfos(3), "ma");
    EXPECT_EQ(w.EditInfos(3)->Text(), "MA");
    Okay(w, "wwdxw");
    ASSERT_TRUE(w.IsClosed()) << fw::DialogScript::Last().text.toStdString();
    const auto prefs = Prefs(Path("wwdxw.rsd"));
    EXPECT_EQ(prefs.at("MyInfo_1"), "W");
    EXPECT_EQ(prefs.at("MyInfo_4"), "MA");
    EXPECT_EQ(host.values.MyNum, std::optional<QString>(prefs.at("MyInfo_2") + " MA"));
}

// A definition file too deeply nested to read is not listed, and the operator is told why.
TEST_F(NewLogDialog, ATooDeeplyNestedDefinitionIsNamedNotSilentlyLeftOut) {
    UsePluginFixtures();
    QFile deep(plugins + "/deep.plist");
    ASSERT_TRUE(deep.open(QIODevice::WriteOnly));
    deep.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "\t<key>Application</key>\n\t<string>Ruleforge-Plugin</string>\n"
               "\t<key>ContestName</key>\n\t<string>Deep</string>\n\t<key>Deep</key>\n" +
               QByteArray("<array>\n").repeated(600) + QByteArray("</array>\n").repeated(600) +
               "</dict>\n</plist>\n");
    deep.close();
    fw::DialogScript::Push("OK");
    WinNewFile &w = fw::Instance<WinNewFile>();
    EXPECT_EQ(fw::DialogScript::Last().text, "Plugin-file nested too deeply: deep.plist (not listed)");
    EXPECT_EQ(RowOf(w, "Deep (Plugin)"), -1);
    EXPECT_GE(RowOf(w, "Sprint Test (Plugin)"), 0);
}

// The shipped DARC 10m definition cut short beside the whole one is not listed and is named; the
// whole one is listed once, and nothing writes into the cut file.
TEST_F(NewLogDialog, ADefinitionCutShortIsNamedNotListed) {
    UsePluginFixtures();
    const QByteArray whole =
        testsupport::FileBytes(testsupport::TestData("../../resources/Plugins/DARC 10m Contest.plist"));
    ASSERT_GT(whole.size(), 3000);
    QFile::copy(testsupport::TestData("../../resources/Plugins/DARC 10m Contest.plist"),
                plugins + "/DARC 10m Contest.plist");
    QFile cut(plugins + "/DARC copy.plist");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(3000));
    cut.close();
    fw::DialogScript::Push("OK");
    WinNewFile &w = fw::Instance<WinNewFile>();
    EXPECT_EQ(fw::DialogScript::Last().text, "Plugin-file cut short: DARC copy.plist (not listed)");
    int listed = 0;
    for (int r = 0; r < w.PopupContest->ListCount(); ++r)
        listed += w.PopupContest->List(r) == "DARC 10m Contest (Plugin)";
    EXPECT_EQ(listed, 1);
    w.Close();
    EXPECT_EQ(testsupport::FileBytes(plugins + "/DARC copy.plist"), whole.left(3000));
}

TEST_F(NewLogDialog, DefinitionFileContestFromThePluginsFolder) {
    UsePluginFixtures();
    host.pluginContest = true; // the log open until now used a definition file
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.EditMyCall->SetText("DL2XYZ");
    w.EditLocator->SetText("JO40AA");
    w.PopupContest->SetListIndex(RowOf(w, "Sprint Test (Plugin)"));
    EXPECT_TRUE(w.IsaPlugin);
    EXPECT_EQ(VisibleGroups(w), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(w.StaticInfos(0)->Text(), "DXCC:");
    EXPECT_EQ(w.StaticInfos(1)->Text(), "Cont:");
    EXPECT_EQ(w.StaticInfos(2)->Text(), "DOK:");
    EXPECT_EQ(w.EditInfos(0)->Text(), "DL");
    EXPECT_EQ(w.EditInfos(1)->Text(), "EU");
    EXPECT_FALSE(w.EditInfos(2)->ReadOnly());
    w.EditInfos(2)->SetText("typed");
    w.PopupContest->SetListIndex(RowOf(w, "Serial Only (Plugin)"));
    EXPECT_EQ(VisibleGroups(w), (std::vector<int>{0, 1}));
    w.PopupContest->SetListIndex(RowOf(w, "Sprint Test (Plugin)"));
    EXPECT_EQ(w.EditInfos(2)->Text(), ""); // emptied at every choice of the row
    w.EditInfos(2)->SetText(" B01 ");

    Okay(w, "Sprint");
    ASSERT_TRUE(w.IsClosed());
    const auto prefs = Prefs(Path("Sprint.rsd"));
    EXPECT_EQ(prefs.at("ContestNumber"), "99");
    EXPECT_EQ(prefs.at("ContestName"), "Sprint Test");
    EXPECT_EQ(prefs.at("PluginFilename"), "sprint.plist");
    EXPECT_EQ(prefs.at("Fixed_Number"), "B01");
    EXPECT_EQ(prefs.at("MyInfo_1"), "DL");
    EXPECT_EQ(prefs.at("MyInfo_2"), "EU");
    EXPECT_EQ(prefs.size(), 10u);
    EXPECT_TRUE(DBase->ColumnNamesOf("logbook").contains("callarea"));
    EXPECT_EQ(host.values.PluginContest, std::optional<bool>(true));
    EXPECT_EQ(host.calls.first(), "PluginSaveLayout");
}

TEST_F(NewLogDialog, WorkAllGermanyShowsTheNumberForAGermanStationOnly) {
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.PopupContest->SetListIndex(4);
    EXPECT_TRUE(VisibleGroups(w).empty());
    w.EditMyCall->SetText("DL1ABC");
    EXPECT_EQ(VisibleGroups(w), std::vector<int>{0});
    EXPECT_EQ(w.StaticInfos(0)->Text(), "TX num:");
    EXPECT_FALSE(w.EditInfos(0)->ReadOnly());
    w.EditMyCall->SetText("JA1XYZ");
    EXPECT_TRUE(VisibleGroups(w).empty());
    w.EditMyCall->SetText("DL");
    EXPECT_TRUE(VisibleGroups(w).empty());
    w.EditMyCall->SetText("DL7AA");
    w.EditInfos(0)->SetText("B36");
    w.EditLocator->SetText("JO62QM");
    Okay(w, "Wag");
    const auto prefs = Prefs(Path("Wag.rsd"));
    EXPECT_EQ(prefs.at("MyInfo_1"), "DL");
    EXPECT_EQ(prefs.at("MyInfo_2"), "B36");
    EXPECT_EQ(host.values.DL, std::optional<bool>(true));
}

TEST_F(NewLogDialog, GroupsPerBuiltInContest) {
    struct {
        int row;
        std::vector<int> groups;
        const char *label0;
        const char *label1;
    } cases[] = {
        {0, {}, nullptr, nullptr},
        {2, {1, 3}, nullptr, "Class, Section:"},
        {3, {0, 1, 2}, "TX num:", "My ITU:"},
        {5, {0}, "My cont:", nullptr},
        {6, {0, 1}, "My DXCC:", "My cont:"},
        {7, {0}, "Output:", nullptr},
        {8, {0}, "State:", nullptr},
        {9, {4}, nullptr, nullptr},
        {10, {}, nullptr, nullptr},
    };
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.EditMyCall->SetText("JA1XYZ");
    for (const auto &c : cases) {
        w.PopupContest->SetListIndex(c.row);
        EXPECT_EQ(VisibleGroups(w), c.groups) << c.row;
        if (c.label0) {
            EXPECT_EQ(w.StaticInfos(0)->Text(), c.label0) << c.row;
        }
        if (c.label1) {
            EXPECT_EQ(w.StaticInfos(1)->Text(), c.label1) << c.row;
        }
    }
    // What the fill step wrote for WWDX (the CQ zone) is no class and section: Field Day's input
    // is left empty for the operator, and what the operator typed there stays.
    w.PopupContest->SetListIndex(1);
    EXPECT_EQ(w.EditInfos(1)->Text(), "25");
    w.PopupContest->SetListIndex(2);
    EXPECT_EQ(w.EditInfos(1)->Text(), "");
    w.EditInfos(1)->SetText("1D EPA");
    w.PopupContest->SetListIndex(9);
    w.PopupContest->SetListIndex(2);
    EXPECT_EQ(w.EditInfos(1)->Text(), "1D EPA");
    // a short call empties the WWDX inputs but keeps the locator
    w.PopupContest->SetListIndex(1);
    w.EditLocator->SetText("JO31AB");
    w.EditMyCall->SetText("JA");
    EXPECT_EQ(w.EditInfos(0)->Text(), "");
    EXPECT_EQ(w.EditInfos(1)->Text(), "");
    EXPECT_EQ(w.EditLocator->Text(), "JO31AB");
}

// ARRL DX: the power a DX station sends and the state of a W/VE station are the operator's; the
// country key the fill step wrote for another contest is neither, and the log gets none of it.
// Every built-in contest's info groups 0..2 carry its record's own-station fields: the caption
// and whether the operator types there (a German station: Work All Germany's field shows).
TEST_F(NewLogDialog, TheInfoFieldsAreTheRecordsOwnStationFields) {
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.EditMyCall->SetText("DL7AA");
    for (int row = 0; row < kBuiltinContestCount; ++row) {
        const ContestType &caps = ContestCaps(row);
        SCOPED_TRACE(caps.name);
        w.PopupContest->SetListIndex(row);
        const std::vector<int> groups = VisibleGroups(w);
        const OwnFieldSet own = caps.OwnStation();
        for (int k = 0; k < 3; ++k) {
            const OwnField &f = own[size_t(k)];
            const bool shown = std::find(groups.begin(), groups.end(), k) != groups.end();
            EXPECT_EQ(shown, f.used) << k;
            if (!f.used)
                continue;
            EXPECT_EQ(w.StaticInfos(k)->Text(), QString(f.caption)) << k;
            if (f.lock != OwnLock::Kept) {
                EXPECT_EQ(w.EditInfos(k)->ReadOnly(), f.lock == OwnLock::ReadOnly) << k;
            }
        }
    }
}

TEST_F(NewLogDialog, ArrlDxPresetsNoPowerOrStateFromAnotherContest) {
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.EditMyCall->TypeText("dl1abc"); // the fill step writes the country key for the first contest
    ASSERT_EQ(w.EditInfos(0)->Text(), "DL");
    w.PopupContest->SetListIndex(7);
    EXPECT_EQ(w.StaticInfos(0)->Text(), "Output:");
    EXPECT_EQ(w.EditInfos(0)->Text(), "") << "no power preset with the country key";
    w.EditInfos(0)->SetText("100");
    w.PopupContest->SetListIndex(8);
    EXPECT_EQ(w.EditInfos(0)->Text(), "100") << "what the operator typed stays";
    w.PopupContest->SetListIndex(6); // WPX fills it again
    w.PopupContest->SetListIndex(7);
    EXPECT_EQ(w.EditInfos(0)->Text(), "");
    w.EditInfos(0)->SetText("KW");
    Okay(w, "ArrlDx");
    EXPECT_EQ(Prefs(Path("ArrlDx.rsd")).at("MyInfo_1"), "KW");
}

TEST_F(NewLogDialog, CancelledFileChoiceKeepsTheDialogOpenAndWritesNothing) {
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.EditMyCall->SetText("DL1ABC");
    w.EditLocator->SetText("JO31AB");
    fw::DialogScript::PushCancel();
    w.PushOkay->Push();
    EXPECT_FALSE(w.IsClosed());
    EXPECT_FALSE(DBisConnected);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(StoredLogFileName(), "<none>");
}

TEST_F(NewLogDialog, FieldDayAndUnsupportedRows) {
    struct {
        int row;
        std::map<QString, QString> info;
    } cases[] = {{2, {{"MyInfo_1", "3A EPA"}, {"MyInfo_2", "2"}}}, {9, {{"MyInfo_1", "1"}}}, {10, {}}};
    int n = 0;
    for (const auto &c : cases) {
        WinNewFile &w = fw::Instance<WinNewFile>();
        w.EditMyCall->SetText(" JA1XYZ ");
        w.EditLocator->SetText("PM95VR"); // typed: not the country's locator
        w.PopupContest->SetListIndex(c.row);
        w.EditInfos(1)->SetText("3A EPA");
        w.PopMulti->SetListIndex(2);
        w.CheckInc->SetValue(true);
        const QString name = QString("Log%1").arg(++n);
        Okay(w, name);
        ASSERT_TRUE(w.IsClosed()) << c.row << " " << fw::DialogScript::Last().text.toStdString();
        auto prefs = Prefs(Path(name + ".rsd"));
        EXPECT_EQ(prefs.at("MyCall"), "JA1XYZ");
        EXPECT_EQ(host.call, " JA1XYZ "); // the main window takes the call as typed
        for (const auto &[k, v] : c.info)
            EXPECT_EQ(prefs[k], v) << c.row << " " << k.toStdString();
        EXPECT_EQ(prefs.size(), 5 + c.info.size()) << c.row;
        if (c.row == 2) {
            EXPECT_EQ(host.values.FDMulti, std::optional<int>(5));
        }
    }
    EXPECT_EQ(host.values.AutoInc, std::nullopt); // the last log (row 10) sets no flag
}

} // namespace

namespace {

// The operator's keys: the locator first (Tab from the call), then back to the call by
// Shift+Tab and the call typed. The typed locator stays; the country's default fills only a locator
// field the operator left to it. The log is made with the typed locator.
TEST_F(NewLogDialog, ALocatorTypedBeforeTheCallIsKept) {
    WinNewFile &w = InFront();
    w.EditMyCall->SetFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.EditMyCall);
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    };
    press(Qt::Key_Tab); // the locator beside the call
    ASSERT_EQ(QApplication::focusWidget(), w.EditLocator);
    QTest::keyClicks(w.EditLocator, "jo62qm");
    press(Qt::Key_Backtab, Qt::ShiftModifier); // the call
    ASSERT_EQ(QApplication::focusWidget(), w.EditMyCall);
    QTest::keyClicks(w.EditMyCall, "dl1abc");
    EXPECT_EQ(w.EditMyCall->Text(), "DL1ABC");
    EXPECT_EQ(w.EditLocator->Text(), "JO62QM") << "not the country's JO51AA";
    EXPECT_EQ(Messages(), QStringList());

    // Emptied, the field takes the default of the call again, and follows the call's country.
    w.EditLocator->SetText({});
    QTest::keyClick(w.EditMyCall, Qt::Key_Backspace);
    EXPECT_EQ(w.EditLocator->Text(), "JO51AA");
    w.EditMyCall->SelectAll();
    QTest::keyClicks(w.EditMyCall, "ja1abc");
    EXPECT_EQ(w.EditLocator->Text(), "PM95UQ");
    w.EditLocator->SetText("JO62QM");

    fw::DialogScript::PushFile(Path("Keys"));
    press(Qt::Key_Return); // Okay
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(Prefs(Path("Keys.rsd")).at("MyLocator"), "JO62QM");
    EXPECT_EQ(host.locator, "JO62QM");
}

// Tab goes through the dialog as it reads, in every contest's layout: from the call to the locator
// beside it, then the fields of the contest's rows below, each row left to right, then Cancel and
// Okay, and round to the contest popup and the call.
TEST_F(NewLogDialog, TabGoesFromTheCallToTheLocatorBesideItThenRowByRow) {
    WinNewFile &w = InFront();
    for (int contest = 0; contest < w.PopupContest->ListCount(); ++contest) {
        SCOPED_TRACE(w.PopupContest->List(contest).toStdString());
        w.PopupContest->SetListIndex(contest);
        w.EditMyCall->SetFocus();
        w.EditMyCall->SetText({});
        QTest::keyClicks(w.EditMyCall, "dl1abc");
        std::vector<QWidget *> chain;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (int k = 0; k < 3; ++k)
                QCoreApplication::processEvents();
            if (QApplication::focusWidget() == w.EditMyCall)
                break;
            if (QApplication::focusWidget() != &w) // the window's own stop
                chain.push_back(QApplication::focusWidget());
        }
        ASSERT_GE(chain.size(), 4u);
        EXPECT_EQ(chain.front(), w.EditLocator);
        ASSERT_EQ(chain.back(), w.PopupContest) << "round to the call";
        EXPECT_EQ(chain[chain.size() - 2], w.PushOkay);
        EXPECT_EQ(chain[chain.size() - 3], w.PushCancel);
        // The contest's fields below the call, row by row (top first), each row left to right.
        for (size_t i = 2; i + 3 < chain.size(); ++i) {
            const QPoint a = chain[i - 1]->geometry().topLeft(), b = chain[i]->geometry().topLeft();
            EXPECT_TRUE(std::abs(a.y() - b.y()) <= 5 ? a.x() < b.x() : a.y() < b.y())
                << chain[i - 1]->objectName().toStdString() << " before "
                << chain[i]->objectName().toStdString();
        }
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(Messages(), QStringList());
}

// The locator the call fills in is the country's default, there to be typed over: however the
// operator comes into the field after the call (a click at its end, its start or its middle, or
// Tab from the call), the locator typed there replaces it, and the log is made with it. A locator the
// operator typed himself is edited where he clicks.
TEST_F(NewLogDialog, ALocatorTypedOverTheCallsDefaultReplacesIt) {
    struct Way {
        const char *name;
        double at; // where in the field a click lands, as a share of its width; < 0: Tab
    };
    const Way ways[] = {{"a click at its end", 0.9},
                        {"a click at its start", 0.05},
                        {"a click in its middle", 0.5},
                        {"Tab from the call", -1}};
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        WinNewFile &w = InFront();
        w.EditMyCall->SetFocus();
        ASSERT_EQ(QApplication::focusWidget(), w.EditMyCall);
        QTest::keyClicks(w.EditMyCall, "dl1abc");
        ASSERT_EQ(w.EditLocator->Text().toStdString(), "JO51AA"); // the country's
        const auto enter = [&] {
            if (way.at < 0) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            } else {
                QTest::mouseClick(w.EditLocator, Qt::LeftButton, {},
                                  QPoint(int(w.EditLocator->width() * way.at), w.EditLocator->height() / 2));
            }
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        };
        enter();
        ASSERT_EQ(QApplication::focusWidget(), w.EditLocator);
        const int beeps = fw::BeepCount();
        QTest::keyClicks(QApplication::focusWidget(), "jo62qm");
        EXPECT_EQ(w.EditLocator->Text().toStdString(), "JO62QM");
        EXPECT_EQ(fw::BeepCount(), beeps) << "no key refused";

        // Typed by the operator, the locator is his to edit: a click puts the cursor where it lands.
        if (way.at >= 0) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // away, and back
            enter();
            EXPECT_EQ(w.EditLocator->SelLength(), 0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            QTest::keyClicks(QApplication::focusWidget(), "n");
            EXPECT_EQ(w.EditLocator->Text().toStdString(), "JO62QN");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            QTest::keyClicks(QApplication::focusWidget(), "m");
        }
        EXPECT_EQ(Messages(), QStringList());

        const QString file = "Over" + QString::number(&way - ways);
        fw::DialogScript::PushFile(Path(file));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Okay
        ASSERT_TRUE(w.IsClosed());
        EXPECT_EQ(Prefs(Path(file + ".rsd")).at("MyLocator").toStdString(), "JO62QM");
        EXPECT_EQ(host.locator.toStdString(), "JO62QM");
    }
}

// An empty locator field left with the mouse says nothing (Okay asks for the locator), and the
// keys typed next go where the operator clicked; the real boxes here, not scripted ones.
TEST_F(NewLogDialog, AnEmptyLocatorLeftWithTheMouseSaysNothing) {
    WinNewFile &w = InFront();
    fw::DialogScript::SetScripted(false);
    // A box that comes up anyway is noted and closed, so that the test goes on.
    QStringList boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->done(0);
        }
    });
    watch.start(20);
    QTest::mouseClick(w.EditLocator, Qt::LeftButton, {}, w.EditLocator->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), w.EditLocator);
    QTest::mouseClick(w.EditMyCall, Qt::LeftButton, {}, w.EditMyCall->rect().center());
    for (int i = 0; i < 5; ++i)
        QTest::qWait(20);
    EXPECT_EQ(boxes, QStringList()) << "no \"Locator is invalid !\"";
    EXPECT_EQ(QApplication::focusWidget(), w.EditMyCall);
    QTest::keyClicks(QApplication::focusWidget(), "dl1abc");
    EXPECT_EQ(w.EditMyCall->Text(), "DL1ABC") << "the keys reach the call field";

    // A locator that is typed but wrong is still named on leaving.
    QTest::mouseClick(w.EditLocator, Qt::LeftButton, {}, w.EditLocator->rect().center());
    w.EditLocator->SelectAll();
    QTest::keyClicks(w.EditLocator, "jo6");
    QTest::mouseClick(w.EditMyCall, Qt::LeftButton, {}, w.EditMyCall->rect().center());
    for (int i = 0; i < 5; ++i)
        QTest::qWait(20);
    EXPECT_EQ(boxes, QStringList{"Locator is invalid !"});
    watch.stop();
    fw::DialogScript::SetScripted(true);
}

TEST_F(NewLogDialog, ReturnPressesOkayAndEscapeCancel) {
    host.bandTimerMode = 1;
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.EditMyCall->SetText("DL1ABC");
    w.EditLocator->SetText("JO3");
    fw::DialogScript::Push("OK");
    w.EditMyCall->SimulateKey(Qt::Key_Return, "\r");
    EXPECT_EQ(Messages(), QStringList{"Locator is invalid !"});
    EXPECT_FALSE(w.IsClosed());
    w.EditLocator->SimulateKey(Qt::Key_Escape);
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(host.bandTimerMode, 1);
    EXPECT_FALSE(DBisConnected);
}

TEST_F(NewLogDialog, NewLogReplacesTheOpenOne) {
    ASSERT_TRUE(Create(0, "Old"));
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.EditMyCall->SetText("JA1XYZ");
    w.EditLocator->SetText("PM95UQ");
    w.PopupContest->SetListIndex(5);
    EXPECT_EQ(w.EditInfos(0)->Text(), "AS");
    Okay(w, "New");
    ASSERT_TRUE(w.IsClosed());
    EXPECT_EQ(DBfile.Path(), Path("New.rsd"));
    EXPECT_TRUE(DBase->TableExists("qtc"));
    EXPECT_EQ(Prefs(Path("New.rsd")).at("MyInfo_1"), "AS");
    EXPECT_EQ(StoredLogFileName(), Path("New.rsd"));
    EXPECT_TRUE(QFileInfo::exists(Path("Old.rsd")));
}

// ARRL DX: every QSO sends the own power (DX side) or the own state or province (W/VE side); one
// left out, or no state, is refused as Field Day's class is, named, and the field keeps the
// keyboard.
TEST_F(NewLogDialog, TheArrlDxExchangeSentIsGiven) {
    const struct {
        int row;
        const char *caption;
        std::vector<const char *> refused;
        const char *told, *missing, *taken;
    } sides[] = {
        {7,
         "Output:",
         {"", " "},
         "The exchange sent must be your power, as '100'!",
         "Power missing (100)",
         "100"},
        {8,
         "State:",
         {"", "XX", "MA NY"},
         "The exchange sent must be your state or province, as 'MA'!",
         "State missing (MA)",
         "MA"},
    };
    int n = 0;
    for (const auto &side : sides) {
        SCOPED_TRACE(side.caption);
        WinNewFile &w = InFront();
        w.EditMyCall->SetText(side.row == 7 ? "DL1XYZ" : "K1XYZ");
        w.EditLocator->SetText(side.row == 7 ? "JO31AB" : "FN42AB");
        w.PopupContest->SetListIndex(side.row);
        EXPECT_EQ(w.StaticInfos(0)->Text(), side.caption);
        for (const char *typed : side.refused) {
            w.EditInfos(0)->SetFocus();
            w.EditInfos(0)->SelectAll();
            w.EditInfos(0)->SetText(QString());
            QTest::keyClicks(w.EditInfos(0), typed);
            fw::DialogScript::Push("OK");
            w.PushOkay->Push();
            // Nothing given is named as missing.
            EXPECT_EQ(fw::DialogScript::Last().text,
                      QString(typed).trimmed().isEmpty() ? side.missing : side.told)
                << "'" << typed << "'";
            EXPECT_FALSE(w.IsClosed()) << typed;
            EXPECT_EQ(QApplication::focusWidget(), w.EditInfos(0)) << typed;
        }
        w.EditInfos(0)->SelectAll();
        QTest::keyClicks(w.EditInfos(0), side.taken);
        const QString name = QString("arrl%1").arg(++n);
        Okay(w, name);
        ASSERT_TRUE(w.IsClosed()) << fw::DialogScript::Last().text.toStdString();
        EXPECT_EQ(Prefs(Path(name + ".rsd")).at("MyInfo_1"), side.taken);
    }
}

// IARU Region 1 VHF: every QSO sends the own locator and takes its distance from it; New Log
// keeps only the one the operator gives, never the country's it filled in for another contest.
TEST_F(NewLogDialog, TheVhfOwnLocatorIsTheOperators) {
    WinNewFile &w = InFront();
    w.EditMyCall->SetText("JA1XYZ");
    EXPECT_EQ(w.EditLocator->Text(), "PM95UQ") << "the country's, for the contests of the HF bands";
    w.PopupContest->SetListIndex(10);
    EXPECT_EQ(w.EditLocator->Text(), "") << "not the country's";
    w.EditMyCall->SetText("JA1XYZA");
    EXPECT_EQ(w.EditLocator->Text(), "") << "the call changed: still nothing filled in";
    fw::DialogScript::Push("OK");
    w.PushOkay->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "No locator given !");
    EXPECT_FALSE(w.IsClosed());
    // Typed, it stays, whatever the call and the contest do afterwards.
    w.EditLocator->SetFocus();
    QTest::keyClicks(w.EditLocator, "pm95vr");
    w.EditMyCall->SetText("JA1XYZ");
    w.PopupContest->SetListIndex(1);
    w.PopupContest->SetListIndex(10);
    EXPECT_EQ(w.EditLocator->Text(), "PM95VR");
    Okay(w, "vhf");
    ASSERT_TRUE(w.IsClosed()) << fw::DialogScript::Last().text.toStdString();
    EXPECT_EQ(Prefs(Path("vhf.rsd")).at("MyLocator"), "PM95VR");
}

// Field Day scores no distance: New Log takes it without an own locator (a locator typed must
// still be one); the other contests name it missing.
TEST_F(NewLogDialog, FieldDayNeedsNoLocator) {
    WinNewFile &w = InFront();
    w.EditMyCall->SetText("K2AAA");
    w.PopupContest->SetListIndex(2);
    w.EditInfos(1)->SetText("2A EPA");
    w.EditLocator->SetText("FN2");
    fw::DialogScript::Push("OK");
    w.PushOkay->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Locator is invalid !");
    EXPECT_FALSE(w.IsClosed());
    w.EditLocator->SetText("");
    w.PopupContest->SetListIndex(6);
    w.EditLocator->SetText("");
    fw::DialogScript::Push("OK");
    w.PushOkay->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "No locator given !");
    EXPECT_FALSE(w.IsClosed());
    w.PopupContest->SetListIndex(2);
    w.EditLocator->SetText("");
    w.EditInfos(1)->SetText("2A EPA");
    Okay(w, "fdnoloc");
    ASSERT_TRUE(w.IsClosed()) << fw::DialogScript::Last().text.toStdString();
    EXPECT_EQ(Prefs(Path("fdnoloc.rsd")).at("MyLocator"), "");
}

// The call typed before Field Day is chosen: the continent the fill step wrote for the first
// contest is not put into Field Day's class and section, so Okay names them missing.
TEST_F(NewLogDialog, FieldDayGetsNoContinentForItsClassAndSection) {
    WinNewFile &w = InFront();
    w.PopupContest->SetListIndex(0);
    w.EditMyCall->SetFocus();
    QTest::keyClicks(w.EditMyCall, "k2aaa");
    w.EditLocator->SetText("FN20AA");
    w.PopupContest->SetListIndex(2);
    EXPECT_EQ(w.EditInfos(1)->Text(), "");
    fw::DialogScript::Push("OK");
    w.PushOkay->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Class and section missing (2A EPA)");
    EXPECT_FALSE(w.IsClosed());
    EXPECT_EQ(QApplication::focusWidget(), w.EditInfos(1));
}

// ARRL Field Day: the own exchange is the whole sent exchange, transmitters and class, a blank
// and the section; anything else (none at all too) is refused, named, and the field keeps the
// keyboard, before any file is asked for or made.
TEST_F(NewLogDialog, TheFieldDayExchangeIsTheWholeSentExchange) {
    WinNewFile &w = InFront();
    w.EditMyCall->SetText("K2AAA");
    w.EditLocator->SetText("FN20AA");
    w.PopupContest->SetListIndex(2);
    EXPECT_EQ(w.StaticInfos(1)->Text(), "Class, Section:");
    const QDir folder = QFileInfo(Path("fd.rsd")).absoluteDir();
    const QStringList logsBefore = folder.entryList({"*.rsd"}, QDir::Files);
    fw::DialogScript::ClearShown();
    for (const char *typed : {"", "2", "2A", "EPA", "2G EPA", "0A EPA", "2A E", "2A EPAX"}) {
        w.EditInfos(1)->SetFocus();
        w.EditInfos(1)->SelectAll();
        QTest::keyClicks(w.EditInfos(1), typed);
        fw::DialogScript::Push("OK");
        w.PushOkay->Push();
        EXPECT_EQ(fw::DialogScript::Last().text,
                  *typed
                      ? "The exchange sent must be the transmitters, the class and the section, as '2A EPA'!"
                      : "Class and section missing (2A EPA)")
            << typed;
        EXPECT_FALSE(w.IsClosed()) << typed;
        EXPECT_EQ(QApplication::focusWidget(), w.EditInfos(1)) << typed;
    }
    for (const fw::DialogRecord &shown : fw::DialogScript::Shown())
        EXPECT_NE(shown.kind, "SaveFile") << "no file asked for before the form is accepted";
    EXPECT_EQ(folder.entryList({"*.rsd"}, QDir::Files), logsBefore) << "no file made";
    w.EditInfos(1)->SelectAll();
    QTest::keyClicks(w.EditInfos(1), "2a epa");
    EXPECT_EQ(w.EditInfos(1)->Text(), "2A EPA");
    Okay(w, "fd");
    ASSERT_TRUE(w.IsClosed());
    EXPECT_EQ(Prefs(Path("fd.rsd")).at("MyInfo_1"), "2A EPA");
    EXPECT_EQ(host.values.MyNum, std::optional<QString>("2A EPA"));
}

} // namespace

namespace {

// A definition file of the Plugins folder with this contest name and these keys besides.
void WriteDefinition(const QString &path, const QString &name, const QByteArray &keys = {}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QString escaped = name.toHtmlEscaped();
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "\t<key>Application</key>\n\t<string>Ruleforge-Plugin</string>\n"
            "\t<key>App-Version</key>\n\t<string>1.2.0</string>\n"
            "\t<key>ContestName</key>\n\t<string>" +
            escaped.toUtf8() + "</string>\n" + keys + "</dict>\n</plist>\n");
}

// New Log offers only the definition files the loader takes: every row it offers loads with
// its rules; one the loader refuses for what it holds is named, anything else is left out.
TEST_F(NewLogDialog, EveryDefinitionOfferedIsOneTheLoaderTakes) {
    QDir().mkpath(plugins);
    WriteDefinition(plugins + "/good.plist", "Good Test");
    WriteDefinition(plugins + "/points.plist", "Absurd Points",
                    "\t<key>Points_8</key>\n\t<integer>99999</integer>\n");
    WriteDefinition(plugins + "/back\\slash.plist", "Backslash Test");
    WriteDefinition(plugins + "/unnamed.plist", "");
    {
        QFile text(plugins + "/notes.txt");
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Application = Ruleforge-Plugin\n");
    }
    fw::DialogScript::Push("OK");
    WinNewFile &w = fw::Instance<WinNewFile>();
    EXPECT_EQ(Messages(), QStringList{"Not a valid Contest Plugin file: points.plist: Points_8 holds 99999 "
                                      "(allowed: 0 to 20) (not listed)"});
    QStringList rows;
    for (int i = w.PluginFileOffset; i < w.PopupContest->ListCount(); ++i)
        rows << w.PopupContest->List(i);
    EXPECT_EQ(rows, QStringList{"Good Test (Plugin)"});
    ASSERT_EQ(w.PluginFile.size(), 1u);
    for (const fw::FolderItem &file : w.PluginFile) {
        SCOPED_TRACE(file.Name().toStdString());
        EXPECT_TRUE(Plugin::Init(file.Name()).ok());
        Plugin::DeInit();
    }
}

// A definition file changed after the dialog listed it so that the loader refuses it (or taken
// away) makes no log: Okay says why, and the dialog stays open for another choice.
TEST_F(NewLogDialog, ADefinitionTheLoaderRefusesByNowMakesNoLog) {
    const struct {
        const char *what;
        std::function<void(const QString &)> change;
        QString message;
    } cases[] = {
        {"a number out of range",
         [](const QString &p) {
             WriteDefinition(p, "Changed", "\t<key>Multi_1</key>\n\t<integer>77</integer>\n");
         },
         "Not a valid Contest Plugin file: changing.plist: Multi_1 holds 77 (allowed: 0 to 4)"},
        {"no definition any more",
         [](const QString &p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("just text\n");
         },
         "Not a Contest Plugin file!"},
        {"taken away", [](const QString &p) { QFile::remove(p); },
         "Can't find Plugin-file named: changing.plist"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(plugins);
        const QString file = plugins + "/changing.plist";
        WriteDefinition(file, "Changing Test");
        WinNewFile &w = fw::Instance<WinNewFile>();
        w.EditMyCall->SetText("DL2XYZ");
        w.EditLocator->SetText("JO40AA");
        w.PopupContest->SetListIndex(RowOf(w, "Changing Test (Plugin)"));
        ASSERT_TRUE(w.IsaPlugin);
        c.change(file);
        fw::DialogScript::Push("OK");
        w.PushOkay->Push();
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_FALSE(w.IsClosed());
        EXPECT_FALSE(DBisConnected);
        EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(" ").toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList({"*.rsd"}, QDir::Files), QStringList{"DXCC.rsd"});
        EXPECT_EQ(StoredLogFileName(), "<none>");
        w.Close();
        fw::FolderItem(plugins).DeleteRecursive();
    }
}

// A definition's contest name is outside text: its row shows it escaped and bounded, so that a
// direction character cannot reorder the list and a very long name cannot make the list as wide
// as the screen; the log stores the name as the file holds it.
TEST_F(NewLogDialog, ADefinitionsNameIsShownEscapedAndBounded) {
    QDir().mkpath(plugins);
    const QString longName = QString("Long ") + QChar(0x202E) + QString(5000, 'W');
    WriteDefinition(plugins + "/long.plist", longName);
    WriteDefinition(plugins + "/turned.plist", QString("lac") + QChar(0x202E) + "ol (Plugin) Test");
    WinNewFile &w = fw::Instance<WinNewFile>();
    const int longRow = RowOf(w, "Long \\u202E" + QString(52, 'W') + QChar(0x2026) + " (Plugin)");
    ASSERT_GE(longRow, 0);
    EXPECT_GE(RowOf(w, "lac\\u202Eol (Plugin) Test (Plugin)"), 0);
    EXPECT_LT(w.PopupContest->view()->sizeHintForColumn(0), 700)
        << "the list is no wider than a long name's start";
    w.EditMyCall->SetText("DL2XYZ");
    w.EditLocator->SetText("JO40AA");
    w.PopupContest->SetListIndex(RowOf(w, "lac\\u202Eol (Plugin) Test (Plugin)"));
    Okay(w, "Turned");
    ASSERT_TRUE(w.IsClosed());
    EXPECT_EQ(Prefs(Path("Turned.rsd")).at("ContestName"),
              QString("lac") + QChar(0x202E) + "ol (Plugin) Test");
    EXPECT_EQ(host.contest, QString("lac") + QChar(0x202E) + "ol (Plugin) Test (Plugin)");

    WinNewFile &again = fw::Instance<WinNewFile>();
    again.EditMyCall->SetText("DL2XYZ");
    again.EditLocator->SetText("JO40AA");
    again.PopupContest->SetListIndex(longRow);
    Okay(again, "Long");
    ASSERT_TRUE(again.IsClosed());
    EXPECT_EQ(Prefs(Path("Long.rsd")).at("ContestName"), longName);
}

} // namespace

namespace {

// The comparison harness of New Log's layout: for every built-in contest after every other one,
// with a German and a Japanese own call typed before and after the choice, each group's label,
// text, read-only state and visibility, and a picture of the window. Not part of the suite: run
// it on two commits (under an X server) and compare the dumps and pictures.
//
//   TARVIK_NEWLOG_DUMP=/tmp/newlog-before ./tests/test_windows --gtest_also_run_disabled_tests
//       --gtest_filter='NewLogDialog.DISABLED_LayoutHarness'
TEST_F(NewLogDialog, DISABLED_LayoutHarness) {
    const QString folder = qEnvironmentVariable("TARVIK_NEWLOG_DUMP");
    ASSERT_FALSE(folder.isEmpty()) << "set TARVIK_NEWLOG_DUMP to a folder";
    QDir().mkpath(folder);
    QStringList dump;
    WinNewFile &w = InFront();
    auto state = [&](const QString &what) {
        QStringList groups;
        for (int g = 0; g <= 4; ++g) {
            QString s = QString("%1:%2").arg(g).arg(w.StaticInfos(g)->Visible() ? "shown" : "hidden");
            s += "[" + w.StaticInfos(g)->Text() + "]";
            if (g <= 2)
                s += QString("{%1%2}").arg(w.EditInfos(g)->Text(), w.EditInfos(g)->ReadOnly() ? ",ro" : "");
            groups << s;
        }
        dump << what + " " + groups.join(' ') + " loc{" + w.EditLocator->Text() + "}";
    };
    int shot = 0;
    for (const char *call : {"DL1ABC", "JA1XYZ"})
        for (int from = 0; from <= 10; ++from)
            for (int to = 0; to <= 10; ++to) {
                w.EditMyCall->SetText(QString());
                w.EditLocator->SetText(QString());
                w.PopupContest->SetListIndex(from);
                w.EditMyCall->SetText(call);
                w.PopupContest->SetListIndex(to);
                fw::DoEvents(0);
                const QString what = QString("%1 %2->%3").arg(call).arg(from).arg(to);
                state(what);
                if (from == 0 || from == to) {
                    const QString file =
                        QString("%1/%2-%3.png").arg(folder).arg(++shot, 3, 10, QChar('0')).arg(to);
                    ASSERT_TRUE(w.grab().save(file));
                }
                w.EditMyCall->SetText("JA");
                state(what + " short");
            }
    QFile f(folder + "/dump.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dump.join('\n').toUtf8());
}

} // namespace
