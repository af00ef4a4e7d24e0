// A pairing left half made, or lost with a log put back, comes back without a question where
// anything proves it: the protocol completes a pairing whose request or answer was lost (the
// operator asked once, at the station asked), and a station with the team's key pairs again with a
// log put back from before they paired. Only where nothing proves it is the operator asked, once per
// station, and never of an address a stranger forged; whatever the answer, what each operator
// hears is true.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/logdb/SyncQueries.h"

#include "framework/core/UdpGroupSocket.h"

#include <QtEndian>

#include <random>

namespace lostpairing {

using namespace lantest;

const QString kLost = "syncs with this log, but this log does not hold it as its partner";
const QString kWants = "The station 'A' at 10.0.0.1 wants to sync with your log";

int Command(const QByteArray &bytes) {
    return bytes.size() >= 8 ? qFromBigEndian<qint32>(bytes.constData() + 4) : 0;
}

class LostPairing : public FakeLan {
protected:
    // Station i started again on its log with another answer to the questions that hold `text`.
    void Declines(int i, const QString &text) {
        Node &n = nodes[size_t(i)];
        LanStation::Config c = n.station->Cfg();
        c.declines << text;
        n.station.reset();
        n.transport = net.Join(n.ip);
        n.clock = time.MakeClock();
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, n.settings);
        n.station->Link().Init();
    }
    int Qsos(int s) { return int(At(s).Db().SQLScalar("SELECT count(*) FROM logbook").IntegerValue()); }
    int Tables(int s) {
        return int(SyncQueries::SyncTables(At(s).Db()).value_or(QStringList{"?", "?"}).size());
    }
    // Each station logs a QSO; they reach every station.
    ::testing::AssertionResult QsosGoBothWays(int from) {
        for (int s = 0; s < int(nodes.size()); ++s)
            if (At(s).LogQso(QString("K%1Z%2").arg(from).arg(s), Time(from + s), "20m", "CW", "5") <= 0)
                return ::testing::AssertionFailure() << "not logged";
        if (!time.RunUntil([&] { return Drained() && SameLogs(); }, 60000))
            return ::testing::AssertionFailure() << Dump().toStdString();
        return ::testing::AssertionSuccess();
    }
};

// The request or its answer lost (once, three times, both twice), the asked operator slow to
// answer while the request goes again, or every datagram seconds on its way (machines under load,
// answers to checks asked before the request coming after it): the two pair by the request the
// operator sent once, each operator is asked what a pairing asks and nothing more, and nobody
// hears of a lost pairing.
TEST_F(LostPairing, AHalfPairingIsCompletedByTheProtocolWithoutAQuestion) {
    struct Case {
        const char *name;
        int requestsLost, answersLost;
        bool slow;           // B's operator answers 20 s later
        int latencyMs = 1;   // each datagram's time on its way
        int lossPercent = 0; // of every datagram either sends, from the request on (seeded)
    } cases[] = {{"the answer lost", 0, 1, false},
                 {"the answer lost three times", 0, 3, false},
                 {"the request lost", 1, 0, false},
                 {"both lost twice", 2, 2, false},
                 {"a slow operator, the answer lost", 0, 1, true},
                 {"slow machines", 0, 0, false, 3000},
                 {"slow machines, the answer lost", 0, 1, false, 3000},
                 {"slow machines, the request lost", 1, 0, false, 2500},
                 // The checks and their answers lost too.
                 {"a third of everything lost, the request too", 1, 0, false, 1, 30},
                 {"a third of everything lost, the request twice", 2, 0, false, 1, 30},
                 {"a third of everything lost on slow machines, the request too", 1, 0, false, 2500, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nodes.clear();
        time.Advance(10000); // what the stations of the case before sent reaches nobody
        QTemporaryDir fresh;
        dir.swap(fresh);
        net.Drop = nullptr;
        net.rates.latencyMs = c.latencyMs;
        LanStation &a = Add("A");
        LanStation &b = Add("B", 6, {}, true, c.slow);
        ASSERT_TRUE(time.RunUntil([&] { return a.Link().GetRowNumber(Ip(1)) >= 0; }, 10000));
        ASSERT_GT(b.LogQso("K1BB", Time(1), "20m", "CW", "5"), 0); // queued once they pair
        int requests = c.requestsLost, answers = c.answersLost;
        // Once B holds A as its partner, A sends it no request again: an older build would ask its
        // operator once more.
        int requestsAfterTaken = 0;
        net.Tap = [&](const QString &from, const QString &, const QByteArray &bytes) {
            if (from == Ip(0) && Command(bytes) == kSyncRequest && Registered(1, 0))
                ++requestsAfterTaken;
        };
        std::mt19937 lossy(7);
        net.Drop = [&](const QString &from, const QString &, const QByteArray &bytes) {
            if (from == Ip(0) && Command(bytes) == kSyncRequest && requests > 0)
                return requests-- > 0;
            if (from == Ip(1) && Command(bytes) == kSyncAnswer && answers > 0)
                return answers-- > 0;
            return c.lossPercent > 0 && int(lossy() % 100) < c.lossPercent;
        };
        ASSERT_TRUE(a.Link().RequestSync(Ip(1)));
        if (c.slow) {
            time.Advance(20000);
            b.AnswerQuestions(); // the sync question, then "Send all logged QSOs?"
            time.Advance(100);
            b.AnswerQuestions();
        }
        ASSERT_TRUE(time.RunUntil([&] { return Registered(0, 1) && Registered(1, 0); }, 90000))
            << Dump().toStdString();
        EXPECT_TRUE(QsosGoBothWays(10));
        net.Tap = nullptr;
        EXPECT_EQ(requestsAfterTaken, 0);
        EXPECT_EQ(b.asked.count(kWants), 1) << b.asked.join('\n').toStdString();
        EXPECT_EQ(a.asked.count("Send all logged QSOs?"), 1) << a.asked.join('\n').toStdString();
        EXPECT_EQ(b.asked.count("Send all logged QSOs?"), 1) << b.asked.join('\n').toStdString();
        for (LanStation *s : {&a, &b}) {
            EXPECT_TRUE(s->asked.filter(kLost).isEmpty()) << s->asked.join('\n').toStdString();
            EXPECT_TRUE(s->told.filter("did not take your sync data").isEmpty())
                << s->told.join('\n').toStdString();
            EXPECT_TRUE(s->told.filter("Sync not possible").isEmpty()) << s->told.join('\n').toStdString();
        }
    }
}

// A request the operator declined, its answer lost twice: the request that goes again is declined
// again without asking him, the asker hears once that the sync is not possible, and neither log
// holds a sync table.
TEST_F(LostPairing, ADeclinedRequestWhoseAnswerIsLostIsNotAskedAgain) {
    LanStation &a = Add("A");
    LanStation &b = Add("B", 6, {}, false);
    ASSERT_TRUE(time.RunUntil([&] { return a.Link().GetRowNumber(Ip(1)) >= 0; }, 10000));
    int answers = 2;
    net.Drop = [&](const QString &from, const QString &, const QByteArray &bytes) {
        return from == Ip(1) && Command(bytes) == kSyncAnswer && answers-- > 0;
    };
    ASSERT_TRUE(a.Link().RequestSync(Ip(1)));
    ASSERT_TRUE(time.RunUntil([&] { return a.told.contains("Sync not possible!"); }, 60000))
        << Dump().toStdString();
    time.Advance(60000);
    EXPECT_EQ(b.asked.count(kWants), 1) << b.asked.join('\n').toStdString();
    EXPECT_EQ(a.told.count("Sync not possible!"), 1);
    EXPECT_EQ(Tables(0), 0);
    EXPECT_EQ(Tables(1), 0);
}

// A's log put back from a copy taken before A and B paired: B still syncs with it. With the team's
// key the two pair again at once (A's operator told, nothing asked); without one A's operator is
// asked once however long B goes on, and a Yes pairs them again; a No pairs nothing, B's operator
// hears why its changes wait (and nothing about it being tried again). Every QSO ends at both
// wherever they pair.
TEST_F(LostPairing, ALogPutBackFromBeforeAPairingPairsAgainByTheKeyOrByOneAnswer) {
    struct Case {
        const char *name;
        QString key;
        bool yes;
    } cases[] = {
        {"with the key", "Team 7", true}, {"without a key, Yes", "", true}, {"without a key, No", "", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nodes.clear();
        time.Advance(10000); // what the stations of the case before sent reaches nobody
        QTemporaryDir fresh;
        dir.swap(fresh);
        Add("A");
        Add("B");
        for (int s = 0; s < 2; ++s) {
            At(s).SetKey(c.key);
            At(s).Link().Init();
        }
        if (!c.yes)
            Declines(0, kLost);
        ASSERT_GT(At(0).LogQso("K0AA", Time(1), "20m", "CW", "5"), 0);
        const QString copy = dir.filePath("a-before.rsd");
        ASSERT_TRUE(At(0).Db().SQLExecute("VACUUM INTO ?1", {copy}));
        ASSERT_TRUE(Pair(0, 1));
        ASSERT_GT(At(1).LogQso("K1BB", Time(2), "20m", "CW", "5"), 0);
        ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << Dump().toStdString();
        PutBack(0, copy);
        At(0).SetKey(c.key);
        At(0).Link().Init();
        ASSERT_GT(At(1).LogQso("K1CC", Time(3), "20m", "CW", "5"), 0);
        time.Advance(60000);
        if (!c.key.isEmpty()) {
            EXPECT_TRUE(At(0).asked.filter(kLost).isEmpty()) << At(0).asked.join('\n').toStdString();
            EXPECT_EQ(At(0).told.filter("It holds the LAN key").size(), 1)
                << At(0).told.join('\n').toStdString();
        } else {
            EXPECT_EQ(At(0).asked.filter(kLost).size(), 1) << At(0).asked.join('\n').toStdString();
        }
        if (!c.yes) {
            EXPECT_FALSE(Registered(0, 1));
            EXPECT_EQ(Tables(0), 0);
            const QStringList told = At(1).told.filter("did not take your sync data");
            ASSERT_EQ(told.size(), 1) << At(1).told.join('\n').toStdString();
            EXPECT_TRUE(told[0].contains("waits here until it takes it")) << told[0].toStdString();
            EXPECT_FALSE(told[0].contains("tried again")) << told[0].toStdString();
            EXPECT_EQ(Qsos(0), 1) << "B's QSOs reached A unpaired";
            continue;
        }
        ASSERT_TRUE(time.RunUntil([&] { return Registered(0, 1) && Registered(1, 0); }, 30000))
            << Dump().toStdString();
        ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 60000)) << Dump().toStdString();
        // What B heard while A's question was open is followed by what settled.
        EXPECT_EQ(At(1).told.filter("takes your sync data again: the two logs are paired").size(),
                  At(1).told.filter("did not take your sync data").size())
            << At(1).told.join('\n').toStdString();
        EXPECT_EQ(Qsos(0), 3);
        EXPECT_TRUE(QsosGoBothWays(20));
        EXPECT_TRUE(SameColumns());
    }
}

// Without a key a stranger announces itself from 20 addresses it forges and says from each, unasked
// and again every second under a new name, that it syncs with this log (a pairing-check answer and
// a digest), for 30 s: nobody at those addresses answers a question of A, so A's operator is asked
// nothing, nothing pairs, and the team's QSOs go on.
TEST_F(LostPairing, AStrangersNamesFromForgedAddressesRaiseNoQuestion) {
    LanStation &a = Add("A");
    Add("B");
    ASSERT_TRUE(Pair(0, 1));
    QStringList digest;
    for (int i = 0; i < 64; ++i)
        digest << QString::number(i + 1, 16);
    for (int second = 0; second < 30; ++second) {
        for (int k = 0; k < 20; ++k) {
            const QString from = QString("10.0.0.%1").arg(100 + k);
            if (second == 0)
                net.Inject(from, Ip(0), fw::UdpGroupSocket::Encode(fw::UdpGroupSocket::kHere, {}));
            const QString name = QString("X%1N%2").arg(k).arg(second);
            net.Inject(from, Ip(0),
                       fw::UdpGroupSocket::Encode(kPairingCheck, StationLog(name, name + ".rsd")));
            net.Inject(from, Ip(0), fw::UdpGroupSocket::Encode(kDigest, digest.join(',')));
        }
        time.Advance(1000);
    }
    EXPECT_TRUE(a.asked.filter(kLost).isEmpty()) << a.asked.join('\n').toStdString();
    EXPECT_EQ(a.Link().Partners().size(), 1u);
    EXPECT_EQ(Tables(0), 1);
    EXPECT_TRUE(QsosGoBothWays(30));
}

// Without a key a host that owns 20 addresses of the segment answers every pairing check A asks
// there, and says from each every second, by a digest, that it syncs with this log, for two minutes. Its
// answers say it holds no sync table of A's log: it never paired with it, so A's operator is asked nothing,
// nothing pairs, and the team's QSOs go on.
TEST_F(LostPairing, AHostOwningAddressesWhoseStationsNeverPairedRaisesNoQuestion) {
    LanStation &a = Add("A");
    Add("B");
    ASSERT_TRUE(Pair(0, 1));
    const auto address = [](int k) { return QString("10.0.0.%1").arg(100 + k); };
    const auto name = [](const QString &from) { return "X" + from.section('.', 3); };
    int checks = 0;
    net.Tap = [&](const QString &from, const QString &to, const QByteArray &bytes) {
        if (from != Ip(0) || !to.startsWith("10.0.0.1") || Command(bytes) != kPairingCheck)
            return;
        ++checks;
        net.Inject(to, Ip(0),
                   fw::UdpGroupSocket::Encode(kPairingCheck,
                                              PairingAnswer(name(to), name(to) + ".rsd", 7, std::nullopt)));
    };
    QStringList digest;
    for (int i = 0; i < 64; ++i)
        digest << QString::number(i + 1, 16);
    for (int second = 0; second < 120; ++second) {
        for (int k = 0; k < 20; ++k) {
            const QString from = address(k);
            if (second == 0)
                net.Inject(from, Ip(0), fw::UdpGroupSocket::Encode(fw::UdpGroupSocket::kHere, {}));
            net.Inject(from, Ip(0), fw::UdpGroupSocket::Encode(kDigest, digest.join(',')));
        }
        time.Advance(1000);
    }
    net.Tap = nullptr;
    EXPECT_GT(checks, 0) << "A asked the host nothing";
    EXPECT_TRUE(a.asked.filter(kLost).isEmpty()) << a.asked.join('\n').toStdString();
    EXPECT_EQ(a.Link().Partners().size(), 1u);
    EXPECT_EQ(Tables(0), 1);
    EXPECT_TRUE(QsosGoBothWays(30));
}

} // namespace lostpairing
