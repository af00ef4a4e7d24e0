// The LAN socket as a stranger on the network meets it: partial and broken datagrams from
// many addresses, datagrams from a member's address on another port, datagrams without the
// LAN key or with a wrong one; and the bytes on the wire without a key, which stay those of
// the framework's group socket.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/LanKey.h"
#include "tarvik/lan/LanSocket.h"
#include "tarvik/lan/Reassembler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>
#include <memory>

namespace {

using namespace tarvik::lan;
using namespace lantest;
using fw::UdpGroupSocket;

QByteArray Msg(int command, const QString &text) {
    return UdpGroupSocket::Encode(command, text);
}

// A header that promises `length` bytes, followed by `have` bytes of text.
QByteArray Promise(qint32 length, int have, char fill = 'x') {
    QByteArray b(8, '\0');
    qToBigEndian<qint32>(length, b.data());
    qToBigEndian<qint32>(14, b.data() + 4);
    return b + QByteArray(have, fill);
}

TEST(Reassembly, MessagesComeWholeOrWaitAShortTimeInBoundedMemory) {
    Reassembler r;
    // Two messages in one datagram; one message in two datagrams.
    auto out = r.Feed("a", Msg(3, "CW") + Msg(2, "20m"), 0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].payload, "20m");
    const QByteArray qso = Msg(14, QString(100, 'q'));
    EXPECT_TRUE(r.Feed("a", qso.left(50), 0).empty());
    EXPECT_EQ(r.Partials(), 1);
    out = r.Feed("a", qso.mid(50), 10);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].payload.size(), 100);
    EXPECT_EQ(r.Partials(), 0);

    // A length no message can have is refused at once, and nothing of it is kept.
    for (const qint32 length : {0, 7, Reassembler::kMaxMessage + 1, 1 << 30, -5}) {
        SCOPED_TRACE(length);
        const qint64 before = r.Malformed();
        EXPECT_TRUE(r.Feed("b", Promise(length, 16), 20).empty());
        EXPECT_EQ(r.Malformed(), before + 1);
        EXPECT_EQ(r.Partials(), 0);
    }

    // A partial message is given up after 2 s, or when a whole message comes after it.
    EXPECT_TRUE(r.Feed("c", qso.left(30), 100).empty());
    EXPECT_EQ(r.NextExpiry(), 2100);
    r.Expire(2099);
    EXPECT_EQ(r.Partials(), 1);
    EXPECT_TRUE(r.Feed("c", qso.mid(30, 10), 2000).empty()); // more of it does not make it younger
    r.Expire(2100);
    EXPECT_EQ(r.Partials(), 0);
    EXPECT_TRUE(r.Feed("c", qso.left(30), 3000).empty());
    out = r.Feed("c", Msg(3, "SSB"), 3001);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].payload, "SSB");
    EXPECT_EQ(r.Partials(), 0);

    // 4,000 sources that each leave 60,000 bytes unfinished: one partial per source, 4 MB in all.
    for (int i = 0; i < 4000; ++i)
        r.Feed(QString("10.1.%1.%2").arg(i / 250).arg(i % 250), Promise(65000, 60000 - 8), 4000);
    EXPECT_LE(r.Bytes(), 4 * 1024 * 1024);
    EXPECT_LT(r.Partials(), 80);
    EXPECT_GT(r.GivenUp(), 3900);
    r.Expire(6000);
    EXPECT_EQ(r.Partials(), 0);
    EXPECT_EQ(r.Bytes(), 0);
}

// Keyed datagrams: only the right key opens them, unchanged, from the sender's port; one sent
// again, from another address, or far from this station's clock is refused; without a key
// the datagram is as it is.
TEST(LanKey, OnlyAFreshDatagramWithTheRightCodeIsTaken) {
    using V = KeyedDatagrams::Verdict;
    const QByteArray m = Msg(14, "1\x02record\x02 1");
    const qint64 now = 1710583200000;
    KeyedDatagrams none, sender, receiver, other;
    none.SetKey({});
    EXPECT_EQ(none.Seal(m, 9090, now), m) << "no key: the datagram as it is";
    EXPECT_EQ(none.Open(m, "10.0.0.1", 9090, now).body, m);
    sender.SetKey(KeyBytes("Team 7"));
    receiver.SetKey(KeyBytes("Team 7"));
    other.SetKey(KeyBytes("Team 8"));
    const QByteArray sealed = sender.Seal(m, 9090, now);
    ASSERT_EQ(sealed.size(), m.size() + kKeyedExtra);
    EXPECT_EQ(other.Open(sealed, "10.0.0.1", 9090, now).verdict, V::BadCode);
    EXPECT_EQ(receiver.Open(m, "10.0.0.1", 9090, now).verdict, V::BadCode) << "no code";
    EXPECT_EQ(receiver.Open(sealed, "10.0.0.1", 9091, now).verdict, V::BadCode) << "another port";
    for (const int at : {0, 9, int(sealed.size()) - 40, int(sealed.size()) - 1}) {
        QByteArray changed = sealed;
        changed[at] = char(changed[at] ^ 1);
        EXPECT_EQ(receiver.Open(changed, "10.0.0.1", 9090, now).verdict, V::BadCode) << at;
    }
    const auto opened = receiver.Open(sealed, "10.0.0.1", 9090, now);
    EXPECT_EQ(opened.verdict, V::Taken);
    EXPECT_EQ(opened.body, m);
    EXPECT_EQ(receiver.Open(sealed, "10.0.0.1", 9090, now + 5).verdict, V::Replayed);
    EXPECT_EQ(receiver.Open(sealed, "10.77.1.3", 9090, now + 5).verdict, V::Moved);
    EXPECT_NE(sender.Seal(m, 9090, now), sealed) << "the same message is other bytes each time";
    // A receiver that starts again knows the sender's run no more: only a datagram of about
    // now is taken.
    receiver.SetKey(KeyBytes("Team 7"));
    const auto late = receiver.Open(sealed, "10.0.0.1", 9090, now + 160000);
    EXPECT_EQ(late.verdict, V::Stale);
    EXPECT_EQ(late.skewMs / 1000, -160);
    EXPECT_EQ(receiver.Open(sender.Seal(m, 9090, now + 160000), "10.0.0.1", 9090, now + 160000).verdict,
              V::Taken);
    // A receiver that starts marks what a run it has not heard sealed before its start (a recording
    // of the last minute, or a sender whose clock is behind), not what was sealed since.
    KeyedDatagrams before, fresh;
    before.SetKey(KeyBytes("Team 7"));
    fresh.SetKey(KeyBytes("Team 7"));
    const QByteArray recorded = before.Seal(m, 9090, now - 30000);
    EXPECT_EQ(fresh.Seal(m, 9090, now).size(), m.size() + kKeyedExtra); // it starts: its announcement
    const auto early = fresh.Open(recorded, "10.0.0.1", 9090, now + 100);
    EXPECT_EQ(early.verdict, V::Taken);
    EXPECT_TRUE(early.beforeStart);
    const auto since = fresh.Open(before.Seal(m, 9090, now + 200), "10.0.0.1", 9090, now + 200);
    EXPECT_EQ(since.verdict, V::Taken);
    EXPECT_FALSE(since.beforeStart);
    EXPECT_EQ(fresh.Open(recorded, "10.0.0.1", 9090, now + 300).verdict, V::Replayed);
    // Its clock set back two minutes (it ran ahead): a new run sealed about its clock now is no early one.
    KeyedDatagrams third;
    third.SetKey(KeyBytes("Team 7"));
    const auto back = fresh.Open(third.Seal(m, 9090, now - 120000), "10.0.0.4", 9090, now - 120000);
    EXPECT_EQ(back.verdict, V::Taken);
    EXPECT_FALSE(back.beforeStart);

    // A run that answers the receiver's question is alive: what it seals later is no recording,
    // though sealed before the start. A wrong answer, one from another source or of an unheard
    // run shows nothing; a recording of the live run sealed before its answer stays refused.
    KeyedDatagrams asker, slow, stranger;
    asker.SetKey(KeyBytes("Team 7"));
    slow.SetKey(KeyBytes("Team 7"));
    stranger.SetKey(KeyBytes("Team 7"));
    asker.Seal(m, 9090, now);
    const QByteArray old = slow.Seal(m, 9090, now - 40000);
    const auto first = asker.Open(slow.Seal(m, 9090, now - 39990), "10.0.0.5", 9090, now + 10);
    ASSERT_TRUE(first.beforeStart);
    const QByteArray q = asker.Question("10.0.0.5:9090", 5000);
    ASSERT_EQ(q.size(), KeyedDatagrams::kQuestionSize);
    EXPECT_TRUE(asker.Question("10.0.0.5:9090", 5500).isEmpty()) << "one a second";
    EXPECT_NE(asker.Question("10.0.0.6:9090", 5500), q);
    EXPECT_EQ(asker.AskedAt("10.0.0.5:9090"), 5000);
    EXPECT_FALSE(
        asker.Answer(first.run, "10.0.0.5:9090", QByteArray(q).replace(0, 1, q[0] == 'a' ? "b" : "a")));
    EXPECT_FALSE(asker.Answer(first.run, "10.0.0.6:9090", q));
    EXPECT_FALSE(asker.Answer(first.run ^ 1, "10.0.0.5:9090", q));
    const QByteArray again = asker.Question("10.0.0.5:9090", 6000); // the first was lost on the way
    ASSERT_EQ(again.size(), KeyedDatagrams::kQuestionSize);
    const auto unproven = stranger.Seal(m, 9090, now - 39980);
    EXPECT_TRUE(asker.Open(unproven, "10.0.0.5", 9090, now + 20).beforeStart);
    const auto answer = asker.Open(slow.Seal(m, 9090, now - 39970), "10.0.0.5", 9090, now + 30);
    EXPECT_FALSE(asker.Answer(answer.run, "10.0.0.5:9090", q)) << "a late answer to the question replaced";
    EXPECT_TRUE(asker.Answer(answer.run, "10.0.0.5:9090", again));
    EXPECT_EQ(asker.AskedAt("10.0.0.5:9090"), -1);
    const auto after = asker.Open(slow.Seal(m, 9090, now - 39960), "10.0.0.5", 9090, now + 40);
    EXPECT_EQ(after.verdict, V::Taken);
    EXPECT_FALSE(after.beforeStart);
    EXPECT_EQ(asker.Open(old, "10.0.0.5", 9090, now + 50).verdict, V::Replayed);
    EXPECT_TRUE(asker.Open(stranger.Seal(m, 9090, now - 39950), "10.0.0.5", 9090, now + 60).beforeStart)
        << "another run of the same address";
    asker.SetKey(KeyBytes("Team 7")); // it starts again: nothing is alive yet
    EXPECT_TRUE(asker.Open(slow.Seal(m, 9090, now - 39000), "10.0.0.5", 9090, now + 1000).beforeStart);

    // More sources asked at once than senders remembered: the open questions go, and an answer to
    // one of them proves nothing (it is asked again).
    asker.maxSenders = 2;
    const auto crowded = asker.Open(slow.Seal(m, 9090, now - 38990), "10.0.0.5", 9090, now + 1010);
    const QByteArray first5 = asker.Question("10.0.0.5:9090", 20000);
    asker.Question("10.0.0.6:9090", 20000);
    asker.Question("10.0.0.7:9090", 20000);
    EXPECT_FALSE(asker.Answer(crowded.run, "10.0.0.5:9090", first5));
    EXPECT_EQ(asker.AskedAt("10.0.0.5:9090"), -1) << "nothing waits: it is asked anew";
    EXPECT_FALSE(asker.Question("10.0.0.5:9090", 20001).isEmpty());
}

// A receiver that starts again and takes a copy of the sender's latest datagram from a
// stranger's address first still takes every later datagram of the sender from its own; a
// sender whose clock is set back by two minutes is taken again at once.
TEST(LanKey, ACopyFromAnotherAddressNeverLocksTheSenderOut) {
    using V = KeyedDatagrams::Verdict;
    const QByteArray m = Msg(14, "1\x02record\x02 1");
    const qint64 now = 1710583200000;
    KeyedDatagrams sender, receiver;
    sender.SetKey(KeyBytes("Team 7"));
    receiver.SetKey(KeyBytes("Team 7"));
    const QByteArray latest = sender.Seal(m, 9090, now);
    ASSERT_EQ(receiver.Open(latest, "10.0.0.2", 9090, now).verdict, V::Taken);
    receiver.SetKey(KeyBytes("Team 7")); // it starts again
    EXPECT_EQ(receiver.Open(latest, "10.0.0.9", 9090, now + 10).verdict, V::Taken) << "the stranger's copy";
    for (int i = 1; i <= 3; ++i) {
        const QByteArray next = sender.Seal(m, 9090, now + 10 + i);
        EXPECT_EQ(receiver.Open(next, "10.0.0.2", 9090, now + 10 + i).verdict, V::Taken) << i;
        EXPECT_NE(receiver.Open(next, "10.0.0.9", 9090, now + 10 + i).verdict, V::Taken) << "its copy, " << i;
        EXPECT_NE(receiver.Open(latest, "10.0.0.9", 9090, now + 10 + i).verdict, V::Taken);
    }

    // The sender's clock was two minutes ahead: refused; set right, it is taken again at once.
    KeyedDatagrams ahead, other;
    ahead.SetKey(KeyBytes("Team 7"));
    other.SetKey(KeyBytes("Team 7"));
    EXPECT_EQ(other.Open(ahead.Seal(m, 9090, now + 120000), "10.0.0.3", 9090, now).verdict, V::Stale);
    EXPECT_EQ(other.Open(ahead.Seal(m, 9090, now + 1000), "10.0.0.3", 9090, now + 1000).verdict, V::Taken);
}

bool Pump(const std::function<bool()> &pred, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

// The station's socket on 127.0.0.2, a member on 127.0.0.3 at the group port and a stranger
// on 127.0.0.3 at another port.
class SocketOnLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        station.BindAddress = QHostAddress("127.0.0.2");
        station.GroupTargets = {QHostAddress("127.0.0.2"), QHostAddress("127.0.0.3")};
        station.MemberJoined = [this](const QString &m) { joined << m; };
        station.MemberLeft = [this](const QString &m) { left << m; };
        station.Warning = [this](const QString &t) { warned << t; };
        station.ReceivedMessage = [this](const QString &s, int c, const QString &t) {
            heard << QString("%1 %2 %3").arg(s).arg(c).arg(t);
        };
    }
    // The member takes a free port first; the station opens on the same port number.
    void Open(const QString &key) {
        ASSERT_TRUE(member.bind(QHostAddress("127.0.0.3"), 0));
        ASSERT_TRUE(stranger.bind(QHostAddress("127.0.0.3"), 0));
        station.SetKey(KeyBytes(key));
        ASSERT_TRUE(station.Open(member.localPort()));
    }
    void Send(QUdpSocket &from, const QByteArray &bytes) {
        from.writeDatagram(bytes, QHostAddress("127.0.0.2"), quint16(station.Port()));
    }
    QByteArray NextAtMember() {
        Pump([&] { return member.hasPendingDatagrams(); });
        return member.hasPendingDatagrams() ? member.receiveDatagram().data() : QByteArray();
    }

    LanSocket station;
    QUdpSocket member, stranger;
    QStringList joined, heard, left, warned;
};

TEST_F(SocketOnLoopback, WithoutAKeyTheBytesAreTheGroupSocketsAndAMemberSpeaksOnlyFromItsPort) {
    Open({});
    EXPECT_EQ(NextAtMember(), Msg(UdpGroupSocket::kHere, {})) << "the station says it is here";

    Send(member, Msg(UdpGroupSocket::kHere, {}));
    ASSERT_TRUE(Pump([&] { return joined == QStringList{"127.0.0.3"}; }));
    Send(member, Msg(3, "CW"));
    ASSERT_TRUE(Pump([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0], "127.0.0.3 3 CW");

    // The member's address on another port: not taken, whatever it says.
    for (const auto &[command, text] : std::vector<std::pair<int, QString>>{
             {kAddQso, "7\x02record\x02 1"}, {UdpGroupSocket::kLeave, {}}, {UdpGroupSocket::kHere, {}}})
        Send(stranger, Msg(command, text));
    ASSERT_TRUE(Pump([&] { return station.Refused().wrongPort == 3; }));
    EXPECT_EQ(heard.size(), 1);

    EXPECT_TRUE(station.SendTo("127.0.0.3", kAck, "7"));
    EXPECT_EQ(NextAtMember(), Msg(kAck, "7"));
}

TEST_F(SocketOnLoopback, WithAKeyOnlyFreshDatagramsWithTheRightCodeAreTaken) {
    Open("Team 7");
    KeyedDatagrams keyed, wrong;
    keyed.SetKey(KeyBytes("Team 7"));
    wrong.SetKey(KeyBytes("x"));
    const quint16 port = member.localPort();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto here = keyed.Open(NextAtMember(), "127.0.0.2", quint16(station.Port()), now);
    EXPECT_EQ(here.verdict, KeyedDatagrams::Verdict::Taken);
    EXPECT_EQ(here.body, Msg(UdpGroupSocket::kHere, {}));

    Send(member, Msg(UdpGroupSocket::kHere, {}));                        // no code
    Send(member, wrong.Seal(Msg(UdpGroupSocket::kHere, {}), port, now)); // another key's
    ASSERT_TRUE(Pump([&] { return station.Refused().unkeyed == 2; }));
    EXPECT_TRUE(joined.isEmpty());

    const QByteArray hello = keyed.Seal(Msg(UdpGroupSocket::kHere, {}), port, now);
    const QByteArray band = keyed.Seal(Msg(2, "40m"), port, now);
    Send(member, hello);
    Send(member, band);
    ASSERT_TRUE(Pump([&] { return heard.size() == 1; }));
    EXPECT_EQ(joined, QStringList{"127.0.0.3"});
    EXPECT_EQ(heard[0], "127.0.0.3 2 40m");
    EXPECT_EQ(station.Refused().unkeyed, 2);
    // Recorded and sent again, from the member or from a stranger: not taken.
    Send(member, band);
    Send(stranger, hello); // the code covers the port
    station.Receive(band, QHostAddress("10.77.1.3"), port);
    ASSERT_TRUE(Pump([&] { return station.Refused().replayed == 2 && station.Refused().unkeyed == 3; }));
    EXPECT_EQ(heard.size(), 1);
    // The stamp and code need room: the longest text that fits is 48 bytes shorter.
    EXPECT_TRUE(station.Fits(kAddQso, QString(Reassembler::kMaxMessage - 8 - kKeyedExtra, 'q')));
    EXPECT_FALSE(station.Fits(kAddQso, QString(Reassembler::kMaxMessage - 8 - kKeyedExtra + 1, 'q')));
}

// A host announces hundreds of forged addresses and a "leaving" in the member's name: the
// member is heard again at its next announcement, a partner always finds room in the full
// table, the operator hears of the refusals once, and members that stay silent are forgotten.
TEST_F(SocketOnLoopback, AFullMemberTableNeverLocksOutAPartner) {
    station.SilentMs = 3000;
    station.SetPartners({"127.0.0.3"});
    Open({});
    Send(member, Msg(UdpGroupSocket::kHere, {}));
    ASSERT_TRUE(Pump([&] { return joined.size() == 1; }));
    for (int i = 0; i < 400; ++i)
        station.Receive(Msg(UdpGroupSocket::kHere, {}), QHostAddress(quint32(0x0a4d0000 + i)), 9090);
    EXPECT_EQ(joined.size(), LanSocket::kMaxMembers);
    EXPECT_EQ(station.Refused().strangers, 400 - (LanSocket::kMaxMembers - 1));
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0].contains("refused"));

    station.Receive(Msg(UdpGroupSocket::kLeave, {}), QHostAddress("127.0.0.3"), member.localPort());
    EXPECT_EQ(left, QStringList{"127.0.0.3"});
    station.Receive(Msg(UdpGroupSocket::kHere, {}), QHostAddress("10.77.8.1"), 9090); // fills the table again
    Send(member, Msg(UdpGroupSocket::kHere, {}));
    ASSERT_TRUE(Pump([&] { return joined.count("127.0.0.3") == 2; }));
    Send(member, Msg(3, "CW"));
    ASSERT_TRUE(Pump([&] { return heard.contains("127.0.0.3 3 CW"); }));
    EXPECT_EQ(left.size(), 2); // a forged member made way

    // The forged members stay silent and go; the member that speaks stays.
    Pump([] { return false; }, 2000);
    Send(member, Msg(3, "SSB"));
    Pump([] { return false; }, 2000);
    Send(member, Msg(3, "CW"));
    ASSERT_TRUE(Pump([&] { return left.size() == LanSocket::kMaxMembers + 1; }));
    EXPECT_FALSE(left.mid(2).contains("127.0.0.3"));
    station.Receive(Msg(UdpGroupSocket::kHere, {}), QHostAddress("10.77.9.9"), 9090);
    EXPECT_EQ(joined.last(), "10.77.9.9");
}

// A key set at one end only: each side hears once, in words, which address sends what.
// Announcements without the key from hundreds of addresses are one report, told again only
// after a while, with the count of what came since.
TEST(LanSocketWarnings, ManyAddressesWithoutTheKeyAreOneReport) {
    LanSocket station;
    station.BindAddress = QHostAddress("127.0.0.2");
    station.GroupTargets = {QHostAddress("127.0.0.2")};
    QStringList warned;
    station.Warning = [&warned](const QString &t) { warned << t; };
    station.SetKey(KeyBytes("Team 7"));
    ASSERT_TRUE(station.Open(0));
    const QByteArray here = Msg(UdpGroupSocket::kHere, {});
    for (int i = 0; i < 500; ++i)
        station.Receive(here, QHostAddress(QString("10.9.%1.%2").arg(i / 200).arg(i % 200 + 1)),
                        quint16(station.Port()));
    EXPECT_EQ(station.Refused().unkeyed, 500);
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0].startsWith("LAN: datagrams from 10.9.0.1 carry no LAN key."))
        << warned[0].toStdString();
    station.WarnAgainMs = 0;
    station.Receive(here, QHostAddress("10.9.9.9"), quint16(station.Port()));
    ASSERT_EQ(warned.size(), 2);
    EXPECT_TRUE(warned[1].contains("(499 more such datagrams since the last report.)"))
        << warned[1].toStdString();
}

TEST_F(SocketOnLoopback, AKeyAtOneEndOnlyIsTold) {
    Open("Team 7");
    for (int i = 0; i < 3; ++i)
        Send(member, Msg(UdpGroupSocket::kHere, {}));
    ASSERT_TRUE(Pump([&] { return station.Refused().unkeyed == 3; }));
    EXPECT_EQ(warned, QStringList{"LAN: datagrams from 127.0.0.3 carry no LAN key. Set the same key at both "
                                  "stations."});
    EXPECT_TRUE(joined.isEmpty());

    station.Close();
    station.SetKey({});
    warned.clear();
    KeyedDatagrams keyed;
    keyed.SetKey(KeyBytes("Team 7"));
    ASSERT_TRUE(station.Open(member.localPort()));
    for (int i = 0; i < 3; ++i)
        Send(member, keyed.Seal(Msg(UdpGroupSocket::kHere, {}), member.localPort(),
                                QDateTime::currentMSecsSinceEpoch()));
    ASSERT_TRUE(Pump([&] { return station.Refused().unkeyed == 6; }));
    EXPECT_EQ(warned, QStringList{"LAN: datagrams from 127.0.0.3 carry a code: is a LAN key set there?"});
    EXPECT_TRUE(joined.isEmpty());
}

// A member whose clock is 40 s behind this station's, heard first after this station started:
// what it sends of the log is sealed before that start by its clock. The station asks it at once
// whether it is alive; once it answered, its changes are taken, the next QSO typed there too, and
// nobody need be told. A datagram of its sealed before the answer, sent again, stays refused.
TEST_F(SocketOnLoopback, AMemberWithAClockBehindIsTakenOnceItAnswersTheStationsQuestion) {
    // The station's clock outlives this body (its close at the fixture's end seals a goodbye).
    const auto wallAt = std::make_shared<qint64>(1'800'000'000'000);
    qint64 &wall = *wallAt;
    station.WallClock = [wallAt] { return *wallAt; };
    Open("Team 7");
    ASSERT_FALSE(NextAtMember().isEmpty()); // the station said it is here: its run began
    KeyedDatagrams behind;
    behind.SetKey(KeyBytes("Team 7"));
    const quint16 port = member.localPort();
    const auto seal = [&](int command, const QString &text) {
        return behind.Seal(Msg(command, text), port, wall - 40000);
    };
    // What reaches the member from the station, opened as the member does.
    const auto next = [&] {
        const QByteArray d = NextAtMember();
        return d.isEmpty() ? d : behind.Open(d, "127.0.0.2", quint16(station.Port()), wall - 40000).body;
    };
    Send(member, seal(UdpGroupSocket::kHere, {}));
    ASSERT_TRUE(Pump([&] { return joined == QStringList{"127.0.0.3"}; }));
    const QByteArray ask = next();
    ASSERT_EQ(ask.size(), 8 + KeyedDatagrams::kQuestionSize) << ask.toHex().toStdString();
    ASSERT_EQ(qFromBigEndian<qint32>(ask.constData() + 4), UdpGroupSocket::kAsk);
    const QByteArray question = ask.mid(8);

    const QByteArray early = seal(kAddQso, "7\x02record\x02 1");
    Send(member, early); // before its answer: refused, nobody told yet
    ASSERT_TRUE(Pump([&] { return station.Refused().replayed == 1; }));
    Send(member, seal(UdpGroupSocket::kHere, "0123456789abcdef0123456789abcdef")); // no answer of it
    Send(member, seal(kAddQso, "8\x02record\x02 1"));
    ASSERT_TRUE(Pump([&] { return station.Refused().replayed == 2; }));
    EXPECT_TRUE(heard.isEmpty()) << heard.join('\n').toStdString();

    Send(member, seal(UdpGroupSocket::kHere, QString::fromLatin1(question)));
    Send(member, seal(kAddQso, "9\x02record\x02 1"));
    Send(member, seal(3, "CW"));
    ASSERT_TRUE(Pump([&] { return heard.size() == 2; }));
    EXPECT_TRUE(heard[0].startsWith(QString("127.0.0.3 %1 9").arg(kAddQso))) << heard[0].toStdString();
    EXPECT_EQ(heard[1], "127.0.0.3 3 CW");
    Send(member, early);
    wall += 1000; // a QSO typed there after this station's start, its clock still behind
    Send(member, seal(kAddQso, "10\x02record\x02 1"));
    ASSERT_TRUE(Pump([&] { return heard.size() == 3; }));
    EXPECT_TRUE(heard[2].startsWith(QString("127.0.0.3 %1 10").arg(kAddQso))) << heard[2].toStdString();
    EXPECT_EQ(station.Refused().replayed, 3) << "the early one sent again";
    EXPECT_TRUE(warned.isEmpty()) << warned.join('\n').toStdString();
}

// A sender that answers no question (a recording sent again, an earlier build behind this
// station's clock): its changes sealed before the start are refused and the operator hears why,
// once; its status is taken, and its changes sealed after the start are.
TEST_F(SocketOnLoopback, ChangesSealedBeforeTheStartFromASenderThatAnswersNoQuestionAreRefusedAndTold) {
    const auto wallAt = std::make_shared<qint64>(1'800'000'000'000);
    qint64 &wall = *wallAt;
    station.WallClock = [wallAt] { return *wallAt; };
    station.AnswerWaitMs = 0; // the question waits for no answer
    Open("Team 7");
    ASSERT_FALSE(NextAtMember().isEmpty());
    KeyedDatagrams behind;
    behind.SetKey(KeyBytes("Team 7"));
    const quint16 port = member.localPort();
    const auto send = [&](int command, const QString &text) {
        Send(member, behind.Seal(Msg(command, text), port, wall - 40000));
    };
    send(UdpGroupSocket::kHere, {});
    ASSERT_TRUE(Pump([&] { return joined == QStringList{"127.0.0.3"}; }));
    send(kAddQso, "7\x02record\x02 1");
    send(kAddQso, "8\x02record\x02 1");
    send(3, "CW");
    ASSERT_TRUE(Pump([&] { return station.Refused().replayed == 2 && heard.size() == 1; }));
    EXPECT_EQ(heard[0], "127.0.0.3 3 CW");
    ASSERT_EQ(warned.size(), 1) << warned.join('\n').toStdString();
    EXPECT_TRUE(warned[0].startsWith("LAN: changes of the log from 127.0.0.3 sealed 40 s before this station "
                                     "started are refused: its station answers no question"))
        << warned[0].toStdString();
    EXPECT_TRUE(warned[0].contains("Set the clocks of both stations.")) << warned[0].toStdString();

    wall += 41000; // its clock passed this station's start
    send(kAddQso, "9\x02record\x02 1");
    ASSERT_TRUE(Pump([&] { return heard.size() == 2; }));
    EXPECT_TRUE(heard[1].startsWith(QString("127.0.0.3 %1 ").arg(kAddQso))) << heard[1].toStdString();
    EXPECT_EQ(station.Refused().replayed, 2);
}

// A flood of partial datagrams from the member keeps one of them, and the socket goes on.
TEST_F(SocketOnLoopback, PartialDatagramsNeverPileUp) {
    Open({});
    Send(member, Msg(UdpGroupSocket::kHere, {}));
    ASSERT_TRUE(Pump([&] { return !joined.isEmpty(); }));
    for (int i = 0; i < 200; ++i)
        Send(member, Promise(65000, 60000 - 8));
    Send(member, Msg(3, "CW"));
    ASSERT_TRUE(Pump([&] { return heard.contains("127.0.0.3 3 CW"); }));
    EXPECT_LE(station.Reassembly().Partials(), 1);
    EXPECT_LE(station.Reassembly().Bytes(), 4 * 1024 * 1024);
}

// Stations that share the key pair and keep their logs in step; a station without it, or
// with another one, is not heard, and the LAN status window says how much was dropped.
TEST_F(FakeLan, OnlyStationsWithTheKeyAreHeard) {
    LanStation &a = Add("A");
    LanStation &b = Add("B");
    LanStation &c = Add("C");
    for (auto [s, key] : std::vector<std::pair<LanStation *, QString>>{{&a, "k1"}, {&b, "k1"}, {&c, "k2"}}) {
        s->SetKey(key);
        s->Link().Init();
    }
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_GT(a.LogQso("K1AA", Time(1), "20m", "CW", "5"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return a.Queued() == 0 && LogRows(b.Db()) == LogRows(a.Db()); }, 20000));
    time.Advance(5000);
    EXPECT_EQ(a.Link().GetRowNumber(Ip(2)), -1);
    EXPECT_EQ(c.Link().GetRowNumber(Ip(0)), -1);
    EXPECT_GT(a.Link().Refused().unkeyed, 0);
    EXPECT_TRUE(RefusedText(a.Link().Refused()).startsWith("Dropped: "))
        << RefusedText(a.Link().Refused()).toStdString();
    EXPECT_TRUE(RefusedText(a.Link().Refused()).contains("without the key"));
    EXPECT_EQ(RefusedText(Refusals{}), "");
}

} // namespace

namespace {

// Why the socket cannot open, as the operator reads it: a port another program holds, an
// address this computer has no network on; and each reason's text with what to do.
TEST(LanStartFailure, TheOperatorIsToldWhyAndWhatToDo) {
    // A port another program holds for itself.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress("127.0.0.2"), 0, QUdpSocket::DontShareAddress));
    LanSocket station;
    station.BindAddress = QHostAddress("127.0.0.2");
    station.GroupTargets = {QHostAddress("127.0.0.2")};
    QList<int> codes;
    station.Error = [&codes](int code) { codes << code; };
    EXPECT_FALSE(station.Open(holder.localPort()));
    ASSERT_EQ(codes, QList<int>{QAbstractSocket::AddressInUseError});
    // An address of a network this computer is not on.
    station.BindAddress = QHostAddress("192.0.2.1");
    EXPECT_FALSE(station.Open(0));
    ASSERT_EQ(codes.size(), 2);

    const struct {
        int code;
        const char *why, *todo;
    } cases[] = {
        {QAbstractSocket::AddressInUseError, "the UDP port 12060 is taken by another program",
         "End that program, or choose another port"},
        {QAbstractSocket::SocketAccessError, "there is no permission to use the UDP port 12060",
         "Choose a port from 1024 up"},
        {codes[1], "there is no network to reach the other stations on", "Connect this computer"},
        {tarvik::lan::kCannotJoinGroup, "there is no network to reach the other stations on",
         "Connect this computer"},
        {QAbstractSocket::UnknownSocketError, "the network socket failed (error -1)",
         "File > LAN Reset tries again"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const QString text = tarvik::lan::LanErrorText(c.code, 12060);
        EXPECT_TRUE(text.startsWith(QString("The LAN cannot start: ") + c.why)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.todo)) << text.toStdString();
        EXPECT_TRUE(text.contains("File > LAN Reset")) << text.toStdString();
    }
}

} // namespace
