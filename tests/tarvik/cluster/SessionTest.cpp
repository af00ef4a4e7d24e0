// The terminal's link without a window: login, command line, received lines, keep-alive on a
// fake clock, automatic reconnection with back-off, requests that are never answered, lines
// cut by the end of a link, and the lines that go to the node.
#include "tests/tarvik/cluster/ClusterFakes.h"

#include "tarvik/cluster/ClusterNodes.h"
#include "tarvik/cluster/ClusterSession.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarvik::cluster;
using clustertest::FakeClock;
using clustertest::FakeLink;
using clustertest::FakeTicker;

namespace {

class Session : public testing::Test {
protected:
    Session() {
        clock.tickers = {&keepAlive, &pause, &connectWait};
        s.SetNodes(NodeList({"Home#127.0.0.1#7300", "Other#127.0.0.2#7373"}));
        s.MyCall = [this] { return myCall; };
        s.LineReceived = [this](const QString &line) { lines << line; };
        s.Arrived = [this](const QString &text) { shown << text; };
        s.AskLan = [this](const QByteArray &line) { lan << line; };
        s.LineCut = [this] { ++cuts; };
        s.Now = [this] { return clock.now; };
    }
    // Opens with auto-connect on node row 1, and lets the node accept.
    void Connected(bool autoConnect = true) {
        s.Select(1);
        s.Open(autoConnect, false);
        if (!autoConnect)
            s.PushConnect();
        link.Accept();
        link.written.clear();
    }

    FakeClock clock;
    FakeLink link;
    FakeTicker keepAlive{clock}, pause{clock}, connectWait{clock};
    ClusterSession s{link, keepAlive, pause, connectWait};
    QString myCall = "DL1ABC";
    QStringList lines, shown;
    QList<QByteArray> lan;
    int cuts = 0;
};

// A node that negotiates telnet options: the terminal shows only the text, every option is
// refused, and the spot after a sub-negotiation is read.
TEST_F(Session, TelnetNegotiationIsRefusedAndNeverShown) {
    Connected();
    const auto bytes = [](std::initializer_list<int> b) {
        QByteArray out;
        for (int x : b)
            out += char(x);
        return out;
    };
    link.Send(bytes({255, 251, 1, 255, 253, 31}) + "login: " + bytes({255, 250, 24}));
    link.Send(bytes({1, 255, 240}) + "DX de W3LPL:     14025.0  DL1ABC       CQ         1234Z\r\n" +
              bytes({255}));
    link.Send(bytes({253, 24}) +
              "DX de DK9IP-#:    7018.5  OK1FFU       CW    21 dB  24 WPM  CQ        1234Z\r\n");
    EXPECT_EQ(link.written, bytes({255, 254, 1, 255, 252, 31, 255, 252, 24}));
    EXPECT_EQ(lines,
              (QStringList{"login: DX de W3LPL:     14025.0  DL1ABC       CQ         1234Z\r",
                           "DX de DK9IP-#:    7018.5  OK1FFU       CW    21 dB  24 WPM  CQ        1234Z\r"}));
    EXPECT_EQ(shown.join(QString()), lines.join(QString()));
}

TEST_F(Session, AutoConnectLogsInWithTheOwnCallOnce) {
    s.Select(1);
    s.Open(true, false);
    EXPECT_EQ(link.requests, QStringList{"127.0.0.1:7300"});
    EXPECT_EQ(s.Look().title, ClusterSession::kConnecting);
    EXPECT_EQ(s.Look().connectCaption, "Disconnect");
    link.Accept();
    EXPECT_EQ(link.written, "DL1ABC\r\n");
    EXPECT_EQ(s.Look().title, "Connected to Home");
    EXPECT_EQ(s.Look().connectCaption, "Disconnect");
    EXPECT_FALSE(s.Look().popupVisible);
    EXPECT_EQ(keepAlive.Period(), 60000);
    EXPECT_TRUE(keepAlive.Running());

    // The operator disconnects and connects again: no second login.
    s.PushConnect();
    EXPECT_EQ(s.Look().title, "Disconnected");
    EXPECT_EQ(s.Look().connectCaption, "Connect");
    EXPECT_TRUE(s.Look().popupVisible);
    EXPECT_FALSE(keepAlive.Running());
    link.written.clear();
    s.PushConnect();
    link.Accept();
    EXPECT_EQ(link.written, "");
}

TEST_F(Session, ALoginOrCommandNeverCarriesASecondLine) {
    myCall = "DL1ABC\r\nSET/PAGE 0";
    s.Open(true, false);
    link.Accept();
    EXPECT_EQ(link.written, "DL1ABCSET/PAGE 0\r\n");
    link.written.clear();
    s.Command("sh/dx\n20\x07");
    s.Command("");
    s.SendLine("dx 14025.0 ZZ9ZZ\rbye");
    EXPECT_EQ(link.written, "sh/dx20\r\n\r\ndx 14025.0 ZZ9ZZbye\r\n");
    EXPECT_EQ(NodeLine(QStringLiteral("K1ABC\u20AC")), QByteArray("K1ABC?\r\n"));
}

TEST_F(Session, ACommandWithoutALinkGoesToTheLan) {
    s.Command("sh/dx");
    EXPECT_EQ(lan, QList<QByteArray>{"sh/dx\r\n"});
    EXPECT_TRUE(link.written.isEmpty());
}

TEST_F(Session, ReceivedTextIsCutIntoLinesAndShownAsItCame) {
    Connected();
    link.Send("abc\n\r\nDX de");
    EXPECT_EQ(lines, QStringList{"abc\r"});
    EXPECT_EQ(shown, QStringList{"abc\rDX de"});
    link.Send(" W3LPL:  14025.0  DL1ABC  cq  1234Z\r");
    EXPECT_EQ(lines.last(), "DX de W3LPL:  14025.0  DL1ABC  cq  1234Z\r");
    link.Send("\n\n");
    EXPECT_EQ(shown.last(), ""); // an arrival of line feeds only shows nothing
    EXPECT_EQ(lines.size(), 2);
}

TEST_F(Session, ASilentNodeIsProbedAndThenReconnectedWithALogin) {
    Connected();
    clock.Advance(60000); // first tick after the login: the link was alive
    EXPECT_EQ(link.written, "\r\n");
    link.written.clear();
    link.Send("N0CALL de NODE >\r"); // the node answers the probe
    clock.Advance(59999);
    EXPECT_TRUE(link.written.isEmpty()); // the answer restarted the count
    clock.Advance(1);
    EXPECT_EQ(link.written, "\r\n");
    // Silent from now on: the next tick counts the link as lost.
    clock.Advance(60000);
    EXPECT_EQ(s.Look().title, ClusterSession::kReconnecting);
    EXPECT_EQ(s.Look().connectCaption, "Connect");
    EXPECT_EQ(link.requests.size(), 1); // the attempt waits for the pause
    clock.Advance(ClusterSession::kPauseMs);
    EXPECT_EQ(link.requests.size(), 2);
    EXPECT_EQ(link.aborts, 1); // the silent link is dropped first
    EXPECT_EQ(link.overlapping, 0);
    link.written.clear();
    link.Accept();
    EXPECT_EQ(link.written, "DL1ABC\r\n");
    EXPECT_EQ(s.Look().title, "Connected to Home");
}

TEST_F(Session, DataDuringThePauseKeepsTheLink) {
    Connected();
    clock.Advance(60000);
    clock.Advance(60000); // no data: reconnecting
    ASSERT_EQ(s.Look().title, ClusterSession::kReconnecting);
    link.Send("late\r");
    clock.Advance(ClusterSession::kPauseMs);
    EXPECT_EQ(link.requests.size(), 1);
    EXPECT_EQ(s.Look().title, "Connected to Home");
    EXPECT_EQ(s.Look().connectCaption, "Disconnect");
    EXPECT_EQ(keepAlive.Period(), 60000);
}

TEST_F(Session, RepeatedFailuresBackOffInsteadOfRetryingInALoop) {
    Connected();
    link.Drop();
    EXPECT_EQ(s.Look().title, "Connection Error");
    EXPECT_TRUE(s.Look().popupVisible);
    std::vector<qint64> attempts;
    for (int i = 0; i < 8; ++i) {
        const int before = link.requests.size();
        const qint64 start = clock.now;
        while (link.requests.size() == before && clock.now - start < 3600000)
            clock.Advance(100);
        attempts.push_back(clock.now);
        link.Refuse();
    }
    std::vector<qint64> gaps;
    for (size_t i = 1; i < attempts.size(); ++i)
        gaps.push_back(attempts[i] - attempts[i - 1]);
    // 10 s, 20 s, 40 s ... after a refusal, never more often, at most 5 minutes apart.
    for (size_t i = 1; i < gaps.size(); ++i) {
        EXPECT_GE(gaps[i], gaps[i - 1]) << i;
        EXPECT_LE(gaps[i], 300000 + 2 * ClusterSession::kPauseMs) << i;
    }
    EXPECT_GE(gaps.front(), 10000);
    EXPECT_GE(gaps.back(), 300000);
    EXPECT_EQ(link.overlapping, 0);
    // A link that carries text for a minute starts over with short waits.
    link.Accept();
    link.Send("hello\r");
    EXPECT_GT(s.Failures(), 0);
    clock.Advance(ClusterSession::kSteadyMs);
    link.Send("hello again\r");
    EXPECT_EQ(s.Failures(), 0);
}

// A node that takes the request and ends the link at once (or after its greeting), again and
// again: each such link counts as a failed attempt, so the requests back off as refused ones do
// (they came every 5.6 s); a link that lasted a minute before it ended is asked again after 5 s.
TEST_F(Session, LinksThatEndAtOnceBackOffAsRefusals) {
    Connected();
    for (const bool greeting : {false, true}) {
        SCOPED_TRACE(greeting ? "after a greeting" : "at once");
        clock.Advance(ClusterSession::kSteadyMs);
        link.Drop(); // a link that lasted
        std::vector<qint64> attempts{clock.now};
        while (attempts.size() < 7) {
            const int before = link.requests.size();
            const qint64 start = clock.now;
            while (link.requests.size() == before && clock.now - start < 3600000)
                clock.Advance(100);
            attempts.push_back(clock.now);
            link.Accept();
            if (greeting)
                link.Send("Welcome to the node\r\nlogin: ");
            clock.Advance(300);
            link.Drop();
        }
        const qint64 pause = ClusterSession::kPauseMs;
        const std::vector<qint64> want{5000,        10000 + 300, 20000 + 300,
                                       40000 + 300, 80000 + 300, 160000 + 300};
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(attempts[i + 1] - attempts[i], want[i] + pause - 100);
            EXPECT_LE(attempts[i + 1] - attempts[i], want[i] + pause + 100);
        }
        // It stays up: the next link that ends after a minute is asked again after 5 s.
        const int before = link.requests.size();
        while (link.requests.size() == before)
            clock.Advance(100);
        link.Accept();
    }
}

TEST_F(Session, WithoutAutoConnectNothingReconnects) {
    s.Select(1);
    s.Open(false, false);
    EXPECT_TRUE(link.requests.isEmpty());
    s.PushConnect();
    link.Accept();
    EXPECT_EQ(link.written, ""); // nor is a login sent
    clock.Advance(120000);
    EXPECT_EQ(s.Look().connectCaption, "Connect");
    EXPECT_EQ(s.Look().title, "Connected to Home");
    clock.Advance(600000);
    EXPECT_EQ(link.requests.size(), 1);
    link.Drop();
    EXPECT_EQ(s.Look().title, "Connection Error");
    EXPECT_FALSE(keepAlive.Running());
}

// With auto-connect the request made at open is retried like any later one, whether the node
// refuses it or never answers; the waits grow as after a lost link.
TEST_F(Session, AFailedFirstRequestWithAutoConnectIsRetriedWithBackOff) {
    for (const bool unanswered : {false, true}) {
        SCOPED_TRACE(unanswered ? "unanswered" : "refused");
        FakeClock c;
        FakeLink l;
        FakeTicker k{c}, p{c}, w{c};
        c.tickers = {&k, &p, &w};
        ClusterSession session{l, k, p, w};
        session.MyCall = [] { return QString("DL1ABC"); };
        const auto fail = [&] {
            if (unanswered)
                c.Advance(ClusterSession::kConnectWaitMs);
            else
                l.Refuse();
        };
        session.Open(true, false);
        fail();
        EXPECT_EQ(session.Look().title, "Disconnected");
        EXPECT_EQ(session.Look().connectCaption, "Connect");
        qint64 wait = 5000;
        for (int attempt = 2; attempt <= 4; ++attempt) {
            c.Advance(wait + ClusterSession::kPauseMs - 1);
            EXPECT_EQ(l.requests.size(), attempt - 1);
            c.Advance(1);
            ASSERT_EQ(l.requests.size(), attempt);
            EXPECT_EQ(session.Look().title, ClusterSession::kReconnecting);
            fail();
            wait *= 2;
        }
        EXPECT_EQ(l.overlapping, 0);
        // The node comes up: the login goes out on the link that works.
        c.Advance(wait + ClusterSession::kPauseMs);
        l.Accept();
        EXPECT_EQ(l.written, "DL1ABC\r\n");
        EXPECT_EQ(session.Look().title, "Connected to " + session.Node().name);
    }
}

TEST_F(Session, AFailedFirstRequestWithoutAutoConnectIsNotRetried) {
    s.Open(false, false);
    s.PushConnect();
    link.Refuse();
    EXPECT_EQ(s.Look().title, "Disconnected");
    clock.Advance(3600000);
    EXPECT_EQ(link.requests.size(), 1);
}

// Disconnect during the retries of the first request ends them.
TEST_F(Session, DisconnectEndsTheRetriesOfTheFirstRequest) {
    s.Open(true, false);
    link.Refuse();
    clock.Advance(5000 + ClusterSession::kPauseMs);
    ASSERT_EQ(link.requests.size(), 2);
    s.PushConnect();
    EXPECT_EQ(s.Look().title, "Disconnected");
    clock.Advance(3600000);
    EXPECT_EQ(link.requests.size(), 2);
}

// A node that drops a link which carried text is asked again 5 s later (the text of the old
// link does not make the next tick a keep-alive probe).
TEST_F(Session, ADroppedLinkIsAskedAgainAfterFiveSeconds) {
    Connected();
    clock.Advance(30000);
    link.Send("DX de K1AA:  14025.0  DL1ABC  cq  1200Z\r");
    link.Drop();
    clock.Advance(5000 + ClusterSession::kPauseMs - 1);
    EXPECT_EQ(link.requests.size(), 1);
    clock.Advance(1);
    EXPECT_EQ(link.requests.size(), 2);
    EXPECT_EQ(s.Look().title, ClusterSession::kReconnecting);
}

TEST_F(Session, NoNetworkNoRequest) {
    Connected();
    link.network = false;
    clock.Advance(120000 + ClusterSession::kPauseMs);
    EXPECT_EQ(s.Look().title, ClusterSession::kReconnecting);
    EXPECT_EQ(link.requests.size(), 1);
    link.network = true;
    clock.Advance(ClusterSession::RetryDelay(0) + ClusterSession::kPauseMs);
    EXPECT_EQ(link.requests.size(), 2);
}

TEST_F(Session, WorkingViaTheLanEndsTheLinkAndHidesTheChoice) {
    Connected();
    s.SetViaLan(true);
    EXPECT_FALSE(link.IsBusy());
    EXPECT_EQ(s.Look().title, "Terminal via LAN");
    EXPECT_FALSE(s.Look().popupVisible);
    EXPECT_FALSE(s.Look().connectVisible);
    s.SetViaLan(false);
    EXPECT_EQ(s.Look().title, "Terminal");
    EXPECT_TRUE(s.Look().popupVisible && s.Look().connectVisible);
}

TEST_F(Session, TheNodeChoiceAimsTheNextRequest) {
    s.Select(2);
    s.PushConnect();
    s.Select(7); // no such row: the choice stays
    link.Refuse();
    s.PushConnect();
    EXPECT_EQ(link.requests, (QStringList{"127.0.0.2:7373", "127.0.0.2:7373"}));
    link.Accept();
    EXPECT_EQ(s.Look().title, "Connected to Other");
}

TEST_F(Session, ARequestNobodyAnswersShowsConnectingAndEndsAfterItsTimeOut) {
    s.Select(1);
    s.Open(false, false);
    s.PushConnect();
    EXPECT_EQ(s.Look().title, ClusterSession::kConnecting);
    EXPECT_EQ(s.Look().connectCaption, "Disconnect");
    EXPECT_FALSE(s.Look().popupVisible);
    EXPECT_TRUE(s.Connecting());
    clock.Advance(ClusterSession::kConnectWaitMs - 1);
    EXPECT_TRUE(link.IsBusy());
    clock.Advance(1);
    EXPECT_FALSE(link.IsBusy()); // the request is dropped
    EXPECT_FALSE(s.Connecting());
    EXPECT_EQ(s.Look().title, "Disconnected");
    EXPECT_EQ(s.Look().connectCaption, "Connect");
    EXPECT_TRUE(s.Look().popupVisible);
    clock.Advance(3600000);
    EXPECT_EQ(link.requests.size(), 1); // as after a refusal: not retried without auto-connect

    // Disconnect while a request runs drops it at once.
    s.PushConnect();
    s.PushConnect();
    EXPECT_FALSE(link.IsBusy());
    EXPECT_EQ(s.Look().title, "Disconnected");
    EXPECT_EQ(s.Look().connectCaption, "Connect");
    clock.Advance(ClusterSession::kConnectWaitMs * 2);
    EXPECT_EQ(link.requests.size(), 2);
    EXPECT_EQ(s.Look().title, "Disconnected");
}

TEST_F(Session, UnansweredReconnectionsBackOffOneRequestAtATime) {
    Connected();
    link.Drop();
    std::vector<qint64> starts;
    for (int i = 0; i < 6; ++i) {
        const int before = link.requests.size();
        const qint64 start = clock.now;
        while (link.requests.size() == before && clock.now - start < 3600000)
            clock.Advance(100);
        ASSERT_EQ(link.requests.size(), before + 1);
        starts.push_back(clock.now);
        EXPECT_EQ(s.Look().title, ClusterSession::kReconnecting);
        EXPECT_EQ(s.Look().connectCaption, "Disconnect");
        // Keep-alive ticks while the request runs make no second one.
        clock.Advance(ClusterSession::kConnectWaitMs - 100);
        EXPECT_EQ(link.requests.size(), before + 1);
        EXPECT_TRUE(link.IsBusy());
        clock.Advance(100);
        EXPECT_FALSE(link.IsBusy());
        EXPECT_EQ(s.Look().title, "Connection Error");
        EXPECT_EQ(s.Failures(), i + 2);
    }
    EXPECT_EQ(link.overlapping, 0);
    for (size_t i = 2; i < starts.size(); ++i) // each wait at least as long as the one before
        EXPECT_GE(starts[i] - starts[i - 1], starts[i - 1] - starts[i - 2]) << i;
    EXPECT_GE(starts.back() - starts[starts.size() - 2], 160000);
    // The operator's Disconnect ends the reconnecting.
    clock.Advance(ClusterSession::RetryDelay(s.Failures()) + ClusterSession::kPauseMs);
    ASSERT_TRUE(link.IsBusy());
    const int requests = link.requests.size();
    s.PushConnect();
    EXPECT_EQ(s.Look().title, "Disconnected");
    clock.Advance(3600000);
    EXPECT_EQ(link.requests.size(), requests);
}

// A session of its own, logged in with auto-connect, for the cases of one test.
struct Bench {
    Bench() {
        clock.tickers = {&keepAlive, &pause, &connectWait};
        s.SetNodes(NodeList({"Home#127.0.0.1#7300"}));
        s.Select(1);
        s.MyCall = [] { return QStringLiteral("DL1ABC"); };
        s.LineReceived = [this](const QString &line) { lines << line; };
        s.LineCut = [this] { ++cuts; };
        s.Open(true, false);
        link.Accept();
    }
    FakeClock clock;
    FakeLink link;
    FakeTicker keepAlive{clock}, pause{clock}, connectWait{clock};
    ClusterSession s{link, keepAlive, pause, connectWait};
    QStringList lines;
    int cuts = 0;
};

TEST(SessionLinkEnd, ALineCutByTheEndOfALinkIsDroppedNotJoinedToTheNextLink) {
    const struct {
        const char *name;
        std::function<void(Bench &)> end; // ends the link inside a line and connects again
    } cases[] = {
        {"the node drops the link",
         [](Bench &b) {
             b.link.Drop();
             b.s.PushConnect();
             b.link.Accept();
         }},
        {"a silent node is given up",
         [](Bench &b) {
             b.clock.Advance(2 * ClusterSession::kProbeMs + ClusterSession::kPauseMs);
             ASSERT_EQ(b.link.aborts, 1);
             b.link.Accept();
         }},
        {"the operator disconnects",
         [](Bench &b) {
             b.s.PushConnect();
             b.s.PushConnect();
             b.link.Accept();
         }},
        {"the link goes via the LAN and back",
         [](Bench &b) {
             b.s.SetViaLan(true);
             b.s.SetViaLan(false);
             b.s.PushConnect();
             b.link.Accept();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.link.Send("DX de QQ1MID:    14025.0  QQ2MI");
        EXPECT_TRUE(b.lines.isEmpty());
        c.end(b);
        ASSERT_TRUE(b.s.Connected());
        EXPECT_EQ(b.cuts, 1); // the display ends the cut line
        b.link.Send("DX de QQ3FED:    14030.0  QQ4FED       CW                 1200Z\r\n");
        EXPECT_EQ(b.lines, QStringList{"DX de QQ3FED:    14030.0  QQ4FED       CW                 1200Z\r"});
    }
    Bench whole; // a link that ends after a whole line cuts nothing
    whole.link.Send("N0CALL de NODE >\r\n");
    whole.link.Drop();
    EXPECT_EQ(whole.cuts, 0);
}

} // namespace
