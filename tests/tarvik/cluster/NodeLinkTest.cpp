// The session over a real TCP link to the node stand-in on 127.0.0.1: login after the
// node's prompt, traffic of the common node programs and skimmers split across packets, the
// node dropping the link (in the middle of a line too) and the automatic reconnection, and
// an address that swallows the request (the session's clocks are fakes).
#include "tests/common/ProcUsage.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/cluster/ClusterFakes.h"
#include "tests/tarvik/cluster/NodeStandIn.h"

#include "tarvik/cluster/ClusterNodes.h"
#include "tarvik/cluster/ClusterSession.h"
#include "tarvik/cluster/TcpLink.h"

using namespace tarvik::cluster;
using clustertest::BlackHole;
using clustertest::FakeClock;
using clustertest::FakeTicker;
using clustertest::NodeStandIn;
using testsupport::PumpUntil;

namespace {

class NodeLink : public testing::Test {
protected:
    void Start(NodeStandIn &node) {
        clock.tickers = {&keepAlive, &pause, &connectWait};
        s.SetNodes(NodeList({QStringLiteral("Local#127.0.0.1#%1").arg(node.Port())}));
        s.Select(1);
        s.MyCall = [] { return QStringLiteral("DL1ABC"); };
        s.LineReceived = [this](const QString &line) { lines << line; };
        s.Arrived = [this](const QString &text) { shown += text; };
        s.Now = [this] { return clock.now; };
    }
    // Connects with auto-connect and waits for the login and the node's greeting.
    void LogIn(NodeStandIn &node) {
        Start(node);
        s.Open(true, false);
        ASSERT_TRUE(PumpUntil([&] { return node.lines.size() == 1 && lines.size() == 2; }));
    }
    // Moves the keep-alive clock on until the session has reconnected to the node.
    void Reconnect(NodeStandIn &node, int connections) {
        for (int i = 0; i < 3 && node.connections < connections; ++i) {
            clock.Advance(ClusterSession::RetryDelay(s.Failures()) + ClusterSession::kPauseMs);
            PumpUntil([&] { return node.connections >= connections; }, 300);
        }
    }
    FakeClock clock;
    TcpLink link;
    FakeTicker keepAlive{clock}, pause{clock}, connectWait{clock};
    ClusterSession s{link, keepAlive, pause, connectWait};
    QStringList lines;
    QString shown;
};

TEST_F(NodeLink, LogsInAndReadsTheNodesTrafficWhateverThePackets) {
    NodeStandIn node("Please enter your call: ");
    Start(node);
    s.Open(true, false);
    ASSERT_TRUE(PumpUntil([&] { return node.lines.size() == 1; }));
    EXPECT_EQ(node.lines, QStringList{"DL1ABC"});
    EXPECT_TRUE(PumpUntil([&] { return shown.contains("Please enter your call: "); }));
    EXPECT_EQ(s.Look().title, "Connected to Local");

    node.Send(
        "DX de W3LPL:     14025.0  DL1ABC       CQ WW TEST         1234Z\r\nDX de DK9IP-#:    7018.5  OK1");
    ASSERT_TRUE(PumpUntil([&] { return lines.size() == 3; }));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(lines.size(), 3); // the split line waits for its end
    node.Send("FFU       CW    21 dB  24 WPM  CQ        1234Z\r\n");
    ASSERT_TRUE(PumpUntil([&] { return lines.size() == 4; }));
    EXPECT_EQ(lines[0], "Please enter your call: \r");
    EXPECT_EQ(lines[1], "Hello DL1ABC, this is NODE\r");
    EXPECT_EQ(lines[3], "DX de DK9IP-#:    7018.5  OK1FFU       CW    21 dB  24 WPM  CQ        1234Z\r");

    s.Command("sh/dx 5");
    ASSERT_TRUE(PumpUntil([&] { return node.lines.size() == 2; }));
    EXPECT_EQ(node.lines[1], "sh/dx 5");
}

// A node that negotiates telnet options on connect and later (many node programs do), with the
// negotiation split across packets: the terminal shows only text, every option is refused,
// and every spot line after a sub-negotiation is read.
TEST_F(NodeLink, ANodeThatNegotiatesTelnetOptionsShowsOnlyItsText) {
    const QByteArray iac(1, char(255));
    const QByteArray will = iac + char(251), doo = iac + char(253), sb = iac + char(250),
                     se = iac + char(240);
    NodeStandIn node(will + char(1) + will + char(3) + doo + char(31) + "login: ");
    Start(node);
    s.Open(true, false);
    ASSERT_TRUE(PumpUntil([&] { return node.lines.size() == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return node.raw.contains(iac + char(252) + char(31)); }));
    EXPECT_EQ(node.raw, "DL1ABC\r\n" + iac + char(254) + char(1) + iac + char(254) + char(3) + iac +
                            char(252) + char(31));
    node.Send(doo + char(24) + sb + char(31) + char(0));
    PumpUntil([] { return false; }, 50);
    node.Send(QByteArray(1, char(80)) + char(0) + QByteArray(1, char(24)) + iac);
    PumpUntil([] { return false; }, 50);
    node.Send(QByteArray(1, char(240)) +
              "DX de W3LPL:     14025.0  DL1ABC       CQ WW TEST         1234Z\r\n" + iac);
    PumpUntil([] { return false; }, 50);
    node.Send(QByteArray(1, char(241)) +
              "DX de DK9IP-#:    7018.5  OK1FFU       CW    21 dB  24 WPM  CQ        1234Z\r\n");
    ASSERT_TRUE(PumpUntil([&] { return lines.size() == 4; }));
    EXPECT_EQ(lines[0], "login: \r");
    EXPECT_EQ(lines[1], "Hello DL1ABC, this is NODE\r");
    EXPECT_EQ(lines[2], "DX de W3LPL:     14025.0  DL1ABC       CQ WW TEST         1234Z\r");
    EXPECT_EQ(lines[3], "DX de DK9IP-#:    7018.5  OK1FFU       CW    21 dB  24 WPM  CQ        1234Z\r");
    EXPECT_EQ(shown, lines.join(QString()));
    for (QChar c : shown)
        EXPECT_TRUE(c.unicode() >= 32 || c.unicode() == 13) << int(c.unicode());
    ASSERT_TRUE(PumpUntil([&] { return node.raw.endsWith(iac + char(252) + char(24)); }));
    // The refusals are no lines of the logger's: the next command reaches the node whole.
    s.Command("sh/dx 5");
    ASSERT_TRUE(PumpUntil([&] { return node.raw.endsWith("sh/dx 5\r\n"); }));
}

// A node that floods the link with option requests (IAC DO 1 IAC WILL 3, 180 MB) and never
// reads its socket: each option is refused once, so what waits for the node stays small, and
// the logger's memory does not grow with the flood. The link is still up and read afterwards.
TEST_F(NodeLink, ANodeFloodingOptionRequestsCannotFillTheMemory) {
    const QByteArray iac(1, char(255));
    NodeStandIn node;
    ASSERT_NO_FATAL_FAILURE(LogIn(node));
    const qint64 total = testsupport::RssIsMeaningful() ? 720 * 256 * 1024 : 40 * 256 * 1024;
    const double before = testsupport::RssMb();
    double most = before;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { most = std::max(most, testsupport::RssMb()); });
    sample.start(20);
    node.Flood(iac + char(253) + char(1) + iac + char(251) + char(3), total);
    ASSERT_TRUE(PumpUntil([&] { return node.Flooded(); }, 120000));
    // The spot behind the flood comes once the logger has read all of it.
    const QString spot = "DX de W3LPL:     14025.0  DL1ABC       CQ         1234Z";
    node.Send(spot.toLatin1() + "\r\n");
    EXPECT_TRUE(PumpUntil([&] { return lines.contains(spot + "\r"); }, 120000));
    sample.stop();
    std::printf("  rss %.1f MB before, at most %.1f MB during the flood\n", before, most);
    if (testsupport::RssIsMeaningful()) {
        EXPECT_LE(most - before, 10.0);
    }
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(s.Look().title, "Connected to Local");
    EXPECT_EQ(shown.count(QChar(255)), 0);
}

// A node that stops reading while the logger keeps sending: what waits for it is bounded, and
// the link then counts as lost (told as any other end of a link), never as memory used up.
TEST_F(NodeLink, ANodeThatReadsNothingEndsTheLinkInsteadOfFillingTheMemory) {
    NodeStandIn node;
    ASSERT_NO_FATAL_FAILURE(LogIn(node));
    node.Deaf();
    const double before = testsupport::RssMb();
    const QString command(1000, QLatin1Char('a'));
    qint64 sent = 0;
    while (link.IsConnected() && sent < (qint64(200) << 20)) {
        for (int i = 0; i < 256 && link.IsConnected(); ++i, sent += command.size())
            s.Command(command);
        PumpUntil([] { return false; }, 1);
    }
    ASSERT_FALSE(link.IsConnected()) << sent << " bytes sent";
    EXPECT_TRUE(PumpUntil([&] { return s.Look().title == "Connection Error"; }));
    std::printf("  %lld MB sent before the link ended, rss grew %.1f MB\n", sent >> 20,
                testsupport::RssMb() - before);
    if (testsupport::RssIsMeaningful()) {
        EXPECT_LE(testsupport::RssMb() - before, 10.0);
    }
}

// An unended sub-negotiation (IAC SB 24 and 600 bytes without IAC SE) right before a spot:
// none of its bytes reaches the terminal, and every one of the 20 spots reaches the list.
TEST_F(NodeLink, AnUnendedSubNegotiationCostsNoSpot) {
    const QByteArray iac(1, char(255));
    NodeStandIn node;
    ASSERT_NO_FATAL_FAILURE(LogIn(node));
    QStringList spots;
    for (int i = 0; i < 20; ++i)
        spots << QStringLiteral("DX de W3LPL:     14025.0  %1       CQ         1234Z")
                     .arg(i == 12 ? QStringLiteral("OH2BH") : QStringLiteral("QQ%1AA").arg(i));
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes = spots[i].toLatin1() + "\r\n";
        if (i == 12)
            bytes = iac + char(250) + char(24) + QByteArray(600, 'x') + bytes;
        node.Send(bytes);
        PumpUntil([] { return false; }, 10);
    }
    ASSERT_TRUE(PumpUntil([&] { return lines.size() == 22; }));
    EXPECT_EQ(lines.mid(2), [&] {
        QStringList out;
        for (const QString &spot : spots)
            out << spot + "\r";
        return out;
    }());
    EXPECT_FALSE(shown.contains("x")) << shown.toStdString();
}

TEST_F(NodeLink, ADroppedLinkIsReconnectedAndLoggedInAgain) {
    NodeStandIn node;
    Start(node);
    s.Open(true, false);
    ASSERT_TRUE(PumpUntil([&] { return node.lines.size() == 1; }));
    node.Send("DX de W3LPL:     14025.0  DL1ABC       CQ         1234Z\r\n");
    ASSERT_TRUE(PumpUntil([&] { return lines.size() == 3; }));
    node.Drop();
    ASSERT_TRUE(PumpUntil([&] { return s.Look().title == "Connection Error"; }));
    EXPECT_TRUE(s.Look().popupVisible);
    // Two ticks later (the first still counts the last data) the session tries again.
    Reconnect(node, 2);
    ASSERT_EQ(node.connections, 2);
    ASSERT_TRUE(PumpUntil([&] { return node.lines.size() == 2; }));
    EXPECT_EQ(node.lines[1], "DL1ABC");
    EXPECT_TRUE(PumpUntil([&] { return s.Look().title == "Connected to Local"; }));
}

TEST_F(NodeLink, ARefusedRequestReadsDisconnected) {
    quint16 port;
    {
        NodeStandIn gone;
        port = gone.Port();
    }
    clock.tickers = {&keepAlive, &pause, &connectWait};
    s.SetNodes(NodeList({QStringLiteral("Gone#127.0.0.1#%1").arg(port)}));
    s.Select(1);
    s.Open(false, false);
    s.PushConnect();
    ASSERT_TRUE(PumpUntil([&] { return s.Look().title == "Disconnected"; }));
    EXPECT_FALSE(link.IsBusy());
}

TEST_F(NodeLink, ALineCutByADroppedLinkIsNeitherASpotNorJoinedToTheNextLink) {
    NodeStandIn node;
    Start(node);
    int cuts = 0;
    s.LineCut = [&] { ++cuts; };
    s.Open(true, false);
    ASSERT_TRUE(PumpUntil([&] { return node.lines.size() == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return lines.size() == 2; })); // prompt and greeting
    node.Send("DX de QQ1MID:    14025.0  QQ2MI");
    ASSERT_TRUE(PumpUntil([&] { return shown.endsWith("QQ2MI"); }));
    node.Drop();
    ASSERT_TRUE(PumpUntil([&] { return s.Look().title == "Connection Error"; }));
    EXPECT_EQ(cuts, 1);
    Reconnect(node, 2);
    ASSERT_EQ(node.connections, 2);
    ASSERT_TRUE(PumpUntil([&] { return node.lines.size() == 2; }));
    const QString spot = "DX de QQ3FED:    14030.0  QQ4FED       CW 599             1200Z";
    node.Send(spot.toLatin1() + "\r\n");
    ASSERT_TRUE(PumpUntil([&] { return lines.contains(spot + "\r"); }));
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains("QQ2MI")) << line.toStdString();
}

TEST_F(NodeLink, ARequestTheAddressSwallowsEndsAfterItsTimeOut) {
    BlackHole hole;
    ASSERT_TRUE(hole.ok());
    clock.tickers = {&keepAlive, &pause, &connectWait};
    s.SetNodes(NodeList({QStringLiteral("Hole#127.0.0.1#%1").arg(hole.Port())}));
    s.Select(1);
    s.Open(false, false);
    s.PushConnect();
    // Neither refused nor taken: the request waits.
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(link.IsBusy());
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(s.Look().title, ClusterSession::kConnecting);
    EXPECT_EQ(s.Look().connectCaption, "Disconnect");
    clock.Advance(ClusterSession::kConnectWaitMs);
    EXPECT_FALSE(link.IsBusy());
    EXPECT_EQ(s.Look().title, "Disconnected");
    EXPECT_EQ(s.Look().connectCaption, "Connect");
    EXPECT_TRUE(s.Look().popupVisible);
    // The operator's Disconnect drops a waiting request at once.
    s.PushConnect();
    PumpUntil([] { return false; }, 100);
    ASSERT_TRUE(link.IsBusy());
    s.PushConnect();
    EXPECT_FALSE(link.IsBusy());
    EXPECT_EQ(s.Look().title, "Disconnected");
}

} // namespace

// A node on 127.0.0.1 that takes each link, sends its prompt and ends it: the session's requests
// back off (5, 10, 20, 40 s ... between them), as for a node that refuses them; it came every
// 5.6 s before, 19 links in 107 s.
TEST_F(NodeLink, ANodeThatEndsEachLinkAtOnceIsAskedLessAndLessOften) {
    NodeStandIn node;
    node.closeAtOnce = true;
    Start(node);
    s.Open(true, false);
    ASSERT_TRUE(PumpUntil([&] { return node.connections == 1 && !s.Connected() && !s.Connecting(); }));
    const qint64 pause = ClusterSession::kPauseMs;
    for (const qint64 wait : {5000, 10000, 20000, 40000, 80000}) {
        SCOPED_TRACE(wait);
        const int before = node.connections;
        clock.Advance(wait + pause - 50);
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(node.connections, before);
        clock.Advance(50);
        ASSERT_TRUE(
            PumpUntil([&] { return node.connections == before + 1 && !s.Connected() && !s.Connecting(); }));
    }
    EXPECT_EQ(s.Look().title, "Connection Error");
}
