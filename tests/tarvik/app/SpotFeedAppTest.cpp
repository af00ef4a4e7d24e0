// The application's spot feed as the operator meets it: started with the application, the
// node stand-in's spots reach the spot list and the band map while no terminal is open, and
// a terminal opened later shows the link as it is; cluster text that another station of the
// LAN relays goes through the same feed, and the node's text goes out to the other stations.
#include "AppTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/cluster/NodeStandIn.h"

#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/lan/LanLink.h"
#include "tarvik/lan/Protocol.h"
#include "tarvik/settings/Preferences.h"
#include "tarvik/windows/WinBandMap.h"
#include "tarvik/windows/WinDXList.h"
#include "tarvik/windows/WinLAN.h"
#include "tarvik/windows/WinTerminal.h"

#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/core/UdpGroupSocket.h"

#include <QApplication>
#include <QUdpSocket>

namespace spotfeedapp {

using clustertest::NodeStandIn;
using tarvik::WinBandMap;
using tarvik::WinDXList;
using tarvik::WinTerminal;
using testsupport::PumpUntil;

const char *const kW3lpl = "DX de W3LPL:     14025.0  F5AA         CQ WW TEST                     2358Z\r\n";
const char *const kDk9ip = "DX de DK9IP-#:    7018.5  G3AA         CW    21 dB  24 WPM  CQ        2359Z\r\n";

class SpotFeedApp : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        DXCC::ResetQrgToDefaults();
        QFile::remove(Prefs());
        w->State().own.MyCall = "DL1ABC";
    }
    void TearDown() override {
        if (WinTerminal *t = WinTerminal::IfOpen())
            t->Close();
        if (WinDXList *l = WinDXList::IfOpen())
            l->Close();
        if (tarvik::WinLAN *l = tarvik::WinLAN::IfOpen())
            l->Close();
        WinBandMap::ReleaseInstance();
        peer.Close();
        w->State().LAN = {};
        w->RestartLan();
        w->AutoLAN->BindAddress = QHostAddress(QHostAddress::AnyIPv4);
        w->AutoLAN->GroupTargets.clear();
        AppTest::TearDown();
    }
    static QString Prefs() { return fw::Paths::PreferencesFile("TarvikOwn.plist"); }
    // The node stand-in as the operator's one entry, chosen.
    static void NodeSettings(quint16 port, bool autoConnect) {
        tarvik::Preferences p;
        p.AutoConnect = autoConnect;
        p.Cluster = QStringList{QString("Local#127.0.0.1#%1").arg(port)};
        tarvik::ChangedTabs all;
        all.fill(true);
        ASSERT_TRUE(p.Save(Prefs(), all));
        plist prefs(Prefs());
        prefs.root->SetInteger("ClusterIndex", 1);
        prefs.Save();
    }
    static QStringList Calls() {
        QStringList out;
        const WinDXList *l = WinDXList::IfOpen();
        for (int r = 0; l && r < l->ListDX->ListCount(); ++r)
            out << l->ListDX->Cell(r, 1);
        return out;
    }
    static const tarvik::bandmap::StoredSpot *OnBandMap(const QString &call, int band) {
        const WinBandMap *map = WinBandMap::IfExists();
        return map ? map->Store().FindCall(call, band) : nullptr;
    }
    // The main window's LAN on 127.0.0.2 and a second station on 127.0.0.3, on a free port;
    // true once each knows the other.
    bool JoinPeer(bool sendDX, bool useDX) {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress("127.0.0.2"), 0))
            return false;
        const int port = probe.localPort();
        probe.close();
        const QList<QHostAddress> targets{QHostAddress("127.0.0.2"), QHostAddress("127.0.0.3")};
        w->AutoLAN->BindAddress = QHostAddress("127.0.0.2");
        w->AutoLAN->GroupTargets = targets;
        peer.BindAddress = QHostAddress("127.0.0.3");
        peer.GroupTargets = targets;
        peer.ReceivedMessage = [this](const QString &, int command, const QString &text) {
            if (command == tarvik::lan::kClusterText)
                relayed += text;
        };
        tarvik::LanOptions &lan = w->State().LAN;
        lan.LANOn = true;
        lan.LanMode = 1;
        lan.Port = port;
        lan.SendDX = sendDX;
        lan.UseDX = useDX;
        w->RestartLan();
        return w->Lan()->LANisOn() && peer.Bind(quint16(port)) && peer.Register("Tarvik") &&
               PumpUntil([&] { return w->Lan()->GetRowNumber("127.0.0.3") >= 0; });
    }

    fw::UdpGroupSocket peer;
    QString relayed; // what the second station heard as cluster text
};

TEST_F(SpotFeedApp, SpotsReachTheListAndTheBandMapWithNoTerminalOpen) {
    NodeStandIn node;
    NodeSettings(node.Port(), true);
    app->StartSpotFeed(); // as at start-up: auto-connect brings the link up
    ASSERT_TRUE(PumpUntil([&] { return node.lines == QStringList{"DL1ABC"}; }));
    EXPECT_EQ(WinTerminal::IfOpen(), nullptr);
    EXPECT_FALSE(tarvik::AppState::Instance().WinTermIsOpen);

    node.Send(QByteArray(kW3lpl) + "W3LPL de NODE 2359Z >\r\n" + kDk9ip);
    ASSERT_TRUE(PumpUntil([] { return Calls().size() == 2; }));
    EXPECT_EQ(Calls(), (QStringList{"G3AA", "F5AA"}));
    EXPECT_TRUE(WinDXList::IfOpen()->isVisible());
    ASSERT_NE(OnBandMap("F5AA", 5), nullptr);
    ASSERT_NE(OnBandMap("G3AA", 3), nullptr);
    EXPECT_EQ(OnBandMap("F5AA", 5)->spot.fullspot, QString(kW3lpl).remove('\n'));
    EXPECT_FALSE(WinBandMap::IfExists()->Visible()); // made hidden, collecting all the same

    // The terminal opened now shows the link as it is, and what came before it opened.
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("WindowTerminal"));
    WinTerminal *t = WinTerminal::IfOpen();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Title(), "Connected to Local");
    EXPECT_EQ(t->PushConnect->Caption(), "Disconnect");
    EXPECT_FALSE(t->PopCluster->isVisible());
    EXPECT_EQ(t->PopCluster->Text(), "Local");
    EXPECT_TRUE(t->EditIn->Text().contains("W3LPL de NODE 2359Z >"));
    EXPECT_TRUE(t->EditIn->Text().contains("G3AA"));
    EXPECT_EQ(node.connections, 1); // the same link, no second login
    EXPECT_EQ(node.lines, QStringList{"DL1ABC"});
    // What comes now shows in the terminal as well.
    node.Send("DX de OH6BG-#:   14030.0  DL2BBB       CW 5 dB 30 WPM CQ              0001Z\r\n");
    ASSERT_TRUE(PumpUntil([] { return Calls().size() == 3; }));
    EXPECT_TRUE(t->EditIn->Text().contains("DL2BBB"));

    // Closing the terminal ends the link (and closes the spot list).
    t->Close();
    EXPECT_TRUE(PumpUntil([&] { return !node.Connected(); }));
    EXPECT_EQ(WinDXList::IfOpen(), nullptr);
    EXPECT_FALSE(app->Feed().Session().Active());
}

TEST_F(SpotFeedApp, WithoutAutoConnectTheApplicationStartsNoLink) {
    NodeStandIn node;
    NodeSettings(node.Port(), false);
    app->StartSpotFeed();
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(node.connections, 0);
    // The terminal offers the chosen node.
    WinTerminal &t = WinTerminal::Open(app->Feed());
    EXPECT_EQ(t.Title(), "Terminal");
    EXPECT_EQ(t.PopCluster->Text(), "Local");
    t.PushConnect->Push();
    EXPECT_TRUE(PumpUntil([&] { return t.Title() == "Connected to Local"; }));
}

TEST_F(SpotFeedApp, ASpotFromTheLanGoesThroughTheSameFeed) {
    ASSERT_TRUE(JoinPeer(false, false));
    const QString spot = QString(kW3lpl).remove('\n');
    // Without "Use DX spots from other" the relayed text is not taken.
    peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kClusterText, spot);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(WinDXList::IfOpen(), nullptr);

    tarvik::LanOptions lan = w->State().LAN;
    lan.UseDX = true;
    w->Lan()->SetOptions(lan);
    // The feed reads it as the node's text: the spot list and the band map, no terminal open;
    // a line split over two messages is read once it is whole.
    peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kClusterText, spot.left(30));
    peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kClusterText,
                                 spot.mid(30) + QString(kDk9ip).left(20));
    ASSERT_TRUE(PumpUntil([] { return Calls().size() == 1; }));
    EXPECT_EQ(Calls(), QStringList{"F5AA"});
    ASSERT_NE(OnBandMap("F5AA", 5), nullptr);
    EXPECT_EQ(OnBandMap("F5AA", 5)->spot.fullspot, spot);
    EXPECT_EQ(WinTerminal::IfOpen(), nullptr);
    // A terminal shows the relayed text; none of it goes back out.
    WinTerminal &t = WinTerminal::Open(app->Feed());
    EXPECT_TRUE(t.EditIn->Text().contains("F5AA"));
    peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kClusterText,
                                 QString(kDk9ip).mid(20).remove('\n'));
    ASSERT_TRUE(PumpUntil([] { return Calls().size() == 2; }));
    EXPECT_TRUE(t.EditIn->Text().contains("G3AA"));
    EXPECT_EQ(relayed, "");
}

TEST_F(SpotFeedApp, TheNodesTextGoesToTheOtherStations) {
    ASSERT_TRUE(JoinPeer(true, false));
    NodeStandIn node;
    NodeSettings(node.Port(), true);
    app->StartSpotFeed();
    ASSERT_TRUE(PumpUntil([&] { return node.lines == QStringList{"DL1ABC"}; }));
    node.Send(kW3lpl);
    ASSERT_TRUE(PumpUntil([&] { return relayed.contains("F5AA"); }));
    EXPECT_TRUE(relayed.endsWith(QString(kW3lpl).remove('\n')));
    EXPECT_FALSE(relayed.contains('\n'));
}

TEST_F(SpotFeedApp, TheListOpenedByASpotLeavesTheKeyboardInTheCallField) {
    NodeStandIn node;
    NodeSettings(node.Port(), true);
    w->Show();
    w->Entry().EditCall->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == w->Entry().EditCall; }));
    app->StartSpotFeed();
    ASSERT_TRUE(PumpUntil([&] { return node.lines == QStringList{"DL1ABC"}; }));

    node.Send(kW3lpl);
    ASSERT_TRUE(PumpUntil([] { return Calls().size() == 1; }));
    ASSERT_TRUE(WinDXList::IfOpen()->isVisible());
    testsupport::PumpUntil([] { return false; }, 100);
    EXPECT_EQ(QApplication::focusWidget(), w->Entry().EditCall);
    EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget *>(w));
}

} // namespace spotfeedapp
