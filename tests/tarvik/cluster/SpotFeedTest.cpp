// The application's spot feed without a window: every received line read once, accepted
// spots published with their arrival time in UTC, the node's text for the terminal and the
// LAN, cluster text from the LAN read the same way, starting and stopping, the kept text,
// settings that reach a stopped feed, and the order in which subscribers hear.
#include "tests/tarvik/cluster/ClusterFakes.h"

#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/settings/Preferences.h"

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"

#include <gtest/gtest.h>

using namespace tarvik;
using namespace tarvik::cluster;

namespace feedtest {

using Logger = clustertest::StubLogger;

QByteArray SpotLine(const char *spotter, const char *kHz, const char *call, const char *time) {
    return QStringLiteral("DX de %1:  %2  %3  CQ  %4Z\r\n").arg(spotter, kHz, call, time).toLatin1();
}

class Feed : public testing::Test {
protected:
    Feed() {
        DXCC::ResetQrgToDefaults();
        CountryEnv::SetEnvironment(nullptr);
        clock.tickers = {&keepAlive, &pause, &connectWait};
        heard.push_back(feed.OnSpot([this](const CheckedSpot &s) { spots.push_back(s); }));
        heard.push_back(feed.OnText([this](const TerminalText &t) { texts.push_back(t); }));
    }
    ~Feed() override { CountryEnv::SetEnvironment(nullptr); }

    // Settings with two nodes, the second chosen.
    static TerminalPrefs Prefs(bool autoConnect) {
        TerminalPrefs p;
        p.autoConnect = autoConnect;
        p.nodes = NodeList({"Home#127.0.0.1#7300", "Other#127.0.0.2#7373"});
        p.clusterIndex = 2;
        std::array<bool, 11> band;
        std::array<bool, 3> mode;
        std::array<bool, 7> cont;
        band.fill(true);
        mode.fill(true);
        cont.fill(true);
        p.filters = SpotFilters::FromChecks(band, mode, cont, cont);
        return p;
    }
    QStringList Calls() const {
        QStringList out;
        for (const CheckedSpot &s : spots)
            out << s.line.call;
        return out;
    }

    clustertest::FakeClock clock;
    clustertest::FakeLink link;
    clustertest::FakeTicker keepAlive{clock}, pause{clock}, connectWait{clock};
    Logger logger;
    QDateTime local = QDateTime(QDate(2026, 3, 1), QTime(0, 30, 0));
    SpotFeed feed{logger, link, keepAlive, pause, connectWait, [this] { return local; }};
    std::vector<CheckedSpot> spots;
    std::vector<TerminalText> texts;
    std::vector<Subscription> heard;
};

TEST_F(Feed, EachLineIsReadOnceAndAcceptedSpotsComeWithTheirUtcTime) {
    feed.Start(Prefs(true), false);
    ASSERT_EQ(link.requests, QStringList{"127.0.0.2:7373"});
    link.Accept();
    EXPECT_EQ(link.written, "DL1ABC\r\n");
    EXPECT_TRUE(feed.Connected());

    feed.Filters().ShowBand[3] = false; // 40 m
    logger.utcOffset = 60;              // the computer runs an hour ahead of UTC
    // Spots are heard before the arrival's text is shown.
    size_t spotsWhenShown = 99;
    const Subscription order = feed.OnText([&](const TerminalText &) { spotsWhenShown = spots.size(); });
    link.Send(SpotLine("W3LPL", "14025.0", "F5AA", "2329") + "W3LPL de NODE >\r\n" +
              SpotLine("K1TTT", "7018.5", "G3AA", "2330") + SpotLine("OH6BG", "3505.0", "DL2BBB", "2331"));
    EXPECT_EQ(Calls(), (QStringList{"F5AA", "DL2BBB"}));
    EXPECT_EQ(spotsWhenShown, 2u);
    for (const CheckedSpot &s : spots)
        EXPECT_EQ(s.utc, QDateTime(QDate(2026, 2, 28), QTime(23, 30, 0), Qt::UTC))
            << s.line.call.toStdString();
    EXPECT_EQ(spots[0].line.time, "2329"); // the node's own stamp stays the list's text
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].relay);
    EXPECT_TRUE(texts[0].text.contains("W3LPL de NODE >\r"));
    EXPECT_TRUE(feed.Transcript().contains("W3LPL de NODE >\r"));
}

TEST_F(Feed, ClusterTextFromTheLanIsReadTheSameWayAndNotRelayedAgain) {
    // Relayed in two blocks, the line cut between them; the feed need not be started.
    const QByteArray line = SpotLine("W3LPL", "14025.0", "F5AA", "1234");
    feed.FromLan(QString::fromLatin1(line.left(25)));
    EXPECT_TRUE(spots.empty());
    feed.FromLan(QString::fromLatin1(line.mid(25).replace("\r\n", "\r")) + "tail");
    EXPECT_EQ(Calls(), QStringList{"F5AA"});
    EXPECT_EQ(spots[0].utc, QDateTime(QDate(2026, 3, 1), QTime(0, 30, 0), Qt::UTC));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_FALSE(texts[0].relay);
    EXPECT_FALSE(texts[1].relay);
    EXPECT_EQ(texts[0].text + texts[1].text, QString::fromLatin1(line).remove('\n') + "tail");

    // The LAN's unfinished line is never joined to what the node sends.
    feed.Start(Prefs(true), false);
    link.Accept();
    link.Send(" F5BB  CQ  1235Z\r\n");
    EXPECT_EQ(Calls(), QStringList{"F5AA"});
    // A bell the other station should not have sent is no part of the call, as from a node.
    feed.FromLan(QStringLiteral("\r") + QString::fromLatin1(SpotLine("W3LPL", "14030.0", "K1\aAA", "1236")));
    EXPECT_EQ(Calls(), (QStringList{"F5AA", "K1AA"}));
}

TEST_F(Feed, ALinkThatIsUpIsLeftAsItIsAndStoppingEndsIt) {
    feed.Start(Prefs(false), false);
    EXPECT_FALSE(feed.Session().Active());
    EXPECT_TRUE(link.requests.isEmpty());
    EXPECT_EQ(feed.Session().Selected(), 2);
    EXPECT_EQ(feed.Session().Look().title, "Terminal");
    // Without a link the settings are read again: auto-connect set meanwhile connects.
    TerminalPrefs later = Prefs(true);
    later.clusterIndex = 1;
    feed.Start(later, false);
    EXPECT_EQ(link.requests, QStringList{"127.0.0.1:7300"});
    link.Refuse(); // a first request that fails is retried: the feed stays active
    EXPECT_TRUE(feed.Session().Active());
    feed.Stop();
    feed.Start(Prefs(false), false);
    feed.PushConnect();
    link.Accept();
    feed.FromLan("kept\r");
    // A terminal that opens now finds the link as it is.
    feed.Start(Prefs(true), true);
    EXPECT_EQ(link.requests.size(), 2);
    EXPECT_EQ(feed.Session().Look().title, "Connected to Other");
    EXPECT_EQ(feed.Transcript(), "kept\r");

    feed.Stop();
    EXPECT_FALSE(feed.Connected());
    EXPECT_FALSE(feed.Session().Active());
    EXPECT_EQ(feed.Transcript(), "");
    clock.Advance(10 * 60000); // nothing reconnects
    EXPECT_EQ(link.requests.size(), 2);

    // Started again, with auto-connect: connects and logs in.
    feed.Start(Prefs(true), false);
    EXPECT_EQ(link.requests.size(), 3);
    link.Accept();
    EXPECT_EQ(link.written, "DL1ABC\r\n");
}

TEST_F(Feed, AnUnansweredReconnectionKeepsTheFeedRunning) {
    feed.Start(Prefs(true), false);
    link.Accept();
    link.Drop();
    EXPECT_FALSE(feed.Connected());
    EXPECT_TRUE(feed.Session().Active()); // it will try again
    feed.Start(Prefs(false), false);      // a terminal opening meanwhile changes nothing
    // The next attempt comes after the short wait.
    clock.Advance(ClusterSession::RetryDelay(0) + ClusterSession::kPauseMs);
    EXPECT_EQ(link.requests.size(), 2);
}

TEST_F(Feed, TheKeptTextIsBoundedAndCanBeCleared) {
    QString many;
    for (int i = 0; i < SpotFeed::kKeptLines + 5; ++i)
        many += QString::number(i) + '\r';
    feed.FromLan(many + "open");
    const QString kept = feed.Transcript();
    EXPECT_TRUE(kept.startsWith("5\r6\r"));
    EXPECT_TRUE(kept.endsWith(QString::number(SpotFeed::kKeptLines + 4) + "\ropen"));
    EXPECT_EQ(kept.count('\r'), SpotFeed::kKeptLines);
    feed.ClearTranscript();
    EXPECT_EQ(feed.Transcript(), "");
}

TEST_F(Feed, ALineCutByTheLinkEndsTheShownLineOnly) {
    feed.Start(Prefs(true), false);
    link.Accept();
    link.Send("DX de QQ1MID:  14025.0  QQ2MI");
    link.Drop();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "\r");
    EXPECT_FALSE(texts[1].relay);
    EXPECT_TRUE(feed.Transcript().endsWith("QQ2MI\r"));
    EXPECT_TRUE(spots.empty());
}

TEST_F(Feed, SavedSettingsReachAFeedThatNoTerminalShows) {
    Preferences p;
    p.CheckBand.fill(true);
    p.CheckMode.fill(true);
    p.CheckDXCont.fill(true);
    p.CheckCont.fill(true);
    p.CheckBand[4] = false; // 20 m
    p.Cluster = QStringList{"Home#127.0.0.1#7300"};
    int nodeLists = 0;
    const Subscription nodes = feed.OnNodes([&] { ++nodeLists; });
    feed.ApplySettings(p, true, false, false);
    EXPECT_EQ(nodeLists, 1);
    ASSERT_EQ(feed.Session().Nodes().size(), 2u);
    EXPECT_EQ(feed.Session().Nodes()[1].name, "Home");
    feed.FromLan(QString::fromLatin1(SpotLine("W3LPL", "14025.0", "F5AA", "1234") +
                                     SpotLine("W3LPL", "7025.0", "G3AA", "1234")));
    EXPECT_EQ(Calls(), QStringList{"G3AA"});
    // Spots via the LAN: the node choice and the button go.
    feed.ApplySettings(p, false, true, true);
    EXPECT_EQ(feed.Session().Look().title, "Terminal via LAN");
    EXPECT_FALSE(feed.Session().Look().connectVisible);
}

TEST_F(Feed, ACommandWithoutALinkIsForTheLanAndARequestAsksForTheCommandLine) {
    QList<QByteArray> forLan;
    int requests = 0;
    const Subscription lan = feed.OnLanCommand([&](const QByteArray &line) { forLan << line; });
    const Subscription focus = feed.OnConnecting([&] { ++requests; });
    feed.Command("sh/dx");
    EXPECT_EQ(forLan, QList<QByteArray>{"sh/dx\r\n"});
    feed.Start(Prefs(true), false);
    EXPECT_EQ(requests, 1);
    link.Accept();
    feed.Command("sh/dx");
    feed.SendLine("dx 14025.0 F5AA");
    EXPECT_EQ(forLan.size(), 1);
    EXPECT_EQ(link.written, "DL1ABC\r\nsh/dx\r\ndx 14025.0 F5AA\r\n");
}

TEST(FeedTopic, ListenersHearInOrderUntilTheirSubscriptionGoes) {
    Topic<int> topic;
    QStringList heardBy;
    Subscription a = topic.Subscribe([&](int n) { heardBy << QString("a%1").arg(n); });
    Subscription b;
    Subscription c = topic.Subscribe([&](int n) {
        heardBy << QString("c%1").arg(n);
        b = topic.Subscribe([&](int m) { heardBy << QString("b%1").arg(m); }); // from the next one on
        a.Cancel();
    });
    topic.Publish(1);
    EXPECT_EQ(heardBy, (QStringList{"a1", "c1"}));
    c.Cancel();
    topic.Publish(2);
    EXPECT_EQ(heardBy, (QStringList{"a1", "c1", "b2"}));
    {
        Topic<int> gone;
        b = gone.Subscribe([](int) {});
    }
    EXPECT_TRUE(b.Active()); // a subscription that outlives its topic is harmless
    b.Cancel();
}

} // namespace feedtest

namespace feedtest {

// A flood of new multipliers raises at most NoticeGate::kPerMinute notices in any minute.
TEST(NoticeGate, AtMostAFewNoticesAMinute) {
    NoticeGate gate;
    QDateTime t(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    int let = 0;
    for (int i = 0; i < 1000; ++i, t = t.addMSecs(10)) // 100 a second for 10 s
        let += gate.Let(t);
    EXPECT_EQ(let, NoticeGate::kPerMinute);
    t = t.addSecs(51); // a minute after the first
    EXPECT_TRUE(gate.Let(t));
    int later = 1;
    for (int i = 0; i < 100; ++i)
        later += gate.Let(t.addMSecs(i));
    EXPECT_EQ(later, NoticeGate::kPerMinute);
}

// Text from the LAN in any script comes through as the other station showed it.
TEST_F(Feed, LanTextOutsideLatin1IsKept) {
    feed.FromLan(QStringLiteral("J\u00fcrgen \u20ac\r"));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, QStringLiteral("J\u00fcrgen \u20ac\r"));
}

} // namespace feedtest
