// Who becomes a partner: only the station this one asked to sync, once its operator agreed,
// and only with the answer to that request. A host that answers unasked writes nothing.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/logdb/SyncQueries.h"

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
    q.trcvr = "M";
    net.Inject(Ip(1), Ip(0), Datagram(kAddQso, BuildQueueMessage(1, AddQsoRecord(q, 6), 1)));
    time.Advance(500);
    EXPECT_EQ(a.Db().SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 0);

    // Asked, and agreed to at the other end: the answer pairs, once.
    ASSERT_TRUE(a.Link().RequestSync(Ip(1)));
    ASSERT_TRUE(time.RunUntil([&] { return Registered(0, 1) && Registered(1, 0); }, 5000));
    EXPECT_TRUE(m.asked.contains("The station 'A' wants to sync with your log"));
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
    EXPECT_TRUE(b.asked.contains("The station 'A' wants to sync with your log"));
    EXPECT_TRUE(a.Link().Partners().empty());
    EXPECT_TRUE(b.Link().Partners().empty());
    EXPECT_EQ(TablesOf(a), 0);
    EXPECT_EQ(TablesOf(b), 0);
    EXPECT_EQ(a.Link().UnaskedAnswers(), 0);
}

} // namespace
