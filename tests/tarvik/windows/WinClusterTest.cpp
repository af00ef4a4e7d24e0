// The cluster terminal and the spot list as the operator sees them: the terminal connected to
// the node stand-in on 127.0.0.1, spots arriving as rows with their multiplier colours, flags
// that follow a band change and a logged QSO, the double-click, the notice, the band-map
// entry, the menu commands and what both windows keep in the preferences; a link dropped in
// the middle of a line, an address that swallows the request and a cluster list saved while
// the terminal is open.
#include "tests/common/CaptionFit.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/cluster/NodeStandIn.h"
#include "tests/tarvik/contest/ContestTestSupport.h"

#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/core/AppState.h"
#include "tarvik/settings/Preferences.h"
#include "tarvik/windows/WinDXList.h"
#include "tarvik/windows/WinTerminal.h"

#include "common/plist/plist.h"
#include "framework/core/Format.h"
#include "framework/core/Notifications.h"
#include "framework/core/Paths.h"

#include <QImage>
#include <QItemSelectionModel>

using namespace tarvik;
using clustertest::BlackHole;
using clustertest::NodeStandIn;
using testsupport::PumpUntil;

namespace {

// The main window as the cluster windows see it.
class FakeHost : public cluster::Host {
public:
    QString MyCall() const override { return "DL1ABC"; }
    int UtcOffset() const override { return 0; }
    QString Band() const override { return band; }
    QString Mode() const override { return mode; }
    const Scoring *LogScoring() const override { return scoring; }
    bool PluginContest() const override { return plugin; }
    int PluginQSOsPerModeOrBand() const override { return perModeOrBand; }
    bool LanUseDX() const override { return false; }
    LogEvents *Events() override { return &events; }
    void QRGInput(double kHz) override { calls << "QRGInput " + fw::Str(kHz); }
    void TakeCall(const QString &call) override { calls << "TakeCall " + call; }
    void FocusEntry() override { calls << "FocusEntry"; }
    void SettingsOnClusterPage() override { calls << "Settings"; }

    QString band = "20m", mode = "CW";
    const Scoring *scoring = nullptr;
    bool plugin = false;
    int perModeOrBand = 0;
    LogEvents events;
    QStringList calls;
};

// The band map's side of the feed: the spots on a band, as the band map gets them.
struct FakeBandMap {
    explicit FakeBandMap(cluster::SpotFeed &feed)
        : following(feed.OnSpot([this](const cluster::CheckedSpot &s) {
              if (!s.ForBandMap())
                  return;
              DxSpot d;
              d.callsign = s.line.call;
              d.qrg = s.line.kHz;
              d.xband = s.cls.band;
              d.spotcolor = s.colour;
              d.fullspot = s.line.fullLine;
              spots.push_back(d);
          })) {}
    std::vector<DxSpot> spots;
    cluster::Subscription following;
};

// The LAN's side of the feed: the node's text for the other stations, the commands for a
// station that has the link.
struct FakeLan {
    explicit FakeLan(cluster::SpotFeed &feed)
        : sent(feed.OnText([this](const cluster::TerminalText &t) {
              if (t.relay)
                  relayed += t.text;
          })),
          commands(feed.OnLanCommand([this](const QByteArray &line) { asked << line; })) {}
    QString relayed;
    QList<QByteArray> asked;
    cluster::Subscription sent, commands;
};

contesttest::Contact Qso(const QString &call, const QString &band, const QString &mode, const QString &dxcc) {
    contesttest::Contact c;
    c.time = "2024-01-01 12:00:00";
    c.call = call;
    c.band = band;
    c.mode = mode;
    c.dxcc = dxcc;
    c.cnt = "Eu";
    c.cq = 14;
    c.itu = 28;
    return c;
}

const char *const kW3lpl = "DX de W3LPL:     14025.0  F5AA         CQ WW TEST                     1234Z\r\n";
const char *const kDk9ip = "DX de DK9IP-#:    7018.5  G3AA         CW    21 dB  24 WPM  CQ        1235Z\r\n";
const char *const kOh6bg = "DX de OH6BG-#:   14030.0  DL2BBB       CW 5 dB 30 WPM CQ              1236Z\r\n";

class ClusterWindows : public contesttest::ScoringTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(DXCC::LoadTables(fw::Paths::ResourceFile("DXCC.rsd")).ok()); }
    static void TearDownTestSuite() { DXCC::ClearTables(); }
    void SetUp() override {
        DXCC::ResetQrgToDefaults();
        QFile::remove(Prefs());
        fw::Notifications::SetBackend([this](const QString &t, const QString &b) { notices << t + "|" + b; });
        AppState::Instance().UseGrowl = true;
    }
    void TearDown() override {
        if (WinTerminal *t = WinTerminal::IfOpen())
            t->Close();
        if (WinDXList *l = WinDXList::IfOpen())
            l->Close();
        fw::Notifications::SetBackend({});
        AppState::Instance().UseGrowl = false;
        AppState::Instance().OpenWindows.clear();
        contesttest::ScoringTest::TearDown();
    }
    static QString Prefs() { return fw::Paths::PreferencesFile("TarvikOwn.plist"); }
    // Settings with the node stand-in as the operator's one entry, chosen, auto-connect on.
    void NodeSettings(const NodeStandIn &node, bool autoConnect = true) {
        NodeSettings(node.Port(), autoConnect);
    }
    void NodeSettings(quint16 port, bool autoConnect) {
        Preferences p;
        p.AutoConnect = autoConnect;
        p.Cluster = QStringList{QString("Local#127.0.0.1#%1").arg(port)};
        ChangedTabs all;
        all.fill(true);
        ASSERT_TRUE(p.Save(Prefs(), all));
        plist prefs(Prefs());
        prefs.root->SetInteger("ClusterIndex", 1);
        prefs.Save();
        ASSERT_FALSE(prefs.error);
    }
    // The terminal connected to the node and logged in.
    WinTerminal &Connected(NodeStandIn &node) {
        NodeSettings(node);
        WinTerminal &t = WinTerminal::Open(feed);
        EXPECT_TRUE(PumpUntil([&] { return node.lines == QStringList{"DL1ABC"}; }));
        return t;
    }
    QStringList Column(int col) {
        QStringList out;
        WinDXList *l = WinDXList::IfOpen();
        for (int r = 0; l && r < l->ListDX->ListCount(); ++r)
            out << l->ListDX->Cell(r, col);
        return out;
    }
    // The background the operator sees at the right end of a row's Call cell.
    QColor Painted(int row) {
        WinDXList &l = *WinDXList::IfOpen();
        l.ListDX->SetListIndex(-1);
        const QRect cell = l.ListDX->visualRect(l.ListDX->model()->index(row, 1));
        l.ListDX->selectionModel()->clearCurrentIndex(); // no focus hint over the row
        const QImage img = l.ListDX->viewport()->grab().toImage();
        return img.pixelColor(cell.right() - 2, cell.center().y());
    }

    // The application's feed and what follows it, in the application's order.
    FakeHost host;
    cluster::SpotFeed feed{host};
    cluster::Subscription list = WinDXList::Follow(feed);
    cluster::Subscription notice = cluster::PostNewMultiplierNotices(feed);
    FakeBandMap bandMap{feed};
    FakeLan lan{feed};
    QStringList notices;
};

TEST_F(ClusterWindows, AFreshTerminalWithoutSettings) {
    WinTerminal &t = WinTerminal::Open(feed);
    EXPECT_EQ(t.Title(), "Terminal");
    EXPECT_EQ(t.Width(), 600);
    EXPECT_EQ(t.Height(), 130);
    EXPECT_EQ(t.PopCluster->ListCount(), 1);
    EXPECT_EQ(t.PopCluster->ListIndex(), 0);
    EXPECT_EQ(t.PushConnect->Caption(), "Connect");
    EXPECT_TRUE(t.EditIn->ReadOnly());
    EXPECT_TRUE(AppState::Instance().WinTermIsOpen);
    EXPECT_FALSE(t.Connected());
    for (bool b : t.Filters.ShowBand)
        EXPECT_TRUE(b);
    EXPECT_TRUE(t.HasMenuHandler("LogClearmasks"));
    testsupport::ExpectCaptionsFit(t, "tarvik-WinTerminal-fresh");
    t.PopCluster->SetListIndex(0);
    t.Close();
    EXPECT_FALSE(AppState::Instance().WinTermIsOpen);
    plist prefs(Prefs());
    EXPECT_EQ(prefs.root->GetInteger("ClusterIndex", -5), 0);
}

TEST_F(ClusterWindows, SpotsArriveAsRowsNewestFirstWithTheirFlagsAndColours) {
    OpenLog(contesttest::OwnDL(kWWDX));
    Log(Qso("DL1AAA", "20m", "CW", "DL"));
    host.scoring = &scoring;
    NodeStandIn node;
    WinTerminal &t = Connected(node);
    EXPECT_EQ(t.Title(), "Connected to Local");
    EXPECT_EQ(t.PushConnect->Caption(), "Disconnect");
    EXPECT_FALSE(t.PopCluster->isVisible());

    node.Send(QByteArray(kW3lpl) + "W3LPL de NODE 1236Z >\r\n" + kDk9ip);
    node.Send(QByteArray(kOh6bg).left(30));
    ASSERT_TRUE(PumpUntil([&] { return Column(1).size() == 2; }));
    node.Send(QByteArray(kOh6bg).mid(30));
    ASSERT_TRUE(PumpUntil([&] { return Column(1).size() == 3; }));
    EXPECT_EQ(Column(0), (QStringList{"1236", "1235", "1234"}));
    EXPECT_EQ(Column(1), (QStringList{"DL2BBB", "G3AA", "F5AA"}));
    EXPECT_EQ(Column(2), (QStringList{"CW", "CW", "CW"}));
    EXPECT_EQ(Column(3), (QStringList{"14030.0", "7018.5", "14025.0"}));
    EXPECT_EQ(Column(4), (QStringList{"", "y", "r"})); // DL worked on 20 m
    EXPECT_EQ(Column(5), (QStringList{"20m", "40m", "20m"}));
    EXPECT_EQ(Painted(0), QColor(240, 240, 240));
    EXPECT_EQ(Painted(1), QColor(230, 230, 0));
    EXPECT_EQ(Painted(2), QColor(255, 80, 80));
    EXPECT_TRUE(t.EditIn->Text().contains("W3LPL de NODE 1236Z >"));
    EXPECT_FALSE(t.EditIn->Text().contains('\r'));
    EXPECT_TRUE(lan.relayed.contains("W3LPL de NODE 1236Z >\r"));

    // A notice for each flagged spot; every spot on a band goes to the band map.
    EXPECT_EQ(notices, (QStringList{"New announced Multiplier|" + QString(kW3lpl).trimmed(),
                                    "New announced Multiplier|" + QString(kDk9ip).trimmed()}));
    ASSERT_EQ(bandMap.spots.size(), 3u);
    EXPECT_EQ(bandMap.spots[0].callsign, "F5AA");
    EXPECT_EQ(bandMap.spots[0].spotcolor, QColor(255, 0, 0));
    EXPECT_EQ(bandMap.spots[2].spotcolor, QColor(0, 0, 0));

    // The main window goes to 40 m: the flags follow.
    host.band = "40m";
    WinTerminal::BandChanged();
    EXPECT_EQ(Column(4), (QStringList{"", "r", "y"}));
    EXPECT_EQ(host.calls.last(), "FocusEntry");
    EXPECT_EQ(Painted(2), QColor(240, 240, 0));
    EXPECT_EQ(Painted(1), QColor(240, 50, 50));

    // F5AA logged on 20 m: its 20 m flag goes.
    LogEvent e;
    e.kind = LogEvent::Kind::QsoLogged;
    e.qso.Callsign = "f5aa";
    e.qso.Band = "20m";
    host.events.Publish(e);
    EXPECT_EQ(Column(4), (QStringList{"", "r", ""}));
    EXPECT_EQ(Painted(2), QColor(240, 240, 240));
}

TEST_F(ClusterWindows, TheListKeepsOneHundredAndOneRowsAndSortsByFrequency) {
    NodeStandIn node;
    Connected(node);
    QByteArray burst;
    for (int i = 0; i < 105; ++i)
        burst += QString("DX de W3LPL:     %1.0  K%2ABC        CQ   %3Z\r\n")
                     .arg(14000 + i)
                     .arg(i % 10)
                     .arg(1000 + i / 60 * 100 + i % 60) // 1000Z ... 1144Z
                     .toLatin1();
    node.Send(burst);
    ASSERT_TRUE(PumpUntil([&] { return Column(0).value(0) == "1144"; }));
    WinDXList &l = *WinDXList::IfOpen();
    EXPECT_EQ(l.ListDX->ListCount(), 101);
    EXPECT_EQ(l.Rows().Count(), 101);
    EXPECT_EQ(Column(0).last(), "1004");
    l.ListDX->PressHeader(3);
    EXPECT_EQ(Column(3).first(), "14004.0");
    l.ListDX->PressHeader(3);
    EXPECT_EQ(Column(3).first(), "14104.0");
    node.Send("DX de W3LPL:     7001.0  K1ABC        CQ   2359Z\r\n");
    ASSERT_TRUE(PumpUntil([&] { return Column(0).value(0) == "2359"; })); // new spots still on top
}

TEST_F(ClusterWindows, ADoubleClickTunesAndTakesTheCall) {
    NodeStandIn node;
    Connected(node);
    node.Send("DX de W3LPL:     7005.5  K1ABC        CQ   1234Z\r\nDX de W3LPL:   14025.25  K2ABC        CQ  "
              " 1235Z\r\n");
    PumpUntil([&] { return Column(0).size() == 2; });
    ASSERT_EQ(Column(0).size(), 2) << WinTerminal::IfOpen()->EditIn->Text().toStdString();
    WinDXList &l = *WinDXList::IfOpen();
    l.ListDX_DoubleClick(); // no row chosen
    EXPECT_TRUE(host.calls.isEmpty());
    l.ListDX->SetListIndex(1);
    l.ListDX_DoubleClick();
    l.ListDX->SetListIndex(0);
    l.ListDX_DoubleClick();
    EXPECT_EQ(host.calls,
              (QStringList{"QRGInput 7005.5", "TakeCall K1ABC", "QRGInput 14025.25", "TakeCall K2ABC"}));
    l.ListDX_LostFocus();
    EXPECT_EQ(l.ListDX->ListIndex(), -1);
}

TEST_F(ClusterWindows, MenuCommandsAndClosing) {
    NodeStandIn node;
    WinTerminal &t = Connected(node);
    node.Send(kW3lpl);
    ASSERT_TRUE(PumpUntil([&] { return Column(0).size() == 1; }));
    WinDXList &l = *WinDXList::IfOpen();
    EXPECT_TRUE(AppState::Instance().IsOpenWindow("WinDXList"));

    EXPECT_FALSE(t._LogClearmasks_Action());
    EXPECT_EQ(t.EditIn->Text(), "");
    EXPECT_TRUE(t.Connected());
    EXPECT_FALSE(t._AblagePreferences_Action());
    EXPECT_EQ(host.calls, QStringList{"Settings"});
    const int width = t.Width();
    EXPECT_TRUE(t._WindowResetPosition_Action());
    EXPECT_EQ(t.Top(), 50);
    EXPECT_EQ(t.Left(), 20);
    EXPECT_EQ(t.Width(), width);

    // Hidden, the terminal keeps its link and its spots.
    EXPECT_FALSE(t._WindowHide_Action());
    EXPECT_FALSE(t.isVisible());
    node.Send(kDk9ip);
    ASSERT_TRUE(PumpUntil([&] { return Column(0).size() == 2; }));
    EXPECT_TRUE(t.EditIn->Text().contains("DK9IP"));

    // A command goes to the node; without a link it goes to the LAN.
    t.EditCmd->SetText("sh/dx");
    t.EditCmd_KeyDown(fw::Key{Qt::Key_Return, "\r"});
    EXPECT_EQ(t.EditCmd->Text(), "");
    ASSERT_TRUE(PumpUntil([&] { return node.lines.size() == 2; }));
    EXPECT_EQ(node.lines[1], "sh/dx");

    // Closing the terminal closes the spot list; both keep their places.
    l.SetBounds(70, 80, 300, 260);
    t.Close();
    EXPECT_EQ(WinDXList::IfOpen(), nullptr);
    EXPECT_FALSE(AppState::Instance().IsOpenWindow("WinDXList"));
    EXPECT_TRUE(PumpUntil([&] { return !node.Connected(); }));
    plist prefs(Prefs());
    EXPECT_EQ(prefs.root->GetInteger("ClusterIndex", -5), 1);
    EXPECT_EQ(prefs.root->child("WinDXList")->child("WindowPos")->GetInteger("width", 0), 300);
    EXPECT_TRUE(prefs.root->child("WinTerminal")->child("WindowPos")->count() > 0);
    WinDXList &again = WinDXList::Open(feed);
    EXPECT_EQ(again.Width(), 300);
    EXPECT_EQ(again.Rows().Count(), 0);
}

TEST_F(ClusterWindows, SavedSettingsReachTheOpenTerminal) {
    NodeStandIn node;
    WinTerminal &t = Connected(node);
    Preferences p = Preferences::Load(Prefs());
    p.CheckBand[4] = false; // 20 m
    t.ApplySettings(p, true, false, false);
    node.Send(QByteArray(kW3lpl) + kDk9ip);
    ASSERT_TRUE(PumpUntil([&] { return Column(0).size() == 1; }));
    EXPECT_EQ(Column(1), QStringList{"G3AA"});
    t.ApplySettings(p, false, true, true);
    EXPECT_EQ(t.Title(), "Terminal via LAN");
    EXPECT_FALSE(t.PushConnect->isVisible());
    EXPECT_FALSE(t.PopCluster->isVisible());
    EXPECT_TRUE(PumpUntil([&] { return !node.Connected(); }));
    t.EditCmd->SetText("sh/dx");
    t.EditCmd_KeyDown(fw::Key{Qt::Key_Enter, "\x03"});
    EXPECT_EQ(lan.asked, QList<QByteArray>{"sh/dx\r\n"});
}

TEST_F(ClusterWindows, ALineCutByADroppedLinkNeverBecomesASpot) {
    NodeStandIn node;
    WinTerminal &t = Connected(node);
    node.Send("DX de QQ1MID:    14025.0  QQ2MI");
    ASSERT_TRUE(PumpUntil([&] { return t.EditIn->Text().endsWith("QQ2MI"); }));
    node.Drop();
    ASSERT_TRUE(PumpUntil([&] { return t.Title() == "Connection Error"; }));
    EXPECT_TRUE(t.EditIn->Text().endsWith("QQ2MI\n")); // the cut line ends where it was cut
    EXPECT_TRUE(lan.relayed.endsWith("QQ2MI"));        // but is never completed for the LAN
    EXPECT_EQ(t.PushConnect->Caption(), "Connect");

    t.PushConnect->Push();
    EXPECT_EQ(t.Title(), "Connecting\u2026");
    EXPECT_EQ(t.PushConnect->Caption(), "Disconnect");
    ASSERT_TRUE(PumpUntil([&] { return t.Title() == "Connected to Local"; }));
    t.EditCmd->SetText("DL1ABC");
    t.EditCmd_KeyDown(fw::Key{Qt::Key_Return, "\r"});
    ASSERT_TRUE(PumpUntil([&] { return node.lines.size() == 2; }));
    node.Send("DX de QQ3FED:    14030.0  QQ4FED       CW                 1200Z\r\n");
    ASSERT_TRUE(PumpUntil([&] { return Column(1).size() == 1; }));
    EXPECT_EQ(Column(1), QStringList{"QQ4FED"});
    EXPECT_EQ(bandMap.spots.size(), 1u);
}

// What a node sends is shown as written (UTF-8, or Latin-1 where it is no UTF-8), with each
// character that turns the direction of the text or controls it escaped, in the terminal and in
// the desktop notice alike; a spot whose time stamp comes without its Z is listed with its time.
TEST_F(ClusterWindows, ANodesTextShowsAsWrittenWithItsDirectionCharactersEscaped) {
    OpenLog(contesttest::OwnDL(kWWDX));
    host.scoring = &scoring;
    NodeStandIn node;
    WinTerminal &t = Connected(node);
    node.Send(
        "DX de W3LPL:     14025.0  F5AA         QRV \xE2\x80\xAEtset WW \xC3\xA9t\xC3\xA9       1234Z\r\n"
        "DX de DK9IP-#:    7018.5  G3AA         CW 21 dB \xE9 \xC2\x85      1235\r\n"
        "DX de OH6BG-#:   14030.0  DL2BBB       CW 5 dB 30 WPM CQ              1236 JO40\r\n");
    ASSERT_TRUE(PumpUntil([&] { return Column(1).size() == 3; }));
    EXPECT_EQ(Column(0), (QStringList{"1236", "1235", "1234"}));
    EXPECT_EQ(Column(1), (QStringList{"DL2BBB", "G3AA", "F5AA"}));
    const QString shown = t.EditIn->Text();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("QRV \\u202Etset WW \xC3\xA9t\xC3\xA9")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("CW 21 dB \xC3\xA9 \\x85"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QChar(0x202E)));
    EXPECT_FALSE(shown.contains(QChar(0x85)));
    ASSERT_EQ(notices.size(), 3); // each spot a new multiplier
    EXPECT_EQ(notices[0],
              "New announced Multiplier|DX de W3LPL:     14025.0  F5AA         QRV \\u202Etset WW " +
                  QString::fromUtf8("\xC3\xA9t\xC3\xA9") + "       1234Z");
    // What the LAN relays is what the node sent: each station shows it as it does.
    EXPECT_TRUE(lan.relayed.contains(QChar(0x202E)));
}

// The control characters a node sends (escape sequences, the bell, back spaces, DEL) are shown
// written out in the terminal and in the desktop notice, never dropped; the bell inside a spot
// is no part of its call.
TEST_F(ClusterWindows, ANodesControlCharactersShowEscaped) {
    OpenLog(contesttest::OwnDL(kWWDX));
    host.scoring = &scoring;
    NodeStandIn node;
    WinTerminal &t = Connected(node);
    node.Send("Node news: and \x1B[31mred\x1B[0m, back\x08\x08 \x7F\x07\r\n"
              "DX de W3LPL:     14025.0  F5\x07"
              "AA         CQ \x07TEST                       1234Z\r\n");
    ASSERT_TRUE(PumpUntil([&] { return Column(1).size() == 1; }));
    EXPECT_EQ(Column(1), QStringList{"F5AA"});
    const QString shown = t.EditIn->Text();
    EXPECT_TRUE(shown.contains("Node news: and \\x1B[31mred\\x1B[0m, back\\x08\\x08 \\x7F\\x07"))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("F5\\x07AA")) << shown.toStdString();
    for (const char c : {'\x1B', '\x07', '\x08', '\x7F'})
        EXPECT_FALSE(shown.contains(QChar(c))) << int(c);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], "New announced Multiplier|DX de W3LPL:     14025.0  F5\\x07AA         CQ \\x07TEST"
                          "                       1234Z");
}

TEST_F(ClusterWindows, ARequestTheNodesAddressSwallowsReadsConnectingUntilDisconnected) {
    BlackHole hole;
    ASSERT_TRUE(hole.ok());
    NodeSettings(hole.Port(), false);
    WinTerminal &t = WinTerminal::Open(feed);
    EXPECT_EQ(t.Title(), "Terminal");
    t.PushConnect->Push();
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(t.Title(), "Connecting\u2026");
    EXPECT_EQ(t.PushConnect->Caption(), "Disconnect");
    EXPECT_FALSE(t.PopCluster->isVisible());
    EXPECT_FALSE(t.Connected());
    testsupport::ExpectCaptionsFit(t, "tarvik-WinTerminal-connecting");
    t.PushConnect->Push();
    EXPECT_EQ(t.Title(), "Disconnected");
    EXPECT_EQ(t.PushConnect->Caption(), "Connect");
    EXPECT_TRUE(t.PopCluster->isVisible());
}

TEST_F(ClusterWindows, AClusterListSavedWhileTheTerminalIsOpenIsUsedAtOnce) {
    NodeStandIn first, second;
    NodeSettings(first.Port(), false);
    WinTerminal &t = WinTerminal::Open(feed);
    ASSERT_EQ(t.PopCluster->ListCount(), 2);
    EXPECT_EQ(t.PopCluster->Text(), "Local");
    // The operator adds a node above and points "Local" at another port.
    Preferences p = Preferences::Load(Prefs());
    p.Cluster = QStringList{QString("New#127.0.0.1#%1").arg(first.Port()),
                            QString("Local#127.0.0.1#%1").arg(second.Port())};
    t.ApplySettings(p, true, false, false);
    ASSERT_EQ(t.PopCluster->ListCount(), 3);
    EXPECT_EQ(t.PopCluster->List(1), "New");
    EXPECT_EQ(t.PopCluster->ListIndex(), 2);
    t.PushConnect->Push();
    ASSERT_TRUE(PumpUntil([&] { return t.Title() == "Connected to Local"; }));
    EXPECT_EQ(second.connections, 1);
    EXPECT_EQ(first.connections, 0);
    // The chosen node deleted: the built-in entry is chosen for the next request.
    p.Cluster = QStringList{QString("New#127.0.0.1#%1").arg(first.Port())};
    t.ApplySettings(p, true, false, false);
    EXPECT_EQ(t.PopCluster->ListCount(), 2);
    EXPECT_EQ(t.PopCluster->ListIndex(), 0);
    EXPECT_TRUE(t.Connected()); // the link that is up stays up
    t.Close();
    plist prefs(Prefs());
    EXPECT_EQ(prefs.root->GetInteger("ClusterIndex", -5), 0);
}

TEST_F(ClusterWindows, ALoggedStationLosesItsFlagsOnEveryBandWhenItCountsOnce) {
    NodeStandIn node;
    Connected(node);
    WinDXList &l = WinDXList::Open(feed);
    l.AddSpot({"1200", "K1ABC", "CW", "14025.0", "y", "20m"});
    l.AddSpot({"1201", "K1ABC", "CW", "7025.0", "r", "40m"});
    LogEvent e;
    e.kind = LogEvent::Kind::QsoLogged;
    e.qso.Callsign = "K1ABC";
    e.qso.Band = "40m";
    host.events.Publish(e);
    EXPECT_EQ(Column(4), (QStringList{"", "y"}));
    host.plugin = true;
    host.perModeOrBand = 3;
    host.events.Publish(e);
    EXPECT_EQ(Column(4), (QStringList{"", ""}));
}

TEST_F(ClusterWindows, BothWindowsLookRight) {
    OpenLog(contesttest::OwnDL(kWWDX));
    Log(Qso("DL1AAA", "20m", "CW", "DL"));
    host.scoring = &scoring;
    NodeStandIn node;
    WinTerminal &t = Connected(node);
    node.Send(QByteArray(kW3lpl) + kDk9ip + kOh6bg);
    ASSERT_TRUE(PumpUntil([&] { return Column(0).size() == 3; }));
    testsupport::ExpectCaptionsFit(t, "tarvik-WinTerminal");
    testsupport::ExpectCaptionsFit(*WinDXList::IfOpen(), "tarvik-WinDXList");
}

} // namespace
