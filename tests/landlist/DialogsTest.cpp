// The main-prefix change dialog, the globe viewer buttons, the about box and the preferences.
#include "tests/landlist/LandlistTestUtil.h"

#include "common/plist/plist.h"
#include "framework/core/ScriptRunner.h"
#include "landlist/WinAbout.h"
#include "landlist/WinChangeDXCC.h"

#include <QProcess>

using namespace landlist;

using namespace landlisttest;

namespace {

// Fixture for the rename tests: each one opens an editor with open() and then gets the dialog
// through dialog().
class ChangePrefix : public EditorTest {
protected:
    // Runs the application's action first and then fetches the shared instance, so a test works on
    // the dialog as the action set it up.
    WinChangeDXCC &dialog() {
        App::_DXCCChangeDXCCPrefix_Action();
        return fw::Instance<WinChangeDXCC>();
    }
};

TEST_F(ChangePrefix, RenamesTheKeyInAllFourListsAndSorts) {
    WinMain &w = open();
    // A lower-case key is planted here. The check of this cell for "AA" further down shows that
    // the rename finds keys whatever their letter case.
    w.ListPrefix->SetCell(3, 1, "w");
    WinChangeDXCC &d = dialog();
    ASSERT_EQ(d.PopFrom->ListCount(), 4);
    d.PopFrom->SetListIndex(2); // W
    // The blanks around the new prefix have to be trimmed, since the cells are compared with plain
    // "AA" below.
    d.EditTo->SetText("  AA ");
    // The answer is queued before the button is pushed, because the message comes up while Push()
    // runs.
    fw::DialogScript::Push("OK");
    d.PushRun->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Done, don't forget to save the file");
    QStringList keys;
    for (int r = 0; r < w.ListDXCC->ListCount(); ++r)
        keys << w.ListDXCC->Cell(r, 0);
    // The renamed key stood third in the pop-up and now comes first, so the list was sorted again
    // after the rename.
    EXPECT_EQ(keys, (QStringList{"AA", "DL", "F", "VK"}));
    EXPECT_EQ(w.ListPrefix->Cell(3, 1), "AA");
    EXPECT_EQ(w.ListPrefix->Cell(4, 1), "AA");
    EXPECT_EQ(w.ListCalls->Cell(1, 1), "AA");
    EXPECT_EQ(w.ListArea->Cell(0, 0), "AA");
    // A row with another key keeps it.
    EXPECT_EQ(w.ListArea->Cell(2, 0), "VK");
    // The rename is unsaved data: quitting has to ask.
    EXPECT_TRUE(App::Datachanged);
    EXPECT_TRUE(d.IsClosed());
}

TEST_F(ChangePrefix, RefusesWithoutChangingAnything) {
    WinMain &w = open();
    const auto before = listRows(w.ListDXCC, 7);
    // One dialog serves all cases, as a refusal leaves it open. Index -1 means nothing is
    // selected, and three blanks count as no entry at all.
    struct Case {
        int from;
        const char *to;
        const char *message;
    } cases[] = {
        {-1, "AA", "Please select the Prefix to change!"},
        {0, "dl", "This prefix is allready in use!"}, // only the letter case differs
        {0, "F", "This prefix is allready in use!"},
        {0, "   ", "Please enter the new Prefix!"},
    };
    WinChangeDXCC &d = dialog();
    for (const Case &c : cases) {
        d.PopFrom->SetListIndex(c.from);
        d.EditTo->SetText(c.to);
        fw::DialogScript::Push("OK");
        // The beep counter runs on through the whole process, so only its difference counts.
        const int beeps = fw::BeepCount();
        d.PushRun->Push();
        EXPECT_EQ(fw::DialogScript::Last().text, c.message);
        EXPECT_EQ(fw::BeepCount(), beeps + 1);
        EXPECT_FALSE(d.IsClosed());
    }
    // All seven columns are compared with the rows read before the first attempt.
    EXPECT_EQ(listRows(w.ListDXCC, 7), before);
    EXPECT_FALSE(App::Datachanged);
    d.PushCancel->Push();
    EXPECT_TRUE(d.IsClosed());
}

// Ten letters are typed: the first eight stay, in upper case, and "ij" is dropped.
TEST_F(ChangePrefix, NewPrefixFieldTakesEightUpperCaseCharacters) {
    open();
    WinChangeDXCC &d = dialog();
    d.EditTo->SetFocus();
    d.EditTo->TypeText("abcdefghij");
    EXPECT_EQ(d.EditTo->Text(), "ABCDEFGH");
    d.PushCancel->Push();
}

// Puts a recorder in place of the script runner, so these tests see which scripts the buttons call
// without a map viewer.
class Globe : public EditorTest {
protected:
    void TearDown() override {
        // The runner is global and its lambda holds this fixture's address, so it has to go before
        // the fixture does.
        fw::ScriptRunner::SetRunner({});
        EditorTest::TearDown();
    }
    // Script names with their arguments, in the order of the calls.
    std::vector<std::pair<QString, QStringList>> calls;
    // Answers by script name. A script without an entry succeeds with empty output, so a test
    // lists just the replies it cares about.
    void record(std::map<QString, fw::ScriptRunner::Result> replies = {}) {
        fw::ScriptRunner::SetRunner([this, replies](const QString &name, const QStringList &args) {
            calls.emplace_back(name, args);
            auto it = replies.find(name);
            return it != replies.end() ? it->second : fw::ScriptRunner::Result{true, "", ""};
        });
    }
};

TEST_F(Globe, ShowPassesTheSubsquareCentreAndViewValues) {
    WinMain &w = open();
    record();
    w.ListDXCC->SetListIndex(0);
    w.ListDXCC->SetCell(0, 6, "jj00aa"); // lower case is valid
    w.PushShowInGE1->Push();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "GoogleEarth");
    const QStringList &a = calls[0].second;
    ASSERT_EQ(a.size(), 6);
    // Latitude goes first, then longitude. JJ00 has its south-west corner at 0, 0. A subsquare is
    // 2.5 minutes high and 5 minutes wide, so its centre lies 1.25 minutes north (0.0208333) and
    // 2.5 minutes east (0.0416667).
    EXPECT_NEAR(a[0].toDouble(), 0.0208333, 1e-6);
    EXPECT_NEAR(a[1].toDouble(), 0.0416667, 1e-6);
    EXPECT_EQ(a.mid(2), (QStringList{"500000", "0", "0", "0.2"}));

    w.ListDXCC->SetCell(0, 6, "RR99XX");
    w.PushShowInGE1->Push();
    // The last subsquare: latitude 80 + 9 + 23 * 2.5/60 + 1.25/60 = 89.9791666, longitude 160 + 18
    // + 23 * 5/60 + 2.5/60 = 179.9583333.
    EXPECT_NEAR(calls[1].second[0].toDouble(), 89.9791666, 1e-6);
    EXPECT_NEAR(calls[1].second[1].toDouble(), 179.9583333, 1e-6);

    w.ListDXCC->SetCell(0, 6, "JJ00"); // not a locator: nothing happens
    w.PushShowInGE1->Push();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(App::Datachanged);
}

TEST_F(Globe, SetWritesTheLocatorOfTheViewersPosition) {
    WinMain &w = open();
    // Just south-west of 0, 0: longitude 179.9999 from the date line gives I, 9, X, and latitude
    // 89.9999 from the pole gives the same. Rounding towards zero would end in JJ00AA. The line
    // feed in the reply must not disturb the conversion.
    record({{"GE_Read_Long", {true, "-0.0001\n", ""}}, {"GE_Read_Lat", {true, "-0.0001\n", ""}}});
    w.ListArea->SetListIndex(1);
    w.PushSetFromGE2->Push();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, "GE_Read_Long"); // longitude first
    EXPECT_EQ(w.ListArea->Cell(1, 5), "II99XX");
    EXPECT_FALSE(App::Datachanged);
}

TEST_F(Globe, SetReportsAReplyWithoutPosition) {
    WinMain &w = open();
    record({{"GE_Read_Long", {false, "", "No position can be read from the map viewer."}}});
    w.ListDXCC->SetListIndex(0);
    fw::DialogScript::Push("OK");
    w.PushSetFromGE1->Push();
    // The script's own error text is what the operator reads, and the old locator stays.
    EXPECT_EQ(fw::DialogScript::Last().text, "No position can be read from the map viewer.");
    EXPECT_EQ(w.ListDXCC->Cell(0, 6), "JO51EK");
}

// The shipped default scripts: the readers say no position can be read, the viewer call
// refuses arguments that are no numbers.
TEST(GlobeDefaultScripts, ReadersReportNoPosition) {
    for (const char *name : {"GE_Read_Lat", "GE_Read_Long"}) {
        // The scripts are found through this environment variable, which has to be set for the
        // test to pass.
        const QString path = QString::fromLocal8Bit(qgetenv("TARVIK_RESOURCES")) + "/scripts/" + name;
        ASSERT_TRUE(QFileInfo(path).isExecutable()) << path.toStdString();
        QProcess p;
        p.start(path, {});
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_NE(p.exitCode(), 0);
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(p.readAllStandardError().contains("No position"));
    }
    QProcess p;
    // QProcess starts the script without a shell, so "1;reboot" arrives as one argument and the
    // script itself has to refuse it, with exit code 2.
    p.start(QString::fromLocal8Bit(qgetenv("TARVIK_RESOURCES")) + "/scripts/GoogleEarth", {"1;reboot", "2"});
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 2);
}

class Prefs : public EditorTest {};

TEST_F(Prefs, CallSignAndDownloadSwitchSurviveARestart) {
    // The preferences outlive a window, so the file is removed to start from the defaults.
    QFile::remove(fw::Paths::PreferencesFile("LandlistOwn.plist"));
    WinMain &w = open();
    EXPECT_EQ(w.TextCall->Text(), "");
    EXPECT_FALSE(w.CheckAutoDL->Value());
    w.TextCall->SetText("DL1ABC");
    w.CheckAutoDL->SetValue(true);
    w.ServiceHost = "127.0.0.1:9"; // the download at the restart finds nobody listening
    WinMain &again = reopen();
    EXPECT_EQ(again.TextCall->Text(), "DL1ABC");
    EXPECT_TRUE(again.CheckAutoDL->Value());
    plist prefs(fw::Paths::PreferencesFile("LandlistOwn.plist"));
    EXPECT_TRUE(prefs.root->Exists("WinMain"));
    EXPECT_FALSE(prefs.root->Exists("IgnoreDL")); // nothing was downloaded
}

TEST_F(Prefs, QuitWithUnsavedEditsAsks) {
    WinMain &w = open();
    // Unlike SetCell(), an edit made this way counts as unsaved data, which the question at
    // closing depends on.
    w.ListDXCC->EditCellText(0, 1, "Germany");
    fw::DialogScript::Push("No");
    EXPECT_FALSE(w.Close());
    EXPECT_EQ(fw::DialogScript::Last().text, "Changed datas are not saved!\nDo you really want to quit?");
    EXPECT_EQ(w.ListDXCC->Cell(0, 1), "Germany");
    fw::DialogScript::Push("Yes");
    EXPECT_TRUE(w.Close());
    // "Yes" drops the edit: the database file still holds the old name.
    EXPECT_EQ(tableRows(dataFile(), "dxcc")[0].value(1), "Fed. Rep. of Germany");
}

TEST_F(Prefs, AboutBoxClosesOnAnyKeyAndOpensTheLinks) {
    std::vector<QString> urls;
    fw::SetShowURLHook([&](const QString &u) { urls.push_back(u); });
    WinAbout about;
    about.RaiseOpen();
    EXPECT_EQ(about.StaticText1->Text(), " Landlist ver. 5.0.1");
    ASSERT_TRUE(about.Canvas1->MouseDown);
    about.Canvas1->MouseDown(1, 1);
    about.Canvas2->MouseDown(1, 1);
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], WinAbout::kWebAddress);
    EXPECT_EQ(urls[1], QString("mailto:") + WinAbout::kMailAddress);
    EXPECT_FALSE(about.IsClosed());
    about.Event_KeyDown(fw::Key::FromText("x"));
    EXPECT_TRUE(about.IsClosed());
    // The hook refers to the local list of addresses, so it is removed before that list goes out
    // of scope.
    fw::SetShowURLHook({});
}

} // namespace
