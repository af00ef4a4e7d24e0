// Routing of a chosen item: the front window's handler first, the
// application's when the window has none or passes the command on; the
// bindings of both; and the enabling while the main window is in front or not.
#include "AppTestSupport.h"

#include "tarvik/app/WinAbout.h"
#include "tarvik/core/AppState.h"
#include "tarvik/settings/ui/WinConfig.h"

namespace {

using apptest::AppTest;
using tarvik::AppState;

// clang-format off
const QStringList kApplicationBinds{"AblageAbout", "AblageBeenden", "WindowComputation", "WindowDirDistTable", "WindowDXCCsinGrayline", "WindowMainLogging", "WindowTerminal", "WindowDXSpots", "WindowCalls", "WindowContinents", "WindowFullLog", "WindowDXCC", "WindowMulti", "WindowNotes", "WindowQTCs", "WindowRate", "WindowLAN", "WindowQuestion", "WindowUSStates", "AblagePreferences", "WindowLocalGreylineSlots", "WindowBestTimes", "WindowMultisRT", "WindowBandMap", "WindowMultis2RT", "WindowDXCCsRT", "WindowGraylineMap", "RTTYShowcMWindow", "RTTYShowcMControls", "RTTYShowcMConfigpanel", "RTTYShowcMSpectrum", "RTTYShowSpectrum", "BPSKShowSpectrum", "BPSKShowcMConfigPanel", "BPSKShowcMMainWindow", "WindowAdditionalBandMap", "WindowSolarTerrestrialData", "TRCVRShowK3Controls", "WindowMemoryPad", "LogMerge", "FileLANReset", "LogDonotsyncLog",
    "WindowClose"}; // the window in front of the others closes while the main window keeps the keyboard
const QStringList kMainWindowBinds{"BandUp", "BandDown", "SSB", "CW", "LogNew", "LogOpen", "AblagePreferences", "ControlKeyboardMode", "CWCWSpeedPlus", "CWCWSpeedMinus", "ControlTune", "LogShowallop", "LogExport", "RTTYResetTNC", "RTTYTransmit", "RTTYReceive", "HelpHelp", "RTTYTXReverse", "RTTYRXReverse", "LogShowprev", "AblageAbout", "WindowContinents", "WindowFullLog", "WindowDXCC", "LogImport", "QSOEdit", "LogClearmasks", "QSODelete", "QSONote", "WindowNotes", "WindowMulti", "LogRXQTC", "WindowQTCs", "LogTXQTC", "WindowUSStates", "LogLogatsametime", "Logdown", "Logup", "LogFullMultiCheck", "WindowTerminal", "WindowLAN", "CWResetKeyer", "WindowRate", "WindowCalls", "BPSKReceive", "BPSKTransmit", "BPSKResetModem", "TRCVRResetTRCVR", "TRCVRRTTY", "WindowHide", "MemorySendF1", "MemorySendF2", "MemorySendF3", "MemorySendF4", "MemorySendF5", "MemorySendF6", "MemorySendF7", "MemorySendF8", "LogShowSimilarly", "TRCVRResetmicroKeyer", "TRCVRmicroKeyerPrefs", "LogResetColumnsWidth", "CWAutoCQ", "RTTYAutoCQ", "LogSpeakcallcheckresult", "WindowResetPosition", "QSOAddtoBandMap", "LogShowMacroButtons", "LogEntersendsMessagesESM", "LogSearchandPounce", "LogAllowDupes", "QSOAutoFillBandMap", "QSOTakeOverBandMap", "MemoryLogQSO", "VoiceAutoCQ", "QSOSpotlastQSO", "QSOQSOtoMemoryPad", "LogResetrstto599afterlogging",
    "EditCopy"}; // Copy in a field of the entry line with nothing selected: the partial-call list's selection
// clang-format on

QStringList AllNames() {
    QStringList names;
    std::function<void(const fw::Menu &)> walk = [&](const fw::Menu &m) {
        names << m.Name();
        for (int i = 0; i < m.Count(); ++i) {
            names << m.Item(i)->Name();
            if (m.Item(i)->Submenu())
                walk(*m.Item(i)->Submenu());
        }
    };
    fw::MenuBar &bar = fw::MenuBar::Instance();
    for (int i = 0; i < bar.Count(); ++i)
        walk(*bar.MenuAt(i));
    names.removeDuplicates();
    return names;
}

class Routing : public AppTest {
protected:
    void TearDown() override {
        fw::DialogScript::Clear();
        AppTest::TearDown();
    }
};

TEST_F(Routing, TheApplicationAndTheMainWindowBindTheirNames) {
    ASSERT_EQ(kApplicationBinds.size(), 43);
    ASSERT_EQ(kMainWindowBinds.size(), 79);
    const QStringList names = AllNames();
    for (const QString &n : kApplicationBinds + kMainWindowBinds)
        EXPECT_TRUE(names.contains(n)) << n.toStdString() << " is not on the bar";
    for (const QString &n : names) {
        EXPECT_EQ(app->HasMenuHandler(n), kApplicationBinds.contains(n)) << n.toStdString();
        EXPECT_EQ(w->HasMenuHandler(n), kMainWindowBinds.contains(n)) << n.toStdString();
    }
}

// The main window passes About on; the application shows the box once.
TEST_F(Routing, AboutWithTheMainWindowInFrontShowsTheBoxOnce) {
    fw::DialogScript::ClearShown();
    fw::DialogScript::Push("Okay");
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("AblageAbout"));
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
    EXPECT_EQ(fw::DialogScript::Last().title, "About Tarvik");
}

// The main window chooses the settings page of its mode before the application shows the window.
TEST_F(Routing, PreferencesOpenOnThePageOfTheMode) {
    const struct {
        int mode; // index of the mode popup: CW, RTTY, SSB, BPSK, FM, HELL
        int page;
    } cases[] = {{0, tarvik::WinConfig::Cw},   {1, tarvik::WinConfig::Rtty},  {2, tarvik::WinConfig::Phone},
                 {3, tarvik::WinConfig::Bpsk}, {4, tarvik::WinConfig::Phone}, {5, tarvik::WinConfig::Hell}};
    for (const auto &c : cases) {
        w->Entry().PopMode->SetListIndex(c.mode);
        int shownPage = -1;
        fw::DialogScript::PushAction([&](fw::Window &win) {
            if (auto *config = dynamic_cast<tarvik::WinConfig *>(&win))
                shownPage = config->TabPanel1()->Value();
        });
        EXPECT_TRUE(fw::MenuBar::Instance().Choose("AblagePreferences"));
        EXPECT_EQ(shownPage, c.page) << "mode " << c.mode;
    }
}

// With a window in front that binds nothing, the application's handler alone runs.
TEST_F(Routing, AnotherWindowInFrontLeavesTheMainWindowOut) {
    w->Entry().PopMode->SetListIndex(1); // RTTY
    fw::Window other;
    other.Show();
    apptest::ClickInto(&other);
    ASSERT_EQ(app->FrontWindow(), &other);
    int shownPage = -1;
    fw::DialogScript::PushAction([&](fw::Window &win) {
        if (auto *config = dynamic_cast<tarvik::WinConfig *>(&win))
            shownPage = config->TabPanel1()->Value();
    });
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("AblagePreferences"));
    EXPECT_EQ(shownPage, tarvik::WinConfig::General);

    const QPoint before(w->Left(), w->Top());
    EXPECT_FALSE(fw::MenuBar::Instance().Choose("WindowResetPosition")); // nobody binds it there
    EXPECT_EQ(QPoint(w->Left(), w->Top()), before);
    other.Close();
}

TEST_F(Routing, ResetPositionMovesTheMainWindowHomeAndKeepsItsSize) {
    w->SetLeft(300);
    w->SetTop(200);
    const QSize size(w->Width(), w->Height());
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("WindowResetPosition"));
    EXPECT_EQ(QPoint(w->Left(), w->Top()), QPoint(20, 50));
    EXPECT_EQ(QSize(w->Width(), w->Height()), size);
}

TEST_F(Routing, HideThenMainLoggingBringsBackTheSameWindow) {
    w->Entry().EditCall->SetText("DL1ABC");
    w->State().contest.ContestIdx = 5;
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("WindowHide"));
    EXPECT_TRUE(w->isMinimized()) << "in the task bar, not gone";
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("WindowMainLogging"));
    EXPECT_EQ(&tarvik::WinMain::Instance(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC");
    EXPECT_EQ(w->State().contest.ContestIdx, 5);
}

TEST_F(Routing, WindowCloseRunsNoHandlerWithTheMainWindowInFront) {
    EXPECT_FALSE(fw::MenuBar::Instance().Choose("WindowClose"));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Routing, EnablingFollowsTheLogsContest) {
    const struct {
        const char *what;
        int contest;
        bool plugin;
        QStringList on, off;
    } cases[] = {
        {"WWDX",
         1,
         false,
         {"WindowMulti", "LogFullMultiCheck", "WindowBestTimes"},
         {"WindowQTCs", "LogRXQTC", "LogTXQTC", "LogResetColumnsWidth"}},
        {"WAEDC", 5, false, {"WindowQTCs", "LogRXQTC", "WindowMulti"}, {"LogTXQTC"}},
        {"Field Day", 2, false, {"WindowBestTimes"}, {"WindowMulti", "LogFullMultiCheck"}},
        {"VHF", 10, false, {"WindowMulti"}, {"WindowBestTimes", "LogFullMultiCheck"}},
        {"definition file", 99, true, {"LogResetColumnsWidth", "LogFullMultiCheck"}, {"WindowMulti"}},
    };
    w->State().own.MyCnt = "Eu";
    for (const auto &c : cases) {
        w->State().contest.ContestIdx = c.contest;
        w->State().contest.PluginContest = c.plugin;
        for (const QString &n : c.on)
            EXPECT_TRUE(Enabled(n)) << c.what << ": " << n.toStdString();
        for (const QString &n : c.off)
            EXPECT_FALSE(Enabled(n)) << c.what << ": " << n.toStdString();
    }
}

TEST_F(Routing, MainWindowRulesOnlyWhileItIsInFront) {
    w->ListLog->AddRow("1");
    w->ListLog->SetListIndex(0);
    w->State().contest.ContestIdx = 5;
    EXPECT_TRUE(Enabled("QSODelete"));
    EXPECT_TRUE(Enabled("WindowQTCs"));
    fw::Window other;
    other.Show();
    apptest::ClickInto(&other);
    EXPECT_FALSE(Enabled("QSODelete"));
    EXPECT_TRUE(Enabled("WindowQTCs")); // the application's rule holds whatever is in front
    other.Close();
    // Closing the main window takes the application's rules away as well.
    w->Close();
    EXPECT_FALSE(AppState::Instance().WinMainIsOpen);
    EXPECT_FALSE(Enabled("WindowQTCs"));
}

} // namespace
