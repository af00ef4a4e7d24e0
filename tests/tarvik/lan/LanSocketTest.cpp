// The LAN socket as a stranger on the network meets it: partial and broken datagrams from
// many addresses, datagrams from a member's address on another port, datagrams without the
// LAN key or with a wrong one; and the bytes on the wire without a key, which stay those of
// the framework's group socket.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/LanKey.h"
#include "tarvik/lan/LanSocket.h"
#include "tarvik/lan/Reassembler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

namespace {

using namespace tarvik::lan;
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

TEST(LanKey, OnlyTheRightKeyOpensAnUnchangedDatagram) {
    const QByteArray m = Msg(14, "1\x02record\x02 1");
    const QByteArray key = KeyBytes("Team 7");
    EXPECT_EQ(Seal(m, {}), m) << "no key: the datagram as it is";
    EXPECT_EQ(Unseal(m, {}).value(), m);
    const QByteArray sealed = Seal(m, key);
    ASSERT_EQ(sealed.size(), m.size() + kCodeSize);
    EXPECT_EQ(Unseal(sealed, key).value(), m);
    EXPECT_FALSE(Unseal(sealed, KeyBytes("Team 8")));
    EXPECT_FALSE(Unseal(m, key)) << "no code";
    EXPECT_FALSE(Unseal(m.left(10), key));
    for (const int at : {0, 9, int(sealed.size()) - 1}) {
        QByteArray changed = sealed;
        changed[at] = char(changed[at] ^ 1);
        EXPECT_FALSE(Unseal(changed, key)) << at;
    }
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
    QStringList joined, heard;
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

TEST_F(SocketOnLoopback, WithAKeyOnlyDatagramsWithTheRightCodeAreTaken) {
    Open("Team 7");
    const QByteArray key = KeyBytes("Team 7");
    EXPECT_EQ(NextAtMember(), Seal(Msg(UdpGroupSocket::kHere, {}), key));

    Send(member, Msg(UdpGroupSocket::kHere, {}));                      // no code
    Send(member, Seal(Msg(UdpGroupSocket::kHere, {}), KeyBytes("x"))); // another key's
    ASSERT_TRUE(Pump([&] { return station.Refused().unkeyed == 2; }));
    EXPECT_TRUE(joined.isEmpty());

    Send(member, Seal(Msg(UdpGroupSocket::kHere, {}), key));
    Send(member, Seal(Msg(2, "40m"), key));
    ASSERT_TRUE(Pump([&] { return heard.size() == 1; }));
    EXPECT_EQ(joined, QStringList{"127.0.0.3"});
    EXPECT_EQ(heard[0], "127.0.0.3 2 40m");
    EXPECT_EQ(station.Refused().unkeyed, 2);
    // The code needs room: the longest text that fits is 32 bytes shorter.
    EXPECT_TRUE(station.Fits(kAddQso, QString(Reassembler::kMaxMessage - 8 - kCodeSize, 'q')));
    EXPECT_FALSE(station.Fits(kAddQso, QString(Reassembler::kMaxMessage - 8 - kCodeSize + 1, 'q')));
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
