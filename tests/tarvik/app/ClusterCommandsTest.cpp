// The cluster windows in the application: the Window menu's Terminal and DX Spots, the
// terminal's own commands through the menu routing, and what the cluster windows read of the
// main window (its call, band and entry line), with its band change re-flagging the spots.
#include "AppTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/cluster/NodeStandIn.h"

#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/core/AppState.h"
#include "tarvik/settings/Preferences.h"
#include "tarvik/settings/ui/WinConfig.h"
#include "tarvik/windows/WinDXList.h"
#include "tarvik/windows/WinTerminal.h"

#include "framework/core/Paths.h"

#include <QFile>

namespace {

using apptest::AppTest;
using tarvik::AppState;
using tarvik::WinDXList;
using tarvik::WinTerminal;

class ClusterCommands : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        QFile::remove(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    }
    void TearDown() override {
        if (WinTerminal *t = WinTerminal::IfOpen())
            t->Close();
        if (WinDXList *l = WinDXList::IfOpen())
            l->Close();
        if (auto *c = fw::InstanceIfOpen<tarvik::WinConfig>())
            c->Close();
        fw::DialogScript::Clear();
        AppTest::TearDown();
    }
    fw::MenuBar &Bar() { return fw::MenuBar::Instance(); }
};

TEST_F(ClusterCommands, DxSpotsNeedsTheTerminalWhichTheWindowMenuOpens) {
    Bar().Choose("WindowDXSpots"); // disabled, or doing nothing, while the terminal is closed
    EXPECT_EQ(WinDXList::IfOpen(), nullptr);
    // From the main window: the spot list, then the terminal.
    EXPECT_TRUE(Bar().Choose("WindowTerminal"));
    ASSERT_NE(WinTerminal::IfOpen(), nullptr);
    ASSERT_NE(WinDXList::IfOpen(), nullptr);
    EXPECT_TRUE(AppState::Instance().WinTermIsOpen);
    EXPECT_TRUE(AppState::Instance().IsOpenWindow("WinDXList"));
    WinDXList::IfOpen()->Close();
    EXPECT_TRUE(Bar().Choose("WindowDXSpots"));
    EXPECT_NE(WinDXList::IfOpen(), nullptr);
}

TEST_F(ClusterCommands, TheTerminalsOwnCommandsWhileItIsInFront) {
    WinTerminal &t = WinTerminal::Open(app->Feed());
    ASSERT_EQ(app->FrontWindow(), &t);
    t.EditIn->SetText("old text");
    EXPECT_FALSE(Bar().Choose("LogClearmasks")); // no application handler after it
    EXPECT_EQ(t.EditIn->Text(), "");
    int shownPage = -1;
    fw::DialogScript::PushAction([&](fw::Window &win) {
        if (auto *config = dynamic_cast<tarvik::WinConfig *>(&win))
            shownPage = config->TabPanel1()->Value();
    });
    EXPECT_TRUE(Bar().Choose("AblagePreferences"));
    EXPECT_EQ(shownPage, 8); // DX Cluster
    EXPECT_FALSE(Bar().Choose("WindowClose"));
    EXPECT_EQ(WinTerminal::IfOpen(), nullptr);
    EXPECT_FALSE(AppState::Instance().WinTermIsOpen);
}

TEST_F(ClusterCommands, TheMainWindowsCallBandAndEntryLine) {
    w->State().own.MyCall = "DL1ABC";
    w->Entry().PopBand->SetListIndex(4); // 20 m
    w->Entry().PopMode->SetListIndex(0); // CW
    tarvik::cluster::Host &host = app->Feed().Logger();
    EXPECT_EQ(host.MyCall(), "DL1ABC");
    EXPECT_EQ(host.Band(), "20m");
    EXPECT_EQ(host.Mode(), "CW");
    EXPECT_EQ(host.Events(), &w->Events());
    host.TakeCall("K1ABC");
    EXPECT_EQ(w->Entry().EditCall->Text(), "K1ABC");
    EXPECT_EQ(w->Entry().EditCall->SelStart(), 5);

    // A band change re-flags the listed spots while the terminal is open.
    WinTerminal::Open(app->Feed());
    WinDXList &list = WinDXList::Open(app->Feed());
    list.AddSpot({"1200", "F5AA", "CW", "7005.0", "y", "40m"});
    list.AddSpot({"1201", "G3AA", "CW", "14005.0", "r", "20m"});
    w->Entry().PopBand->SetListIndex(2); // 40 m
    EXPECT_EQ(list.ListDX->Cell(0, 4), "y");
    EXPECT_EQ(list.ListDX->Cell(1, 4), "r");
}

TEST_F(ClusterCommands, SpotLastQsoNeedsAConnectedTerminal) {
    clustertest::NodeStandIn node;
    tarvik::Preferences p; // no auto-connect: the built-in node is chosen at first
    p.Cluster = QStringList{QString("Local#127.0.0.1#%1").arg(node.Port())};
    tarvik::ChangedTabs all;
    all.fill(true);
    ASSERT_TRUE(p.Save(fw::Paths::PreferencesFile("TarvikOwn.plist"), all));
    EXPECT_FALSE(Enabled("QSOSpotlastQSO"));
    WinTerminal &t = WinTerminal::Open(app->Feed());
    t.PopCluster->SetListIndex(1);
    t.PushConnect->Push();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return t.Connected(); }));
    w->Show();
    EXPECT_TRUE(Enabled("QSOSpotlastQSO"));
    t.PushConnect->Push(); // Disconnect
    EXPECT_FALSE(Enabled("QSOSpotlastQSO"));
}

} // namespace
