// Quit saves the option states, the main window's place and the tool-window
// flags to the preferences file, read back here through the property list.
#include "AppTestSupport.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/core/AppState.h"

#include "tests/common/FullDisk.h"

#include <QFile>

namespace {

using apptest::AppTest;

// The tests set options through menu items, window controls or AppState, call SaveOptionStates or
// PrepareQuit on the app, and then open the file afresh with plist or QFile, so the checks see
// what reached the disk and not what is still in memory. SaveOptionStates answers with a bool,
// PrepareQuit with a text that is empty when nothing went wrong. The preferences file is removed
// before and after a test, so one that needs earlier content writes it first. The full-disk test
// uses a second preferences file under its own TARVIK_HOME, and the last test turns to contest
// definitions instead.
const char *const kBooleanKeys[] = {"FullMultiCheck",
                                    "ShowAllTRCVR",
                                    "ShowPrevQSO",
                                    "ShowSimCalls",
                                    "ResetRSTafterLogging",
                                    "AutoCQ_CW_On",
                                    "AutoCQ_RTTY_On",
                                    "Speak_Call_Check_Result",
                                    "ShowMacroBevels",
                                    "ESMmode",
                                    "FoneESMmode",
                                    "DigiESMmode",
                                    "S+P",
                                    "AllowDupes",
                                    "AutoBandMap",
                                    "TakeOverBandMap",
                                    "ShowCmWindow",
                                    "ShowRTTYSpectrum",
                                    "ShowBPSKSpectrum",
                                    "TxLock",
                                    "ShowCmPSKWindow",
                                    "AutoCQ_Voice_On",
                                    "WinTermIsOpen",
                                    "WinMapIsOpen",
                                    "WinBandMapIsOpen",
                                    "WinK3IsOpen"};

class Quit : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Resolved once here: a test that changes TARVIK_HOME later has to ask for the file name
        // again, as this one stays.
        path = fw::Paths::PreferencesFile("TarvikOwn.plist");
        QFile::remove(path);
    }
    void TearDown() override {
        QFile::remove(path);
        AppTest::TearDown();
    }
    QString path;
};

TEST_F(Quit, WritesEveryKeyWithItsCurrentValue) {
    // Menu item names and file keys differ: BPSKShowcMMainWindow, for one, comes out as
    // ShowCmPSKWindow.
    for (const char *item : {"LogFullMultiCheck", "RTTYAutoCQ", "QSOTakeOverBandMap", "BPSKShowcMMainWindow"})
        Item(item)->SetChecked(true);
    w->State().entry.ESMFone = true;
    w->BevelTxLock->SetButtonType(fw::BevelButton::TypeToggle);
    w->BevelTxLock->SetValue(true);
    w->PopDB->SetListIndex(3);
    w->PopFilter->SetListIndex(-1);
    tarvik::AppState::Instance().WinMapIsOpen = true;
    w->SetLeft(40);
    w->SetTop(60);

    ASSERT_TRUE(app->SaveOptionStates());

    plist prefs(path);
    ASSERT_FALSE(prefs.error) << prefs.errorMessage.toStdString();
    plistDict &root = *prefs.root;
    // The type is checked apart from the value, since a getter with a fallback could hide a key
    // that is missing or of another kind.
    for (const char *key : kBooleanKeys)
        EXPECT_EQ(root.GetType(key), "boolean") << key;
    const QStringList on{"FullMultiCheck", "AutoCQ_RTTY_On", "TakeOverBandMap", "ShowCmPSKWindow",
                         "FoneESMmode",    "TxLock",         "WinMapIsOpen"};
    // The fallback is the opposite of what is expected, so a missing key fails either way: TxLock
    // should be true and falls back to false, ESMmode should be false and falls back to true.
    for (const char *key : kBooleanKeys)
        EXPECT_EQ(root.GetBoolean(key, !on.contains(key)), on.contains(key)) << key;
    // -9 is a fallback that neither list index set above can equal, so 3 and -1 must come from the
    // file.
    EXPECT_EQ(root.GetInteger("SpectrumDB", -9), 3);
    EXPECT_EQ(root.GetInteger("SpectrumWidth", -9), -1); // nothing selected
    EXPECT_EQ(root.GetType("TuningAidType"), "integer");
    // WinMain is looked up first because WindowPos is nested in it; without it the pointer is null
    // and the assertion below stops the test before it is used.
    plistDict *pos = root.child("WinMain") ? root.child("WinMain")->child("WindowPos") : nullptr;
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->GetInteger("left", -1), 40);
    EXPECT_EQ(pos->GetInteger("top", -1), 60);
    EXPECT_EQ(pos->GetInteger("width", -1), w->Width());
}

// A key left in the file with a value of another kind does not keep its option from being saved.
TEST_F(Quit, KeysOfAnotherKindAreReplacedAndTheOthersKept) {
    {
        plist prefs(path);
        // Strings stand where the save puts a boolean, an integer and a dictionary. MyCall is a
        // key the save does not set, there to show that it survives.
        prefs.root->SetString("AllowDupes", "yes");
        prefs.root->SetString("SpectrumDB", "70 db");
        prefs.root->SetString("WinMain", "left");
        prefs.root->SetString("MyCall", "DL1ABC");
        prefs.Save();
        ASSERT_TRUE(QFile::exists(path));
    }
    Item("LogAllowDupes")->SetChecked(true);
    w->PopDB->SetListIndex(2);
    ASSERT_TRUE(app->SaveOptionStates());
    plist prefs(path);
    EXPECT_TRUE(prefs.root->GetBoolean("AllowDupes", false));
    EXPECT_EQ(prefs.root->GetInteger("SpectrumDB", -9), 2);
    EXPECT_NE(prefs.root->child("WinMain"), nullptr);
    EXPECT_EQ(prefs.root->GetString("MyCall", ""), "DL1ABC");
}

// No main window is made just to read it: its own keys keep what the file had.
TEST_F(Quit, AClosedMainWindowKeepsItsKeysAndMakesNoWindow) {
    {
        plist prefs(path);
        prefs.root->SetBoolean("TxLock", true);
        prefs.root->SetInteger("SpectrumDB", 4);
        prefs.Save();
    }
    w->Close();
    // The menu item is still reachable with the window closed, so this option must be saved while
    // the window's own keys are left alone.
    Item("CWAutoCQ")->SetChecked(true);
    ASSERT_TRUE(app->SaveOptionStates());
    EXPECT_EQ(tarvik::WinMain::InstanceIfOpen(), nullptr);
    plist prefs(path);
    EXPECT_TRUE(prefs.root->GetBoolean("TxLock", false));
    EXPECT_EQ(prefs.root->GetInteger("SpectrumDB", -9), 4);
    EXPECT_TRUE(prefs.root->GetBoolean("AutoCQ_CW_On", false));
}

// A file that cannot be read is left alone rather than replaced by the options alone.
TEST_F(Quit, AnUnreadableFileIsNotOverwritten) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a property list\n");
    f.close();
    // Keeps what the failed load prints out of the test's output; the text itself is not checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app->SaveOptionStates());
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "not a property list\n");
}

// On a full disk the quit keeps the old preferences whole and says why they were not saved.
TEST_F(Quit, OnAFullDiskTheOldFileStaysWholeAndTheReasonIsGiven) {
    testsupport::FullDisk disk;
    TARVIK_REQUIRE_FULL_DISK(disk);
    // Must be set before the file name is asked for, so that the name lies on the small disk.
    const testsupport::ScopedEnv home("TARVIK_HOME", QFile::encodeName(disk.Path()));
    const QString file = fw::Paths::PreferencesFile("TarvikOwn.plist");
    Item("LogFullMultiCheck")->SetChecked(true);
    // The first save has room and must succeed, as it makes the old file that the second one may
    // not harm.
    ASSERT_EQ(app->PrepareQuit(), QString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_TRUE(before.contains("FullMultiCheck"));
    // Masking out the owner's bits leaves those of group and others: mode 0600 leaves none, while
    // 0644 would leave two read bits and fail.
    EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions())
        << "the file that holds the LAN key is the owner's only";

    // The option changes before the second save, so a file written anew would differ from the
    // bytes kept in before.
    Item("LogFullMultiCheck")->SetChecked(false);
    ASSERT_TRUE(disk.Fill());
    const QString problem = app->PrepareQuit();
    EXPECT_TRUE(problem.startsWith("Can't save the preferences in " + file)) << problem.toStdString();
    EXPECT_TRUE(problem.contains("No space left on device")) << problem.toStdString();
    // Opened again by name, so a file put in place of the old one would be noticed too.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(Quit, PreparingStopsTheClockAndTheModemPoll) {
    // Both timers are set running first, so that ModeOff afterwards can only come from
    // PrepareQuit.
    w->TimerClock->SetMode(fw::Timer::ModeMultiple);
    w->TimerCocoaPoll->SetMode(fw::Timer::ModeMultiple);
    app->PrepareQuit();
    EXPECT_EQ(w->TimerClock->Mode(), fw::Timer::ModeOff);
    EXPECT_EQ(w->TimerCocoaPoll->Mode(), fw::Timer::ModeOff);
    // SetUp removed the file, so its presence shows that preparing to quit also saved.
    EXPECT_TRUE(QFile::exists(path));
}

// The main window's column widths go back into the definition file the log loaded, and
// into no file that did not load as a definition.
TEST_F(Quit, ColumnWidthsGoBackIntoTheLoadedDefinitionOnly) {
    // Comes before Init, which is given a bare file name and needs the definition in the data
    // folder.
    fw::Paths::SeedDataFolder();
    const QString definition = fw::Paths::DataFile("Plugins/Helvetia Contest.plist");
    ASSERT_TRUE(Plugin::Init("Helvetia Contest.plist").ok());
    w->State().contest.PluginContest = true;
    w->ListLog->SetColumnWidths("0,120,80,");
    app->PrepareQuit();
    {
        plist doc(definition);
        // Only the start is compared, which leaves room for widths of further columns after the
        // three set here.
        EXPECT_TRUE(doc.root->GetString("ListMainLogWidth", "").startsWith("0,120,80,"));
        EXPECT_EQ(doc.root->GetString("ContestName", ""), "Helvetia Contest");
    }

    // A property list that is no definition stays as it was, byte for byte.
    const QString other = fw::Paths::DataFile("Plugins/Not A Definition.plist");
    {
        // A well-formed property list, so it is refused for lacking a definition's content and not
        // for being unreadable.
        plist doc(other);
        doc.root->SetString("Something", "else");
        doc.Save();
    }
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    Plugin::DeInit();
    EXPECT_FALSE(Plugin::Init("Not A Definition.plist").ok());
    // Set again so that the file staying unchanged cannot be put down to the flag being off.
    w->State().contest.PluginContest = true;
    app->PrepareQuit();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Plugin is reached through static calls, so what it holds is dropped here rather than left to
    // the next test.
    Plugin::DeInit();
}

} // namespace
