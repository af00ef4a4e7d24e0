// Who becomes a partner: only the station this one asked to sync, once its operator agreed,
// and only with the answer to that request. A host that answers unasked writes nothing.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/logdb/SyncQueries.h"

#include <QtEndian>

namespace {

using namespace lantest;

QByteArray Datagram(int command, const QString &text) {
    return fw::UdpGroupSocket::Encode(command, text);
}

int TablesOf(LanStation &s) {
    return int(SyncQueries::SyncTables(s.Db()).value_or(QStringList{"?"}).size());
}

TEST_F(FakeLan, AnAnswerNobodyAskedForPairsNothing) {
    LanStation &a = Add("A");
    LanStation &m = Add("M"); // a host of the network that announced itself
    ASSERT_TRUE(time.RunUntil([&] { return a.Link().GetRowNumber(Ip(1)) >= 0; }, 5000));
    const QString answer = StationLog("M", "M.rsd");
    net.Inject(Ip(1), Ip(0), Datagram(kSyncAnswer, answer));
    time.Advance(500);
    EXPECT_TRUE(a.Link().Partners().empty());
    EXPECT_TRUE(a.asked.isEmpty()); // no "Send all logged QSOs?"
    EXPECT_EQ(TablesOf(a), 0);
    EXPECT_EQ(a.Link().UnaskedAnswers(), 1);

    // Its QSOs are not stored.
    QSO q;
    q.DateTime = Time(1);
    q.Callsign = "K9XX";
    q.Band = "20m";
    q.Mode = "CW";
    q.NumRX = "1"; // a serial, as a WPX log holds one
    q.rstRX = q.rstTX = 599;
    q.trcvr = "M";
    net.Inject(Ip(1), Ip(0), Datagram(kAddQso, BuildQueueMessage(1, AddQsoRecord(q, 6), 1)));
    time.Advance(500);
    EXPECT_EQ(a.Db().SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 0);

    // Asked, and agreed to at the other end: the answer pairs, once.
    ASSERT_TRUE(a.Link().RequestSync(Ip(1)));
    ASSERT_TRUE(time.RunUntil([&] { return Registered(0, 1) && Registered(1, 0); }, 5000));
    EXPECT_TRUE(m.asked.contains("The station 'A' at 10.0.0.1 wants to sync with your log"));
    net.Inject(Ip(1), Ip(0), Datagram(kSyncAnswer, answer));
    time.Advance(500);
    EXPECT_EQ(a.Link().UnaskedAnswers(), 2);
    EXPECT_EQ(a.asked.count("Send all logged QSOs?"), 1);
}

TEST_F(FakeLan, AStationWhoseOperatorSaysNoIsNoPartner) {
    LanStation &a = Add("A");
    LanStation &b = Add("B", 6, {}, false);
    ASSERT_TRUE(time.RunUntil([&] { return a.Link().GetRowNumber(Ip(1)) >= 0; }, 5000));
    ASSERT_TRUE(a.Link().RequestSync(Ip(1)));
    ASSERT_TRUE(time.RunUntil([&] { return a.told.contains("Sync not possible!"); }, 5000));
    EXPECT_TRUE(b.asked.contains("The station 'A' at 10.0.0.1 wants to sync with your log"));
    EXPECT_TRUE(a.Link().Partners().empty());
    EXPECT_TRUE(b.Link().Partners().empty());
    EXPECT_EQ(TablesOf(a), 0);
    EXPECT_EQ(TablesOf(b), 0);
    EXPECT_EQ(a.Link().UnaskedAnswers(), 0);
}

} // namespace

namespace {

// A host of the network that speaks in a partner's name: a sync request as that partner, a
// rejection from it. Neither takes the partner's place, cuts it off or ends the pairing.
TEST_F(FakeLan, AStrangerCannotTakeAPartnersPlaceOrEndThePairing) {
    LanStation &a = Add("A");
    LanStation &b = Add("B");
    LanStation &m = Add("M"); // a host of the network that announced itself
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_TRUE(time.RunUntil([&] { return a.Link().GetRowNumber(Ip(2)) >= 0; }, 5000));
    a.asked.clear();

    // A sync request naming B's station and log from M's address: refused, not asked.
    net.Inject(Ip(2), Ip(0), Datagram(kSyncRequest, StationLog("B", "B.rsd")));
    time.Advance(500);
    EXPECT_TRUE(a.asked.isEmpty()) << a.asked.join('\n').toStdString();
    ASSERT_EQ(a.Link().Partners().size(), 1u);
    EXPECT_EQ(a.Link().Partners()[0].ip, Ip(1));
    EXPECT_TRUE(a.told.join('\n').contains("which this log syncs with at 10.0.0.2"))
        << a.told.join('\n').toStdString();

    // An empty rejection in B's name, from B's address: the pairing stands and is checked again.
    a.told.clear();
    for (int i = 0; i < 3; ++i)
        net.Inject(Ip(1), Ip(0), Datagram(kReject, {}));
    time.Advance(500);
    EXPECT_TRUE(Registered(0, 1));
    ASSERT_EQ(a.told.size(), 1) << a.told.join('\n').toStdString();
    EXPECT_FALSE(a.told[0].contains("remove")) << a.told[0].toStdString();
    EXPECT_TRUE(a.told[0].contains("waits here until it takes it")) << a.told[0].toStdString();

    // The QSOs of both still reach the other, and M holds nothing.
    for (int i = 0; i < 20; ++i)
        ASSERT_GT((i % 2 ? a : b).LogQso(QString("K%1AA").arg(i), Time(i), "20m", "CW", "5"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && LogRows(a.Db()) == LogRows(b.Db()); }, 20000))
        << Dump().toStdString();
    EXPECT_EQ(a.Db().SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 20);
    EXPECT_EQ(TablesOf(m), 0);
}

// A member that floods a station with pairing questions is answered a few times a second, and a
// partner's QSO still arrives at once.
TEST_F(FakeLan, AFloodOfQuestionsIsAnsweredAFewTimesASecond) {
    LanStation &a = Add("A");
    LanStation &b = Add("B");
    ASSERT_TRUE(Pair(0, 1));
    time.Advance(5000);
    int answers = 0;
    net.Tap = [&](const QString &from, const QString &to, const QByteArray &bytes) {
        if (from == Ip(0) && to == Ip(1) && bytes.size() > 8 &&
            qFromBigEndian<qint32>(bytes.constData() + 4) == kPairingCheck)
            ++answers;
    };
    for (int ms = 0; ms < 2000; ms += 10) {
        for (int i = 0; i < 100; ++i)
            net.Inject(Ip(1), Ip(0), Datagram(kPairingCheck, {}));
        if (ms == 500) {
            ASSERT_GT(b.LogQso("K2QQ", Time(1), "20m", "CW", "1"), 0);
        }
        time.Advance(10);
    }
    EXPECT_LE(answers, 8 + 2 * 4 + 2) << "20,000 questions in 2 s";
    EXPECT_GE(answers, 4);
    EXPECT_EQ(a.Db().SQLScalar("SELECT count(*) FROM logbook WHERE callsign = 'K2QQ'").IntegerValue(), 1);
}

// A station asked to sync again and again while its operator has not answered yet asks him once,
// and a request again once the two are paired asks nobody.
TEST_F(FakeLan, ASyncRequestAskedAgainOpensNoSecondQuestion) {
    LanStation &a = Add("A");
    LanStation &b = Add("B", 6, {}, true, true);
    ASSERT_TRUE(time.RunUntil([&] { return a.Link().GetRowNumber(Ip(1)) >= 0; }, 5000));
    const QString question = "The station 'A' at 10.0.0.1 wants to sync with your log";
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(a.Link().RequestSync(Ip(1)));
        time.Advance(300);
    }
    EXPECT_EQ(b.asked.count(question), 1);
    ASSERT_TRUE(time.RunUntil(
        [&] {
            b.AnswerQuestions(); // and "Send all logged QSOs?"
            return Registered(0, 1) && Registered(1, 0);
        },
        5000));
    // Answered and paired, the next request is answered as the operator answered it: no second
    // question, and the asker has its answer (it asks its own operator what to send).
    a.asked.clear();
    ASSERT_TRUE(a.Link().RequestSync(Ip(1)));
    time.Advance(300);
    EXPECT_EQ(b.asked.count(question), 1);
    EXPECT_EQ(a.asked.count("Send all logged QSOs?"), 1);
    EXPECT_TRUE(Registered(0, 1) && Registered(1, 0));
}

// A station renamed pairs again under its new name: its partner's sync table of the old name
// keeps what it queued, and the operator hears once, after half an hour, that the station has
// not been heard from with changes waiting and how to remove it.
TEST_F(FakeLan, APartnerSilentForLongWithChangesWaitingIsToldWithHowToRemoveIt) {
    LanStation &a = Add("A");
    Add("B");
    ASSERT_TRUE(Pair(0, 1));
    Node &n = nodes[1];
    LanStation::Config c = n.station->Cfg();
    c.name = "B2";
    n.station.reset();
    n.transport = net.Join(n.ip);
    n.clock = time.MakeClock();
    n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock);
    n.station->Link().Init();
    ASSERT_TRUE(Pair(1, 0));
    ASSERT_GT(a.LogQso("K1AA", Time(1), "20m", "CW", "1"), 0);
    ASSERT_GT(a.LogQso("K1AB", Time(2), "20m", "CW", "2"), 0);
    ASSERT_TRUE(time.RunUntil(
        [&] { return At(1).Db().SQLScalar("SELECT count(*) FROM logbook").IntegerValue() == 2; }, 10000));
    const QString told = "The station 'B' with the log 'B.rsd' has not been heard from for";
    time.Advance(20 * 60000);
    EXPECT_EQ(a.told.filter(told).size(), 0);
    time.Advance(15 * 60000);
    ASSERT_EQ(a.told.filter(told).size(), 1) << a.told.join("\n").toStdString();
    EXPECT_TRUE(a.told.filter(told)[0].contains("2 changes are waiting for it"));
    EXPECT_TRUE(a.told.filter(told)[0].contains("Log > Do not sync Log"));
    EXPECT_EQ(a.told.filter("'B2'").size(), 0) << "the new name's table is heard from";
    time.Advance(60 * 60000);
    EXPECT_EQ(a.told.filter(told).size(), 1);
}

} // namespace
